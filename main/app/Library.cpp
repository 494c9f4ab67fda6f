/*
 * Connects a list of stored parameter sets with the gear designer registered through
 * SetGearDesigner. Saving takes the designer's current values to the library under the typed name;
 * loading goes the other way, from the selected name into the designer. Both close the dialog on
 * success, while deleting keeps it open and rebuilds the list.
 */
#include "main/app/Library.h"

#include "platform/ui/Controls.h"

using platform::Ctl;

namespace tessarin {
namespace {
// Borrowed pointer, never deleted here; it is null until a designer is set, so users test it
// first.
GearParamDesigner* g_designer = nullptr;
}

GearParamDesigner* GearDesigner()
{
    return g_designer;
}

void SetGearDesigner(GearParamDesigner* designer)
{
    g_designer = designer;
}

}  // namespace tessarin

const platform::DialogTemplate& CLibrary::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Load/Save Gear Settings",
                                            {
                                                {1224, Ctl::ListBox, "", "", 0, LBS_NOTIFY},
                                                {1222, Ctl::Button, "Load Selected"},
                                                {1225, Ctl::Button, "Delete Selected"},
                                                {1223, Ctl::Static, "Name"},
                                                {1001, Ctl::Edit, ""},
                                                {1142, Ctl::Button, "Save Current As"},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

BEGIN_MESSAGE_MAP(CLibrary, CDialog)
ON_BN_CLICKED(1222, &CLibrary::OnLoad)
ON_BN_CLICKED(1225, &CLibrary::OnDelete)
ON_BN_CLICKED(1142, &CLibrary::OnSave)
END_MESSAGE_MAP()

namespace {
const platform::TemplateRegistration kRegistration(CLibrary::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CLibrary::CLibrary() : CDialog(Template()) {}

BOOL CLibrary::OnInitDialog()
{
    // The base call comes first, since the lines after it need the controls.
    CDialog::OnInitDialog();
    FillList();
    SetDlgItemText(1001, "Untitled");
    return TRUE;
}

void CLibrary::FillList()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(1224));
    // Emptied first, or a refill after a delete would list the names twice.
    list->ResetContent();
    for (const CString& name : tessarin::ParamLibrary::ListNames()) list->AddString(name);
    list->SetCurSel(-1);
}

CString CLibrary::SelectedName() const
{
    auto* list = static_cast<CListBox*>(GetDlgItem(1224));
    CString name;
    // With no selection the index is negative and the name stays empty, which callers take as
    // nothing to do.
    if (const int sel = list->GetCurSel(); sel >= 0) list->GetText(sel, name);
    return name;
}

void CLibrary::OnSave()
{
    tessarin::GearParamDesigner* designer = tessarin::GearDesigner();
    if (!designer) return;
    CString name;
    GetDlgItemText(1001, name);
    // A failed save leaves the dialog open, with the typed name still there for another try.
    if (tessarin::ParamLibrary::Save(name, designer->CurrentParams())) EndDialog(IDOK);
}

void CLibrary::OnLoad()
{
    tessarin::GearParamDesigner* designer = tessarin::GearDesigner();
    const CString name = SelectedName();
    if (!designer || name.IsEmpty()) return;
    tessarin::GearParamSet set;
    // The set is read into a local first, so a failed load leaves the designer untouched.
    if (!tessarin::ParamLibrary::Load(name, set)) return;
    designer->ApplyParams(set);
    EndDialog(IDOK);
}

void CLibrary::OnDelete()
{
    const CString name = SelectedName();
    if (name.IsEmpty()) return;
    tessarin::ParamLibrary::Delete(name);
    // Rereads the names, so the list shows what the library still holds, and clears the selection:
    // a second click deletes nothing until another row is picked.
    FillList();
}
