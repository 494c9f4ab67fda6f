/*
 * Keeps a toolbar's buttons and their states, and links them to the frame's commands. Changes to
 * the buttons are reported through m_onChanged for the view to follow. UpdateCmdUI takes enabled
 * and checked from the frame's handlers, and UserClick relies on the enabled state stored there.
 * Both need the frame given to Create and do nothing before it is set.
 */
#include "platform/ui/ToolBar.h"

#include "platform/ui/FrameWnd.h"

BOOL CMFCToolBar::Create(CFrameWnd* pParentWnd, UINT nID)
{
    if (!pParentWnd) return FALSE;
    m_pFrame = pParentWnd;
    m_nID = nID;
    return TRUE;
}

BOOL CMFCToolBar::LoadToolBar(const platform::ToolBarTemplate& t, BOOL bLocked)
{
    m_resourceId = t.id;
    m_bLocked = bLocked;
    m_imageSize = t.imageSize;
    m_buttons.clear();
    int image = 0;
    for (UINT id : t.buttons) {
        Button b;
        b.id = id;
        // Separators use up no image: ids 5, 0, 7 get images 0, -1, 1.
        b.image = id ? image++ : -1;
        m_buttons.push_back(b);
    }
    Changed();
    return TRUE;
}

void CMFCToolBar::EnableCustomizeButton(BOOL bEnable, UINT commandId, const char* text)
{
    m_customizeOn = bEnable != FALSE;
    m_customizeId = commandId;
    m_customizeText = text ? text : "";
    Changed();
}

const CMFCToolBar::Button* CMFCToolBar::FindButton(UINT id) const
{
    // Separators share id 0, so they are never matched. The pointer returned goes into the vector
    // and must not be kept across an insert or a removal.
    for (const Button& b : m_buttons)
        if (b.id != 0 && b.id == id) return &b;
    return nullptr;
}

void CMFCToolBar::InsertButton(const Button& b, int at)
{
    if (at < 0 || at > GetCount()) at = GetCount();
    m_buttons.insert(m_buttons.begin() + at, b);
    Changed();
}

void CMFCToolBar::SetButtonText(int index, const char* text)
{
    if (index < 0 || index >= GetCount()) return;
    m_buttons[static_cast<size_t>(index)].text = text ? text : "";
    Changed();
}

BOOL CMFCToolBar::RemoveButton(int index)
{
    if (index < 0 || index >= GetCount()) return FALSE;
    m_buttons.erase(m_buttons.begin() + index);
    Changed();
    return TRUE;
}

void CMFCToolBar::RemoveAllButtons()
{
    m_buttons.clear();
    Changed();
}

void CMFCToolBar::UpdateCmdUI()
{
    if (!m_pFrame) return;
    bool changed = false;
    for (Button& b : m_buttons) {
        if (b.id == 0) continue;
        CCmdUI ui;
        ui.m_nID = b.id;
        ui.DoUpdate(m_pFrame, TRUE);
        // A negative value means the update left that state unset, so the button keeps the one it
        // had.
        const bool enabled = ui.m_enabled >= 0 ? ui.m_enabled != 0 : b.enabled;
        const bool checked = ui.m_checked >= 0 ? ui.m_checked != 0 : b.checked;
        changed |= enabled != b.enabled || checked != b.checked;
        b.enabled = enabled;
        b.checked = checked;
    }
    // This runs on every idle pass, so the view is told only when some state really differs.
    if (changed) Changed();
}

BOOL CMFCToolBar::UserClick(UINT id)
{
    const Button* b = FindButton(id);
    if (!b || !b->enabled || !m_pFrame) return FALSE;
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}
