#include <algorithm>
#include <list>
#include <thread>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/ClipBridge.h"
#include "companion/generators/Pocket.h"

namespace {

constexpr int kMaxRingPasses = 20;
constexpr int kMaxSearchTries = 15;

// The nesting order the group's own sort makes, over any list of contours.
void SortByNesting(std::vector<VCadContour*>& contours)
{
    if (contours.size() < 2) return;
    CClipBridge bridge;
    bridge.SelectionToPaths(std::list<VCadContour*>(contours.begin(), contours.end()));
    std::sort(contours.begin(), contours.end(),
              [](const VCadContour* a, const VCadContour* b) { return a->holeMark < b->holeMark; });
}

}  // namespace

void CPocket::Fill(VCadGroup* fillGroup, double spacing, int mode)
{
    rings.clear();
    if (!fillGroup) return;
    group = fillGroup;
    FillContours(fillGroup->contours, spacing, mode);
}

CPocket::CPocket() = default;
CPocket::~CPocket() = default;

void CPocket::CopyGroup(VCadGroup* source)
{
    // The knot's frame and its output still belong to the group itself.
    group = source;
    m_copies.clear();
    m_copyOrder.clear();
    m_hasCopy = source != nullptr;
    if (!source) return;
    m_copyBox = source->box;
    for (const VCadContour* c : source->contours) {
        auto copy = std::make_unique<VCadContour>(*c);
        // Detached: the copy is in no drawing, its tree or its groups.
        copy->drawing = nullptr;
        copy->groupIds.clear();
        copy->box = c->box;
        copy->holeMark = c->holeMark;
        for (int k = 0; k < copy->GetCount(); ++k) {
            VCadObject* e = copy->GetObject(k);
            e->owner = copy.get();
            e->box = c->GetObject(k)->box;
            e->spline = c->GetObject(k)->spline;
        }
        m_copyOrder.push_back(copy.get());
        m_copies.push_back(std::move(copy));
    }
}

void CPocket::FillCopy(double spacing, int mode)
{
    rings.clear();
    if (!m_hasCopy) return;
    m_fillingCopy = true;
    FillContours(m_copyOrder, spacing, mode);
    m_fillingCopy = false;
}

void CPocket::FillContours(std::vector<VCadContour*>& contours, double spacing, int mode)
{
    SortByNesting(contours);

    // Each outer contour is filled on its own with only its islands, so a
    // group of separate regions gets a knot in every one of them.
    const std::vector<VCadContour*> all = contours;
    std::vector<KnotCell> allCells;
    std::vector<CordPiece> allCords;
    std::vector<std::vector<GLPoint>> allSurfaces;
    bool ran = false;
    for (VCadContour* outer : all) {
        if (outer->holeMark != 0 || !outer->IsClosed()) continue;
        std::vector<VCadContour*> region{outer};
        for (VCadContour* c : all)
            if (c != outer && c->container == outer) region.push_back(c);

        ringStep = spacing;
        gridStep = spacing;
        // Without the pipeline the rings of every outer contour are the result.
        if (mode == 1) rings.clear();
        SearchRings(region, mode);
        if (mode != 1) continue;
        PrepareTiles();
        RunPipeline(region);
        // A stopped fill keeps what its stages left; the earlier knot's
        // records stay whole unless the stop came after the tiles were mapped.
        if (abort) return;
        allCells.insert(allCells.end(), cells.begin(), cells.end());
        allCords.insert(allCords.end(), cordRecords.begin(), cordRecords.end());
        allSurfaces.insert(allSurfaces.end(), cordSurfaces.begin(), cordSurfaces.end());
        ran = true;
        // The nesting of the whole group again for the next outer contour.
        SortByNesting(contours);
    }
    if (ran) {
        cells = std::move(allCells);
        cordRecords = std::move(allCords);
        cordSurfaces = std::move(allSurfaces);
    }
}

void CPocket::SearchRings(const std::vector<VCadContour*>& region, int mode)
{
    clipBridge.ContoursToPaths(region);
    if (cordSettings.density < 2) cordSettings.density = 2;
    const int target = cordSettings.density / 2;
    double d = ringStep;
    double low = d / 1000.0;
    double high = d * 100.0;
    const int join = mode == 1 ? ClipperLib::jtSquare : ClipperLib::jtRound;

    for (m_searchTries = 0;; ++m_searchTries) {
        int l = 0;
        while (l < kMaxRingPasses) {
            clipBridge.PocketOffset(region, d, 0, join, 0);
            if (clipBridge.rings.empty()) break;
            for (std::vector<GLPoint>& ring : clipBridge.rings) rings.push_back(std::move(ring));
            ++l;
            d += ringStep;
        }
        m_ringPasses = l;
        if (mode != 1) return;
        if (l == target && !rings.empty()) return;
        if (m_searchTries == kMaxSearchTries) return;
        if (l > target)
            low = ringStep;
        else
            high = ringStep;
        // Two thirds of the way up, not the midpoint: fewer tries for the
        // usual case of too few rings at the dialog's first guess.
        ringStep = (high - low) / 1.5 + low;
        d = ringStep;
        gridStep = ringStep;
        rings.clear();
    }
}

void CPocket::PrepareTiles()
{
    tile.SetCordSettings(&cordSettings.widths, &cordSettings.profiles, &cordSettings.frequencies,
                         &cordSettings.amplitudes, &cordSettings.asymmetric, &cordSettings.removed);
    static constexpr int kTemplates[8][3] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0},
                                             {4, 2, 1}, {5, 1, 1}, {6, 2, 1}, {7, 3, 1}};
    for (const auto& t : kTemplates) tile.BuildTile(t[0], t[1], t[2] != 0);
}

void CPocket::RunPipeline(const std::vector<VCadContour*>& contours)
{
    // The abort flag is the dialog's to clear before a fill starts: a stop
    // asked for while the rings were searched must still stop the fill.
    // Between stages the dialog's thread gets the processor for its repaints.
    auto stop = [this] {
        std::this_thread::yield();
        return abort.load();
    };
    SampleBoundary(contours);
    if (stop()) return;
    TriangulateSamples();
    if (stop()) return;
    MergeQuads();
    samples.clear();
    if (stop()) return;
    MarkSharedEdges();
    if (stop()) return;
    ClassifyCells();
    if (stop()) return;
    rings.clear();
    cordRecords.clear();
    MapTiles();
    if (stop()) return;
    JoinCords();
    std::this_thread::yield();
    for (CordPiece& cord : cordRecords)
        cord.segments.erase(std::remove_if(cord.segments.begin(), cord.segments.end(),
                                           [](const std::vector<GLPoint>& s) { return s.empty(); }),
                            cord.segments.end());
    BuildRibbons();
    std::this_thread::yield();
}
