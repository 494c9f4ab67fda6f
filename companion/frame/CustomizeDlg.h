#pragma once
// "Customize": the user's own toolbars (at most ten), each made, named,
// filled with commands of the menus, put in order, emptied and deleted here.
#include <vector>

#include "platform/ui/Dialog.h"

class CMainFrame;
class CMFCToolBar;

class CCustomizeDlg : public CDialog {
public:
    enum { IDD = 126 };
    enum {
        IDC_BARS = 1001,
        IDC_NAME = 1002,
        IDC_NEW = 1003,
        IDC_RENAME = 1004,
        IDC_DELETE = 1005,
        IDC_COMMANDS = 1006,
        IDC_BUTTONS = 1007,
        IDC_ADD = 1008,
        IDC_REMOVE = 1009,
        IDC_UP = 1010,
        IDC_DOWN = 1011,
    };
    explicit CCustomizeDlg(CMainFrame& frame);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnSelectBar();
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnAdd();
    void OnRemove();
    // The chosen button one place earlier or later on its bar.
    void OnMoveUp() { MoveButton(-1); }
    void OnMoveDown() { MoveButton(+1); }

    // The commands offered, in menu order.
    const std::vector<UINT>& Commands() const { return m_commands; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    CMFCToolBar* SelectedBar() const;
    void FillBars(int select);
    void FillButtons();
    CString TypedName() const;
    void MoveButton(int step);

    CMainFrame& m_frame;
    std::vector<UINT> m_commands;
};
