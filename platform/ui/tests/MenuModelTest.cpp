// Popup menus without a display: a resource loaded by id, item states from the
// owner's update handlers, a scripted or run choice sent to the owner, and what
// cannot be chosen.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Menu.h"

namespace {

// The id under which the test menu is registered, loaded and scripted. kMenu + 1 serves as an id
// with no menu.
constexpr UINT kMenu = 4711;

const platform::MenuTemplate& TestMenu()
{
    // Built once and shared by the tests. An entry with id 0 and children is a popup, and one with
    // id 0 and no text is a separator. 202 lies one level deeper, under 201.
    static const platform::MenuTemplate m{
        kMenu,
        {{0,
          "First",
          {{101, "&Open", {}}, {0, "", {}}, {102, "&Checked", {}}, {103, "&Orphan", {}}}},
         {0, "Second", {{201, "&Deep", {{202, "&Inner", {}}}}}}}};
    return m;
}

// An owner with handlers for some commands and update handlers for others.
class Owner : public CWnd {
public:
    // The ids of the commands that reached the owner, in order of arrival.
    std::vector<UINT> got;
    bool openEnabled = true;
    void OnCommandId(UINT id) { got.push_back(id); }
    void OnUpdateOpen(CCmdUI* ui) { ui->Enable(openEnabled); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }

protected:
    DECLARE_MESSAGE_MAP()
};

// 103 has no entry here, so the menu shows it greyed. 102 has an update handler that sets its
// check but leaves its enabled state undecided, so it is its command handler that keeps it
// enabled.
BEGIN_MESSAGE_MAP(Owner, CWnd)
ON_COMMAND_RANGE(101, 102, &Owner::OnCommandId)
ON_COMMAND(202, &Owner::OnCommandId)
ON_UPDATE_COMMAND_UI(101, &Owner::OnUpdateOpen)
ON_UPDATE_COMMAND_UI(102, &Owner::OnUpdateChecked)
END_MESSAGE_MAP()

struct FixedRunner : platform::PopupMenuRunner {
    // 0 means that the menu was dismissed without a choice.
    UINT choice = 0;
    int runs = 0;
    UINT Run(const std::vector<platform::PopupItem>&, CPoint, CWnd*) override
    {
        ++runs;
        return choice;
    }
};

class MenuModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RegisterMenu(TestMenu());
        // Popup scripts are shared by the whole process. They are cleared before and after each
        // test, so one left unused cannot answer another test's menu.
        platform::ClearPopupScripts();
        static const platform::DialogTemplate t{0, "owner", {}};
        ASSERT_TRUE(owner.CreateFromTemplate(t, nullptr));
    }
    void TearDown() override { platform::ClearPopupScripts(); }
    Owner owner;
};

TEST_F(MenuModel, StatesComeFromTheOwnersUpdateHandlersAndTheChoiceReachesIt)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    CMenu* first = menu.GetSubMenu(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMenuItemCount(), 4);
    EXPECT_EQ(first->GetMenuItemID(0), 101u);

    platform::ScriptPopupMenu(kMenu, 102);
    // Without TPM_RETURNCMD the result just reports success as 1, and the chosen 102 goes to the
    // owner as a command.
    EXPECT_EQ(first->TrackPopupMenu(TPM_LEFTALIGN, 300, -20, &owner), 1u);
    EXPECT_EQ(owner.got, std::vector<UINT>{102});
    const platform::PopupRequest& r = platform::PopupRequests().back();
    EXPECT_EQ(r.menuId, kMenu);
    EXPECT_EQ(r.at.x, 300);
    EXPECT_EQ(r.at.y, -20);
    EXPECT_EQ(r.chosen, 102u);
    ASSERT_EQ(r.items.size(), 4u);
    EXPECT_TRUE(r.items[0].enabled);
    EXPECT_TRUE(r.items[1].separator);
    EXPECT_TRUE(r.items[2].checked);
    EXPECT_FALSE(r.items[3].enabled) << "no handler: greyed";

    // A nested popup's command, returned instead of sent.
    platform::ScriptPopupMenu(0, 202);
    EXPECT_EQ(menu.GetSubMenu(1)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 202u);
    // With TPM_RETURNCMD the id comes back to the caller and the owner gets nothing, so its list
    // still has the one entry from before.
    EXPECT_EQ(owner.got.size(), 1u);
}

TEST_F(MenuModel, WhatAPersonCouldNotClickIsNeverChosen)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    CMenu* first = menu.GetSubMenu(0);
    owner.openEnabled = false;
    // Four ways to be unclickable: 101 is disabled by its update handler, 103 has no handler, 0 is
    // the separator's id, and 999 is not in the menu. Each gives 0, the same as a dismissed menu.
    for (UINT id : {101u, 103u, 0u, 999u}) {
        platform::ScriptPopupMenu(kMenu, id);
        EXPECT_EQ(first->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0u) << id;
    }
    EXPECT_TRUE(owner.got.empty());
    EXPECT_FALSE(menu.LoadMenu(kMenu + 1));
    EXPECT_EQ(menu.GetSubMenu(7), nullptr);
}

TEST_F(MenuModel, WithoutAScriptTheRunnerChooses)
{
    FixedRunner runner;
    runner.choice = 101;
    // The call returns the runner installed until now, which is kept so that it can be put back
    // once this local one is no longer needed.
    platform::PopupMenuRunner* old = platform::SetPopupMenuRunner(&runner);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    menu.GetSubMenu(0)->TrackPopupMenu(0, 5, 5, &owner);
    platform::ScriptPopupMenu(kMenu, 0);  // a script wins and dismisses it
    menu.GetSubMenu(0)->TrackPopupMenu(0, 5, 5, &owner);
    platform::SetPopupMenuRunner(old);
    // The second menu was answered by the script, so the runner ran once and the owner got 101
    // once.
    EXPECT_EQ(runner.runs, 1);
    EXPECT_EQ(owner.got, std::vector<UINT>{101});
    EXPECT_EQ(platform::PendingPopupScripts(), 0u);
}

TEST_F(MenuModel, ARightClickOnAControlReachesItsWindowAtTheScreenPoint)
{
    struct Target : CWnd {
        CWnd* from = nullptr;
        CPoint at{0, 0};
        int calls = 0;
        void OnContextMenu(CWnd* w, CPoint p) override
        {
            from = w;
            at = p;
            ++calls;
        }
    } target;
    static const platform::DialogTemplate t{
        0, "list", {{7, platform::Ctl::ListBox, "", "", 0, 0, false}}};
    ASSERT_TRUE(target.CreateFromTemplate(t, nullptr));
    // The point has a negative x, as on a screen to the left of the main one, and must arrive
    // unchanged.
    target.UserContextMenu(7, CPoint(-15, 900));
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.from, target.GetDlgItem(7));
    EXPECT_EQ(target.at.x, -15);
    EXPECT_EQ(target.at.y, 900);
    target.UserContextMenu(8, CPoint(0, 0));
    EXPECT_EQ(target.calls, 1) << "no such control";
}

}  // namespace
