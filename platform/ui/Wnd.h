#pragma once
// The window: handler dispatch, posted messages, timers, focus, and the state
// of the controls it was created with (by id). A window that holds controls is
// a dialog, a pane dialog or a form; its controls can be reached by id, or by
// control objects bound to an id (DDX_Control).
#include <map>
#include <memory>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/ControlState.h"

class CDataExchange;

namespace platform {
void MoveFocus(CWnd* wnd, int controlId);
}

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;  // this while the window exists

    HWND GetSafeHwnd() const { return m_hWnd; }
    CWnd* GetParent() const { return m_pParent; }
    void SetParent(CWnd* parent) { m_pParent = parent; }
    int GetDlgCtrlID() const { return m_nID; }
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add);

    // Window lifetime. A destroyed window drops what was posted to it.
    virtual BOOL DestroyWindow();
    BOOL IsWindow() const { return m_hWnd != nullptr; }

    // Text, enable and show: of a control object its control, else the window.
    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow() {}
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Controls by id.
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const char* text);
    UINT GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // Messages. SendMessage dispatches at once; PostMessage after the caller
    // returns to the loop, and not at all if the window is gone by then.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Data exchange between the members and the controls; FALSE when a value
    // could not be read (its message was shown).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Idle update of the controls' enable/check state through the target.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Runs when DDX_Control binds this object to its control.
    virtual void PreSubclassWindow() {}

    // ---- The layer's side (not framework names) ----
    // Builds the control state from a template; the window then exists.
    bool CreateFromTemplate(const platform::DialogTemplate& t, CWnd* parent, UINT id = 0);
    const platform::DialogTemplate* Template() const { return m_template; }
    bool HasControl(int id) const;
    platform::ControlState& Control(int id);
    const platform::ControlState& Control(int id) const;
    std::vector<int> ControlIds() const;
    // The control object bound to an id (DDX_Control), or null.
    CWnd* BoundControl(int id) const;
    void BindControl(int id, CWnd& control);
    // The window holding a control object's state (for a window: itself).
    CWnd* StateOwner() const { return m_pOwner ? m_pOwner : const_cast<CWnd*>(this); }
    // The view tells what changed; the layer tells the view.
    void SetView(std::unique_ptr<platform::WindowView> view);
    platform::WindowView* View() const { return m_view.get(); }
    void Changed(int id);
    const CString& Title() const { return m_title; }

    // User input, as a person at the dialog gives it (the wx view and tests
    // both come through here): each fires what the control would.
    void UserFocus(int id);
    void UserType(int id, const CString& text);     // focus, then keys through the filter
    void UserSetText(int id, const CString& text);  // the edit's new text in one step
    // A key that is not text (arrows ...): through the key filters; an arrow in
    // the buddy of a spin with UDS_ARROWKEYS steps the spin.
    void UserKey(int id, UINT vk);
    void UserClick(int id);
    void UserDoubleClick(int id);
    // Combo, list box, list control row; in a multiple-selection list box a
    // click on the row, which toggles it.
    void UserSelect(int id, int index);
    void UserSpin(int id, bool up);
    void UserSlide(int id, int pos, UINT code = TB_THUMBTRACK);
    void UserSelectTreeItem(int id, HTREEITEM item);
    void UserNotify(int id, UINT code, LPARAM data = 0);  // a custom notification
    // A right click (or the menu key) on a control, 0 for the window itself, at
    // a screen point: WM_CONTEXTMENU to this window.
    void UserContextMenu(int id, CPoint screen);

    // Sends a control's notification to this window (after reflection).
    void NotifyCommand(int id, UINT code);
    LRESULT NotifyParent(int id, NMHDR& hdr);

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual void OnTimer(UINT_PTR /*nIDEvent*/) {}
    virtual void OnSetFocus(CWnd* /*pOldWnd*/) {}
    virtual void OnKillFocus(CWnd* /*pNewWnd*/) {}
    virtual void OnContextMenu(CWnd* /*pWnd*/, CPoint /*screen*/) {}
    virtual void OnHScroll(UINT /*nSBCode*/, UINT /*nPos*/, CWnd* /*pScrollBar*/) {}
    virtual void OnVScroll(UINT /*nSBCode*/, UINT /*nPos*/, CWnd* /*pScrollBar*/) {}
    virtual void OnClose() { DestroyWindow(); }
    virtual void OnDestroy() {}
    // The reflected notification to a bound control; true when it took it.
    bool ReflectCommand(UINT code);
    bool ReflectNotify(NMHDR& hdr, LRESULT* result);

    CWnd* m_pParent = nullptr;
    int m_nID = 0;
    DWORD m_dwStyle = WS_CHILD | WS_VISIBLE;
    CString m_title;
    bool m_visible = false;
    bool m_enabled = true;
    CWnd* m_pOwner = nullptr;  // a control object: the window holding its state

    friend void platform::MoveFocus(CWnd* wnd, int controlId);

private:
    void FocusNotify(int id, bool gained);
    void ClearControls();
    int RadioGroupStart(int index) const;
    int RadioGroupEnd(int index) const;
    int IndexOf(int id) const;

    std::shared_ptr<CWnd*> m_alive;
    const platform::DialogTemplate* m_template = nullptr;
    std::vector<std::unique_ptr<platform::ControlState>> m_controls;
    std::map<int, CWnd*> m_bound;
    mutable std::map<int, std::unique_ptr<CWnd>> m_proxies;
    std::map<UINT_PTR, std::uintptr_t> m_timers;
    std::unique_ptr<platform::WindowView> m_view;
};

namespace platform {
// The focused window and control (id 0 when the window itself has it).
CWnd* FocusWindow();
int FocusControlId();
// Moves the focus as a click or Tab would: the control's kill/set-focus
// notifications, and the windows' own kill/set-focus when focus changes
// between windows (so a module is told when focus enters or leaves it).
void MoveFocus(CWnd* wnd, int controlId);
}  // namespace platform
