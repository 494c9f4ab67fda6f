/*
 * Gives the frame first look at each key of the wx window, first as an accelerator, then as a
 * WM_KEYDOWN for PreTranslateMessage. A key neither of them takes stays skipped, so wx passes it
 * on to the focused control.
 */
#include "main/frame/FrameKeys.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "main/frame/Accelerators.h"
#include "main/frame/MainFrame.h"

namespace tessarin {

void BindFrameKeys(wxFrame& window, CMainFrame& frame, std::weak_ptr<bool> alive)
{
    CMainFrame* f = &frame;
    f->m_keyInTextField = [] {
        wxWindow* focus = wxWindow::FindFocus();
        return dynamic_cast<wxTextCtrl*>(focus) || dynamic_cast<wxComboBox*>(focus) ||
               dynamic_cast<wxSpinCtrl*>(focus) || dynamic_cast<wxSpinCtrlDouble*>(focus);
    };
    window.Bind(wxEVT_CHAR_HOOK, [alive, f](wxKeyEvent& e) {
        e.Skip();
        // The owner is tested before f is touched, as the window can outlive the frame.
        if (!alive.lock() || !f->IsWindow()) return;
        int key = e.GetKeyCode();
        // The accelerator table; in a text field its own undo and redo win.
        const bool inField = f->m_keyInTextField && f->m_keyInTextField();
        const UINT cmd =
            tessarin::AcceleratorCommand(key, e.ControlDown(), e.AltDown(), e.ShiftDown(), WXK_F1);
        if (cmd && !(inField && (cmd == kCmdEditUndo || cmd == kCmdEditRedo))) {
            e.Skip(false);
            f->SendMessage(WM_COMMAND, cmd);
            return;
        }
        if (key == WXK_DELETE) key = VK_DELETE;
        // Key codes above 0xFF, such as WXK_LEFT with 314, have no matching Windows code here and
        // stay with the toolkit.
        if (key <= 0 || key > 0xFF) return;
        MSG msg{nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0};
        if (f->PreTranslateMessage(&msg)) e.Skip(false);
    });
}

}  // namespace tessarin
