// Placing new objects: the pending object from a designer becomes the master,
// or goes onto the target the user picked once the rules accept it.
#include <cmath>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/PlacementServices.h"

namespace {

const COLORREF kBlack = 0;
const COLORREF kGreen = RGB(0, 143, 0);
const COLORREF kRed = RGB(143, 0, 0);

void Say(const char* text, COLORREF colour = kBlack)
{
    ShowViewMessage(CString(text), colour);
}

// A single NaN or infinite component, w included, is enough to fail.
bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// Type 24 alone does not decide this; objects of that type without m_PlaceFlag follow other
// placement rules.
bool IsGravityPawl(const C3DObject* o)
{
    return o->m_Type == 24 && o->m_PlaceFlag;
}

}  // namespace

// Takes ownership of obj until it is added to m_Objects; a placement still pending is deleted
// first. Companions must already be in m_Group when this is called. Mode 1 then makes DrawObjects
// run PlacementStep on each frame.
void C3DDatabase::StartPlaceObject(C3DObject* obj)
{
    if (m_pPending) {
        delete m_pPending;
        m_pPending = nullptr;
        // Only the old placement's companions go; what the designer has just
        // handed over for this object stays.
        const int old = m_GroupKnown < m_Group.GetSize() ? m_GroupKnown : m_Group.GetSize();
        // DeleteCompanions empties the whole group, so the new entries are set aside first. With
        // m_GroupKnown = 1 and a group of a, b, c, only a is deleted, and b and c are put back.
        CArray<C3DObject*> fresh;
        for (int i = old; i < m_Group.GetSize(); ++i) fresh.Add(m_Group[i]);
        m_Group.SetSize(old);
        DeleteCompanions();
        m_Group.Append(fresh);
        // A train flag of the replaced train must not place the new object's
        // (absent) companions as a train.
        if (fresh.GetSize() == 0) m_Flag = 0;
    }
    m_pPending = obj;
    m_TrackInvalid = false;
    m_GroupKnown = m_Group.GetSize();
    tessarin::PlaceServices().DeselectTree();
    tessarin::View().mode = 1;
    Say("Select Gear or shaft to place object.", kGreen);
    tessarin::PlaceServices().ClearEditFocus();
    RedrawView(false);
}

// Runs on each frame of mode 1. Without a target it either places the object as master and
// finishes, or waits for a pick. With a target it checks the rules and moves on to mode 2, where
// TrackPlacement follows the mouse.
void C3DDatabase::PlacementStep()
{
    if (!m_pPending) return;
    m_GroupKnown = m_Group.GetSize();
    tessarin::ViewState& view = tessarin::View();
    if (!m_pPlaceTarget) {
        if (!PlaceAsMaster()) return;
        // Read only once PlaceAsMaster has succeeded, because a refusal there goes through
        // SetIdle, which deletes the pending object.
        C3DObject* obj = m_pPending;
        AddObject(obj);
        m_pSelected = obj;
        m_SelectedIndex = IndexOfPointer(obj);
        // At the origin first, so the shaft and the bounds are made where the master stands.
        obj->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
        CreateShaftFor(obj);
        UpdateObjectBounds(obj);
        // Has to run while m_pPending is still set, since that object is the first wheel of the
        // train.
        if (m_Flag) PlaceTrainCompanions();
        view.mode = 0;
        if (obj->m_Type == 3) AddCagePins(obj);
        m_pPending = nullptr;
        m_pPlaceTarget = nullptr;
        m_Group.RemoveAll();
        m_GroupKnown = 0;
        tessarin::DbServices().FillTree(0);
        return;
    }
    if (!CheckPlacementRules()) {
        // Only the target is dropped. The object stays pending in mode 1, so the user can pick
        // another target.
        m_pPlaceTarget = nullptr;
        return;
    }
    // Fetched after the check, which may have replaced the picked object by its shaft or its
    // owner.
    C3DObject* target = m_pPlaceTarget;
    tessarin::PlacementServices& ps = tessarin::PlaceServices();
    if (target->m_Type == 17) ps.ResetSimulation();
    if (target->m_Type == 4)
        ps.ViewAlongNormalY(target->m_Axis);
    else
        ps.ViewAlongNormal(target->m_Axis);
    Say("Set object position, left-click to set.");
    view.mode = 2;
}

// Returns false in two different situations: when an object other than type 11 already exists, the
// placement simply keeps waiting for a target; when the type may not be a master, the placement is
// cancelled and the pending object freed.
bool C3DDatabase::PlaceAsMaster()
{
    for (C3DObject* o : m_Objects)
        if (o->m_Type != 11) return false;
    const C3DObject* p = m_pPending;
    const char* refusal = nullptr;
    if (p->m_Type == 3 && p->m_SubType != 0)
        refusal = "Geneva Driven Gears cannot be Masters.";
    else if (p->m_Type == 7)
        refusal = "Indicators cannot be Masters.";
    else if (p->m_Type == 17)
        refusal = "Racks cannot be used as Masters.";
    else if (p->m_Type == 8)
        refusal = "Handles cannot be Masters.";
    if (refusal) {
        Say(refusal);
        SetIdle();
        return false;
    }
    Say("Master Gear Placed at 0,0,0");
    m_pPending->m_Axis = GLPoint(0.0, 0.0, -1.0, 0.0);
    return true;
}

// The first matching rule decides, so the order counts: special pairs come before the general type
// comparison. Accepting can also redirect m_pPlaceTarget, and set m_pLinkMaster to the object the
// user really picked, for PlacePendingObject to link later.
bool C3DDatabase::CheckPlacementRules()
{
    C3DObject* target = m_pPlaceTarget;
    C3DObject* p = m_pPending;
    if (!target || !p) return false;
    const int T = target->m_Type;
    const int P = p->m_Type;
    auto refuse = [](const char* text, COLORREF colour = kBlack) {
        Say(text, colour);
        return false;
    };

    // Must stand before the rule that accepts everything else on a shaft.
    if (T == 4 && IsGravityPawl(p)) return refuse("Pawls Cannot be placed on shafts ");
    if (P == 17 && T == 17) return true;
    if (P == 17 && T == 0 && target->m_GearStyle == 0) return true;
    if (P == 17) return refuse("Racks may only be placed on round Gears.");
    if (T == 17 && P == 0 && p->m_GearStyle == 0) return true;
    if (T == 1 && P == 3) return true;
    if (T == 3 && P == 1 && p->m_ToothMask == 0) return true;
    if (T == 3 && P == 1) {
        Say("A Rhythmic Spur cannot be placed on Pins.");
        return refuse("It is a driver, not a driven gear type.");
    }
    // Each entry is target type, then pending type. The pairings of 1 with 3 that do mesh have
    // been accepted or refused above.
    const int pins[6][2] = {{3, 3}, {1, 1}, {1, 16}, {3, 16}, {16, 3}, {16, 1}};
    for (const auto& pair : pins)
        if (T == pair[0] && P == pair[1]) return refuse("Same..but not compatable for mesh.");
    if (T == 4) return true;
    // A type 16 object is not a target itself: the first object whose slave list names it takes
    // its place.
    if (T == 16) {
        for (C3DObject* o : m_Objects)
            for (int k = 0; k < o->m_Slaves.GetSize(); ++k)
                if (o->m_Slaves[k].m_Name == target->m_Name) {
                    Say("Selecting owner of Slave selected.");
                    m_pPlaceTarget = o;
                    return true;
                }
        return refuse("No Master found for that slave.", kRed);
    }
    if (P == 24 && !p->m_Partial && p->m_Slaves.GetSize() > 0)
        return refuse("Gravity Ratchets may only be placed on shafts.");
    const bool pawl = IsGravityPawl(p);
    if (T != P && !pawl && T == 24) {
        if (C3DObject* shaft = FindShaftOf(target)) {
            // The object goes onto the shaft, but the picked one is remembered, as
            // PlacePendingObject links through it.
            m_pLinkMaster = target;
            m_pPlaceTarget = shaft;
            return true;
        }
        Say("Cannot find the shaft of this object.", kRed);
        return refuse("Differing Basic Types.");
    }
    if (T != P && !pawl) return refuse("Differing Basic Types.");
    if (P == 18) return refuse("Bearings may only be placed on shafts.");
    if (pawl) {
        // The shaft of the picked object becomes the target, while the link master keeps the
        // picked object so the drive chain can be built from it.
        if (C3DObject* shaft = FindShaftById(target)) {
            m_pLinkMaster = target;
            m_pPlaceTarget = shaft;
            return true;
        }
        return refuse("Cannot locate Shaft for placement.");
    }
    // From here both types are equal, so other types need no further test. The remaining rules
    // compare two objects of type 0.
    if (T != 0) return true;
    if (target->m_GearStyle != p->m_GearStyle) return refuse("Differing SubTypes.");
    if (target->m_ToothType != p->m_ToothType) return refuse("Differing ToothTypes.");
    const int form = p->m_GearStyle;
    // Equal m_Hand values are refused for styles 2 and 3. Style 4 has the same rule below, but
    // only for bevel types 1 and 2 and after the bevel types have been found equal.
    if ((form == 2 || form == 3) && target->m_Hand == p->m_Hand)
        return refuse("Need differing Handedness.");
    if (form == 4 && target->m_BevelType != p->m_BevelType) return refuse("Differing Bevel Types.");
    if (form == 4 && (p->m_BevelType == 1 || p->m_BevelType == 2) && target->m_Hand == p->m_Hand)
        return refuse("Need differing Handedness.");
    return true;
}

// Commits the tracked position on a click: adds the object, links it to its target, gives it a
// shaft where it needs one, places its companions and returns to mode 0. It does nothing without
// both a pending object and a target.
void C3DDatabase::PlacePendingObject()
{
    C3DObject* p = m_pPending;
    C3DObject* target = m_pPlaceTarget;
    if (!p || !target) return;
    // The tracking may have left nonsense behind (a zero belt pitch, a cone
    // with no real distance); such a click would store it for good.
    if (m_TrackInvalid || !Finite(p->m_Position) || !Finite(p->m_Axis) ||
        !std::isfinite(p->m_Phase) || !std::isfinite(p->m_AngleOffset) ||
        !std::isfinite(p->m_BeltLength) || !std::isfinite(p->m_BeltPitch) ||
        !std::isfinite(p->m_CurveScale)) {
        // Returning here keeps the pending object, the target and the mode, so tracking goes on
        // and a later click can still succeed.
        Say("Position cannot be computed here, move the mouse and click again.", kRed);
        return;
    }
    // The slave must already be in m_Objects, because the link stores its name and its index
    // there. Kind 0 is used for meshing links, 1 for an object on a shaft and 3 for the pins of a
    // cage.
    auto linkTo = [this](C3DObject* master, C3DObject* slave, int kind) {
        master->m_Slaves.Add(slave->m_Name, kind, IndexOfPointer(slave));
    };
    auto meshOn = [&]() {
        AddObject(p);
        linkTo(target, p, 0);
        // An existing shaft that passes through the new position is shared and refitted; a new one
        // is made only when none is found.
        if (C3DObject* shaft = FindShaftThrough(p)) {
            p->m_ShaftId = shaft->m_ShaftId;
            FitShaftLength(shaft);
        } else {
            CreateShaftFor(p);
        }
    };

    if (target->m_Type == 4) {
        AddObject(p);
        if (IsGravityPawl(p)) {
            // It is not linked to the target shaft; its drive comes through the companion linked
            // further down.
            CreateShaftFor(p);
        } else {
            // For a link master of type 24 without m_PlaceFlag, the object is driven by that
            // master's type 24 slaves instead of by the shaft, so it gets a shaft of its own.
            if (m_pLinkMaster && m_pLinkMaster->m_Type == 24 && !m_pLinkMaster->m_PlaceFlag) {
                CreateShaftFor(p);
                C3DObject* master = m_pLinkMaster;
                for (int k = 0; k < master->m_Slaves.GetSize(); ++k) {
                    C3DObject* s = FindObject(master->m_Slaves[k].m_Name);
                    if (s && s->m_Type == 24) linkTo(s, p, 0);
                }
                m_pLinkMaster = nullptr;
            } else {
                linkTo(target, p, 1);
                p->m_ShaftId = target->m_ShaftId;
            }
            FitShaftLength(target);
            if (p->m_Type == 3) AddCagePins(p);
        }
    } else if (p->m_Type == 17) {
        // A type 17 object is linked to its target but gets no shaft.
        AddObject(p);
        linkTo(target, p, 0);
    } else if (target->m_Type == 17 && p->m_Type == 0) {
        meshOn();
    } else {
        meshOn();
        if (p->m_Type == 3) AddCagePins(p);
    }

    if (p->m_Type == 24 && m_Group.GetSize() > 0) {
        C3DObject* c = m_Group[0];
        // The value -1 makes FindShaftById report no shaft for the companion. Below, the links
        // form a chain: the picked object drives the companion, and the companion drives the pawl.
        c->m_ShaftId = -1;
        if (p->m_PlaceFlag && m_pLinkMaster) {
            m_pLinkMaster->m_Slaves.Add(c->m_Name, 0, -1);
            c->m_Slaves.Add(p->m_Name, 0, -1);
            m_pLinkMaster = nullptr;
        }
    }
    // Must come before m_pPending is cleared, since the pending object drives the first companion.
    if (m_Flag) PlaceTrainCompanions();

    tessarin::View().mode = 0;
    m_pPending = nullptr;
    m_pPlaceTarget = nullptr;
    m_TrackInvalid = false;
    m_Group.RemoveAll();
    m_GroupKnown = 0;
    tessarin::PlaceServices().ViewDefault();
    tessarin::DbServices().FillTree(0);
    RotateSelected(0.0);
}

// Builds the rest of a gear train behind the pending object. With five companions, the pending
// object drives 0, 1 sits on the shaft of 0 and drives 2, and 3 sits on the shaft of 2 and drives
// 4. With one companion the loop does not run.
void C3DDatabase::PlaceTrainCompanions()
{
    m_Flag = 0;
    const int n = m_Group.GetSize();
    if (n != 1 && n != 3 && n != 5) {
        // Companions of a train come in wheel/pinion pairs after the first wheel.
        CString text;
        text.Format("A gear train needs 1, 3 or 5 companions, not %d: none placed.", n);
        ShowViewMessage(text, kRed);
        // Only the companions are deleted; the object they came with stays placed.
        DeleteCompanions();
        return;
    }
    C3DObject* first = m_pPending;
    C3DObject* c0 = m_Group[0];
    AddObject(c0);
    if (first) first->m_Slaves.Add(c0->m_Name, 0, -1);
    CreateShaftFor(c0);
    // Each pinion shares the shaft of the wheel before it and meshes with the next wheel.
    for (int pair = 1; pair + 1 < n; pair += 2) {
        C3DObject* onShaft = m_Group[pair];
        C3DObject* meshing = m_Group[pair + 1];
        AddObject(onShaft);
        // The wheel before this pair received its shaft in the previous pass, or ahead of the loop
        // for the first pair, so it can be looked up by id.
        if (C3DObject* s = FindShaftById(m_Group[pair - 1])) {
            s->m_Slaves.Add(onShaft->m_Name, 1, IndexOfPointer(onShaft));
            onShaft->m_ShaftId = s->m_ShaftId;
            FitShaftLength(s);
        } else {
            // The wheel's shaft went missing: give the pinion its own.
            CreateShaftFor(onShaft);
        }
        AddObject(meshing);
        CreateShaftFor(meshing);
        onShaft->m_Slaves.Add(meshing->m_Name, 0, IndexOfPointer(meshing));
    }
    m_Group.RemoveAll();
    m_GroupKnown = 0;
    m_Flag = 0;
    RotateSelected(0.0);
}

// Fills the cage with pins as slaves of kind 3. A cage that already has at least m_Teeth slaves is
// left alone, so calling this twice adds no second set. With more than kMaxCagePins teeth, the
// cage stays but gets no pins.
void C3DDatabase::AddCagePins(C3DObject* cage)
{
    const int n = static_cast<int>(cage->m_Teeth);
    if (cage->m_Slaves.GetSize() >= cage->m_Teeth) return;
    if (!(cage->m_Teeth <= kMaxCagePins)) {
        CString text;
        text.Format("Too many pins for a cage (%d at most): placed without pins.", kMaxCagePins);
        ShowViewMessage(text, kRed);
        return;
    }
    const double R = cage->m_PitchRadius;
    const double r = cage->m_PinDiameter / 2.0;
    const double a = cage->m_ToothAngle;
    const double w = cage->m_Thickness;
    const GLPoint& axis = cage->m_Axis;
    const GLPoint& at = cage->m_Position;
    for (int i = 0; i < n; ++i) {
        auto* pin = new C3DObject;
        pin->m_Metric = g_bMetric;
        pin->m_Type = 16;
        // Steps of 0.01 radian give 629 points, the last at about 6.28, so the first point is not
        // repeated at the end.
        for (double t = 0.0; t < 6.2831853076; t += 0.01)
            pin->m_Outline.Add(GLPoint(r * std::cos(t), r * std::sin(t), 0.0, 0.0));
        pin->m_OrbitRadius = R;
        pin->m_Phase = a * i;
        // Pin i starts at angle a * i on the pitch circle. With R = 10 and a quarter-turn tooth
        // angle, the pins start from (10,0), (0,10), (-10,0) and (0,-10).
        GLPoint pos(R * std::cos(a * i), R * std::sin(a * i), 0.0, 0.0);
        if (axis.x != 0) pos.x -= at.x / axis.x;
        if (axis.y != 0) pos.y -= at.y / axis.y;
        if (axis.z != 0) pos.z -= at.z / axis.z;
        pos.x -= axis.x * (w / 2.0);
        pos.y -= axis.y * (w / 2.0);
        pos.z -= axis.z * (w / 2.0);
        pin->m_Position = pos;
        pin->m_Thickness = 2.0 * w;
        pin->m_Material = 18;
        pin->m_Axis = axis;
        // All pins start with the same name, and the database keeps names unique. The link is
        // therefore added after AddObject, when the name and index are those in the list.
        pin->m_Name = "Pin";
        tessarin::DbServices().BuildExtrusion(*pin);
        AddObject(pin);
        cage->m_Slaves.Add(pin->m_Name, 3, IndexOfPointer(pin));
    }
}

// Works in the frame of obj, where x and y give the shaft's offset from the object's axis and z is
// ignored. The first shaft whose diameter exceeds that offset is returned: an offset of (3,4) is
// 5, so a diameter of 10 qualifies.
C3DObject* C3DDatabase::FindShaftThrough(C3DObject* obj) const
{
    for (C3DObject* o : m_Objects) {
        if (o->m_Type != 4) continue;
        GLPoint local = WorldToObject(obj, o->m_Position);
        if (o->m_ShaftDiameter > std::sqrt(local.x * local.x + local.y * local.y)) return o;
    }
    return nullptr;
}

// Accepts null, and treats an id of -1 as having no shaft; both give null.
C3DObject* C3DDatabase::FindShaftById(const C3DObject* obj) const
{
    if (!obj || obj->m_ShaftId == -1) return nullptr;
    for (C3DObject* o : m_Objects)
        if (o->m_Type == 4 && o->m_ShaftId == obj->m_ShaftId) return o;
    return nullptr;
}

void C3DDatabase::DeleteCompanions()
{
    // Walks a copy with m_Group already emptied, so changes to m_Group during a deletion cannot
    // disturb the loop.
    CArray<C3DObject*> group;
    group.Append(m_Group);
    m_Group.RemoveAll();
    for (C3DObject* c : group) {
        // A companion not yet placed is still ours alone: DeleteObject leaves it be.
        if (IndexOfPointer(c) >= 0)
            DeleteObject(c);
        else
            delete c;
    }
    m_GroupKnown = 0;
}

// Abandons any placement or move and returns to mode 0. Deleting m_pPending is valid only because
// both placing methods clear it once the object belongs to m_Objects. Callers must not use the
// pending object afterwards.
void C3DDatabase::SetIdle()
{
    delete m_pPending;
    m_pPending = nullptr;
    Say("Engine in Idle State.");
    m_pMoving = nullptr;
    m_pMoveTarget = nullptr;
    m_pLinkMaster = nullptr;
    m_Candidates.RemoveAll();
    tessarin::DbServices().ClearInfoDisplay();
    m_pPlaceTarget = nullptr;
    tessarin::View().mode = 0;
    tessarin::PlaceServices().ViewDefault();
    DeleteCompanions();
    // Cleared along with the companions, so a later object is not placed as a train that no longer
    // exists.
    m_Flag = 0;
}
