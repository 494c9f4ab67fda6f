// The DXF module without a display, by control id: the list of selected
// objects and its refresh, the scopes and modes with their messages, the
// positions file and the summary report.
#include "main/exchange/DXFModule.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "main/exchange/tests/ExchangeFixture.h"
#include "platform/testing/OutsideCheck.h"

using exchangetest::AddPoints;
using exchangetest::Overlay;

namespace {

class DXFModuleTest : public exchangetest::ExchangeTest {
protected:
    C3DObject* Part(const char* name, bool selected = true)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Selected = selected ? 1 : 0;
        o->m_Metric = 1;
        AddPoints(o->m_Outline, {{0, 0}, {4, 0}, {4, 4}});
        o->m_Position = GLPoint(10, 20, 0, 0);
        o->m_BoundsMin = GLPoint(10, 20, -1, 0);
        o->m_BoundsMax = GLPoint(14, 24, 1, 0);
        host.db.m_Objects.Add(o);
        return o;
    }
    void Open()
    {
        ASSERT_TRUE(
            m.Create("", nullptr, TRUE, tessarin::DxfModuleTemplate(), WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
    }
    CString Last() const { return Overlay().empty() ? CString() : Overlay().back().text; }

    CDXFModule m;
};

TEST_F(DXFModuleTest, ListsTheSelectedObjectsAndRefreshesOn1026)
{
    C3DObject* a = Part("A");
    Part("skipped", false);
    C3DObject* c = Part("C");
    Open();
    ASSERT_EQ(m.m_List.GetCount(), 2);
    EXPECT_EQ(m.m_Rows[1], 2);
    EXPECT_EQ(m.m_List.GetCurSel(), 0);
    EXPECT_EQ(m.m_pCurrent, a);  // the row the list shows chosen
    EXPECT_EQ(Last(), "Select Object(s) for display");
    EXPECT_DOUBLE_EQ(host.boxMax.x, 50.0);

    m.UserSelect(1094, 1);
    EXPECT_EQ(m.m_pCurrent, c);
    // the view frames the object as drawn at the origin
    EXPECT_DOUBLE_EQ(host.boxMin.x, 0.0);
    EXPECT_DOUBLE_EQ(host.boxMax.y, 4.0);

    // The tree deselects A: the refresh lists C alone and takes row 0.
    host.db.m_Objects[0]->m_Selected = 0;
    m.SendMessage(WM_COMMAND, 1026);
    ASSERT_EQ(m.m_List.GetCount(), 1);
    EXPECT_EQ(m.m_pCurrent, c);

    // A row the table does not have leaves the current object as it is, even
    // when the database has an object at that index.
    m.Control(1094).sel = 2;
    m.OnSelChange();
    EXPECT_EQ(m.m_pCurrent, c);
}

TEST_F(DXFModuleTest, ExportScopesWriteInListOrderAndSayWhatWasWritten)
{
    Part("unselected", false);
    Open();
    m.UserClick(1095);  // nothing listed
    EXPECT_EQ(Last(), "No Item Selected.");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // What the tree selects is listed, its first row chosen: the export takes
    // it at once and says where the file went.
    for (const char* name : {"One", "Two", "Three"}) Part(name);
    m.SendMessage(WM_COMMAND, 1026);
    Overlay().clear();
    m.UserClick(1095);
    auto written = [&](const char* file) { return CString((Path(file) + " written.").c_str()); };
    EXPECT_EQ(Texts(), (std::vector<CString>{"One exported as DXF.", written("One.dxf")}));

    m.UserSelect(1094, 1);
    m.UserClick(1095);
    EXPECT_EQ(Last(), written("Two.dxf"));
    EXPECT_TRUE(std::filesystem::exists(Path("Two.dxf")));

    m.UserClick(1099);
    Overlay().clear();
    m.UserClick(1095);
    EXPECT_EQ(Texts(), (std::vector<CString>{"One exported as DXF.", written("One.dxf"),
                                             "Two exported as DXF.", written("Two.dxf"),
                                             "Three exported as DXF.", written("Three.dxf")}));
    EXPECT_EQ(m.m_pCurrent->m_Name, "Three");
    for (const char* f : {"One.dxf", "Three.dxf"}) {
        auto audit = platform::testing::AuditDxf(Path(f));
        EXPECT_EQ(audit.errors, 0) << audit.report;
    }

    // A file that cannot be written is reported by the writer alone.
    std::filesystem::create_directory(Path("Three.dxf.part"));
    Overlay().clear();
    m.UserClick(1096);
    m.UserClick(1095);
    ASSERT_EQ(Overlay().size(), 1u);
    EXPECT_EQ(Last(), CString(("File : " + Path("Three.dxf") + " - Failed to open.").c_str()));
}

TEST_F(DXFModuleTest, ModesAndOptionsReachTheWriter)
{
    C3DObject* o = Part("Gear");
    o->m_ShaftDiameter = 1000.0;  // shown in the preview, never in the file
    o->m_PitchRadius = 3.0;
    Open();
    m.UserSelect(1094, 0);
    m.UserClick(1056);
    EXPECT_EQ(Last(), "3d Mode initiated.");
    EXPECT_EQ(m.m_Mode, 1);
    m.UserClick(1083);
    m.UserClick(1091);
    m.UserClick(1095);
    EXPECT_EQ(m.m_Writer.m_b2D, 0);
    EXPECT_EQ(m.m_Writer.m_bCrosshair, 1);
    auto audit = platform::testing::AuditDxf(Path("Gear.dxf"));
    EXPECT_EQ(audit.entities,
              (std::vector<std::string>{"POLYLINE main 3", "POLYLINE main 3"}));  // both faces

    m.UserClick(1097);
    EXPECT_EQ(Last(), "2d Mode initiated.");
    m.UserClick(1095);
    audit = platform::testing::AuditDxf(Path("Gear.dxf"));
    EXPECT_EQ(audit.entities,
              (std::vector<std::string>{"POLYLINE main 3", "CIRCLE mainlayer 3.0"}));
}

TEST_F(DXFModuleTest, PositionsFileAndSummaryReport)
{
    Open();
    m.UserClick(1190);
    EXPECT_EQ(Texts(), (std::vector<CString>{"Select Object(s) for display",
                                             "C'mon now, how can I summarise an empty project?"}));
    EXPECT_EQ(host.reports, 0);

    Part("A", false);
    Overlay().clear();
    m.UserClick(1190);
    EXPECT_EQ(host.reports, 1);
    ASSERT_EQ(Overlay().size(), 2u);
    EXPECT_EQ(Overlay()[0].text, "Creating Summary Report.");
    EXPECT_EQ(Overlay()[1].text, "Summary Report complete.");
    EXPECT_EQ(Overlay()[1].kind, 36608u);

    Overlay().clear();
    m.UserClick(1173);  // every object, selected or not
    EXPECT_EQ(Texts(), (std::vector<CString>{"File : positions file sucessfully created.",
                                             "Positions file output complete."}));
    auto audit = platform::testing::AuditDxf(Path("ShaftPositions.dxf"));
    EXPECT_EQ(audit.entities, (std::vector<std::string>{"POLYLINE main 3"}));
}

}  // namespace
