#include "main/app/MechBar.h"

#include <unistd.h>
#include <wx/anybutton.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include "main/app/AppGlobals.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WxDialogView.h"

namespace {

struct ButtonModule {
    int id;
    int module;
};
constexpr ButtonModule kButtons[] = {
    {1017, 0},  {1024, 1},  {1021, 2},  {1018, 6},  {1023, 7},  {1020, 9},  {1027, 11}, {1016, 13},
    {1025, 14}, {1019, 18}, {1237, 25}, {1277, 26}, {1238, 27}, {1022, 31}, {1239, 32}, {1240, 33},
};

struct IconButton {
    int id;
    UINT icon;
};
constexpr IconButton kIcons[] = {
    {1301, 356}, {1302, 357}, {1298, 359}, {344, 387}, {342, 386}, {346, 388},
};

constexpr int kDevButton = 1297;

}  // namespace

namespace tessarin {

const platform::DialogTemplate& MechBarTemplate()
{
    static const platform::DialogTemplate t{
        320,
        "Tools",
        {
            {1017, platform::Ctl::Button, "Circular", "Gears"},
            {1024, platform::Ctl::Button, "Cage", "Gears"},
            {1021, platform::Ctl::Button, "Non-Circular", "Gears"},
            {1018, platform::Ctl::Button, "Ratchet", "Gears"},
            {1022, platform::Ctl::Button, "Functional", "Gears"},
            {1020, platform::Ctl::Button, "Lever / Chronometer", "Escapements"},
            {1277, platform::Ctl::Button, "GrassHopper", "Escapements"},
            {1023, platform::Ctl::Button, "Indicators", " Specialty Objects"},
            {1027, platform::Ctl::Button, "Boxing", " Specialty Objects"},
            {1016, platform::Ctl::Button, "Pulley", " Specialty Objects"},
            {1025, platform::Ctl::Button, "Sprocket", " Specialty Objects"},
            {1019, platform::Ctl::Button, "Bearing", " Specialty Objects"},
            {1238, platform::Ctl::Button, "Knots", " Specialty Objects"},
            {1237, platform::Ctl::Button, "Image Process", "Misc Utilities"},
            {1239, platform::Ctl::Button, "STL Slicing", "Misc Utilities"},
            {1240, platform::Ctl::Button, "StereoPhotometry", "Misc Utilities"},
            {1298, platform::Ctl::Button, "Cad", "Misc Utilities"},
            {kDevButton, platform::Ctl::Button, "Dev", "Misc Utilities"},
            {1301, platform::Ctl::Button, "2.5D CNC", "Output Options"},
            {1302, platform::Ctl::Button, "4th axis", "Output Options"},
            {342, platform::Ctl::Button, "Print", "Output Options"},
            {344, platform::Ctl::Button, "DXF", "Output Options"},
            {346, platform::Ctl::Button, "STL", "Output Options"},
            // The gear-cutting G-code module has no other way in.
            {348, platform::Ctl::Button, "GCode", "Output Options"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(MechBarTemplate(), platform::TemplateUse::Page);
}  // namespace

}  // namespace tessarin

// Every button keeps an update handler that decides nothing, so the idle pass
// leaves them all enabled.
BEGIN_MESSAGE_MAP(CMechBar, CPaneDialog)
ON_COMMAND_RANGE(1016, 1027, &CMechBar::OnButton)
ON_COMMAND_RANGE(1237, 1240, &CMechBar::OnButton)
ON_COMMAND(1277, &CMechBar::OnButton)
ON_COMMAND(1298, &CMechBar::OnButton)
ON_COMMAND_RANGE(1301, 1302, &CMechBar::OnButton)
ON_UPDATE_COMMAND_UI_RANGE(1016, 1027, &CMechBar::OnUpdateButton)
ON_UPDATE_COMMAND_UI_RANGE(1237, 1240, &CMechBar::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1277, &CMechBar::OnUpdateButton)
ON_UPDATE_COMMAND_UI_RANGE(1297, 1302, &CMechBar::OnUpdateButton)
ON_UPDATE_COMMAND_UI_RANGE(342, 348, &CMechBar::OnUpdateButton)
END_MESSAGE_MAP()

CMechBar::CMechBar(MechBarHost& host, Launcher launch) : m_Host(host), m_Launch(std::move(launch))
{
    if (!m_Launch) m_Launch = platform::LaunchProcess;
    platform::RegisterTemplate(tessarin::MechBarTemplate(), platform::TemplateUse::Page);
}

int CMechBar::ModuleForButton(int id)
{
    for (const ButtonModule& b : kButtons)
        if (b.id == id) return b.module;
    return -1;
}

UINT CMechBar::IconForButton(int id)
{
    for (const IconButton& b : kIcons)
        if (b.id == id) return b.icon;
    return 0;
}

const platform::Image& CMechBar::ButtonIcon(int id) const
{
    static const platform::Image none;
    auto it = m_Icons.find(id);
    return it == m_Icons.end() ? none : it->second;
}

void CMechBar::InitButtons()
{
    if (CWnd* dev = GetDlgItem(kDevButton)) {
        // The layer keeps a control for the dialog's life: hidden and dead.
        dev->ShowWindow(SW_HIDE);
        dev->EnableWindow(FALSE);
    }
    for (const IconButton& b : kIcons) m_Icons[b.id] = tessarin::PaletteIcon(b.icon);
    ShowIcons();
}

void CMechBar::ShowIcons()
{
    // The tab strip may give the palette its wx view only after InitButtons:
    // every new view gets the icons once.
    auto* view = dynamic_cast<platform::WxDialogView*>(View());
    if (!view || view == m_pIconView || m_Icons.empty()) return;
    m_pIconView = view;
    for (const auto& [id, img] : m_Icons) {
        auto* button = dynamic_cast<wxAnyButton*>(view->Widget(id));
        if (!button || img.Empty()) continue;
        wxImage wx(img.width, img.height);
        wx.InitAlpha();
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const BYTE* p = img.Pixel(x, y);
                wx.SetRGB(x, y, p[0], p[1], p[2]);
                wx.SetAlpha(x, y, p[3]);
            }
        button->SetBitmap(wxBitmap(wx));
    }
    // The pictures widen their buttons: the columns are counted again.
    view->FlowAgain();
}

void CMechBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CPaneDialog::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    ShowIcons();
}

bool CMechBar::OnCommand(int id)
{
    const int module = ModuleForButton(id);
    if (module >= 0) {
        m_Host.OpenModule(module);
        return true;
    }
    switch (id) {
        case 1301:
            m_Host.OpenBench3Axis();
            return true;
        case 1302:
            m_Host.OpenBench4thAxis();
            return true;
        case 1298:
            OnCad();
            return true;
        default:
            return false;  // Print, DXF, STL, GCode go on to the frame
    }
}

BOOL CMechBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CPaneDialog::OnCommand(wParam, lParam)) return TRUE;
    // What the palette does not take goes to the frame's routing.
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (dynamic_cast<CFrameWnd*>(p)) return p->SendMessage(WM_COMMAND, wParam, lParam) != 0;
    return FALSE;
}

void CMechBar::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    // The view previews the open module (Delete then deletes nothing).
    m_Host.SetModuleViewMode(1);
    m_Host.ResetViewPan();
    m_Host.RedrawView();
    m_Host.ShowPropertiesTab(TRUE);
    m_Host.StopSimulation();
}

void CMechBar::OnCad()
{
    if (chdir(g_BaseFolder.GetString()) != 0) {
        // A missing folder changes nothing; the launch below simply fails.
    }
    // The companion beside our own executable, never one from the start folder.
    const CString path = platform::JoinPath(platform::ExecutableFolder(), "zarn");
    // No arguments: a blank one would make zarn open a file named " ".
    m_Launch(path, {});
}
