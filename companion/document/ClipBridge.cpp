#include "companion/document/ClipBridge.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PathContainment.h"
#include "companion/document/PlumoServices.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
// Probe points tried per contour before it counts as outside another.
constexpr size_t kProbePoints = 5;

// The chord length that sets a curve's angular step, finer in inches.
double StepLength()
{
    return g_bPlumoMetric ? 0.1 : 0.01;
}

GLPoint OnCircle(const GLPoint& c, double r, double a)
{
    return GLPoint(c.x + r * std::cos(a), c.y + r * std::sin(a));
}

// CClipBridge::ToIntPoint, here where the flattening loops can inline it.
ClipperLib::IntPoint Scaled(double x, double y)
{
    return ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x * CClipBridge::kScale),
                                static_cast<ClipperLib::cInt>(y * CClipBridge::kScale));
}

// Room for more points, still doubling so that a contour of many curves
// does not reallocate per curve.
void MakeRoom(ClipperLib::Path& path, size_t more)
{
    const size_t need = path.size() + more;
    if (need > path.capacity()) path.reserve(std::max(need, 2 * path.capacity()));
}

}  // namespace

void PathToPoints(const ClipperLib::Path& path, std::vector<GLPoint>& out)
{
    out.clear();
    out.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path)
        out.emplace_back(static_cast<double>(p.X) / CClipBridge::kScale,
                         static_cast<double>(p.Y) / CClipBridge::kScale);
}

std::vector<GLPoint> PathToPoints(const ClipperLib::Path& path)
{
    std::vector<GLPoint> out;
    PathToPoints(path, out);
    return out;
}

ClipperLib::IntPoint CClipBridge::ToIntPoint(const GLPoint& p)
{
    return Scaled(p.x, p.y);
}

void CClipBridge::FlattenBezier(VCadObject* e, ClipperLib::Path& path)
{
    e->spline.SetTolerances(0.01, -0.999);
    // Each run starts on the previous run's last point, or on the curve's own
    // start, which the preceding element has already given.
    for (int i = 0; i < e->GetPointCount() / 3; ++i) {
        const std::vector<GLPoint> run = e->spline.Flatten(i, i + 1);
        for (size_t k = 1; k < run.size(); ++k) path.push_back(ToIntPoint(run[k]));
    }
}

const std::vector<std::pair<double, double>>& CClipBridge::UnitCircle(double step) const
{
    // Compared by bits: a NaN step has its table too.
    if (m_HasUnitCircle &&
        std::bit_cast<std::uint64_t>(step) == std::bit_cast<std::uint64_t>(m_UnitStep))
        return m_UnitCircle;
    m_UnitCircle.clear();
    for (double a = 0.0; a <= kTwoPi; a += step)
        m_UnitCircle.emplace_back(std::cos(a), std::sin(a));
    m_UnitStep = step;
    m_HasUnitCircle = true;
    return m_UnitCircle;
}

void CClipBridge::FlattenCircle(const VCadObject* e, ClipperLib::Path& path) const
{
    const GLPoint c = e->GetPoint(1);
    const double r = e->GetPoint(0).Distance(c);
    const double step = std::clamp(kTwoPi * r / StepLength(), 0.01, 0.1);
    // Nearly every circle has the largest step: the angles, and so their
    // cosines and sines, are the same from one circle to the next.
    const std::vector<std::pair<double, double>>& unit = UnitCircle(step);
    MakeRoom(path, unit.size());
    for (const auto& [cosine, sine] : unit)
        path.push_back(Scaled(c.x + r * cosine, c.y + r * sine));
}

void CClipBridge::FlattenArc(const VCadObject* e, ClipperLib::Path& path) const
{
    const GLPoint c = e->GetPoint(1);
    const GLPoint s = e->GetPoint(0);
    const double r = s.Distance(c);
    const double a0 = std::atan2(s.y - c.y, s.x - c.x);
    const double sweep = e->arc.sweep;
    const double step = std::clamp(sweep * r / StepLength(), 0.001, 0.1);
    if (e->arc.ccw) {
        for (double a = a0; a < a0 + sweep; a += step)
            path.push_back(ToIntPoint(OnCircle(c, r, a)));
        path.push_back(ToIntPoint(OnCircle(c, r, a0 + sweep)));
    } else {
        for (double a = a0; a >= a0 - sweep; a -= step)
            path.push_back(ToIntPoint(OnCircle(c, r, a)));
        path.push_back(ToIntPoint(OnCircle(c, r, a0 - sweep)));
    }
}

void CClipBridge::FlattenElement(VCadObject* e)
{
    switch (e->kind) {
        case VCadObject::line: {
            const GLPoint a = e->GetFirstPoint();
            const GLPoint b = e->GetLastPoint();
            currentPath.push_back(Scaled(a.x, a.y));
            currentPath.push_back(Scaled(b.x, b.y));
            break;
        }
        case VCadObject::bezier:
            FlattenBezier(e, currentPath);
            break;
        case VCadObject::circle:
            FlattenCircle(e, currentPath);
            break;
        case VCadObject::arcKind:
            FlattenArc(e, currentPath);
            break;
        default:
            break;
    }
}

int CClipBridge::Convert(const std::vector<VCadContour*>& contours)
{
    currentPath.clear();
    paths.clear();
    closedFlags.clear();
    depths.clear();
    if (contours.empty()) return 0;

    paths.reserve(contours.size());
    largestIndex = 0;
    double largest = contours[0]->box.Width() * contours[0]->box.Height();
    for (size_t i = 0; i < contours.size(); ++i) {
        VCadContour* c = contours[i];
        const double area = c->box.Width() * c->box.Height();
        if (area > largest) {
            largest = area;
            largestIndex = static_cast<int>(i);
        }
        // Flattened into the one scratch path, whose room lasts from contour
        // to contour, then copied out at its size: one allocation per path
        // however its curves grew it.
        currentPath.clear();
        const bool closed = c->IsClosed();
        const int count = c->GetCount();
        MakeRoom(currentPath, 2 * static_cast<size_t>(count));
        // Only an element's kind and points are read: those are asked for a
        // few elements ahead, the points once their element has arrived.
        for (int k = 0; k < count; ++k) {
            if (k + 8 < count) {
                const VCadObject* far = c->GetObject(k + 8);
                __builtin_prefetch(&far->points);
                __builtin_prefetch(&far->kind);
            }
            if (k + 4 < count) __builtin_prefetch(c->GetObject(k + 4)->points.data());
            FlattenElement(c->GetObject(k));
        }
        paths.emplace_back(currentPath.begin(), currentPath.end());
        closedFlags.push_back(closed);
    }
    currentPath.clear();

    // A contour is inside another only when one of its first few points lies
    // strictly inside; points on the border do not count. The probe carries
    // over from one other contour to the next: a contour whose box holds none
    // of the probe points moves it to the last one, so only contours whose
    // boxes hold a probe point are tested, in order, and a gap between them
    // stands for such a move.
    depths.assign(paths.size(), 0);
    std::vector<PathBox> boxes(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) boxes[i] = PathBox::Of(paths[i]);
    const CPathBoxGrid grid(boxes);
    std::vector<int> near;
    for (size_t i = 0; i < paths.size(); ++i) {
        const ClipperLib::Path& probe = paths[i];
        int depth = 0;
        if (!probe.empty()) {
            const size_t last = std::min(probe.size(), kProbePoints) - 1;
            grid.Holding(probe.data(), last + 1, near);
            size_t k = 0;
            long long previous = -1;
            for (int jj : near) {
                const size_t j = static_cast<size_t>(jj);
                if (j == i) continue;
                long long skipped = static_cast<long long>(j) - previous - 1;
                if (static_cast<long long>(i) > previous && i < j) --skipped;
                if (skipped > 0) k = last;
                previous = static_cast<long long>(j);
                // A point outside a path's box is outside the path.
                const PathBox& box = boxes[j];
                auto inside = [&](const ClipperLib::IntPoint& p) {
                    return box.Holds(p) ? ClipperLib::PointInPolygon(p, paths[j]) : 0;
                };
                int r = inside(probe[k]);
                while (r != 1 && k < last) {
                    ++k;
                    r = inside(probe[k]);
                }
                if (r == 1) {
                    ++depth;
                    contours[i]->container = contours[j];
                }
            }
        }
        depths[i] = depth;
        contours[i]->holeMark = depth;
    }
    return static_cast<int>(paths.size());
}

int CClipBridge::ContoursToPaths(const std::vector<VCadContour*>& contours)
{
    return Convert(contours);
}

int CClipBridge::SelectionToPaths(const std::list<VCadContour*>& contours)
{
    for (VCadContour* c : contours) c->container = nullptr;
    return Convert(std::vector<VCadContour*>(contours.begin(), contours.end()));
}

void CClipBridge::GetPathPoints(std::vector<GLPoint>& out, int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= paths.size()) return;
    out = PathToPoints(paths[static_cast<size_t>(index)]);
}

void CClipBridge::PointsToLineContour(const std::vector<GLPoint>& points, VCadGroup* group,
                                      bool closed)
{
    // Without a document there is no drawing to own the contour.
    CDrawing* drawing = DocumentDrawing();
    if (points.size() < 2 || !drawing) return;

    auto* contour = new VCadContour;
    contour->selection = 1;
    if (group) {
        group->selected = 1;
        contour->groups.push_back(group);
        group->contours.push_back(contour);
    }
    if (builtLater) {
        auto addLine = [contour](const GLPoint& a, const GLPoint& b) {
            auto* e = new VCadObject;
            e->SetLine(a, b);
            contour->AddObject(e, false, false);
        };
        for (size_t i = 0; i + 1 < points.size(); ++i) addLine(points[i], points[i + 1]);
        if (closed && points.front() != points.back()) addLine(points.back(), points.front());
        // Lines joined after the first leave the box to the caller; the
        // contour index files the box centre, so the box must cover the
        // whole chain first.
        contour->Rebuild(false);
    } else {
        // Each line joins the back of the chain as AddObject would join it,
        // and as there nothing joins once the chain is back on its start.
        // The drawing builds every element and the box when it takes the
        // contour, so they are not built here first.
        auto appendLine = [contour](const GLPoint& a, const GLPoint& b) {
            auto* e = new VCadObject;
            e->SetLine(a, b);
            e->contourIndex = contour->index;
            contour->AppendObject(e);
        };
        bool shut = false;
        for (size_t i = 0; i + 1 < points.size() && !shut; ++i) {
            appendLine(points[i], points[i + 1]);
            shut = points[i + 1] == points.front();
        }
        if (closed && !shut) appendLine(points.back(), points.front());
    }
    contour->drawing = drawing;
    drawing->AddContour(contour, builtLater);
    if (builtLater) contour->filed = true;
}
