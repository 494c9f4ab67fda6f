// The 3-axis cut simulation: the tool walks the selected items' paths in bench
// order, a few sample spacings per frame, and the height map cuts the stock.
#include <algorithm>
#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/CutPath.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace {

void SetHint(const CString& text)
{
    if (auto f = tessarin::GetBenchServices().SetHint) f(text);
}

double Distance3(const GLPoint& a, const GLPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return SafeSqrt(dx * dx + dy * dy + dz * dz);
}

// The bounds, the path order and the progress count share this test. They have to agree, or the
// tool would walk items that the height map does not cover.
bool Simulated(const CBenchItem& item)
{
    return item.m_bSelected && item.m_Paths.GetSize() > 0;
}

}  // namespace

// Forgets the path and item pointers as well as the running state. ApplySettings, DeletePaths and
// TakeItems call it before paths are changed or freed, since StepSimulation would otherwise follow
// a dead pointer.
void CWorkBench::StopSimulationQuietly()
{
    m_bSimRunning = false;
    m_bSimPaused = false;
    m_HeightMap.Reset();
    m_bHidePaths = false;
    m_pSimPath = nullptr;
    m_pSimItem = nullptr;
    RedrawView(false);
    SetHint(" ");
}

// Starts a run, or ends the one in progress. With stop set it never starts one and shows no
// message.
void CWorkBench::ToggleSimulation(bool stop)
{
    m_bSimPaused = false;
    if (m_bSimRunning || stop) {
        StopSimulationQuietly();
        if (!stop) ShowViewMessage("Simulation Stopped.", 0);
        return;
    }
    m_bSimRunning = true;
    m_bSimReverse = false;
    // No valid tool index equals -1, so UpdateSimTool sees a change and hands the first tool to
    // the height map.
    m_HeightMap.m_ToolIndex = -1;
    PrepareSimulation();
    // PrepareSimulation reports failure by clearing the flag that was set just above.
    if (!m_bSimRunning) return;
    m_ToolPosition = GLPoint(0, 0, 0, 0);
    // With no current path, NextSimPath(false) begins at the first path of the bench order.
    m_pSimPath = nullptr;
    m_pSimItem = nullptr;
    if (CCutPath* path = NextSimPath(false)) m_SimToolIndex = FindSimTool(*path);
}

bool CWorkBench::TogglePause()
{
    m_bSimPaused = !m_bSimPaused;
    return m_bSimPaused;
}

void CWorkBench::ToggleReverse()
{
    m_bSimReverse = !m_bSimReverse;
    m_bSimPaused = false;
}

int CWorkBench::SimulationBounds(GLPoint& min, GLPoint& max)
{
    // The corners start out reversed so that the first counted item replaces both. With a result
    // of 0 they stay reversed and must not be used.
    min = GLPoint(9999.0, 9999.0, 0, 0);
    max = GLPoint(-9999.0, -9999.0, 0, 0);
    double floor = 0.0;
    int n = 0;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        const CBenchItem& item = *m_Items[i];
        // An item without paths would pull the floor to -999: only cut items count.
        if (!Simulated(item)) continue;
        floor = std::min(floor, item.ShallowestPathDepth());
        ++n;
        min.x = std::min(min.x, item.m_ExtentsMin.x);
        min.y = std::min(min.y, item.m_ExtentsMin.y);
        max.x = std::max(max.x, item.m_ExtentsMax.x);
        max.y = std::max(max.y, item.m_ExtentsMax.y);
    }
    // The floor is the lowest depth found, raised by one percent: items at -6 and -10 give -9.9.
    // It starts from 0, so it cannot end above the bench plane.
    m_HeightMap.m_FloorDepth = floor * 0.99;
    return n;
}

void CWorkBench::PrepareSimulation()
{
    GLPoint lo, hi;
    const int n = SimulationBounds(lo, hi);
    CString failure;
    if (n > 0) {
        m_bSimRunning = true;
        m_HeightMap.m_ResolutionType = m_SimResolution;
        // Resolution types 0 to 2 give 1024 samples and higher ones 2048. SampleSpacing divides by
        // this number, so it also sets how far the tool moves per sample.
        m_HeightMap.m_Resolution = m_SimResolution < 3 ? 1024 : 2048;
        m_HeightMap.Init(lo, hi);
        if (m_HeightMap.IsReady()) return;
        failure = "Simulation Stopped. Mapper Failure";
    } else {
        ShowViewMessage("No objects have toolpaths.", 0);
        failure = "Simulation Stopped.";
    }
    // Both failures end here: success has already returned, with the map ready and the running
    // flag left on.
    m_HeightMap.Reset();
    m_bSimRunning = false;
    RedrawView(false);
    ShowViewMessage(failure, 0);
}

// The longer side of the map over its sample count: 500 by 300 at 1024 samples gives about 0.49.
// The lower limit of 1 prevents a division by zero.
double CWorkBench::SampleSpacing() const
{
    const int samples = std::max(1, m_HeightMap.m_Resolution);
    return std::max(m_HeightMap.m_Width, m_HeightMap.m_Height) / samples;
}

int CWorkBench::FindSimTool(const CCutPath& path) const
{
    const CutPathSettings& s = path.m_Settings;
    return tessarin::CamToolState().FindMatchingTool(s.m_ToolNumber, s.m_ToolType, s.m_ToolTaper,
                                                     s.m_ToolDiameter);
}

// Builds the order afresh on each call, so changes in selection or paths since the last call are
// taken into account. It moves one place from m_pSimPath, or returns null and pauses when there is
// none to go to.
CCutPath* CWorkBench::NextSimPath(bool backwards)
{
    // The simulated paths in bench order; paths without points are passed over.
    struct Ref {
        CBenchItem* item;
        CCutPath* path;
    };
    CArray<Ref> order;
    int at = -1;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        CBenchItem* item = m_Items[i];
        if (!Simulated(*item)) continue;
        for (int k = 0; k < item->m_Paths.GetSize(); ++k) {
            CCutPath* path = item->m_Paths[k];
            if (path == m_pSimPath) at = order.GetSize();
            if (path->m_Points.GetSize() > 0) order.Add({item, path});
        }
    }
    // With the second of three paths current, at is 1, so forwards gives 2 and backwards 0.
    const int next = backwards ? (m_pSimPath ? at - 1 : -1) : (m_pSimPath ? at + 1 : 0);
    // If the current path is no longer in the order, at stays -1 and at + 1 would start again at
    // the first path; the last test stops that.
    if (next < 0 || next >= order.GetSize() || (m_pSimPath && at < 0)) {
        m_pSimItem = nullptr;
        if (backwards) m_SimPointIndex = 0;
        m_bSimPaused = true;
        return nullptr;
    }
    m_pSimItem = order[next].item;
    m_pSimPath = order[next].path;
    // Forwards the index names the point to reach next, backwards the one after it. A path of 5
    // points entered backwards therefore starts at 5 and heads for point 4.
    m_SimPointIndex = backwards ? m_pSimPath->m_Points.GetSize() : 0;
    return m_pSimPath;
}

void CWorkBench::StepSimulation()
{
    if (!m_pSimPath) {
        CCutPath* first = NextSimPath(false);
        if (!first) {
            m_bSimPaused = true;
            return;
        }
        m_SimToolIndex = FindSimTool(*first);
    }
    if (m_SimToolIndex == -1) m_SimToolIndex = FindSimTool(*m_pSimPath);
    // Emptied before the early return below, so a paused frame leaves DrawSimTrail no old
    // positions to cut.
    m_Trail.RemoveAll();
    if (m_pSimPath->m_Points.GetSize() == 0 || m_bSimPaused || m_HeightMap.IsPreparing() ||
        !m_pSimItem)
        return;
    // The fraction is dropped: a speed of 2.7 gives two samples per frame, and one below 1 gives
    // no movement.
    const int K = static_cast<int>(m_SimSpeed);
    const double spacing = SampleSpacing();
    while (m_Trail.GetSize() < K) {
        // s is the distance left for this sample, negative in reverse. With 0.5 to go and the next
        // point 0.2 away, the tool takes that point and spends the other 0.3 towards the one
        // after, so samples stay evenly spaced along the path.
        double s = m_bSimReverse ? -spacing : spacing;
        while (s > 0) {
            const GLPoint T = m_pSimItem->ToWorld(m_pSimPath->m_Points[m_SimPointIndex].m_Position);
            const double d = Distance3(m_ToolPosition, T);
            if (s > d) {
                m_ToolPosition = T;
                s -= d;
                if (++m_SimPointIndex >= m_pSimPath->m_Points.GetSize()) {
                    CCutPath* next = NextSimPath(false);
                    if (!next) return;
                    m_SimToolIndex = FindSimTool(*next);
                }
            } else {
                // s / d cannot divide by zero: s is above 0 here, so a distance of 0 takes the
                // branch above. When s equals d the tool lands on the point, and the next sample
                // moves the index on.
                m_ToolPosition = m_ToolPosition + (T - m_ToolPosition) * (s / d);
                s = 0;
            }
        }
        while (s < 0) {
            // At index 0 there is no point behind, so the previous path is entered at its end. Its
            // index is at least 1, because paths without points are not in the order.
            if (m_SimPointIndex == 0) {
                CCutPath* previous = NextSimPath(true);
                if (!previous) return;
                m_SimToolIndex = FindSimTool(*previous);
            }
            const GLPoint T =
                m_pSimItem->ToWorld(m_pSimPath->m_Points[m_SimPointIndex - 1].m_Position);
            const double d = Distance3(m_ToolPosition, T);
            if (d < -s) {
                --m_SimPointIndex;
                m_ToolPosition = T;
                s += d;
            } else {
                m_ToolPosition = m_ToolPosition + (T - m_ToolPosition) * (-s / d);
                s = 0;
            }
        }
        m_Trail.Add(m_ToolPosition);
    }
    // Progress: the points walked among all simulated points.
    int done = 0, total = 0;
    // Paths before the current one count in full, the current one up to its index. With 10, 20 and
    // 30 points and index 5 in the second path, that is 15 of 60, or 25 percent.
    bool before = true;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        const CBenchItem& item = *m_Items[i];
        if (!Simulated(item)) continue;
        for (int k = 0; k < item.m_Paths.GetSize(); ++k) {
            const int n = item.m_Paths[k]->m_Points.GetSize();
            total += n;
            if (item.m_Paths[k] == m_pSimPath) {
                done += m_SimPointIndex;
                before = false;
            } else if (before) {
                done += n;
            }
        }
    }
    m_SimProgress = total > 0 ? 100.0 * done / total : 0.0;
}

void CWorkBench::UpdateSimTool()
{
    tessarin::BenchServices& bs = tessarin::GetBenchServices();
    C3DObject* shape = bs.ToolObject ? bs.ToolObject() : nullptr;
    if (!m_bSimRunning) {
        if (shape) shape->m_Position = GLPoint(0, 0, 0, 0);
        return;
    }
    const int index = m_SimToolIndex;
    // The tool is handed over only when its index differs from the height map's, not on each
    // frame. The range test also rejects the -1 that stands for no matching tool.
    if (index >= 0 && index < g_ToolTable.GetSize() && !m_bSimPaused &&
        index != m_HeightMap.m_ToolIndex) {
        // SelectTool is given a copy, not the table's own entry.
        CTool copy = g_ToolTable[index];
        tessarin::CamToolState().SelectTool(copy);
        m_HeightMap.SetTool(index);
    }
    if (!shape) return;
    // A fixed turn per call, for show: it does not follow the spindle speed and goes on while the
    // simulation is paused.
    shape->m_Angle -= 1.17;
    shape->m_Position = m_ToolPosition;
    shape->m_Axis = GLPoint(0, 0, -1, 0);
    shape->m_Material = 25;
}

// Cuts the stock at the positions gathered by the last StepSimulation. The trail is not emptied
// here but at the next step.
void CWorkBench::DrawSimTrail()
{
    if (m_HeightMap.IsReady()) m_HeightMap.CutAt(m_Trail);
}
