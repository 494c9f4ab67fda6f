// Moving placed objects around their driver or along their shaft with
// everything that hangs on them; matching a gear train's shaft to another.
#include <cmath>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/PlacementServices.h"

namespace {

const COLORREF kRed = RGB(143, 0, 0);

double Distance(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Signed distance along axis: positive when obj lies at shaft - d * axis.
double ShaftDistance(const GLPoint& pos, const GLPoint& axis, const GLPoint& shaftPos)
{
    // The distance is tried as positive first: a step of d along the axis must land on the shaft
    // within 1e-7, otherwise the sign flips. With axis (0,0,-1) and the shaft at the origin, a
    // position of (0,0,5) steps to 0 and keeps d = 5, while (0,0,-5) steps to -10 and yields -5.
    double d = Distance(pos, shaftPos);
    if (Distance(pos + d * axis, shaftPos) > 1e-7) d = -d;
    return d;
}

}  // namespace

// Needs m_pMoving and m_pMoveTarget set by the caller, and does nothing without both. It records
// where the object stood, gathers everything driven by it into m_Candidates and enters mode 6, in
// which DrawObjects runs TrackMove on each frame until EndMoveObject.
void C3DDatabase::StartMoveObject()
{
    C3DObject* m = m_pMoving;
    if (!m || !m_pMoveTarget) return;
    tessarin::PlacementServices& ps = tessarin::PlaceServices();
    ps.ClearEditFocus();
    m_SavedPos = m->m_Position;
    m_SavedPhase = m->m_Phase;
    // Measured before anything moves, so it describes the old placement. An object without a shaft
    // keeps whatever m_MoveDistance it had.
    if (C3DObject* s = FindShaftOf(m))
        m->m_MoveDistance = ShaftDistance(m->m_Position, m->m_Axis, s->m_Position);
    m_Candidates.RemoveAll();
    tessarin::DbServices().ClearInfoDisplay();
    // The walk's marks are kept apart from the hidden flag, which the user set.
    // The moving object is not marked first: a chain leading back to it collects it.
    m_Visited.RemoveAll();
    // Must start with m_Visited empty: an entry left from an earlier move would count as already
    // collected and be missing from m_Candidates.
    CollectFollowers(m);
    m_Visited.RemoveAll();
    if (m_pMoveTarget->m_Type == 4)
        ps.ViewAlongNormalY(m_pMoveTarget->m_Axis);
    else
        ps.ViewAlongNormal(m_pMoveTarget->m_Axis);
    ShowViewMessage("Set new object position, left-click to set.", 0);
    tessarin::View().mode = 6;
}

// Depth-first walk along the slave links, appending each slave to m_Candidates before the slaves
// below it. If A drives B and C, and B also drives C, the list becomes B, C and the second link to
// C is skipped. ShaftMatch repositions in this order.
void C3DDatabase::CollectFollowers(C3DObject* obj)
{
    for (int k = 0; k < obj->m_Slaves.GetSize(); ++k) {
        const int index = FindObjectIndex(obj->m_Slaves[k].m_Name);
        if (index < 0) continue;  // a damaged file's dangling link
        C3DObject* slave = m_Objects[index];
        bool seen = false;
        for (C3DObject* v : m_Visited) seen = seen || v == slave;
        if (seen) continue;
        // A shaft that has a shaft of its own is given no offset; other slaves are measured along
        // their shaft's axis, not their own.
        if (C3DObject* s = FindShaftOf(slave))
            slave->m_MoveDistance =
                slave->m_Type == 4 ? 0.0
                                   : ShaftDistance(slave->m_Position, s->m_Axis, s->m_Position);
        m_Candidates.Add(slave);
        // Marked before the recursion, so a loop of links ends here instead of recursing for ever.
        m_Visited.Add(slave);
        CollectFollowers(slave);
    }
}

// Ends mode 6. Targets of type 9 and 7 leave early with their own short clean-up; for the others
// the bounds are refreshed, the shafts refitted, and the view and tree brought back. Without a
// move target nothing is changed.
void C3DDatabase::EndMoveObject()
{
    C3DObject* R = m_pMoveTarget;
    C3DObject* M = m_pMoving;
    if (!R) return;
    tessarin::ViewState& view = tessarin::View();
    if (R->m_Type == 9) {
        m_pMoving = m_pMoveTarget = nullptr;
        m_SavedPositions.RemoveAll();
        view.mode = 0;
        if (m_Objects.GetSize() > 0 && m_Objects[0]->m_SubType == 2) {
            C3DObject* first = m_Objects[0];
            const double a = first->m_AngleOffset;
            const double c = std::cos(a), s = std::sin(a);
            // Only an escapement that has its pitch points has them to turn.
            for (int i = 1; i <= 4 && i < first->m_PitchPoints.GetSize(); ++i) {
                GLPoint& p = first->m_PitchPoints[i];
                // Both coordinates are copied first because p.x is overwritten before p.y is
                // computed. For an angle of a quarter turn, (1,0) becomes (0,1). Point 0 is left
                // as it is.
                const double x = p.x, y = p.y;
                p.x = x * c - y * s;
                p.y = x * s + y * c;
            }
        }
        return;
    }
    if (R->m_Type == 7) {
        view.mode = 0;
        m_pMoving = m_pMoveTarget = nullptr;
        return;
    }
    if (R->m_Type == 4) FitShaftLength(R);
    UpdateObjectBounds(R);
    if (M) UpdateObjectBounds(M);
    // Two passes over the followers, so that no follower shaft is fitted while another follower
    // still has the bounds of its old position.
    for (C3DObject* f : m_Candidates) UpdateObjectBounds(f);
    for (C3DObject* f : m_Candidates)
        if (f->m_Type == 4) FitShaftLength(f);
    if (M) {
        // The moved object's shaft need not be among the followers, so it is brought to the
        // object's new position and axis here, before its length is fitted.
        if (C3DObject* s = FindShaftOf(M)) {
            s->m_Position = M->m_Position;
            s->m_Axis = M->m_Axis;
            FitShaftLength(s);
        }
    }
    m_Candidates.RemoveAll();
    view.mode = 0;
    m_pMoving = m_pMoveTarget = nullptr;
    tessarin::PlaceServices().ViewDefault();
    tessarin::DbServices().FillTree(0);
}

// Brings shaft a into line with shaft b by moving the gear G that carries a around its driver D,
// then scales the G and D pair to the new centre distance. The chain must be D, then G of type 0,
// then a; otherwise it stops with a message before anything has changed.
void C3DDatabase::ShaftMatch(C3DObject* a, C3DObject* b)
{
    tessarin::PlacementServices& ps = tessarin::PlaceServices();
    ps.SetTraceCode(188);
    if (!a || !b || a->m_Type != 4 || b->m_Type != 4) {
        ShowViewMessage("Error, only shafts should be matched. Contact Tobin.", kRed);
        return;
    }
    C3DObject* G = FindMasterOf(a);
    C3DObject* D = G ? FindMasterOf(G) : nullptr;
    if (!G || G->m_Type != 0) {
        ShowViewMessage("ShaftMatch may only be used in Gear Trains. Aborted.", 0);
        return;
    }
    // The driver is tested before its distance is taken.
    if (!D) {
        ShowViewMessage("Cannot figure out driver relationships", 0);
        return;
    }
    const double d0 = Distance(G->m_Position, D->m_Position);
    // Matching to the driver's own shaft would ask for both gears on one centre, which leaves no
    // distance to mesh over.
    if (FindShaftById(D) == b) {
        ShowViewMessage("Cannot match shafts to drivers shaft", 0);
        return;
    }
    if (!(d0 > 0)) {
        // No centre distance to scale the pair by.
        ShowViewMessage("Cannot match shafts: the gear sits on its driver's centre.", 0);
        return;
    }
    ps.SetTraceCode(189);
    // Taken after the last refusal and before the first change, so a refused match leaves no
    // snapshot behind.
    ps.SaveUndoSnapshot();
    m_pMoveTarget = D;
    m_pMoving = G;
    // Borrowed from the interactive move to save the old state and collect the followers. It also
    // switches to mode 6, which has to be set back to 0 before this method ends.
    StartMoveObject();
    ps.SetTraceCode(190);
    // Seen from D, only the direction and distance across its axis matter, so z is dropped. The
    // length must be read before normalizing: (3,4,7) gives a distance of 5 and a direction of
    // (0.6,0.8,0).
    GLPoint p = WorldToObject(D, b->m_Position);
    p.z = 0.0;
    p.w = 0.0;
    m_StoredDirection = p;
    m_StoredDistance = p.Length();
    m_StoredDirection.Normalize();
    ps.SetTraceCode(191);
    // G is lent to the placement pointers just for this call. If m_pPending stayed set, SetIdle or
    // the next StartPlaceObject would delete G while m_Objects still holds it.
    m_pPlaceTarget = D;
    m_pPending = G;
    TrackPlacement(true);
    m_pPlaceTarget = nullptr;
    m_pPending = nullptr;
    ps.SetTraceCode(192);
    for (int i = 0; i < m_Candidates.GetSize(); ++i) RepositionSlave(m_Candidates[i]);
    RotateSelected(0.0);
    ps.SetTraceCode(193);
    // Finish as a move does, without the target-specific steps.
    UpdateObjectBounds(D);
    UpdateObjectBounds(G);
    for (C3DObject* f : m_Candidates) UpdateObjectBounds(f);
    for (C3DObject* f : m_Candidates)
        if (f->m_Type == 4) FitShaftLength(f);
    if (C3DObject* s = FindShaftOf(G)) {
        s->m_Position = G->m_Position;
        s->m_Axis = G->m_Axis;
        FitShaftLength(s);
    }
    m_Candidates.RemoveAll();
    tessarin::View().mode = 0;
    m_pMoving = m_pMoveTarget = nullptr;
    ps.ViewDefault();
    tessarin::DbServices().FillTree(0);
    ps.SetTraceCode(194);
    const double d1 = Distance(G->m_Position, D->m_Position);
    // Ratio of the new centre distance to the old one, so 40 going to 50 gives 1.25. A change
    // below 1e-7 leaves the gears as they are.
    const double C = d1 / d0;
    ps.SetTraceCode(195);
    if (std::fabs(1.0 - C) < 1e-7) return;
    ResizePairByRatio(D, G, C);
    ps.SetTraceCode(196);
    ps.ShowProjectTabs();
}

void C3DDatabase::ResizePairByRatio(C3DObject* driver, C3DObject* driven, double ratio)
{
    tessarin::PlacementServices& ps = tessarin::PlaceServices();
    if (ps.RegeneratePair(*driver, *driven, ratio)) ps.SetTraceCode(198);
    // Both gears are rebuilt even if RegeneratePair returns false, and the driver's style alone
    // picks the mesh builder for the two of them.
    for (C3DObject* o : {driver, driven}) {
        if (driver->m_GearStyle != 0)
            ps.BuildContourMesh(*o);
        else
            tessarin::DbServices().BuildExtrusion(*o);
        o->MarkForRebuild();
    }
    RedrawView(false);
}

void C3DDatabase::CancelVideo()
{
    if (tessarin::PlaceServices().StopVideoRecording()) ShowViewMessage("Video Canceled.", kRed);
    // Runs whether or not a recording was stopped, so a pending object and its companions are
    // discarded too.
    SetIdle();
}

bool C3DDatabase::IsDriven(const C3DObject* obj) const
{
    if (!obj) return false;
    if (obj == m_pSelected) return true;
    for (C3DObject* o : m_Objects)
        for (int k = 0; k < o->m_Slaves.GetSize(); ++k)
            if (o->m_Slaves[k].m_Name == obj->m_Name) return true;
    return false;
}
