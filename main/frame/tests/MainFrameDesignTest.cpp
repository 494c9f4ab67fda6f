// The frame's design commands through its ribbon: the speed formula, the
// transparency, the switches, the "Decorations" panel, "Close" and the unit
// switch of the options dialog.
#include <cmath>

#include "main/app/Options.h"
#include "main/cam/ToolLibrary.h"
#include "main/frame/tests/FrameCommandsFixture.h"
#include "main/mechanism/MotionRules.h"
#include "main/mechanism/Simulation.h"
#include "platform/core/File.h"

namespace {

using frametest::Element;
using frametest::FrameCommands;

// The tests work the design page's ribbon elements and compare globals, frame members, stored
// settings and prompts. Each starts from Frame(), which supplies the frame under test, and the
// answers to questions are queued before the click that raises them. Simulation, sound and unit
// settings are globals outside the frame, so tests that depend on a starting value set it first.
// Int() gives a number the text form in which the settings hold it.
CString Int(int v)
{
    CString s;
    s.Format("%d", v);
    return s;
}

// Below 90 the expected step is the cube of position plus 5, from 90 on the cube of the position
// itself, each divided by 1e6 and multiplied by pi. Position 15 gives 20^3 = 8000 and so 0.025133;
// 89 gives 94^3 = 830584, but 90 gives 90^3 = 729000, so the step drops there. Position 0 still
// moves, with 5^3 = 125.
TEST_F(FrameCommands, SpeedSliderCubesItsPositionAndTransparencyIsStored)
{
    CMainFrame& f = Frame();
    const struct {
        int pos;
        double step;
    } speeds[] = {
        {0, 125 / 1e6 * 3.1415926538},
        {15, 8000 / 1e6 * 3.1415926538},
        {85, 729000 / 1e6 * 3.1415926538},
        {86, 753571 / 1e6 * 3.1415926538},
        {89, 830584 / 1e6 * 3.1415926538},
        {90, 729000 / 1e6 * 3.1415926538},
        {100, 3.1415926538},
    };
    for (const auto& s : speeds) {
        f.m_pSpeed->UserSetPos(s.pos);
        EXPECT_NEAR(g_SimStep, s.step, 1e-12) << "position " << s.pos;
    }
    EXPECT_NEAR(CMainFrame::SimStepForPosition(15), 0.025133, 1e-6);
    for (int pos : {0, 100}) {
        f.m_pTransparency->UserSetPos(pos);
        EXPECT_EQ(g_GlobalAlpha, pos * 0.01);
        // The setting holds the percentage, while g_GlobalAlpha holds the fraction from 0 to 1.
        EXPECT_EQ(Settings().GetString("Settings", "GlobalAlpha", ""), pos ? "100" : "0");
    }
}

TEST_F(FrameCommands, SwitchesToggleAndMarkTheirCheckBoxes)
{
    CMainFrame& f = Frame();
    // Known starting values, since these globals may carry over from another test.
    g_SimReverse = false;
    g_bTimingMarks = 0;
    g_SoundOn = true;
    const struct {
        UINT id;
        std::function<bool()> on;
    } switches[] = {
        {328, [] { return g_SimReverse; }},
        {373, [] { return g_bTimingMarks != 0; }},
        {330, [] { return g_SoundOn; }},
        {331, [&f] { return f.m_bSpokeEnable; }},
        {133, [&f] { return f.m_wndLeftPane.IsVisible() != FALSE; }},
        {317, [&f] { return f.m_wndModulePane.IsVisible() != FALSE; }},
    };
    for (const auto& s : switches) {
        const bool before = s.on();
        auto* box = Element<CMFCRibbonBaseElement>(f, s.id);
        ASSERT_NE(box, nullptr) << s.id;
        box->UserClick();
        // The check mark follows the switch only at the idle update, so this has to come between
        // the click and the check.
        f.OnIdleUpdateCmdUI();
        EXPECT_NE(s.on(), before) << s.id;
        EXPECT_EQ(box->IsChecked() != FALSE, s.on()) << s.id;
        // The second click tests the way back and leaves the switch as the loop found it.
        box->UserClick();
        EXPECT_EQ(s.on(), before) << s.id;
    }
    EXPECT_EQ(Get("SpokeEnable"), "1");
    g_SoundOn = true;
}

TEST_F(FrameCommands, SpokeComboShowsTheStoredShapeAndApplyingStoresWhatItShows)
{
    // Written out of alphabetical order on purpose of the check below: "Arrow" must come at index
    // 9 and "Wave" at 10, after the nine entries 0 to 8.
    for (const char* name : {"Wave", "Arrow"})
        ASSERT_TRUE(platform::WriteWholeFileAtomic(
            resources.File((std::string("Spokes/") + name + ".dxf").c_str()), "0\nEOF\n"));
    const struct {
        int stored;
        // A stored 12 lies beyond the last index, 10, so the combo shows 0 while m_SpokeType keeps
        // the 12.
        int shown;
    } cases[] = {{3, 3}, {10, 10}, {12, 0}};
    for (const auto& c : cases) {
        Settings().WriteInt("Settings", "SpokeType", c.stored);
        // Asked for anew in every round, after the setting is written, so that the frame starts
        // with the stored type of this case.
        CMainFrame& f = Frame();
        ASSERT_EQ(f.m_pSpokeType->GetCount(), 11);
        EXPECT_EQ(f.m_pSpokeType->GetItem(9), "Arrow");
        EXPECT_EQ(f.m_pSpokeType->GetCurSel(), c.shown) << c.stored;
        EXPECT_EQ(f.m_SpokeType, c.stored);
        EXPECT_EQ(Get("SpokeType"), Int(c.stored)) << "filling writes nothing";
        // Any edit in the panel stores the whole panel: the out-of-range 12 is now replaced by the
        // shown 0. The leg ratio is cut to an integer, 7.9 to 7, not rounded.
        f.m_pLegRatio->UserSetEditText("7.9");
        EXPECT_EQ(Get("SpokeType"), Int(c.shown));
        EXPECT_EQ(Get("SpokeLeg"), "7");
    }
    CMainFrame& f = *frame;
    // A negative diameter reads as a number, so there is no prompt check here; it is raised to 0.
    f.m_pShaftDia->UserSetEditText("-3");
    EXPECT_EQ(f.m_ShaftDiam, 0.0);
    EXPECT_EQ(Get("ShaftDiamIN"), "0.0000");
    // Texts that do not read whole keep the value and name the field.
    const CString spokes = Get("SpokeNum");
    f.m_pSpokeNum->UserSetEditText("six");
    EXPECT_EQ(Get("SpokeNum"), spokes);
    EXPECT_EQ(f.m_pSpokeNum->GetEditText(), spokes);
    EXPECT_EQ(prompts.LastText(), "Spoke #: enter an integer.");
    // A comma is no decimal sign here. The text is refused as a whole and not read as 2.
    f.m_pShaftDia->UserSetEditText("2,5");
    EXPECT_EQ(f.m_ShaftDiam, 0.0);
    EXPECT_EQ(f.m_pShaftDia->GetEditText(), "0.0000");
    EXPECT_EQ(prompts.LastText(), "Shaft Dia: enter a number.");
    f.m_pShaftDia->UserSetEditText("2.5");
    EXPECT_EQ(Get("ShaftDiamIN"), "2.5000");
    f.m_pShaftType->UserSelect(3);
    EXPECT_EQ(Get("HoleType"), "3");
}

TEST_F(FrameCommands, CloseAsksBeforeAModifiedProjectGoes)
{
    CMainFrame& f = Frame();
    auto* close = Element<CMFCRibbonBaseElement>(f, 57602);
    ASSERT_NE(close, nullptr);
    // The title serves as the sign of a reset: it survives Cancel and is gone after No.
    doc->SetTitle("Clock");
    doc->SetModifiedFlag();
    prompts.Answer(IDCANCEL);
    close->UserClick();
    EXPECT_EQ(prompts.LastText(), "Project Modified..Save?");
    // The mask keeps the button set and drops the icon bits of the message type.
    EXPECT_EQ(prompts.Messages().back().type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Clock");
    prompts.Answer(IDNO);
    close->UserClick();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(doc->GetTitle(), "Clock");
    EXPECT_EQ(prompts.Messages().size(), 2u);
}

TEST_F(FrameCommands, OptionsUnitSwitchTakesShaftAndToolIntoTheNewUnit)
{
    CMainFrame& f = Frame();
    CTool t;
    t.m_Name = "EndMill-quarter";
    t.m_bMetric = false;
    t.m_Diameter = 0.25;
    t.m_FeedUnits = 2;
    t.m_FeedRate = 10;
    f.SelectTool(t);
    ASSERT_EQ(f.m_ShaftDiam, 0.25);
    COptions dlg;
    // The script must be in place before DoModal(), which returns only once the dialog is closed.
    platform::ScriptModal(COptions::IDD, [](CDialog& d) {
        d.UserClick(1017);
        d.UserClick(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_bMetric, 1);
    // Length and feed both scale by 25.4: 0.25 becomes 6.35 and a feed of 10 becomes 254.
    EXPECT_NEAR(f.m_ShaftDiam, 6.35, 1e-12);
    EXPECT_EQ(f.m_pShaftDia->GetEditText(), "6.3500");
    // The metric diameter has a settings key of its own beside "ShaftDiamIN".
    EXPECT_EQ(Get("ShaftDiamMetric"), "6.3500");
    EXPECT_NEAR(f.m_CurrentTool.m_Diameter, 6.35, 1e-12);
    EXPECT_NEAR(f.m_Feed, 254.0, 1e-9);
    EXPECT_EQ(tessarin::Benches().Bench3().rebuild, 1);
}

}  // namespace
