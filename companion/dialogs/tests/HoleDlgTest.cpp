// "Hole Pattern" as the document makes it, modeless: its start values, the
// values kept when shown again, and OK with its refusals.
#include "companion/dialogs/HoleDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"

namespace {

using namespace zarn_test;

// Fixture that gives each test a document, its own "GCode" setting and an output folder. The base
// fixture is set up first and torn down last, so the settings object lives entirely inside the
// document's lifetime.
class HoleDialog : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings = std::make_unique<OwnSettingsKey>(std::initializer_list<const char*>{"GCode"});
        out = std::string(g_PlumoWorkFolder.GetString()) + "/laser";
        // The folder must exist before OK is clicked, because the test then reads the written file
        // back from it.
        platform::CreateFolders(out.c_str());
    }
    void TearDown() override
    {
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    std::unique_ptr<CHoleDlg> Make()
    {
        // Being modeless, the dialog is created and shown instead of run, so control returns at
        // once and the test drives it directly. The caller owns it.
        auto dlg = std::make_unique<CHoleDlg>(&d);
        EXPECT_TRUE(dlg->Create(CHoleDlg::IDD));
        dlg->ShowWindow(SW_SHOW);
        return dlg;
    }
    std::unique_ptr<OwnSettingsKey> m_settings;
    platform::ScriptedPrompts prompts;
    std::string out;
};

TEST_F(HoleDialog, StartValuesByUnitAndKeptWhenShownAgain)
{
    for (const bool metric : {true, false}) {
        g_bPlumoMetric = metric;
        auto dlg = Make();
        EXPECT_EQ(dlg->GetWindowText(), "Hole Pattern");
        EXPECT_EQ(dlg->Control(CHoleDlg::IDC_DISTANCE).text, metric ? "1.5" : "0.1");
        EXPECT_EQ(dlg->Control(CHoleDlg::IDC_SHOT_TIME).text, "50");
        EXPECT_EQ(dlg->Control(CHoleDlg::IDC_POWER).text, "95");
        // The surplus digit is dropped, not rounded up: 0.12345 leaves 0.1234.
        dlg->UserType(CHoleDlg::IDC_DISTANCE, metric ? "2.125" : "0.12345");
        EXPECT_EQ(dlg->Control(CHoleDlg::IDC_DISTANCE).text, metric ? "2.12" : "0.1234")
            << "two decimals in millimetres, four in inches";
        dlg->UserClick(IDOK);  // nothing selected: hidden, nothing written
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_TRUE(prompts.FileRequests().empty());
        // The same object is shown again, not a new one from Make(), so the typed distance must
        // still be there instead of the start value.
        dlg->ShowWindow(SW_SHOW);
        EXPECT_EQ(dlg->Control(CHoleDlg::IDC_DISTANCE).text, metric ? "2.12" : "0.1234");
    }
}

TEST_F(HoleDialog, OkWritesTheShotsAndRefusesWhatDoesNotFit)
{
    Square(0, 0, 10);
    auto dlg = Make();
    // Refusals: said, nothing asked, the dialog stays.
    const struct {
        const char* distance;
        const char* message;
    } refusals[] = {{"0", CHoleDlg::kDistanceDoesNotFit}, {"0.001", CHoleDlg::kDistanceDoesNotFit}};
    for (const auto& k : refusals) {
        dlg->UserSetText(CHoleDlg::IDC_DISTANCE, k.distance);
        dlg->UserClick(IDOK);
        EXPECT_EQ(prompts.LastText(), k.message) << k.distance;
        EXPECT_TRUE(dlg->IsWindowVisible());
    }
    EXPECT_TRUE(prompts.FileRequests().empty());
    dlg->UserSetText(CHoleDlg::IDC_DISTANCE, "3");
    dlg->UserSetText(CHoleDlg::IDC_POWER, "120");
    const CString path = CString(out.c_str()) + "/holes.tap";
    // The answer has to be queued before the click, since OK asks for the path while it is being
    // handled.
    prompts.ChooseFilePath(path);
    dlg->UserClick(IDOK);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->Control(CHoleDlg::IDC_POWER).text, "99") << "the label's range";
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    // Two lines of 19 characters each: the move to the first shot, then the dwell. The shot time
    // of 50 comes out as P0.0500, a thousandth of it, and the power is the limited 99, not the
    // typed 120.
    EXPECT_EQ(bytes.substr(0, 38), "G0X5.0000Y5.0000 \r\nG04P0.0500 R99.0 \r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "M30 \r\n");
    // OK also remembers the folder of the chosen file, with its closing slash.
    EXPECT_EQ(g_ProfileSettings.GetString("GCode", ""), CString(out.c_str()) + "/");
}

}  // namespace
