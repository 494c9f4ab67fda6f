/*
 * Runs the About box and opens help documents on the desktop. The dialog draws two controls
 * itself: a wheel icon computed pixel by pixel, and credits whose lines come from a fixed table.
 * OnInitDialog settles the layout first, then measures the credits area, hooks up the painters,
 * creates the credits window and fills it. The Manual button looks for a PDF in two folders and
 * passes it to xdg-open through a replaceable launcher, with a message box when a step fails.
 */
#include "main/app/AboutDlg.h"

#include <cmath>
#include <memory>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include "main/app/AppGlobals.h"
#include "main/app/CreditsPainter.h"
#include "main/app/VideoSelect.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
#include "platform/ui/WxDialogView.h"

using platform::Ctl;

namespace {

// Empty until SetHelpLauncher fills it; while empty, OpenHelpFile falls back to
// platform::LaunchProcess.
tessarin::HelpLauncher g_launcher;

// Where the credits run when no toolkit lays the box out.
constexpr int kCreditsWidth = 440;
constexpr int kCreditsHeight = 224;
constexpr int kIconSize = 48;

// Holds a finished group two seconds.
constexpr char kHold2[] = "\x01 2";

// Order matters: AddCredits passes the entries on one by one, and each kHold2 belongs directly
// after the group it holds.
const char* const kCredits[] = {
    "Tessarin Works",
    "Tessarin2 Version 2.1",
    kHold2,
    "Programming",
    "The Tessarin2 developers",
    kHold2,
    "Marketing & Support",
    "The Tessarin Works help desk",
    kHold2,
    "Special Thanks to:",
    "The workshop crew",
    "our Master Machinist",
    kHold2,
    "Special Contributors",
    "The clockmakers who tried every escapement",
    "The gear cutters who measured every tooth",
    "Everyone who sent us a broken project",
    "Our translators",
    kHold2,
    "The wxWidgets developers",
    "The Mesa 3D and freeglut developers",
    "The Clipper library's author",
    kHold2,
    "The dxflib developers",
    "The Boost developers",
    "The FLANN developers",
    "The stb libraries' author",
    "The Eigen developers",
    kHold2,
    "The GLEW developers",
    "The Debian project",
    "Every maker who shared a design",
    "All our users",
};

// A row of the layout no longer grows with the dialog.
void KeepAtMinSize(wxWindow* w, const wxSize& size)
{
    w->SetMinSize(size);
    wxSizer* row = w->GetContainingSizer();
    if (!row) return;
    if (wxSizerItem* item = row->GetItem(w)) {
        item->SetProportion(0);
        // SetFlag replaces the whole flag set, so an expand or border flag given earlier is
        // dropped as well.
        item->SetFlag(wxALIGN_CENTER_VERTICAL);
    }
    // The row may sit deeper than the window's top sizer, hence the recursive search.
    if (wxSizer* top = w->GetParent() ? w->GetParent()->GetSizer() : nullptr)
        if (wxSizerItem* item = top->GetItem(row, true)) item->SetProportion(0);
}

// Needs four bytes per pixel, because p[3] is read as alpha.
wxBitmap BitmapOf(const platform::Image& img)
{
    wxImage wx(img.width, img.height);
    // Allocates the alpha channel, which a new wxImage lacks and the per-pixel SetAlpha below
    // requires.
    wx.SetAlpha();
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            wx.SetRGB(x, y, p[0], p[1], p[2]);
            wx.SetAlpha(x, y, p[3]);
        }
    return wxBitmap(wx);
}

}  // namespace

namespace tessarin {

CString HelpFolder()
{
    return platform::JoinPath(platform::ResourceFolder(), "main");
}

// Hands back the previous launcher so a caller can restore it later. Passing an empty one brings
// back the platform's own launch.
HelpLauncher SetHelpLauncher(HelpLauncher launcher)
{
    HelpLauncher old = std::move(g_launcher);
    g_launcher = std::move(launcher);
    return old;
}

// The base folder is tried first, so a manual there wins over the one in the resource folder. An
// empty result means neither holds it.
CString HelpManualPath()
{
    for (const CString& folder : {g_BaseFolder, HelpFolder()}) {
        if (folder.IsEmpty()) continue;
        CString path = platform::JoinPath(folder, "TM.pdf");
        if (platform::FileExists(path)) return path;
    }
    return CString();
}

// True means only that the handler process started, not that a document was shown. Folders are
// accepted as well as files, and what is just the noun used in the messages.
bool OpenHelpFile(const CString& path, const char* what)
{
    if (path.IsEmpty() || !(platform::FileExists(path) || platform::FolderExists(path))) {
        CString msg;
        msg.Format("The %s could not be found:\r%s", what,
                   path.IsEmpty() ? "(no file named)" : path.GetString());
        AfxMessageBox(msg, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // One argument to the desktop's handler, never a shell line.
    const std::vector<CString> args{path};
    int pid = g_launcher ? g_launcher("xdg-open", args) : platform::LaunchProcess("xdg-open", args);
    if (pid <= 0) {
        CString msg;
        msg.Format("No program could be started to open the %s (xdg-open is missing):\r%s", what,
                   path.GetString());
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool OpenHelpManual()
{
    CString path = HelpManualPath();
    if (path.IsEmpty()) {
        CString msg;
        msg.Format("The help manual TM.pdf is not installed.\rIt belongs in %s.",
                   platform::JoinPath(HelpFolder(), "TM.pdf").GetString());
        AfxMessageBox(msg, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return OpenHelpFile(path, "help manual");
}

// All radii scale with size: at 48 the centre is 24, tooth tips reach 23.04, gaps 18.24, and the
// ring's inner edge is 14.4.
platform::Image MakeProgramIcon(int size)
{
    // A brass wheel of twelve teeth with four spokes, smoothed by 4x4 samples.
    platform::Image img;
    img.width = img.height = size;
    img.channels = 4;
    // Zero fill leaves pixels that no sample hits fully transparent.
    img.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    const double c = size / 2.0, outer = size * 0.48, root = size * 0.38, rim = size * 0.30;
    const double hub = size * 0.12, bore = size * 0.05, spoke = size * 0.05;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            double shade = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double dx = x + (sx + 0.5) / 4 - c, dy = y + (sy + 0.5) / 4 - c;
                    double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
                    // Position within one tooth pitch, from 0 to 1. atan2 can be negative and fmod
                    // keeps the sign, so 12 is added first: an angle of -pi/2 gives -3 + 12 = 9,
                    // fraction 0, which is a gap.
                    double tooth = std::fmod(a * 12 / (2 * M_PI) + 12.0, 1.0);
                    double edge = (tooth > 0.2 && tooth < 0.7) ? outer : root;
                    bool metal = r <= edge && r >= rim;
                    metal = metal || (r <= hub && r >= bore);
                    // Two crossing bands through the centre make the four spokes; r > bore keeps
                    // the shaft hole open.
                    metal = metal ||
                            (r < rim && (std::abs(dx) < spoke || std::abs(dy) < spoke) && r > bore);
                    if (!metal) continue;
                    ++hits;
                    // Brightness runs from 0.4 to 1.0 and peaks at angle -2.3, the upper left,
                    // since y grows downward.
                    shade += 0.7 + 0.3 * std::cos(a + 2.3);
                }
            if (!hits) continue;
            BYTE* p = img.pixels.data() + (static_cast<size_t>(y) * size + x) * 4;
            // Shade is averaged over the metal samples only, so edge pixels keep their full colour
            // and coverage goes into alpha: 8 hits of 16 give 127.
            double s = shade / hits;
            p[0] = static_cast<BYTE>(220 * s);
            p[1] = static_cast<BYTE>(175 * s);
            p[2] = static_cast<BYTE>(70 * s);
            p[3] = static_cast<BYTE>(255 * hits / 16);
        }
    return img;
}

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_BN_CLICKED(CAboutDlg::IDC_MANUAL, &CAboutDlg::OnManual)
ON_BN_CLICKED(CAboutDlg::IDC_VIDEOS, &CAboutDlg::OnVideoTutorials)
END_MESSAGE_MAP()

const platform::DialogTemplate& CAboutDlg::Template()
{
    // Built on first call, so the static registration below can use it during start-up, whatever
    // the initialisation order.
    static const platform::DialogTemplate t{
        IDD,
        "About Tessarin2",
        {
            {IDC_ICON, Ctl::Custom, ""},
            {IDC_PRODUCT, Ctl::Static, "Tessarin2 Version 2.1"},
            {IDC_NOTICE, Ctl::Static,
             "Gears and mechanisms: designed, animated and made on CNC machines."},
            {IDC_CREDITS, Ctl::Custom, ""},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDC_MANUAL, Ctl::Button, "Manual"},
            {IDC_VIDEOS, Ctl::Button, "Video Tutorials"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CAboutDlg::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(Template(), pParent)
{
    platform::RegisterTemplate(Template());
}

// If the view is not a wx one, or either widget is missing, no painters are set and the credits
// run in the default 440 by 224 area.
BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect area(0, 0, kCreditsWidth, kCreditsHeight);
    if (auto* view = dynamic_cast<platform::WxDialogView*>(View())) {
        auto painter = std::make_shared<tessarin::CreditsPainter>();
        m_Credits.SetFontMetrics(painter->Metrics());
        wxWindow* credits = view->Widget(IDC_CREDITS);
        wxWindow* icon = view->Widget(IDC_ICON);
        if (credits && icon) {
            // The credits paint every pixel themselves: no erase between frames.
            credits->SetBackgroundStyle(wxBG_STYLE_PAINT);
            credits->SetMinSize(wxSize(kCreditsWidth, kCreditsHeight));
            KeepAtMinSize(icon, wxSize(kIconSize + 4, kIconSize + 4));
            // Layout must finish before the client size is read, or the credits would be created
            // with a stale area.
            view->Window()->GetSizer()->SetSizeHints(view->Window());
            view->Window()->Layout();
            const wxSize client = credits->GetClientSize();
            area = CRect(0, 0, client.GetWidth(), client.GetHeight());
            // The view's callback shares ownership of the painter, but holds this as a bare
            // pointer, so it must not run after the dialog is gone.
            view->SetPainter(IDC_CREDITS, [this, painter](wxDC& dc, const wxSize& size) {
                painter->Paint(dc, size, m_Credits);
            });
            auto bitmap =
                std::make_shared<wxBitmap>(BitmapOf(tessarin::MakeProgramIcon(kIconSize)));
            // The bitmap is rendered once and shared with the callback, then centred: 48 in a 52
            // pixel control leaves 2 on each side.
            view->SetPainter(IDC_ICON, [bitmap](wxDC& dc, const wxSize& size) {
                dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
                dc.Clear();
                dc.DrawBitmap(*bitmap, (size.GetWidth() - bitmap->GetWidth()) / 2,
                              (size.GetHeight() - bitmap->GetHeight()) / 2, true);
            });
        }
    }
    m_Credits.Create(area, this, IDC_CREDITS);
    // Each credits frame is reported as a change of the IDC_CREDITS control, whose painter draws
    // from m_Credits.
    m_Credits.SetOnFrame([this] { Changed(IDC_CREDITS); });
    AddCredits();
    return FALSE;
}

void CAboutDlg::AddCredits()
{
    for (const char* line : kCredits) m_Credits.m_Lines.Add(line);
}

// The frame callback captures this, so the credits window is taken down along with the dialog.
void CAboutDlg::OnDestroy()
{
    m_Credits.DestroyWindow();
}

void CAboutDlg::OnManual()
{
    tessarin::OpenHelpManual();
}

void CAboutDlg::OnVideoTutorials()
{
    // DoModal returns only once the video dialog closes, after which the pointer frees it.
    auto dlg = std::make_unique<CVideoSelect>(this);
    dlg->DoModal();
}
