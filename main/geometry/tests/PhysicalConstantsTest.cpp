/*
 * Checks the table of named constants from both sides: values by name, ignoring case, and names by
 * index. Indices 1 to 44 hold real names, 0 an empty one and 45 the end mark "***"; the last test
 * walks the real names to guard their order.
 */
#include <gtest/gtest.h>

#include "main/geometry/PhysicalConstants.h"
#include "platform/core/Exceptions.h"

namespace {

TEST(PhysicalConstants, ValuesLookedUpIgnoringCase)
{
    CPhysicalConstants c;
    struct Case {
        const char* name;
        double value;
    } cases[] = {
        {"_c", 299792458},
        {"_C", 299792458},
        {"_H_BAR_MEVS", 6.582122e-22},
        {"_h_BAR_MeVs", 6.582122e-22},
        {"_g", 9.80665},
        {"_G_SI", 6.67259e-11},
        {"_G_S", 0.117},
        {"_K_B_EV", 8.617385e-5},
        {"_K_B", 1.380658e-23},
        {"_LAMBDA_BAR_e", 3.86159323e-13},
        {"_N_A", 6.0221367e23},
        {"_Alpha", 7.29735308e-3},
        {"_x", 0},
        {"", 0},
        {"***", 0},
    };
    // Unknown names, the empty name and the end mark all read as 0, so 0 means "no such constant".
    for (const Case& k : cases) EXPECT_EQ(c.GetValue(k.name), k.value) << k.name;
    EXPECT_TRUE(c.IsConstant("_m_p_mev"));
    EXPECT_FALSE(c.IsConstant("***"));
    EXPECT_FALSE(c.IsConstant(""));
}

TEST(PhysicalConstants, NameListIsBoundedAndTerminated)
{
    CPhysicalConstants c;
    EXPECT_EQ(c.GetName(0), CString());
    EXPECT_EQ(c.GetName(1), "_LAMBDA_BAR_e");
    EXPECT_EQ(c.GetName(44), "_g");
    EXPECT_EQ(c.GetName(45), "***");
    for (int bad : {-1, 46}) {
        try {
            c.GetName(bad);
            ADD_FAILURE() << bad;
        } catch (CInvalidArgException* e) {
            // The exception is thrown as a pointer, so the handler has to delete it.
            e->Delete();
        }
    }
}

TEST(PhysicalConstants, NoNameStandsBeforeALongerNameItBegins)
{
    CPhysicalConstants c;
    for (int i = 1; i <= 44; ++i) {
        CString a = c.GetName(i);
        EXPECT_NE(c.GetValue(a), 0.0) << a.GetString();
        // A lookup that compares leading characters and stops at the first hit would take a short
        // name for a longer one. "_g" begins "_G_SI" when case is ignored, so it has to come after
        // it, and stands last at 44.
        for (int j = i + 1; j <= 44; ++j) {
            CString b = c.GetName(j);
            CString head = b.Left(a.GetLength());
            EXPECT_FALSE(b.GetLength() > a.GetLength() && head.CompareNoCase(a) == 0)
                << a.GetString() << " before " << b.GetString();
        }
    }
}

}  // namespace
