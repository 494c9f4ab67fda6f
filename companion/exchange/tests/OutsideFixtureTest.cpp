// A drawing written by an outside writer (ezdxf, AllEntities.dxf made by
// data/MakeAllEntities.py): every kind the import reads arrives with the
// counts and places the same file shows to ezdxf.
#include <dl_dxf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/DXFReader.h"
#include "platform/core/DxfPreScan.h"
#include "platform/core/File.h"
#include "platform/testing/OutsideCheck.h"

namespace {

using namespace zarn_test;

std::string Fixture()
{
    const char* dir = std::getenv("TESSARIN_TEST_DATA");
    return std::string(dir ? dir : ".") + "/AllEntities.dxf";
}

class OutsideFixture : public PolygonDocument {};

TEST_F(OutsideFixture, EveryKindArrivesAsEzdxfListsIt)
{
    const platform::testing::DxfAudit audit = platform::testing::AuditDxf(Fixture());
    ASSERT_TRUE(audit.ok) << audit.report;
    EXPECT_EQ(audit.errors, 0) << audit.report;
    std::map<std::string, int> kinds;
    for (const std::string& e : audit.entities) ++kinds[e.substr(0, e.find(' '))];
    EXPECT_EQ(kinds["LINE"], 1);
    EXPECT_EQ(kinds["ARC"], 1);
    EXPECT_EQ(kinds["CIRCLE"], 1);
    EXPECT_EQ(kinds["LWPOLYLINE"], 1);
    EXPECT_EQ(kinds["SPLINE"], 2);
    EXPECT_EQ(kinds["INSERT"], 2);
    EXPECT_NE(std::find(audit.layers.begin(), audit.layers.end(), "Holes"), audit.layers.end());

    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(Fixture().c_str(), bytes));
    ASSERT_TRUE(platform::DxfGroupsAreSound(bytes));
    CDXFReader reader;
    reader.BeginImport(&d);
    std::istringstream stream(bytes);
    DL_Dxf dxf;
    ASSERT_TRUE(dxf.in(stream, &reader));
    reader.EndImport();

    std::map<int, int> elements;
    for (int i = 0; i < d.GetContourCount(); ++i)
        for (int k = 0; k < d.GetContour(i)->GetCount(); ++k)
            ++elements[d.GetContour(i)->GetObject(k)->kind];
    // The line, the slot's two sides, the closed spline's 6 spans of 12 and
    // the two pegs' lines; the arc and the slot's two ends; the circle and
    // the pegs' two; the open spline.
    EXPECT_EQ(elements[VCadObject::line], 1 + 2 + 72 + 2);
    EXPECT_EQ(elements[VCadObject::arcKind], 3);
    EXPECT_EQ(elements[VCadObject::circle], 3);
    EXPECT_EQ(elements[VCadObject::bezier], 1);
    EXPECT_EQ(d.GetContourCount(), 10);
    const GLBounds box = d.GetContoursBox();
    EXPECT_NEAR(box.min.x, -5, 1e-6) << "the slot's left end";
    EXPECT_NEAR(box.max.x, 214, 1e-6) << "the second peg";
    EXPECT_NEAR(box.min.y, 0, 1e-6);
    const int holes = d.FindLayer("Holes");
    ASSERT_GE(holes, 0);
    int onHoles = 0;
    for (int i = 0; i < d.GetContourCount(); ++i) onHoles += d.GetContour(i)->layer == holes;
    EXPECT_EQ(onHoles, 1);
}

}  // namespace
