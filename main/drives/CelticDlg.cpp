/*
 * Edits a knot on a grid of cells and turns it into a tube mesh that can be added to the project.
 * The grid's tiles are traced into strands, kept as contours of m_pObject, and a posted command
 * then sweeps them into vertices and indices. Sliders and buttons change the grid, the profiles or
 * the tube width first and trace afterwards; drags in the view toggle wall lines between grid
 * nodes. The dialog owns m_pObject until it is added to the project, when a fresh object takes its
 * place.
 */
#include "main/drives/CelticDlg.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinMessages.h"

namespace tessarin {

// Each radio group begins at its WS_GROUP entry, and the order inside it gives the values of
// m_Shape and m_PlanarMode: Round Tube is 0, Ribbon 1, Recessed Rib. 2.
const platform::DialogTemplate& CelticDlgTemplate()
{
    using platform::Ctl;
    static const platform::DialogTemplate t{
        353,
        "Knots",
        {
            {1247, Ctl::Edit, "X", "Grid Size -- Cells"},
            {1092, Ctl::Edit, "Y", "Grid Size -- Cells"},
            {1279, Ctl::Button, "Initialize", "Grid Size -- Cells"},
            {1083, Ctl::Check, "Circular", "Grid Size -- Cells"},
            {1293, Ctl::Button, "Reset Blocks", "Grid Size -- Cells"},
            {1282, Ctl::Slider, "Snake Scale%", "Global Modifiers"},
            {1280, Ctl::Slider, "Z Scale:", "Global Modifiers"},
            {1281, Ctl::Slider, "X Scale %", "Global Modifiers"},
            {1291, Ctl::Radio, "Round Tube", "Shape", 0, WS_GROUP},
            {1290, Ctl::Radio, "Ribbon", "Shape"},
            {1292, Ctl::Radio, "Recessed Rib.", "Shape"},
            {1283, Ctl::Slider, "Mod 1%", "Shape Modifier"},
            {1034, Ctl::Slider, "Mod 2%", "Shape Modifier"},
            {1296, Ctl::Radio, "None", "Planular Modifications", 0, WS_GROUP},
            {1055, Ctl::Radio, "Dish", "Planular Modifications"},
            {1056, Ctl::Radio, "Sphere", "Planular Modifications"},
            {1035, Ctl::Slider, "Magnitude %", "Planular Modifications"},
            {1294, Ctl::Button, "Laser Grayscale", "Outputs"},
            {1091, Ctl::Check, "Invert", "Outputs"},
            {1089, Ctl::Edit, "Radius", "Outputs"},
            {1180, Ctl::Button, "Add to Project", "Outputs"},
            {1023, Ctl::Button, "Regen"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CelticDlgTemplate(),
                                                   platform::TemplateUse::Page);

constexpr const char* kSection = "Settings";

// A key that was never written reads as 10.
double Stored(const char* key)
{
    return platform::ParseDouble(GetProfileString(kSection, key, "10.0").GetString());
}

void Store(const char* key, double value)
{
    // Four decimals are kept: 12.34567 is stored as 12.3457.
    WriteProfileString(kSection, key, platform::FormatFixed(value, 4).GetString());
}

// A count typed for "Initialize": 2 to 100 and even.
int GridCount(int typed)
{
    // The upper limit is even, so rounding up cannot pass it: 1 gives 2, 7 gives 8, 99 and 101
    // both give 100.
    int n = std::clamp(typed, 2, 100);
    if (n % 2 != 0) ++n;
    return n;
}

// Half the grid's diagonal in cells of 10, squared, for a size of x by y cells.
long long HalfDiagonalSquared(long long x, long long y)
{
    // For 10 by 10 cells this is 25 + 25 = 50, and 10 sqrt(50) = 70.7 is half the diagonal of a
    // 100 by 100 square. The divisions are whole-number ones, so a count of 1 adds 0. The long
    // long parameters keep large typed counts from overflowing the products.
    return (y / 2) * y / 2 + (x / 2) * x / 2;
}

}  // namespace

}  // namespace tessarin

// Sliders are handled on their kReleased notification. The shape and planar radio buttons go
// straight to OnRegenerate, as their values are used only when the mesh is built.
BEGIN_MESSAGE_MAP(CCelticDlg, CPaneDialog)
ON_BN_CLICKED(1279, &CCelticDlg::OnInitialize)
ON_BN_CLICKED(1293, &CCelticDlg::OnResetBlocks)
ON_BN_CLICKED(1083, &CCelticDlg::OnCircular)
ON_BN_CLICKED(1291, &CCelticDlg::OnRegenerate)
ON_BN_CLICKED(1290, &CCelticDlg::OnRegenerate)
ON_BN_CLICKED(1292, &CCelticDlg::OnRegenerate)
ON_BN_CLICKED(1296, &CCelticDlg::OnRegenerate)
ON_BN_CLICKED(1055, &CCelticDlg::OnRegenerate)
ON_BN_CLICKED(1056, &CCelticDlg::OnRegenerate)
ON_BN_CLICKED(1023, &CCelticDlg::OnRegenerate)
ON_BN_CLICKED(1294, &CCelticDlg::OnLaserGrayscale)
ON_BN_CLICKED(1091, &CCelticDlg::OnInvert)
ON_BN_CLICKED(1180, &CCelticDlg::OnAddToProject)
ON_COMMAND(445, &CCelticDlg::OnBuildMeshCommand)
ON_NOTIFY(CSliderGdiCtrl::kReleased, 1280, &CCelticDlg::OnZScale)
ON_NOTIFY(CSliderGdiCtrl::kReleased, 1281, &CCelticDlg::OnXScale)
ON_NOTIFY(CSliderGdiCtrl::kReleased, 1282, &CCelticDlg::OnSnakeScale)
ON_NOTIFY(CSliderGdiCtrl::kReleased, 1283, &CCelticDlg::OnModifier)
ON_NOTIFY(CSliderGdiCtrl::kReleased, 1034, &CCelticDlg::OnModifier)
ON_NOTIFY(CSliderGdiCtrl::kReleased, 1035, &CCelticDlg::OnMagnitude)
ON_UPDATE_COMMAND_UI(1279, &CCelticDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1293, &CCelticDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1023, &CCelticDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1294, &CCelticDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1180, &CCelticDlg::OnUpdateButton)
END_MESSAGE_MAP()

CCelticDlg::CCelticDlg()
{
    platform::RegisterTemplate(tessarin::CelticDlgTemplate(), platform::TemplateUse::Page);
    // Created here because TraceStrands writes into its contours as soon as the module starts.
    m_pObject = new C3DObject;
}

CCelticDlg::~CCelticDlg()
{
    delete m_pObject;
}

void CCelticDlg::DoDataExchange(CDataExchange* pDX)
{
    // The sliders are bound before the values are exchanged; the rest of the class reads their
    // positions directly through these members.
    DDX_Control(pDX, 1280, m_ZScale);
    DDX_Control(pDX, 1281, m_XScale);
    DDX_Control(pDX, 1282, m_SnakeScale);
    DDX_Control(pDX, 1283, m_Mod1);
    DDX_Control(pDX, 1034, m_Mod2);
    DDX_Control(pDX, 1035, m_Magnitude);
    DDX_Text(pDX, 1247, m_CellsX);
    DDX_Text(pDX, 1092, m_CellsY);
    DDX_Text(pDX, 1089, m_Radius);
    DDX_Check(pDX, 1083, m_Circular);
    DDX_Check(pDX, 1091, m_Invert);
    DDX_Radio(pDX, 1291, m_Shape);
    DDX_Radio(pDX, 1296, m_PlanarMode);
}

void CCelticDlg::InitModule()
{
    struct Slider {
        CSliderGdiCtrlT<double>& s;
        double lo, hi, value;
        const char* caption;
    };
    // Ranges and positions come before all else, since BuildProfiles and RebuildTiles compute from
    // the slider positions.
    for (const Slider& s :
         {Slider{m_ZScale, 0, 100, 50, "Z Scale:"}, Slider{m_XScale, 0.25, 400, 100, "X Scale %"},
          Slider{m_SnakeScale, 5, 100, 50, "Snake Scale%"}, Slider{m_Mod1, 1, 100, 80, "Mod 1%"},
          Slider{m_Mod2, 1, 100, 50, "Mod 2%"}, Slider{m_Magnitude, 1, 100, 10, "Magnitude %"}}) {
        s.s.SetRange(s.lo, s.hi, 1, s.value, FALSE);
        s.s.SetCaption(s.caption, FALSE);
    }
    m_Circular = 0;
    m_Shape = tessarin::kRoundTube;
    // OnAddToProject counts on this cell size of 10 when it works out the scale.
    m_Grid.m_CellWidth = m_Grid.m_CellHeight = 10.0;
    m_Invert = 0;
    // Puts the cell counts into the edits, from which OnInitialize reads them back.
    UpdateData(FALSE);
    BuildProfiles();
    OnInitialize();
    LoadSettings();
    // The stored radius must reach its edit before the controls are read again, or the old text
    // would replace it.
    UpdateData(FALSE);
    UpdateData(TRUE);
    SaveSettings();
    TraceStrands();
    tessarin::Host().Redraw(false);
}

void CCelticDlg::OnInitialize()
{
    if (!UpdateData(TRUE)) return;
    m_CellsX = tessarin::GridCount(m_CellsX);
    m_CellsY = tessarin::GridCount(m_CellsY);
    // The grid is resized only when a count differs, but the tiles are rebuilt either way.
    if (m_CellsY != m_Grid.m_Rows || m_CellsX != m_Grid.m_Columns)
        m_Grid.Resize(m_CellsX, m_CellsY);
    UpdateData(FALSE);
    RebuildTiles();
    TraceStrands();
    tessarin::Host().Redraw(false);
}

void CCelticDlg::LoadSettings()
{
    const bool metric = g_bMetric != 0;
    m_Radius = tessarin::Stored(metric ? "CelticWidthM" : "CelticWidth");
    m_Height = tessarin::Stored(metric ? "CelticHeightM" : "CelticHeight");
}

void CCelticDlg::SaveSettings()
{
    const bool metric = g_bMetric != 0;
    tessarin::Store(metric ? "CelticWidthM" : "CelticWidth", m_Radius);
    tessarin::Store(metric ? "CelticHeightM" : "CelticHeight", m_Height);
}

// Brings the grid into line with the controls: circular flag, tube width, raise factor and preview
// box. Callers trace the strands afterwards, as this does not do it.
void CCelticDlg::RebuildTiles()
{
    // A drag in progress refers to nodes of the grid as it was, so it is dropped.
    m_Drag.dragging = false;
    m_bLegal = false;
    m_Grid.m_Circular = m_Circular;
    // The smaller cell side limits the tube: at 50% and cells of 15 by 10 the width is 5.
    m_TubeWidth = m_SnakeScale.GetPos() / 100 * std::min(m_Grid.m_CellWidth, m_Grid.m_CellHeight);
    m_Grid.RebuildTiles(m_ZScale.GetPos() / 100);
    m_Grid.PreviewBox(m_PreviewMin, m_PreviewMax);
    tessarin::Host().SetModuleBox(m_PreviewMin, m_PreviewMax);
}

void CCelticDlg::TraceStrands()
{
    m_Grid.TraceStrands(m_pObject->m_Contours);
    RequestMesh();
}

void CCelticDlg::RequestMesh()
{
    // Several changes in a row lead to one build, because requests are ignored while a command is
    // waiting. If posting fails the flag stays false, and the next request tries again.
    if (m_bMeshPosted) return;
    m_bMeshPosted = PostMessage(WM_COMMAND, MAKEWPARAM(tessarin::kCelticBuildMesh, 0), 0) != FALSE;
}

void CCelticDlg::OnBuildMeshCommand()
{
    // Cleared before the build, so that a request made from here on posts a command of its own.
    m_bMeshPosted = false;
    BuildTubeMesh();
    tessarin::Host().Redraw(false);
}

void CCelticDlg::BuildProfiles()
{
    // Slider percentages become fractions: the starting values 80 and 50 give 0.8 and 0.5. The
    // mesh takes its cross section from these profiles, so they must be rebuilt before it is.
    m_Profiles.Build(m_Mod1.GetPos() / 100, m_Mod2.GetPos() / 100);
}

void CCelticDlg::BuildTubeMesh()
{
    auto& host = tessarin::Host();
    host.ShowProgress(0, m_pObject->m_Contours.GetSize());
    tessarin::SweepKnotTubes(m_pObject->m_Contours, m_Profiles.Of(m_Shape), m_TubeWidth,
                             m_pObject->m_Vertices, m_pObject->m_Indices,
                             [&host](int s) { host.ShowProgress(s, -1); });
    // Comes after the sweep because it works on the finished vertices, and before MarkForRebuild
    // so that the object is marked with its final shape.
    if (m_PlanarMode != tessarin::kPlanarNone) ApplyPlanarModifier();
    m_pObject->MarkForRebuild();
    host.ShowProgress(0, -1);
}

void CCelticDlg::ApplyPlanarModifier()
{
    const tessarin::KnotExtent grid{m_Grid.m_CellWidth, m_Grid.m_CellHeight, m_Grid.m_Columns,
                                    m_Grid.m_Rows};
    tessarin::ApplyPlanarModifier(m_pObject->m_Vertices, m_PlanarMode, m_Magnitude.GetPos() / 100,
                                  grid);
}

// ---- controls ----

void CCelticDlg::AfterSlider()
{
    // The common end of the slider handlers. Each must set its own value first, since the tracing
    // and the mesh build use it.
    UpdateData(TRUE);
    SaveSettings();
    TraceStrands();
    tessarin::Host().Redraw(false);
}

void CCelticDlg::OnZScale(NMHDR*, LRESULT*)
{
    // Only the raise factor changes, so the tiles are not rebuilt here.
    m_Grid.SetRaiseFactor(m_ZScale.GetPos() / 100);
    AfterSlider();
}

void CCelticDlg::OnXScale(NMHDR*, LRESULT*)
{
    // The height stays and the width follows it: 150% of a height of 10 gives a width of 15. The
    // tiles and the tube width depend on the cell size, hence the rebuild before tracing.
    m_Grid.m_CellWidth = m_Grid.m_CellHeight * m_XScale.GetPos() / 100;
    RebuildTiles();
    AfterSlider();
}

void CCelticDlg::OnSnakeScale(NMHDR*, LRESULT*)
{
    // The same width that RebuildTiles computes, set here without touching the tiles.
    m_TubeWidth = std::min(m_Grid.m_CellWidth, m_Grid.m_CellHeight) * m_SnakeScale.GetPos() / 100;
    AfterSlider();
}

void CCelticDlg::OnModifier(NMHDR*, LRESULT*)
{
    BuildProfiles();
    AfterSlider();
}

void CCelticDlg::OnMagnitude(NMHDR*, LRESULT*)
{
    // Nothing to set beforehand: ApplyPlanarModifier reads the slider when the posted build runs.
    AfterSlider();
}

void CCelticDlg::OnResetBlocks()
{
    RebuildTiles();
    OnRegenerate();
}

void CCelticDlg::OnCircular()
{
    // The check box must be read first, because RebuildTiles copies m_Circular into the grid.
    UpdateData(TRUE);
    RebuildTiles();
    OnRegenerate();
}

void CCelticDlg::OnRegenerate()
{
    UpdateData(TRUE);
    SaveSettings();
    TraceStrands();
    tessarin::Host().Redraw(false);
}

void CCelticDlg::OnInvert()
{
    // Only remembers the choice, which OnLaserGrayscale uses; the knot itself does not change.
    UpdateData(TRUE);
}

void CCelticDlg::OnAddToProject()
{
    if (!UpdateData(TRUE)) return;
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db) return;
    C3DObject* knot = m_pObject;
    knot->m_Name = "CelticKnot";
    knot->m_Type = 28;
    knot->m_ImageKind = 27;
    // The knot reaches the radius from its centre to a corner: 10 sqrt(s) is
    // half the diagonal of the typed grid at the first cell size.
    long long s = tessarin::HalfDiagonalSquared(std::max(m_CellsX, 1), std::max(m_CellsY, 1));
    // Boxes of 1 or less give no size at all: the grid built has one.
    if (s == 0) s = tessarin::HalfDiagonalSquared(m_Grid.m_Columns, m_Grid.m_Rows);
    // For a 10 by 10 grid and a radius of 10 the factor is 10 / 70.7 = 0.141. All three axes get
    // the same factor, so the proportions stay.
    const double factor = s > 0 ? m_Radius / (10 * std::sqrt(static_cast<double>(s))) : 1.0;
    for (int k = 0; k < knot->m_Vertices.GetSize(); ++k) {
        GLPoint& v = knot->m_Vertices[k];
        v.x *= factor;
        v.y *= factor;
        v.z *= factor;
    }
    knot->MarkForRebuild();
    knot->m_Outline.RemoveAll();
    knot->m_Outline2.RemoveAll();
    // The strands were the paths for the sweep; the added knot keeps its mesh and not these lines.
    // Strands fill the list from the front, so the first empty one ends the loop.
    for (int k = 0; k < knot->m_Contours.GetSize(); ++k) {
        CArray<GLPoint>* strand = knot->m_Contours.GetPolyline(k);
        if (strand->IsEmpty()) break;
        strand->SetSize(0);
    }
    // The database lifts the knot above the scene by its own height.
    db->ComputeObjectBounds(knot);
    db->AddObject(knot);
    // The database has the knot now, and the destructor deletes m_pObject, so the pointer must
    // move to a new object. TraceStrands below fills that one from the unchanged grid.
    m_pObject = new C3DObject;
    UpdateData(TRUE);
    SaveSettings();
    TraceStrands();
    host.Redraw(false);
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CCelticDlg::OnLaserGrayscale()
{
    auto& host = tessarin::Host();
    // Set before the snapshot is requested, so that the map does not depend on how the user has
    // turned the view.
    host.DefaultView();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    // Day and time make up the name, as in LaserGray07-14.05.09.bmp, so snapshots taken in
    // different seconds of a day get different files.
    std::strftime(name, sizeof name, "LaserGray%d-%H.%M.%S.bmp", &local);
    // The view's depth runs reversed (nearer is larger), so its plain map is
    // white on black; the engraving map has the relief's top at 0 and the
    // background at 255, which is the view's inverted one.
    host.RequestDepthSnapshot(host.ProjectFolder() + name, m_Invert == 0);
    host.Redraw(false);
}

// ---- the view's mouse ----

GLPoint CCelticDlg::ProjectToGridPlane(const GLPoint& picked) const
{
    // Intersects the pick ray with the plane z = 0, in which the grid's nodes are looked up, so
    // picking also works in a turned view. From (5, 5, 100) along (0, 0, -1), dn is 1 and t is
    // 100, which gives (5, 5, 0).
    const tessarin::ViewState& view = tessarin::View();
    const GLPoint& O = view.pickRayFar;
    const GLPoint& D = view.pickRayDir;
    const GLPoint n(0.0, 0.0, -1.0, 0.0);
    const double dn = D.x * n.x + D.y * n.y + D.z * n.z;
    // A ray parallel to the plane never meets it and would divide by about zero; the picked point
    // is used as it is.
    if (std::fabs(dn) < 1e-7) return picked;
    const double t = -(O.x * n.x + O.y * n.y + O.z * n.z) / dn;
    return GLPoint(O.x + t * D.x, O.y + t * D.y, O.z + t * D.z, 0.0);
}

bool CCelticDlg::MapToNode(const GLPoint& p, tessarin::KnotNode& node) const
{
    return m_Grid.NodeAt(ProjectToGridPlane(p), node);
}

GLPoint CCelticDlg::NodePosition(double i, double j) const
{
    return m_Grid.NodePosition(static_cast<int>(i), static_cast<int>(j));
}

void CCelticDlg::OnViewLButtonDown(const GLPoint& p)
{
    tessarin::KnotNode node;
    // A press that meets no node starts no drag.
    if (!MapToNode(p, node)) return;
    // The last node of a row is its first: lines start from the left border.
    if (node.i == m_Grid.m_Columns) node.i = 0;
    m_Drag.startI = node.i;
    m_Drag.startJ = node.j;
    m_Drag.dragging = true;
    m_CurrentI = node.i;
    m_CurrentJ = node.j;
    // A press alone draws nothing: the line becomes legal only through a later mouse move.
    m_bLegal = false;
    m_MousePoint = p;
    // Nodes on the last border, where j equals the row count, have no tile to read a parity from.
    if (node.j < m_Grid.m_Rows) {
        m_Drag.startParity = m_Grid.Tile(node.i, node.j).m_Parity;
        tessarin::Host().Redraw(false);
    }
}

void CCelticDlg::OnViewMouseMove(const GLPoint& p)
{
    if (!m_Drag.dragging) return;
    tessarin::Host().Redraw(false);
    m_MousePoint = p;
    tessarin::KnotNode node;
    // Off the grid the last node and its legality stand, so a release there still uses the last
    // line found.
    if (!MapToNode(p, node)) return;
    m_CurrentI = node.i;
    m_CurrentJ = node.j;
    const tessarin::KnotNode start{static_cast<int>(m_Drag.startI),
                                   static_cast<int>(m_Drag.startJ)};
    // Checked at each move so that the release can rely on the flag.
    m_bLegal = m_Grid.IsLegalWallLine(start, node);
}

void CCelticDlg::OnViewLButtonUp(const GLPoint& /*p*/)
{
    if (m_Grid.CellCount() == 0) return;
    // Taken before the two flags are cleared, which happens whether or not a line is toggled.
    const bool go = m_bLegal && m_Drag.dragging;
    m_bLegal = false;
    m_Drag.dragging = false;
    if (!go) return;
    const tessarin::KnotNode start{static_cast<int>(m_Drag.startI),
                                   static_cast<int>(m_Drag.startJ)};
    const tessarin::KnotNode end{static_cast<int>(m_CurrentI), static_cast<int>(m_CurrentJ)};
    // If the grid refuses the line, nothing has to be traced or drawn again.
    if (!m_Grid.ToggleWallLine(start, end)) return;
    TraceStrands();
    tessarin::Host().Redraw(false);
}

// ---- focus ----

void CCelticDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    // Entering and leaving the module both put the view into the same state: rotation allowed,
    // simulation stopped, default view.
    host.SetRotationAllowed(true);
    host.ClearInfoDisplay();
    host.SetSimulationRunning(false);
    host.DefaultView();
}

void CCelticDlg::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    auto& host = tessarin::Host();
    host.SetRotationAllowed(true);
    host.SetSimulationRunning(false);
    host.DefaultView();
}
