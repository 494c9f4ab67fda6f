#pragma once
// A report list that draws every cell itself and asks its parent for each
// cell's content (message 3003 with a CListCellInfo). A cell may show a check
// box, an image, a progress bar and text. It keeps a focused column for the
// arrow keys, searches owner-data rows as the user types, and tells its
// parent of column changes (3004), cell clicks (3005) and header right clicks
// (3006); wParam is the list, lParam the record, owned by the list.
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "main/controls/ListCellInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UserInput.h"

class CReportListCtrl : public CListCtrl, public platform::OwnerDrawn {
public:
    enum : UINT {
        kQueryCellInfo = 3003,
        kColumnChanging = 3004,
        kCellClicked = 3005,
        kHeaderRightClick = 3006,
    };
    struct ColumnChange {  // 3004: the parent may clear allow or pick another column
        int oldColumn;
        int newColumn;
        bool allow;
    };
    struct CellClick {  // 3005
        int row;
        int column;
        bool onImage;
        bool onCheckBox;
    };
    struct HeaderClick {  // 3006: the column under the cursor (-1 none), the cursor
        int column;
        int x;
        int y;
    };

    CReportListCtrl() = default;

    // Resets the one record, fills row, column, states and format, asks the
    // parent. The record stays valid until the next query.
    virtual CListCellInfo* QueryCellInfo(int row, int column);

    void SetCellFocusMode(bool on) { m_bCellFocusMode = on; }
    bool GetCellFocusMode() const { return m_bCellFocusMode; }
    int GetFocusColumn() const { return m_nFocusColumn; }
    // -1: search the focused column, -2: no incremental search.
    void SetFindColumn(int column) { m_nFindColumn = column; }
    void SetEmptyText(const char* text) { m_strEmptyText = text ? text : ""; }
    void SetEmptyText(UINT stringId);  // no string table here: empty
    const CString& GetEmptyText() const { return m_strEmptyText; }
    void SetFocusColumn(int column);

    bool HitTestCell(CPoint point, int& row, int& column, bool* onImage = nullptr,
                     bool* onCheckBox = nullptr);
    // Repaints the visible cells of the rows; part 0 the cell, 1 check box, 2 image, 3 text.
    void InvalidateCells(int firstRow, int lastRow, int column, int part, bool erase = true);

    // Header item and row bounds (the header is m_nHeaderHeight high on top).
    CRect HeaderItemRect(int column) const;
    CRect RowRect(int row) const;
    CRect CellRect(int row, int column);
    CRect CheckBoxRect(int row, int column);
    CRect ImageRect(int row, int column);
    CRect ProgressRect(int row, int column);
    CRect TextRect(int row, int column);
    int GetColumnAlignment(int column) const;  // 0 left, 1 centre, 2 right
    // Records each column's alignment with the column.
    int InsertColumn(int col, const char* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    int GetHotItem() const { return m_nHot; }
    int SetHotItem(int row);
    int GetTopIndex() const { return m_nTop; }
    // Columns in display order (the user may move them); empty: as inserted.
    void SetColumnOrder(const std::vector<int>& order);

    // Enter goes to the list itself, never to the dialog's default button.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A tool over an item only: id row * 1000 + column + 1; -1 elsewhere.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info);
    void PaintClient(CDC& dc, const CRect& client) override;
    // Through OnToolHitTest and the text request, as the tooltip asks.
    CString ToolTipAt(CPoint point) override;
    bool VerticalScroll(int& pos, int& range, int& page) override;

    int m_nHeaderHeight = 22;
    int m_nRowHeight = 20;
    int m_nImageSize = 16;  // of the small images

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tooltip's text requests.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    BOOL OnClick(NMHDR* hdr, LRESULT* result);
    void OnHotTrack(NMHDR* hdr, LRESULT* result);
    void OnGetDispInfo(NMHDR* hdr, LRESULT* result);
    BOOL OnFindItem(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    struct Cell;
    bool HasFocus() const;
    bool FullRowSelect() const { return (GetExtendedStyle() & LVS_EX_FULLROWSELECT) != 0; }
    int VisibleRows() const;
    std::vector<int> Order() const;
    void SelectRow(int row);
    // NM_CLICK or NM_DBLCLK at a client point, reflected first, then to the parent.
    void NotifyMouse(UINT code, int row, int column, CPoint at);
    void EnsureVisible(int row);
    void ScrollTo(int top);
    void ToolText(NMTTDISPINFO* info);
    void Search(char c);
    COLORREF Background(const CListCellInfo& cell) const;
    COLORREF PlainBackground(const CListCellInfo& cell) const;
    COLORREF RowBackground(const CListCellInfo& cell) const;
    COLORREF TextColour(const CListCellInfo& cell) const;
    COLORREF UnselectedTextColour(const CListCellInfo& cell) const;
    void DrawCell(CDC& dc, int row, int column);
    // The image list's picture, cut once and kept; washed for a selected cell.
    std::shared_ptr<const platform::Pixels> ImagePicture(const void* list, int index, UINT style,
                                                         COLORREF blend);
    void DrawHeader(CDC& dc, const CRect& client);
    // The header's own mouse work: a border drags a column's width, an item
    // (with LVS_EX_HEADERDRAGDROP) moves the column to where it is dropped.
    void BeginHeaderDrag(int x);
    void DragHeader(int x);
    void EndHeaderDrag(int x);
    int HeaderColumnAt(int x) const;  // x in header coordinates; -1 none

    int m_nFindColumn = -1;
    bool m_bCellFocusMode = true;
    int m_nFocusColumn = 0;
    CString m_strEmptyText;
    CListCellInfo m_CellInfo;
    std::vector<int> m_formats;
    int m_nHot = -1;
    int m_nTop = 0;      // first row shown
    int m_nScrollX = 0;  // pixels scrolled to the right
    std::vector<int> m_order;
    std::map<std::pair<const void*, int>, std::shared_ptr<const platform::Pixels>> m_images;
    enum class HeaderDrag { kNone, kWidth, kMove } m_headerDrag = HeaderDrag::kNone;
    int m_nDragColumn = -1;
    int m_nDragStartX = 0;
    int m_nDragStartWidth = 0;
    CPoint m_toolPoint;
    CString m_search;
    std::chrono::steady_clock::time_point m_lastChar;
};
