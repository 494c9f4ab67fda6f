// "Slot Wizard" and "Spiral": their first values per unit, the settings they
// keep, the spiral's ratio and attenuation brought into range on OK.
#include <gtest/gtest.h>

#include <memory>

#include "companion/controls/tests/UserLocale.h"
#include "companion/dialogs/SlotDlg.h"
#include "companion/dialogs/SpiralDlg.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"

namespace {

// Each test works under a settings guard that names the profile keys these two dialogs write. The
// guard sits in a unique_ptr so that it spans the test body exactly, from SetUp to TearDown, and a
// key added to either dialog belongs in its list as well.
class SlotSpiralDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<zarn_test::OwnSettingsKey>(std::initializer_list<const char*>{
            "nSlots", "SlotSweep", "SlotWidthM", "SlotWidthI", "SlotRadiusM", "SlotRadiusI",
            "SpiralInitial", "SpiralRatio"});
    }
    void TearDown() override
    {
        m_settings.reset();
        // The unit flag is a global that the tests switch. Without this line a test that ends in
        // inches would hand inches to whichever test runs next.
        g_bPlumoMetric = true;
    }
    std::unique_ptr<zarn_test::OwnSettingsKey> m_settings;
};

// The three cases are one sequence and their order matters. The first finds 6.25 and 3, then
// stores 8.5 and 5 in mm. The second, in inches, meets the shared count of 5 but an untouched
// width of 0.25. The third, back in mm, must find 8.5 again.
TEST_F(SlotSpiralDialogs, SlotValuesStartByUnitAndAreKeptPerUnit)
{
    struct Case {
        bool metric;
        const char *units, *width, *radius, *count, *sweep;
        // A null here means that nothing is typed, so OK stores the values the dialog opened with.
        const char *typeWidth, *typeCount;
    } cases[] = {
        {true, "mms", "6.25", "50", "3", "50", "8.5", "5"},
        // The count and the sweep are shared; width and radius have inch keys.
        {false, "in", "0.25", "2", "5", "50", nullptr, nullptr},
        {true, "mms", "8.5", "50", "5", "50", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        g_bPlumoMetric = c.metric;
        CSlotDlg dlg;
        // The centre is handed in through the member before the dialog opens. The check after the
        // loop shows that it is not kept as a setting.
        dlg.m_dCentreX = 12.5;
        // The script is queued first and runs inside DoModal below. It may capture the case by
        // reference because both happen in the same pass of the loop.
        platform::ScriptModal(CSlotDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Slot Wizard");
            EXPECT_EQ(d.Control(CSlotDlg::IDC_UNITS).text, c.units);
            EXPECT_EQ(d.Control(CSlotDlg::IDC_CENTRE_X).text, "12.5");
            EXPECT_EQ(d.Control(CSlotDlg::IDC_WIDTH).text, c.width);
            EXPECT_EQ(d.Control(CSlotDlg::IDC_RADIUS).text, c.radius);
            EXPECT_EQ(d.Control(CSlotDlg::IDC_COUNT).text, c.count);
            EXPECT_EQ(d.Control(CSlotDlg::IDC_SWEEP).text, c.sweep);
            if (c.typeWidth) d.UserSetText(CSlotDlg::IDC_WIDTH, c.typeWidth);
            if (c.typeCount) d.UserSetText(CSlotDlg::IDC_COUNT, c.typeCount);
            d.UserClick(IDOK);
        });
        // A failed case ends the test, since the later cases build on what this one stored.
        ASSERT_EQ(dlg.DoModal(), IDOK);
    }
    // Lengths are stored with four decimals although the fields show "8.5" and "0.25". The inch
    // width was not typed in any case, so its presence shows that OK also stores values left as
    // they were.
    EXPECT_EQ(g_ProfileSettings.GetString("SlotWidthM", ""), "8.5000");
    EXPECT_EQ(g_ProfileSettings.GetString("SlotWidthI", ""), "0.2500");
    EXPECT_EQ(g_ProfileSettings.GetInt("nSlots", 0), 5);
    EXPECT_EQ(g_ProfileSettings.GetString("SlotSweep", ""), "50.0000");
    EXPECT_FALSE(platform::SettingsStore::Current().Has("Settings", "SlotCentreX"));

    // Cancel keeps nothing.
    CSlotDlg dlg;
    // The last case left the unit metric, so a width that leaked out of Cancel would land in
    // SlotWidthM, the key read back below.
    platform::ScriptModal(CSlotDlg::IDD, [](CDialog& d) {
        d.UserSetText(CSlotDlg::IDC_WIDTH, "1");
        d.UserClick(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_ProfileSettings.GetString("SlotWidthM", ""), "8.5000");
}

// An attenuation of 0.95 is cut to 0.9, while 0.9 itself passes. A ratio of 0.618 comes back as
// 1.618 and 1 as 2, each one more than typed; 1.005 is already above 1 and is lifted to 1.01.
TEST_F(SlotSpiralDialogs, SpiralRatioAndAttenuationComeIntoRangeOnOk)
{
    struct Case {
        const char *ratio, *attenuation;
        double wantRatio, wantAttenuation;
    } cases[] = {
        {"1.005", "0.5", 1.01, 0.5},
        {"0.618", "0.95", 1.618, 0.9},
        {"2.5", "0.9", 2.5, 0.9},
        {"1", "0", 2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        CSpiralDlg dlg;
        platform::ScriptModal(CSpiralDlg::IDD, [&](CDialog& d) {
            // The passes before have accepted 0.5 and 0.9, so a zero here shows that the
            // attenuation is not carried from one dialog to the next.
            EXPECT_EQ(d.Control(CSpiralDlg::IDC_ATTENUATION).text, "0.00") << "every opening";
            d.UserSetText(CSpiralDlg::IDC_RATIO, c.ratio);
            d.UserSetText(CSpiralDlg::IDC_ATTENUATION, c.attenuation);
            d.UserClick(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_NEAR(dlg.m_dRatio, c.wantRatio, 1e-12);
        EXPECT_DOUBLE_EQ(dlg.m_dAttenuation, c.wantAttenuation);
        // The stored ratio must be the corrected one, not the text that was typed.
        EXPECT_NEAR(g_ProfileSettings.GetDouble("SpiralRatio", 0), c.wantRatio, 1e-12);
    }
    EXPECT_FALSE(platform::SettingsStore::Current().Has("Settings", "SpiralAttenuation"));
}

TEST_F(SlotSpiralDialogs, SpiralAttenuationReadsTheUsersCommaAndShowsAPoint)
{
    // Constructed before the dialog and so destroyed after it, which keeps the dialog's whole life
    // inside the German locale.
    controlstest::UserLocale user("de_DE.UTF-8");
    CSpiralDlg dlg;
    platform::ScriptModal(CSpiralDlg::IDD, [](CDialog& d) {
        d.UserSetText(CSpiralDlg::IDC_ATTENUATION, "0,45");
        d.UserClick(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dAttenuation, 0.45);
    dlg.m_dAttenuation = 0.25;
    ASSERT_TRUE(dlg.Create(CSpiralDlg::IDD));
    // Set once more after Create, so that the text checked below comes from this value whatever
    // the dialog's start did to the member.
    dlg.m_dAttenuation = 0.25;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.Control(CSpiralDlg::IDC_ATTENUATION).text, "0.25");
}

// The first part types new values in both units and cancels. The second leaves by OK, after the
// golden button has replaced a typed ratio.
TEST_F(SlotSpiralDialogs, SpiralStartsGoldenAndKeepsOnlyWhatOkStores)
{
    for (const bool metric : {true, false}) {
        g_bPlumoMetric = metric;
        CSpiralDlg dlg;
        platform::ScriptModal(CSpiralDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Spiral");
            EXPECT_EQ(d.Control(CSpiralDlg::IDC_RATIO).text, "1.6180339887");
            EXPECT_EQ(d.Control(CSpiralDlg::IDC_INITIAL).text, metric ? "1" : "0.05");
            d.UserSetText(CSpiralDlg::IDC_RATIO, "3");
            d.UserSetText(CSpiralDlg::IDC_INITIAL, "4");
            d.UserClick(IDCANCEL);  // Esc: nothing stored
        });
        dlg.DoModal();
        // Asking whether the key exists is stricter than reading it with a default, which could
        // not tell a missing key from a stored default.
        EXPECT_FALSE(platform::SettingsStore::Current().Has("Settings", "SpiralRatio"));
        EXPECT_FALSE(platform::SettingsStore::Current().Has("Settings", "SpiralInitial"));
    }
    CSpiralDlg dlg;
    platform::ScriptModal(CSpiralDlg::IDD, [](CDialog& d) {
        d.UserSetText(CSpiralDlg::IDC_RATIO, "3");
        d.UserSetText(CSpiralDlg::IDC_INITIAL, "2.5");
        // The button has to overwrite the 3 typed just before, and OK then stores the golden ratio
        // with ten decimals.
        d.UserClick(CSpiralDlg::IDC_GOLDEN);
        EXPECT_EQ(d.Control(CSpiralDlg::IDC_RATIO).text, "1.6180339887");
        d.UserClick(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_ProfileSettings.GetString("SpiralRatio", ""), "1.6180339887");
    EXPECT_DOUBLE_EQ(g_ProfileSettings.GetDouble("SpiralInitial", 0), 2.5);
}

}  // namespace
