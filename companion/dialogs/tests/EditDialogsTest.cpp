// The edit commands' dialogs driven by control id as a user does, with the
// settings file read back from disk after each answer.
#include <gtest/gtest.h>

#include <functional>

#include "companion/controls/tests/UserLocale.h"
#include "companion/dialogs/ArrayDlgs.h"
#include "companion/dialogs/EditDlgs.h"
#include "companion/dialogs/ProjectDlgs.h"
#include "companion/dialogs/ScaleDlg.h"
#include "companion/document/CadObject.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace {

// Answers each modal edit dialog with a script and checks what it showed, what it handed back in
// its members and what it left in the settings file. Run queues the script under the dialog's id
// and then opens the dialog, so the script's checks execute inside DoModal. Stored reads a key
// back from disk, and Store plants one before a dialog is made. Within a test the blocks often
// build on each other: what one OK stored is what the next dialog is expected to show. The metric
// flag is a global that decides defaults and decimals, so the fixture saves it and puts it back.
class EditDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_metric = g_bPlumoMetric;
        g_bPlumoMetric = true;
        // The members are built before SetUp runs, so the sandboxed home already exists when the
        // settings key is chosen.
        platform::SettingsStore::SetCurrentKey("Radez");
        platform::ClearModalScripts();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        g_bPlumoMetric = m_metric;
    }
    // The value as the file on disk holds it; "(none)" when absent.
    static CString Stored(const char* key)
    {
        platform::SettingsStore& s = platform::SettingsStore::Current();
        s.Reload();
        // Asking Has first keeps a missing key apart from a key stored with empty text.
        return s.Has("Settings", key) ? s.GetString("Settings", key, "") : CString("(none)");
    }
    // Call this before the dialog is constructed, so the value is there whether the dialog reads
    // it on construction or on opening.
    static void Store(const char* key, const char* value)
    {
        platform::SettingsStore::Current().WriteString("Settings", key, value);
    }
    // The script must be queued before DoModal, which does not return until the dialog has ended.
    // The result is true for OK alone; Cancel and any other ending give false, so a refused OK has
    // to be followed by a Cancel in the script.
    template <class Dlg>
    static bool Run(Dlg& dlg, std::function<void(CDialog&)> script)
    {
        platform::ScriptModal(Dlg::IDD, std::move(script));
        return dlg.DoModal() == IDOK;
    }
    // The reference is to the control's own text, so it should be read afresh after typing and not
    // kept across a change.
    static const CString& Text(CDialog& d, int id) { return d.Control(id).text; }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;

private:
    bool m_metric = true;
};

using CA = CCircArrDlg;

// The blocks run in a fixed order: the first needs an empty settings file, and the third expects
// the values the second one stored.
TEST_F(EditDialogs, CircularArrayRemembersOnlyAnOkThatPassedTheChecks)
{
    {  // First run: the defaults; Cancel writes nothing.
        CCircArrDlg dlg;
        // The caller supplies the centre; in metric it is shown with two decimals, so 12.5 appears
        // as 12.50.
        dlg.centreX = 12.5;
        dlg.centreY = -3.0;
        EXPECT_FALSE(Run(dlg, [](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Circular Array");
            EXPECT_EQ(Text(d, CA::IDC_CENTRE_X), "12.50");
            EXPECT_EQ(Text(d, CA::IDC_CENTRE_Y), "-3.00");
            EXPECT_EQ(Text(d, CA::IDC_COPIES), "10");
            EXPECT_EQ(Text(d, CA::IDC_ANGLE), "360");
            EXPECT_EQ(Text(d, CA::IDC_RADIUS), "1.00");
            EXPECT_EQ(Text(d, CA::IDC_UNITS), "mms");
            EXPECT_TRUE(d.IsDlgButtonChecked(CA::IDC_SWEEP));
            EXPECT_TRUE(d.IsDlgButtonChecked(CA::IDC_CORRECT_ROTATION));
            EXPECT_FALSE(d.IsDlgButtonChecked(CA::IDC_USE_RADIUS));
            EXPECT_FALSE(d.IsDlgButtonChecked(CA::IDC_INCREMENTAL_ROTATION));
            d.UserClick(IDCANCEL);
        }));
        for (const char* key : {"CircCopies", "CircRadius", "RotCor", "AngleType"})
            EXPECT_EQ(Stored(key), "(none)") << key;
    }
    {  // OK: the centre takes a sign, and everything is stored.
        CCircArrDlg dlg;
        EXPECT_TRUE(Run(dlg, [](CDialog& d) {
            // UserType passes through the field's own filter of characters, so this shows that the
            // minus sign is let in.
            d.UserType(CA::IDC_CENTRE_X, "-4.25");
            d.UserType(CA::IDC_COPIES, "6");
            d.UserType(CA::IDC_ANGLE, "180");
            d.UserClick(CA::IDC_INCREMENTAL);
            d.UserClick(CA::IDC_USE_RADIUS);
            d.UserSetText(CA::IDC_RADIUS, "7.5");
            d.UserClick(IDOK);
        }));
        EXPECT_DOUBLE_EQ(dlg.centreX, -4.25);
        EXPECT_EQ(dlg.copies, 6);
        EXPECT_EQ(dlg.angleType, 1);
        EXPECT_DOUBLE_EQ(dlg.radius, 7.5);
        EXPECT_EQ(Stored("CircCopies"), "6");
        // Numbers with a fraction are stored with four decimals whatever the field showed, while
        // counts and choices are stored as plain integers.
        EXPECT_EQ(Stored("CircStartAng"), "180.0000");
        EXPECT_EQ(Stored("CircRadius"), "7.5000");
        EXPECT_EQ(Stored("CircUseRadius"), "1");
        EXPECT_EQ(Stored("AngleType"), "1");
    }
    {  // A refused OK keeps the dialog open and the remembered values.
        CCircArrDlg dlg;
        EXPECT_FALSE(Run(dlg, [this](CDialog& d) {
            EXPECT_EQ(Text(d, CA::IDC_COPIES), "6");
            EXPECT_TRUE(d.IsDlgButtonChecked(CA::IDC_INCREMENTAL));
            // The angle is valid and changed on purpose: a refused OK must not store the good
            // fields either, so 180.0000 has to survive below.
            d.UserSetText(CA::IDC_ANGLE, "90");
            d.UserSetText(CA::IDC_COPIES, "2.5");
            d.UserClick(IDOK);
            // The refusal leaves the modal loop running, and the Cancel below is what lets DoModal
            // return.
            EXPECT_TRUE(static_cast<CCircArrDlg&>(d).IsModalRunning());
            EXPECT_NE(prompts.LastText().Find("enter an integer."), -1) << prompts.LastText();
            d.UserClick(IDCANCEL);
        }));
        EXPECT_EQ(Stored("CircStartAng"), "180.0000");
        EXPECT_EQ(Stored("CircCopies"), "6");
    }
    {  // "OptRot" other than 1 is unchecked.
        Store("OptRot", "2");
        CCircArrDlg dlg;
        // The script gives no answer, so the result of Run is left unchecked; only the state of
        // the box on opening matters.
        Run(dlg,
            [](CDialog& d) { EXPECT_FALSE(d.IsDlgButtonChecked(CA::IDC_INCREMENTAL_ROTATION)); });
    }
}

// Typing in one field rewrites the other, which must not in turn rewrite the first. Diameter 10
// gives radius 5.00 in metric and 5.0000 in inches, and radius 2.5 gives diameter 5.00. With the
// German locale 10,5 is read as 10.5, and its half is shown with a point as 5.25.
TEST_F(EditDialogs, ModifyCircleRadiusAndDiameterFollowEachOtherOnce)
{
    struct Case {
        bool metric;
        const char* locale;
        int typedId;
        const char* typed;
        int otherId;
        const char* other;
        double radius;
    } cases[] = {
        {true, "C", CCircleMod::IDC_DIAMETER, "10", CCircleMod::IDC_RADIUS, "5.00", 5.0},
        {false, "C", CCircleMod::IDC_DIAMETER, "10", CCircleMod::IDC_RADIUS, "5.0000", 5.0},
        {true, "C", CCircleMod::IDC_RADIUS, "2.5", CCircleMod::IDC_DIAMETER, "5.00", 2.5},
        {false, "C", CCircleMod::IDC_RADIUS, "2.5", CCircleMod::IDC_DIAMETER, "5.0000", 2.5},
        {true, "de_DE.UTF-8", CCircleMod::IDC_DIAMETER, "10,5", CCircleMod::IDC_RADIUS, "5.25",
         5.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The locale object lives for one pass of the loop, so each case begins without the locale
        // of the one before.
        controlstest::UserLocale locale(c.locale);
        g_bPlumoMetric = c.metric;
        CCircleMod dlg;
        // A starting radius of 1.0 differs from the result of each case, so a match below can only
        // come from the typing.
        dlg.radius = 1.0;
        dlg.centreX = 3.0;
        dlg.centreY = 4.0;
        EXPECT_TRUE(Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(Text(d, CCircleMod::IDC_CENTRE_X), c.metric ? "3.00" : "3.0000");
            d.UserType(c.typedId, c.typed);
            // The typed field keeps its text: the other did not write back.
            EXPECT_EQ(Text(d, c.typedId), c.typed);
            EXPECT_EQ(Text(d, c.otherId), c.other);
            // The centre takes no sign here.
            d.UserType(CCircleMod::IDC_CENTRE_X, "-7");
            EXPECT_EQ(Text(d, CCircleMod::IDC_CENTRE_X), "7");
            d.UserClick(IDOK);
        }));
        EXPECT_DOUBLE_EQ(dlg.radius, c.radius);
        // The filter dropped the minus sign of the typed -7, leaving 7, while the untouched Y
        // keeps the 4.0 it was given.
        EXPECT_DOUBLE_EQ(dlg.centreX, 7.0);
        EXPECT_DOUBLE_EQ(dlg.centreY, 4.0);
    }
}

TEST_F(EditDialogs, ModifyCircleShowsTheGivenCircle)
{
    VCadObject circle;
    circle.SetCircle(GLPoint(-2.5, 6.0, 0, 0), 3.25);
    CCircleMod dlg;
    // The dialog is given a pointer, so the circle is declared first and outlives it. Its negative
    // centre is shown with the sign, although the same field refuses a typed one.
    dlg.circle = &circle;
    EXPECT_FALSE(Run(dlg, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Modify Circle");
        EXPECT_EQ(Text(d, CCircleMod::IDC_RADIUS), "3.25");
        EXPECT_EQ(Text(d, CCircleMod::IDC_DIAMETER), "6.50");
        EXPECT_EQ(Text(d, CCircleMod::IDC_CENTRE_X), "-2.50");
        EXPECT_EQ(Text(d, CCircleMod::IDC_CENTRE_Y), "6.00");
        d.UserClick(IDCANCEL);
    }));
    EXPECT_DOUBLE_EQ(circle.arc.radius, 3.25) << "the dialog only reads the circle";
}

TEST_F(EditDialogs, FilletRadiusDefaultsByUnitAndStoresOnOkOnly)
{
    // The second pass still has to show its own default of 0.25: the 3 typed in the first pass was
    // cancelled and must not have been remembered.
    for (bool metric : {true, false}) {
        g_bPlumoMetric = metric;
        CFilletRad dlg;
        EXPECT_FALSE(Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Fillet Radius");
            EXPECT_EQ(Text(d, CFilletRad::IDC_RADIUS), metric ? "5" : "0.25");
            d.UserType(CFilletRad::IDC_RADIUS, "3");
            d.UserClick(IDCANCEL);
        }));
        EXPECT_EQ(Stored("FilletRad"), "(none)");
    }
    // The loop leaves the metric flag false, so this dialog runs in inches.
    CFilletRad dlg;
    EXPECT_TRUE(Run(dlg, [](CDialog& d) {
        d.UserType(CFilletRad::IDC_RADIUS, "1.125");
        d.UserClick(IDOK);
    }));
    EXPECT_DOUBLE_EQ(dlg.m_dRadius, 1.125);
    EXPECT_EQ(Stored("FilletRad"), "1.1250");
}

TEST_F(EditDialogs, GridArrayShowsTheSelectionAndLimitsRowsAndColumns)
{
    GLBounds box;
    box.min = GLPoint(0, 0, 0, 0);
    box.max = GLPoint(12.5, 40, 0, 0);
    {
        CGridArray dlg;
        dlg.m_bounds = box;
        EXPECT_FALSE(Run(dlg, [](CDialog& d) {
            // The size is the difference between the box's corners: 12.5 wide and 40 high, each
            // with two decimals.
            EXPECT_EQ(Text(d, CGridArray::IDC_SIZE), "Orig.( wxh) 12.50 x 40.00");
            for (int id : {CGridArray::IDC_ROWS, CGridArray::IDC_COLUMNS, CGridArray::IDC_X,
                           CGridArray::IDC_Y})
                EXPECT_EQ(Text(d, id), "4") << id;
            EXPECT_TRUE(d.IsDlgButtonChecked(CGridArray::IDC_TYPE_OFFSET));
            d.UserClick(IDCANCEL);
        }));
        EXPECT_EQ(Stored("GridRows"), "(none)");
    }
    // Rows or columns outside 1..1000 keep the dialog open, storing nothing.
    struct Case {
        int id;
        const char* typed;
    } refused[] = {{CGridArray::IDC_ROWS, "100000"},
                   {CGridArray::IDC_COLUMNS, "0"},
                   {CGridArray::IDC_ROWS, "1001"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        CGridArray dlg;
        dlg.m_bounds = box;
        EXPECT_FALSE(Run(dlg, [&](CDialog& d) {
            // Only one field is changed; the other three keep their valid 4, so the refusal can
            // only come from this one.
            d.UserType(c.id, c.typed);
            d.UserClick(IDOK);
            EXPECT_TRUE(static_cast<CGridArray&>(d).IsModalRunning());
            EXPECT_NE(prompts.LastText().Find("enter an integer between 1 and 1000."), -1)
                << prompts.LastText();
            // The focus goes to the field that was refused, ready to be corrected.
            EXPECT_EQ(platform::FocusControlId(), c.id);
            d.UserClick(IDCANCEL);
        }));
        EXPECT_EQ(Stored("GridRows"), "(none)");
        EXPECT_EQ(Stored("GridColumns"), "(none)");
    }
    CGridArray dlg;
    dlg.m_bounds = box;
    EXPECT_TRUE(Run(dlg, [](CDialog& d) {
        // Both ends of the range are accepted, 1000 for the rows and 1 for the columns, and the X
        // field takes a negative number.
        d.UserType(CGridArray::IDC_ROWS, "1000");
        d.UserType(CGridArray::IDC_COLUMNS, "1");
        d.UserType(CGridArray::IDC_X, "-2.5");
        d.UserClick(CGridArray::IDC_TYPE_GAP);
        d.UserClick(IDOK);
    }));
    EXPECT_EQ(dlg.m_nRows, 1000);
    EXPECT_EQ(dlg.m_nColumns, 1);
    EXPECT_DOUBLE_EQ(dlg.m_dX, -2.5);
    EXPECT_EQ(dlg.m_nGridType, 1);
    EXPECT_EQ(Stored("GridRows"), "1000");
    EXPECT_EQ(Stored("GridX"), "-2.5000");
    EXPECT_EQ(Stored("GridType"), "1");
}

// A cancelled 5 leaves no trace, an accepted -2 is turned into 2, and the last dialog opens with
// that 2 and the choices made with it.
TEST_F(EditDialogs, OffsetStoresANegativeDistanceAsItsSizeAndShowsItNextTime)
{
    {
        COffsetDlg dlg;
        EXPECT_FALSE(Run(dlg, [](CDialog& d) {
            EXPECT_EQ(Text(d, COffsetDlg::IDC_DISTANCE), "0");
            EXPECT_TRUE(d.IsDlgButtonChecked(COffsetDlg::IDC_INSIDE));
            d.UserSetText(COffsetDlg::IDC_DISTANCE, "5");
            d.UserClick(IDCANCEL);
        }));
        EXPECT_EQ(Stored("OffsetDist"), "(none)");
    }
    {
        COffsetDlg dlg;
        EXPECT_TRUE(Run(dlg, [](CDialog& d) {
            d.UserSetText(COffsetDlg::IDC_DISTANCE, "-2");
            d.UserClick(COffsetDlg::IDC_OUTSIDE);
            d.UserClick(COffsetDlg::IDC_MITRED);
            d.UserClick(COffsetDlg::IDC_OPEN_ROUND);
            d.UserClick(IDOK);
        }));
        // The sign is dropped in the member handed to the caller as well as in the file, so the
        // side comes from the direction choice alone.
        EXPECT_DOUBLE_EQ(dlg.m_dDistance, 2.0);
        EXPECT_EQ(Stored("OffsetDist"), "2.0000");
        // The choices are stored by number: outside is 1 for the direction, mitred is 2 for the
        // corner and the round open end is 3.
        EXPECT_EQ(Stored("OffsetDir"), "1");
        EXPECT_EQ(Stored("OffsetCorner"), "2");
        EXPECT_EQ(Stored("Opens"), "3");
    }
    COffsetDlg dlg;
    EXPECT_FALSE(Run(dlg, [this](CDialog& d) {
        // The field shows the stored 2.0000 without its trailing zeros.
        EXPECT_EQ(Text(d, COffsetDlg::IDC_DISTANCE), "2");
        EXPECT_TRUE(d.IsDlgButtonChecked(COffsetDlg::IDC_OUTSIDE));
        EXPECT_TRUE(d.IsDlgButtonChecked(COffsetDlg::IDC_MITRED));
        EXPECT_TRUE(d.IsDlgButtonChecked(COffsetDlg::IDC_OPEN_ROUND));
        d.UserSetText(COffsetDlg::IDC_DISTANCE, "two");
        d.UserClick(IDOK);
        // Text that is no number is refused with the field's label in front, and the check after
        // the dialog shows that the old distance stays on disk.
        EXPECT_EQ(prompts.LastText(), "Distance: enter a number.");
        d.UserClick(IDCANCEL);
    }));
    EXPECT_EQ(Stored("OffsetDist"), "2.0000");
}

TEST_F(EditDialogs, MirrorOpensWithTheGivenChoice)
{
    CMirrorDlg dlg;
    // The caller presets both members before opening, here the copy box on and direction 2, which
    // is the Down button.
    dlg.m_bMakeCopy = 1;
    dlg.m_nDirection = 2;
    EXPECT_TRUE(Run(dlg, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Mirror Selections");
        EXPECT_TRUE(d.IsDlgButtonChecked(CMirrorDlg::IDC_MAKE_COPY));
        EXPECT_TRUE(d.IsDlgButtonChecked(CMirrorDlg::IDC_DOWN));
        d.UserClick(CMirrorDlg::IDC_LEFT);
        // The box opened checked, so one click clears it and the member comes back as 0; the Left
        // button gives direction 3.
        d.UserClick(CMirrorDlg::IDC_MAKE_COPY);
        d.UserClick(IDOK);
    }));
    EXPECT_EQ(dlg.m_nDirection, 3);
    EXPECT_EQ(dlg.m_bMakeCopy, 0);
}

}  // namespace
