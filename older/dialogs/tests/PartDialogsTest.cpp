// The creation, naming and property dialogs as their callers run them through
// the dialog seam: values in, a scripted person at the dialog, values out.
#include <gtest/gtest.h>

#include "older/app/DialogSeam.h"
#include "older/dialogs/BearingOD.h"
#include "older/dialogs/CreateDlg.h"
#include "older/dialogs/GearName.h"
#include "older/dialogs/MasterRot.h"
#include "older/dialogs/NameDlg.h"
#include "older/dialogs/PartDialogs.h"
#include "older/dialogs/ShaftAdj.h"
#include "older/engine/MechanismEngine.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace {

// Checks the part dialogs from the caller's side: a test queues a script for a dialog's IDD, calls
// one of the Ask functions, and compares the returned button and the values handed back. The
// script runs while the modal dialog is open, so it can look at the controls, type and click. The
// fixture points the settings store at a temporary directory, installs the dialog entries and
// saves the global part counter, because stored sizes and proposed names depend on them. Within
// one test, later dialogs see what earlier ones stored.
class PartDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        // The store is shared by the process and may still hold values from another directory;
        // reloading makes it read the one set for this test.
        platform::SettingsStore::Current().Reload();
        platform::ClearModalScripts();
        tessarina::InstallPartDialogs();
        saved = g_nextPartNumber;
    }
    void TearDown() override
    {
        tessarina::Dialogs() = tessarina::DialogEntries();
        platform::ClearModalScripts();
        g_nextPartNumber = saved;
    }
    static CString Setup(const char* entry)
    {
        // "none" marks an entry that was never written, so a missing value cannot pass for a
        // stored one.
        return platform::SettingsStore::Current().GetString("Setup", entry, "none");
    }
    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    int saved = 0;
};

TEST_F(PartDialogsTest, CreateProposesNameByKindAndForm)
{
    struct Case {
        int code, mode;
        const char* name;
        int counterAfter;
        bool palletEnabled;
    };
    // With code 0 the mode picks the name; the other codes are tried with mode 0. A name takes the
    // counter padded to three digits, 7 giving "-007", and moves it on to 8. The escapement, code
    // 9, takes no number, so its counter stays at 7, and it is the one row that enables control
    // 567.
    const Case cases[] = {
        {0, 0, "Involute-007", 8, false},   {0, 1, "Sprocket-007", 8, false},
        {0, 2, "Pulley-007", 8, false},     {0, 3, "Epicycloidic-007", 8, false},
        {0, 4, "Helical-007", 8, false},    {0, 5, "Bevel-007", 8, false},
        {0, 6, "4-Bar-007", 8, false},      {1, 0, "PinSpur-007", 8, false},
        {2, 0, "Elliptical-007", 8, false}, {3, 0, "CageGear-007", 8, false},
        {5, 0, "Imaginary-007", 8, false},  {6, 0, "Ratchet-007", 8, false},
        {12, 0, "Centrode-007", 8, false},  {9, 0, "Escapement", 7, true},
        {7, 0, "Gear-007", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_nextPartNumber = 7;
        // Starting from the opposite of the expected state makes the check fail if the script
        // never runs.
        bool enabled = !c.palletEnabled;
        platform::ScriptModal(CCreateDlg::IDD, [&](CDialog& d) {
            enabled = d.GetDlgItem(567)->IsWindowEnabled() != FALSE;
            d.UserClick(IDOK);
        });
        tessarina::CreateOptions o;
        o.code = c.code;
        o.mode = c.mode;
        ASSERT_EQ(tessarina::AskCreateOptions(o), IDOK);
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(g_nextPartNumber, c.counterAfter);
        EXPECT_EQ(enabled, c.palletEnabled);
    }
}

TEST_F(PartDialogsTest, CreateRemembersTheLastSizes)
{
    // Defaults before anything was stored.
    platform::ScriptModal(CCreateDlg::IDD, [](CDialog& d) {
        // The scripted dialog is the real CCreateDlg, so its fields can be read directly and show
        // what was loaded before anything is typed.
        auto& dlg = static_cast<CCreateDlg&>(d);
        EXPECT_EQ(dlg.faceWidth, 5.0);
        EXPECT_EQ(dlg.backlash, 0.0);
        EXPECT_EQ(dlg.palletThickness, 5.0);
        d.UserType(482, "7.25");
        d.UserType(355, "0.125");
        d.UserType(399, "Wheel A");
        d.UserClick(IDOK);
    });
    tessarina::CreateOptions o;
    ASSERT_EQ(tessarina::AskCreateOptions(o), IDOK);
    EXPECT_EQ(o.name, "Wheel A");
    EXPECT_EQ(o.faceWidth, 7.25);
    EXPECT_EQ(o.clearance, 0.125);
    // OK stores all three sizes with four decimals, including the pallet thickness, which was left
    // at its default of 5.
    EXPECT_EQ(Setup("LastThick"), "7.2500");
    EXPECT_EQ(Setup("LastBacklash"), "0.1250");
    EXPECT_EQ(Setup("LastPThick"), "5.0000");

    // A sprocket keeps the face width of its chain; the backlash is the last one.
    platform::ScriptModal(CCreateDlg::IDD, [](CDialog& d) { d.UserClick(IDOK); });
    tessarina::CreateOptions chain;
    chain.mode = 1;
    chain.chain = true;
    // The 2.1 given by the caller must win over the remembered 7.25, while the clearance still
    // comes from the store.
    chain.size = 2.1;
    ASSERT_EQ(tessarina::AskCreateOptions(chain), IDOK);
    EXPECT_EQ(chain.faceWidth, 2.1);
    EXPECT_EQ(chain.clearance, 0.125);

    // Cancel stores nothing.
    platform::ScriptModal(CCreateDlg::IDD, [](CDialog& d) {
        d.UserType(482, "9");
        d.UserClick(IDCANCEL);
    });
    tessarina::CreateOptions cancelled;
    EXPECT_EQ(tessarina::AskCreateOptions(cancelled), IDCANCEL);
    // The chain's OK replaced 7.2500 with 2.1000; the 9 typed before Cancel must not show up here.
    EXPECT_EQ(Setup("LastThick"), "2.1000");
    EXPECT_TRUE(cancelled.name.IsEmpty());
}

TEST_F(PartDialogsTest, SmallDialogsGiveBackWhatWasTypedOnOkOnly)
{
    struct Case {
        UINT dialog;
        int edit;
        const char* typed;
    };
    const Case cases[] = {{CGearName::IDD, 421, "Crown"},
                          {CNameDlg::IDD, 421, "Clock Train"},
                          {CShaftAdj::IDD, 564, "6.5"},
                          {CBearingOD::IDD, 591, "12"}};
    for (const Case& c : cases) {
        // Each dialog runs once with OK and once with Cancel, eight runs in all. The unused one of
        // name and value keeps its start value, so on Cancel both can be checked without asking
        // which dialog it was.
        for (UINT button : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::to_string(c.dialog) + (button == IDOK ? " ok" : " cancel"));
            platform::ScriptModal(c.dialog, [&](CDialog& d) {
                d.UserType(c.edit, c.typed);
                d.UserClick(button);
            });
            CString name = "Old";
            double value = 3.0;
            int result = 0;
            if (c.dialog == CGearName::IDD) result = tessarina::AskGearName(name);
            if (c.dialog == CNameDlg::IDD) result = tessarina::AskProjectName(name);
            if (c.dialog == CShaftAdj::IDD) result = tessarina::AskShaftDiameter(value);
            if (c.dialog == CBearingOD::IDD) result = tessarina::AskBearingDiameter(value);
            EXPECT_EQ(result, static_cast<int>(button));
            const bool text = c.dialog == CGearName::IDD || c.dialog == CNameDlg::IDD;
            if (button == IDOK && text) EXPECT_EQ(name, c.typed);
            if (button == IDOK && !text) EXPECT_EQ(value, std::strtod(c.typed, nullptr));
            if (button == IDCANCEL) {
                EXPECT_EQ(name, "Old");
                EXPECT_EQ(value, 3.0);
            }
        }
    }
}

TEST_F(PartDialogsTest, RenameShowsTheOldNameWithTheFocusInTheEdit)
{
    platform::ScriptModal(CGearName::IDD, [](CDialog& d) {
        CString shown;
        d.GetDlgItemText(421, shown);
        EXPECT_EQ(shown, "Involute-003");
        // The focus is asked for while the dialog is still open, since it belongs to the edit only
        // until the dialog closes.
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(421));
        d.UserClick(IDOK);
    });
    CString name = "Involute-003";
    EXPECT_EQ(tessarina::AskGearName(name), IDOK);
}

TEST_F(PartDialogsTest, RotationShowsFourDecimalsCutOnDoubles)
{
    struct Case {
        double angle, shown;
    };
    // Past 214748 degrees a cut through int would overflow.
    for (const Case& c :
         {Case{12.34567, 12.3456}, Case{-12.34567, -12.3456}, Case{500000.123456, 500000.1234}}) {
        double seen = 0;
        platform::ScriptModal(CMasterRot::IDD, [&](CDialog& d) {
            seen = static_cast<CMasterRot&>(d).currentAngle;
            d.UserClick(IDOK);
        });
        double angle = c.angle;
        tessarina::AskMasterRotation(angle);
        EXPECT_NEAR(seen, c.shown, 1e-9);
        // OK without typing still gives back the cut value, so the caller's angle loses its
        // further decimals.
        EXPECT_NEAR(angle, c.shown, 1e-9);
    }
    platform::ScriptModal(CMasterRot::IDD, [](CDialog& d) {
        d.UserType(565, "90");
        d.UserClick(IDOK);
    });
    double angle = 1.0;
    tessarina::AskMasterRotation(angle);
    EXPECT_EQ(angle, 90.0);
}

}  // namespace
