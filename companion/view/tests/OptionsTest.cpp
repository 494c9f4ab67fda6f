// "Options" driven by control id as a user does: the check boxes that act at
// once, the numbers and boxes that wait for OK, and the settings file read
// back from disk.
#include "companion/view/Options.h"
#include "companion/view/tests/ViewFixture.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Dialog.h"

namespace {

// Runs the real dialog under a script that clicks and types by control id, then compares the
// view's fields and the stored settings. Two groups of controls behave differently: five check
// boxes change the view and their key at the click, while the fields and boxes behind kOkKeys are
// written when OK succeeds. Run registers the script first, because DoModal does not return until
// the script has closed the dialog. Stored reads the settings afresh, so a value held only in
// memory does not pass.
class OptionsDialog : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Scripts are kept outside the fixture; one left over from another test could otherwise be
        // run by this test's dialog.
        platform::ClearModalScripts();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        ViewFixture::TearDown();
    }
    // The stored value as the file on disk holds it; empty when absent.
    static CString Stored(const char* key)
    {
        platform::SettingsStore& s = platform::SettingsStore::Current();
        s.Reload();
        // A missing key gives "(none)", which is what the tests compare with to show that nothing
        // was written.
        return s.Has("Settings", key) ? s.GetString("Settings", key, "") : CString("(none)");
    }
    // The script has to end with OK, Escape or a close, and the result is true for OK alone.
    bool Run(std::function<void(CDialog&)> script)
    {
        platform::ScriptModal(Options::IDD, std::move(script));
        Options dlg;
        return dlg.DoModal() == IDOK;
    }
};

// The order matters: the array of expected defaults in the OK test is matched to these keys by
// index.
const char* const kOkKeys[] = {"PolyArcTolerance", "AllowArcTol", "AngleSnap", "LockArcs",
                               "LockCircles",      "AcadType",    "AllowArcs", "AllowBeziers"};

TEST_F(OptionsDialog, WithNothingStoredItShowsTheDefaults)
{
    // A mixture of on and off, so the boxes below can agree only if they show the view's own flags
    // and not one fixed state. The other controls take their defaults, as no key is stored.
    view->autoJoinBeziers = true;
    view->snapToIntersections = false;
    view->polyArc = true;
    view->bezierConvert = false;
    view->arcsInOffsets = true;
    EXPECT_FALSE(Run([](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Options");
        EXPECT_EQ(d.Control(Options::IDC_POLY_ARC_TOLERANCE).text, "0.005");
        EXPECT_EQ(d.Control(Options::IDC_ALLOW_ARC_TOL).text, "0.05");
        EXPECT_EQ(d.Control(Options::IDC_ANGLE_SNAP).text, "5");
        for (int id :
             {Options::IDC_ALLOW_ARCS, Options::IDC_ALLOW_BEZIERS, Options::IDC_LOCK_CIRCLES,
              Options::IDC_LOCK_ARCS, Options::IDC_ACAD_2009, Options::IDC_AUTO_BEZIER,
              Options::IDC_POLY_ARC, Options::IDC_OFFSET_TO_CURVES})
            EXPECT_TRUE(d.IsDlgButtonChecked(id)) << id;
        for (int id :
             {Options::IDC_ACAD_2015, Options::IDC_SNAP_INTERSECTIONS, Options::IDC_BEZIER_CONVERT})
            EXPECT_FALSE(d.IsDlgButtonChecked(id)) << id;
        // Escape pressed in an edit field cancels the whole dialog, so Run returns false and OK's
        // keys stay absent.
        d.UserKey(Options::IDC_ANGLE_SNAP, VK_ESCAPE);
    }));
    for (const char* key : kOkKeys) EXPECT_EQ(Stored(key), "(none)") << key;
}

TEST_F(OptionsDialog, TheImmediateBoxesActAtEveryClickAndEscapeKeepsThem)
{
    // Pairs a box with the view's flag and the settings key it must change, so one loop serves all
    // five.
    struct Case {
        int id;
        bool CPlumoView::*flag;
        const char* key;
    } cases[] = {
        {Options::IDC_SNAP_INTERSECTIONS, &CPlumoView::snapToIntersections, "SnapToIntersections"},
        {Options::IDC_AUTO_BEZIER, &CPlumoView::autoJoinBeziers, "AutoBezier"},
        {Options::IDC_BEZIER_CONVERT, &CPlumoView::bezierConvert, "BezierConvert"},
        {Options::IDC_OFFSET_TO_CURVES, &CPlumoView::arcsInOffsets, "ArcsinOffsets"},
        {Options::IDC_POLY_ARC, &CPlumoView::polyArc, "PolyArc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A unique_ptr has no ->* operator, hence the get() before the member pointer.
        const bool was = view.get()->*c.flag;
        // Twice: as it was, and stored so.
        EXPECT_FALSE(Run([&](CDialog& d) {
            d.UserClick(c.id);
            // Checked while the dialog is still running: the view has changed before any button
            // closes it.
            EXPECT_NE(view.get()->*c.flag, was);
            d.UserClick(c.id);
            EXPECT_EQ(d.IsDlgButtonChecked(c.id) != 0, was);
            d.UserKey(Options::IDC_ANGLE_SNAP, VK_ESCAPE);
        }));
        EXPECT_EQ(view.get()->*c.flag, was);
        // Two clicks end at the starting value, yet the key now exists: the click itself writes
        // it, not a comparison at closing.
        EXPECT_EQ(Stored(c.key), was ? "1" : "0");
        // Once, then Escape: the change stays.
        EXPECT_FALSE(Run([&](CDialog& d) {
            d.UserClick(c.id);
            d.UserKey(Options::IDC_ANGLE_SNAP, VK_ESCAPE);
        }));
        EXPECT_EQ(view.get()->*c.flag, !was);
        EXPECT_EQ(Stored(c.key), was ? "0" : "1");
    }
    // Escape wrote none of OK's keys.
    for (const char* key : kOkKeys) EXPECT_EQ(Stored(key), "(none)") << key;
}

TEST_F(OptionsDialog, AnEmptiedFieldKeepsItOpenAndWritesNothing)
{
    // Kept outside the script because the dialog is gone by the time Run returns.
    bool openAfterRefusal = false;
    EXPECT_TRUE(Run([&](CDialog& d) {
        d.UserSetText(Options::IDC_POLY_ARC_TOLERANCE, "");
        d.UserClick(IDOK);
        openAfterRefusal = d.IsModalRunning();
        // The other fields held good numbers, but a refused OK writes none of the eight keys, not
        // even those.
        for (const char* key : kOkKeys) EXPECT_EQ(Stored(key), "(none)") << key;
        d.UserSetText(Options::IDC_POLY_ARC_TOLERANCE, "0.002");
        // The same dialog accepts the second OK, which is why Run returns true.
        d.UserClick(IDOK);
    }));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(prompts.LastText(), "Polyline Import Tolerance: enter a number.");
    EXPECT_DOUBLE_EQ(view->polyArcTolerance, 0.002);
}

// Goes through OK twice, first untouched and then with edits, and reopens the dialog to see the
// edits come back.
TEST_F(OptionsDialog, OkRewritesAllItsKeysAndTheViewTakesThem)
{
    // Unchanged values: all eight keys written as shown.
    EXPECT_TRUE(Run([](CDialog& d) { d.UserClick(IDOK); }));
    // Numbers are stored with four decimals although the fields show "0.005". AcadType is 0 with
    // the 2009 box checked and 1 with the 2015 one.
    const char* const defaults[] = {"0.0050", "0.0500", "5.0000", "1", "1", "0", "1", "1"};
    for (size_t i = 0; i < std::size(kOkKeys); ++i)
        EXPECT_EQ(Stored(kOkKeys[i]), defaults[i]) << kOkKeys[i];
    EXPECT_DOUBLE_EQ(view->polyArcTolerance, 0.005);
    // Changed ones, typed as a user types them, come back at the next opening.
    EXPECT_TRUE(Run([](CDialog& d) {
        // UserSetText empties the field and UserType then enters the text as keystrokes, so the
        // field's own filter applies: the 5 of 12.345 and the minus of -0.5 are dropped, leaving
        // 12.34 and 0.5.
        d.UserSetText(Options::IDC_ANGLE_SNAP, "");
        d.UserType(Options::IDC_ANGLE_SNAP, "12.345");  // two decimals
        d.UserSetText(Options::IDC_ALLOW_ARC_TOL, "");
        d.UserType(Options::IDC_ALLOW_ARC_TOL, "-0.5");  // no sign
        d.UserClick(Options::IDC_ALLOW_ARCS);
        d.UserClick(Options::IDC_LOCK_ARCS);
        d.UserClick(Options::IDC_ACAD_2015);
        d.UserClick(IDOK);
    }));
    EXPECT_EQ(Stored("AngleSnap"), "12.3400");
    EXPECT_EQ(Stored("AllowArcTol"), "0.5000");
    EXPECT_EQ(Stored("AllowArcs"), "0");
    EXPECT_EQ(Stored("LockArcs"), "0");
    EXPECT_EQ(Stored("AcadType"), "1");
    // The view holds the new numbers as soon as OK has closed the dialog, without reading the
    // settings again.
    EXPECT_DOUBLE_EQ(view->angleSnap, 12.34);
    EXPECT_DOUBLE_EQ(view->allowArcTolerance, 0.5);
    EXPECT_FALSE(view->allowArcs);
    EXPECT_TRUE(view->allowBeziers);
    EXPECT_FALSE(Run([](CDialog& d) {
        EXPECT_EQ(d.Control(Options::IDC_ANGLE_SNAP).text, "12.34");
        EXPECT_FALSE(d.IsDlgButtonChecked(Options::IDC_ALLOW_ARCS));
        EXPECT_TRUE(d.IsDlgButtonChecked(Options::IDC_ACAD_2015));
        // Closing the window counts as a cancel, so Run is false here as with Escape.
        d.SendMessage(WM_CLOSE);
    }));
    // The view reads them at its next start.
    view->ReadSettings();
    EXPECT_DOUBLE_EQ(view->angleSnap, 12.34);
    EXPECT_FALSE(view->allowArcs);
}

}  // namespace
