/*
 * Holds a fixed table of constant names and values and looks names up without regard to case. The
 * constructor copies the names into a list for GetName, framed by an empty entry and a terminator,
 * while GetValue and IsConstant search the table itself.
 */
#include "main/geometry/PhysicalConstants.h"

#include "platform/core/Exceptions.h"

namespace {

struct Constant {
    const char* name;
    double value;
};

// Longest names first: the parser takes the first name that fits, so a name
// must never stand behind a shorter one it begins with.
const Constant kConstants[] = {
    {"_LAMBDA_BAR_e", 3.86159323e-13},
    {"_SIGMA_0_BARN", 0.66524616},
    {"_SIN2_THETA_W", 0.23192},
    {"_h_BAR_MeVs", 6.582122e-22},
    {"_MU_B_MeV_T", 5.78838263e-11},
    {"_LAMBDA_1EV", 1.23984244e-6},
    {"_MU_N_MeV_T", 3.15245166e-14},
    {"_R_INF_EV", 13.6056981},
    {"_SIGMA_SB", 5.67051e-8},
    {"_LAMBDAT", 0.002897756},
    {"_m_D_MeV", 1875.61339},
    {"_m_e_MeV", 0.51099906},
    {"_m_P_MeV", 938.27231},
    {"_m_P_M_E", 1836.152701},
    {"_V_MOLAR", 0.0224141},
    {"_hBARc2", 0.38937966},
    {"_K_B_EV", 8.617385e-5},
    {"_m_e_kg", 9.1093897e-31},
    {"_m_P_kg", 1.6726231e-27},
    // 1986 CODATA: 1/137.0359895.
    {"_Alpha", 7.29735308e-3},
    {"_EPS_0", 8.854187817e-12},
    {"_e_ESU", 4.8032068e-10},
    {"_E_M_e", 1.75881962e11},
    {"_E_M_P", 95788309},
    {"_h_BAR", 1.05457266e-34},
    {"_hBARc", 197.327053},
    {"_m_P_u", 1.00727647},
    {"_u_MeV", 931.49432},
    {"_G_SI", 6.67259e-11},
    {"_M_Z0", 91.187},
    {"_MU_0", 1.2566370614e-6},
    {"_u_kg", 1.6605402e-27},
    {"_a_0", 5.29177249e-11},
    {"_e_C", 1.60217733e-19},
    {"_G_F", 1.16639e-5},
    {"_G_P", 6.70711e-39},
    {"_G_S", 0.117},
    {"_K_B", 1.380658e-23},
    {"_M_W", 80.22},
    {"_N_A", 6.0221367e23},
    {"_r_e", 2.81794092e-15},
    {"_c", 299792458},
    {"_h", 6.6260755e-34},
    {"_g", 9.80665},
};

}  // namespace

CPhysicalConstants::CPhysicalConstants()
{
    // The empty entry shifts the constants by one: table entry 0 is name 1, so "_LAMBDA_BAR_e"
    // answers to index 1.
    m_Names.Add(CString());
    for (const Constant& c : kConstants) m_Names.Add(CString(c.name));
    m_Names.Add(CString("***"));
}

CPhysicalConstants::~CPhysicalConstants() = default;

CString CPhysicalConstants::GetName(int index) const
{
    // Walking up from 0 reaches the terminator before this check can fail.
    if (index < 0 || index >= m_Names.GetSize()) AfxThrowInvalidArgException();
    return m_Names[index];
}

double CPhysicalConstants::GetValue(CString name) const
{
    // Whole names are compared here, so table order does not affect the result; "_C" finds "_c".
    for (const Constant& c : kConstants) {
        if (name.CompareNoCase(c.name) == 0) return c.value;
    }
    // No table value is 0, so 0 marks an unknown name, which includes the empty entry and the
    // terminator.
    return 0.0;
}

bool CPhysicalConstants::IsConstant(const CString& text) const
{
    for (const Constant& c : kConstants) {
        if (text.CompareNoCase(c.name) == 0) return true;
    }
    return false;
}
