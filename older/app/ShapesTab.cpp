/*
 * Connects a page of edits and check boxes to the shared plate record and has the mechanism's
 * plates rebuilt from it. Handlers first read the controls into the record, adjust it where two
 * choices exclude each other, and then rebuild. While the page exists, document hooks lead to it,
 * so commands from elsewhere take the same path. A small designer object owns the page and hands
 * it out as a panel.
 */
#include "older/app/ShapesTab.h"

#include "older/app/TessarinaDoc.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/engine/PlateSettings.h"
#include "older/engine/Services.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

ShapesTab* g_pShapesTab = nullptr;

const platform::DialogTemplate& ShapesTab::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "",
        {
            {387, Ctl::Static, "Mechanism Plating Facility"},
            {IDC_WIDTH, Ctl::Edit, "Width", "Case Size"},
            {IDC_DEPTH, Ctl::Edit, "Depth", "Case Size"},
            {IDC_HEIGHT, Ctl::Edit, "Height", "Case Size"},
            {IDC_FRONT, Ctl::Check, "Front", "Plate Selection"},
            {IDC_LEFT, Ctl::Check, "Left", "Plate Selection"},
            {IDC_TOP, Ctl::Check, "Top", "Plate Selection"},
            {IDC_BACK, Ctl::Check, "Back", "Plate Selection"},
            {IDC_RIGHT, Ctl::Check, "Right", "Plate Selection"},
            {IDC_BOTTOM, Ctl::Check, "Bottom", "Plate Selection"},
            {IDC_TABBED, Ctl::Check, "Tabbed", "Tabs"},
            {IDC_TAB_WIDTH, Ctl::Edit, "TabWidth", "Tabs"},
            {IDC_THICKNESS, Ctl::Edit, "Material Thickness", "Material"},
            {IDC_CLOCK_FACED, Ctl::Check, "ClockFaced", "Material"},
            {IDC_DEV_TEST, Ctl::Button, "DevTest"},
            {IDC_DEV_TEST2, Ctl::Button, "DevTest2"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(ShapesTab::Template(),
                                                   platform::TemplateUse::Page);

void Rebuild()
{
    // Reads nothing from the page, so callers bring the record up to date with UpdateData(TRUE)
    // first.
    RebuildPlates(g_Mechanism);
}
}  // namespace

// The edits have no entries here: typed text reaches the record at the next check box click, Enter
// or regenerate. Top and clock face have handlers of their own because each can switch the other
// off.
BEGIN_MESSAGE_MAP(ShapesTab, CWnd)
ON_BN_CLICKED(ShapesTab::IDC_FRONT, &ShapesTab::OnSideChanged)
ON_BN_CLICKED(ShapesTab::IDC_LEFT, &ShapesTab::OnSideChanged)
ON_BN_CLICKED(ShapesTab::IDC_BACK, &ShapesTab::OnSideChanged)
ON_BN_CLICKED(ShapesTab::IDC_RIGHT, &ShapesTab::OnSideChanged)
ON_BN_CLICKED(ShapesTab::IDC_BOTTOM, &ShapesTab::OnSideChanged)
ON_BN_CLICKED(ShapesTab::IDC_TABBED, &ShapesTab::OnSideChanged)
ON_BN_CLICKED(ShapesTab::IDC_TOP, &ShapesTab::OnTopChanged)
ON_BN_CLICKED(ShapesTab::IDC_CLOCK_FACED, &ShapesTab::OnClockFacedChanged)
END_MESSAGE_MAP()

ShapesTab::ShapesTab() = default;

ShapesTab::~ShapesTab()
{
    // A tab whose creation failed, or that a later one replaced, must not remove the hooks of the
    // current tab. The hooks capture this, so the current tab has to clear them before it goes.
    if (g_pShapesTab != this) return;
    g_pShapesTab = nullptr;
    tessarina::DocHooks().regeneratePlates = nullptr;
    tessarina::DocHooks().platesFromProject = nullptr;
}

BOOL ShapesTab::Create(CWnd* parent)
{
    // On failure the global pointer and the hooks stay as they were.
    if (!CreateFromTemplate(Template(), parent, IDD)) return FALSE;
    g_pShapesTab = this;
    tessarina::DocHooks().regeneratePlates = [this] { OnRegenerate(); };
    tessarina::DocHooks().platesFromProject = [this](double w, double h, double d) {
        OnGetFromProject(w, h, d);
    };
    return OnInitDialog();
}

BOOL ShapesTab::OnInitDialog()
{
    // The view's unit; before the view exists, the unit it will start in.
    bool metric = platform::SettingsStore::Current().GetInt("Defaults", "Metric", 1) == 1;
    if (tessarina::DocumentView* view = tessarina::GetDocumentView()) metric = view->m_metric;
    tessarina::PlateSettings& s = tessarina::Plates();
    // This must precede UpdateData(FALSE), or the edits would show the earlier values. It writes
    // to the shared record, so creating the page in non-metric mode replaces whatever tab width
    // and thickness were there; metric mode keeps them.
    if (!metric) {
        s.tabWidth = 0.5;
        s.materialThickness = 0.25;
    }
    for (int id : {IDC_DEV_TEST, IDC_DEV_TEST2}) {
        GetDlgItem(id)->EnableWindow(FALSE);
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
    return TRUE;
}

// One list serves both directions: UpdateData(TRUE) copies controls to the record,
// UpdateData(FALSE) the record to controls. A new field needs only its line here.
void ShapesTab::DoDataExchange(CDataExchange* pDX)
{
    tessarina::PlateSettings& s = tessarina::Plates();
    DDX_Text(pDX, IDC_WIDTH, s.width);
    DDX_Text(pDX, IDC_DEPTH, s.depth);
    DDX_Text(pDX, IDC_HEIGHT, s.height);
    DDX_Check(pDX, IDC_FRONT, s.front);
    DDX_Check(pDX, IDC_LEFT, s.left);
    DDX_Check(pDX, IDC_TOP, s.top);
    DDX_Check(pDX, IDC_BACK, s.back);
    DDX_Check(pDX, IDC_RIGHT, s.right);
    DDX_Check(pDX, IDC_BOTTOM, s.bottom);
    DDX_Check(pDX, IDC_TABBED, s.tabbed);
    DDX_Text(pDX, IDC_TAB_WIDTH, s.tabWidth);
    DDX_Text(pDX, IDC_THICKNESS, s.materialThickness);
    DDX_Check(pDX, IDC_CLOCK_FACED, s.clockFaced);
}

void ShapesTab::OnSideChanged()
{
    UpdateData(TRUE);
    Rebuild();
}

// A clock face cuts the top of the front and back plates: no top plate then.
void ShapesTab::OnTopChanged()
{
    UpdateData(TRUE);
    tessarina::PlateSettings& s = tessarina::Plates();
    // With the clock face on, a click on Top reads top 1 and clockFaced 1. The record's clockFaced
    // becomes 0 and is written to the box at once; otherwise the next read would bring the 1 back.
    if (s.clockFaced) {
        s.clockFaced = 0;
        UpdateData(FALSE);
    }
    UpdateData(TRUE);
    Rebuild();
}

void ShapesTab::OnClockFacedChanged()
{
    UpdateData(TRUE);
    tessarina::PlateSettings& s = tessarina::Plates();
    // Only switching the clock face on touches the top plate; switching it off does not bring the
    // plate back.
    if (s.clockFaced) {
        s.top = 0;
        UpdateData(FALSE);
    }
    UpdateData(TRUE);
    Rebuild();
}

void ShapesTab::OnGetFromProject(double width, double height, double depth)
{
    tessarina::PlateSettings& s = tessarina::Plates();
    s.width = width;
    s.height = height;
    s.depth = depth;
    // Write before reading: the other order would overwrite the new sizes with the old texts in
    // the edits. Reading back leaves the record with the values as the edits express them.
    UpdateData(FALSE);
    UpdateData(TRUE);
    Rebuild();
}

void ShapesTab::OnRegenerate()
{
    UpdateData(TRUE);
    UpdateData(TRUE);
    Rebuild();
}

BOOL ShapesTab::PreTranslateMessage(MSG* pMsg)
{
    // Key 13 is Enter. It applies typed sizes from whichever control of the page has the focus,
    // and returning TRUE keeps the key from being dispatched further.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 13) {
        UpdateData(TRUE);
        Rebuild();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

namespace tessarina {
namespace {
// Holds the page by value, so destroying the designer also destroys the page and releases its
// hooks. A failed creation shows up as a null panel, not as an exception from here.
class ShapesTabDesigner : public Designer {
public:
    explicit ShapesTabDesigner(CWnd* parent) { m_ok = m_tab.Create(parent) != FALSE; }
    CWnd* Panel() override { return m_ok ? &m_tab : nullptr; }

private:
    ShapesTab m_tab;
    bool m_ok = false;
};
}  // namespace

std::unique_ptr<Designer> MakeShapesTab(CWnd* parent)
{
    return std::make_unique<ShapesTabDesigner>(parent);
}
}  // namespace tessarina
