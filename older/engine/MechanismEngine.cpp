/*
 * Runs the engine behind the global mechanism: it starts and stops the solid kernel and deletes,
 * picks, finds and hides parts. Other state refers to parts by index into m_parts, with -1 for
 * none, so a single removal has to be followed by PartRemoved, which renumbers those indices,
 * while Clear empties the lists and resets them. m_drawnPart is a plain pointer and has to be
 * reset whenever its part goes. Changes to the selection reach the views and the project tree
 * through the services.
 */
#include "older/engine/MechanismEngine.h"

#include "older/engine/Services.h"
#include "platform/solid/SolidKernel.h"

MechanismEngine g_Mechanism;
int g_nextPartNumber = 1;
int g_nextShaftNumber = 1;

namespace {

void DeleteAll(CArray<GearSolid*>& list)
{
    for (GearSolid* part : list) delete part;
    list.RemoveAll();
}

}  // namespace

MechanismEngine::MechanismEngine()
{
    Start();
}

MechanismEngine::~MechanismEngine()
{
    Stop();
}

void MechanismEngine::Start()
{
    sgInitKernel();
    int major = 0, minor = 0, release = 0, build = 0;
    sgGetVersion(major, minor, release, build);
    m_selectedPoint = GLPoint();
    m_phaseAnchor = GLPoint();
    m_mode = 0;
    m_activePart = m_selectedPart = m_partnerPart = m_driverPart = m_unplacedPart = -1;
    m_reverse = m_swing = m_unplacedPending = false;
    m_hasPendulum = false;
    m_textureId = -1;
    m_started = true;
}

void MechanismEngine::Stop()
{
    // FreeMechanismGlobals may have stopped the engine before the destructor runs; the flag keeps
    // the kernel from being freed twice.
    if (!m_started) return;
    // Parts hold kernel objects: they go before the kernel does.
    DeleteAll(m_plates);
    DeleteAll(m_parts);
    DeleteAll(m_shafts);
    sgFreeKernel(true);
    m_newName.Empty();
    m_points.RemoveAll();
    m_started = false;
}

void InitMechanismGlobals()
{
    g_Mechanism.Start();
}

void FreeMechanismGlobals()
{
    g_Mechanism.Stop();
}

void MechanismEngine::Clear()
{
    DeleteAll(m_parts);
    DeleteAll(m_shafts);
    DeleteAll(m_plates);
    // Nothing of the old project may be pointed at any more.
    EndPlacement();
    // EndPlacement leaves the selected and driver parts alone, because a placement can end while
    // both still exist.
    m_selectedPart = -1;
    m_driverPart = -1;
    m_drawnPart = nullptr;
    tessarina::GetServices().RefillTree();
}

void MechanismEngine::EndPlacement()
{
    m_mode = 0;
    m_activePart = m_partnerPart = m_unplacedPart = m_phasePart = m_linkPart = m_linkCrankPart = -1;
    m_linkPending = false;
    m_unplacedPending = false;
}

void MechanismEngine::PartRemoved(int index, bool wasPlacing)
{
    // Both tests compare with the old numbering, so they come before follow changes the indices.
    const bool placing = m_mode != 0 || m_unplacedPending || m_linkPending;
    const bool hit = wasPlacing || m_activePart == index || m_partnerPart == index ||
                     m_unplacedPart == index || m_phasePart == index || m_linkPart == index ||
                     m_linkCrankPart == index;
    if (placing && hit) EndPlacement();
    // With entry 3 gone, 3 becomes -1, 5 becomes 4, and 2 or -1 stays as it is.
    auto follow = [index](std::int32_t& i) {
        if (i == index) {
            i = -1;
        } else if (i > index) {
            --i;
        }
    };
    for (std::int32_t* i : {&m_activePart, &m_selectedPart, &m_partnerPart, &m_driverPart,
                            &m_phasePart, &m_linkPart, &m_linkCrankPart, &m_unplacedPart})
        follow(*i);
    for (GearSolid* part : m_parts)
        if (part) follow(part->m_linkTarget);
}

void MechanismEngine::ClearSelection()
{
    for (GearSolid* part : m_parts)
        if (part) part->m_selectState = 0;
    m_selectedPart = -1;
    m_linkPending = false;
    tessarina::GetServices().UpdateAllViews();
}

void MechanismEngine::PickPart(bool& onShaft, const GLPoint& farPoint, const GLPoint& nearPoint)
{
    tessarina::Services& services = tessarina::GetServices();
    const int rememberedPart = m_selectedPart;
    const bool rememberedShaft = m_shaftHit;
    m_shaftHit = false;
    if (m_parts.IsEmpty()) return;
    double best = 9999999.0;
    int index = -1;
    const GLPoint d = farPoint - nearPoint;
    const double dd = Dot(d, d);
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        GearSolid* part = m_parts[i];
        part->m_selectState = 0;
        const GLPoint& p = part->m_position;
        // A ray of no length leaves its far point as the nearest one.
        const double t = dd > 0.0 ? Dot(d, p - farPoint) / dd : 0.0;
        // The foot of the perpendicular on the endless line: near (0, 0, 0), far (0, 0, 10) and a
        // part at (3, 0, 4) give t = -0.6, c = (0, 0, 4) and a distance of 3, which is a shaft hit
        // from a diameter of 6 up.
        const GLPoint c = farPoint + t * d;
        const double distance = p.Distance(c);
        // Strictly less, so of equally near parts the first in the list wins.
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    if (index == -1) return;
    GearSolid* part = m_parts[index];
    m_selectedPart = index;
    m_selectedPoint = part->m_position;
    part->m_selectState = 2;
    if (best <= 0.5 * part->m_shaftDiameter) {
        part->m_selectState = 1;
        m_shaftHit = true;
        onShaft = true;
        services.SelectTreeItem(part->m_name, true);
    } else {
        services.SelectTreeItem(part->m_name, false);
    }
    // The same part with the same shaft state as before needs no redraw.
    if (index == rememberedPart && m_shaftHit == rememberedShaft) return;
    services.UpdateAllViews();
    m_selectedPart = index;
    services.SelectTreeItem(part->m_name, false);
}

void MechanismEngine::DeleteParts()
{
    if (m_activePart >= 0 && m_activePart < m_parts.GetSize()) {
        const int index = m_activePart;
        GearSolid* part = m_parts[index];
        // Read now, because the part is already deleted when PartRemoved needs to know.
        const bool placing = part && part->m_placing;
        if (m_drawnPart == part) m_drawnPart = nullptr;
        delete part;
        m_parts.RemoveAt(index);
        m_parts.FreeExtra();
        PartRemoved(index, placing);
        ClearSelection();
    } else {
        // i moves on only past an entry that stays; after a removal the next part has slid into
        // the same index.
        for (int i = 0; i < m_parts.GetSize();) {
            GearSolid* part = m_parts[i];
            if (!part || !part->m_placing) {
                ++i;
                continue;
            }
            if (m_drawnPart == part) m_drawnPart = nullptr;
            delete part;
            m_parts.RemoveAt(i);
            m_parts.FreeExtra();
            PartRemoved(i, true);
            ClearSelection();
        }
    }
    m_activePart = -1;
}

// Gives the index of the first match, or -1 when there is none; null entries are passed over.
int FindSolidByName(const CString& name, const CArray<GearSolid*>& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] && list[i]->m_name == name) return i;
    return -1;
}

GearSolid* FindSolidInList(const CString& name, const CArray<GearSolid*>& list)
{
    const int i = FindSolidByName(name, list);
    return i < 0 ? nullptr : list[i];
}

GearSolid* FindShaftByName(const CString& name)
{
    return FindSolidInList(name, g_Mechanism.m_shafts);
}

void SetPartVisible(const CString& name, bool visible)
{
    // Names need not be unique here: every match changes, not just the first one.
    for (CArray<GearSolid*>* list : {&g_Mechanism.m_parts, &g_Mechanism.m_shafts})
        for (GearSolid* part : *list)
            if (part && part->m_name == name) part->m_visible = visible;
    static const char* const kSides[] = {"Front", "Back", "Left", "Right", "Top", "Bottom"};
    for (GearSolid* plate : g_Mechanism.m_plates) {
        if (!plate || !(plate->m_name == name)) continue;
        plate->m_visible = visible;
        // Only a plate named after one of the six sides has a box to set.
        for (const char* side : kSides)
            if (name == side) tessarina::GetServices().SetPlateSide(name, visible);
    }
}
