/*
 * Shows a fixed HTML page of tutorial links in a dialog and opens the clicked file or folder from
 * the help folder. The template holds a Custom control as a placeholder, and OnInitDialog puts a
 * wxHtmlWindow into it when the dialog has a wx view. Clicks reach OnLinkClicked, which filters
 * the path, joins it to the help folder and passes it to OpenHelpFile. The page is a constant, so
 * PageHtml can be read without opening a dialog.
 */
#include "main/app/VideoSelect.h"

#include <wx/html/htmlwin.h>
#include <wx/sizer.h>

#include "main/app/AboutDlg.h"
#include "platform/core/Paths.h"
#include "platform/ui/WxDialogView.h"

using platform::Ctl;

namespace {

// Light green, bold Arial text, bold italic Times links; every link is a
// path in the help folder.
constexpr char kPage[] = R"(<html><body bgcolor="#CCFF99">
<font face="Arial" size="3"><b>
<p>These short videos show the program at work, one topic at a time. Click a
title to watch it with your video player.</p>
<p>Round gears: <font face="Times" size="4"><i><a href="Videos/RoundGears1.mp4">Designing a round gear</a></i></font>,
<font face="Times" size="4"><i><a href="Videos/RoundGears2.mp4">Meshing gears on their shafts</a></i></font></p>
<p>The user interface: <font face="Times" size="4"><i><a href="Videos/Interface1.mp4">Ribbon, panes and the 3D view</a></i></font></p>
<p>Undo, redo and the planetary calculator: <font face="Times" size="4"><i><a href="Videos/Undo1.mp4">Undo and redo</a></i></font>,
<font face="Times" size="4"><i><a href="Videos/Planetary1.mp4">The planetary calculator</a></i></font></p>
<p>Escapements: <font face="Times" size="4"><i><a href="Videos/Escapements1.mp4">Dead-beat and recoil escapements</a></i></font>,
<font face="Times" size="4"><i><a href="Videos/Escapements2.mp4">Chronometer and grasshopper escapements</a></i></font></p>
<p>The gear-train calculator: <font face="Times" size="4"><i><a href="Videos/GearTrain1.mp4">Part one: searching a ratio</a></i></font>,
<font face="Times" size="4"><i><a href="Videos/GearTrain2.mp4">Part two: adding the train to the project</a></i></font></p>
<p>Ratchets and Geneva gears: <font face="Times" size="4"><i><a href="Videos/Ratchets1.mp4">Ratchets</a></i></font>,
<font face="Times" size="4"><i><a href="Videos/Geneva1.mp4">Geneva drives</a></i></font></p>
<p>Support items: <font face="Times" size="4"><i><a href="Videos/Support1.mp4">Blowers and bearings</a></i></font>,
<font face="Times" size="4"><i><a href="Videos/Support2.mp4">Collars and Celtic knots</a></i></font></p>
<p>Boxing: <font face="Times" size="4"><i><a href="Videos/Boxing1.mp4">Boxes around a mechanism</a></i></font></p>
<p>Non-circular gears and racks: <font face="Times" size="4"><i><a href="Videos/NonCircular1.mp4">Non-circular gears</a></i></font>,
<font face="Times" size="4"><i><a href="Videos/Racks1.mp4">Racks</a></i></font></p>
<p>G-code: <font face="Times" size="4"><i><a href="Videos/GCode3Axis1.mp4">The 3-axis module</a></i></font>,
<font face="Times" size="4"><i><a href="Videos/GCode4thAxis1.mp4">The 4th-axis module</a></i></font></p>
<p>Slicing: <font face="Times" size="4"><i><a href="Videos/Slicing1.mp4">Slices for laser cutters and printers</a></i></font></p>
<p>All the videos: <font face="Times" size="4"><i><a href="Videos">the tutorial folder</a></i></font></p>
</b></font></body></html>)";

}  // namespace

const platform::DialogTemplate& CVideoSelect::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Help Video Selection ",
                                            {
                                                {IDC_PAGE, Ctl::Custom, ""},
                                                {IDOK, Ctl::Button, "Exit"},
                                            }};
    return t;
}

const char* CVideoSelect::PageHtml()
{
    return kPage;
}

namespace {
// Registers the template during static initialisation. Template() keeps its object in a
// function-local static, so it is built on this first call whatever the order of the other
// globals.
const platform::TemplateRegistration kRegistration(CVideoSelect::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CVideoSelect::CVideoSelect(CWnd* pParent) : CDialog(Template(), pParent)
{
    platform::RegisterTemplate(Template());
}

BOOL CVideoSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* view = dynamic_cast<platform::WxDialogView*>(View());
    // Without a wx view, area stays null and the page is skipped. The dialog still initialises,
    // and OnLinkClicked can be called directly, as the tests do.
    wxWindow* area = view ? view->Widget(IDC_PAGE) : nullptr;
    if (area) {
        // The window belongs to its parent area, which destroys it, so no pointer is kept here.
        auto* html = new wxHtmlWindow(area, wxID_ANY, wxDefaultPosition, wxSize(600, 460));
        html->SetPage(wxString::FromUTF8(kPage));
        // The handler does not call Skip, so wxHtmlWindow treats the click as handled and does not
        // try to load the video as a page.
        html->Bind(wxEVT_HTML_LINK_CLICKED, [this](wxHtmlLinkEvent& e) {
            OnLinkClicked(CString(e.GetLinkInfo().GetHref().utf8_string()));
        });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(html, 1, wxEXPAND);
        area->SetSizer(sizer);
        // The minimum size has to be set before SetSizeHints below, which works out the dialog's
        // size from its sizer; otherwise the page would not count in it.
        area->SetMinSize(wxSize(600, 460));
        view->Window()->GetSizer()->SetSizeHints(view->Window());
        view->Window()->Layout();
    }
    return TRUE;
}

void CVideoSelect::OnLinkClicked(const CString& href)
{
    // Only the page's own paths: nothing outside the help folder opens.
    if (href.IsEmpty() || href[0] == '/' || href.Find("..") >= 0) return;
    // The words go into what the user is told when the target is missing, as in "tutorial video
    // could not be found". Only the bare "Videos" link is called a folder; "Videos/Undo1.mp4" is
    // called a video.
    CString what = href == "Videos" ? "tutorial folder" : "tutorial video";
    tessarin::OpenHelpFile(platform::JoinPath(tessarin::HelpFolder(), href), what);
}
