#include "companion/frame/DialogSlots.h"

#include "companion/dialogs/FastPath.h"
#include "companion/dialogs/HoleDlg.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/frame/AddLinkageDlg.h"
#include "companion/frame/GearsDlg.h"
#include "companion/frame/RenameDlg.h"
#include "companion/frame/UnGroupDlg.h"
#include "companion/view/Options.h"

namespace zarn {

void FillDialogSlots()
{
    PlumoDialogs& slots = GetPlumoDialogs();
    slots.GearName = [](const std::vector<CString>& names, int& selected) {
        CGearsDlg dlg;
        dlg.m_Names = names;
        if (dlg.DoModal() != IDOK) return false;
        selected = dlg.m_nSelected;
        return true;
    };
    slots.NewName = [](CString& name) {
        CRenameDlg dlg;
        dlg.m_strName = name;
        if (dlg.DoModal() != IDOK) return false;
        name = dlg.m_strName;
        return true;
    };
    slots.AddLinkage = [](VCadGroup* group) {
        CAddLinkageDlg dlg;
        dlg.m_pGroup = group;
        return dlg.DoModal() == IDOK;
    };
    slots.ViewOptions = [] {
        Options dlg;
        return dlg.DoModal() == IDOK;
    };
    slots.UnGroup = [](int& choice) {
        CUnGroupDlg dlg;
        if (dlg.DoModal() != IDOK) return false;
        choice = dlg.m_nUngroupMode;
        return true;
    };
    slots.FastPath = [] {
        CFastPath dlg;
        dlg.DoModal();
    };
    // Slot 5, "Hole Pattern"; the other generators have their own libraries.
    slots.Generator = [](int slot) -> CDialog* { return slot == 5 ? new CHoleDlg : nullptr; };
}

void ClearDialogSlots()
{
    PlumoDialogs& slots = GetPlumoDialogs();
    slots.GearName = nullptr;
    slots.NewName = nullptr;
    slots.UnGroup = nullptr;
    slots.AddLinkage = nullptr;
    slots.ViewOptions = nullptr;
    slots.FastPath = nullptr;
    slots.Generator = nullptr;
}

}  // namespace zarn
