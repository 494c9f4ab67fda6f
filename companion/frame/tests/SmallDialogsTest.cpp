// The small dialogs the drawing model asks through its dialog slots, driven by
// control id as a user would, through the slots the running program fills.
#include <gtest/gtest.h>

#include "companion/frame/DialogSlots.h"
#include "companion/frame/GearsDlg.h"
#include "companion/frame/RenameDlg.h"
#include "companion/frame/UnGroupDlg.h"
#include "companion/frame/tests/FrameFixture.h"

namespace {

// Opens the small dialogs through the Run functions and checks both the answer and the value
// handed back. The user's part is a callback given to ScriptModal, which must be registered before
// the call that opens the dialog; it inspects the controls, makes a choice and presses a button.
// Most tests walk a table of such choices, and SetUp fills the dialog slots before each test.
class SmallDialogs : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        PlumoFixture::SetUp();
        zarn::FillDialogSlots();
    }
};

TEST_F(SmallDialogs, GearListKeepsTheMainProgramsOrderAndStartsOnTheFirst)
{
    // The index goes back to the main program as its object index, so the
    // list must not sort: "Wheel" stays ahead of "Arbor".
    const std::vector<CString> names = {"Wheel", "Arbor", "Pinion"};
    struct Case {
        int pick;  // -1 leaves the first selected
        int button;
        bool ok;
        int selected;
    } cases[] = {{-1, IDOK, true, 0}, {2, IDOK, true, 2}, {1, IDCANCEL, false, 0}};
    // In the last row the second name is picked and then cancelled, and the result is 0, not 1.
    for (const Case& c : cases) {
        platform::ScriptModal(CGearsDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Select Gear Name");
            const auto& list = d.Control(CGearsDlg::IDC_GEARS);
            // Guards the indexing below. A failure leaves only this callback, before its button is
            // clicked.
            ASSERT_EQ(list.items.size(), 3u);
            EXPECT_EQ(list.items[0], "Wheel");
            EXPECT_EQ(list.items[2], "Pinion");
            EXPECT_EQ(list.sel, 0);
            if (c.pick >= 0) d.UserSelect(CGearsDlg::IDC_GEARS, c.pick);
            d.UserClick(c.button);
        });
        // 7 is no index of the list, so a result that was never written would show.
        int selected = 7;
        EXPECT_EQ(RunGearNameDialog(names, selected), c.ok) << c.pick;
        EXPECT_EQ(selected, c.selected) << c.pick;
    }
    EXPECT_TRUE(platform::UnscriptedModals().empty());
}

TEST_F(SmallDialogs, GearListOkWithNoNameChosenEndsAsCancel)
{
    // An index of -1 would reach the main program as an object index.
    for (const std::vector<CString>& names :
         {std::vector<CString>{"Wheel", "Arbor"}, std::vector<CString>{}}) {
        // Run directly first, to see the dialog's own return code and m_nSelected; the Run
        // function is tried after that with a script of its own.
        CGearsDlg dlg;
        dlg.m_Names = names;
        platform::ScriptModal(CGearsDlg::IDD, [](CDialog& d) {
            d.UserSelect(CGearsDlg::IDC_GEARS, -1);
            EXPECT_EQ(d.Control(CGearsDlg::IDC_GEARS).sel, -1);
            d.UserClick(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << names.size();
        EXPECT_EQ(dlg.m_nSelected, 0) << names.size();
        platform::ScriptModal(CGearsDlg::IDD, [](CDialog& d) {
            d.UserSelect(CGearsDlg::IDC_GEARS, -1);
            d.UserClick(IDOK);
        });
        int selected = 7;
        EXPECT_FALSE(RunGearNameDialog(names, selected));
        // The 7 is overwritten even though the call reports false, and the -1 from the list does
        // not come through.
        EXPECT_EQ(selected, 0);
    }
}

TEST_F(SmallDialogs, NewNameReturnsExactlyTheEditedTextOnlyOnOk)
{
    struct Case {
        const char* typed;
        int button;
        const char* result;
    } cases[] = {{"Crown wheel", IDOK, "Crown wheel"},
                 {"", IDOK, ""},
                 {"  spaced  ", IDOK, "  spaced  "},
                 {"Crown wheel", IDCANCEL, "Barrel"}};
    // An empty name is accepted with OK, and blanks at the ends are not trimmed. After a cancel
    // the caller's "Barrel" stays, whatever was typed.
    for (const Case& c : cases) {
        platform::ScriptModal(CRenameDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "New Name");
            EXPECT_EQ(platform::FocusControlId(), CRenameDlg::IDC_NAME);
            EXPECT_EQ(d.Control(CRenameDlg::IDC_NAME).text, "Barrel");
            d.UserSetText(CRenameDlg::IDC_NAME, c.typed);
            d.UserClick(c.button);
        });
        CString name = "Barrel";
        EXPECT_EQ(RunNewNameDialog(name), c.button == IDOK) << c.typed;
        EXPECT_EQ(name, c.result);
    }
}

TEST_F(SmallDialogs, UngroupOffersThePreviousGroupsFirst)
{
    struct Case {
        int click;  // 0 leaves the offered choice
        int button;
        bool ok;
        int choice;
    } cases[] = {{0, IDOK, true, 0},
                 {CUnGroupDlg::IDC_ALL, IDOK, true, 1},
                 {CUnGroupDlg::IDC_ALL, IDCANCEL, false, 0}};
    // The choice comes back as 0 for the previous groups and 1 for all. Cancelling after a click
    // on all gives 0 again, and the initial 5 shows that the value is written in that case too.
    for (const Case& c : cases) {
        platform::ScriptModal(CUnGroupDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.Control(CUnGroupDlg::IDC_PREVIOUS).check, 1);
            EXPECT_EQ(d.Control(CUnGroupDlg::IDC_ALL).check, 0);
            if (c.click) d.UserClick(c.click);
            d.UserClick(c.button);
        });
        int choice = 5;
        EXPECT_EQ(RunUnGroupDialog(choice), c.ok) << c.click;
        EXPECT_EQ(choice, c.choice) << c.click;
    }
}

}  // namespace
