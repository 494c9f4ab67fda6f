// "Fast Path" driven by control id: the group list and its order, the
// settings per unit kept across openings, and "Generate" with its refusals.
#include "companion/dialogs/FastPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "companion/document/CadGroup.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/ui/Controls.h"

namespace {

using namespace zarn_test;

// Checks how the dialog lists the selected groups, lets them be reordered and writes them to a
// G-code file in that order. A test builds groups on the drawing, queues the answers for the file
// chooser in prompts, and hands Run a script that works the controls. Each Run makes a new dialog,
// so values that reappear in a later one have come through the stored settings. Results are read
// from the written file, from the last prompt and from g_viewMessages, which collects the messages
// sent to the view.
std::vector<CString> g_viewMessages;

class FastPathDialog : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings = std::make_unique<OwnSettingsKey>(std::initializer_list<const char*>{
            "FastPath UseZ", "MFastPath SafeZ", "MFastPath Depth", "MFastPath PerPass",
            "MFastPath Feedrate", "MFastPath Plungerate", "IFastPath Feedrate", "GCode"});
        platform::ClearModalScripts();
        g_viewMessages.clear();
        GetPlumoServices().ShowMessage = [](const CString& t) { g_viewMessages.push_back(t); };
        // The work folder is read after the base SetUp. The folder is created here because the
        // dialog is given complete file paths and is not expected to make missing folders.
        out = std::string(g_PlumoWorkFolder.GetString()) + "/gcode";
        platform::CreateFolders(out.c_str());
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        // The settings object is released before the base fixture, in the reverse of the order
        // they were set up.
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    // Makes a group of the contours and marks the group itself as selected, so that the dialog
    // lists it.
    VCadGroup* Selected(std::vector<VCadContour*> members, const char* name)
    {
        VCadGroup* g = Group(members, name);
        g->selected = 1;
        return g;
    }
    bool Run(std::function<void(CDialog&)> script)
    {
        platform::ScriptModal(CFastPath::IDD, std::move(script));
        CFastPath dlg(&d);
        return dlg.DoModal() == IDOK;
    }
    // Reads the list from top to bottom, which is also the order in which Generate writes the
    // groups.
    static std::vector<CString> Rows(CDialog& dlg)
    {
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(CFastPath::IDC_ORDER));
        std::vector<CString> rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString t;
            list->GetText(i, t);
            rows.push_back(t);
        }
        return rows;
    }

    std::unique_ptr<OwnSettingsKey> m_settings;
    platform::ScriptedPrompts prompts;
    std::string out;
};

TEST_F(FastPathDialog, TheListShowsTheSelectedGroupsAndMovesRowsWithinItsEnds)
{
    Selected({Square(0, 0, 2)}, "Outer");
    Selected({Square(5, 0, 2)}, "UnNamed 7");
    // This contour is deselected and its group is never marked, so it must not show up among the
    // rows.
    VCadContour* other = Square(9, 0, 2);
    other->selection = 0;
    Group({other}, "NotSelected");
    EXPECT_FALSE(Run([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), "Fast Path");
        // A name beginning with UnNamed is not shown as it stands: the second group appears as Grp
        // #1.
        EXPECT_EQ(Rows(dlg), (std::vector<CString>{"Outer", "Grp #1"}));
        EXPECT_EQ(dlg.Control(CFastPath::IDC_SAFE_Z).text, "1");
        EXPECT_EQ(dlg.Control(CFastPath::IDC_FEED).text, "3000");
        EXPECT_EQ(dlg.Control(CFastPath::IDC_PLUNGE).text, "500");
        dlg.UserClick(CFastPath::IDC_UP);  // no row selected: nothing
        dlg.UserSelect(CFastPath::IDC_ORDER, 0);
        dlg.UserClick(CFastPath::IDC_UP);  // already at the top
        EXPECT_EQ(Rows(dlg), (std::vector<CString>{"Outer", "Grp #1"}));
        // The selection has to travel with the moved row. No row is selected again after this, yet
        // the next Dn must find Outer at the bottom and the Up after it must bring Outer back to
        // the top.
        dlg.UserClick(CFastPath::IDC_DN);
        EXPECT_EQ(Rows(dlg), (std::vector<CString>{"Grp #1", "Outer"}));
        dlg.UserClick(CFastPath::IDC_DN);  // already at the bottom
        EXPECT_EQ(Rows(dlg), (std::vector<CString>{"Grp #1", "Outer"}));
        dlg.UserClick(CFastPath::IDC_UP);
        EXPECT_EQ(Rows(dlg), (std::vector<CString>{"Outer", "Grp #1"}));
    }));
}

TEST_F(FastPathDialog, GenerateWritesTheGroupsInListOrderAndKeepsTheValues)
{
    Selected({Square(0, 0, 2)}, "A");
    Selected({Square(10, 0, 2)}, "B");
    const CString path = CString(out.c_str()) + "/part.tap";
    // The answer is queued before the dialog runs, because OK asks for the file while the script
    // is still inside DoModal.
    prompts.ChooseFilePath(path);
    EXPECT_TRUE(Run([](CDialog& dlg) {
        dlg.UserSelect(CFastPath::IDC_ORDER, 1);
        dlg.UserClick(CFastPath::IDC_UP);
        dlg.UserClick(CFastPath::IDC_USE_Z);
        dlg.UserSetText(CFastPath::IDC_DEPTH, "-2.5");
        dlg.UserSetText(CFastPath::IDC_PER_PASS, "-1");
        dlg.UserClick(IDOK);
    }));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    // The square at 10 with side 2 reaches X12.00 and the one at 0 reaches X2.00, so the positions
    // of the two texts tell which group was written first.
    EXPECT_LT(bytes.find("X12.00"), bytes.find("X2.00")) << "B first, as the list has it";
    // A depth of -2.5 is no whole number of passes of -1, so a shorter last pass has to end
    // exactly at Z-2.50.
    EXPECT_NE(bytes.find("  G1 Z-2.50  \r\n"), std::string::npos) << bytes;
    // The interpreter is given millimetres and a feed rate beforehand, since the dialog's own feed
    // rate box stays unchecked in this run.
    const platform::testing::Rs274Run run =
        platform::testing::RunRs274(path.GetString(), {"G21 F1000"});
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    // What is remembered is the folder of the chosen file, with its closing slash and without the
    // file name.
    EXPECT_EQ(g_ProfileSettings.GetString("GCode", ""), CString(out.c_str()) + "/");
    EXPECT_FALSE(Run([](CDialog& dlg) {
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CFastPath::IDC_USE_Z));
        EXPECT_EQ(dlg.Control(CFastPath::IDC_DEPTH).text, "-2.5");
        EXPECT_EQ(dlg.Control(CFastPath::IDC_PER_PASS).text, "-1");
        EXPECT_FALSE(dlg.IsDlgButtonChecked(CFastPath::IDC_USE_FEEDRATES));
    }));
}

TEST_F(FastPathDialog, RefusalsLeaveTheDialogOpenAndWriteNothing)
{
    Selected({Square(0, 0, 2)}, "A");
    // A depth per pass that does not fit: said, and no file is asked for.
    for (const char* perPass : {"0", "1", "-0.001"}) {
        EXPECT_FALSE(Run([perPass](CDialog& dlg) {
            // The box keeps its stored state from the run before.
            if (!dlg.IsDlgButtonChecked(CFastPath::IDC_USE_Z)) dlg.UserClick(CFastPath::IDC_USE_Z);
            dlg.UserSetText(CFastPath::IDC_DEPTH, "-3");
            dlg.UserSetText(CFastPath::IDC_PER_PASS, perPass);
            dlg.UserClick(IDOK);
        })) << perPass;
        EXPECT_EQ(prompts.LastText(), CFastPath::kPassesDoNotFit) << perPass;
    }
    EXPECT_TRUE(prompts.FileRequests().empty());
    // Cancel in the file dialog, then a file that cannot be created.
    prompts.CancelFileChooser();
    const CString bad = CString(out.c_str()) + "/missing/part.tap";
    prompts.ChooseFilePath(bad);
    EXPECT_FALSE(Run([](CDialog& dlg) {
        dlg.UserSetText(CFastPath::IDC_PER_PASS, "-1");
        dlg.UserClick(IDOK);
        dlg.UserClick(IDOK);
    }));
    EXPECT_EQ(prompts.FileRequests().size(), 2u);
    // There is exactly one message: cancelling the chooser says nothing, and only the file that
    // failed to open is reported to the view.
    EXPECT_EQ(g_viewMessages, (std::vector<CString>{"File : " + bad + " - Failed to open."}));
    EXPECT_FALSE(platform::FileExists(bad));
}

}  // namespace
