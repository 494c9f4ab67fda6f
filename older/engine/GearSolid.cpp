/*
 * Turns a part's outline points into an extruded kernel body and sets the part's material. Build
 * sends helical and bevel parts to their own list builders. For the rest it makes the hole
 * contours first, since their points reduce the number asked for the outline, then copies the
 * outline to m_resampled, filters it into m_work, and turns that into lines, a contour and the
 * extruded m_solid. The contour makers consume m_work and share the two file-level lists, so one
 * contour must be finished before the next is started.
 */
#include "older/engine/GearSolid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "older/engine/EllipticalPair.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"
#include "platform/solid/Kinematic.h"

namespace tessarina {
double g_selectionTransparency = 0.6;
double g_normalTransparency = 0.0;
int g_shininess = 15;
}  // namespace tessarina

namespace {

// Shared by every part, used only inside one contour build; they never own
// what they point to once a contour took it over.
std::vector<sgCObject*> g_lineList;
std::vector<sgCObject*> g_contourList;

constexpr int kStretch = 1001;
constexpr double kMinStep = 1.0000000116860974e-6;
constexpr double kBoreStep = 0.125663706152;
constexpr double kTwoPi = 6.2831853076;
// What an internal gear takes; every outline gets at least that many points.
constexpr int kMinOutlinePoints = 300;

struct Colour {
    float r, g, b;
};

Colour KindColour(int kind)
{
    switch (kind) {
        case 0:
            return {1.0f, 0.5f, 0.0f};
        case 1:
            return {0.19f, 0.09f, 0.32f};
        case 2:
            return {0.4f, 0.3f, 0.0f};
        case 3:
            return {0.19f, 0.19f, 0.32f};
        case 4:
            return {0.1f, 0.4f, 0.8f};
        case 5:
            return {0.25f, 0.35f, 0.15f};
        case 6:
            return {0.09f, 0.19f, 0.35f};
        case 7:
            return {0.5f, 0.0f, 0.0f};
        case 8:
            return {0.3f, 0.5f, 0.9f};
        case 9:
            return {0.49f, 0.59f, 0.75f};
        case 10:
            return {0.3f, 0.5f, 0.9f};
        default:
            return {0.629412f, 0.423529f, 0.327451f};
    }
}

// Pin wheels, shafts, indicators, pendulums and plates keep the holes they have
// and their outlines as they are.
bool KeepsOwnShape(int kind)
{
    // For these kinds Build skips both BuildHoles and the resampling, so m_holes and m_holeCount
    // must already be right for Extrude.
    return kind == 3 || kind == 4 || kind == 7 || kind == 10 || kind == 11;
}

double ReadSetting(const char* key, const char* def)
{
    const CString text =
        platform::SettingsStore::ForKey("TessarinMotion").GetString("Setup", key, def);
    return platform::ParseDouble(text.GetString());
}

// For lines that no contour has taken over; ContourOfList empties the list, so its lines are not
// deleted twice.
void DeleteLines(std::vector<sgCObject*>& list)
{
    for (sgCObject* o : list) sgCObject::DeleteObject(o);
    list.clear();
}

sgCContour* ContourOfList(std::vector<sgCObject*>& list)
{
    sgCContour* c = sgCContour::CreateContour(list.data(), static_cast<int>(list.size()));
    list.clear();  // taken over
    return c;
}

void AddLine(const GLPoint& a, const GLPoint& b)
{
    if (sgCLine* line = sgCLine::Create(a.x, a.y, a.z, b.x, b.y, b.z)) g_lineList.push_back(line);
}

}  // namespace

GearSolid::GearSolid()
{
    // Read before UpdateMaterial, which copies the normal transparency into the material. m_kind
    // is still 0 here, so a part given another kind needs a further UpdateMaterial for its colour.
    tessarina::g_selectionTransparency = ReadSetting("SelTransparency", "0.6");
    tessarina::g_normalTransparency = ReadSetting("Transparency", "0.0");
    UpdateMaterial();
}

GearSolid::~GearSolid()
{
    delete[] m_followTable;
    delete[] m_meshTriangles;
    delete[] m_meshVertices;
    for (sgC3DObject* body :
         {m_solid2, m_solid, m_pawlSolid, m_footSolid, m_clawSolid, m_rockerSolid, m_rockerSolid2})
        sgCObject::DeleteObject(body);
    // The part keeps its hole contours after an extrusion; they are deleted here or when a hole
    // builder replaces them.
    for (sgCContour*& hole : m_holes) {
        sgCObject::DeleteObject(hole);
        hole = nullptr;
    }
    for (unsigned& list : m_lists) {
        if (list != 0) tessarina::GetServices().DeleteDisplayList(list);
        list = 0;
    }
}

CArray<GLPoint>* GearSolid::OutlineSlot(int slot)
{
    if (slot >= 3 && slot < 3 + kLoopCount) return &m_loops[slot - 3];
    switch (slot) {
        case 0:
            return &m_outline;
        case 1:
            return &m_altOutline;
        case 2:
            return &m_pawlOutline;
        case 253:
            return &m_boreOutline;
        case 254:
            return &m_work;
        case 255:
            return &m_resampled;
        case 256:
            return &m_extraOutline;
        case 257:
            return &m_clawOutline;
        case 258:
            return &m_footOutline;
        case 259:
            return &m_rockerOutline;
        case 260:
            return &m_pivots;
        default:
            return nullptr;
    }
}

// Later assignments win: a custom colour replaces the kind's, red or magenta for selection
// replaces that, and the designer's grey overrides them all.
void GearSolid::UpdateMaterial()
{
    Colour c = KindColour(m_kind);
    if (m_useCustomColour)
        c = {static_cast<float>(m_customColour[0]), static_cast<float>(m_customColour[1]),
             static_cast<float>(m_customColour[2])};
    for (float& a : m_material.m_ambient) a = 0.2f;
    if (m_selectState == 2) c = {1.0f, 0.0f, 0.0f};
    if (m_selectState == 1) c = {1.0f, 0.0f, 1.0f};
    for (float& s : m_material.m_specular) s = 0.1f;
    m_material.m_shininess = static_cast<float>(tessarina::g_shininess);
    m_material.m_transparency = static_cast<float>(tessarina::g_normalTransparency);
    if (tessarina::GetServices().IsDesignerActive()) {
        c = {0.1f, 0.1f, 0.1f};
        m_material.m_transparency = 0.5f;
    }
    const MechanismEngine& engine = g_Mechanism;
    // In these modes the selection transparency replaces even the designer's 0.5, unless the part
    // is being placed. The partner part then goes back to the normal value.
    if (engine.m_mode == 1 || engine.m_mode == 5) {
        if (!m_placing)
            m_material.m_transparency = static_cast<float>(tessarina::g_selectionTransparency);
        const int partner = engine.m_partnerPart;
        if (partner >= 0 && partner < engine.m_parts.GetSize() && engine.m_parts[partner] == this)
            m_material.m_transparency = static_cast<float>(tessarina::g_normalTransparency);
    }
    m_material.m_colour[0] = c.r;
    m_material.m_colour[1] = c.g;
    m_material.m_colour[2] = c.b;
    m_material.m_face = 1032;
}

bool GearSolid::Build()
{
    tessarina::Services& services = tessarina::GetServices();
    m_pointTotal = 0;
    services.SetModified();
    if (m_helical) return BuildHelicalList();
    if (m_profile.m_bevel == 1) return BuildBevelList();
    // Returning here keeps the previous m_solid. Later failures leave it null, because the old
    // body is deleted in between.
    if (m_outline.GetSize() < 4) return false;
    // Must come before count is worked out, because loop holes add their points to m_pointTotal.
    if (!KeepsOwnShape(m_kind)) BuildHoles();

    sgCObject::DeleteObject(m_solid);
    m_solid = nullptr;
    if (m_kind == 4) {
        if (m_lists[0] != 0) services.DeleteDisplayList(m_lists[0]);
        m_lists[0] = 0;
    }
    m_work.RemoveAll();

    if (m_kind == 4 && m_profile.m_internal) return true;
    const CArray<GLPoint>* source = &m_outline;
    int count;
    // For an external gear, 500 hole points leave 1200 - 500 = 700 for the outline, and 1100 give
    // the floor of 300. A plain round bore adds none to the total.
    if (m_profile.m_internal && m_kind != 3) {
        source = &m_altOutline;
        count = kMinOutlinePoints;
    } else if (m_kind == 4) {
        count = 100;
    } else {
        // Holes of many points would leave the outline none, and the
        // resampling would never end.
        count = std::max(1200 - m_pointTotal, kMinOutlinePoints);
    }

    m_resampled.Copy(*source);
    if (!KeepsOwnShape(m_kind) && !m_profile.m_cycloidal)
        tessarina::ResamplingPair().MeasureOutline(count, m_resampled);
    const int n = m_resampled.GetSize();
    for (int i = 0; i < n; ++i) {
        GLPoint& p = m_resampled[i];
        m_boxMinX = std::min(m_boxMinX, p.x);
        m_boxMaxX = std::max(m_boxMaxX, p.x);
        m_boxMinY = std::min(m_boxMinY, p.y);
        m_boxMaxY = std::max(m_boxMaxY, p.y);
        // The extrusion goes down by the full thickness, so starting at half of it centres the
        // body on z = 0: a thickness of 8 spans 4 to -4.
        if (m_kind != 4) p.z = m_profile.m_thickness / 2.0;
        // A point whose successor is closer than kMinStep is dropped, as it would start a line of
        // almost no length. The modulo compares the last point with the first, so a repeated start
        // point at the end goes too.
        const double d = p.Distance2D(m_resampled[(i + 1) % n]);
        if (d > 0.0 && !(d < kMinStep)) m_work.Add(p);
    }
    m_resampled.RemoveAll();
    m_pointTotal += m_work.GetSize();

    g_lineList.clear();
    const int m = m_work.GetSize();
    for (int i = 0; i < m; ++i) AddLine(m_work[i], m_work[(i + 1) % m]);
    m_work.RemoveAll();
    if (g_lineList.size() < 3) {
        DeleteLines(g_lineList);
        return false;
    }
    sgCContour* contour = ContourOfList(g_lineList);
    if (!contour) return false;
    if (contour->IsSelfIntersecting()) {
        sgCObject::DeleteObject(contour);
        return false;
    }
    if (m_kind == 12 && m_profile.m_subStyle == 3) m_holeCount = 0;  // a rack has no bore
    m_solid = sgKinematic::Extrude(contour, m_holes, m_holeCount,
                                   {0.0, 0.0, -m_profile.m_thickness}, true);
    if (m_solid) {
        m_solid->Triangulate(1);
    } else {
        sgGetLastError();
    }
    // The body no longer needs its outline contour, so it is deleted whether or not the extrusion
    // worked.
    sgCObject::DeleteObject(contour);
    if (!m_solid) return false;
    m_solid->SetUp(4, true);
    return true;
}

sgCContour* GearSolid::MakeOutlineContour(double minDistance)
{
    g_lineList.clear();
    g_contourList.clear();
    if (m_work.IsEmpty()) return nullptr;
    const GLPoint first = m_work[0];
    GLPoint last = first;
    int ends = 0;
    for (int i = 1; i < m_work.GetSize(); ++i) {
        const GLPoint& p = m_work[i];
        // last moves only when a line is added, so small steps add up until they reach
        // minDistance. With 0, as BuildLoopHoles passes, no point is skipped.
        if (p.Distance2D(last) < minDistance || p.Distance(first) < minDistance) continue;
        AddLine(last, p);
        last = p;
        // With 2500 points and none skipped, the loop makes 2499 lines: two parts of 1001 and 497
        // left over. The closing line makes those 498, and the final contour joins the 2 parts
        // with them.
        if (++ends % kStretch == 0) {
            if (sgCContour* part = ContourOfList(g_lineList)) g_contourList.push_back(part);
        }
    }
    AddLine(last, first);
    m_work.RemoveAll();
    sgCContour* contour;
    if (g_contourList.empty()) {
        contour = ContourOfList(g_lineList);
    } else {
        // The last piece joins the stretches in one go, however short it is.
        g_contourList.insert(g_contourList.end(), g_lineList.begin(), g_lineList.end());
        g_lineList.clear();
        contour = ContourOfList(g_contourList);
    }
    if (contour && contour->IsSelfIntersecting()) {
        sgCObject::DeleteObject(contour);
        return nullptr;
    }
    return contour;
}

// Start with index 0 and call again until it is -1, leaving m_work untouched in between. The point
// ending one stretch starts the next: 1500 points with none skipped give 1001 lines and index
// 1001, then 498 lines plus the closing one. An index out of range empties m_work and returns
// null.
sgCContour* GearSolid::MakeLoopContour(int& index, double minDistance)
{
    g_lineList.clear();
    const int n = m_work.GetSize();
    if (index < 0 || index >= n) {
        index = -1;
        m_work.RemoveAll();
        return nullptr;
    }
    GLPoint last = m_work[index];
    int segments = 0;
    for (int i = index + 1; i < n; ++i) {
        const GLPoint& p = m_work[i];
        if (p.Distance2D(last) < minDistance) continue;
        AddLine(last, p);
        last = p;
        if (++segments == kStretch) {
            index = i;
            return ContourOfList(g_lineList);
        }
    }
    AddLine(last, m_work[0]);
    index = -1;
    m_work.RemoveAll();
    return ContourOfList(g_lineList);
}

void GearSolid::BuildHoles()
{
    m_loopPointCount = 0;
    sgCObject::DeleteObject(m_holes[0]);
    m_holes[0] = nullptr;
    if (!m_boreOutline.IsEmpty()) {
        BuildLoopHoles();
        return;
    }
    if (m_kind == 11) return;
    // The reduced diameter is stored in the part: with a pitch diameter of 48 the limit is 33.6,
    // so a shaft of 40 becomes 20.
    if (m_shaftDiameter >= 0.7 * m_profile.m_pitchDiameter)
        m_shaftDiameter = m_profile.m_pitchDiameter / 2.4;
    const double r = m_shaftDiameter / 2.0;
    const double z = m_profile.m_thickness / 2.0 + m_position.z;
    g_lineList.clear();
    GLPoint last(r, 0.0, z, 0.0);
    for (double a = kBoreStep; a < kTwoPi; a += kBoreStep) {
        const GLPoint p(r * std::cos(a), r * std::sin(a), z, 0.0);
        AddLine(last, p);
        last = p;
    }
    AddLine(last, GLPoint(r, 0.0, z, 0.0));
    if (g_lineList.size() < 3) {
        DeleteLines(g_lineList);
    } else {
        m_holes[0] = ContourOfList(g_lineList);
    }
    m_holeCount = m_holes[0] ? 1 : 0;
}

void GearSolid::BuildLoopHoles()
{
    sgCObject::DeleteObject(m_holes[0]);
    m_holes[0] = nullptr;
    m_holeCount = 0;
    m_pointTotal += m_boreOutline.GetSize();
    const double z = m_profile.m_thickness / 2.0 + m_position.z;
    // MakeOutlineContour empties m_work, so it is given a copy at height z and the stored loop
    // stays intact.
    auto copyToWork = [&](const CArray<GLPoint>& loop) {
        m_work.RemoveAll();
        for (const GLPoint& p : loop) m_work.Add(GLPoint(p.x, p.y, z, p.w));
    };
    copyToWork(m_boreOutline);
    m_holes[0] = MakeOutlineContour(0.0);
    if (m_holes[0]) m_holeCount = 1;
    m_profile.m_decorationCount = 0;
    // m_holeCount advances only when a contour was made, so the next loop reuses a failed one's
    // entry and the used entries have no gaps. m_decorationCount also counts the failed loops.
    // With a bore in entry 0, 249 loops fit.
    for (const CArray<GLPoint>& loop : m_loops) {
        if (loop.IsEmpty()) continue;
        if (m_holeCount >= kHoleCount) break;  // no entry left for it
        m_pointTotal += loop.GetSize();
        m_loopPointCount += loop.GetSize();
        ++m_profile.m_decorationCount;
        sgCObject::DeleteObject(m_holes[m_holeCount]);
        m_holes[m_holeCount] = nullptr;
        copyToWork(loop);
        m_holes[m_holeCount] = MakeOutlineContour(0.0);
        if (m_holes[m_holeCount]) ++m_holeCount;
    }
}
