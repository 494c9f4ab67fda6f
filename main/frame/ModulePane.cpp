#include "main/frame/ModulePane.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "main/app/AppGlobals.h"
#include "main/frame/MainFrame.h"
#include "main/gears/RoundDlg.h"
#include "main/gears/RoundDlgServices.h"
#include "main/view/CrashFilter.h"
#include "main/view/ViewServices.h"
#include "main/viewwin/TTView.h"
#include "platform/core/Numbers.h"

CModulePane* g_pModulePane = nullptr;

namespace {

constexpr DWORD kModuleStyle = 0x50300100;

// What the circular gear module asks of the frame, the view and this pane.
class PaneRoundServices : public platform::RoundDlgServices {
public:
    explicit PaneRoundServices(CModulePane& pane) : m_Pane(pane) {}
    void SetInfoObjects(C3DObject* primary, C3DObject* secondary) override
    {
        if (!g_pView) return;
        g_pView->m_InfoDisplay.SetInfoObject(primary);
        g_pView->m_InfoDisplay.SetInfoObject2(secondary);
    }
    void ClearInfoDisplay() override
    {
        if (g_pView) g_pView->m_InfoDisplay.Clear();
    }
    bool SimulationRunning() override { return g_pView && g_pView->m_bSimulating; }
    void TakeViewForDesign() override
    {
        if (!g_pView) return;
        g_pView->m_bModuleShown = false;
        g_pView->m_bRotationAllowed = true;
        g_pView->OnViewDefault();
        g_pView->Redraw();
    }
    void SetFrameShaftDiameter(double diameter) override
    {
        CMainFrame* f = g_pMainFrame;
        if (!f) return;
        f->m_ShaftDiam = diameter;
        if (f->m_pShaftDia) f->m_pShaftDia->SetEditText(platform::FormatFixed(diameter, 4));
    }
    void ShowPropertiesTab(bool module) override { m_Pane.ShowPropertiesTab(module); }
    void SetModuleBox(const GLPoint& mn, const GLPoint& mx) override
    {
        if (ModuleRecord* r = m_Pane.OpenModuleRecord()) {
            r->m_BoxMin = mn;
            r->m_BoxMax = mx;
        }
    }

private:
    CModulePane& m_Pane;
};

std::unique_ptr<PaneRoundServices> g_roundServices;

constexpr int kLogList = 1;

const platform::DialogTemplate& LogTemplate()
{
    static const platform::DialogTemplate t{
        0, "log", {{kLogList, platform::Ctl::ListBox, "", "", 0, 0, false}}};
    return t;
}

const std::vector<CString>& NoLines()
{
    static const std::vector<CString> none;
    return none;
}

}  // namespace

CModulePane::CModulePane()
{
    g_pModulePane = this;
}

CModulePane::~CModulePane()
{
    CloseModule();
    if (g_pModulePane == this) {
        g_pModulePane = nullptr;
        if (g_roundServices) {
            platform::SetRoundDlgServices(nullptr);
            g_roundServices.reset();
            auto& vs = platform::GetViewServices();
            vs.openModuleType = nullptr;
            vs.drawModulePreview = nullptr;
            vs.moduleBox = nullptr;
            vs.postModuleRegenerate = nullptr;
        }
    }
}

BOOL CModulePane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                         UINT nID, DWORD dwStyle, DWORD dwTabbedStyle, DWORD dwControlBarStyle)
{
    if (!CDockablePane::Create(caption, pParentWnd, rect, bHasGripper, nID, dwStyle, dwTabbedStyle,
                               dwControlBarStyle))
        return FALSE;
    if (!m_wndTabs.Create(CMFCTabCtrl::STYLE_3D_VS2005, CRect(), this, 1)) return FALSE;
    SetTabs(&m_wndTabs);
    if (!m_wndProps.Create("", &m_wndTabs, TRUE, C3dPropDlg::IDD, kModuleStyle, 1)) return FALSE;
    m_wndProps.EnableGripper(FALSE);
    m_wndProps.Init();
    m_wndLog.CreateFromTemplate(LogTemplate(), &m_wndTabs, 3);
    m_wndTabs.AddTab(&m_wndProps, "Selected Props", 0, FALSE);
    m_wndTabs.AddTab(&m_wndLog, "log", 1, FALSE);
    m_wndTabs.SetActiveTab(0);

    // The view reaches the open module through this pane.
    if (g_pModulePane == this && !g_roundServices) {
        g_roundServices = std::make_unique<PaneRoundServices>(*this);
        platform::SetRoundDlgServices(g_roundServices.get());
        auto& vs = platform::GetViewServices();
        vs.openModuleType = [] { return g_pModulePane ? g_pModulePane->OpenModuleType() : -1; };
        vs.drawModulePreview = [] {
            if (g_pModulePane) g_pModulePane->DrawModulePreview();
        };
        vs.moduleBox = [](GLPoint& mn, GLPoint& mx) {
            if (ModuleRecord* r = g_pModulePane ? g_pModulePane->OpenModuleRecord() : nullptr) {
                mn = r->m_BoxMin;
                mx = r->m_BoxMax;
            }
        };
        vs.postModuleRegenerate = [] {
            ModuleRecord* r = g_pModulePane ? g_pModulePane->OpenModuleRecord() : nullptr;
            if (r && r->m_pDialog) r->m_pDialog->PostMessage(WM_COMMAND, MAKEWPARAM(1025, 0), 0);
        };
    }
    return TRUE;
}

void CModulePane::Log(const char* fmt, ...)
{
    char buf[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    LogLine(buf);
}

void CModulePane::LogLine(const CString& line)
{
    if (!m_wndLog.IsWindow()) return;
    auto& list = m_wndLog.Control(kLogList);
    list.items.push_back(line.GetLength() > 2047 ? line.Left(2047) : line);
    list.itemData.push_back(0);
    m_wndLog.Changed(kLogList);
}

const std::vector<CString>& CModulePane::LogLines() const
{
    return m_wndLog.IsWindow() ? m_wndLog.Control(kLogList).items : NoLines();
}

void CModulePane::CloseModule()
{
    if (!m_pModule) return;
    if (m_wndTabs.GetTabsNum() > 0) m_wndTabs.SetActiveTab(0);
    m_wndTabs.Invalidate(TRUE);
    if (m_wndTabs.GetTabsNum() > 2) m_wndTabs.RemoveTab(2, FALSE);
    delete m_pModule->m_pDialog;
    delete m_pModule;
    m_pModule = nullptr;
}

void CModulePane::OpenModule(int moduleType)
{
    if (g_pView) {
        g_pView->m_bSimulating = false;
        g_pView->m_InfoDisplay.Clear();
    }
    if (m_pModule && m_pModule->m_nType == moduleType) {
        m_wndTabs.SetActiveTab(2);
        return;
    }
    CloseModule();
    if (g_pView) g_pView->m_bModuleShown = false;
    // Of the designers only the circular gear module exists so far.
    if (moduleType != 0) return;

    m_pModule = new ModuleRecord;
    m_pModule->m_nType = moduleType;
    auto* dlg = new CRoundDlg;
    if (!dlg->Create("", &m_wndTabs, TRUE, platform::RoundDlgTemplate(), kModuleStyle, 1)) {
        delete dlg;
        delete m_pModule;
        m_pModule = nullptr;
        return;
    }
    m_pModule->m_pDialog = dlg;
    m_wndTabs.AddTab(dlg, "Circular Gear Module", 2, FALSE);
    dlg->EnableGripper(FALSE);
    m_wndTabs.SetActiveTab(2);
    dlg->LoadSettings();
}

void CModulePane::ShowPropertiesTab(BOOL module)
{
    if (module && m_pModule && m_wndTabs.GetTabsNum() > 2) {
        m_wndTabs.SetActiveTab(2);
        return;
    }
    if (m_wndTabs.GetTabsNum() > 0) m_wndTabs.SetActiveTab(0);
    if (g_pView) g_pView->m_bRotationAllowed = true;
}

void CModulePane::DrawModulePreview()
{
    if (!m_pModule || !m_pModule->m_pDialog) return;
    if (m_pModule->m_nType == 0) {
        g_TraceCode = 843;
        if (g_pView) g_pView->DrawGuideLine();
        g_TraceCode = 844;
        static_cast<CRoundDlg*>(m_pModule->m_pDialog)->DrawPreview();
        g_TraceCode = 845;
    }
}
