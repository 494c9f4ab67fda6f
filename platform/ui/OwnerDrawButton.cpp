/*
 * Turns mouse and key messages into a pressed state and a BN_CLICKED command for the owner, and
 * leaves the drawing to DrawItem. DefWindowProc changes the state through SetPressed, which
 * signals a change for ItemState to report at the next paint. Losing the capture or the focus
 * clears the state without a click.
 */
#include "platform/ui/OwnerDrawButton.h"

#include "platform/ui/DrawItem.h"

UINT COwnerDrawButton::ItemState() const
{
    if (!Attached()) return 0;
    UINT state = 0;
    if (m_bPressed) state |= ODS_SELECTED;
    if (!St().enabled) state |= ODS_DISABLED;
    // Both must match, as the owner window can have several controls.
    if (platform::FocusWindow() == m_pOwner && platform::FocusControlId() == m_nID)
        state |= ODS_FOCUS;
    return state;
}

void COwnerDrawButton::PaintClient(CDC& dc, const CRect& client)
{
    DRAWITEMSTRUCT dis =
        platform::WholeItemRecord(this, m_nID, ODT_BUTTON, dc, client, ItemState());
    DrawItem(&dis);
}

void COwnerDrawButton::SetPressed(bool pressed)
{
    // Keeps repeated mouse moves from signalling a change each time.
    if (m_bPressed == pressed) return;
    m_bPressed = pressed;
    if (Attached()) Changed();
}

void COwnerDrawButton::Click()
{
    if (Attached()) m_pOwner->NotifyCommand(m_nID, BN_CLICKED);
}

LRESULT COwnerDrawButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Attached()) return 0;
    const CPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const CSize size = ClientSize();
    const bool inside = at.x >= 0 && at.y >= 0 && at.x < size.cx && at.y < size.cy;
    const bool held = platform::HasCapture(m_pOwner, m_nID);
    switch (message) {
        case WM_LBUTTONDOWN:
            // With the capture, moves and the release still arrive when the pointer is outside the
            // button.
            platform::SetCapture(this);
            SetPressed(true);
            break;
        case WM_MOUSEMOVE:
            // Dragged off while held: drawn raised until it comes back.
            if (held) SetPressed(inside);
            break;
        case WM_LBUTTONUP: {
            // Read before SetPressed clears the state.
            const bool click = m_bPressed && inside;
            SetPressed(false);
            if (held) ReleaseCapture();
            if (click) Click();
            break;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) SetPressed(true);
            if (wParam == VK_RETURN) Click();
            break;
        case WM_KEYUP:
            // If the focus was lost since the key went down, the state is already cleared and no
            // click follows.
            if (wParam == VK_SPACE && m_bPressed) {
                SetPressed(false);
                Click();
            }
            break;
        case WM_CAPTURECHANGED:
            SetPressed(false);
            break;
        default:
            break;
    }
    return 0;
}

void COwnerDrawButton::OnKillFocus(CWnd*)
{
    SetPressed(false);
}
