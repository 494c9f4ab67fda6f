#pragma once
// The project tree: a multiple selection of its own (TVIS_SELECTED items) on
// top of the caret, copied into the objects' selected and hidden flags so the
// view, the overlay and the output modules can use them; clicking an item's
// icon hides or shows the body; the view picks and highlights through it.
#include "platform/ui/Controls.h"

class C3DObject;

class CViewTree : public CTreeCtrl {
public:
    // Next in tree order (an item, its children, then its next sibling); any
    // other code is a relation of the control.
    static constexpr UINT kTreeOrder = 15;
    // How far the mouse may move with the button down before it is a drag.
    static constexpr int kDragDistance = 4;

    void DeselectAll(int unused = 0);
    // Among the visible items, from the top.
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    // In tree order, collapsed branches included.
    int GetSelectedCount() const;
    HTREEITEM GetNextTreeItem(HTREEITEM item, UINT code) const;
    void SelectRange(HTREEITEM anchor, HTREEITEM item);
    void SelectMultiple(HTREEITEM item, UINT keys, CPoint point);
    // state 0: from the item's state image; 1 shows, anything else hides, the
    // whole subtree with it.
    void ToggleHidden(HTREEITEM item, int state);
    void UpdateObjectFlags();
    void HighlightNearestObject();
    void PickObjectAt();

    C3DObject* ObjectOf(HTREEITEM item) const
    {
        return item ? reinterpret_cast<C3DObject*>(GetItemData(item)) : nullptr;
    }
    bool IsSelected(HTREEITEM item) const { return GetItemState(item, TVIS_SELECTED) != 0; }
    HTREEITEM AnchorItem() const { return m_hFirstSelectedItem; }

protected:
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    // The control's own selection change reaches the parent only while the
    // selection is complete.
    BOOL OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnSetFocusTree(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnKillFocusTree(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // The nearest object to the view's pick line (step shared by the hover
    // highlight and the click pick); 0 when none.
    HTREEITEM NearestItem(bool skipPlates) const;
    void NotifySelChanged(HTREEITEM item);
    void ShowInProperties(HTREEITEM item);

    bool m_bSelectPending = false;
    CPoint m_ptClick{0, 0};
    HTREEITEM m_hClickedItem = 0;
    HTREEITEM m_hFirstSelectedItem = 0;
    bool m_bSelectionComplete = true;
    bool m_bEditLabelPending = false;
    UINT_PTR m_idTimerEdit = 0;
};
