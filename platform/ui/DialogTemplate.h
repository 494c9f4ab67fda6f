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
    int buddy = 0;             // spin: the edit it steps (0 = the control before it);
                               // static: the field it stands beside, as a unit label
    DWORD style = 0;           // WS_GROUP, WS_DISABLED, UDS_*, CBS_*, LVS_* ...
    bool hidden = false;
};

struct DialogTemplate {
    UINT id = 0;
    CString caption;
    std::vector<ControlSpec> controls;

    const ControlSpec* Find(int controlId) const;
};

// How a template is shown: a dialog of its own, or a page inside a pane.
enum class TemplateUse { Dialog, Page };

// Templates by resource id, so dialogs can be made from their id. Every
// registered template is also in the list the screen test opens.
void RegisterTemplate(const DialogTemplate& t, TemplateUse use = TemplateUse::Dialog);
const DialogTemplate* FindTemplate(UINT id);
struct RegisteredTemplate {
    const DialogTemplate* t;
    TemplateUse use;
};
std::vector<RegisteredTemplate> RegisteredTemplates();

// Registers a template when the program starts (a static object beside it).
struct TemplateRegistration {
    explicit TemplateRegistration(const DialogTemplate& t, TemplateUse use = TemplateUse::Dialog)
    {
        RegisterTemplate(t, use);
    }
};

}  // namespace platform
