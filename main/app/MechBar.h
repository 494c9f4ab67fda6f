#pragma once
// The "Tools" palette: one button per designer or output module, the milling
// modes and the companion launch, in the frame's left pane. The frame and the
// module pane are reached through the host.
#include <functional>
#include <map>
#include <vector>

#include "platform/core/String.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/DockablePane.h"

// What the palette asks of the frame, its view and its module pane.
class MechBarHost {
public:
    virtual ~MechBarHost() = default;
    virtual void OpenModule(int /*type*/) {}
    virtual void Enter3AxisMode() {}
    virtual void Enter4thAxisMode() {}
    // The palette's "2.5D CNC" and "4th axis": the bench of that mode.
    virtual void OpenBench3Axis() { Enter3AxisMode(); }
    virtual void OpenBench4thAxis() { Enter4thAxisMode(); }
    // Focus entering the palette: the view previews the open module.
    virtual void SetModuleViewMode(int /*mode*/) {}
    virtual void ResetViewPan() {}
    virtual void RedrawView() {}
    virtual void ShowPropertiesTab(BOOL /*show*/) {}
    virtual void StopSimulation() {}
};

class CMechBar : public CPaneDialog {
public:
    using Launcher = std::function<int(const CString&, const std::vector<CString>&)>;

    // launch defaults to platform::LaunchProcess. Registers template 320.
    explicit CMechBar(MechBarHost& host, Launcher launch = {});

    // Right after Create: drops the "Dev" button and puts the icons on the
    // six icon buttons.
    void InitButtons();

    // A button's command; false for ids the palette leaves to the frame.
    bool OnCommand(int id);
    // Starts zarn from the base folder, which becomes the current directory.
    void OnCad();

    // The module each module button opens; -1 for other ids.
    static int ModuleForButton(int id);
    // The icon resource a button shows; 0 for text buttons.
    static UINT IconForButton(int id);
    // The icon a button shows once InitButtons ran (empty for text buttons).
    const platform::Image& ButtonIcon(int id) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnButton(UINT id) { return OnCommand(static_cast<int>(id)) ? TRUE : FALSE; }
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    MechBarHost& m_Host;
    Launcher m_Launch;
    std::map<int, platform::Image> m_Icons;
    // Puts the icons on the buttons of a wx view they are not on yet.
    void ShowIcons();

    const void* m_pIconView = nullptr;  // the wx view that has them
};

namespace tessarin {
const platform::DialogTemplate& MechBarTemplate();
// The palette's own icons (356, 357, 359, 386, 387, 388), drawn in code:
// 32 x 32 RGBA, transparent outside the drawing. Empty for other ids.
platform::Image PaletteIcon(UINT iconId);
}  // namespace tessarin
