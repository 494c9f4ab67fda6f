// The STL module without a display, by control id: the list of selected
// objects and the combined mesh, the three scopes and their files, and admesh
// reading what was written.
#include "main/exchange/StlModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "main/app/tests/StlTestFiles.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/ui/Dialog.h"

using platform::testing::AdmeshFinal;
using platform::testing::RunCapture;

namespace {

constexpr double kQuarter = 1.5707963267948966;

class StlModuleTest : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
    }
    C3DObject* Cube(const char* name, double size, bool selected = true)
    {
        C3DObject* o = AddObject(name);
        stltest::MakeCube(*o, size);
        o->m_Selected = selected ? 1 : 0;
        return o;
    }
    void Open()
    {
        ASSERT_TRUE(
            m.Create("", nullptr, TRUE, tessarin::StlModuleTemplate(), WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
    }
    void Scope(int id)
    {
        m.UserClick(id);
        ASSERT_EQ(m.GetCheckedRadioButton(1054, 1056), id);
    }
    // admesh's view of a written file: facets and parts, with nothing to mend.
    void ExpectAdmesh(const std::string& name, int facets, int parts)
    {
        SCOPED_TRACE(name);
        std::string report;
        // Every check and repair on: what it had to mend shows in the counts.
        ASSERT_EQ(RunCapture({"admesh", Path(name)}, report), 0) << report;
        EXPECT_EQ(AdmeshFinal(report, "Number of facets"), facets) << report;
        EXPECT_EQ(AdmeshFinal(report, "Number of parts"), parts) << report;
        for (const char* zero : {"Degenerate facets", "Edges fixed", "Facets removed",
                                 "Facets added", "Facets reversed", "Backwards edges"})
            EXPECT_EQ(AdmeshFinal(report, zero), 0) << zero << "\n" << report;
        const size_t volume = report.find("Volume");
        ASSERT_NE(volume, std::string::npos) << report;
        EXPECT_GT(std::stod(report.substr(report.find(':', volume) + 1)), 0.0) << report;
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    CStlModule m;
};

// The view's placement, vertex by vertex: spin about the axis, the axis turn
// that carries -z onto the object's axis, then the position.
TEST_F(StlModuleTest, VerticesArePlacedAsTheViewDrawsThem)
{
    struct Case {
        const char* name;
        GLPoint axis;
        double spin;
        GLPoint position, local, world;
    } cases[] = {
        {"default axis", {0, 0, -1, 0}, 0, {5, 6, 7, 2}, {1, 2, 3, 0}, {6, 8, 10, 2}},
        {"spun a quarter", {0, 0, -1, 0}, kQuarter, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}},
        // the view turns a +z axis over: so does the file
        {"+z axis", {0, 0, 1, 0}, 0, {0, 0, 0, 0}, {1, 2, 3, 0}, {-1, 2, -3, 0}},
        {"x axis", {1, 0, 0, 0}, 0, {0, 0, 0, 0}, {0, 0, -1, 0}, {1, 0, 0, 0}},
        {"x axis, x", {2, 0, 0, 0}, 0, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DObject o;
        o.m_Axis = c.axis;
        o.m_Angle = c.spin;
        o.m_Position = c.position;
        const GLPoint p = tessarin::PlacedVertex(o, c.local);
        EXPECT_NEAR(p.x, c.world.x, 1e-6);
        EXPECT_NEAR(p.y, c.world.y, 1e-6);
        EXPECT_NEAR(p.z, c.world.z, 1e-6);
        EXPECT_EQ(p.w, c.world.w);
    }
}

TEST_F(StlModuleTest, RefillCombinesTheSelectedObjectsCentred)
{
    Cube("A", 10)->m_Position = GLPoint(-30, 0, 0, 0);
    Cube("hidden", 1, false);
    C3DObject* b = Cube("B", 2);
    b->m_Position = GLPoint(20, 4, 0, 0);
    Open();
    ASSERT_EQ(m.m_List.GetCount(), 2);
    CString name;
    m.m_List.GetText(1, name);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(m.m_Rows[1], 2);
    EXPECT_EQ(m.m_pCurrent, b);  // the last listed
    ASSERT_NE(m.m_pCombined, nullptr);
    EXPECT_EQ(m.m_pCombined->m_Vertices.GetSize(), 16);
    EXPECT_EQ(m.m_pCombined->m_Indices.GetSize(), 72);
    // x runs from -30 to 22, y and z from 0 to 10 (the default axis leaves them unturned)
    const GLPoint& mn = m.m_pCombined->m_BoundsMin;
    const GLPoint& mx = m.m_pCombined->m_BoundsMax;
    EXPECT_DOUBLE_EQ(mn.x, -26.0);
    EXPECT_DOUBLE_EQ(mx.x, 26.0);
    EXPECT_DOUBLE_EQ(mn.y + mx.y, 0.0);
    EXPECT_DOUBLE_EQ(mn.z + mx.z, 0.0);
    EXPECT_DOUBLE_EQ(host.boxMin.x, -26.0);  // the view frames the combined object
    EXPECT_EQ(exchangetest::Overlay().back().text, "Select Object(s) for display");

    // A refresh after the tree changed its selection takes the selected row.
    b->m_Selected = 0;
    m.SendMessage(WM_COMMAND, 1026);
    EXPECT_EQ(m.m_List.GetCount(), 1);
    EXPECT_EQ(m.m_pCurrent, host.db.m_Objects[0]);
}

TEST_F(StlModuleTest, ScopesWriteTheirFiles)
{
    Cube("unselected", 1, false);
    Open();
    m.UserClick(1058);  // nothing listed
    EXPECT_EQ(exchangetest::Overlay().back().text, "No Item Selected.");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // A single listed object is the one chosen: written at once, and said where.
    Cube("One", 1);
    m.SendMessage(WM_COMMAND, 1026);
    EXPECT_EQ(m.m_pCurrent, host.db.m_Objects[1]);
    m.UserClick(2060);  // text files
    exchangetest::Overlay().clear();
    m.UserClick(1058);
    auto written = [&](const char* file) { return CString((Path(file) + " written.").c_str()); };
    EXPECT_EQ(Texts(), (std::vector<CString>{"One Submitted for output.", written("One.stl")}));
    EXPECT_EQ(stltest::ReadFile(Path("One.stl")).rfind("solid One\r\n", 0), 0u);
    EXPECT_EQ(GetProfileInt("Settings", "LastSTLType", -1), 0u);
    EXPECT_EQ(GetProfileInt("Settings", "LastSTLFileType", -1), 1u);

    // Scope 1: every listed object in list order; names kept in the folder.
    Cube("../Two", 2);
    Cube("Three", 3);
    Scope(1055);
    m.UserClick(2059);
    exchangetest::Overlay().clear();
    m.UserClick(1058);
    EXPECT_EQ(Texts(), (std::vector<CString>{"One Submitted for output.", written("One.stl"),
                                             "../Two Submitted for output.", written("_._Two.stl"),
                                             "Three Submitted for output.", written("Three.stl")}));
    EXPECT_EQ(stltest::ReadFile(Path("_._Two.stl")).size(), 84u + 12u * 50u);
    EXPECT_EQ(stltest::ReadFile(Path("Three.stl")).substr(0, 15), "Binary stl file");
    EXPECT_EQ(m.m_pCurrent->m_Name, "Three");

    // A new module starts in the file type last used.
    CStlModule again;
    ASSERT_TRUE(
        again.Create("", nullptr, TRUE, tessarin::StlModuleTemplate(), WS_CHILD | WS_VISIBLE, 2));
    again.InitModule();
    EXPECT_EQ(again.m_FileType, 0);
    EXPECT_EQ(again.m_Scope, 0);

    // Scope 2: the combined object, named after the current one, to a chosen file.
    Scope(1056);
    EXPECT_EQ(exchangetest::Overlay().back().text, "Creating Monolithic Object from List");
    prompts.ChooseFilePath(CString(Path("all").c_str()));
    m.UserClick(1058);
    EXPECT_EQ(m.m_pCombined->m_Name, "Three");
    ExpectAdmesh("all.stl", 36, 3);
    for (const char* name : {"One.stl", "Three.stl"}) ExpectAdmesh(name, 12, 1);
}

// The combined file is what the view shows: two placed, turned cubes, as two
// closed parts at their places relative to each other.
TEST_F(StlModuleTest, CombinedFileHoldsEveryObjectWhereTheViewDrawsIt)
{
    C3DObject* a = Cube("A", 4);
    a->m_Axis = GLPoint(0, 0, 1, 0);
    a->m_Position = GLPoint(0, 0, 0, 0);
    C3DObject* b = Cube("B", 2);
    b->m_Axis = GLPoint(1, 0, 0, 0);
    b->m_Angle = kQuarter;
    b->m_Position = GLPoint(10, 0, 0, 0);
    Open();
    Scope(1056);
    m.m_FileType = 1;
    m.UpdateData(FALSE);
    prompts.ChooseFilePath(CString(Path("pair.stl").c_str()));
    m.UserClick(1058);
    ExpectAdmesh("pair.stl", 24, 2);

    ASSERT_TRUE(m.m_Loader.ReadStl(CString(Path("pair.stl").c_str())));
    const CArray<GLPoint>& read = m.m_Loader.m_Vertices;
    ASSERT_EQ(read.GetSize(), 72);
    // Every vertex written is one the view draws, less the one centring shift.
    const GLPoint shift = tessarin::PlacedVertex(*a, a->m_Vertices[a->m_Indices[0]]);
    const double dx = shift.x - read[0].x, dy = shift.y - read[0].y, dz = shift.z - read[0].z;
    int k = 0;
    for (C3DObject* o : {a, b})
        for (int i = 0; i < o->m_Indices.GetSize(); ++i, ++k) {
            const GLPoint p = tessarin::PlacedVertex(*o, o->m_Vertices[o->m_Indices[i]]);
            EXPECT_NEAR(read[k].x + dx, p.x, 1e-3) << k;
            EXPECT_NEAR(read[k].y + dy, p.y, 1e-3) << k;
            EXPECT_NEAR(read[k].z + dz, p.z, 1e-3) << k;
        }
    // the +z cube was turned over: it lies below z = 0 before centring
    EXPECT_NEAR(tessarin::PlacedVertex(*a, GLPoint(0, 0, 4, 0)).z, -4.0, 1e-6);
}

}  // namespace
