// The bridge's polygon operations: offsets, pocket rings and the booleans.
// The library throws for input it refuses; every run is caught so that a
// refusal leaves the drawing as it was and reports failure.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "companion/document/CadContour.h"
#include "companion/document/ClipBridge.h"
#include "companion/document/ConvertCurves.h"
#include "companion/document/Drawing.h"
#include "companion/document/PathContainment.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/kernel/WorkerPool.h"

namespace {

using namespace ClipperLib;

// Results are fitted ahead on helper threads when there are two or more with
// this many points between them, by at most this many helpers.
constexpr size_t kFewestSharedPoints = 1000;
constexpr unsigned kMostFitHelpers = 3;

JoinType CornerJoin(int corners)
{
    switch (corners) {
        case 1:
            return jtMiter;
        case 2:
            return jtSquare;
        default:
            return jtRound;
    }
}

EndType OpenEnd(int openEnds)
{
    return static_cast<EndType>(std::clamp(openEnds, 0, 3) + 1);
}

}  // namespace

void CClipBridge::FixOrientation(Path& path, int depth)
{
    const bool positive = Orientation(path);
    if (depth % 2 == 0 ? !positive : positive) ReversePath(path);
}

void CClipBridge::MakeResultContour(const Path& path, bool closed, VCadGroup* group)
{
    if (!ViewArcsinOffsets()) {
        PointsToLineContour(PathToPoints(path), group, closed);
        return;
    }
    CConvertCurves converter;
    converter.m_pGroup = group;
    converter.m_bBuiltLater = builtLater;
    // The points go straight into the room the last result left, and the
    // conversion leaves its run empty in that room for the next one.
    converter.m_Points.swap(m_FitPoints);
    PathToPoints(path, converter.m_Points);
    converter.m_First = 0;
    converter.SetClosed(closed);
    converter.Convert(DocumentDrawing());
    m_FitPoints.swap(converter.m_Points);
}

bool CClipBridge::RunOffset(const std::vector<VCadContour*>& contours, double distance, int outward,
                            JoinType join, int openEnds)
{
    results.clear();
    double d = outward == 1 ? distance : -distance;
    // Open contours have no inside: they always grow.
    if (std::none_of(contours.begin(), contours.end(),
                     [](const VCadContour* c) { return c->IsClosed(); }))
        d = std::fabs(d);
    const double scaled = d * kScale;
    // An inward offset hands the library a negative tolerance, which it
    // replaces by its own default.
    double tolerance = scaled / 100.0;
    if (std::fabs(tolerance) < 0.25) tolerance = 0.25;
    ClipperOffset offsetter(2.0, 0.025);
    offsetter.Clear();
    offsetter.ArcTolerance = tolerance;
    try {
        for (size_t i = 0; i < paths.size(); ++i) {
            FixOrientation(paths[i], depths[i]);
            offsetter.AddPath(paths[i], join, closedFlags[i] ? etClosedPolygon : OpenEnd(openEnds));
        }
        PolyTree tree;
        offsetter.Execute(tree, scaled);
        ClosedPathsFromPolyTree(tree, results);
    } catch (const clipperException&) {
        results.clear();
        return false;
    }
    return true;
}

bool CClipBridge::Offset(const std::vector<VCadContour*>& contours, double distance, int outward,
                         int corners, int openEnds)
{
    bool ok = false;
    const auto offset = [&] {
        ContoursToPaths(contours);
        ok = RunOffset(contours, distance, outward, CornerJoin(corners), openEnds);
    };
    // The undo snapshot is taken beside the conversion and the library's
    // work, as the booleans take theirs: neither changes what it stores.
    if (g_pPlumoDoc)
        g_pPlumoDoc->SaveUndoStateBeside(offset);
    else
        offset();
    for (const Path& p : results) MakeResultContour(p, true, nullptr);
    results.clear();
    return ok;
}

bool CClipBridge::PocketOffset(const std::vector<VCadContour*>& contours, double distance,
                               int outward, int joinType, int openEnds)
{
    rings.clear();
    const auto join = static_cast<JoinType>(std::clamp(joinType, 0, 2));
    const bool ok = RunOffset(contours, distance, outward, join, openEnds);
    for (const Path& p : results) {
        std::vector<GLPoint> ring = PathToPoints(p);
        if (!ring.empty() && !ring.front().IsNear(ring.back(), 0.01)) ring.push_back(ring.front());
        rings.push_back(std::move(ring));
    }
    results.clear();
    return ok;
}

bool CClipBridge::Intersection(PolyTree& tree)
{
    // A region is an outline of even depth with the holes directly inside it.
    // Depths count whole containment here: the conversion's probe of a few
    // start points takes a square that merely overlaps another for its hole.
    // A path lies within another when every one of its points is inside or
    // on the border; only paths whose boxes hold its box can hold it.
    const size_t n = paths.size();
    // The conversion's boxes, unless the paths have changed in number since.
    if (m_Boxes.size() != n) {
        m_Boxes.resize(n);
        for (size_t i = 0; i < n; ++i) m_Boxes[i] = PathBox::Of(paths[i]);
    }
    const std::vector<PathBox>& boxes = m_Boxes;
    const CPathBoxGrid grid(boxes);
    std::vector<std::unique_ptr<CPointInPath>> tests(n);
    std::vector<std::vector<int>> outers(n);  // the paths each path lies within, ascending
    std::vector<int> depth(n, 0);
    std::vector<int> near;
    for (size_t i = 0; i < n; ++i) {
        grid.Holding(boxes[i], near);
        for (int jj : near) {
            const size_t j = static_cast<size_t>(jj);
            if (j == i || paths[j].size() < 3) continue;
            if (!tests[j]) tests[j] = std::make_unique<CPointInPath>(paths[j], boxes[j]);
            const CPointInPath& outer = *tests[j];
            // A flattened chain of lines repeats each joint: a point the same
            // as the one before has had its answer.
            const Path& inner = paths[i];
            bool within = true;
            for (size_t k = 0; within && k < inner.size(); ++k)
                if (k == 0 || inner[k] != inner[k - 1]) within = outer.Test(inner[k]) != 0;
            if (within) outers[i].push_back(jj);
        }
        depth[i] = static_cast<int>(outers[i].size());
    }
    std::vector<std::vector<int>> holes(n);
    for (size_t j = 0; j < n; ++j)
        for (int i : outers[j])
            if (depth[j] == depth[static_cast<size_t>(i)] + 1)
                holes[static_cast<size_t>(i)].push_back(static_cast<int>(j));
    // Each region as the indices of its paths, outline first. An outline has
    // an even depth and a hole an odd one, so every path that takes part
    // wants one orientation: it is fixed where it is stored, and the library
    // takes the stored paths as they are, uncopied.
    std::vector<std::vector<int>> regions;
    for (size_t i = 0; i < n; ++i) {
        if (depth[i] % 2 != 0) continue;
        std::vector<int>& region = regions.emplace_back();
        region.reserve(holes[i].size() + 1);
        region.push_back(static_cast<int>(i));
        region.insert(region.end(), holes[i].begin(), holes[i].end());
    }
    if (regions.size() < 2) return false;
    for (const std::vector<int>& region : regions) {
        FixOrientation(paths[static_cast<size_t>(region[0])], 0);
        for (size_t k = 1; k < region.size(); ++k)
            FixOrientation(paths[static_cast<size_t>(region[k])], 1);
    }
    const auto add = [this](const std::vector<int>& region, PolyType role) {
        for (int i : region) clipper.AddPath(paths[static_cast<size_t>(i)], role, true);
    };
    Paths running;
    for (size_t k = 1; k < regions.size(); ++k) {
        clipper.Clear();
        if (k == 1)
            add(regions[0], ptSubject);
        else
            clipper.AddPaths(running, ptSubject, true);
        add(regions[k], ptClip);
        if (k + 1 == regions.size())
            return clipper.Execute(ctIntersection, tree, pftNonZero, pftNonZero);
        running.clear();
        clipper.Execute(ctIntersection, running, pftNonZero, pftNonZero);
    }
    return false;
}

bool CClipBridge::Boolean(int op)
{
    if (!Clip(op)) return false;
    MakeResults();
    return true;
}

bool CClipBridge::Clip(int op)
{
    clipper.Clear();
    results.clear();
    openResults.clear();
    PolyTree tree;
    try {
        if (op == 2) {
            if (!Intersection(tree)) return false;
        } else {
            for (size_t i = 0; i < paths.size(); ++i) {
                PolyType role;
                if (op == 0)
                    role = static_cast<int>(i) == largestIndex ? ptSubject : ptClip;
                else  // an open contour counts as closed between its ends
                    role = closedFlags[i] ? ptClip : ptSubject;
                clipper.AddPath(paths[i], role, true);
            }
            clipper.Execute(op == 0 ? ctDifference : ctUnion, tree, pftNonZero, pftNonZero);
        }
    } catch (const clipperException&) {
        clipper.Clear();
        return false;
    }
    clipper.Clear();
    ClosedPathsFromPolyTree(tree, results);
    OpenPathsFromPolyTree(tree, openResults);
    return !results.empty() || !openResults.empty();
}

size_t CClipBridge::ResultPoints() const
{
    size_t points = 0;
    for (const Paths* set : {&results, &openResults})
        for (const Path& p : *set) points += p.size();
    return points;
}

// The results' fittings, each done by whoever claims it first: a helper
// ahead, or MakeResults' thread when it gets there before any helper did.
struct CClipBridge::FitAhead {
    struct Job {
        std::vector<GLPoint> points;
        CConvertCurves::Fitting fitting;
        std::exception_ptr failure;
        std::atomic<bool> claimed{false};
        std::atomic<bool> ready{false};
    };

    FitAhead(size_t n, const CurveSettings& curves) : settings(curves), jobs(n) {}

    // No helper takes another job; returns once every helper has left.
    void StopHelpers()
    {
        next.store(jobs.size());
        for (unsigned left = helping->load(); left != 0; left = helping->load())
            helping->wait(left);
    }

    const CurveSettings settings;
    std::vector<Job> jobs;
    std::atomic<size_t> next{0};
    // Held by each helper too: its last touch, the wake-up, may come after
    // the bridge has seen the count reach 0 and gone.
    const std::shared_ptr<std::atomic<unsigned>> helping =
        std::make_shared<std::atomic<unsigned>>(0);
};

CClipBridge::CClipBridge() = default;

CClipBridge::~CClipBridge()
{
    if (m_Fit) m_Fit->StopHelpers();
}

void CClipBridge::StartFitting()
{
    if (m_Fit) return;
    const size_t n = results.size() + openResults.size();
    const unsigned cores = zarn::WorkerPool::Cores();
    const unsigned helpers =
        cores > 1 ? static_cast<unsigned>(std::min<size_t>({cores - 1, kMostFitHelpers, n})) : 0;
    if (n < 2 || ResultPoints() < kFewestSharedPoints || helpers == 0 || !ViewArcsinOffsets())
        return;
    m_Fit = std::make_unique<FitAhead>(n, ViewCurveSettings());
    FitAhead* const ahead = m_Fit.get();
    // Thinning and fitting touch only the job's own points: the caller's
    // thread may change the drawing meanwhile.
    auto help = [this, ahead, n, helping = ahead->helping] {
        for (size_t i = ahead->next.fetch_add(1); i < n; i = ahead->next.fetch_add(1))
            if (!ahead->jobs[i].claimed.exchange(true)) FitResult(*ahead, i);
        if (helping->fetch_sub(1) == 1) helping->notify_all();
    };
    // A helper that cannot be had leaves its share to MakeResults.
    ahead->helping->fetch_add(helpers);
    const unsigned started = zarn::WorkerPool::Shared().Run(help, helpers);
    if (started < helpers) ahead->helping->fetch_sub(helpers - started);
}

const Path& CClipBridge::ResultPath(size_t i) const
{
    return i < results.size() ? results[i] : openResults[i - results.size()];
}

void CClipBridge::FitResult(FitAhead& ahead, size_t i) const
{
    FitAhead::Job& job = ahead.jobs[i];
    try {
        CConvertCurves converter;
        PathToPoints(ResultPath(i), converter.m_Points);
        converter.SetClosed(i < results.size());
        converter.Prepare(ahead.settings, job.fitting);
        job.points.swap(converter.m_Points);
    } catch (...) {
        job.failure = std::current_exception();
    }
    job.ready.store(true, std::memory_order_release);
    job.ready.notify_one();
}

void CClipBridge::MakeResults(const std::function<void(VCadContour*)>& made)
{
    CDrawing* drawing = DocumentDrawing();
    const size_t closedCount = results.size();
    const size_t n = closedCount + openResults.size();
    auto tell = [&](int before) {
        if (!made || !drawing) return;
        for (int i = before; i < drawing->GetContourCount(); ++i) made(drawing->GetContour(i));
    };
    StartFitting();
    if (!m_Fit) {
        for (size_t i = 0; i < n; ++i) {
            const int before = drawing ? drawing->GetContourCount() : 0;
            MakeResultContour(ResultPath(i), i < closedCount, nullptr);
            tell(before);
        }
        results.clear();
        openResults.clear();
        return;
    }
    // The contours are made in the results' order, each as soon as its
    // fitting is ready.
    std::exception_ptr failure;
    try {
        for (size_t i = 0; i < n; ++i) {
            FitAhead::Job& job = m_Fit->jobs[i];
            if (!job.claimed.exchange(true)) FitResult(*m_Fit, i);
            job.ready.wait(false, std::memory_order_acquire);
            if (job.failure) std::rethrow_exception(job.failure);
            const int before = drawing ? drawing->GetContourCount() : 0;
            CConvertCurves converter;
            converter.m_bBuiltLater = builtLater;
            converter.m_Points.swap(job.points);
            converter.SetClosed(i < closedCount);
            converter.Build(drawing, job.fitting);
            job.fitting = {};
            tell(before);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    m_Fit->StopHelpers();
    m_Fit.reset();
    results.clear();
    openResults.clear();
    if (failure) std::rethrow_exception(failure);
}
