#include "companion/document/ClipBridge.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The angular step of a circle's flattening, by its radius.
double CircleStep(double r)
{
    return std::clamp(kTwoPi * r / StepLength(), 0.01, 0.1);
}

// A scaled coordinate that truncates to a cInt as it is.
bool InRange(double v)
{
    return v >= -0x1p63 && v < 0x1p63;
}

// Widens the box to [x0, x1] x [y0, y1], x0 <= x1 and y0 <= y1: the same
// box PathBox::Of gives for the points that span it.
void Include(PathBox& b, ClipperLib::cInt x0, ClipperLib::cInt x1, ClipperLib::cInt y0,
             ClipperLib::cInt y1)
{
    if (b.IsEmpty()) {
        b = PathBox{x0, y0, x1, y1};
        return;
    }
    b.minX = std::min(b.minX, x0);
    b.maxX = std::max(b.maxX, x1);
    b.minY = std::min(b.minY, y0);
    b.maxY = std::max(b.maxY, y1);
}

// A circle's points from its table of cosines and sines, each made as it is
// read: a path takes them in one insertion.
struct CirclePoints {
    using iterator_category = std::forward_iterator_tag;
    using value_type = ClipperLib::IntPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = const ClipperLib::IntPoint*;
    using reference = ClipperLib::IntPoint;

    const std::pair<double, double>* at;
    double x, y, r;

    ClipperLib::IntPoint operator*() const
    {
#ifdef __SSE2__
        // Both coordinates at once, each lane rounding as Scaled's scalar
        // steps would: the same bits.
        const __m128d unit = _mm_loadu_pd(&at->first);
        const __m128d p = _mm_mul_pd(
            _mm_add_pd(_mm_set_pd(y, x), _mm_mul_pd(_mm_set1_pd(r), unit)),
            _mm_set1_pd(CClipBridge::kScale));
        return ClipperLib::IntPoint(_mm_cvttsd_si64(p), _mm_cvttsd_si64(_mm_unpackhi_pd(p, p)));
#else
        return Scaled(x + r * at->first, y + r * at->second);
#endif
    }
    CirclePoints& operator++()
    {
        ++at;
        return *this;
    }
    CirclePoints operator++(int)
    {
        CirclePoints was = *this;
        ++at;
        return was;
    }
    bool operator==(const CirclePoints& o) const { return at == o.at; }
    bool operator!=(const CirclePoints& o) const { return at != o.at; }
};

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
    if (HasUnitCircle(step)) return m_UnitCircle;
    m_UnitCircle.clear();
    for (double a = 0.0; a <= kTwoPi; a += step)
        m_UnitCircle.emplace_back(std::cos(a), std::sin(a));
    // The table always holds the angle 0.
    size_t extremes[4] = {0, 0, 0, 0};
    for (size_t i = 1; i < m_UnitCircle.size(); ++i) {
        const auto& [cosine, sine] = m_UnitCircle[i];
        if (cosine < m_UnitCircle[extremes[0]].first) extremes[0] = i;
        if (cosine > m_UnitCircle[extremes[1]].first) extremes[1] = i;
        if (sine < m_UnitCircle[extremes[2]].second) extremes[2] = i;
        if (sine > m_UnitCircle[extremes[3]].second) extremes[3] = i;
    }
    for (int k = 0; k < 4; ++k) m_UnitExtremes[k] = extremes[k];
    m_UnitStep = step;
    m_HasUnitCircle = true;
    return m_UnitCircle;
}

bool CClipBridge::HasUnitCircle(double step) const
{
    return m_HasUnitCircle &&
           std::bit_cast<std::uint64_t>(step) == std::bit_cast<std::uint64_t>(m_UnitStep);
}

void CClipBridge::FlattenCircle(const VCadObject* e, ClipperLib::Path& path) const
{
    const GLPoint c = e->GetPoint(1);
    AppendCircle(c, e->GetPoint(0).Distance(c), path);
}

void CClipBridge::AppendCircle(const GLPoint& c, double r, ClipperLib::Path& path,
                               PathBox* box) const
{
    // Nearly every circle has the largest step: the angles, and so their
    // cosines and sines, are the same from one circle to the next.
    const std::vector<std::pair<double, double>>& unit = UnitCircle(CircleStep(r));
    MakeRoom(path, unit.size());
    // Made as they are copied in: no room check or zeroing per point.
    const size_t from = path.size();
    path.insert(path.end(), CirclePoints{unit.data(), c.x, c.y, r},
                CirclePoints{unit.data() + unit.size(), c.x, c.y, r});
    if (!box) return;
    // For r >= 0 each step from a table value to a point (times r, plus the
    // centre, times the scale) rounds monotonically, and so does truncation
    // while in range: the extreme values give the extreme points.
    const double x0 = c.x + r * unit[m_UnitExtremes[0]].first;
    const double x1 = c.x + r * unit[m_UnitExtremes[1]].first;
    const double y0 = c.y + r * unit[m_UnitExtremes[2]].second;
    const double y1 = c.y + r * unit[m_UnitExtremes[3]].second;
    if (r >= 0.0 && InRange(x0 * kScale) && InRange(x1 * kScale) && InRange(y0 * kScale) &&
        InRange(y1 * kScale)) {
        const ClipperLib::IntPoint low = Scaled(x0, y0);
        const ClipperLib::IntPoint high = Scaled(x1, y1);
        Include(*box, low.X, high.X, low.Y, high.Y);
        return;
    }
    for (size_t i = from; i < path.size(); ++i)
        Include(*box, path[i].X, path[i].X, path[i].Y, path[i].Y);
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

void CClipBridge::FlattenElement(VCadObject* e, ClipperLib::Path& path, PathBox& box)
{
    const size_t from = path.size();
    switch (e->kind) {
        case VCadObject::line: {
            const GLPoint a = e->GetFirstPoint();
            const GLPoint b = e->GetLastPoint();
            const ClipperLib::IntPoint pa = Scaled(a.x, a.y);
            const ClipperLib::IntPoint pb = Scaled(b.x, b.y);
            path.push_back(pa);
            path.push_back(pb);
            Include(box, std::min(pa.X, pb.X), std::max(pa.X, pb.X), std::min(pa.Y, pb.Y),
                    std::max(pa.Y, pb.Y));
            return;
        }
        case VCadObject::circle: {
            const GLPoint c = e->GetPoint(1);
            AppendCircle(c, e->GetPoint(0).Distance(c), path, &box);
            return;
        }
        case VCadObject::bezier:
            FlattenBezier(e, path);
            break;
        case VCadObject::arcKind:
            FlattenArc(e, path);
            break;
        default:
            return;
    }
    for (size_t i = from; i < path.size(); ++i)
        Include(box, path[i].X, path[i].X, path[i].Y, path[i].Y);
}

size_t CClipBridge::KnownPointCount(const VCadContour* c) const
{
    size_t n = 0;
    for (int k = 0; k < c->GetCount(); ++k) {
        const VCadObject* e = c->GetObject(k);
        switch (e->kind) {
            case VCadObject::line:
                n += 2;
                break;
            case VCadObject::circle:
                // Only by the table at hand: another step's would be made twice.
                if (!HasUnitCircle(CircleStep(e->GetPoint(0).Distance(e->GetPoint(1)))))
                    return kUnknownCount;
                n += m_UnitCircle.size();
                break;
            case VCadObject::bezier:
            case VCadObject::arcKind:
                return kUnknownCount;
            default:
                break;
        }
    }
    return n;
}

bool CClipBridge::FlattenLines(const VCadContour* c, ClipperLib::Path& path, PathBox& box)
{
    const int count = c->GetCount();
    path.resize(2 * static_cast<size_t>(count));
    if (count == 0) return true;
    ClipperLib::IntPoint* out = path.data();
    const VCadObject* const* items = c->elements.GetData();
    // The box in registers, widened by every end as FlattenElement widens it.
    const GLPoint& first = items[0]->points.front().point;
    const ClipperLib::IntPoint start = Scaled(first.x, first.y);
    ClipperLib::cInt minX = start.X, maxX = start.X, minY = start.Y, maxY = start.Y;
    const int last = count - 1;
    for (int k = 0; k < count; ++k) {
        // Near the end the last element is asked for again, at no cost.
        __builtin_prefetch(&items[std::min(k + 8, last)]->points);
        __builtin_prefetch(items[std::min(k + 4, last)]->points.data());
        const VCadObject* e = items[k];
        if (e->kind != VCadObject::line) return false;
        const GLPoint& a = e->points.front().point;
        const GLPoint& b = e->points.back().point;
        const ClipperLib::IntPoint pa = Scaled(a.x, a.y);
        const ClipperLib::IntPoint pb = Scaled(b.x, b.y);
        *out++ = pa;
        *out++ = pb;
        minX = std::min({minX, pa.X, pb.X});
        maxX = std::max({maxX, pa.X, pb.X});
        minY = std::min({minY, pa.Y, pb.Y});
        maxY = std::max({maxY, pa.Y, pb.Y});
    }
    box = PathBox{minX, minY, maxX, maxY};
    return true;
}

int CClipBridge::Convert(const std::vector<VCadContour*>& contours)
{
    currentPath.clear();
    paths.clear();
    closedFlags.clear();
    depths.clear();
    if (contours.empty()) return 0;

    paths.reserve(contours.size());
    // Each path's box, gathered while it is flattened.
    std::vector<PathBox>& boxes = m_Boxes;
    boxes.assign(contours.size(), PathBox{});
    largestIndex = 0;
    double largest = contours[0]->box.Width() * contours[0]->box.Height();
    for (size_t i = 0; i < contours.size(); ++i) {
        VCadContour* c = contours[i];
        const double area = c->box.Width() * c->box.Height();
        if (area > largest) {
            largest = area;
            largestIndex = static_cast<int>(i);
        }
        const bool closed = c->IsClosed();
        const int count = c->GetCount();
        // Lines and circles of a known step give their number of points in
        // advance: flattened straight into a path of that size. Other curves
        // go into the one scratch path, whose room lasts from contour to
        // contour, then are copied out at its size: one allocation per path
        // however its curves grew it.
        // A chain of lines is flattened at once; one that turns out to hold
        // another kind starts over the general way.
        if (count == 0 || c->GetObject(0)->kind == VCadObject::line) {
            if (FlattenLines(c, paths.emplace_back(), boxes[i])) {
                closedFlags.push_back(closed);
                continue;
            }
            paths.pop_back();
        }
        const size_t known = KnownPointCount(c);
        ClipperLib::Path* path = &currentPath;
        if (known != kUnknownCount) {
            path = &paths.emplace_back();
            path->reserve(known);
        } else {
            currentPath.clear();
            MakeRoom(currentPath, 2 * static_cast<size_t>(count));
        }
        // Only an element's kind and points are read: those are asked for a
        // few elements ahead, the points once their element has arrived.
        for (int k = 0; k < count; ++k) {
            if (k + 8 < count) {
                const VCadObject* far = c->GetObject(k + 8);
                __builtin_prefetch(&far->points);
                __builtin_prefetch(&far->kind);
            }
            if (k + 4 < count) __builtin_prefetch(c->GetObject(k + 4)->points.data());
            FlattenElement(c->GetObject(k), *path, boxes[i]);
        }
        if (known == kUnknownCount) paths.emplace_back(currentPath.begin(), currentPath.end());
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
