#pragma once
// A toolbar of the frame: buttons by command id (0 a separator), each
// enabled and checked by the update handlers along the frame's command route
// in the idle pass, a click sending the command to the frame. User toolbars
// are the same bars, filled by the user from the menus' commands.
#include <functional>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CFrameWnd;

namespace platform {
// A toolbar resource: its buttons in order, 0 for a separator.
struct ToolBarTemplate {
    UINT id = 0;
    int imageSize = 32;
    std::vector<UINT> buttons;
};
}  // namespace platform

class CMFCToolBar {
public:
    struct Button {
        UINT id = 0;  // 0: a separator
        CString text;
        int image = -1;  // index into the bar's images, -1 none
        bool enabled = true;
        bool checked = false;
    };

    BOOL Create(CFrameWnd* pParentWnd, UINT nID);
    // Locked bars cannot be customised.
    BOOL LoadToolBar(const platform::ToolBarTemplate& t, BOOL bLocked = FALSE);
    UINT GetID() const { return m_nID; }
    UINT ResourceId() const { return m_resourceId; }
    BOOL IsLocked() const { return m_bLocked; }
    int ImageSize() const { return m_imageSize; }
    CFrameWnd* Frame() const { return m_pFrame; }

    void SetWindowText(const char* title) { m_title = title ? title : ""; }
    const CString& GetWindowText() const { return m_title; }
    void EnableCustomizeButton(BOOL bEnable, UINT commandId, const char* text);
    UINT CustomizeCommand() const { return m_customizeOn ? m_customizeId : 0; }
    const CString& CustomizeText() const { return m_customizeText; }

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    const Button& GetButton(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    const Button* FindButton(UINT id) const;
    void InsertButton(const Button& b, int at = -1);
    void SetButtonText(int index, const char* text);
    BOOL RemoveButton(int index);
    void RemoveAllButtons();

    // The idle pass: each button's state from the frame's route.
    void UpdateCmdUI();
    // A click on an enabled button sends its command to the frame.
    BOOL UserClick(UINT id);

    // The view follows the buttons and their states.
    std::function<void()> m_onChanged;

private:
    void Changed()
    {
        if (m_onChanged) m_onChanged();
    }

    CFrameWnd* m_pFrame = nullptr;
    UINT m_nID = 0;
    UINT m_resourceId = 0;
    BOOL m_bLocked = FALSE;
    int m_imageSize = 16;
    CString m_title;
    bool m_customizeOn = false;
    UINT m_customizeId = 0;
    CString m_customizeText;
    std::vector<Button> m_buttons;
};
