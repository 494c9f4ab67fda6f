// The DXF drawings: each file kind against its golden text, read back and
// audited by ezdxf, the limits that leave entities out, the slice frame, and
// files that cannot be written.
#include "main/exchange/DxfOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "main/exchange/tests/ExchangeFixture.h"
#include "platform/testing/OutsideCheck.h"

using exchangetest::AddPoints;
using exchangetest::Overlay;
using exchangetest::TestData;
using platform::testing::AuditDxf;

namespace {

constexpr int kBevelForm = 4;

class DxfOutputTest : public exchangetest::ExchangeTest {
protected:
    // The file matches its golden text and ezdxf reads it without audit errors.
    void ExpectGolden(const std::string& written, const char* golden)
    {
        std::string expected;
        ASSERT_TRUE(platform::ReadWholeFile(TestData(golden).GetString(), expected)) << golden;
        EXPECT_EQ(Read(written), expected) << golden;
        ExpectAudited(written);
    }
    platform::testing::DxfAudit ExpectAudited(const std::string& written)
    {
        auto audit = AuditDxf(Path(written));
        EXPECT_TRUE(audit.ok) << audit.report;
        EXPECT_EQ(audit.errors, 0) << audit.report;
        return audit;
    }

    // A flat part with a hole, a contour and a tooth outline.
    C3DObject* Plate(const char* name)
    {
        C3DObject* o = AddObject(name);
        o->m_Metric = 1;
        AddPoints(o->m_Outline, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
        AddPoints(o->m_Outline2, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
        AddPoints(*o->m_Contours.GetPolyline(0), {{3, 3}, {6, 3}, {3, 6}});
        o->m_ShaftDiameter = 2.0;
        o->m_PitchRadius = 9.0;
        o->m_TipRadius = 10.0;
        o->m_Thickness = 4.0;
        return o;
    }
    // A bevel gear of 45 degrees with its section values.
    C3DObject* Bevel(const char* name)
    {
        C3DObject* o = Plate(name);
        o->m_GearStyle = kBevelForm;
        o->m_Addendum = 1.0;
        o->SetRecordValue<double>(1872, 1.25);
        o->m_HelixAngle = 0.7853981634;
        o->SetRecordValue<double>(1984, 0.85);
        o->SetRecordValue<double>(2144, 0.7);
        o->m_Thickness = 3.0;
        o->m_ConeDistance = 12.0;
        return o;
    }

    CDxfOutput out;
};

TEST_F(DxfOutputTest, FlatObjectWithCrosshairAndPitchCircle)
{
    C3DObject* o = Plate("Plate");
    // the empty second contour ends the list: the third is not written
    o->m_Contours.GetPolyline(1);
    AddPoints(*o->m_Contours.GetPolyline(2), {{0, 0}, {1, 0}, {0, 1}});
    AddPoints(o->m_Outline3, {{0, 9}, {1, 10}, {0, 11}});
    out.m_bCrosshair = out.m_bPitchCircle = 1;
    ASSERT_TRUE(out.WriteObjectDxf(o));
    ExpectGolden("Plate.dxf", "dxf/Plate2D.dxf");
    EXPECT_EQ(o->m_Contours.GetSize(), 3);  // reading never grows the list
    EXPECT_TRUE(Overlay().empty());
    EXPECT_FALSE(std::filesystem::exists(Path("Plate.dxf.part")));

    // Lines and the circle sit on a layer the table declares.
    auto audit = AuditDxf(Path("Plate.dxf"));
    EXPECT_EQ(audit.layers, (std::vector<std::string>{"0", "main", "mainlayer"}));
}

TEST_F(DxfOutputTest, SpurGearIn3DHasBothFaces)
{
    C3DObject* o = Plate("Spur");
    o->m_Metric = 0;
    out.m_b2D = 0;
    ASSERT_TRUE(out.WriteObjectDxf(o));
    ExpectGolden("Spur.dxf", "dxf/Spur3D.dxf");
}

TEST_F(DxfOutputTest, HelicalGearIn3DIsItsMeshRuns)
{
    C3DObject* o = Plate("Helix");
    o->m_GearStyle = 1;
    for (int i = 0; i < 6; ++i) o->m_Vertices.Add(GLPoint(i, i * 0.5, i < 3 ? -1.0 : 1.0, 7.0));
    // the last run is empty and still gives its polyline
    for (int end : {3, 6, 6}) o->m_AuxIndices.Add(end);
    out.m_b2D = 0;
    ASSERT_TRUE(out.WriteObjectDxf(o));
    ExpectGolden("Helix.dxf", "dxf/Helical3D.dxf");
}

TEST_F(DxfOutputTest, BevelSectionBesideTheGear)
{
    C3DObject* o = Bevel("Bevel");
    ASSERT_TRUE(out.WriteObjectDxf(o));
    ExpectGolden("Bevel.dxf", "dxf/Bevel2D.dxf");

    // 12 vertices, the root point C first, moved by 1.2 |C.x| + R.
    CArray<GLPoint> s;
    tessarin::BevelSection(*o, s);
    ASSERT_EQ(s.GetSize(), 12);
    const double u = 1.5707963269 - 0.7853981634;
    const double cx = 1.25 * std::cos(u + 3.1415926538),
                 cy = 9.0 + 1.25 * std::sin(u + 3.1415926538);
    const double shift = 1.2 * std::fabs(cx) + 10.0;
    EXPECT_NEAR(s[0].x, cx + shift, 1e-12);
    EXPECT_NEAR(s[0].y, cy, 1e-12);
    EXPECT_NEAR(s[1].x, shift, 1e-12);  // A, the pitch point
    EXPECT_NEAR(s[11].x, s[0].x, 1e-12);
    EXPECT_NEAR(s[11].y, -s[0].y, 1e-12);

    // The 3D file has the section too, and the (empty) mesh runs.
    out.m_b2D = 0;
    ASSERT_TRUE(out.WriteObjectDxf(o));
    auto audit = ExpectAudited("Bevel.dxf");
    EXPECT_EQ(audit.entities, (std::vector<std::string>{"POLYLINE main 12"}));
}

TEST_F(DxfOutputTest, PositionsFileTurnsOutlineAndHole)
{
    C3DObject* a = Plate("A");
    a->m_Position = GLPoint(20, 5, 0, 0);
    a->m_Angle = 1.5707963268;
    // a keyed hole: its key must point where the part's does
    a->m_Outline2.RemoveAll();
    AddPoints(a->m_Outline2, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}});
    C3DObject* b = AddObject("B");
    AddPoints(b->m_Outline, {{0, 0}, {1, 0}, {0, 1}});
    b->m_ShaftDiameter = 999.0;  // out of range: no crosshair
    ASSERT_TRUE(out.WriteShaftPositions());
    ExpectGolden("ShaftPositions.dxf", "dxf/ShaftPositions.dxf");
    ASSERT_EQ(Overlay().size(), 1u);
    EXPECT_EQ(Overlay()[0].text, "File : positions file sucessfully created.");

    // The hole's key (2, 0) turned a quarter: (20, 7).
    const std::string text = Read("ShaftPositions.dxf");
    EXPECT_NE(text.find(" 10\n20.0000000002\n 20\n7.0\n"), std::string::npos);
    auto audit = AuditDxf(Path("ShaftPositions.dxf"));
    EXPECT_EQ(audit.layers.size(), 3u);
}

TEST_F(DxfOutputTest, SliceFileOfThreeLayersShiftedToTheOrigin)
{
    C3DObject model;
    AddPoints(*model.m_Contours.GetPolyline(0), {{-2, -1}, {3, -1}, {3, 4}});
    AddPoints(*model.m_Contours.GetPolyline(1), {{0, 0}, {1, 0}, {1, 1}});
    AddPoints(*model.m_Contours.GetPolyline(2), {{5, 5}, {6, 5}, {6, 6}, {5, 6}});
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < model.m_Contours.GetPolyline(i)->GetSize(); ++j)
            (*model.m_Contours.GetPolyline(i))[j].z = i - 0.5;
    ASSERT_TRUE(out.Open(CString(Path("stack/Model.dxf").c_str()), &model));
    out.WriteSliceHeader(3);
    const double axis[4] = {0, 0, 1, 0};
    const GLPoint corner = out.SetSliceFrame(1, axis);
    EXPECT_EQ(corner.x, -2.0);
    EXPECT_EQ(corner.y, -1.0);
    EXPECT_EQ(corner.z, -0.5);
    EXPECT_EQ(out.m_MaxCorner.x, 6.0);
    out.WriteSliceLayers(0, 0, 0);
    out.WriteSliceLayers(1, 1, 1);
    out.WriteSliceLayers(2, 2, 7);  // past the contours: only what exists
    EXPECT_FALSE(std::filesystem::exists(Path("stack/Model.dxf")));  // not before it is whole
    ASSERT_TRUE(out.Close());
    ExpectGolden("stack/Model.dxf", "dxf/Slices.dxf");
    auto audit = AuditDxf(Path("stack/Model.dxf"));
    EXPECT_EQ(audit.layers, (std::vector<std::string>{"0", "slice1", "slice2", "slice3"}));
    EXPECT_EQ(audit.entities, (std::vector<std::string>{"POLYLINE slice1 3", "POLYLINE slice2 3",
                                                        "POLYLINE slice3 4"}));
}

// What each option and range leaves in or out of an object file.
TEST_F(DxfOutputTest, EdgeCasesOfTheObjectFiles)
{
    struct Case {
        const char* name;
        bool empty;        // no outline, no hole, no contours
        double shaft;      // shaft diameter
        double pitch;      // pitch radius
        bool emptySecond;  // the second contour is empty, a third follows
        std::vector<std::string> entities;
    } cases[] = {
        {"empty", true, 2.0, 0.0, false, {"LINE mainlayer", "LINE mainlayer"}},
        {"nothing", true, 0.0, 0.0, false, {}},
        {"shaft999", true, 999.0, 9998.0, false, {"CIRCLE mainlayer 9998.0"}},
        {"shaft998", true, 998.9, 9999.0, false, {"LINE mainlayer", "LINE mainlayer"}},
        {"second",
         false,
         0.0,
         0.0,
         true,
         {"POLYLINE main 4", "POLYLINE main 4", "POLYLINE main 3"}},
    };
    out.m_bCrosshair = out.m_bPitchCircle = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DObject* o = Plate(c.name);
        if (c.empty) {
            o->m_Outline.RemoveAll();
            o->m_Outline2.RemoveAll();
            o->m_Contours.RemoveAll();
        }
        if (c.emptySecond) AddPoints(*o->m_Contours.GetPolyline(2), {{0, 0}, {1, 1}, {0, 1}});
        o->m_ShaftDiameter = c.shaft;
        o->m_PitchRadius = c.pitch;
        ASSERT_TRUE(out.WriteObjectDxf(o));
        auto audit = ExpectAudited(std::string(c.name) + ".dxf");
        EXPECT_EQ(audit.entities, c.entities);
        if (c.entities.empty()) {
            // the whole frame, and an empty ENTITIES section
            const std::string text = Read(std::string(c.name) + ".dxf");
            EXPECT_NE(text.find("ENTITIES\n  0\nENDSEC\n  0\nEOF\n"), std::string::npos);
            EXPECT_NE(text.find("$INSUNITS\n 70\n4\n"), std::string::npos);
        }
    }
    // the positions file also stops at the empty second contour
    Plate("P")->m_Contours.GetPolyline(1);
    AddPoints(*host.db.m_Objects[host.db.m_Objects.GetSize() - 1]->m_Contours.GetPolyline(2),
              {{0, 0}, {1, 1}, {0, 1}});
    for (int i = 0; i + 1 < host.db.m_Objects.GetSize(); ++i)
        host.db.m_Objects[i]->m_Outline.RemoveAll();
    ASSERT_TRUE(out.WriteShaftPositions());
    auto audit = ExpectAudited("ShaftPositions.dxf");
    int polylines = 0;
    for (const std::string& e : audit.entities) polylines += e.rfind("POLYLINE", 0) == 0;
    EXPECT_EQ(polylines, 3 + 2);  // P: outline, hole, first contour; "second": hole, contour
}

TEST_F(DxfOutputTest, SliceFrameAxes)
{
    C3DObject model;
    AddPoints(*model.m_Contours.GetPolyline(0), {{1, 2}, {-3, 4}});
    (*model.m_Contours.GetPolyline(0))[0].z = 5;
    out.m_pModel = &model;
    struct Case {
        const char* name;
        double axis[4];
        double x, y, z;  // where (1, 2, 5) goes
    } cases[] = {
        {"+z", {0, 0, 1, 0}, 1, 2, 5},
        {"none", {0, 0, 0, 0}, 1, 2, 5},
        // a rounding away from +z is still +z, not a half turn
        {"near +z", {1e-9, 0, 1, 0}, 1, 2, 5},
        {"-z", {0, 0, -1, 0}, -1, 2, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GLPoint mn = out.SetSliceFrame(0, c.axis);
        const GLPoint p = (*out.m_WorkObject.m_Contours.GetPolyline(0))[0];
        EXPECT_NEAR(p.x, c.x, 1e-6);
        EXPECT_NEAR(p.y, c.y, 1e-6);
        EXPECT_NEAR(p.z, c.z, 1e-6);
        EXPECT_LE(mn.x, 0.0);
        EXPECT_LE(mn.z, 0.0);
        EXPECT_GE(out.m_MaxCorner.y, 0.0);
    }
    // A tilted axis lies along +z afterwards: slices are planes of constant z,
    // stacked upward and not mirrored (the frame keeps its handedness).
    const struct {
        double axis[4];
    } tilted[] = {{{1, 0, 0, 0}}, {{0, -1, 0, 0}}, {{0.6, 0, 0.8, 0}}, {{0, 0.8, -0.6, 0}}};
    for (const auto& t : tilted) {
        out.SetSliceFrame(0, t.axis);
        const GLPoint along =
            out.TransformPoint(GLPoint(3 * t.axis[0], 3 * t.axis[1], 3 * t.axis[2], 0));
        EXPECT_NEAR(along.x, 0.0, 1e-6);
        EXPECT_NEAR(along.y, 0.0, 1e-6);
        EXPECT_NEAR(along.z, 3.0, 1e-6);
        const GLPoint ex = out.TransformPoint(GLPoint(1, 0, 0, 0));
        const GLPoint ey = out.TransformPoint(GLPoint(0, 1, 0, 0));
        const GLPoint ez = out.TransformPoint(GLPoint(0, 0, 1, 0));
        const double det = ex.x * (ey.y * ez.z - ey.z * ez.y) - ex.y * (ey.x * ez.z - ey.z * ez.x) +
                           ex.z * (ey.x * ez.y - ey.y * ez.x);
        EXPECT_NEAR(det, 1.0, 1e-6);
    }
    // corners never cross the origin
    AddPoints(*model.m_Contours.GetPolyline(1), {{4, 4}});
    const double z[4] = {0, 0, 1, 0};
    const GLPoint mn = out.SetSliceFrame(1, z);
    EXPECT_EQ(mn.x, -3.0);
    EXPECT_EQ(mn.y, 0.0);
    EXPECT_EQ(out.m_MaxCorner.z, 5.0);
    EXPECT_EQ(out.m_WorkObject.m_Contours.GetSize(), 2);
}

TEST_F(DxfOutputTest, FilesThatCannotBeWrittenLeaveTheOlderOne)
{
    C3DObject* o = Plate("Kept");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(Path("Kept.dxf").c_str(), "older"));
    std::filesystem::create_directory(Path("Kept.dxf.part"));  // the temporary cannot be made
    EXPECT_FALSE(out.WriteObjectDxf(o));
    EXPECT_EQ(Read("Kept.dxf"), "older");
    // a project folder that cannot be made: a file stands in its way
    ASSERT_TRUE(platform::WriteWholeFileAtomic(Path("blocker").c_str(), "x"));
    host.folder = CString(Path("blocker/project/").c_str());
    EXPECT_FALSE(out.WriteShaftPositions());
    EXPECT_FALSE(out.Open(CString(Path("blocker/s.dxf").c_str()), nullptr));
    out.WriteSliceHeader(2);  // nothing open: nothing happens
    EXPECT_FALSE(out.Close());

    ASSERT_EQ(Overlay().size(), 3u);
    EXPECT_EQ(Overlay()[0].text,
              CString(("File : " + Path("Kept.dxf") + " - Failed to open.").c_str()));
    EXPECT_EQ(Overlay()[0].kind, 0u);
    EXPECT_EQ(Overlay()[1].text, CString(("File : " + Path("blocker/project/ShaftPositions.dxf") +
                                          " - Failed to open.")
                                             .c_str()));
    EXPECT_EQ(Overlay()[1].kind, 143u);
    EXPECT_EQ(Overlay()[2].kind, 0u);
}

TEST_F(DxfOutputTest, ObjectNamesStayInsideTheProjectFolder)
{
    C3DObject* o = Plate("../../outside");
    ASSERT_TRUE(out.WriteObjectDxf(o));
    EXPECT_TRUE(std::filesystem::exists(Path("_._.._outside.dxf")));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../../outside.dxf"));
    EXPECT_EQ(CDxfOutput::ObjectFileName("/p/", "Wheel-2"), "/p/Wheel-2.dxf");
    EXPECT_EQ(CDxfOutput::ObjectFileName("/p/", ""), "/p/Object.dxf");
}

}  // namespace
