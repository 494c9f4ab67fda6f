#pragma once
// The "Tools" palette: one button per designer or output module, the milling
// modes and the companion launch. The button logic is here; the frame and the
// module pane reach it through the host until they land.
#include <functional>
#include <vector>

#include "platform/core/String.h"

// What the palette's buttons ask of the frame and its module pane.
class MechBarHost {
public:
    virtual ~MechBarHost() = default;
    virtual void OpenModule(int /*type*/) {}
    virtual void Enter3AxisMode() {}
    virtual void Enter4thAxisMode() {}
};

class CMechBar {
public:
    using Launcher = std::function<int(const CString&, const std::vector<CString>&)>;

    // launch defaults to platform::LaunchProcess.
    explicit CMechBar(MechBarHost& host, Launcher launch = {});

    // A button's command; FALSE for ids the palette leaves to the frame.
    bool OnCommand(int id);
    // Starts zarn from the base folder, which becomes the current directory.
    void OnCad();

    // The module each module button opens; -1 for other ids.
    static int ModuleForButton(int id);

private:
    MechBarHost& m_Host;
    Launcher m_Launch;
};
