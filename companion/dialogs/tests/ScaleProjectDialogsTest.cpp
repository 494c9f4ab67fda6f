// "Scale Selected Contours", "New Project", "Photo Size" and "Plane
// Extrusion" driven by control id, with the settings read back from disk.
#include <gtest/gtest.h>

#include <functional>

#include "companion/dialogs/ProjectDlgs.h"
#include "companion/dialogs/ScaleDlg.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace {

// Fixture for the modal size dialogs. Each test starts in millimetres with its own home folder and
// no modal scripts left over, and the global unit is put back afterwards.
class SizeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_metric = g_bPlumoMetric;
        g_bPlumoMetric = true;
        platform::SettingsStore::SetCurrentKey("Radez");
        platform::ClearModalScripts();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        g_bPlumoMetric = m_metric;
    }
    static CString Stored(const char* key)
    {
        platform::SettingsStore& s = platform::SettingsStore::Current();
        // Reloading drops what is held in memory, so the answer shows what really reached the
        // disk. "(none)" tells a key that was never written from one stored empty.
        s.Reload();
        return s.Has("Settings", key) ? s.GetString("Settings", key, "") : CString("(none)");
    }
    template <class Dlg>
    static bool Run(Dlg& dlg, std::function<void(CDialog&)> script)
    {
        // The script is queued first because DoModal does not return until the dialog has ended.
        // Only OK gives true, so a script that ends in Cancel or Escape makes Run return false.
        platform::ScriptModal(Dlg::IDD, std::move(script));
        return dlg.DoModal() == IDOK;
    }
    static const CString& Text(CDialog& d, int id) { return d.Control(id).text; }
    static GLBounds Box(double x0, double y0, double x1, double y1)
    {
        GLBounds b;
        b.min = GLPoint(x0, y0, 0, 0);
        b.max = GLPoint(x1, y1, 0, 0);
        return b;
    }

    // Declared before the prompts and built before SetUp runs, so the settings store is selected
    // with the sandbox already in place.
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;

private:
    bool m_metric = true;
};

using S = CScaleDlg;

// A 20 x 10 selection centred on (10, 5).
TEST_F(SizeDialogs, ScaleKeepsItsFieldsTogetherAndMovesTheCentreByTheAnchor)
{
    CScaleDlg dlg;
    // The bounds must be set before the dialog runs, since its sizes and centre are worked out
    // from them.
    dlg.m_bounds = Box(0, 0, 20, 10);
    EXPECT_TRUE(Run(dlg, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Scale Selected Contours");
        EXPECT_EQ(Text(d, S::IDC_WIDTH_PCT), "100.00");
        EXPECT_EQ(Text(d, S::IDC_HEIGHT_PCT), "100.00");
        EXPECT_EQ(Text(d, S::IDC_WIDTH), "20.00");
        EXPECT_EQ(Text(d, S::IDC_HEIGHT), "10.00");
        EXPECT_EQ(Text(d, S::IDC_CENTRE_X), "10.00");
        EXPECT_EQ(Text(d, S::IDC_CENTRE_Y), "5.00");
        EXPECT_EQ(Text(d, S::IDC_WIDTH_UNITS), "mm's");
        EXPECT_TRUE(d.IsDlgButtonChecked(S::IDC_ASPECT));  // first run: locked
        EXPECT_TRUE(d.IsDlgButtonChecked(S::IDC_CENTRE));

        // Locked, top-left fixed: half the size, the top-left corner stays.
        d.UserClick(S::IDC_TOP_LEFT);
        // The fixed corner is (0, 10), as y grows upwards. At half size the box is 10 x 5, so its
        // centre lies 5 to the right and 2.5 below: (5, 7.5).
        d.UserType(S::IDC_WIDTH_PCT, "50");
        EXPECT_EQ(Text(d, S::IDC_HEIGHT_PCT), "50.00");
        EXPECT_EQ(Text(d, S::IDC_WIDTH), "10.00");
        EXPECT_EQ(Text(d, S::IDC_HEIGHT), "5.00");
        EXPECT_EQ(Text(d, S::IDC_CENTRE_X), "5.00");
        EXPECT_EQ(Text(d, S::IDC_CENTRE_Y), "7.50");

        // Unlocked, bottom-left: 200 % wide moves only the centre's x.
        d.UserClick(S::IDC_ASPECT);
        // Puts the height back to 10 while unlocked, so the width stays at 50 % until it is typed
        // below.
        d.UserType(S::IDC_HEIGHT_PCT, "100");
        d.UserClick(S::IDC_BOTTOM_LEFT);
        // The fixed corner is now (0, 0). A width of 40 puts the centre at x = 20, while the
        // unchanged height of 10 keeps y at 5.
        d.UserType(S::IDC_WIDTH_PCT, "200");
        EXPECT_EQ(Text(d, S::IDC_HEIGHT_PCT), "100.00");
        EXPECT_EQ(Text(d, S::IDC_WIDTH), "40.00");
        EXPECT_EQ(Text(d, S::IDC_CENTRE_X), "20.00");
        EXPECT_EQ(Text(d, S::IDC_CENTRE_Y), "5.00");

        // A typed size gives its percentage.
        d.UserType(S::IDC_HEIGHT, "25");
        EXPECT_EQ(Text(d, S::IDC_HEIGHT_PCT), "250.00");
        EXPECT_EQ(Text(d, S::IDC_WIDTH_PCT), "200.00");

        // Locking again copies the width's percentage into the height's.
        d.UserClick(S::IDC_ASPECT);
        EXPECT_TRUE(d.IsDlgButtonChecked(S::IDC_ASPECT));
        EXPECT_EQ(Text(d, S::IDC_HEIGHT_PCT), "200.00");
        EXPECT_EQ(Text(d, S::IDC_HEIGHT), "20.00");

        // The centre anchor leaves the centre where it was.
        d.UserClick(S::IDC_CENTRE);
        EXPECT_EQ(Text(d, S::IDC_CENTRE_X), "10.00");
        EXPECT_EQ(Text(d, S::IDC_CENTRE_Y), "5.00");

        // Entering a size field selects all of it.
        auto& w = d.Control(S::IDC_WIDTH);
        // The caret starts at 1 with nothing selected, so the check below can pass only if
        // entering the field changes the selection.
        w.selStart = w.selEnd = 1;
        platform::MoveFocus(&d, S::IDC_WIDTH);
        EXPECT_EQ(w.selStart, 0);
        EXPECT_EQ(w.selEnd, w.text.GetLength());
        d.UserClick(S::IDC_TOP_RIGHT);
        d.UserClick(IDOK);
    }));
    // Anchor 1 is the top-right corner, (20, 10). At 200 % the box is 40 x 20, so its centre lies
    // 20 left of and 10 below that corner, which is (0, 0).
    EXPECT_EQ(dlg.m_nAnchor, 1);
    EXPECT_DOUBLE_EQ(dlg.m_dWidthPct, 200.0);
    EXPECT_DOUBLE_EQ(dlg.m_dHeightPct, 200.0);
    EXPECT_DOUBLE_EQ(dlg.m_dCenterX, 0.0);
    EXPECT_DOUBLE_EQ(dlg.m_dCenterY, 0.0);
    EXPECT_EQ(Stored("ScaleAspect"), "1");
    EXPECT_EQ(Stored("ScaleAnchor"), "1");
}

// Each case breaks one field, by a percentage or by a size, and an empty percentage is refused
// like a zero.
TEST_F(SizeDialogs, ScaleRefusesSizesThatAreNotPositive)
{
    struct Case {
        int id;
        const char* typed;
    } cases[] = {{S::IDC_WIDTH_PCT, "0"}, {S::IDC_HEIGHT, "0"}, {S::IDC_HEIGHT_PCT, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears the message of the previous case, so LastText can only come from this one.
        prompts.Clear();
        CScaleDlg dlg;
        dlg.m_bounds = Box(0, 0, 20, 10);
        EXPECT_FALSE(Run(dlg, [&](CDialog& d) {
            d.UserClick(S::IDC_ASPECT);  // unlocked, so only that side changes
            d.UserSetText(c.id, c.typed);
            d.UserClick(IDOK);
            // The refused OK must leave the dialog running; it is the Cancel below that ends it
            // and makes Run return false.
            EXPECT_TRUE(static_cast<CScaleDlg&>(d).IsModalRunning());
            EXPECT_EQ(prompts.LastText(), "Enter a positive number.");
            d.UserClick(IDCANCEL);
        }));
        // Neither the refused OK nor Cancel may store the anchor.
        EXPECT_EQ(Stored("ScaleAnchor"), "(none)");
    }
}

TEST_F(SizeDialogs, ScaleOfAFlatSelectionKeepsThatSideAtAHundredPercent)
{
    // A vertical line: no width to scale.
    CScaleDlg dlg;
    // Both x bounds are 3, so the width is 0 and no percentage can be worked out from a typed
    // width. That field is disabled, and its percentage stays at 100 even while the lock is on.
    dlg.m_bounds = Box(3, 0, 3, 10);
    EXPECT_TRUE(Run(dlg, [](CDialog& d) {
        EXPECT_FALSE(d.Control(S::IDC_WIDTH).enabled);
        EXPECT_TRUE(d.Control(S::IDC_HEIGHT).enabled);
        EXPECT_EQ(Text(d, S::IDC_WIDTH), "0.00");
        d.UserType(S::IDC_HEIGHT_PCT, "50");  // locked: the width's stays
        EXPECT_EQ(Text(d, S::IDC_WIDTH_PCT), "100.00");
        EXPECT_EQ(Text(d, S::IDC_HEIGHT), "5.00");
        d.UserClick(IDOK);
    }));
    EXPECT_DOUBLE_EQ(dlg.m_dWidthPct, 100.0);
    EXPECT_DOUBLE_EQ(dlg.m_dHeightPct, 50.0);
}

using P = CNewOptionsDlg;

// The blocks depend on their order: the first two must leave nothing stored, the cases then store
// millimetre sizes, and the last dialog opens with what the second case stored.
TEST_F(SizeDialogs, NewProjectSwitchesUnitsAndStoresUsableSizes)
{
    {
        CNewOptionsDlg dlg;
        EXPECT_FALSE(Run(dlg, [](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "New Project");
            // The first run opens in inches although SetUp made the global unit metric, so the
            // dialog does not take its start unit from there.
            EXPECT_TRUE(d.IsDlgButtonChecked(P::IDC_INCH));
            EXPECT_TRUE(d.IsDlgButtonChecked(P::IDC_BOTTOM_LEFT));
            EXPECT_EQ(Text(d, P::IDC_WIDTH), "10");
            EXPECT_EQ(Text(d, P::IDC_HEIGHT), "10");
            d.UserClick(P::IDC_MM);
            // 10 inches x 25.4 = 254 mm.
            EXPECT_EQ(Text(d, P::IDC_WIDTH), "254");
            EXPECT_EQ(Text(d, P::IDC_HEIGHT), "254");
            d.UserClick(P::IDC_MM);  // already millimetres: no second conversion
            EXPECT_EQ(Text(d, P::IDC_WIDTH), "254");
            d.UserClick(P::IDC_INCH);
            EXPECT_EQ(Text(d, P::IDC_WIDTH), "10");
            EXPECT_EQ(Text(d, P::IDC_HEIGHT), "10");
            // Escape in an edit field cancels the whole dialog, so nothing is stored.
            d.UserKey(P::IDC_WIDTH, VK_ESCAPE);
        }));
        EXPECT_EQ(Stored("Units"), "(none)");
    }
    {  // An emptied field keeps the dialog open.
        CNewOptionsDlg dlg;
        EXPECT_FALSE(Run(dlg, [this](CDialog& d) {
            d.UserSetText(P::IDC_HEIGHT, "");
            d.UserClick(IDOK);
            EXPECT_TRUE(static_cast<CNewOptionsDlg&>(d).IsModalRunning());
            EXPECT_EQ(prompts.LastText(), "Height: enter a number.");
            d.UserKey(P::IDC_WIDTH, VK_ESCAPE);
        }));
        EXPECT_EQ(Stored("ProjHeight"), "(none)");
    }
    struct Case {
        const char* width;
        const char* height;
        double w, h;
    } cases[] = {{"0", "40", 1.0, 40.0}, {"-30", "-0", 30.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CNewOptionsDlg dlg;
        EXPECT_TRUE(Run(dlg, [&](CDialog& d) {
            // Changes the unit in the first case only. The second already opens in the stored
            // millimetres, where the click converts nothing.
            d.UserClick(P::IDC_MM);
            d.UserSetText(P::IDC_WIDTH, c.width);
            d.UserSetText(P::IDC_HEIGHT, c.height);
            d.UserClick(P::IDC_CENTRE);
            d.UserClick(IDOK);
        }));
        EXPECT_EQ(dlg.m_nUnits, 1);
        EXPECT_DOUBLE_EQ(dlg.m_dWidth, c.w);
        EXPECT_DOUBLE_EQ(dlg.m_dHeight, c.h);
        CString w, h;
        w.Format("%.4f", c.w);
        // Sizes are stored as text with four decimals, so 30 is expected as "30.0000".
        h.Format("%.4f", c.h);
        EXPECT_EQ(Stored("ProjWidth"), w);
        EXPECT_EQ(Stored("ProjHeight"), h);
        EXPECT_EQ(Stored("Units"), "1");
        // 4 is the centre origin, clicked just before OK.
        EXPECT_EQ(Stored("Origin"), "4");
    }
    // Opened in millimetres, "Inch" converts the stored sizes.
    CNewOptionsDlg dlg;
    // The stored sizes are 30 x 1 mm: 30 / 25.4 = 1.1811 and 1 / 25.4 = 0.03937. Left(6) cuts the
    // text, so the second is compared as 0.0393. The script does not click OK, and the result of
    // Run is not used.
    Run(dlg, [](CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(P::IDC_MM));
        EXPECT_EQ(Text(d, P::IDC_WIDTH), "30");
        d.UserClick(P::IDC_INCH);
        EXPECT_EQ(Text(d, P::IDC_HEIGHT).Left(6), "0.0393");
        EXPECT_EQ(Text(d, P::IDC_WIDTH).Left(6), "1.1811");
    });
}

TEST_F(SizeDialogs, PhotoSizeKeepsItsAspectOnlyWhileLocked)
{
    struct Case {
        bool unlock;
        const char* height;
        double h;
    } cases[] = {{false, "25.00", 25.0}, {true, "50", 50.0}};
    // The photo is 200 x 50, a ratio of 4. A width of 100 gives a height of 25.00 while locked;
    // unlocked, the height field keeps its opening text "50" without being reformatted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlock);
        CPhotoSize dlg;
        dlg.m_dWidth = 200.0;
        dlg.m_dHeight = 50.0;
        EXPECT_TRUE(Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Photo Size");
            EXPECT_TRUE(d.IsDlgButtonChecked(CPhotoSize::IDC_ASPECT));
            if (c.unlock) d.UserClick(CPhotoSize::IDC_ASPECT);
            d.UserType(CPhotoSize::IDC_WIDTH, "100");
            // The field being typed in is not reformatted; only the other one is written with two
            // decimals.
            EXPECT_EQ(Text(d, CPhotoSize::IDC_WIDTH), "100");
            EXPECT_EQ(Text(d, CPhotoSize::IDC_HEIGHT), c.height);
            d.UserClick(IDOK);
        }));
        EXPECT_DOUBLE_EQ(dlg.m_dWidth, 100.0);
        EXPECT_DOUBLE_EQ(dlg.m_dHeight, c.h);
    }
    // Typing the height drives the width the same way.
    CPhotoSize dlg;
    // This dialog opens locked although the one before was closed with OK while unlocked, so the
    // lock is not remembered. A height of 10 then gives 10 x 4 = 40.
    dlg.m_dWidth = 200.0;
    dlg.m_dHeight = 50.0;
    Run(dlg, [](CDialog& d) {
        d.UserType(CPhotoSize::IDC_HEIGHT, "10");
        EXPECT_EQ(Text(d, CPhotoSize::IDC_WIDTH), "40.00");
    });
}

TEST_F(SizeDialogs, PlaneDepthOfZeroIsReturnedButNotRemembered)
{
    struct Case {
        bool metric;
        const char* typed;
        double depth;
        const char* stored;
    } cases[] = {{true, "3", 3.0, "3.0000"}, {false, "0", 0.0, "3.0000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        g_bPlumoMetric = c.metric;
        CPlaneExtrude dlg;
        // The remembered number is shown as it stands when the unit changes: 3 stored in
        // millimetres is shown as 3 in inches.
        const char* shown = c.metric ? "1" : "3";  // the default, then the previous OK
        EXPECT_TRUE(Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Plane Extrusion");
            EXPECT_EQ(Text(d, CPlaneExtrude::IDC_UNITS), c.metric ? "mm's" : "Inches");
            EXPECT_EQ(Text(d, CPlaneExtrude::IDC_DEPTH), shown);
            d.UserSetText(CPlaneExtrude::IDC_DEPTH, c.typed);
            d.UserClick(IDOK);
        }));
        EXPECT_DOUBLE_EQ(dlg.m_dDepth, c.depth);
        // After the typed 0 the caller gets 0.0, but the setting still holds the earlier 3.0000.
        EXPECT_EQ(Stored("PlaneDepth"), c.stored);
    }
}

}  // namespace
