// The report list by control id: the cells its parent fills, its colours and
// rectangles, the focused column, search, tooltips and the records it sends.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "main/controls/ReportListCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UserInput.h"

namespace {

using platform::Ctl;
using platform::DrawOp;

// The list is owner-data, so its cells come from the parent. The edit is there to take the focus
// away from the list, and the default button to show whether Enter gets past it. The template is
// static because callers keep using the returned reference.
const platform::DialogTemplate& ListTemplate()
{
    static const platform::DialogTemplate t{
        9303,
        "Report",
        {
            {2201, Ctl::ListCtrl, "", "", 0,
             LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_OWNERDRAWFIXED},
            {2202, Ctl::Edit, "Other"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

// Plays the parent of the list: it answers the list's messages and records them for the tests to
// read. A test shapes the answers through m_Fill, m_bAnswer and m_bVeto, then calls Open, then
// acts as the user.
class ListDlg : public CDialog {
public:
    ListDlg() : CDialog(ListTemplate()) {}
    CReportListCtrl m_List;
    // When false, OnCell leaves the record as the list handed it over, which exposes the reset
    // values.
    bool m_bAnswer = true;
    // Runs after the default text is set, so a test needs to write only the fields it cares about.
    std::function<void(CListCellInfo&)> m_Fill;
    std::vector<int> m_Queried;  // rows asked for, in order
    std::vector<CReportListCtrl::CellClick> m_Clicks;
    std::vector<CReportListCtrl::HeaderClick> m_HeaderClicks;
    std::vector<std::pair<int, int>> m_ColumnChanges;
    bool m_bVeto = false;
    int m_Oks = 0;
    int m_ParentClicks = 0;

    // Gives all tests the same geometry: a header 22 high, rows 20 high and columns ending at 80,
    // 180 and 240. The client area is 300 wide, so 60 pixels to the right of the columns belong to
    // no cell. The coordinates in the tests below rest on these numbers.
    void Open(int rows)
    {
        ASSERT_TRUE(Create(ListTemplate()));
        UpdateData(FALSE);
        m_List.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        m_List.InsertColumn(0, "Error", LVCFMT_LEFT, 80);
        m_List.InsertColumn(1, "Wheel/Pinions", LVCFMT_CENTER, 100);
        m_List.InsertColumn(2, "Note", LVCFMT_RIGHT, 60);
        m_List.SetItemCount(rows);
        platform::UserMessage(*this, 2201, WM_SIZE, 0, MAKELPARAM(300, 22 + 5 * 20));
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 2201, m_List); }
    LRESULT OnCell(WPARAM, LPARAM lParam)
    {
        // lParam points at the list's own record, so the cell is filled in place through the
        // reference; a copy would lose the answer.
        auto& c = *reinterpret_cast<CListCellInfo*>(lParam);
        // Recorded before the early return, so unanswered queries count as well.
        m_Queried.push_back(c.GetRow());
        if (!m_bAnswer) return 0;
        c.m_strText.Format("row %d col %d", c.GetRow(), c.GetColumn());
        if (m_Fill) m_Fill(c);
        return 0;
    }
    LRESULT OnColumn(WPARAM, LPARAM lParam)
    {
        auto& change = *reinterpret_cast<CReportListCtrl::ColumnChange*>(lParam);
        m_ColumnChanges.emplace_back(change.oldColumn, change.newColumn);
        // Written back into the sender's record; that is how the parent refuses the move. The pair
        // is recorded first, so a refused change shows up in m_ColumnChanges too.
        if (m_bVeto) change.allow = false;
        return 0;
    }
    LRESULT OnClicked(WPARAM, LPARAM lParam)
    {
        // Stored by value, because the tests look at the record after the message has returned.
        m_Clicks.push_back(*reinterpret_cast<CReportListCtrl::CellClick*>(lParam));
        return 0;
    }
    LRESULT OnHeader(WPARAM, LPARAM lParam)
    {
        m_HeaderClicks.push_back(*reinterpret_cast<CReportListCtrl::HeaderClick*>(lParam));
        return 0;
    }
    void OnListClick(NMHDR*, LRESULT*) { ++m_ParentClicks; }
    // Does not call the base class, so the dialog stays open and the test can go on after an OK.
    void OnOK() override { ++m_Oks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListDlg, CDialog)
ON_MESSAGE(CReportListCtrl::kQueryCellInfo, &ListDlg::OnCell)
ON_MESSAGE(CReportListCtrl::kColumnChanging, &ListDlg::OnColumn)
ON_MESSAGE(CReportListCtrl::kCellClicked, &ListDlg::OnClicked)
ON_MESSAGE(CReportListCtrl::kHeaderRightClick, &ListDlg::OnHeader)
ON_NOTIFY(NM_CLICK, 2201, &ListDlg::OnListClick)
END_MESSAGE_MAP()

std::vector<DrawOp> Paint(ListDlg& dlg)
{
    // The device context records its operations instead of showing them. The text height is fixed
    // so that the layout does not depend on a font.
    CDC dc;
    dc.m_textHeight = 14;
    dlg.m_List.PaintClient(dc, CRect(0, 0, 300, 122));
    return dc.m_ops;
}

// Picks the text operations that lie wholly inside the cell; a text reaching over an edge is not
// found, so a wrong rectangle fails the test as well.
std::vector<DrawOp> TextsIn(const std::vector<DrawOp>& ops, const CRect& cell)
{
    std::vector<DrawOp> r;
    for (const DrawOp& o : ops)
        if (o.kind == DrawOp::Text && o.rect.top >= cell.top && o.rect.bottom <= cell.bottom &&
            o.rect.left >= cell.left && o.rect.right <= cell.right)
            r.push_back(o);
    return r;
}

TEST(ReportList, ParentThatDoesNotAnswerGetsTheResetCells)
{
    ListDlg dlg;
    dlg.m_bAnswer = false;
    dlg.Open(3);
    // A parent that filled a field once: the next query starts afresh.
    dlg.m_List.QueryCellInfo(0, 0)->m_nProgressMax = 50;
    const CListCellInfo& c = *dlg.m_List.QueryCellInfo(1, 2);
    EXPECT_TRUE(c.m_strText.IsEmpty());
    EXPECT_EQ(c.m_nImage, -1);
    EXPECT_FALSE(c.m_bCheckBox);
    EXPECT_EQ(c.m_nProgressMax, -1);
    EXPECT_EQ(c.m_crBackground, CLR_DEFAULT);
    // The column's own alignment is added to the fixed flags: right for column 2 and, below,
    // centred for column 1.
    EXPECT_EQ(c.m_nTextFormat, 0x8024 | static_cast<int>(DT_RIGHT));
    EXPECT_EQ(c.GetRow(), 1);
    EXPECT_EQ(c.GetColumn(), 2);
    EXPECT_EQ(dlg.m_List.QueryCellInfo(0, 1)->m_nTextFormat, 0x8024 | static_cast<int>(DT_CENTER));
    // Without a check box or a progress maximum the cell reserves no room for them, so both
    // rectangles are empty.
    EXPECT_TRUE(dlg.m_List.CheckBoxRect(1, 0).IsRectEmpty());
    EXPECT_TRUE(dlg.m_List.ProgressRect(1, 0).IsRectEmpty());
    EXPECT_EQ(dlg.m_List.GetItemText(2, 0), CString());  // the owner-data text comes from 3003
}

TEST(ReportList, SelectionAndHotRules)
{
    ListDlg dlg;
    dlg.Open(4);
    dlg.UserSelect(2201, 1);  // focuses the list
    CReportListCtrl& l = dlg.m_List;
    EXPECT_TRUE(l.QueryCellInfo(1, 0)->IsSelected());
    EXPECT_TRUE(l.QueryCellInfo(1, 2)->IsSelected());  // full-row selection
    EXPECT_FALSE(l.QueryCellInfo(0, 0)->IsSelected());
    // Without full-row selection only column 0 of the selected row counts as selected.
    l.SetExtendedStyle(0);
    EXPECT_TRUE(l.QueryCellInfo(1, 0)->IsSelected());
    EXPECT_FALSE(l.QueryCellInfo(1, 2)->IsSelected());
    l.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // Without the focus only LVS_SHOWSELALWAYS shows the selection.
    dlg.UserFocus(2202);
    EXPECT_FALSE(l.QueryCellInfo(1, 0)->IsSelected());
    l.ModifyStyle(0, LVS_SHOWSELALWAYS);
    EXPECT_TRUE(l.QueryCellInfo(1, 0)->IsSelected());
    l.SetHotItem(3);
    // Being hot belongs to the row, so column 1 reports it too, and it is independent of the
    // selection, which is still on row 1.
    EXPECT_TRUE(l.QueryCellInfo(3, 1)->IsHot());
    EXPECT_FALSE(l.QueryCellInfo(1, 1)->IsHot());
    // Hovering never selects, and mouse moves never reach the list's own tracking.
    NMHDR hot;
    hot.code = LVN_HOTTRACK;
    EXPECT_EQ(dlg.NotifyParent(2201, hot), -1);
}

TEST(ReportList, ColoursFollowFocusSelectionAndTheFocusedColumn)
{
    ListDlg dlg;
    dlg.Open(3);
    dlg.UserSelect(2201, 0);
    const auto ops = Paint(dlg);
    // Row 0 is selected: its focused column 0 in the hot-light colour, the
    // others in the highlight colour, the unselected row in the window colour.
    auto backOf = [&](int row, int column) {
        // Finds a cell's text by its left edge, two pixels inside the cell, and gives the
        // background it was drawn on. CLR_NONE means no text was found, which none of the expected
        // colours should match.
        const CRect cell = dlg.m_List.CellRect(row, column);
        for (const DrawOp& o : ops)
            if (o.kind == DrawOp::Text && o.rect.top >= cell.top && o.rect.bottom <= cell.bottom &&
                o.rect.left == cell.left + 2)
                return o.back;
        return CLR_NONE;
    };
    EXPECT_EQ(backOf(0, 0), GetSysColor(COLOR_HOTLIGHT));
    EXPECT_EQ(backOf(0, 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(backOf(1, 1), GetSysColor(COLOR_WINDOW));
    // Just one cell, not each cell of the selected row, may carry the focus rectangle.
    int focusRects = 0;
    for (const DrawOp& o : ops) focusRects += o.kind == DrawOp::FocusRect;
    EXPECT_EQ(focusRects, 1);
    // Unfocused: the selection shows in the button face only with LVS_SHOWSELALWAYS.
    dlg.m_List.ModifyStyle(0, LVS_SHOWSELALWAYS);
    dlg.UserFocus(2202);
    EXPECT_EQ(TextsIn(Paint(dlg), dlg.m_List.CellRect(0, 1))[0].back, GetSysColor(COLOR_BTNFACE));
}

TEST(ReportList, ColumnZeroEndsAtItsHeaderItem)
{
    ListDlg dlg;
    dlg.Open(2);
    const CRect row = dlg.m_List.RowRect(1);
    const CRect cell = dlg.m_List.CellRect(1, 0);
    // The row ends with the last column, 80 + 100 + 60 = 240, and not at the client edge of 300.
    EXPECT_EQ(row.right, 240);
    EXPECT_EQ(cell.left, 0);
    EXPECT_EQ(cell.right, dlg.m_List.HeaderItemRect(0).right);
    EXPECT_EQ(cell.right, 80);
    // Row 1 starts at 22 + 1 * 20 = 42, and column 2 starts behind 80 + 100 = 180.
    EXPECT_EQ(dlg.m_List.CellRect(1, 2), CRect(180, 42, 240, 62));
    // Columns moved by the user keep their own edges.
    dlg.m_List.SetColumnOrder({2, 0, 1});
    // Column 2 is now shown first and takes 60 pixels, so column 0 runs from 60 to 140. The index
    // stays the column's number, whatever its place.
    EXPECT_EQ(dlg.m_List.CellRect(1, 0), CRect(60, 42, 140, 62));
    // Row 2 and column 3 are one past the end; both give an empty rectangle.
    EXPECT_TRUE(dlg.m_List.CellRect(2, 0).IsRectEmpty());
    EXPECT_TRUE(dlg.m_List.CellRect(0, 3).IsRectEmpty());
}

TEST(ReportList, ProgressBarsFillTheirShare)
{
    // The filled width is the value's share of 93 pixels, rounded down: 30 of 100 gives 27.9, so
    // 27. A value above the maximum fills the bar and no more, and 0 draws no filled part at all.
    struct Case {
        int value;
        int wantWidth;  // of the filled part; -1 none
    } cases[] = {{30, 27}, {150, 93}, {100, 93}, {0, -1}};
    for (const Case& pc : cases) {
        ListDlg dlg;
        dlg.m_Fill = [&pc](CListCellInfo& c) {
            if (c.GetColumn() != 1) return;
            c.m_nProgressMax = 100;
            c.m_nProgressValue = pc.value;
            // A colour used nowhere else, by which the filled part is found among the drawing
            // operations.
            c.m_crProgress = RGB(1, 2, 3);
        };
        dlg.Open(1);
        // The cell is 80..180 by 22..42. The bar is 178 - 81 = 97 wide, and two pixels less on
        // either side leave the 93.
        const CRect bar = dlg.m_List.ProgressRect(0, 1);
        // Cell 80..180: one in from the left, two from the right; the inner bar
        // another two in for the edge, 93 wide.
        EXPECT_EQ(bar, CRect(81, 23, 178, 41));
        int filled = -1;
        for (const DrawOp& o : Paint(dlg))
            if (o.kind == DrawOp::FillRect && o.colour == RGB(1, 2, 3)) filled = o.rect.Width();
        EXPECT_EQ(filled, pc.wantWidth) << pc.value;
    }
}

TEST(ReportList, TextShowsItsAmpersandsAndStyles)
{
    ListDlg dlg;
    dlg.m_Fill = [](CListCellInfo& c) {
        if (c.GetRow() != 0 || c.GetColumn() != 2) return;
        c.m_strText = "A&B";
        c.m_bBold = true;
    };
    dlg.Open(1);
    const auto texts = TextsIn(Paint(dlg), dlg.m_List.CellRect(0, 2));
    ASSERT_EQ(texts.size(), 1u);
    // Compares what the reader would see. The text and format handed to the drawing call may treat
    // an ampersand as a prefix, so the raw string alone would prove nothing.
    EXPECT_EQ(platform::DisplayedText(texts[0].text, texts[0].format), CString("A&B"));
    EXPECT_EQ(texts[0].weight, 700);
    EXPECT_EQ(texts[0].rect.left, dlg.m_List.CellRect(0, 2).left + 2);
}

TEST(ReportList, ArrowKeysMoveTheFocusedColumnWithinTheColumns)
{
    ListDlg dlg;
    dlg.Open(3);
    dlg.UserSelect(2201, 0);
    platform::UserKey(dlg, 2201, VK_RIGHT);
    platform::UserKey(dlg, 2201, VK_RIGHT);
    EXPECT_EQ(dlg.m_List.GetFocusColumn(), 2);
    // At the last column the parent must not even be asked, so the count of change messages has to
    // stay the same.
    const size_t asked = dlg.m_ColumnChanges.size();
    platform::UserKey(dlg, 2201, VK_RIGHT);  // the last column: nothing
    EXPECT_EQ(dlg.m_List.GetFocusColumn(), 2);
    EXPECT_EQ(dlg.m_ColumnChanges.size(), asked);
    dlg.m_bVeto = true;
    platform::UserKey(dlg, 2201, VK_LEFT);
    EXPECT_EQ(dlg.m_List.GetFocusColumn(), 2);
    // The parent was asked about going from 2 to 1, and its refusal kept the focus on 2.
    EXPECT_EQ(dlg.m_ColumnChanges.back(), std::make_pair(2, 1));
    dlg.m_bVeto = false;
    // With cell focus off, the left and right keys no longer move the focused column, although the
    // parent would now allow it.
    dlg.m_List.SetCellFocusMode(false);
    platform::UserKey(dlg, 2201, VK_LEFT);
    EXPECT_EQ(dlg.m_List.GetFocusColumn(), 2);
    // Up and down move the selection.
    platform::UserKey(dlg, 2201, VK_DOWN);
    EXPECT_EQ(dlg.m_List.GetNextItem(-1, LVNI_SELECTED), 1);
}

TEST(ReportList, IncrementalSearchWrapsOnceFromItsStart)
{
    ListDlg dlg;
    dlg.m_Fill = [](CListCellInfo& c) { c.m_strText.Format("Item %d", c.GetRow()); };
    dlg.Open(10);
    NMLVFINDITEM find;
    find.hdr.code = LVN_ODFINDITEM;
    find.iStart = 8;
    find.lvfi.flags = LVFI_STRING | LVFI_PARTIAL;
    find.lvfi.psz = "nothing";
    // Drops the rows queried so far, so that the list below holds the search alone.
    dlg.m_Queried.clear();
    EXPECT_EQ(dlg.NotifyParent(2201, find.hdr), -1);
    // With no match each row is asked for once: from the start row 8 to the end, then from 0 up to
    // 7. A second round would never end for a text that is not there.
    EXPECT_EQ(dlg.m_Queried, (std::vector<int>{8, 9, 0, 1, 2, 3, 4, 5, 6, 7}));
    // The comparison ignores case.
    find.lvfi.psz = "ITEM 3";
    EXPECT_EQ(dlg.NotifyParent(2201, find.hdr), 3);
    find.iStart = 40;  // beyond the rows: from 0
    find.lvfi.psz = "item";
    EXPECT_EQ(dlg.NotifyParent(2201, find.hdr), 0);
    // Typing into the list selects the first match after the selection.
    dlg.UserSelect(2201, 2);
    platform::UserMessage(dlg, 2201, WM_CHAR, 'i');
    // Row 2 matches as well, but the search starts behind the selection, so typing the same letter
    // again can move on.
    EXPECT_EQ(dlg.m_List.GetNextItem(-1, LVNI_SELECTED), 3);
    // Search switched off: the parent answers (here: nobody).
    dlg.m_List.SetFindColumn(-2);
    find.lvfi.psz = "item";
    EXPECT_EQ(dlg.NotifyParent(2201, find.hdr), 0);
}

TEST(ReportList, TooltipsOnlyOverItemsAndNotEmpty)
{
    ListDlg dlg;
    // Only row 1 has a tip; the empty one of the other rows tells "no text" apart from "no cell".
    dlg.m_Fill = [](CListCellInfo& c) {
        c.m_strTooltip = c.GetRow() == 1 ? CString("row one's tip") : CString();
    };
    dlg.Open(3);
    TOOLINFO ti;
    EXPECT_EQ(dlg.m_List.OnToolHitTest(CPoint(10, 5), &ti), -1);     // the header
    EXPECT_EQ(dlg.m_List.OnToolHitTest(CPoint(260, 30), &ti), -1);   // right of the columns
    // Three rows end at 22 + 3 * 20 = 82, so y = 110 is below them.
    EXPECT_EQ(dlg.m_List.OnToolHitTest(CPoint(10, 110), &ti), -1);   // below the rows
    // The id carries the cell: row 1, column 1 gives 1002 and, further down, row 0, column 1 gives
    // 2, which fits row * 1000 + column + 1.
    EXPECT_EQ(dlg.m_List.OnToolHitTest(CPoint(90, 50), &ti), 1002);  // row 1, column 1
    // Asks the tooltip to fetch its text later, through the notification sent next.
    EXPECT_EQ(ti.lpszText, LPSTR_TEXTCALLBACK);
    NMTTDISPINFO tip;
    tip.hdr.code = TTN_NEEDTEXTW;
    // The text request names the cell only by the id from the hit test, so the list must be able
    // to turn it back into a row and column.
    tip.hdr.idFrom = ti.uId;
    dlg.m_List.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip.lpszText, nullptr);
    EXPECT_STREQ(tip.lpszText, "row one's tip");
    // The hit test still finds the cell when its tip is empty; only the request for the text comes
    // back with nothing.
    ASSERT_EQ(dlg.m_List.OnToolHitTest(CPoint(90, 30), &ti), 2);  // row 0: an empty tip
    NMTTDISPINFO none;
    none.hdr.code = TTN_NEEDTEXTA;
    none.hdr.idFrom = ti.uId;
    dlg.m_List.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&none));
    EXPECT_EQ(none.lpszText, nullptr);
    EXPECT_STREQ(none.szText, "");
    // What the view shows as the mouse moves.
    EXPECT_EQ(dlg.m_List.ToolTipAt(CPoint(90, 50)), CString("row one's tip"));
    EXPECT_EQ(dlg.m_List.ToolTipAt(CPoint(90, 30)), CString());
    EXPECT_EQ(dlg.m_List.ToolTipAt(CPoint(10, 5)), CString());
}

TEST(ReportList, EnterNeverReachesTheDefaultButton)
{
    ListDlg dlg;
    dlg.Open(3);
    dlg.UserSelect(2201, 0);
    // Enter is sent by both helpers, the free function and the dialog's own. With IDOK as default
    // button a dialog would normally turn it into OnOK, so the list has to keep the key for
    // itself.
    platform::UserKey(dlg, 2201, VK_RETURN);
    dlg.UserKey(2201, VK_RETURN);
    EXPECT_EQ(dlg.m_Oks, 0);
}

TEST(ReportList, ClicksAndHeaderRightClicksSendTheirRecords)
{
    ListDlg dlg;
    dlg.m_Fill = [](CListCellInfo& c) {
        if (c.GetColumn() == 0) c.m_bCheckBox = true;
    };
    dlg.Open(4);
    // x = 130 lies in column 1 (80..180), and (70 - 22) / 20 = 2.4 puts y in row 2.
    platform::UserMessage(dlg, 2201, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 70));
    ASSERT_EQ(dlg.m_Clicks.size(), 1u);
    EXPECT_EQ(dlg.m_Clicks[0].row, 2);
    EXPECT_EQ(dlg.m_Clicks[0].column, 1);
    EXPECT_FALSE(dlg.m_Clicks[0].onCheckBox);
    // One click does three things besides sending the record: it moves the focused column, selects
    // the row and still notifies the parent.
    EXPECT_EQ(dlg.m_List.GetFocusColumn(), 1);
    EXPECT_EQ(dlg.m_List.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(dlg.m_ParentClicks, 1);  // the parent gets the click too
    // On the check box square of column 0 (the cell's height wide).
    platform::UserMessage(dlg, 2201, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 30));
    ASSERT_EQ(dlg.m_Clicks.size(), 2u);
    // y = 30 is in row 0 (22..42), and x = 5 is within the 20 pixels of the check box.
    EXPECT_EQ(dlg.m_Clicks[1].row, 0);
    EXPECT_EQ(dlg.m_Clicks[1].column, 0);
    EXPECT_TRUE(dlg.m_Clicks[1].onCheckBox);
    EXPECT_FALSE(dlg.m_Clicks[1].onImage);
    // The header: which column was right-clicked, and where.
    platform::UserMessage(dlg, 2201, WM_RBUTTONUP, 0, MAKELPARAM(200, 8));
    platform::UserMessage(dlg, 2201, WM_RBUTTONUP, 0, MAKELPARAM(280, 8));
    ASSERT_EQ(dlg.m_HeaderClicks.size(), 2u);
    EXPECT_EQ(dlg.m_HeaderClicks[0].column, 2);
    EXPECT_EQ(dlg.m_HeaderClicks[0].x, 200);
    EXPECT_EQ(dlg.m_HeaderClicks[0].y, 8);
    // x = 280 is behind the last column at 240. The record is sent all the same, with -1 for no
    // column.
    EXPECT_EQ(dlg.m_HeaderClicks[1].column, -1);
}

// Five rows show (four whole): the bar, the wheel and the selection scroll
// within the rows.
TEST(ReportList, ScrollsWithinItsRows)
{
    ListDlg dlg;
    dlg.Open(20);
    int pos = -1, range = 0, page = 0;
    ASSERT_TRUE(dlg.m_List.VerticalScroll(pos, range, page));
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(range, 20);
    EXPECT_EQ(page, 4);
    dlg.m_List.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0));
    EXPECT_EQ(dlg.m_List.GetTopIndex(), 4);
    // The top row is drawn directly under the header, so row 4 has taken the place of row 0.
    EXPECT_EQ(dlg.m_List.CellRect(4, 0).top, 22);
    dlg.m_List.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50));
    // The thumb position 50 is cut to 20 rows - 4 per page = 16, so the list never scrolls past
    // its end.
    EXPECT_EQ(dlg.m_List.GetTopIndex(), 16);  // the last page
    dlg.m_List.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0));
    EXPECT_EQ(dlg.m_List.GetTopIndex(), 15);
    platform::UserMessage(dlg, 2201, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    // 120 is one notch of the wheel, which scrolls three rows up: 15 - 3 = 12.
    EXPECT_EQ(dlg.m_List.GetTopIndex(), 12);
    dlg.UserSelect(2201, 0);
    platform::UserKey(dlg, 2201, VK_END);
    EXPECT_EQ(dlg.m_List.GetNextItem(-1, LVNI_SELECTED), 19);
    // Selecting the last row scrolls just far enough to show it whole: rows 16 to 19.
    EXPECT_EQ(dlg.m_List.GetTopIndex(), 16);
    platform::UserKey(dlg, 2201, VK_HOME);
    EXPECT_EQ(dlg.m_List.GetTopIndex(), 0);
}

TEST(ReportList, EmptyListShowsItsEmptyText)
{
    ListDlg dlg;
    dlg.Open(0);
    dlg.m_List.SetEmptyText("No trains yet");
    // Without this flag the test would pass when no such text is drawn, as the checks in the loop
    // would not run.
    bool shown = false;
    for (const DrawOp& o : Paint(dlg))
        if (o.kind == DrawOp::Text && o.text == CString("No trains yet")) {
            shown = true;
            // Ten pixels below the header, which ends at 22.
            EXPECT_EQ(o.rect.top, 32);
            EXPECT_TRUE(o.format & DT_WORDBREAK);
        }
    EXPECT_TRUE(shown);
}

}  // namespace

TEST(ReportList, TheHeaderDragsWidthsAndMovesColumns)
{
    // Columns 80, 100 and 60 wide: borders at 80, 180 and 240.
    struct Case {
        const char* what;
        bool movable;
        int press, release;
        int widths[3];
        int lefts[3];  // header item of each column, in display order
    };
    // A press near a border resizes the column to its left, even where columns may be moved; a
    // press elsewhere drags the column. The width changes by the distance dragged and does not
    // jump to the mouse: 81 to 111 adds 30 to 80, and 180 to 50 would give -30, so it stops at 0.
    // "First onto last" leaves the order 1, 2, 0, with left edges at 0, 100 and 160. A drop at 290
    // is behind all columns and changes nothing.
    const Case cases[] = {
        {"widen by the border", false, 81, 111, {110, 100, 60}, {0, 110, 210}},
        {"narrow the middle column", true, 178, 100, {80, 22, 60}, {0, 80, 102}},
        {"never below 0", false, 180, 50, {80, 0, 60}, {0, 80, 80}},
        {"no moving without the style", false, 40, 200, {80, 100, 60}, {0, 80, 180}},
        {"first onto last", true, 40, 200, {80, 100, 60}, {160, 0, 100}},
        {"last onto first", true, 210, 40, {80, 100, 60}, {60, 140, 0}},
        {"dropped past the columns", true, 40, 290, {80, 100, 60}, {0, 80, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListDlg dlg;
        dlg.Open(4);
        // SetExtendedStyle replaces the whole set, so full-row selection has to be named again.
        if (c.movable) dlg.m_List.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
        platform::UserMessage(dlg, 2201, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.press, 8));
        // Stops halfway, so the result must come from the whole distance and not be added up
        // wrongly from the single moves.
        platform::UserMessage(dlg, 2201, WM_MOUSEMOVE, MK_LBUTTON,
                              MAKELPARAM((c.press + c.release) / 2, 8));
        platform::UserMessage(dlg, 2201, WM_LBUTTONUP, 0, MAKELPARAM(c.release, 8));
        // Both arrays are read by column number, so after a move lefts[0] is where column 0 went
        // and not the leftmost edge.
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(dlg.m_List.GetColumnWidth(col), c.widths[col]) << col;
            EXPECT_EQ(dlg.m_List.HeaderItemRect(col).left, c.lefts[col]) << col;
        }
        EXPECT_TRUE(dlg.m_Clicks.empty()) << "a header press is no cell click";
        EXPECT_EQ(dlg.m_List.GetNextItem(-1, LVNI_SELECTED), -1);
    }
    // A move of the mouse without the button down after a drag changes nothing.
    ListDlg dlg;
    dlg.Open(4);
    platform::UserMessage(dlg, 2201, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 8));
    platform::UserMessage(dlg, 2201, WM_LBUTTONUP, 0, MAKELPARAM(80, 8));
    // The flags still report the left button as held, so only the release before can have ended
    // the drag.
    platform::UserMessage(dlg, 2201, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 8));
    EXPECT_EQ(dlg.m_List.GetColumnWidth(0), 80);
}

TEST(ReportList, CellImagesComeFromTheImageListWashedWhenSelected)
{
    // The cells hold a pointer to this list, so it is declared before the dialog and outlives it.
    CImageList list;
    list.Create(11, 11, 0, 1, 1);
    list.Add(373, RGB(255, 0, 255));  // one 11-pixel image
    ListDlg dlg;
    dlg.m_Fill = [&list](CListCellInfo& c) {
        if (c.GetColumn() != 1) return;
        c.m_pImageList = &list;
        // Index 5 does not exist in a list of one image. Such a cell yields an Image operation
        // instead of a Bitmap, counted below as unresolved.
        c.m_nImage = c.GetRow() == 2 ? 5 : 0;  // row 2: no such image
    };
    dlg.Open(3);
    dlg.UserSelect(2201, 1);
    std::vector<const DrawOp*> pictures;
    int unresolved = 0;
    // Kept until the end of the test, because pictures holds pointers into it.
    const std::vector<DrawOp> ops = Paint(dlg);
    for (const DrawOp& o : ops) {
        if (o.kind == DrawOp::Bitmap) pictures.push_back(&o);
        unresolved += o.kind == DrawOp::Image;
    }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(unresolved, 1);
    // Painting goes from the top down, so pictures[0] is row 0, unselected, and pictures[1] is row
    // 1, selected. Both show the same image, which allows the comparison pixel by pixel.
    for (int row : {0, 1}) {
        const CRect at = dlg.m_List.ImageRect(row, 1);
        EXPECT_EQ(pictures[row]->rect.TopLeft(), at.TopLeft()) << row;
        // The picture is cut to the room the cell has when that is less than its 11 pixels.
        EXPECT_EQ(pictures[row]->rect.Width(), std::min(11, at.Width())) << row;
    }
    // The selected row's picture lies halfway to the selection colour.
    const COLORREF tint = GetSysColor(COLOR_HIGHLIGHT);
    const platform::Pixels& plain = *pictures[0]->bitmap;
    const platform::Pixels& washed = *pictures[1]->bitmap;
    ASSERT_EQ(plain.width, washed.width);
    int differing = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            // Half the distance to the tint in whole numbers: 255 towards 0 gives 255 - 127 = 128.
            // Channel 3 has to stay as it was, or the wash would change the picture's outline.
            const int r = plain.At(x, y)[0], want = r + (GetRValue(tint) - r) / 2;
            EXPECT_EQ(washed.At(x, y)[0], want) << x << "," << y;
            EXPECT_EQ(washed.At(x, y)[3], plain.At(x, y)[3]);
            differing += washed.At(x, y)[0] != r;
        }
    // Had all pixels equalled the tint, the loop would pass without any wash, so at least one must
    // differ.
    EXPECT_GT(differing, 0);
}
