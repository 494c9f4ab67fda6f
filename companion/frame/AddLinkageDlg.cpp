#include "companion/frame/AddLinkageDlg.h"

#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CAddLinkageDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Add Linkage",
        {
            {IDC_GROUP_LIST, Ctl::ListBox, "Select the group to Link To.", "", 0,
             LBS_SORT | LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL},
            {IDC_RATIO, Ctl::NumberEdit, "Rotation Ratio"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CAddLinkageDlg::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CAddLinkageDlg, CDialogEx)
ON_BN_CLICKED(IDOK, &CAddLinkageDlg::OnBnClickedOk)
END_MESSAGE_MAP()

CAddLinkageDlg::CAddLinkageDlg(CWnd* pParent) : CDialogEx(Template(), pParent) {}

void CAddLinkageDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_GROUP_LIST, m_listGroups);
    DDX_Control(pDX, IDC_RATIO, m_editRatio);
    DDX_Text(pDX, IDC_RATIO, m_dRatio);
}

BOOL CAddLinkageDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // A negative ratio turns the linked group the other way.
    m_editRatio.m_nDecimalPlaces = 4;
    m_editRatio.m_bAllowNegative = TRUE;
    CDrawing* drawing = DocumentDrawing();
    const std::vector<VCadGroup*> groups =
        drawing ? drawing->GetOutermostGroups() : std::vector<VCadGroup*>();
    if (groups.empty()) {
        // Nothing to link to: the dialog ends at once, adding nothing.
        OnBnClickedOk();
        return TRUE;
    }
    for (VCadGroup* g : groups)
        if (g != m_pGroup) m_listGroups.AddString(g->name);
    UpdateData(FALSE);
    return TRUE;
}

void CAddLinkageDlg::OnBnClickedOk()
{
    // A ratio that is not a number keeps the dialog open with its message
    // shown: no link is made with a ratio the user did not type.
    if (!UpdateData(TRUE)) return;
    int picked[kMaxPicked];
    const int n = m_listGroups.GetSelItems(kMaxPicked, picked);
    for (int i = 0; m_pGroup && i < n; ++i) {
        CString name;
        m_listGroups.GetText(picked[i], name);
        GroupLink link;
        link.nameCrc = CPlumoDoc::NameCrc(name);
        link.ratio = m_dRatio;
        m_pGroup->links.push_back(link);
    }
    EndDialog(IDOK);
}
