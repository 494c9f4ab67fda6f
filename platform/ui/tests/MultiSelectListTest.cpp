// List boxes in which a click toggles an item: the layer keeps one selected
// flag per item, by id, beside a list box of one selection.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace {

using platform::Ctl;

constexpr int kMulti = 1101;
constexpr int kSingle = 1102;

// A function-local static is built on the first call and lives to the end of the run, so the
// constructor and SetUp both get the same template object.
const platform::DialogTemplate& PickTemplate()
{
    static const platform::DialogTemplate t{
        9011,
        "Pick",
        {
            {kMulti, Ctl::ListBox, "Groups", "", 0, LBS_SORT | LBS_MULTIPLESEL | LBS_NOTIFY},
            {kSingle, Ctl::ListBox, "One", "", 0, LBS_NOTIFY},
            {IDOK, Ctl::Button, "OK"},
        }};
    return t;
}

class CPickDlg : public CDialog {
public:
    CPickDlg() : CDialog(PickTemplate()) {}
    std::vector<int> m_picked, m_one;
    std::vector<int> m_changes;  // the caret at each LBN_SELCHANGE
    CListBox m_list;

    BOOL OnInitDialog() override
    {
        // The base call has to come first: its data exchange binds m_list to kMulti, and the
        // AddString calls below need a bound list.
        CDialog::OnInitDialog();
        for (const char* s : {"Crown", "Arbor", "Barrel"}) m_list.AddString(s);
        // No member is bound to kSingle, so the list is fetched by id. It has no LBS_SORT, and its
        // items keep the order a, b, c.
        auto* one = static_cast<CListBox*>(GetDlgItem(kSingle));
        for (const char* s : {"a", "b", "c"}) one->AddString(s);
        return TRUE;
    }
    // The caret names the item just clicked even when that click cleared it, which a look at the
    // selected items could not tell.
    void OnSelChange() { m_changes.push_back(m_list.GetCaretIndex()); }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, kMulti, m_list);
        DDX_LBSelection(pDX, kMulti, m_picked);
        DDX_LBSelection(pDX, kSingle, m_one);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPickDlg, CDialog)
ON_LBN_SELCHANGE(kMulti, &CPickDlg::OnSelChange)
END_MESSAGE_MAP()

class MultiSelectList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dlg.Create(PickTemplate())); }
    std::vector<int> Selected()
    {
        // Eight places are enough, as no test puts more than five items in the list. GetSelItems
        // answers LB_ERR, a negative number, for a refused call; std::max turns that into an empty
        // vector instead of a range that ends before it starts.
        int got[8] = {};
        const int n = dlg.m_list.GetSelItems(8, got);
        return std::vector<int>(got, got + std::max(n, 0));
    }
    CPickDlg dlg;
};

TEST_F(MultiSelectList, ClicksToggleItemsEachWithItsNotification)
{
    // Sorted: Arbor, Barrel, Crown.
    ASSERT_EQ(dlg.m_list.GetCount(), 3);
    EXPECT_EQ(dlg.m_list.GetSelCount(), 0);
    // The clicks go to Crown (2) and then Arbor (0). GetSelItems lists by position and not by time
    // of click, hence {0, 2} below.
    dlg.UserSelect(kMulti, 2);
    dlg.UserSelect(kMulti, 0);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(dlg.m_list.GetSelCount(), 2);
    EXPECT_GT(dlg.m_list.GetSel(2), 0);
    EXPECT_EQ(dlg.m_list.GetSel(1), 0);
    // Three items have the indices 0 to 2, so 3 is the first one out of range and gives an error,
    // not "unselected".
    EXPECT_EQ(dlg.m_list.GetSel(3), LB_ERR);
    EXPECT_EQ(dlg.m_list.GetCurSel(), 0);  // the caret: the item clicked last
    dlg.UserSelect(kMulti, 2);             // a second click takes it out again
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    EXPECT_EQ(dlg.m_changes, (std::vector<int>{2, 0, 2}));
    // A click outside the items, and the framework's single selection, change nothing.
    dlg.UserSelect(kMulti, -1);
    dlg.UserSelect(kMulti, 3);
    EXPECT_EQ(dlg.m_list.SetCurSel(1), LB_ERR);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    EXPECT_EQ(dlg.m_changes.size(), 3u);
    // At most as many indices as asked for.
    dlg.UserSelect(kMulti, 1);
    int first = -1;
    // Arbor and Barrel are selected now, but there is room for one index, so only the lower one,
    // 0, is written.
    EXPECT_EQ(dlg.m_list.GetSelItems(1, &first), 1);
    EXPECT_EQ(first, 0);
}

TEST_F(MultiSelectList, SelectedFlagsStayWithTheirItems)
{
    dlg.UserSelect(kMulti, 1);  // Barrel
    // The list is sorted, so "Anchor" goes in before "Arbor" and Barrel moves from 1 to 2, taking
    // its flag along.
    dlg.m_list.AddString("Anchor");
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    // InsertString puts the text where it is told, without sorting: Zebra lands at 0 and Barrel
    // moves on to 3.
    dlg.m_list.InsertString(0, "Zebra");
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
    CString text;
    dlg.m_list.GetText(3, text);
    EXPECT_EQ(text, "Barrel");
    dlg.m_list.DeleteString(0);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    // This deletes Barrel itself. Crown moves up into index 2 and must not inherit the flag, so
    // the count falls to 0.
    dlg.m_list.DeleteString(2);
    EXPECT_EQ(dlg.m_list.GetSelCount(), 0);
    // Index -1 stands for the whole list: Anchor, Arbor and Crown all become selected.
    dlg.m_list.SetSel(-1, TRUE);
    EXPECT_EQ(dlg.m_list.GetSelCount(), 3);
    dlg.m_list.SetSel(0, FALSE);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    EXPECT_EQ(dlg.m_list.SetSel(5), LB_ERR);
    // Emptying the list drops the flags too; otherwise the new item at index 0 could start out
    // selected.
    dlg.m_list.ResetContent();
    dlg.m_list.AddString("Crown");
    EXPECT_EQ(dlg.m_list.GetSelCount(), 0);
    EXPECT_TRUE(dlg.m_changes.size() == 1u) << "changes from code sent a notification";
}

TEST_F(MultiSelectList, OneSelectionListsRefuseTheMultipleCalls)
{
    auto* one = static_cast<CListBox*>(dlg.GetDlgItem(kSingle));
    EXPECT_EQ(one->SetCurSel(1), 1);
    EXPECT_EQ(one->GetSel(1), 1);
    EXPECT_EQ(one->GetSel(0), 0);
    EXPECT_EQ(one->SetSel(0), LB_ERR);
    EXPECT_EQ(one->GetSelCount(), LB_ERR);
    int got = -1;
    EXPECT_EQ(one->GetSelItems(1, &got), LB_ERR);
    // A click there still moves its one selection.
    dlg.UserSelect(kSingle, 2);
    // The click moves the selection from 1 to 2, so item 1 reads as unselected afterwards.
    EXPECT_EQ(one->GetCurSel(), 2);
    EXPECT_EQ(one->GetSel(1), 0);
}

TEST_F(MultiSelectList, ExchangeReadsAndWritesTheSelectedItems)
{
    dlg.m_picked = {2, 0, 7, -1};  // indices that do not exist are left out
    dlg.m_one = {5, 1, 2};         // one selection takes the first that exists
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(static_cast<CListBox*>(dlg.GetDlgItem(kSingle))->GetCurSel(), 1);
    EXPECT_TRUE(dlg.m_changes.empty());
    // From {0, 2}, a click on 1 adds it and a click on 0 removes it, which leaves {1, 2} for
    // UpdateData(TRUE) to read back.
    dlg.UserSelect(kMulti, 1);
    dlg.UserSelect(kMulti, 0);
    dlg.UserSelect(kSingle, 2);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_picked, (std::vector<int>{1, 2}));
    EXPECT_EQ(dlg.m_one, (std::vector<int>{2}));
    // An empty vector is a real value here: writing it clears the list and does not leave the old
    // selection standing.
    dlg.m_picked.clear();
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.m_list.GetSelCount(), 0);
}

}  // namespace
