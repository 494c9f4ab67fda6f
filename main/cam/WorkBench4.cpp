/*
 * Holds the one object of the 4th-axis bench with its round blank, keeps the path settings, and
 * walks a simulated tool along the job path. SendObject replaces the item, empties the passes and
 * reshapes the blank to fit. ToggleSimulation starts or stops the walk, and StepSimulation then
 * moves the tool a set distance per call, turning included. Clear frees only the item and leaves
 * the job path, so starting a simulation checks for both.
 */
#include "main/cam/WorkBench4.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/gl/Glew.h"

#include <GL/glu.h>

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr int kBlankPoints = 100;

// Lengths are stored once per unit system: "WorkBench4Depth" becomes "WorkBench4DepthM" in metric
// and "WorkBench4DepthI" in inches.
CString Key(const char* name, bool metric)
{
    CString k(name);
    k += metric ? "M" : "I";
    return k;
}

}  // namespace

CWorkBench4::CWorkBench4()
{
    m_Depth = 5.0;
    m_SafeZ = 10.0;
    m_Segments = 8;
    m_SimSpeed = 28.0;
    for (BYTE& e : m_bEnabled) e = 1;
    // The blank lives as long as the bench; SendObject only gives it a new shape.
    m_pStock = new C3DObject;
    m_pStock->m_Name = "Stock";
}

CWorkBench4::~CWorkBench4()
{
    if (m_JobList != 0) glDeleteLists(m_JobList, 1);
    if (m_pQuadric) gluDeleteQuadric(static_cast<GLUquadric*>(m_pQuadric));
    delete m_pItem;
    delete m_pStock;
}

void CWorkBench4::LoadSettings()
{
    const bool mm = g_bMetric != 0;
    CProfileSettings& s = g_ProfileSettings;
    m_Depth = s.GetDouble(Key("WorkBench4Depth", mm), mm ? 5.0 : 0.5);
    m_SafeZ = s.GetDouble(Key("WorkBench4SafeZ", mm), mm ? 10.0 : 0.25);
    m_Clearance = s.GetDouble(Key("WorkBench4Clear", mm), 0.0);
    m_FinalPass = s.GetDouble(Key("WorkBench4Final", mm), 0.0);
    // The segment count and the switches have no unit, so both unit systems share them.
    m_Segments = s.GetInt("WorkBench4Segments", 8);
    m_bUniDirectional = s.GetInt("WorkBench4Uni", 0) != 0;
    m_bMaintainDepth = s.GetInt("WorkBench4DMain", 0) != 0;
    m_bTangentReverse = s.GetInt("WorkBench4TangRev", 0) != 0;
    m_bSimReverse = s.GetInt("WorkBench4SimR", 0) != 0;
}

void CWorkBench4::SaveSettings() const
{
    const bool mm = g_bMetric != 0;
    CProfileSettings& s = g_ProfileSettings;
    s.SetDouble(Key("WorkBench4Depth", mm), m_Depth);
    s.SetDouble(Key("WorkBench4SafeZ", mm), m_SafeZ);
    s.SetDouble(Key("WorkBench4Clear", mm), m_Clearance);
    s.SetDouble(Key("WorkBench4Final", mm), m_FinalPass);
    s.SetInt("WorkBench4Segments", m_Segments);
    s.SetInt("WorkBench4Uni", m_bUniDirectional ? 1 : 0);
    s.SetInt("WorkBench4DMain", m_bMaintainDepth ? 1 : 0);
    s.SetInt("WorkBench4TangRev", m_bTangentReverse ? 1 : 0);
    s.SetInt("WorkBench4SimR", m_bSimReverse ? 1 : 0);
}

void CWorkBench4::SendObject(C3DObject& obj)
{
    m_JobTime = 0.0;
    const bool bevel = obj.m_Type == 0 && obj.m_GearStyle == 4;
    // Refused before the question below, so an unsuitable object never costs the user the current
    // item.
    if (obj.m_Outline3.GetSize() == 0 || obj.m_Type == 4 || bevel) {
        ShowViewMessage("Object ignored as non-4th axis objects", 0);
        return;
    }
    if (m_pItem) {
        // Any answer but yes keeps the old item with its passes and blank.
        if (AfxMessageBox("Replace current 4th object? ", MB_YESNO) != IDYES) return;
        Clear();
    }
    ClearShapedPasses();
    ClearToothPasses();
    m_pItem = new CBenchItem(obj);
    PlaceObjectAtOrigin();
    if (auto f = tessarin::GetBenchServices().ViewPreset5B) f();

    const double r = obj.m_TipRadius;
    C3DObject& stock = *m_pStock;
    stock.m_Outline.RemoveAll();
    // The blank is a circle of 100 points, 3.6 degrees apart, at the tip radius; with r 50, point
    // 25 lies at (0, 50).
    for (int i = 0; i < kBlankPoints; ++i) {
        const double b = i * (kTwoPi / kBlankPoints);
        stock.m_Outline.Add(GLPoint(std::cos(b) * r, std::sin(b) * r, 0, 0));
    }
    stock.m_TipRadius = r;
    // An object 20 thick sets the depth to 20 and a blank of 19.8.
    m_Depth = obj.m_Thickness;
    stock.m_Thickness = 0.99 * obj.m_Thickness;
    if (auto f = tessarin::GetBenchServices().BuildExtrusion) f(stock);
    stock.m_Name = "Stock";
    stock.MarkForRebuild();
    stock.m_Type = 15;
    stock.m_NewTransparency = 0.8;
    stock.m_Material = 23;
}

void CWorkBench4::PlaceObjectAtOrigin()
{
    if (!m_pItem) return;
    CBenchItem& it = *m_pItem;
    // The extents must shift before the position is zeroed. At position 100, extents of 80 to 120
    // become -20 to 20; a second call changes nothing.
    it.m_ExtentsMin = it.m_ExtentsMin - it.m_Position;
    it.m_ExtentsMax = it.m_ExtentsMax - it.m_Position;
    it.m_Position = GLPoint(0, 0, 0, 0);
    RedrawView(false);
}

void CWorkBench4::Clear()
{
    tessarin::SetOverlayInfoItem(nullptr);
    delete m_pItem;
    m_pItem = nullptr;
}

void CWorkBench4::ClearShapedPasses()
{
    ClearOperations({kShapedCutter});
}

void CWorkBench4::ClearToothPasses()
{
    ClearOperations({kTangential, kRooting, kRootWalls});
}

// Empties the given operations. The job path and its display list go only if one of them had
// paths, so clearing unused operations keeps the job.
void CWorkBench4::ClearOperations(std::initializer_list<int> ops)
{
    bool inJob = false;
    for (int op : ops) {
        // Must be read before RemoveAll empties the list.
        inJob = inJob || m_OpPaths[op].GetSize() > 0;
        m_PassLists[op].RemoveAll();
        m_OpPaths[op].RemoveAll();
    }
    if (inJob) {
        m_JobPath.RemoveAll();
        DropJobList();
    }
    for (int& f : m_TurnFlags) f = 0;
    for (double& l : m_MoveLengths) l = 0.0;
}

void CWorkBench4::DropJobList()
{
    if (m_JobList != 0) glDeleteLists(m_JobList, 1);
    // Zero means no list, so a repeated call does nothing.
    m_JobList = 0;
}

void CWorkBench4::RemoveMissingObject()
{
    if (!m_pItem) return;
    auto f = tessarin::GetBenchServices().Database;
    const C3DDatabase* db = f ? f() : nullptr;
    bool present = false;
    // Finds the object by its pointer and reads its name only once found; without a database it
    // counts as gone.
    for (int i = 0; db && i < db->m_Objects.GetSize() && !present; ++i)
        present = db->m_Objects[i] == m_pItem->m_pObject;
    if (present) {
        m_pItem->m_ObjectName = m_pItem->m_pObject->m_Name;  // a rename keeps the item
        return;
    }
    ToggleSimulation(true);
    Clear();
}

void CWorkBench4::UpdatePaths()
{
    if (!m_pItem) {
        ShowViewMessage("No Object to toolpath.", 0);
        return;
    }
    CamServices& cam = GetCamServices();
    if (cam.TakeToolValues) cam.TakeToolValues();
    SaveSettings();
    if (cam.ShowProgress) cam.ShowProgress(0, 0);
    ShowViewMessage("Pathing complete", 0);
}

// Flips the simulation, or turns it off whatever its state when stop is set. Either way the pause
// ends.
void CWorkBench4::ToggleSimulation(bool stop)
{
    m_bSimPause = false;
    m_bSimOn = !m_bSimOn;
    if (stop) m_bSimOn = false;
    DropJobList();
    if (!m_bSimOn) {
        RedrawView(false);
        if (auto f = tessarin::GetBenchServices().SetHint) f(" ");
        return;
    }
    // Without the item the path has no blank to turn: its object may be gone.
    if (m_JobPath.GetSize() == 0 || !m_pItem) {
        m_bSimOn = false;
        ShowViewMessage("No Path to simulate.", 0);
        return;
    }
    // The walk starts at the origin, so the first step heads from there to the first record.
    m_SimPosition = GLPoint(0, 0, 0, 0);
    m_SimIndex = 0;
}

bool CWorkBench4::TogglePause()
{
    m_bSimPause = !m_bSimPause;
    return m_bSimPause;
}

void CWorkBench4::StepSimulation()
{
    const int count = m_JobPath.GetSize();
    if (count == 0 || m_bSimPause) return;
    // The distance of one step: speed 28 gives 0.56 in metric and 0.028 in inches.
    double e = m_SimSpeed * (g_bMetric ? 2.0 : 0.1) / 100.0;
    const bool back = m_bSimReverse;
    const double R = OuterRadius();
    GLPoint& pos = m_SimPosition;
    // Brings the index into 0 to count - 1, even if the path has become shorter; -1 of 10 becomes
    // 9.
    m_SimIndex = ((m_SimIndex % count) + count) % count;
    // Each record at most once per step: records that lie on top of each other
    // would otherwise take nothing off the step.
    for (int visited = 0; visited < count && e > 0; ++visited) {
        // The index names the record ahead. Going back aims at the one before it, so a reversal in
        // mid-segment returns the way it came.
        const int ti = back ? (m_SimIndex == 0 ? count - 1 : m_SimIndex - 1) : m_SimIndex;
        const CToothPassMove& target = m_JobPath[ti];
        m_SimToolIndex = static_cast<int>(target.m_Aux.w);
        const GLPoint d = target.m_Position - pos;
        // Rotation counts as arc length at the tool's radius: 0.1 radian at radius 50 is 5, and
        // with a straight move of 12 the distance D is 13.
        const double arc = d.w * (R + target.m_Position.z);
        const double L = SafeSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const double D = SafeSqrt(L * L + arc * arc);
        // A record within reach is landed on exactly and the rest of the step goes on to the next.
        // A zero distance always ends here, so the division below never meets D = 0.
        if (D < e) {
            pos = target.m_Position;
            m_SimIndex = back ? ti : (m_SimIndex + 1) % count;
            e -= D;
            continue;
        }
        const double f = e / D;
        pos = GLPoint(pos.x + f * d.x, pos.y + f * d.y, pos.z + f * d.z, pos.w + f * d.w);
        break;
    }
}

// Returns true when the key was used up. Delete in a property field gives false, while a declined
// question still gives true.
bool CWorkBench4::PreTranslateKey(int key)
{
    constexpr int kEscape = 27, kDelete = 127;
    auto& bs = tessarin::GetBenchServices();
    if (key == kEscape) {
        if (auto f = bs.Database)
            if (C3DDatabase* db = f()) db->CancelVideo();
        if (bs.EscapeView) bs.EscapeView();
        return true;
    }
    if (key != kDelete) return false;
    if (bs.PropertyEditHasFocus && bs.PropertyEditHasFocus()) return false;
    if (AfxMessageBox("Remove Selected Items from Bench?", MB_YESNO) != IDYES) return true;
    // Counted before Clear empties the bench.
    const int removed = m_pItem ? 1 : 0;
    ToggleSimulation(true);
    Clear();
    CString text;
    text.Format("%i Object removed from bench", removed);
    ShowViewMessage(text, 0);
    return true;
}

void CWorkBench4::OnViewLButtonDown(const GLPoint&) {}

void CWorkBench4::OnViewLButtonUp(const GLPoint&)
{
    RedrawView(false);
}

void CWorkBench4::OnViewMouseMove(const GLPoint&) {}

// Without an item the arguments stay as they were. With radius 50, depth 20 and safe height 10,
// the box runs from (-50, -50, -20) to (50, 60, 20).
void CWorkBench4::GetBox(GLPoint& min, GLPoint& max) const
{
    if (!m_pItem) return;
    const double r = OuterRadius();
    const double t = std::max(m_Depth, m_pStock->m_Thickness);
    min = GLPoint(-r, -r, -t, 0);
    max = GLPoint(r, r + m_SafeZ, t, 0);
}
