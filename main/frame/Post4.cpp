/*
 * Runs the dialog that posts the rotary bench's job. On opening it closes itself if there is
 * nothing to post, otherwise it loads the saved check state and fills the post list. Post then
 * reads the controls and hands the chosen name and a job callback to PostWithDefinition, which
 * loads the definition before running the callback.
 */
#include "main/frame/Post4.h"

#include "main/cam/GCodePost.h"
#include "main/cam/WorkBench4.h"
#include "main/frame/PostRun.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CPost4::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Post 4th Axis code",
        {
            {kPostList, Ctl::ComboBox, "Post Processor", "", 0, CBS_DROPDOWN | CBS_SORT},
            {kAutoOpen, Ctl::Check, "Open in Editor"},
            {1134, Ctl::Button, "Edit Epi/Prolog"},
            {1135, Ctl::Button, "Post"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

// The numbers 1134 and 1135 must match the button ids in Template(), or the clicks reach no
// handler.
BEGIN_MESSAGE_MAP(CPost4, CDialog)
ON_BN_CLICKED(1135, &CPost4::OnPost)
ON_BN_CLICKED(1134, &CPost4::OnEditProEpilog)
END_MESSAGE_MAP()

CPost4::CPost4(CWorkBench4& bench, CGCodePost& post, CWnd* pParent)
    : CDialog(Template(), pParent), m_Bench(bench), m_Post(post)
{
    platform::RegisterTemplate(Template());
}

void CPost4::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, kAutoOpen, m_bAutoOpen);
}

BOOL CPost4::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Passes outlive their item when it is removed: without the item the job
    // path names an object that is gone.
    if (m_Bench.m_JobPath.GetSize() == 0 || !m_Bench.m_pItem) {
        ShowViewMessage("No Toolpaths exist to post.", 0);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The 0 counts only until a value is stored; PostWithDefinition writes this key for both
    // posting dialogs, so they share the last choice.
    m_bAutoOpen = g_ProfileSettings.GetInt("AutoOpenGCode", 0) != 0;
    UpdateData(FALSE);
    tessarin::FillPostList(*static_cast<CComboBox*>(GetDlgItem(kPostList)));
    return TRUE;
}

void CPost4::OnEditProEpilog()
{
    tessarin::EditPostTexts(this, 1);
}

void CPost4::OnPost()
{
    // Brings the check box into m_bAutoOpen before it is passed on.
    UpdateData(TRUE);
    const CString name =
        tessarin::SelectedPostName(*static_cast<CComboBox*>(GetDlgItem(kPostList)));
    tessarin::PostWithDefinition(m_Post, name, m_bAutoOpen != 0,
                                 [this] { return m_Post.Post4thAxisJob(m_Bench); });
}
