/*
 * Turns input from the view or from tests into the messages and calls that control objects handle,
 * and keeps the mouse capture and the Ctrl and Shift state those handlers read. A key passes the
 * filters of the control and then of its window before it acts; mouse and size messages go to the
 * control object directly. Handlers run inside these calls and may close the window, so the code
 * looks at the window again before it goes on.
 */
#include "platform/ui/UserInput.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"

namespace platform {

namespace {
bool g_ctrlDown = false;
bool g_shiftDown = false;
CWnd* g_captureHolder = nullptr;
OwnerDrawn* g_captureDrawn = nullptr;

bool IsEditKind(Ctl k)
{
    return k == Ctl::Edit || k == Ctl::NumberEdit;
}
}  // namespace

OwnerDrawn::~OwnerDrawn()
{
    // A control destroyed while it holds the capture drops it without WM_CAPTURECHANGED, since its
    // derived part is already gone by now.
    if (g_captureDrawn == this) g_captureHolder = nullptr, g_captureDrawn = nullptr;
}

bool IsOwnerDrawn(const ControlSpec& spec)
{
    // The button and static types are values in a masked field and are compared whole; the list
    // flag is a bit of its own.
    return spec.kind == Ctl::Custom ||
           (spec.kind == Ctl::Button && (spec.style & BS_TYPEMASK) == BS_OWNERDRAW) ||
           (spec.kind == Ctl::Static && (spec.style & SS_TYPEMASK) == SS_OWNERDRAW) ||
           (spec.kind == Ctl::ListCtrl && (spec.style & LVS_OWNERDRAWFIXED));
}

bool IsOwnerDrawn(const CWnd& wnd, int id)
{
    if (!wnd.HasControl(id)) return false;
    return IsOwnerDrawn(wnd.Control(id).spec) ||
           dynamic_cast<OwnerDrawn*>(wnd.BoundControl(id)) != nullptr;
}

KeysHeld::KeysHeld(UINT modifiers) : m_ctrl(g_ctrlDown), m_shift(g_shiftDown)
{
    // The initialisers have already saved the former state, so nested scopes restore it one after
    // the other.
    g_ctrlDown = (modifiers & MK_CONTROL) != 0;
    g_shiftDown = (modifiers & MK_SHIFT) != 0;
}

KeysHeld::~KeysHeld()
{
    g_ctrlDown = m_ctrl;
    g_shiftDown = m_shift;
}

void UserKey(CWnd& wnd, int id, UINT vk, UINT modifiers)
{
    if (!wnd.HasControl(id) || !wnd.Control(id).enabled) return;
    const ControlSpec spec = wnd.Control(id).spec;
    const bool ctrl = (modifiers & MK_CONTROL) != 0, shift = (modifiers & MK_SHIFT) != 0;
    const bool paste = IsEditKind(spec.kind) && ((ctrl && vk == 'V') || (shift && vk == VK_INSERT));
    // Trees take their keys as messages: the class above them moves its selection.
    if (!paste && !IsOwnerDrawn(wnd, id) && spec.kind != Ctl::Tree) {
        // CWnd::UserKey runs both key filters itself; running them here as well would filter the
        // key twice.
        KeysHeld held(modifiers);
        wnd.UserKey(id, vk);
        return;
    }
    KeysHeld held(modifiers);
    CWnd* ctl = wnd.GetDlgItem(id);
    MSG msg{ctl, WM_KEYDOWN, vk, 0};
    if (ctl->PreTranslateMessage(&msg) || wnd.PreTranslateMessage(&msg)) return;
    if (paste) {
        UserPaste(wnd, id);
        return;
    }
    ctl->SendMessage(WM_KEYDOWN, vk, 0);
    // The key-down handler may have closed the window or replaced the control, so the object is
    // looked up afresh.
    if (wnd.IsWindow() && wnd.HasControl(id)) wnd.GetDlgItem(id)->SendMessage(WM_KEYUP, vk, 0);
}

void UserPaste(CWnd& wnd, int id, bool primary)
{
    if (!wnd.HasControl(id) || !wnd.Control(id).enabled) return;
    if (!IsEditKind(wnd.Control(id).spec.kind)) return;
    MoveFocus(&wnd, id);
    // Focus handlers run inside MoveFocus and may close the window.
    if (!wnd.IsWindow()) return;
    PasteSourceScope source(primary);
    wnd.GetDlgItem(id)->SendMessage(WM_PASTE);
}

LRESULT UserMessage(CWnd& wnd, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!wnd.IsWindow() || !wnd.HasControl(id)) return 0;
    // These three report state, so a disabled control still gets them.
    const bool input =
        message != WM_SIZE && message != WM_MOUSELEAVE && message != WM_CAPTURECHANGED;
    if (input && !wnd.Control(id).enabled) return 0;
    // The size is stored before the message goes on, so the handler already reads the new
    // ClientSize.
    if (message == WM_SIZE)
        if (auto* d = dynamic_cast<OwnerDrawn*>(wnd.GetDlgItem(id)))
            d->SetClientSize(CSize(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) MoveFocus(&wnd, id);
    if (!wnd.IsWindow() || !wnd.HasControl(id)) return 0;
    return wnd.GetDlgItem(id)->SendMessage(message, wParam, lParam);
}

LRESULT UserTreeMouse(CWnd& wnd, int id, UINT message, HTREEITEM item, UINT zone, UINT keys,
                      CPoint point)
{
    if (!wnd.HasControl(id) || wnd.Control(id).spec.kind != Ctl::Tree) return 0;
    auto& s = wnd.Control(id);
    s.treeHitItem = item;
    // Without an item the zone passed in is ignored.
    s.treeHitFlags = item ? zone : TVHT_NOWHERE;
    KeysHeld held(keys);
    if (message == WM_LBUTTONDOWN) keys |= MK_LBUTTON;
    if (message == WM_RBUTTONDOWN) keys |= MK_RBUTTON;
    return UserMessage(wnd, id, message, keys, MAKELPARAM(point.x, point.y));
}

void SetCapture(CWnd* control)
{
    // The former holder loses the capture even when the new control turns out not to be
    // owner-drawn and takes none.
    if (g_captureHolder && g_captureHolder != control) ReleaseCapture();
    auto* drawn = dynamic_cast<OwnerDrawn*>(control);
    // Only controls that outlive their capture by design may hold it.
    if (!drawn) return;
    g_captureHolder = control;
    g_captureDrawn = drawn;
    if (CWnd* owner = control->StateOwner(); owner != control)
        owner->Changed(control->GetDlgCtrlID());
}

bool HasCapture(const CWnd* wnd, int controlId)
{
    return g_captureHolder && g_captureHolder->StateOwner() == wnd &&
           g_captureHolder->GetDlgCtrlID() == controlId;
}

CWnd* CaptureHolder()
{
    return g_captureHolder;
}

}  // namespace platform

SHORT GetKeyState(int vk)
{
    const bool down = (vk == static_cast<int>(VK_CONTROL) && platform::g_ctrlDown) ||
                      (vk == static_cast<int>(VK_SHIFT) && platform::g_shiftDown);
    // 0x8000 makes the SHORT negative, so a sign test works too; keys other than Ctrl and Shift
    // read as up.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

BOOL ReleaseCapture()
{
    CWnd* holder = platform::g_captureHolder;
    // Cleared before the notifications, so a handler that asks for the holder or releases again
    // finds none.
    platform::g_captureHolder = nullptr;
    platform::g_captureDrawn = nullptr;
    if (!holder) return TRUE;
    if (CWnd* owner = holder->StateOwner(); owner != holder && owner->IsWindow())
        owner->Changed(holder->GetDlgCtrlID());
    holder->SendMessage(WM_CAPTURECHANGED);
    return TRUE;
}
