/*
 * Fills a form with a proposed part name and the sizes last accepted, and saves the sizes when the
 * user accepts. The caller sets partKind, gearForm and, for a fixed width, faceWidthGiven before
 * the dialog opens. OnInitDialog turns these into the name and loads the settings; OnOK writes the
 * settings back for the next time.
 */
#include "older/dialogs/CreateDlg.h"

#include <cstdlib>

#include "older/engine/MechanismEngine.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
constexpr int kName = 399, kFaceWidth = 482, kBacklash = 355, kPalletThickness = 567;

// strtod yields 0 for text that does not start with a number; def is not tried again in that case.
double Stored(const char* entry, const char* def)
{
    return std::strtod(
        platform::SettingsStore::Current().GetString("Setup", entry, def).GetString(), nullptr);
}

// Four decimals are kept, so 0.00004 is written as 0.0000 and comes back as 0.
void Store(const char* entry, double value)
{
    CString text;
    text.Format("%.4f", value);
    platform::SettingsStore::Current().WriteString("Setup", entry, text);
}

// The name of a part kind (and of a kind-0 gear's form) before its
// three-digit number; null keeps "Gear-".
const char* NamePrefix(int kind, int form)
{
    static const char* const kForms[] = {"Involute-", "Sprocket-", "Pulley-", "Epicycloidic-",
                                         "Helical-",  "Bevel-",    "4-Bar-"};
    switch (kind) {
        case 0:
            return form >= 0 && form <= 6 ? kForms[form] : nullptr;
        case 1:
            return "PinSpur-";
        case 2:
            return "Elliptical-";
        case 3:
            return "CageGear-";
        case 5:
            return "Imaginary-";
        case 6:
            return "Ratchet-";
        case 12:
            return "Centrode-";
        default:
            return nullptr;
    }
}
}  // namespace

const platform::DialogTemplate& CCreateDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Create Solid Gear",
        {
            {kName, Ctl::Edit, "Gear Name: "},
            {kFaceWidth, Ctl::NumberEdit, "FaceWidth"},
            {kBacklash, Ctl::NumberEdit, "Backlash"},
            {kPalletThickness, Ctl::NumberEdit, "Pallet Thickness"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CCreateDlg::Template());
}  // namespace

CCreateDlg::CCreateDlg(CWnd* pParent) : CDialog(Template(), pParent) {}

void CCreateDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kName, name);
    DDX_Text(pDX, kFaceWidth, faceWidth);
    DDX_Text(pDX, kBacklash, backlash);
    DDX_Text(pDX, kPalletThickness, palletThickness);
}

BOOL CCreateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // At least three digits, zero-filled: 7 gives Gear-007 and 1234 gives Gear-1234. This name
    // stands when NamePrefix returns null.
    name.Format("Gear-%.3d", g_nextPartNumber);
    if (!faceWidthGiven) faceWidth = Stored("LastThick", "5.0");
    backlash = Stored("LastBacklash", "0.0");
    palletThickness = Stored("LastPThick", "5.0");
    if (CWnd* w = GetDlgItem(kPalletThickness)) w->EnableWindow(FALSE);
    if (partKind == 9) {
        name = "Escapement";
        if (CWnd* w = GetDlgItem(kPalletThickness)) w->EnableWindow(TRUE);
    } else {
        if (const char* prefix = NamePrefix(partKind, gearForm))
            name.Format("%s%.3d", prefix, g_nextPartNumber);
        // The number is used up as the dialog opens, so cancelling leaves a gap in the numbering;
        // an escapement takes none.
        ++g_nextPartNumber;
    }
    // The members were set after the base class call, so they need this transfer to reach the
    // controls.
    UpdateData(FALSE);
    return TRUE;
}

void CCreateDlg::OnOK()
{
    // A failed transfer leaves the dialog open with nothing stored.
    if (!UpdateData(TRUE)) return;
    Store("LastThick", faceWidth);
    Store("LastBacklash", backlash);
    Store("LastPThick", palletThickness);
    EndDialog(IDOK);
}
