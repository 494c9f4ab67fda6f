/*
 * Wraps the project's mechanism in up to six plates, which live as type 11 objects in the
 * project's database. The button, thickness and spin handlers end in Regenerate, which builds the
 * enabled plates, deletes the disabled ones, cuts the shaft holes and stores the settings.
 * Regenerate reads the controls first, so code that changes a member must write it to the controls
 * before calling it. A drag moves the plates from the positions saved at the button press, and the
 * release cuts the holes anew. The plate slots are plain references, so they are checked against
 * the database before plates are rebuilt, moved or drawn.
 */
#include "main/drives/Boxing.h"

#include <algorithm>
#include <cmath>

#include "main/drives/DriveModule.h"
#include "main/gears/DecorateFields.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/3dDrawManager.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Numbers.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

// The template is a local static built at the first call, so the registration below can use it
// during static initialization. The ids given here must agree with those in the message map and in
// DoDataExchange.
const platform::DialogTemplate& BoxingTemplate()
{
    using platform::Ctl;
    constexpr DWORD spin = UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_ALIGNRIGHT;
    static const platform::DialogTemplate t{
        351,
        "Boxing",
        {
            {1089, Ctl::Edit, "X", "Container Size", 0, WS_GROUP},
            {1090, Ctl::Edit, "Y", "Container Size"},
            {1091, Ctl::Edit, "Z", "Container Size"},
            {1093, Ctl::Edit, "X", "Barycenter"},
            {1094, Ctl::Edit, "Y", "Barycenter"},
            {1095, Ctl::Edit, "Z", "Barycenter"},
            {1083, Ctl::Check, "Front", "Enables"},
            {1267, Ctl::Check, "Rear", "Enables"},
            {1268, Ctl::Check, "Left", "Enables"},
            {1269, Ctl::Check, "Right", "Enables"},
            {1270, Ctl::Check, "Top", "Enables"},
            {1271, Ctl::Check, "Bottom", "Enables"},
            {1092, Ctl::Edit, "Material Thickness", "Options"},
            {1175, Ctl::Edit, "Tabs", "Options"},
            {1272, Ctl::Spin, "", "Options", 1175, spin},
            {1273, Ctl::Check, "ArcTop", "Options"},
            {1275, Ctl::Check, "NoTabs", "Options"},
            {1266, Ctl::Button, "From Project"},
            {1023, Ctl::Button, "Regen"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(BoxingTemplate(), platform::TemplateUse::Page);

// Ordered by plate index, because the same i picks the check box here and the slot in m_Enables
// and m_pPlates: 1267 is index 1, the rear plate.
constexpr int kEnableIds[kBoxPlateCount] = {1083, 1267, 1268, 1269, 1270, 1271};
constexpr int kHolePoints = 50;

// Empties polylines 0, 1 ... up to the first that is empty already; the
// polylines stay in the list.
void EmptyHoles(C3DObject& plate)
{
    // Stopping at the first empty polyline is enough because CutHoles fills them from 0 without
    // gaps.
    for (int i = 0; plate.m_Contours.GetPolyline(i)->GetSize() > 0; ++i)
        plate.m_Contours.GetPolyline(i)->RemoveAll();
}

// The limits start inside out, so the first outline point replaces all four. An empty outline
// leaves them so, and HoleFits then refuses a hole at ordinary coordinates.
struct Extent {
    double minX = 99999.0, maxX = -99999.0, minY = 99999.0, maxY = -99999.0;
};
Extent OutlineExtent(const C3DObject& plate)
{
    Extent e;
    for (const GLPoint& p : plate.m_Outline) {
        e.minX = std::min(e.minX, p.x);
        e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

// The whole hole of radius r about (u, v) lies inside the extent inset by t.
bool HoleFits(const Extent& e, double t, double u, double v, double r)
{
    // With an extent of -50 to 50, t = 4 and r = 5, u may run from -41 to 41. A hole that just
    // touches the inset border still fits.
    return e.minX + t <= u - r && u + r <= e.maxX - t && e.minY + t <= v - r && v + r <= e.maxY - t;
}

// Compares addresses only and never reads through obj, so it can be asked about a plate that may
// have been deleted.
bool Holds(const C3DDatabase& db, const C3DObject* obj)
{
    for (const C3DObject* o : db.m_Objects)
        if (o == obj) return true;
    return false;
}
}  // namespace

}  // namespace tessarin

// The six plate boxes, ArcTop and NoTabs share one handler, since each change asks for the same
// full rebuild. The size, barycenter and tab edits have no entry here: text typed there takes
// effect at the next Regenerate.
BEGIN_MESSAGE_MAP(CBoxing, CPaneDialog)
ON_BN_CLICKED(1266, &CBoxing::OnFromProject)
ON_BN_CLICKED(1023, &CBoxing::Regenerate)
ON_BN_CLICKED(1083, &CBoxing::OnEnableClicked)
ON_BN_CLICKED(1267, &CBoxing::OnEnableClicked)
ON_BN_CLICKED(1268, &CBoxing::OnEnableClicked)
ON_BN_CLICKED(1269, &CBoxing::OnEnableClicked)
ON_BN_CLICKED(1270, &CBoxing::OnEnableClicked)
ON_BN_CLICKED(1271, &CBoxing::OnEnableClicked)
ON_BN_CLICKED(1273, &CBoxing::OnEnableClicked)
ON_BN_CLICKED(1275, &CBoxing::OnEnableClicked)
ON_EN_CHANGE(1092, &CBoxing::OnThicknessChange)
ON_NOTIFY(UDN_DELTAPOS, 1272, &CBoxing::OnTabsSpin)
ON_COMMAND(1025, &CBoxing::Regenerate)
ON_UPDATE_COMMAND_UI(1266, &CBoxing::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1023, &CBoxing::OnUpdateButton)
END_MESSAGE_MAP()

CBoxing::CBoxing()
{
    platform::RegisterTemplate(tessarin::BoxingTemplate(), platform::TemplateUse::Page);
}

void CBoxing::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1272, m_TabSpin);
    DDX_Control(pDX, 1092, m_ThicknessEdit);
    DDX_Text(pDX, 1089, m_X);
    DDX_Text(pDX, 1090, m_Y);
    DDX_Text(pDX, 1091, m_Z);
    DDX_Text(pDX, 1093, m_BaryX);
    DDX_Text(pDX, 1094, m_BaryY);
    DDX_Text(pDX, 1095, m_BaryZ);
    for (int i = 0; i < tessarin::kBoxPlateCount; ++i)
        DDX_Check(pDX, tessarin::kEnableIds[i], m_Enables[i]);
    // The thickness regenerates as it is typed: a text that already reads as
    // the thickness ("4." on the way to "4.5") is left as the user has it.
    double typed = 0.0;
    // Applies only when members are written to the controls. When the controls are read, same is
    // false and the thickness is taken from the text as usual.
    const bool same = !pDX->m_bSaveAndValidate &&
                      platform::ParseDialogDouble(Control(1092).text, typed) &&
                      typed == m_Thickness;
    if (!same) DDX_Text(pDX, 1092, m_Thickness);
    DDX_Text(pDX, 1175, m_Tabs);
    DDX_Check(pDX, 1273, m_ArcTop);
    DDX_Check(pDX, 1275, m_NoTabs);
}

// Sets the defaults, then the stored values, then whatever the project's plates say, so the plates
// win. The controls must hold the final values before Regenerate reads them back;
// SyncPlatesFromProject sees to that with its closing UpdateData.
void CBoxing::LoadSettings()
{
    UpdateData(FALSE);  // binds the spin to its buddy
    m_TabSpin.SetDecimalPlaces(0);
    m_TabSpin.SetRange(2.0, 15.0, 1.0);
    m_TabSpin.SetPos(4.0);
    m_Tabs = 4;
    m_NoTabs = 0;
    m_Thickness = 4.0;
    m_ArcTop = 0;
    UpdateData(FALSE);
    m_BaryX = m_BaryY = m_BaryZ = 0.0;
    m_DragCentre = GLPoint(0.0, 0.0, 0.0, 0.0);
    CProfileSettings& s = g_ProfileSettings;
    const bool metric = g_bMetric != 0;
    // Sizes have separate keys for metric and other units, so switching units does not reinterpret
    // a stored number. The tab count has no unit and uses one key for both.
    m_X = s.GetDouble(metric ? "BoxXM" : "BoxX", metric ? 100.0 : 4.0);
    m_Y = s.GetDouble(metric ? "BoxYM" : "BoxY", metric ? 100.0 : 4.0);
    m_Z = s.GetDouble(metric ? "BoxZM" : "BoxZ", metric ? 50.0 : 2.0);
    m_Tabs = s.GetInt("BoxTabsM", 4);
    m_NoTabs = s.GetInt("BoxBool", 0) != 0 ? 1 : 0;
    SyncPlatesFromProject();
    Regenerate();
}

void CBoxing::SaveSettings()
{
    CProfileSettings& s = g_ProfileSettings;
    const bool metric = g_bMetric != 0;
    s.SetDouble(metric ? "BoxXM" : "BoxX", m_X);
    s.SetDouble(metric ? "BoxYM" : "BoxY", m_Y);
    s.SetDouble(metric ? "BoxZM" : "BoxZ", m_Z);
    s.SetInt("BoxTabsM", m_Tabs);
    s.SetInt("BoxBool", m_NoTabs);
}

// Rebuilds the slots from the database alone. A plate that is not found leaves its slot null and
// its check box off, so the next Regenerate does not bring it back.
void CBoxing::SyncPlatesFromProject()
{
    for (int i = 0; i < tessarin::kBoxPlateCount; ++i) {
        m_pPlates[i] = nullptr;
        m_Enables[i] = 0;
    }
    m_BaryX = m_BaryY = m_BaryZ = 0.0;
    m_DragCentre = GLPoint(0.0, 0.0, 0.0, 0.0);
    if (C3DDatabase* db = tessarin::Host().Database()) {
        for (C3DObject* o : db->m_Objects) {
            // A plate read from a file may carry any sub-type: only 0 to 5 name a slot.
            if (o->m_Type != 11 || o->m_SubType < 0 || o->m_SubType >= tessarin::kBoxPlateCount)
                continue;
            // If two plates carry the same sub-type, the later one in the list takes the slot.
            m_pPlates[o->m_SubType] = o;
            o->m_WorkPoint = o->m_Position;
            m_Enables[o->m_SubType] = 1;
            // Regenerate stores the box centre and the box size as the first two pitch points of
            // each plate, and this reads them back. With several plates the last one read decides;
            // with none, the sizes stay as they were and the centre is 0.
            if (o->m_PitchPoints.GetSize() >= 2) {
                const GLPoint& c = o->m_PitchPoints[0];
                const GLPoint& size = o->m_PitchPoints[1];
                m_BaryX = c.x;
                m_BaryY = c.y;
                m_BaryZ = c.z;
                m_X = size.x;
                m_Y = size.y;
                m_Z = size.z;
            }
        }
    }
    m_DragCentre = GLPoint(m_BaryX, m_BaryY, m_BaryZ, 0.0);
    UpdateData(FALSE);
}

C3DDatabase* CBoxing::ForgetMissingPlates()
{
    C3DDatabase* db = tessarin::Host().Database();
    for (int i = 0; i < tessarin::kBoxPlateCount; ++i) {
        C3DObject* p = m_pPlates[i];
        // A freed plate's address may have gone to a new object since: the
        // slot keeps only a plate of its own index.
        if (p && (!db || !tessarin::Holds(*db, p) || p->m_Type != 11 || p->m_SubType != i))
            m_pPlates[i] = nullptr;
    }
    return db;
}

void CBoxing::Regenerate()
{
    // A text that cannot be read ends the rebuild before a plate is touched.
    if (!UpdateData(TRUE)) return;
    C3DDatabase* db = ForgetMissingPlates();
    if (!db) return;
    // A size of 0 gives a pitch of 0 and plates without area.
    if (!(m_X > 0.0 && m_Y > 0.0 && m_Z > 0.0)) {
        ShowViewMessage(tessarin::kBoxSizeNotAboveZero, 0);
        return;
    }
    // Every edge carries up to one feature per tab: a typed count in the
    // millions would build outlines that fill the memory.
    if (m_Tabs > tessarin::kMaxBoxTabs) {
        ShowViewMessage(tessarin::kTooManyBoxTabs, 0);
        return;
    }
    const double m = std::min({m_X, m_Y, m_Z});
    const double t = m_Thickness;
    // NoTabs is passed on as a count of 1, leaving m_Tabs and its edit unchanged. The generator
    // keeps the address of m_Enables, which lives as long as the generator because both are
    // members here.
    m_Generator.SetBox(m_NoTabs ? 1 : m_Tabs, m_ArcTop != 0, m_X, m_Y, m_Z, t, m_Enables);
    m_BoxCentre = GLPoint(m_BaryX, m_BaryY, m_BaryZ, 0.0);
    for (int i = 0; i < tessarin::kBoxPlateCount; ++i) {
        C3DObject*& plate = m_pPlates[i];
        if (!m_Enables[i]) {
            // The slot is a reference to the pointer in m_pPlates, so setting it to null after the
            // delete really empties it.
            if (plate) db->DeleteObject(plate);
            plate = nullptr;
            continue;
        }
        // An existing plate is refilled in place and stays the same object in the project; only a
        // new one has to be added, once it is complete.
        const bool added = plate == nullptr;
        if (added) plate = new C3DObject;
        plate->m_PitchPoints.RemoveAll();
        plate->m_PitchPoints.Add(m_BoxCentre);
        plate->m_PitchPoints.Add(GLPoint(m_X, m_Y, m_Z, 0.0));
        plate->m_Outline.RemoveAll();
        // The sub-type must be set before BuildPlate, which uses it to choose the outline and
        // leaves the object alone if it is outside 0 to 5.
        plate->m_Type = 11;
        plate->m_SubType = i;
        tessarin::PlaceBoxPlate(*plate, i, m_BoxCentre, m_X, m_Y, m_Z, t);
        plate->m_Thickness = t;
        m_Generator.BuildPlate(plate);
        plate->m_PitchRadius = plate->m_TipRadius = m / 2.0;
        m_MeshBuilder.BuildExtrusion(plate, false);
        plate->MarkForRebuild();
        if (added) db->AddObject(plate);
    }
    // Holes come after the loop, because they need the outlines and final positions of both plates
    // of a pair.
    CutShaftHoles();
    UpdateBounds(*db);
    UpdateData(FALSE);
    SaveSettings();
    tessarin::Host().Redraw(false);
}

void CBoxing::CutShaftHoles()
{
    C3DDatabase* db = ForgetMissingPlates();
    if (!db) return;
    // Each call treats two opposite plates together, since a shaft that fits is cut through both.
    // Top and bottom get no holes.
    CutHoles(*db, tessarin::kPlateFront, tessarin::kPlateRear);
    CutHoles(*db, tessarin::kPlateLeft, tessarin::kPlateRight);
}

void CBoxing::CutHoles(C3DDatabase& db, int first, int second)
{
    C3DObject* a = m_pPlates[first];
    C3DObject* b = m_pPlates[second];
    if (!a || !b) return;
    const bool sides = first == tessarin::kPlateLeft;
    // One extent, taken from the first plate, decides for both, so the two plates get the same
    // holes under the same numbers.
    const tessarin::Extent e = tessarin::OutlineExtent(*a);
    tessarin::EmptyHoles(*a);
    tessarin::EmptyHoles(*b);
    const double t = m_Thickness;
    const GLPoint& A = a->m_Position;
    const GLPoint& B = b->m_Position;
    int hole = 0;
    for (const C3DObject* s : db.m_Objects) {
        if (s->m_Type != 4) continue;
        const GLPoint& ax = s->m_Axis;
        // Front and rear take only shafts whose axis is exactly (0, 0, -1, 0). The sides accept
        // either direction along x and some tilt, as long as the x part is at least 0.5 in size.
        if (sides ? std::fabs(ax.x) < 0.5
                  : !(ax.x == 0.0 && ax.y == 0.0 && ax.z == -1.0 && ax.w == 0.0))
            continue;
        const GLPoint& S = s->m_Position;
        const double r = s->m_ShaftDiameter / 2.0;
        // The hole's centre in the first plate's frame: (x, y) for front and
        // rear, (z, y) for the sides.
        const double u = sides ? S.z - A.z : S.x - A.x;
        const double v = S.y - A.y;
        if (!tessarin::HoleFits(e, t, u, v, r)) continue;
        CArray<GLPoint>& ha = *a->m_Contours.GetPolyline(hole);
        CArray<GLPoint>& hb = *b->m_Contours.GetPolyline(hole);
        for (int k = 0; k < tessarin::kHolePoints; ++k) {
            // Fifty points lie 7.2 degrees apart. The last is at 352.8 degrees, so the first point
            // is not repeated.
            const double ang = k * 6.2831853076 / tessarin::kHolePoints;
            const double c = r * std::cos(ang), sn = r * std::sin(ang);
            if (sides) {
                // The left plate faces -x: its own x runs along -z, the right
                // plate's along +z, so the left plate takes the hole mirrored.
                ha.Add(GLPoint(A.z - S.z - c, S.y + sn - A.y, 0.0, S.w - A.w));
                hb.Add(GLPoint(S.z + c - B.z, S.y + sn - B.y, 0.0, S.w - B.w));
            } else {
                ha.Add(GLPoint(S.x + c - A.x, S.y + sn - A.y, 0.0, S.w - A.w));
                hb.Add(GLPoint(S.x + c - B.x, S.y + sn - B.y, 0.0, S.w - B.w));
            }
        }
        // Counted only for shafts that fit, so skipped ones leave no empty polyline between holes.
        ++hole;
    }
    for (C3DObject* p : {a, b}) {
        // The hole count travels in the spoke count field, and is written even when it is 0. The
        // mesh is built last, from the finished contours.
        tessarin::decofields::SpokeCount(*p) = hole;
        tessarin::decofields::SetSpokeEnable(*p, true);
        p->MarkForRebuild();
        m_MeshBuilder.BuildExtrusion(p, false);
    }
}

void CBoxing::FollowDrag()
{
    GLPoint start, current;
    if (!tessarin::Host().BoxDrag(start, current)) return;
    // The offset is added to the position saved at the press, not to the current one, so calling
    // this at each frame does not add up: a work point at x = 10 dragged by 3 gives 13 every time.
    const GLPoint d = current - start;
    for (C3DObject* p : m_pPlates)
        if (p) p->m_Position = p->m_WorkPoint + d;
    m_BaryX = m_DragCentre.x + d.x;
    m_BaryY = m_DragCentre.y + d.y;
    m_BaryZ = m_DragCentre.z + d.z;
}

void CBoxing::UpdateBounds(C3DDatabase& db)
{
    // The plates' bounds follow their rebuild and their moves, so that the
    // scene, and the view framed on it, holds the whole box.
    for (C3DObject* p : m_pPlates)
        if (p) db.UpdateObjectBounds(p);
    ShowSceneBox();
}

void CBoxing::ShowSceneBox()
{
    const auto& scene = tessarin::MechSettings();
    tessarin::Host().SetModuleBox(
        GLPoint(scene.sceneMin[0], scene.sceneMin[1], scene.sceneMin[2], 0.0),
        GLPoint(scene.sceneMax[0], scene.sceneMax[1], scene.sceneMax[2], 0.0));
}

void CBoxing::DrawPreview()
{
    // Comes first so that FollowDrag moves only plates that are still in the project.
    ForgetMissingPlates();
    FollowDrag();
    ShowSceneBox();
    C3dDrawManager().DrawMechanism();
}

void CBoxing::OnViewLButtonDown(const GLPoint& /*p*/)
{
    ForgetMissingPlates();
    // Position and centre are saved together, since FollowDrag adds the same offset to both.
    for (C3DObject* p : m_pPlates)
        if (p) p->m_WorkPoint = p->m_Position;
    m_DragCentre = GLPoint(m_BaryX, m_BaryY, m_BaryZ, 0.0);
    ShowViewMessage("Drag to new location and drop.", 0);
}

void CBoxing::OnViewLButtonUp(const GLPoint& /*p*/)
{
    ForgetMissingPlates();
    // The release lands where the last move was, drawn or not.
    FollowDrag();
    // Hole centres are relative to the plates, so a moved box needs them cut again; shafts may now
    // miss a plate or newly meet it.
    CutShaftHoles();
    if (C3DDatabase* db = tessarin::Host().Database()) UpdateBounds(*db);
    // Shows the dropped centre, which the next Regenerate reads from the controls to place the
    // plates.
    UpdateData(FALSE);
}

void CBoxing::OnFromProject()
{
    if (!UpdateData(TRUE)) return;
    C3DDatabase* db = tessarin::Host().Database();
    if (!db) return;
    // Plates are not part of the extents: with nothing else there is nothing to size.
    if (db->OnlyPlates()) {
        ShowViewMessage(tessarin::kNoObjectsToBox, 0);
        return;
    }
    GLPoint mn, mx;
    db->GetBounds(mn, mx);
    // The box is 1.2 times the extent, cut to three decimals: 10.5 gives 12600 / 1000 = 12.6. An
    // extent of 0 gives a size of 0, which Regenerate refuses.
    m_X = std::trunc(1200.0 * (mx.x - mn.x)) / 1000.0;
    m_Y = std::trunc(1200.0 * (mx.y - mn.y)) / 1000.0;
    m_Z = std::trunc(1200.0 * (mx.z - mn.z)) / 1000.0;
    m_BaryX = (mn.x + mx.x) / 2.0;
    m_BaryY = (mn.y + mx.y) / 2.0;
    m_BaryZ = (mn.z + mx.z) / 2.0;
    m_DragCentre = GLPoint(m_BaryX, m_BaryY, m_BaryZ, 0.0);
    UpdateData(FALSE);
    Regenerate();
}

void CBoxing::OnEnableClicked()
{
    if (!UpdateData(TRUE)) return;
    Regenerate();
}

void CBoxing::OnThicknessChange()
{
    double typed = 0.0;
    // Unfinished text, such as an empty field or "0", is ignored until it reads as a number above
    // 0.
    if (!platform::ParseDialogDouble(Control(1092).text, typed) || !(typed > 0.0)) return;
    if (!UpdateData(TRUE)) return;
    if (!(m_Thickness > 0.0)) m_Thickness = 0.1;
    Regenerate();
}

void CBoxing::OnTabsSpin(NMHDR* /*hdr*/, LRESULT* result)
{
    *result = 0;
    // The spin has stepped its buddy already: that is the click's one step.
    if (!UpdateData(TRUE)) return;
    // Although the spin's range begins at 2, a step down to 2 is put back to 3. The edit must be
    // rewritten before Regenerate reads it.
    if (m_Tabs < 3) m_Tabs = 3;
    UpdateData(FALSE);
    Regenerate();
}

void CBoxing::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    tessarin::TakeViewForModule(nullptr);
    // The project may have changed while the focus was elsewhere, so slots, check boxes, size and
    // centre are read from it again.
    SyncPlatesFromProject();
    ShowViewMessage("Use perspective views and mouse to move and center plates.", 0);
}

void CBoxing::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::LeaveViewFromModule();
}
