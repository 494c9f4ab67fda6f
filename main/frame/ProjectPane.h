#pragma once
// The project-tree pane of the left pane, as far as the frame needs it until
// the panes subsystem brings the tree: it exists, is tab 0 and answers FillTree.
#include "platform/ui/DockablePane.h"

class CProjectPane;
extern CProjectPane* g_pProjectPane;

// Command 32776 "Mouse Selection On/Off".
constexpr UINT ID_MOUSE_SELECTION = 32776;

class CProjectPane : public CDockablePane {
public:
    CProjectPane();
    ~CProjectPane() override;

    // Rebuilds the tree from the database; 0 means the stored "SortType".
    void FillTree(int sortType);
    void OnMouseSelection() { m_bMouseSelection = !m_bMouseSelection; }

    // The program-wide switch the view's left click reads (on at start).
    static bool MouseSelection();

protected:
    // The view shows the project again: design mode 0, free rotation, and
    // "Selected Props" while an output module had the view.
    void OnSetFocus(CWnd* pOldWnd) override;
    DECLARE_MESSAGE_MAP()

private:
    static bool m_bMouseSelection;
};
