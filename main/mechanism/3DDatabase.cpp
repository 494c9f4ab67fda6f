/*
 * Holds the scene's objects in one owning list and keeps names, links, shafts and bounds
 * consistent as objects come and go. Objects refer to each other by name, with a cached list index
 * beside it, and parts on a common shaft share a shaft id. Adding may change an object's name, so
 * links are made afterwards; removing or reordering entries shifts the indices, so they are then
 * looked up again. Before an object is freed, the selection, move and candidate pointers to it are
 * cleared. Deletion can cascade through pins, shafts and paired objects.
 */
#include "main/mechanism/3DDatabase.h"

#include <cmath>

#include "main/geometry/VectorMath.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/Materials.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"

namespace {

// The material the "AutoInc" option handed out last; kept for the whole run.
int g_LastAutoMaterial = -1;

// CreateShaftFor makes no shaft for these types unless the object's m_ForceShaft is set.
bool HasNoShaftByType(int type)
{
    switch (type) {
        case 4:
        case 7:
        case 8:
        case 11:
        case 15:
        case 16:
        case 17:
        case 19:
        case 20:
            return true;
        default:
            return false;
    }
}

// A name shorter than the prefix does not match, and an empty prefix matches any name.
bool StartsWith(const CString& name, const CString& prefix)
{
    return name.str().compare(0, prefix.str().size(), prefix.str()) == 0;
}

// The matrix as the graphics library reads it (column by column) applied to p.
GLPoint ApplyColumnMajor(const matrix4& m, const GLPoint& p)
{
    // GetRotMatrix stores its rows one after another, so reading them as columns applies the
    // transpose, which for a rotation is the opposite turn. TurnByAxis relies on this for the
    // direction of its sign.
    const double v[4] = {p.x, p.y, p.z, p.w};
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m.m[i] * v[0] + m.m[4 + i] * v[1] + m.m[8 + i] * v[2] + m.m[12 + i] * v[3];
    return GLPoint(r[0], r[1], r[2], r[3]);
}

// p turned by sign x the angle between axis and -z about their cross product;
// unchanged when the axis lies on the z line.
GLPoint TurnByAxis(const GLPoint& axis, const GLPoint& p, float sign)
{
    // The axis must have length 1, or the dot product is not the cosine that acos expects. Because
    // of the transposed reading, sign +1 carries -z onto the axis and sign -1 carries the axis
    // back onto -z.
    const vector3 a(axis);
    const vector3 down(0.0f, 0.0f, -1.0f);
    const vector3 c = Cross(a, down);
    if (c.Length() < 1e-7f) return p;
    const float angle = static_cast<float>(std::acos(static_cast<double>(Dot(a, down))));
    const unitquaternion q(sign * angle, c);
    return ApplyColumnMajor(q.GetRotMatrix(), p);
}

}  // namespace

C3DDatabase::C3DDatabase() = default;

C3DDatabase::~C3DDatabase()
{
    // A pending object that has already been added belongs to the list and is freed by the loop
    // below; deleting it here as well would free it twice.
    if (m_pPending && IndexOfPointer(m_pPending) < 0) delete m_pPending;
    for (int i = m_Objects.GetSize() - 1; i >= 0; --i) delete m_Objects[i];
}

// Compares addresses without reading the object, so callers can test a pointer before they
// dereference it.
int C3DDatabase::IndexOfPointer(const C3DObject* obj) const
{
    for (int i = 0; i < m_Objects.GetSize(); ++i)
        if (m_Objects[i] == obj) return i;
    return -1;
}

// Must run before the object is deleted, while its address still identifies it. The two lists are
// walked from the end because RemoveAt shifts later entries down and a forward walk would skip
// one.
void C3DDatabase::ForgetObject(const C3DObject* obj)
{
    if (m_pSelected == obj) m_pSelected = nullptr;
    if (m_pPlaceTarget == obj) m_pPlaceTarget = nullptr;
    if (m_pLinkMaster == obj) m_pLinkMaster = nullptr;
    if (m_pMoving == obj) m_pMoving = nullptr;
    if (m_pMoveTarget == obj) m_pMoveTarget = nullptr;
    if (m_pPending == obj) m_pPending = nullptr;
    for (int i = m_Candidates.GetSize() - 1; i >= 0; --i)
        if (m_Candidates[i] == obj) m_Candidates.RemoveAt(i);
    for (int i = m_Group.GetSize() - 1; i >= 0; --i)
        if (m_Group[i] == obj) m_Group.RemoveAt(i);
}

// The name is the real link and the index only a cache of it. Call this after any change to the
// list order; a name that is no longer found gets -1.
void C3DDatabase::ReindexAllLinks()
{
    for (C3DObject* o : m_Objects)
        for (int k = 0; k < o->m_Slaves.GetSize(); ++k)
            o->m_Slaves[k].m_Index = FindObjectIndex(o->m_Slaves[k].m_Name);
}

// Takes ownership of the object, which must not be in the list yet or its own name would count as
// taken.
void C3DDatabase::AddObject(C3DObject* obj)
{
    tessarin::MechanismSettings& settings = tessarin::MechSettings();
    obj->m_Metric = g_bMetric;
    int n = 0;
    for (C3DObject* o : m_Objects)
        if (StartsWith(o->m_Name, obj->m_Name)) ++n;
    // The suffix is the number of names that start with this one: with "Gear" and "Gear-1"
    // present, a new "Gear" becomes "Gear-2". The call then repeats to test the new name, and if
    // that is taken too it grows again, to "Gear-2-1" for example.
    if (n > 0) {
        CString unique;
        unique.Format("%s-%d", obj->m_Name.GetString(), n);
        obj->m_Name = unique;
        AddObject(obj);
        return;
    }
    const int type = obj->m_Type;
    if (!g_bLoading && type >= 0 && type < 25) obj->m_Material = settings.defaultMaterial[type];
    if ((type == 0 || type == 1 || type == 12 || type == 17 || type == 31) && settings.autoInc) {
        // The counter starts from the default of type 0 and is advanced before use: with a default
        // of 5 the first object gets 6, and 15 is followed by 0.
        if (g_LastAutoMaterial < 0) g_LastAutoMaterial = settings.defaultMaterial[0];
        g_LastAutoMaterial = (g_LastAutoMaterial + 1) % 16;
        obj->m_Material = g_LastAutoMaterial;
    }
    obj->m_Metric = g_bMetric;
    // The position has to be settled before UpdateObjectBounds, which adds it to the vertices.
    // With the scene top at 10 and a plate 4 high, z becomes 14. The material chosen here
    // overrides the choices above.
    if (type == 28) {
        // A new plate goes above the scene; a loaded one keeps its stored place.
        if (!g_bLoading)
            obj->m_Position.z = settings.sceneMax[2] + (obj->m_BoundsMax.z - obj->m_BoundsMin.z);
        if (obj->m_ImageKind == 29)
            obj->m_Material = obj->m_TextureOn ? 3 : tessarin::kReliefMaterial;
        else
            obj->m_Material = 16;
    }
    m_Objects.Add(obj);
    UpdateObjectBounds(obj);
    tessarin::DbServices().SetModifiedFlag();
    tessarin::DbServices().FillTree(0);
}

void C3DDatabase::RemoveAllObjects()
{
    tessarin::DatabaseServices& s = tessarin::DbServices();
    s.DeleteAllTreeItems();
    s.ClearInfoDisplay();
    // The tree and the info display are emptied first, so they hold no entry for an object that is
    // about to be freed.
    for (int i = m_Objects.GetSize() - 1; i >= 0; --i) {
        C3DObject* o = m_Objects[i];
        ForgetObject(o);
        delete o;
    }
    m_pSelected = nullptr;
    s.ClearCurrentObject();
    m_Objects.RemoveAll();
    // Posted before the output module closes, so it reaches only a module that stays.
    if (s.ModulePaneExists() && s.OutputModuleShown()) s.PostModuleCommand(1026);
    s.CloseOutputModule();
    s.RemoveMissingObjects();
    RedrawView(false);
}

void C3DDatabase::DeleteObject(C3DObject* obj)
{
    tessarin::DatabaseServices& s = tessarin::DbServices();
    if (obj && obj == m_pSelected) m_pSelected = nullptr;
    s.SetModifiedFlag();
    s.ClearCurrentObject();
    s.DeleteAllTreeItems();
    s.ClearInfoDisplay();

    // A pointer that is not in the list is never dereferenced; only the display is rebuilt.
    if (IndexOfPointer(obj) < 0) {
        s.FillTree(0);
        return;
    }

    // Parts that sat on this shaft lose its id, so they do not point at a shaft that is gone.
    if (obj->m_Type == 4) {
        for (C3DObject* o : m_Objects)
            if (o->m_Type != 4 && o->m_ShaftId == obj->m_ShaftId) o->m_ShaftId = -1;
    }

    // The link between two paired objects may be stored on either side, so both directions are
    // searched. This has to happen now, while the names and links still exist; the partner itself
    // is deleted last.
    C3DObject* partner = nullptr;
    if (obj->m_Type == 24) {
        for (int k = 0; k < obj->m_Slaves.GetSize() && !partner; ++k) {
            C3DObject* p = FindObject(obj->m_Slaves[k].m_Name);
            if (p && p->m_Type == 24) partner = p;
        }
        for (int i = 0; i < m_Objects.GetSize() && !partner; ++i) {
            C3DObject* o = m_Objects[i];
            if (o == obj || o->m_Type != 24) continue;
            for (int k = 0; k < o->m_Slaves.GetSize(); ++k)
                if (o->m_Slaves[k].m_Name == obj->m_Name) {
                    partner = o;
                    break;
                }
        }
    }

    for (int k = 0; k < obj->m_Slaves.GetSize(); ++k) {
        C3DObject* slave = FindObject(obj->m_Slaves[k].m_Name);
        if (!slave || slave->m_Type != 16) continue;
        CString question;
        question.Format("%s contains slaves..Delete them?", obj->m_Name.GetString());
        // Answering No keeps this pin and moves on to the next link, so the question can appear
        // again. Yes removes all the pins linked here.
        if (AfxMessageBox(question, MB_YESNO) != IDYES) continue;
        // Each round starts the search afresh because the nested delete changes both the object
        // list and the links. The link is dropped before its pin is deleted, so the loop always
        // gets shorter.
        for (;;) {
            C3DObject* pin = nullptr;
            for (int j = 0; j < obj->m_Slaves.GetSize(); ++j) {
                C3DObject* p = FindObject(obj->m_Slaves[j].m_Name);
                if (p && p->m_Type == 16) {
                    obj->m_Slaves.RemoveAt(j);
                    pin = p;
                    break;
                }
            }
            if (!pin) break;
            DeleteObject(pin);
            // A pin that carried this shaft's id may have taken the shaft with it.
            if (IndexOfPointer(obj) < 0) return;
        }
        // Starts over with the pins gone, so this block is passed and the ordinary removal below
        // runs.
        DeleteObject(obj);
        return;
    }

    // The id and the name are copied now because they are needed after the object is freed. A
    // shaft yields -1, which skips the check for an unused shaft.
    const int shaftId = obj->m_Type == 4 ? -1 : obj->m_ShaftId;
    const CString name = obj->m_Name;
    const int index = IndexOfPointer(obj);
    ForgetObject(obj);
    delete obj;
    m_Objects.RemoveAt(index);

    if (s.ModulePaneExists()) s.PostModuleCommand(1027);
    s.CloseOutputModule();
    s.FillTree(0);

    // Names in the list are unique, so matching by name removes just the links to the deleted
    // object. The indices of later objects have moved down by one and are looked up again.
    for (C3DObject* o : m_Objects)
        for (int k = o->m_Slaves.GetSize() - 1; k >= 0; --k)
            if (o->m_Slaves[k].m_Name == name) o->m_Slaves.RemoveAt(k);
    ReindexAllLinks();

    // Only a real shaft id is worth a look, and only a shaft is offered for removal.
    if (shaftId >= 0) {
        // The shaft carries its own id and is counted too, so a count of 1 with a type 4 object
        // means nothing is mounted on it any more. If the user keeps it, FitShaftLength finds no
        // part to measure and leaves its length alone.
        int carriers = 0;
        C3DObject* last = nullptr;
        for (C3DObject* o : m_Objects)
            if (o->m_ShaftId == shaftId) {
                ++carriers;
                last = o;
            }
        bool removed = false;
        if (carriers == 1 && last->m_Type == 4 &&
            AfxMessageBox(" Shaft no longer used, remove it?", MB_YESNO) == IDYES) {
            DeleteObject(last);
            removed = true;
        }
        if (!removed && last) FitShaftLength(last);
    }

    s.RemoveMissingObjects();
    s.FillTree(0);
    if (s.ModulePaneExists()) s.PostModuleCommand(1026);
    // By now the links to the deleted object are gone from the list, so the partner's own deletion
    // does not lead back here.
    if (partner) DeleteObject(partner);
}

void C3DDatabase::RenameObject(C3DObject* obj, const CString& newName)
{
    const CString oldName = obj->m_Name;
    const int index = FindObjectIndex(oldName);
    // The name must lead back to this very object; otherwise the removal below would take out a
    // different one.
    if (index < 0 || m_Objects[index] != obj) {
        AfxMessageBox("Name change failure. Index not found.");
        return;
    }
    // Taken out before AddObject, which would otherwise count the object's own entry and add a
    // needless suffix.
    m_Objects.RemoveAt(index);
    obj->m_Name = newName;
    // Adding it again is only for the unique name and the place at the end: a
    // rename keeps the material, units and position the object had.
    const int material = obj->m_Material;
    const BYTE metric = obj->m_Metric;
    const GLPoint position = obj->m_Position;
    AddObject(obj);
    obj->m_Material = material;
    obj->m_Metric = metric;
    obj->m_Position = position;
    const int newIndex = m_Objects.GetSize() - 1;
    for (C3DObject* o : m_Objects)
        for (int k = 0; k < o->m_Slaves.GetSize(); ++k)
            if (o->m_Slaves[k].m_Name == oldName) {
                // AddObject may have extended the requested name, so the links take the name the
                // object ended up with.
                o->m_Slaves[k].m_Name = obj->m_Name;
                o->m_Slaves[k].m_Index = newIndex;
            }
    // Every object after the old place moved down by one: all indices change.
    ReindexAllLinks();
    tessarin::DbServices().RemoveMissingObjects();
    tessarin::DbServices().FillTree(0);
}

C3DObject* C3DDatabase::FindObject(const CString& name) const
{
    for (C3DObject* o : m_Objects)
        if (o->m_Name == name) return o;
    return nullptr;
}

int C3DDatabase::FindObjectIndex(const CString& name) const
{
    for (int i = 0; i < m_Objects.GetSize(); ++i)
        if (m_Objects[i]->m_Name == name) return i;
    return -1;
}

// If several objects link to this one, the first in list order is returned; a link to itself is
// ignored.
C3DObject* C3DDatabase::FindMasterOf(C3DObject* obj) const
{
    for (C3DObject* o : m_Objects) {
        if (o == obj) continue;
        for (int k = 0; k < o->m_Slaves.GetSize(); ++k)
            if (o->m_Slaves[k].m_Name == obj->m_Name) return o;
    }
    return nullptr;
}

C3DObject* C3DDatabase::FindShaftOf(C3DObject* obj) const
{
    if (!obj || obj->m_ShaftId < 0 || obj->m_ShaftId >= m_Objects.GetSize()) return nullptr;
    for (C3DObject* o : m_Objects)
        if (o->m_Type == 4 && o->m_ShaftId == obj->m_ShaftId) return o;
    return nullptr;
}

// The object's own links are tried first, limited to kind 0 and the same type, which passes over
// the kind 1 links CreateShaftFor adds. Failing that, the first non-shaft object that links here
// is returned, whatever its type or the link's kind.
C3DObject* C3DDatabase::FindMeshPartner(C3DObject* obj) const
{
    for (int k = 0; k < obj->m_Slaves.GetSize(); ++k) {
        if (obj->m_Slaves[k].m_Kind != 0) continue;
        C3DObject* s = FindObject(obj->m_Slaves[k].m_Name);
        if (s && s->m_Type == obj->m_Type) return s;
    }
    for (C3DObject* o : m_Objects) {
        if (o == obj || o->m_Type == 4) continue;
        for (int k = 0; k < o->m_Slaves.GetSize(); ++k)
            if (o->m_Slaves[k].m_Name == obj->m_Name) return o;
    }
    return nullptr;
}

// Gives 0 when there are no shafts, so the first one created gets id 1.
int C3DDatabase::MaxShaftId() const
{
    int id = 0;
    for (C3DObject* o : m_Objects)
        if (o->m_Type == 4 && o->m_ShaftId > id) id = o->m_ShaftId;
    return id;
}

bool C3DDatabase::NeedsShaft(const C3DObject* obj)
{
    return !HasNoShaftByType(obj->m_Type);
}

// An empty list also counts as true.
bool C3DDatabase::OnlyPlates() const
{
    for (C3DObject* o : m_Objects)
        if (o->m_Type != 11) return false;
    return true;
}

// Type 11 objects are left out. If nothing else exists, min stays above max, which callers can
// take as an empty box.
void C3DDatabase::GetBounds(GLPoint& min, GLPoint& max) const
{
    min = GLPoint(9999999.0, 9999999.0, 9999999.0, 0.0);
    max = GLPoint(-9999999.0, -9999999.0, -9999999.0, 0.0);
    for (C3DObject* o : m_Objects) {
        if (o->m_Type == 11) continue;
        min.x = std::min(min.x, o->m_BoundsMin.x);
        min.y = std::min(min.y, o->m_BoundsMin.y);
        min.z = std::min(min.z, o->m_BoundsMin.z);
        max.x = std::max(max.x, o->m_BoundsMax.x);
        max.y = std::max(max.y, o->m_BoundsMax.y);
        max.z = std::max(max.z, o->m_BoundsMax.z);
    }
}

void C3DDatabase::ShowAllObjects()
{
    for (C3DObject* o : m_Objects) o->m_Hidden = 0;
}

void C3DDatabase::HideAllObjects()
{
    for (C3DObject* o : m_Objects) o->m_Hidden = 1;
}

void C3DDatabase::ShowObject(C3DObject* obj)
{
    if (IndexOfPointer(obj) >= 0) obj->m_Hidden = 0;
}

void C3DDatabase::HideObject(C3DObject* obj)
{
    if (IndexOfPointer(obj) >= 0) obj->m_Hidden = 1;
}

void C3DDatabase::DeselectAll()
{
    for (C3DObject* o : m_Objects) o->m_Selected = 0;
}

void C3DDatabase::CreateShaftFor(C3DObject* obj)
{
    if (HasNoShaftByType(obj->m_Type) && !obj->m_ForceShaft) return;
    auto* shaft = new C3DObject;
    shaft->m_Position = obj->m_Position;
    shaft->m_Axis = obj->m_Axis;
    // Outside loading, AddObject replaces this with the default material for type 4.
    shaft->m_Material = 4;
    shaft->m_Thickness = obj->m_Thickness;
    shaft->m_ShaftDiameter = obj->m_ShaftDiameter;
    shaft->m_ShaftShape = obj->m_ShaftShape;
    shaft->m_Name = "Shaft";
    shaft->m_ShaftId = MaxShaftId() + 1;
    shaft->m_Type = 4;

    tessarin::DatabaseServices& s = tessarin::DbServices();
    s.MakeShaftHole(*shaft);
    // The outline left in m_Outline2 becomes the shaft's outer outline, and m_Outline2 is emptied
    // before the extrusion is built.
    shaft->m_Outline.RemoveAll();
    shaft->m_Outline.Append(shaft->m_Outline2);
    shaft->m_Outline2.RemoveAll();
    s.BuildExtrusion(*shaft);

    s.MakeViewContextCurrent();
    obj->m_ShaftId = shaft->m_ShaftId;
    // The link comes after AddObject because only then are the final name, perhaps "Shaft-1", and
    // the list index known.
    AddObject(shaft);
    obj->m_Slaves.Add(shaft->m_Name, 1, FindObjectIndex(shaft->m_Name));
}

void C3DDatabase::FitShaftLength(C3DObject* shaft)
{
    if (!shaft || shaft->m_Type != 4) return;
    // A point far back along the axis turns distance into an order along the shaft: the smallest
    // marks the first part, the largest the last.
    const GLPoint ref = shaft->m_Position + shaft->m_Axis * -999.0;
    C3DObject* nearest = nullptr;
    C3DObject* farthest = nullptr;
    double nearDist = 9999.0;
    double farDist = -9999.0;
    for (C3DObject* o : m_Objects) {
        if (o->m_Type == 4 || o->m_ShaftId != shaft->m_ShaftId) continue;
        const double d = (o->m_Position - ref).Length();
        if (d < nearDist) {
            nearDist = d;
            nearest = o;
        }
        if (d > farDist) {
            farDist = d;
            farthest = o;
        }
    }
    if (!nearest || !farthest) return;
    if (nearest == farthest) {
        shaft->m_Position = nearest->m_Position;
        shaft->m_Thickness = nearest->m_Thickness;
    } else {
        // Positions are centres, so half a thickness is added at each end. With an upward axis, a
        // part 4 thick at 0 and one 6 thick at 10 give an end at 13, a length of 15 and a centre
        // at 5.5, covering -2 to 13.
        const GLPoint p = farthest->m_Position + shaft->m_Axis * (farthest->m_Thickness / 2.0);
        const double len = (p - nearest->m_Position).Length() + nearest->m_Thickness * 0.5;
        shaft->m_Thickness = len;
        shaft->m_Position = p - shaft->m_Axis * (len / 2.0);
    }
    tessarin::DbServices().BuildExtrusion(*shaft);
    shaft->MarkForRebuild();
}

void C3DDatabase::StartMoveAll()
{
    if (m_Objects.IsEmpty()) return;
    m_pMoving = m_Objects[0];
    m_pMoveTarget = m_Objects[0];
    m_SavedPositions.RemoveAll();
    // Saved in list order, so entry i belongs to object i only while the list is unchanged.
    for (C3DObject* o : m_Objects) m_SavedPositions.Add(o->m_Position);
    tessarin::View().mode = 6;
}

// Undoes ObjectToWorld, so the steps run in reverse: first remove the position, then turn the axis
// onto -z.
GLPoint C3DDatabase::WorldToObject(const C3DObject* obj, const GLPoint& p) const
{
    return TurnByAxis(obj->m_Axis, p - obj->m_Position, -1.0f);
}

GLPoint C3DDatabase::ObjectToWorld(const C3DObject* obj, const GLPoint& local) const
{
    return ObjectToWorld(obj->m_Axis, obj->m_Position, local);
}

GLPoint C3DDatabase::ObjectToWorld(const GLPoint& axis, const GLPoint& position,
                                   const GLPoint& local) const
{
    // The turn is about the origin and must come before the shift. With axis (1, 0, 0) and
    // position (5, 0, 0), local (0, 0, -2) becomes (7, 0, 0).
    return TurnByAxis(axis, local, 1.0f) + position;
}

void C3DDatabase::ComputeObjectBounds(C3DObject* obj)
{
    // Without vertices the box is inverted, so merging it by min and max leaves a box that lies
    // within ±999 unchanged.
    if (obj->m_Vertices.IsEmpty()) {
        obj->m_BoundsMin = GLPoint(999.0, 999.0, 999.0, 0.0);
        obj->m_BoundsMax = GLPoint(-999.0, -999.0, -999.0, 0.0);
        return;
    }
    GLPoint lo(1e300, 1e300, 1e300, 0.0);
    GLPoint hi(-1e300, -1e300, -1e300, 0.0);
    for (const GLPoint& v : obj->m_Vertices) {
        // Only the position is applied, not the axis, so the vertices must already be turned.
        const GLPoint p(v.x + obj->m_Position.x, v.y + obj->m_Position.y, v.z + obj->m_Position.z,
                        0.0);
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
        hi.z = std::max(hi.z, p.z);
    }
    obj->m_BoundsMin = lo;
    obj->m_BoundsMax = hi;
}

void C3DDatabase::UpdateObjectBounds(C3DObject* obj)
{
    ComputeObjectBounds(obj);
    tessarin::MechanismSettings& s = tessarin::MechSettings();
    const double lo[3] = {obj->m_BoundsMin.x, obj->m_BoundsMin.y, obj->m_BoundsMin.z};
    const double hi[3] = {obj->m_BoundsMax.x, obj->m_BoundsMax.y, obj->m_BoundsMax.z};
    for (int i = 0; i < 3; ++i) {
        // The scene box only grows here; an object that moves inward or is deleted does not shrink
        // it. AddObject uses its top to place new plates.
        s.sceneMin[i] = std::min(s.sceneMin[i], lo[i]);
        s.sceneMax[i] = std::max(s.sceneMax[i], hi[i]);
    }
    RedrawView(true);
}

int C3DDatabase::SelectedIndexForSave()
{
    const int i = m_pSelected ? IndexOfPointer(m_pSelected) : -1;
    // With no valid selection the index is one past the end: 5 for a list of five objects.
    m_SelectedIndex = i >= 0 ? i : m_Objects.GetSize();
    return m_SelectedIndex;
}
