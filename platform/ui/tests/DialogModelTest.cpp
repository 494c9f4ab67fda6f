// The dialog layer without a display: a dialog is created, filled, driven and
// read by control id.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <atomic>
#include <thread>

#include "platform/core/Prompt.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/tests/TestDialog.h"

namespace {

using uitest::CTestDlg;
using Log = std::vector<std::string>;

// Each test gets a new fixture whose dialog is already created and focused, with an empty log.
// Tests then drive it by control id and compare m_log or the members with what they expect.
// prompts is declared before dlg, so it is built first and still exists while dlg is destroyed.
class DialogModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loop and the modal scripts are shared by the whole process, so work or scripts left
        // by an earlier test are cleared before this dialog exists.
        platform::Manual().RunPending();
        platform::ClearModalScripts();
        ASSERT_TRUE(dlg.Create(uitest::TestTemplate()));
        // Taking focus here logs the activation now, and the clear on the next line removes it.
        // Without this order the first UserType or UserClick of a test would put an extra
        // "activated" at the head of its log.
        dlg.SetFocus();
        dlg.m_log.clear();
    }
    // gtest calls this before the members are destroyed, so work still queued runs while dlg
    // exists.
    void TearDown() override { platform::Manual().RunPending(); }
    platform::ScriptedPrompts prompts;
    CTestDlg dlg;
};

TEST_F(DialogModel, ExchangeWritesControlsSilentlyAndReadsThemBack)
{
    // The values differ from one another so that a mix-up of fields shows: the radio and list
    // members are zero-based, so m_form 1 means 1011, the second button of the group starting at
    // 1010, and m_kind 2 the third row, "Bevel".
    dlg.m_teeth = 24;
    dlg.m_angle = 1.0 / 3.0;
    dlg.m_planetary = 1;
    dlg.m_form = 1;
    dlg.m_kind = 2;
    dlg.m_item = 1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    // The streamed part is evaluated just on failure, when the log has an entry. On an empty log
    // front() would be undefined.
    EXPECT_TRUE(dlg.m_log.empty()) << "a write by data exchange fired " << dlg.m_log.front();
    EXPECT_EQ(dlg.Control(1002).text, "24");
    EXPECT_EQ(dlg.Control(1006).text, "0.333333333333333");  // 15 significant digits
    EXPECT_EQ(dlg.IsDlgButtonChecked(1007), 1u);
    EXPECT_EQ(dlg.GetCheckedRadioButton(1010, 1011), 1011);
    EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(1012))->GetCurSel(), 2);
    EXPECT_EQ(dlg.Control(1012).text, "Bevel");
    EXPECT_EQ(static_cast<CListBox*>(dlg.GetDlgItem(1013))->GetCurSel(), 1);

    dlg.UserType(1002, "31");
    dlg.UserType(1006, "12.5");
    // The box was checked by the write above, so one click clears it and m_planetary reads back 0.
    dlg.UserClick(1007);
    // Clicking the first button takes the check from 1011, so the group reads back as index 0.
    dlg.UserClick(1010);
    dlg.UserSelect(1012, 0);
    dlg.UserSelect(1013, 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_teeth, 31);
    EXPECT_DOUBLE_EQ(dlg.m_angle, 12.5);
    EXPECT_EQ(dlg.m_planetary, 0);
    EXPECT_EQ(dlg.m_form, 0);
    EXPECT_EQ(dlg.m_kind, 0);
    EXPECT_EQ(dlg.m_item, 0);
}

TEST_F(DialogModel, RadioGroupAndListsWithoutSelectionReadMinusOne)
{
    dlg.m_form = -1;
    dlg.m_kind = 7;  // no such row
    dlg.m_item = -1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.GetCheckedRadioButton(1010, 1011), 0);
    // The members must hold something other than -1 before the read, otherwise the checks below
    // would pass even if the read left them alone.
    dlg.m_form = dlg.m_kind = dlg.m_item = 5;
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_form, -1);
    EXPECT_EQ(dlg.m_kind, -1);
    EXPECT_EQ(dlg.m_item, -1);
}

TEST_F(DialogModel, UnreadableNumbersShowTheFrameworkMessagesAndKeepTheField)
{
    // A row is a control, its text and the message it must raise. 2147483648 is one more than the
    // largest 32-bit int and must be refused, not wrapped. White space around a number is
    // accepted: " -12 " reads as -12 and "\t.5 " as 0.5.
    struct Case {
        int id;
        const char* text;
        const char* message;  // null: accepted
    } cases[] = {
        {1002, "abc", "Teeth: enter an integer."},
        {1002, "12a", "Teeth: enter an integer."},
        {1002, "", "Teeth: enter an integer."},
        {1002, "2147483648", "Teeth: enter an integer."},
        {1002, "1.5", "Teeth: enter an integer."},
        {1002, "2,5", "Teeth: enter an integer."},
        {1002, " -12 ", nullptr},
        {1006, "x", "Angle: enter a number."},
        {1006, "1e3x", "Angle: enter a number."},
        {1006, "nan", "Angle: enter a number."},
        {1006, "0x10", "Angle: enter a number."},
        // A decimal comma is not read as far as it goes (2): the text is refused.
        {1006, "2,5", "Angle: enter a number."},
        {1006, "1.234,5", "Angle: enter a number."},
        {1006, "1 000", "Angle: enter a number."},
        {1006, "\t.5 ", nullptr},
        {1006, "-2.5e1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both edits are rewritten from the members first, so text refused in the previous round
        // is gone and the message can come just from this row.
        dlg.UpdateData(FALSE);
        prompts.Clear();
        // The text is set directly, not typed, because edit 1006 filters keys: a typed "x" would
        // be dropped before the exchange could refuse it.
        dlg.Control(c.id).text = c.text;
        BOOL ok = dlg.UpdateData(TRUE);
        if (c.message) {
            EXPECT_FALSE(ok);
            // One bad field gives one message. The count is asserted before the text is looked at,
            // as there is no last message in an empty list.
            ASSERT_EQ(prompts.Messages().size(), 1u);
            EXPECT_EQ(prompts.LastText(), c.message);
            // A refusal puts the focus on the offending control, so the user can correct it at
            // once.
            EXPECT_EQ(platform::FocusWindow(), &dlg);
            EXPECT_EQ(platform::FocusControlId(), c.id);
        } else {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(prompts.Messages().empty());
        }
    }
    // These come from the last accepted row of each field. For the angle "\t.5 " gives 0.5 first,
    // then "-2.5e1" replaces it with -25.
    EXPECT_EQ(dlg.m_teeth, -12);
    EXPECT_DOUBLE_EQ(dlg.m_angle, -25.0);
}

TEST(DialogNumbers, ReadWholeInEveryLocaleAndNameTheField)
{
    // The user's locale changes nothing: a decimal comma is refused there too.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the string its result points
    // to.
    const std::string saved = old ? old : "C";
    // The locale uses a comma as its decimal sign, so a parser built on plain strtod would take
    // "2,5" as 2.5 and stop at the point in "2.5". Both results would then be the reverse of those
    // expected here.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the install script makes it";
    double v = 0;
    EXPECT_FALSE(platform::ParseDialogDouble("2,5", v));
    EXPECT_TRUE(platform::ParseDialogDouble("2.5", v));
    EXPECT_EQ(v, 2.5);
    // The locale belongs to the whole process, so later tests would inherit the German one. The
    // checks above are EXPECTs, so a failed one still gets here.
    std::setlocale(LC_ALL, saved.c_str());

    // The label loses its mnemonic ampersand, trailing colon and outer blanks, while brackets
    // inside it stay: "&Teeth:" becomes "Teeth". An empty label leaves no prefix, and the message
    // itself then starts with a capital.
    const struct {
        const char* label;
        const char* message;
    } cases[] = {
        {"Module", "Module: enter a number."},
        {"&Teeth:", "Teeth: enter a number."},
        {" Face Width (Thickness) ", "Face Width (Thickness): enter a number."},
        {"", "Enter a number."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FieldMessage(c.label, "enter a number."), CString(c.message))
            << c.label;
}

TEST_F(DialogModel, NotificationsReachTheirHandlersById)
{
    // Typing focuses the edit, then fires one change per character, so "24" gives two change
    // entries. The killfocus entry comes with the next line, when focus moves to 1004.
    dlg.UserType(1002, "24");
    dlg.UserFocus(1004);
    dlg.UserClick(1032);
    dlg.UserClick(1011);
    dlg.UserSelect(1012, 1);
    dlg.UserDoubleClick(1013);
    dlg.UserSlide(1014, 40);
    dlg.UserClick(1018);
    Log want{"setfocus 1002",    "change 1002",  "change 1002",
             "killfocus 1002",   "clicked 1032", "radio 1011",
             "selchange 1012",   "dblclk 1013",  "hscroll 1014 code 5 pos 40",
             "custom click 1018"};
    // The order is compared as well as the content, so a notification that is missing, doubled or
    // early fails the test.
    EXPECT_EQ(dlg.m_log, want);
    EXPECT_EQ(dlg.Control(1002).text, "24");
    // Choosing 1011 must also clear 1010: a group holds one check at most.
    EXPECT_EQ(dlg.Control(1010).check, 0);
    EXPECT_EQ(dlg.Control(1011).check, 1);
}

TEST_F(DialogModel, ListAndTreeSelectionReportOldAndNewItems)
{
    dlg.UserSelect(1016, 1);
    dlg.UserSelect(1016, 2);
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1017));
    HTREEITEM gear = tree->GetChildItem(tree->GetRootItem());
    dlg.UserSelectTreeItem(1017, gear);
    // The first selection has no old row and logs one entry. The second reports row 1 off before
    // row 2 on. The tree asks with "changing" before it reports the new item, and "by 0" is the
    // cause given when neither mouse nor key made the change.
    Log want{"itemchanged 1 on", "itemchanged 1 off", "itemchanged 2 on",
             "changing " + std::to_string(gear) + " by 0", "tree " + std::to_string(gear)};
    EXPECT_EQ(dlg.m_log, want);
    auto* report = static_cast<CListCtrl*>(dlg.GetDlgItem(1016));
    EXPECT_EQ(report->GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(report->GetItemText(2, 1), "20 / 10");
    EXPECT_EQ(tree->GetItemText(gear), "Gear");
}

TEST_F(DialogModel, TreeKeepsTreeOrderAndTakesTheUsersClicksAndKeys)
{
    auto* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(1017));
    HTREEITEM root = tree->GetRootItem();
    HTREEITEM gear = tree->GetChildItem(root);
    // The tree is now root with the children Gear and Shaft, and Tooth under Gear. Inserted
    // handles are kept because the log names items by handle.
    HTREEITEM shaft = tree->InsertItem("Shaft", 2, 2, root);
    HTREEITEM tooth = tree->InsertItem("Tooth", gear);
    // Collapsed branches hide their items from the visible walk only.
    EXPECT_EQ(tree->GetNextVisibleItem(root), 0);
    tree->Expand(root, TVE_EXPAND);
    // Gear is still collapsed, so the visible walk skips Tooth and goes straight to Shaft.
    EXPECT_EQ(tree->GetNextVisibleItem(gear), shaft);
    EXPECT_EQ(tree->GetPrevVisibleItem(shaft), gear);
    EXPECT_EQ(tree->GetNextItem(0, TVGN_LASTVISIBLE), shaft);
    EXPECT_EQ(tree->GetPrevSiblingItem(shaft), gear);
    dlg.m_log.clear();
    // The button expands, the label moves the caret, which carries the selected bit.
    platform::UserTreeMouse(dlg, 1017, WM_LBUTTONDOWN, gear, TVHT_ONITEMBUTTON);
    EXPECT_TRUE(tree->GetItemState(gear, TVIS_EXPANDED));
    EXPECT_EQ(tree->GetNextVisibleItem(gear), tooth);
    platform::UserTreeMouse(dlg, 1017, WM_LBUTTONDOWN, shaft, TVHT_ONITEMLABEL);
    EXPECT_EQ(tree->HitTest(CPoint(5, 5)), shaft);
    // Gear was expanded by the button click, so the visible row above Shaft is Tooth, not Gear.
    platform::UserKey(dlg, 1017, VK_UP);
    EXPECT_EQ(tree->GetSelectedItem(), tooth);
    EXPECT_EQ(tree->GetItemState(tooth, TVIS_SELECTED), TVIS_SELECTED);
    EXPECT_EQ(tree->GetItemState(shaft, TVIS_SELECTED), 0u);
    // A refused change leaves the caret; collapsing moves it out of the branch.
    dlg.m_refuseTree = true;
    // Home asks to move to the root and is refused. The expected log therefore has "changing" for
    // the root with no "tree" entry after it.
    platform::UserKey(dlg, 1017, VK_HOME);
    EXPECT_EQ(tree->GetSelectedItem(), tooth);
    dlg.m_refuseTree = false;
    // Left on Tooth, which has no children, moves to its parent Gear. Left again on the expanded
    // Gear collapses it and leaves the caret there.
    platform::UserKey(dlg, 1017, VK_LEFT);
    EXPECT_EQ(tree->GetSelectedItem(), gear);
    platform::UserKey(dlg, 1017, VK_LEFT);
    EXPECT_FALSE(tree->GetItemState(gear, TVIS_EXPANDED));
    auto n = [](HTREEITEM h) { return std::to_string(h); };
    // The last number of an "expanding" entry is the action, 2 to expand and 1 to collapse. That
    // of a "changing" entry is the cause, 1 for the mouse and 2 for a key.
    Log want{"expanding " + n(gear) + " 2",
             "changing " + n(shaft) + " by 1",
             "tree " + n(shaft),
             "changing " + n(tooth) + " by 2",
             "tree " + n(tooth),
             "changing " + n(root) + " by 2",
             "changing " + n(gear) + " by 2",
             "tree " + n(gear),
             "expanding " + n(gear) + " 1"};
    EXPECT_EQ(dlg.m_log, want);
    // State bits, images and the state image index are the item's own.
    tree->SetItemState(shaft, TVIS_BOLD | INDEXTOSTATEIMAGEMASK(2),
                       TVIS_BOLD | TVIS_STATEIMAGEMASK);
    // The mask asks for all bits, so equality also shows that the selected bit Shaft had earlier
    // is gone.
    EXPECT_EQ(tree->GetItemState(shaft, ~0u), TVIS_BOLD | INDEXTOSTATEIMAGEMASK(2));
    int image = 0, selected = 0;
    tree->GetItemImage(shaft, image, selected);
    // Both indexes are checked in one number: image 2 and selected image 2 give 2 * 10 + 2 = 22.
    EXPECT_EQ(image * 10 + selected, 22);
}

TEST_F(DialogModel, SpinsReportTheirDeltaAndOnlyTheBuddyWriteFiresItsChange)
{
    // Raw spin (default range 100..0): up counts as -1. The ranged spin: +1, and
    // its buddy-int write into 1004 is a change of that edit.
    dlg.UserSpin(1003, true);
    dlg.UserSpin(1003, false);
    dlg.UserSpin(1005, true);
    Log want{"spin 1003 pos 0 delta -1", "spin 1003 pos 0 delta 1", "spin 1005 pos 0 delta 1",
             "change 1004"};
    EXPECT_EQ(dlg.m_log, want);
    EXPECT_EQ(dlg.Control(1003).pos, 1);
    EXPECT_EQ(dlg.Control(1004).text, "1");
    EXPECT_EQ(dlg.m_countSpin.GetBuddy(), dlg.GetDlgItem(1004));

    // A handler that refuses keeps the position and the buddy.
    dlg.m_log.clear();
    // A nonzero result from the handler refuses the step. The notification is still logged, but no
    // "change 1004" follows because the buddy is not written.
    dlg.m_spinResult = 1;
    dlg.UserSpin(1005, true);
    EXPECT_EQ(dlg.m_log, Log{"spin 1005 pos 1 delta 1"});
    EXPECT_EQ(dlg.Control(1004).text, "1");

    // The arrow keys in the buddy step a spin that asks for them.
    dlg.m_log.clear();
    dlg.m_spinResult = 0;
    dlg.UserKey(1004, VK_UP);
    dlg.UserKey(1002, VK_UP);  // the raw spin does not take the keys
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(dlg.m_log, (Log{"spin 1005 pos 1 delta 1", "change 1004"}));
    EXPECT_EQ(dlg.Control(1004).text, "2");

    // Code that sets an edit's text is a change too; data exchange is not.
    dlg.m_log.clear();
    dlg.SetDlgItemText(1002, "30");
    dlg.m_teeth = 12;
    dlg.UpdateData(FALSE);
    // Setting the text as a whole fires one change, not one per character as typing "30" would.
    // The exchange that then writes 12 adds nothing.
    EXPECT_EQ(dlg.m_log, Log{"change 1002"});
}

TEST_F(DialogModel, BoundEditFiltersTypedKeys)
{
    // Keys are filtered one at a time: 4 and 5 pass and x is dropped, leaving "45".
    dlg.UserType(1006, "4x5");
    EXPECT_EQ(dlg.Control(1006).text, "45");
}

TEST_F(DialogModel, PostedCommandsRunAfterThePosterAndNeverOnAClosedWindow)
{
    // Posting just queues the command, so the line logged next comes first and the handler runs in
    // RunPending.
    dlg.PostMessage(WM_COMMAND, 1025);
    dlg.Log("poster done");
    platform::Manual().RunPending();
    EXPECT_EQ(dlg.m_log, (Log{"poster done", "command 1025"}));

    dlg.m_log.clear();
    dlg.PostMessage(WM_COMMAND, 1025);
    dlg.DestroyWindow();
    // The queued item is still taken off and counted, hence 1, but it finds its window closed and
    // calls no handler.
    EXPECT_EQ(platform::Manual().RunPending(), 1);
    EXPECT_TRUE(dlg.m_log.empty());
    // Once the window is gone a post reports failure to its caller.
    EXPECT_FALSE(dlg.PostMessage(WM_COMMAND, 1025));
}

TEST_F(DialogModel, TimersTickByIdUntilKilledOrClosed)
{
    dlg.SetTimer(7, 100);
    // A 100 ms timer ticks at 100 and 200 within 250 ms, so there are two entries.
    platform::Manual().AdvanceTime(250);
    EXPECT_EQ(dlg.m_log, (Log{"timer 7", "timer 7"}));
    dlg.KillTimer(7);
    platform::Manual().AdvanceTime(500);
    EXPECT_EQ(dlg.m_log.size(), 2u);
    dlg.SetTimer(8, 10);
    // Left running, the 10 ms timer would tick within the 100 ms that follow. Closing the window
    // must stop it without a KillTimer call, so the log stays at two entries.
    dlg.DestroyWindow();
    platform::Manual().AdvanceTime(100);
    EXPECT_EQ(dlg.m_log.size(), 2u);
}

TEST(UiLoop, WorkFromAnotherThreadRunsOnTheUiThreadAndIsWaitedFor)
{
    // This thread is named as the UI thread before the worker starts, as it is the one that runs
    // the queue below.
    platform::SetUiThread(std::this_thread::get_id());
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        // The call returns once the work has run, so done is set after ranOn and the captured
        // references are still valid.
        platform::RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
        done = true;
    });
    while (!done) platform::Manual().RunPending();
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(ModalDialog, ScriptDrivesItAndValidationKeepsItOpen)
{
    platform::ScriptedPrompts prompts;
    platform::ClearModalScripts();
    CTestDlg dlg;
    // The script is stored under the dialog's template id before DoModal, which runs it once the
    // dialog is up.
    platform::ScriptModal(9001, [](CDialog& d) {
        d.UserType(1002, "many");
        d.UserClick(IDOK);  // refused: the dialog stays open
        EXPECT_TRUE(static_cast<CTestDlg&>(d).IsModalRunning());
        d.UserType(1002, "42");
        d.UserClick(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_teeth, 42);
    // One message is expected: the first OK is refused because of "many", the second passes with
    // "42".
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{"Teeth: enter an integer."});
    EXPECT_FALSE(dlg.IsWindow());
}

TEST(ModalDialog, EndDialogInInitialisationAndUnscriptedDialogsNeverBlock)
{
    platform::ClearModalScripts();
    {
        CTestDlg dlg;
        // The dialog ends itself with IDOK during initialisation. The script would press Cancel,
        // so a result of IDOK shows that it did not run.
        dlg.m_endInInit = IDOK;
        platform::ScriptModal(9001, [](CDialog& d) { d.UserClick(IDCANCEL); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(platform::PendingModalScripts(), 0u);  // taken, never run
    }
    {
        CTestDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // A dialog with no script returns as cancelled instead of waiting for a user, and its
        // template id is recorded. The scripted dialog above must not be in the list.
        EXPECT_EQ(platform::UnscriptedModals(), std::vector<UINT>{9001});
    }
    {
        CTestDlg dlg;
        platform::ScriptModal(9001, [](CDialog& d) { d.UserType(1002, "9"); });  // leaves it open
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // A script that leaves the dialog open also ends it as cancelled. The typed 9 is not read
        // back, so m_teeth keeps its starting 16.
        EXPECT_EQ(dlg.m_teeth, 16);
    }
}

TEST(ModelessDialog, OkHidesAndKeepsIt)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(uitest::TestTemplate()));
    dlg.ShowWindow(SW_SHOW);
    dlg.UserType(1002, "33");
    dlg.UserClick(IDOK);
    // OK on a modeless dialog reads the controls into the members and hides the window without
    // destroying it, so it can be shown again.
    EXPECT_TRUE(dlg.IsWindow());
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_teeth, 33);
}

TEST(Focus, WindowsAreToldWhenFocusEntersOrLeavesAnyOfTheirControls)
{
    // There is no fixture here to clear the logs, so the first activation is part of what is
    // checked.
    CTestDlg a, b;
    ASSERT_TRUE(a.Create(uitest::TestTemplate()));
    ASSERT_TRUE(b.Create(uitest::TestTemplate()));
    a.UserFocus(1004);
    a.UserFocus(1006);  // inside the same window: no activation
    // Clicking in b takes the focus from a: a logs "deactivated" and b "activated", which comes
    // before the click itself. Typing into a afterwards reverses this.
    b.UserClick(1032);
    a.UserType(1002, "1");
    EXPECT_EQ(a.m_log,
              (Log{"activated", "deactivated", "activated", "setfocus 1002", "change 1002"}));
    EXPECT_EQ(b.m_log, (Log{"activated", "clicked 1032", "deactivated"}));
    EXPECT_EQ(CWnd::GetFocus(), a.GetDlgItem(1002));
}

TEST(Choosers, FileDialogsGoThroughThePromptServiceWithTheFrameworkFilters)
{
    platform::ScriptedPrompts prompts;
    // Answers are given before the dialog runs, since DoModal asks the prompt service and returns
    // at once.
    prompts.ChooseFilePath("/data/gear");
    CFileDialog save(FALSE, "stl", "wheel.stl", OFN_OVERWRITEPROMPT,
                     "STL Files(*.stl)|*.stl|All Files(*.*)|*.*||");
    save.m_ofn.nFilterIndex = 1;
    ASSERT_EQ(save.DoModal(), IDOK);
    // The chosen path has no extension, so "stl" is added, which both the default extension and
    // the first filter name.
    EXPECT_EQ(save.GetPathName(), "/data/gear.stl");
    EXPECT_EQ(save.GetFileExt(), "stl");
    EXPECT_EQ(save.GetFileTitle(), "gear");
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    const auto& asked = prompts.FileRequests()[0];
    EXPECT_FALSE(asked.open);
    EXPECT_TRUE(asked.overwritePrompt);
    EXPECT_EQ(asked.initialName, "wheel.stl");
    EXPECT_EQ(asked.filterIndex, 1);

    prompts.CancelFileChooser();
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "DXF Files(*.dxf)|*.dxf||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // The cancelled chooser is recorded as well, as the second request.
    EXPECT_TRUE(prompts.FileRequests()[1].mustExist);

    prompts.ChooseFolderPath("/data/out");
    CFolderPickerDialog folder("/data");
    ASSERT_EQ(folder.DoModal(), IDOK);
    EXPECT_EQ(folder.GetFolderPath(), "/data/out");
    prompts.ChooseColorValue(RGB(10, 20, 30));
    CColorDialog colour(RGB(1, 2, 3));
    ASSERT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(10, 20, 30));
    // The one scripted colour was used by the dialog before, so this one is cancelled and keeps
    // the colour it was opened with.
    CColorDialog cancelled(RGB(1, 2, 3));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
}

}  // namespace
