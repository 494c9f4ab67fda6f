#pragma once
// Input beyond a dialog's User... calls, as the wx view and tests give it:
// keys with their modifiers, pastes, and the raw window messages of the
// controls their control objects draw (owner-drawn buttons and areas, a
// report list), with the mouse capture such controls take.
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

namespace platform {

// A control that its control object draws and runs: the view asks it to paint
// and passes it its mouse, key, focus and size messages.
class OwnerDrawn {
public:
    virtual ~OwnerDrawn();
    virtual void PaintClient(CDC& dc, const CRect& client) = 0;
    // The tooltip over a client point; empty for none.
    virtual CString ToolTipAt(CPoint /*point*/) { return CString(); }
    // A control that scrolls vertically: its first shown line, the lines in
    // all and those a page shows; false without a scroll bar. The view sends
    // the bar's requests as WM_VSCROLL.
    virtual bool VerticalScroll(int& /*pos*/, int& /*range*/, int& /*page*/) { return false; }
    // The same across, in pixels; the bar's requests come as WM_HSCROLL.
    virtual bool HorizontalScroll(int& /*pos*/, int& /*range*/, int& /*page*/) { return false; }
    // Whether the pointer shows the hand over the control (after its last move).
    virtual bool HandCursor() const { return false; }
    // The size the control's window wants (zero: the view's default).
    virtual CSize PreferredSize() const { return CSize(); }
    // The client size the view reported last (WM_SIZE).
    CSize ClientSize() const { return m_clientSize; }
    void SetClientSize(CSize size) { m_clientSize = size; }

private:
    CSize m_clientSize;
};

// Whether a control of the template is drawn by its control object: a custom
// area, an owner-draw button or static, a list with LVS_OWNERDRAWFIXED.
bool IsOwnerDrawn(const ControlSpec& spec);
// The same, or a control object that draws itself bound to it (a slider
// that takes over a trackbar).
bool IsOwnerDrawn(const CWnd& wnd, int id);

// The keys a handler sees held (GetKeyState) while the object lives.
class KeysHeld {
public:
    explicit KeysHeld(UINT modifiers);  // MK_CONTROL, MK_SHIFT
    ~KeysHeld();
    KeysHeld(const KeysHeld&) = delete;
    KeysHeld& operator=(const KeysHeld&) = delete;

private:
    bool m_ctrl, m_shift;
};

// A key pressed and released with the modifiers held: through the key
// filters; Ctrl+V and Shift+Insert paste into an edit; an owner-drawn
// control gets WM_KEYDOWN and WM_KEYUP; otherwise as CWnd::UserKey.
void UserKey(CWnd& wnd, int id, UINT vk, UINT modifiers = 0);
// A paste into an edit (its menu; primary: the middle button's selection):
// WM_PASTE to its control object.
void UserPaste(CWnd& wnd, int id, bool primary = false);
// A mouse, key, wheel, size or leave message to a control's object; a button
// pressed on it gives it the focus first, WM_SIZE tells an owner-drawn
// control its client size.
LRESULT UserMessage(CWnd& wnd, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// A mouse message to a tree control that hit the item in the zone (TVHT_*),
// as the view's hit test found it, with the keys held (MK_CONTROL, MK_SHIFT).
LRESULT UserTreeMouse(CWnd& wnd, int id, UINT message, HTREEITEM item, UINT zone, UINT keys = 0,
                      CPoint point = CPoint(0, 0));

// The mouse capture of a control object: its messages come to it until released.
void SetCapture(CWnd* control);
bool HasCapture(const CWnd* wnd, int controlId);
CWnd* CaptureHolder();

}  // namespace platform

// The high bit set while the key is held.
SHORT GetKeyState(int vk);
// The holder gets WM_CAPTURECHANGED.
BOOL ReleaseCapture();
