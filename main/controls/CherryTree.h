#pragma once
// A tree control that draws every row itself: its own font, per-item text
// colours, bold and italic items and indents, images before and after the
// text (animated ones too), its own expand and collapse bitmaps, horizontal
// scrolling and hot tracking; and multiple selection with Ctrl and Shift
// clicks, a rubber band and the arrow keys. Items, the caret and expansion
// stay the tree control's. Rows whose item data is 999 are category rows and
// never become the caret through the control.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "main/controls/TreeItemInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Font.h"
#include "platform/ui/UserInput.h"

class CCherryTree : public CTreeCtrl, public platform::OwnerDrawn {
public:
    // Style bits the control reads besides the tree's own: hot tracking only
    // over items with children, and a click on a label toggling expansion.
    static constexpr DWORD kHotParentsOnly = 0x10000;
    static constexpr DWORD kClickToggles = 0x20000;
    static constexpr DWORD_PTR kCategoryData = 999;
    static constexpr UINT_PTR kAnimationTimer = 37692;
    static constexpr UINT_PTR kScrollTimer = 1;
    // Where AddItem... puts an image: before the text at the head or the end,
    // after it likewise; any other value below 0x10000000 replaces that id.
    static constexpr int kLeadingHead = -1;
    static constexpr int kLeadingEnd = -2;
    static constexpr int kTrailingHead = -3;
    static constexpr int kTrailingEnd = -4;

    CCherryTree() = default;
    ~CCherryTree() override;

    // ---- drawing and attributes ----
    bool SetTreeFont(const CFont* font);
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    // The tree control's own indent; the rows step by the default indent.
    BOOL SetIndent(UINT indent)
    {
        m_nNativeIndent = indent;
        return TRUE;
    }
    UINT GetIndent() const { return m_nNativeIndent; }
    void SetDefaultIndent(int pixels) { m_nDefaultIndent = pixels; }
    int GetDefaultIndent() const { return m_nDefaultIndent; }
    void SetImageGap(int pixels);
    void SetSelectionColors(COLORREF focused, COLORREF unfocused);
    void SetSelectedTextColors(COLORREF focused, COLORREF unfocused);
    // The expand and collapse bitmaps from the program's bitmap resources.
    bool LoadStateBitmaps(UINT expandedId, UINT collapsedId);
    bool SetItemColor(HTREEITEM item, COLORREF colour);
    COLORREF GetItemColor(HTREEITEM item) const;
    bool SetItemFontStyle(HTREEITEM item, bool bold, bool italic);
    bool SetItemIndent(HTREEITEM item, int pixels, bool recursive);
    TreeItemInfo* GetItemInfo(HTREEITEM item) const;
    const TreeItemLayout* GetItemLayout(HTREEITEM item) const;
    bool ItemExists(HTREEITEM item) const;
    // The item height of the rows (SetTreeFont sets it from the font).
    int GetItemHeight() const { return m_nItemHeight; }
    SHORT SetItemHeight(SHORT height);

    // Images; each returns the new image's id, 0 when nothing was attached.
    int AddItemImage(HTREEITEM item, int imageListIndex, int position);
    int AddItemBitmap(HTREEITEM item, tessarin::TreeBitmap bitmap, int position);
    int AddItemIcon(HTREEITEM item, tessarin::TreeBitmap icon, int position);
    int AddItemAnimation(HTREEITEM item, int position, int count,
                         const tessarin::TreeBitmap* frames);
    bool RemoveItemImage(HTREEITEM item, int imageId);
    int SetAnimationDelay(int ms);
    int GetAnimationDelay() const { return m_nAnimationDelay; }
    bool IsAnimationTimerRunning() const { return m_bAnimationTimer; }

    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    // Depth first: the first child, else the next sibling, else an ancestor's.
    HTREEITEM GetNextItemInOrder(HTREEITEM item) const;

    // From the rows as last drawn: the item under a client point and the zone.
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    // The label (or the whole row across the client) of a drawn item; false
    // and empty when it was never drawn or lies outside the client area.
    bool GetItemDrawRect(HTREEITEM item, CRect& rect, bool labelOnly) const;
    // The item's row (or its label) where it is now; false when it is hidden.
    bool GetItemRect(HTREEITEM item, CRect* rect, bool labelOnly) const;
    // Draws one row into rect and records its layout.
    void DrawItem(HTREEITEM item, CDC& dc, const CRect& rect);
    HTREEITEM GetHotItem() const { return m_hHot; }
    int GetScrollX() const { return m_nScrollX; }
    int GetTopIndex() const { return m_nTop; }
    bool IsHorizontalBarShown() const { return m_bHorzBar; }
    BOOL EnsureVisible(HTREEITEM item);

    // ---- selection ----
    bool EnableMultiSelect(bool enable);
    bool IsMultiSelect() const { return m_bMultiSelect; }
    BOOL SelectItem(HTREEITEM item);
    void SelectItemAt(CPoint point);
    // Bit 1 the caret, bit 2 selected; the other bits are the tree's own.
    bool SetItemStateEx(HTREEITEM item, UINT state, UINT mask);
    UINT GetItemStateEx(HTREEITEM item, UINT mask) const;
    bool SetFocusItem(HTREEITEM item);
    bool IsSelected(HTREEITEM item) const;
    void SelectAllVisible(bool select);
    void SelectAll(bool select, HTREEITEM except);
    void SelectRange(HTREEITEM a, HTREEITEM b, bool clearOthers);
    // True when the caret was among the children visited.
    bool SelectChildren(HTREEITEM parent, bool select, bool recursive);
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    int GetSelectedCount() const;
    void GetSelectedItems(std::vector<HTREEITEM>& items) const;
    bool SetRubberBandLabelOnly(bool labelOnly);
    HTREEITEM GetAnchor() const { return m_hAnchor; }
    bool IsTracking() const { return m_click.has_value() || m_band.has_value(); }
    // WM_NOTIFY to the parent with the tree's id; true when it answered non-zero.
    using CWnd::NotifyParent;
    bool NotifyParent(NMHDR& hdr);

    // The 3D view's redraw, run when the tree collapses or expands in
    // multiple-selection mode (the program installs it).
    static void SetViewRedraw(std::function<void()> redraw);

    // ---- the window ----
    void PaintClient(CDC& dc, const CRect& client) override;
    bool VerticalScroll(int& pos, int& range, int& page) override;
    bool HorizontalScroll(int& pos, int& range, int& page) override;
    bool HandCursor() const override { return m_bHandCursor; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PreSubclassWindow() override;

    static bool GetBitmapSize(const tessarin::TreeBitmap& bitmap, int& width, int& height);
    // A new 32 x 32 bitmap with the icon drawn at (0, 0).
    static tessarin::TreeBitmap BitmapFromIcon(const tessarin::TreeBitmap& icon);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnContextMenu(CWnd* pWnd, CPoint screen) override;
    BOOL OnItemExpanding(NMHDR* hdr, LRESULT* result);
    BOOL OnSelChanging(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    struct ClickTrack {
        HTREEITEM item;
        bool left;
        UINT keys;
        CPoint press;
    };
    struct BandTrack {
        bool left;
        UINT keys;
        CPoint press;
        CPoint anchor;  // in content coordinates
        int rowHeight;
        std::vector<HTREEITEM> snapshot;
        bool dragging = false;
        CRect band;
        CPoint last;
        int pausedAnimations = 0;
    };
    enum class ClickEnd { Click, Drag, None };

    bool Focused() const;
    CRect Client() const;
    std::vector<HTREEITEM> Visible() const;
    int RowsPerPage() const;
    TreeItemInfo& Info(HTREEITEM item);
    bool TouchItem(HTREEITEM item);
    int AttachImage(HTREEITEM item, std::unique_ptr<CTreeItemImage> image, int position);
    void Forget(HTREEITEM item);
    void UpdateAnimationTimer();
    void UpdateHorizontalScrollBar();
    void ScrollTo(int top);
    void ScrollToCaret();
    void Native(UINT message, WPARAM wParam, LPARAM lParam);
    void TrackHot(CPoint point);
    void SetHot(HTREEITEM item);
    void NotifyItem(UINT code, HTREEITEM item, bool asNew, CPoint drag = CPoint());

    // Mouse and keys in multiple-selection mode.
    void MouseDown(bool left, UINT keys, CPoint point);
    void ClickSelect(HTREEITEM item, bool left, UINT keys, HTREEITEM caretBefore);
    void TrackItemClick(HTREEITEM item, bool left, UINT keys, CPoint press);
    void ClickMessage(UINT message, CPoint point);
    void EndClick(ClickEnd how);
    void TrackRubberBand(bool left, UINT keys, CPoint press);
    void BandPointer(CPoint point);
    void EndBand();
    void UpdateRubberBandSelection(const CRect& band, UINT keys, std::vector<HTREEITEM>& snapshot);
    void OnKeyDown(UINT vk);

    bool m_bMultiSelect = true;
    HTREEITEM m_hAnchor = 0;
    HTREEITEM m_hHot = 0;
    bool m_bHandCursor = false;
    bool m_bBandLabelsOnly = false;
    // normal, heavy, italic, heavy italic
    std::array<std::unique_ptr<CFont>, 4> m_Fonts;
    tessarin::TreeBitmap m_Collapsed;
    tessarin::TreeBitmap m_Expanded;
    int m_nDefaultIndent = 0;
    UINT m_nNativeIndent = 19;
    COLORREF m_crSelFocused = tessarin::kNoColour;
    COLORREF m_crSelUnfocused = tessarin::kNoColour;
    COLORREF m_crBack = tessarin::kNoColour;
    COLORREF m_crSelTextFocused = tessarin::kNoColour;
    COLORREF m_crSelTextUnfocused = tessarin::kNoColour;
    int m_nGap = 2;
    std::map<HTREEITEM, TreeItemLayout> m_Layouts;
    std::map<HTREEITEM, std::unique_ptr<TreeItemInfo>> m_Infos;
    int m_nAnimationDelay = 100;
    int m_nAnimatedImages = 0;
    bool m_bAnimationTimer = false;
    std::map<HTREEITEM, int> m_AnimatedPerItem;
    std::set<HTREEITEM> m_DueForFrame;
    bool m_bHorzBar = false;
    int m_nHorzMax = 0;
    int m_nScrollX = 0;
    int m_nTop = 0;
    int m_nItemHeight = 18;
    bool m_bPainted = false;
    HTREEITEM m_hVisibleOnSize = 0;
    bool m_bPlacedAtSize = false;
    std::optional<ClickTrack> m_click;
    std::optional<BandTrack> m_band;
};
