// The plates tab by control id: its boxes and values into the plate record,
// the plates rebuilt on every change, "Top" and "ClockFaced" exclusive, the
// ribbon's plate commands and the inch defaults.
#include <gtest/gtest.h>

#include <cstdlib>

#include "older/app/ShapesTab.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/PlateSettings.h"
#include "older/engine/tests/RecordingServices.h"

namespace {

// The plate record, the mechanism and the document view are shared by the whole program, so every
// test starts and ends with them in their default state. Without that, plates built by one test
// would still be there in the next.
class ShapesTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarina::Plates() = {};
        g_Mechanism.Clear();
        tessarina::SetDocumentView(&view);
    }
    void TearDown() override
    {
        // The view goes first because it is a member of this fixture, and the program must not
        // keep a pointer to it once the fixture is destroyed.
        tessarina::SetDocumentView(nullptr);
        g_Mechanism.Clear();
        tessarina::Plates() = {};
    }
    int VisiblePlates() const
    {
        // Adding the flags counts plates only while m_visible is 0 or 1.
        int n = 0;
        for (GearSolid* p : g_Mechanism.m_plates) n += p->m_visible;
        return n;
    }
    // Reads what the control shows, not what the plate record holds. Empty or non-numeric text
    // comes back as 0, so the expected values in these tests are nonzero.
    double Number(ShapesTab& tab, int id)
    {
        CString text;
        tab.GetDlgItemText(id, text);
        return std::strtod(text.GetString(), nullptr);
    }
    tessarina::DocumentView view;
    RecordingServices services;
};

TEST_F(ShapesTabTest, TopAndClockFacedAreNeverBothSet)
{
    ShapesTab tab;
    ASSERT_TRUE(tab.Create(nullptr));
    EXPECT_EQ(g_pShapesTab, &tab);
    EXPECT_FALSE(tab.GetDlgItem(ShapesTab::IDC_DEV_TEST)->IsWindowVisible());
    EXPECT_FALSE(tab.GetDlgItem(ShapesTab::IDC_DEV_TEST2)->IsWindowEnabled());
    // A reference, so it follows the record through every click below.
    const tessarina::PlateSettings& s = tessarina::Plates();
    struct Step {
        int click;
        int wantTop, wantClock;
    };
    // The sequence turns each box on, switches directly from one to the other in both directions,
    // and clicks a set box again to clear it.
    const Step steps[] = {
        {ShapesTab::IDC_TOP, 1, 0},         {ShapesTab::IDC_CLOCK_FACED, 0, 1},
        {ShapesTab::IDC_TOP, 1, 0},         {ShapesTab::IDC_TOP, 0, 0},
        {ShapesTab::IDC_CLOCK_FACED, 0, 1}, {ShapesTab::IDC_CLOCK_FACED, 0, 0},
    };
    for (const Step& st : steps) {
        // Emptied before the click so that the last check in the loop speaks for this click alone.
        services.calls.clear();
        tab.UserClick(st.click);
        EXPECT_EQ(s.top, st.wantTop);
        EXPECT_EQ(s.clockFaced, st.wantClock);
        EXPECT_EQ(tab.IsDlgButtonChecked(ShapesTab::IDC_TOP), static_cast<UINT>(st.wantTop));
        EXPECT_EQ(tab.IsDlgButtonChecked(ShapesTab::IDC_CLOCK_FACED),
                  static_cast<UINT>(st.wantClock));
        // Each click rebuilt the plates.
        EXPECT_EQ(g_Mechanism.m_plates.GetSize(), 6);
        EXPECT_FALSE(services.calls.empty());
    }
}

TEST_F(ShapesTabTest, RibbonCommandsAndEnterRebuildThePlates)
{
    ShapesTab tab;
    ASSERT_TRUE(tab.Create(nullptr));
    CTessarinaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // These three boxes are the 3 visible plates expected further down.
    for (int id : {ShapesTab::IDC_FRONT, ShapesTab::IDC_BACK, ShapesTab::IDC_LEFT})
        tab.UserClick(id);
    // No case yet: nothing to show.
    EXPECT_EQ(VisiblePlates(), 0);

    // "Get From Project" on a new project: the document's first box.
    ASSERT_TRUE(doc.OnCmdMsg(618, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Number(tab, ShapesTab::IDC_WIDTH), 10.0);
    EXPECT_EQ(Number(tab, ShapesTab::IDC_HEIGHT), 10.0);
    EXPECT_EQ(Number(tab, ShapesTab::IDC_DEPTH), 1.0);
    EXPECT_EQ(VisiblePlates(), 3);
    // The plate's centre lies half the depth plus half the thickness from the middle: 1/2 + 5/2 =
    // 3.
    EXPECT_DOUBLE_EQ(g_Mechanism.m_plates[0]->m_position.z, 0.5 + 2.5);

    // A typed value counts once Enter is pressed.
    tab.UserSetText(ShapesTab::IDC_DEPTH, "20");
    EXPECT_EQ(tessarina::Plates().depth, 1.0);
    tab.UserKey(ShapesTab::IDC_DEPTH, 13);
    EXPECT_EQ(tessarina::Plates().depth, 20.0);
    EXPECT_DOUBLE_EQ(g_Mechanism.m_plates[0]->m_position.z, 10.0 + 2.5);

    // "Regenerate" takes the controls too.
    tab.UserSetText(ShapesTab::IDC_THICKNESS, "3");
    ASSERT_TRUE(doc.OnCmdMsg(620, CN_COMMAND, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(g_Mechanism.m_plates[0]->m_position.z, 10.0 + 1.5);
    // A second click clears the box, which takes the count from 3 to 2.
    tab.UserClick(ShapesTab::IDC_LEFT);
    EXPECT_EQ(VisiblePlates(), 2);
}

TEST_F(ShapesTabTest, InchDefaults)
{
    struct Case {
        bool metric;
        double tabWidth, thickness;
    };
    for (const Case& c : {Case{true, 20.0, 5.0}, Case{false, 0.5, 0.25}}) {
        SCOPED_TRACE(c.metric);
        // The second round must not inherit values from the first tab.
        tessarina::Plates() = {};
        // The unit has to be set before Create, since the defaults are read right after it.
        view.m_metric = c.metric;
        ShapesTab tab;
        ASSERT_TRUE(tab.Create(nullptr));
        EXPECT_EQ(Number(tab, ShapesTab::IDC_TAB_WIDTH), c.tabWidth);
        EXPECT_EQ(Number(tab, ShapesTab::IDC_THICKNESS), c.thickness);
    }
}

}  // namespace
