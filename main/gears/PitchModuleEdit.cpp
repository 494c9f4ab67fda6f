/*
 * Keeps typed input usable for the gear designers' dialogs. One function mirrors DP and Module
 * into each other while the user types, one puts teeth, orders and module back in range, and one
 * checks that the number edits can be read. The last is meant to run before the fields are read,
 * the range correction after.
 */
#include "main/gears/PitchModuleEdit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"

namespace tessarin {

void MirrorPitchEdit(CWnd& dialog, UINT id, bool& guard)
{
    if (guard) return;
    CString text;
    dialog.GetDlgItemText(static_cast<int>(id), text);
    double v = 0;
    // A half-typed value must not rewrite the other field.
    if (!platform::ParseDialogDouble(text, v)) return;
    if (v == 0) v = 0.001;
    CString other;
    other.Format("%.6f", 25.4 / v);
    // Writing the other edit raises its own change message, which would write back into this one;
    // the guard ends that loop.
    guard = true;
    dialog.SetDlgItemText(id == 1076 ? 1080 : 1076, other.GetString());
    guard = false;
}

bool CorrectTeethOrdersModule(double& teeth, std::initializer_list<int*> orders, double& module)
{
    bool corrected = false;
    // Negated so that NaN, which fails every comparison, is corrected too.
    if (!(teeth >= 4)) {
        teeth = 4;
        corrected = true;
    }
    for (int* order : orders) {
        if (*order < 1) {
            *order = 1;
            corrected = true;
        }
    }
    if (!(module > 0) || !std::isfinite(module)) {
        module = 3.0;
        corrected = true;
    }
    return corrected;
}

bool NumberEditsRead(CWnd& dialog, std::initializer_list<int> textFields, int& refused)
{
    refused = 0;
    const platform::DialogTemplate* t = dialog.Template();
    // Without a template there is nothing to check, so the answer is true.
    if (!t) return true;
    for (const platform::ControlSpec& c : t->controls) {
        if (c.kind != platform::Ctl::Edit || !dialog.HasControl(c.id)) continue;
        if (std::find(textFields.begin(), textFields.end(), c.id) != textFields.end()) continue;
        CString text;
        dialog.GetDlgItemText(c.id, text);
        double v = 0;
        if (platform::ParseDialogDouble(text, v)) continue;
        refused = c.id;
        AfxMessageBox(platform::FieldMessage(c.caption, "enter a number."), MB_ICONEXCLAMATION);
        dialog.UserFocus(c.id);
        return false;
    }
    return true;
}

}  // namespace tessarin
