// "Celtic Fill" driven by control id with the poll timer run by hand: the
// density spin, cords past the tenth slot, the cord list after a new fill,
// "Copy to All", "StopCalcs", closing while the worker runs, and what OK
// stores and hands to the drawing.
#include "companion/dialogs/CelticFill.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "companion/dialogs/CelticDisplay.h"
#include "companion/document/CadGroup.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/UiLoop.h"

namespace {

using namespace zarn_test;

// Opens the dialog modally and lets a script play the user, clicking controls by id. A fill comes
// back in two stages: the worker thread ends first, then a tick of the hand-driven timer loads the
// cords into the controls, so a test has to pass through FinishFill before it looks at them. Where
// the cords matter but not their geometry, FakeFill plants records in the engine instead. Results
// are read from the dialog while the script runs, and from the drawing and the profile settings
// after it closes.
class CelticFillDialog : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings = std::make_unique<OwnSettingsKey>(
            std::initializer_list<const char*>{"CelticDensity", "CelticOut"});
        // Cleared before and after each test, so a script left unplayed cannot reach the next
        // test's dialog.
        platform::ClearModalScripts();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    // Selection is what makes the worker do a real fill; with no group selected it leaves the
    // engine as it is.
    VCadGroup* SelectedSquare(double size = 100)
    {
        VCadGroup* g = Group({Square(0, 0, size)});
        g->selected = 1;
        return g;
    }
    // Several scripts end with the dialog still open and ignore the returned value; it matters
    // only where a script clicks OK or Cancel.
    int Run(std::function<void(CCelticFill&)> script)
    {
        // The cast holds because the script is registered under this dialog's own id. Inside the
        // lambda, d is the dialog; in the constructor call below it is the fixture's drawing.
        platform::ScriptModal(CCelticFill::IDD,
                              [script](CDialog& d) { script(static_cast<CCelticFill&>(d)); });
        CCelticFill dlg(&d);
        return static_cast<int>(dlg.DoModal());
    }
    // Until the worker has finished, then the tick that brings the dialog back.
    static void FinishFill(CCelticFill& dlg)
    {
        while (dlg.Busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The clock moves only by hand: until this step the controls still show the busy state,
        // even though the worker is done.
        platform::Manual().AdvanceTime(100);
    }
    // A fill of the given records: without a selected group the worker
    // changes nothing, so the tick loads what the engine holds.
    static void FakeFill(CCelticFill& dlg, int cords)
    {
        // Call this only with no group selected, or a real fill would replace these records.
        // Profiles run 0 to 5 and start again, so the cord at index 10 gets 10 % 6 = 4.
        dlg.m_Pocket.cordRecords.assign(static_cast<size_t>(cords), CordPiece{});
        for (int k = 0; k < cords; ++k) dlg.m_Pocket.cordRecords[static_cast<size_t>(k)].profile = k % 6;
        dlg.UserClick(CCelticFill::IDC_PREVIEW);
        FinishFill(dlg);
    }
    // Three signs have to agree: Preview can be clicked, Stop cannot, and the pie is gone.
    static bool Idle(CCelticFill& dlg)
    {
        return dlg.GetDlgItem(CCelticFill::IDC_PREVIEW)->IsWindowEnabled() &&
               !dlg.GetDlgItem(CCelticFill::IDC_STOP)->IsWindowEnabled() &&
               dlg.m_pPreview->busyCounter == 0;
    }

    std::unique_ptr<OwnSettingsKey> m_settings;
    // Gathers the messages the dialog raises, so a test can count them and read the last one.
    platform::ScriptedPrompts prompts;
};

TEST_F(CelticFillDialog, SpinStaysWithinTwoAndTwenty)
{
    Run([](CCelticFill& dlg) {
        EXPECT_EQ(dlg.m_nDensity, 2) << "the default";
        dlg.UserSpin(CCelticFill::IDC_DENSITY_SPIN, false);
        EXPECT_EQ(dlg.m_nDensity, 2);
        // 25 steps from 2 would reach 27, so the last ones run into the limit.
        for (int i = 0; i < 25; ++i) dlg.UserSpin(CCelticFill::IDC_DENSITY_SPIN, true);
        EXPECT_EQ(dlg.m_nDensity, 20);
        EXPECT_EQ(dlg.GetDlgItem(CCelticFill::IDC_DENSITY)->GetWindowText(), CString("20"));
        // One step down gives 19 at once: the steps beyond 20 were dropped, not saved up.
        dlg.UserSpin(CCelticFill::IDC_DENSITY_SPIN, false);
        EXPECT_EQ(dlg.m_nDensity, 19);
    });
}

TEST_F(CelticFillDialog, CordsPastTheTenthEditTheSlotsFromTheStart)
{
    Run([](CCelticFill& dlg) {
        // Two cords more than there are slots: index 10 wraps round to slot 0.
        FakeFill(dlg, 12);
        ASSERT_EQ(dlg.m_CordCombo.GetCount(), 12);
        EXPECT_EQ(dlg.m_nCordCount, 12);
        // The two sliders scale differently: a width of 0.4 shows as 40, a frequency of 7 as 7.
        dlg.m_Settings.widths[0] = 0.4;
        dlg.m_Settings.frequencies[0] = 7;
        dlg.UserSelect(CCelticFill::IDC_CORD, 10);
        EXPECT_DOUBLE_EQ(dlg.m_WidthSlider.GetPos(), 40.0) << "cord 11 shows slot 0";
        EXPECT_DOUBLE_EQ(dlg.m_FrequencySlider.GetPos(), 7.0);
        EXPECT_EQ(dlg.m_ProfileCombo.GetCurSel(), 10 % 6) << "the cord's own profile";

        dlg.m_WidthSlider.SetPos(65.0);
        // The new position counts once the slider's notification reaches the dialog; 65 is then
        // stored as 0.65 in slot 0, the slot this cord shares with the first.
        dlg.UserNotify(CCelticFill::IDC_WIDTH, 5);
        dlg.m_AmplitudeSlider.SetPos(30.0);
        dlg.UserNotify(CCelticFill::IDC_AMPLITUDE, 5);
        EXPECT_DOUBLE_EQ(dlg.m_Settings.widths[0], 0.65);
        EXPECT_DOUBLE_EQ(dlg.m_Settings.amplitudes[0], 0.30);
        // Unlike the sliders, the two flags do not wrap round. All slots are checked, so a flag
        // written to slot 0 by mistake would show.
        dlg.UserClick(CCelticFill::IDC_ASYMMETRIC);
        dlg.UserClick(CCelticFill::IDC_REMOVE);
        for (int s = 0; s < CCelticFill::kSlots; ++s) {
            EXPECT_FALSE(dlg.m_Settings.asymmetric[static_cast<size_t>(s)]) << "cord 11 has no flag";
            EXPECT_FALSE(dlg.m_Settings.removed[static_cast<size_t>(s)]);
        }
        // Cord 2 has a flag of its own: its box must come up clear despite the click made for cord
        // 11, and the next click must land in slot 1.
        dlg.UserSelect(CCelticFill::IDC_CORD, 1);
        EXPECT_FALSE(dlg.IsDlgButtonChecked(CCelticFill::IDC_ASYMMETRIC));
        dlg.UserClick(CCelticFill::IDC_ASYMMETRIC);
        EXPECT_TRUE(dlg.m_Settings.asymmetric[1]);
    });
}

TEST_F(CelticFillDialog, ANewFillWithFewerCordsSelectsTheFirst)
{
    Run([](CCelticFill& dlg) {
        EXPECT_EQ(dlg.m_CordCombo.GetCount(), 0) << "no cords before a fill";
        FakeFill(dlg, 6);
        EXPECT_EQ(dlg.m_CordCombo.GetCurSel(), 0) << "nothing selected before";
        dlg.UserSelect(CCelticFill::IDC_CORD, 4);
        EXPECT_EQ(dlg.m_pPreview->activeCord, 4);
        // Changed while cord 5 is selected, so a slider at 20 afterwards proves that the first
        // cord's settings were loaded anew.
        dlg.m_Settings.widths[0] = 0.2;
        // Index 4 no longer exists among three cords, so the selection has to fall back to the
        // first.
        FakeFill(dlg, 3);
        EXPECT_EQ(dlg.m_CordCombo.GetCount(), 3);
        EXPECT_EQ(dlg.m_CordCombo.GetCurSel(), 0);
        EXPECT_DOUBLE_EQ(dlg.m_WidthSlider.GetPos(), 20.0) << "cord 1's settings shown";
        EXPECT_EQ(dlg.m_pPreview->activeCord, 4) << "the preview keeps the tick's index";
        EXPECT_TRUE(Idle(dlg));
    });
}

TEST_F(CelticFillDialog, CopyToAllTakesTheProfileShown)
{
    Run([](CCelticFill& dlg) {
        // Only four cords exist, yet the copy must reach every slot, so that cords of a later,
        // larger fill get the values too.
        FakeFill(dlg, 4);
        dlg.UserSelect(CCelticFill::IDC_CORD, 3);
        dlg.m_Settings.profiles[3] = 1;
        // Shown without a selection change: the combo's text is what counts.
        dlg.m_ProfileCombo.SetCurSel(4);
        dlg.m_Settings.widths[3] = 0.5;
        dlg.m_Settings.removed[0] = true;
        // Set on the control without a click, so the copy has to take the flag from the box and
        // not from slot 3.
        dlg.CheckDlgButton(CCelticFill::IDC_ASYMMETRIC, 1);
        dlg.UserClick(CCelticFill::IDC_COPY_TO_ALL);
        for (int s = 0; s < CCelticFill::kSlots; ++s) {
            const size_t j = static_cast<size_t>(s);
            EXPECT_EQ(dlg.m_Settings.profiles[j], 4) << s;
            EXPECT_DOUBLE_EQ(dlg.m_Settings.widths[j], 0.5) << s;
            EXPECT_TRUE(dlg.m_Settings.asymmetric[j]) << s;
        }
        // Slot 0 keeps its mark and slot 3 stays unmarked: removal belongs to a single cord.
        EXPECT_TRUE(dlg.m_Settings.removed[0]) << "not copied";
        EXPECT_FALSE(dlg.m_Settings.removed[3]);
    });
}

TEST_F(CelticFillDialog, StopCalcsAtOnceStopsTheFillAndTheNextTickIsIdle)
{
    SelectedSquare();
    Run([](CCelticFill& dlg) {
        dlg.m_nDensity = 4;
        // Writes the density into its box; otherwise the next exchange from the controls would
        // bring the old value back.
        dlg.UpdateData(FALSE);
        dlg.UserClick(CCelticFill::IDC_PREVIEW);
        EXPECT_FALSE(dlg.GetDlgItem(CCelticFill::IDC_PREVIEW)->IsWindowEnabled());
        EXPECT_GT(dlg.m_pPreview->busyCounter, 0) << "the pie from the start";
        // Clicked right after the start, when the worker may not have begun: the request must
        // still end the fill.
        dlg.UserClick(CCelticFill::IDC_STOP);
        FinishFill(dlg);
        EXPECT_TRUE(Idle(dlg));
        EXPECT_TRUE(dlg.m_Pocket.cordRecords.empty()) << "the stop was not lost";

        // A stop while idle must leave nothing behind, or the fill started next would end early
        // and miss its five cords.
        dlg.UserClick(CCelticFill::IDC_STOP);  // idle: nothing
        dlg.UserClick(CCelticFill::IDC_PREVIEW);
        FinishFill(dlg);
        EXPECT_TRUE(Idle(dlg));
        EXPECT_EQ(dlg.m_nCordCount, 5) << "the square's knot";
        EXPECT_EQ(dlg.GetDlgItem(CCelticFill::IDC_CORD_COUNT)->GetWindowText(), CString("5"));
        // Nothing paints in this test, so the flag raised for the new cords is still standing.
        EXPECT_TRUE(dlg.m_pPreview->refresh);
    });
}

TEST_F(CelticFillDialog, ClosingWhileTheWorkerRunsWaitsForIt)
{
    // A larger square at the highest density makes a long fill, so the worker is likely still busy
    // when the button is clicked.
    VCadGroup* g = SelectedSquare(300);
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        const int before = d.GetContourCount();
        const int result = Run([button](CCelticFill& dlg) {
            dlg.m_nDensity = 20;
            dlg.UpdateData(FALSE);
            dlg.UserClick(CCelticFill::IDC_PREVIEW);
            // No FinishFill here: the closing button itself has to stop the worker and wait for
            // its end.
            dlg.UserClick(button);
            EXPECT_FALSE(dlg.Busy()) << "the worker has ended";
        });
        EXPECT_EQ(result, button);
        EXPECT_EQ(d.GetContourCount(), before) << "a stopped first fill hands nothing over";
        EXPECT_TRUE(g->solidVertices.empty());
    }
}

TEST_F(CelticFillDialog, OkHandsTheKnotOverWithOneUndoStep)
{
    VCadGroup* g = SelectedSquare();
    // A small mesh of three points stands in the group, so both an untouched and a replaced mesh
    // can be told by the size.
    g->solidVertices = {GLPoint(1, 1, 1, 0), GLPoint(2, 1, 1, 0), GLPoint(1, 2, 1, 0)};
    g->hasOutline = true;
    // The base for the counts below: an OK without a fill adds no snapshot, and each OK with one
    // adds exactly one.
    const int snapshots = Snapshots();

    // OK without a fill: the settings are kept, the group and the undo list are not touched.
    EXPECT_EQ(Run([](CCelticFill& dlg) { dlg.UserClick(IDOK); }), IDOK);
    EXPECT_EQ(g->solidVertices.size(), 3u);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(g_ProfileSettings.GetInt("CelticOut", -1), 1);

    // "Stl": the group's mesh is the knot.
    EXPECT_EQ(Run([](CCelticFill& dlg) {
                  dlg.m_nDensity = 4;
                  dlg.UpdateData(FALSE);
                  dlg.UserClick(CCelticFill::IDC_PREVIEW);
                  FinishFill(dlg);
                  dlg.UserClick(IDOK);
              }),
              IDOK);
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_GT(g->solidVertices.size(), 1000u);
    EXPECT_EQ(g->solid.solidMode, 2);
    EXPECT_EQ(g_ProfileSettings.GetInt("CelticDensity", -1), 4);

    // "Cord Design": five contours, and Undo takes back only them.
    const int before = d.GetContourCount();
    EXPECT_EQ(Run([](CCelticFill& dlg) {
                  dlg.UserClick(CCelticFill::IDC_CORD_DESIGN);
                  dlg.UserClick(CCelticFill::IDC_PREVIEW);
                  FinishFill(dlg);
                  dlg.UserClick(IDOK);
              }),
              IDOK);
    EXPECT_EQ(Snapshots(), snapshots + 2);
    EXPECT_EQ(d.GetContourCount(), before + 5);
    EXPECT_EQ(g_ProfileSettings.GetInt("CelticOut", -1), 0);
    // One undo has to remove all five cords together, as they were placed under a single snapshot.
    m_doc.OnUndo();
    EXPECT_EQ(d.GetContourCount(), before);
}

TEST_F(CelticFillDialog, OkWithAnUnreadableDensityStopsBeforeStoring)
{
    // A value other than the default of 2, so the check for nothing stored cannot pass by chance.
    g_ProfileSettings.SetInt("CelticDensity", 6);
    SelectedSquare();
    Run([this](CCelticFill& dlg) {
        dlg.UserClick(CCelticFill::IDC_PREVIEW);
        FinishFill(dlg);
        const int before = d.GetContourCount();
        // With this output a hand-over shows as new contours, which the counts below would catch.
        dlg.UserClick(CCelticFill::IDC_CORD_DESIGN);
        dlg.UserSetText(CCelticFill::IDC_DENSITY, "");
        dlg.UserClick(IDOK);
        // The second try must be refused like the first, with a message of its own, making two.
        dlg.UserClick(IDOK);
        EXPECT_TRUE(dlg.IsModalRunning()) << "still open";
        EXPECT_EQ(d.GetContourCount(), before) << "nothing handed over";
        EXPECT_EQ(g_ProfileSettings.GetInt("CelticDensity", -1), 6) << "nothing stored";
        ASSERT_EQ(prompts.Messages().size(), 2u);
        EXPECT_GE(prompts.LastText().Find("integer"), 0) << prompts.LastText().GetString();

        // Typed past the spin's range: limited, so the spacing stays finite.
        dlg.UserSetText(CCelticFill::IDC_DENSITY, "0");
        dlg.UserClick(IDOK);
        EXPECT_FALSE(dlg.IsModalRunning());
        EXPECT_GT(d.GetContourCount(), before) << "handed over";
    });
    EXPECT_EQ(g_ProfileSettings.GetInt("CelticDensity", -1), 2);
}

}  // namespace
