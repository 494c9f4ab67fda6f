#pragma once
// A dialog's control table: what the resource template of each dialog holds.
// The layer keeps every control's state by id from it; the wx view lays it out
// with sizers, one static box per named group.
#include <vector>

#include "platform/core/String.h"
#include "platform/ui/WinMessages.h"

namespace platform {

enum class Ctl {
    Static,
    Edit,
    NumberEdit,  // an edit that a numbers-only edit class takes over
    Check,
    Radio,
    Button,
    GroupBox,
    ComboBox,
    ListBox,
    Spin,
    Slider,
    Progress,
    ListCtrl,  // list/report control
    Tree,
    Custom,  // custom-drawn area
};

struct ControlSpec {
    int id = 0;
    Ctl kind = Ctl::Static;
    const char* caption = "";  // label, button text, edit's prompt
    const char* group = "";    // the group box it sits in ("" = none)
    int buddy = 0;             // spin: the edit it steps (0 = the control before it)
    DWORD style = 0;           // WS_GROUP, WS_DISABLED, UDS_*, CBS_*, LVS_* ...
    bool hidden = false;
};

struct DialogTemplate {
    UINT id = 0;
    CString caption;
    std::vector<ControlSpec> controls;
    // A page for a wide, low pane: its group boxes flow left to right and wrap,
    // and it scrolls when they do not fit.
    bool flowGroups = false;

    const ControlSpec* Find(int controlId) const;
};

// Templates by resource id, so dialogs can be made from their id.
void RegisterTemplate(const DialogTemplate& t);
const DialogTemplate* FindTemplate(UINT id);

}  // namespace platform
