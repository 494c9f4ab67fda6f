#include "companion/document/PathContainment.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

// Boxes covering more cells than this are kept aside instead.
constexpr long long kMaxCellsPerBox = 64;

// Below this height a path's y values and their differences are exact in
// doubles and no y of the path rounds past the last band, whatever the
// bands' height.
constexpr double kExactHeight = 0x1p50;
// A band's height as the mean edge's height over this: taller bands list
// fewer edges twice over but give each test more edges to try.
constexpr double kEdgeBandRatio = 2.0;

}  // namespace

PathBox PathBox::Of(const Path& path)
{
    PathBox b;
    if (path.empty()) return b;
    b.minX = b.maxX = path[0].X;
    b.minY = b.maxY = path[0].Y;
    for (const IntPoint& p : path) {
        b.minX = std::min(b.minX, p.X);
        b.maxX = std::max(b.maxX, p.X);
        b.minY = std::min(b.minY, p.Y);
        b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

CPathBoxGrid::CPathBoxGrid(const std::vector<PathBox>& boxes) : m_Boxes(boxes)
{
    bool any = false;
    for (const PathBox& b : boxes) {
        if (b.IsEmpty()) continue;
        if (!any) {
            m_All = b;
            any = true;
            continue;
        }
        m_All.minX = std::min(m_All.minX, b.minX);
        m_All.minY = std::min(m_All.minY, b.minY);
        m_All.maxX = std::max(m_All.maxX, b.maxX);
        m_All.maxY = std::max(m_All.maxY, b.maxY);
    }
    if (!any) return;
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(boxes.size()))));
    m_Columns = m_Rows = side;
    m_CellW =
        std::max(1.0, (static_cast<double>(m_All.maxX) - static_cast<double>(m_All.minX)) / side);
    m_CellH =
        std::max(1.0, (static_cast<double>(m_All.maxY) - static_cast<double>(m_All.minY)) / side);
    // Counted first, then filled in box order, so each cell lists its boxes
    // ascending as when they were appended one by one. Each box's cells are
    // found once, in the counting pass; a box kept aside has none.
    const size_t cells = static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows);
    m_Starts.assign(cells + 1, 0);
    struct Span {
        int x0, x1, y0, y1;
    };
    std::vector<Span> spans(boxes.size(), Span{0, -1, 0, -1});
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PathBox& b = boxes[i];
        if (b.IsEmpty()) continue;
        const int x0 = CellX(b.minX), x1 = CellX(b.maxX), y0 = CellY(b.minY), y1 = CellY(b.maxY);
        if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerBox) {
            m_Large.push_back(static_cast<int>(i));
            continue;
        }
        spans[i] = {x0, x1, y0, y1};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++m_Starts[static_cast<size_t>(y) * m_Columns + x + 1];
    }
    for (size_t k = 0; k < cells; ++k) m_Starts[k + 1] += m_Starts[k];
    m_Items.resize(m_Starts[cells]);
    std::vector<unsigned> fill(m_Starts.begin(), m_Starts.end() - 1);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Span& sp = spans[i];
        for (int y = sp.y0; y <= sp.y1; ++y)
            for (int x = sp.x0; x <= sp.x1; ++x)
                m_Items[fill[static_cast<size_t>(y) * m_Columns + x]++] = static_cast<int>(i);
    }
}

int CPathBoxGrid::CellX(cInt x) const
{
    const double c = (static_cast<double>(x) - static_cast<double>(m_All.minX)) / m_CellW;
    return std::clamp(static_cast<int>(c), 0, m_Columns - 1);
}

int CPathBoxGrid::CellY(cInt y) const
{
    const double c = (static_cast<double>(y) - static_cast<double>(m_All.minY)) / m_CellH;
    return std::clamp(static_cast<int>(c), 0, m_Rows - 1);
}

void CPathBoxGrid::Holding(const IntPoint* points, size_t count, std::vector<int>& out) const
{
    out.clear();
    if (m_Starts.empty()) return;
    // Points close together share a cell: each box listed there is taken
    // once if it holds any point of the run in it, and when one run holds
    // every point and no box is kept aside the boxes come out ascending and
    // once each.
    size_t runs = 0;
    for (size_t k = 0; k < count; ++k) {
        const IntPoint& p = points[k];
        if (!m_All.Holds(p)) continue;
        const size_t cell = static_cast<size_t>(CellY(p.Y)) * m_Columns + CellX(p.X);
        ++runs;
        // The run of points from k on that lies in this same cell.
        size_t end = k + 1;
        while (end < count && m_All.Holds(points[end]) &&
               static_cast<size_t>(CellY(points[end].Y)) * m_Columns + CellX(points[end].X) == cell)
            ++end;
        for (unsigned e = m_Starts[cell]; e < m_Starts[cell + 1]; ++e) {
            const int i = m_Items[e];
            const PathBox& b = m_Boxes[static_cast<size_t>(i)];
            for (size_t q = k; q < end; ++q)
                if (b.Holds(points[q])) {
                    out.push_back(i);
                    break;
                }
        }
        for (size_t q = k; q < end; ++q)
            for (int i : m_Large)
                if (m_Boxes[static_cast<size_t>(i)].Holds(points[q])) out.push_back(i);
        k = end - 1;
    }
    if (runs == 1 && m_Large.empty()) return;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CPathBoxGrid::Holding(const PathBox& b, std::vector<int>& out) const
{
    out.clear();
    if (m_Starts.empty() || !m_All.Holds(b)) return;
    // A box holding b holds its corner, so its cell lists it.
    const size_t cell = static_cast<size_t>(CellY(b.minY)) * m_Columns + CellX(b.minX);
    for (unsigned e = m_Starts[cell]; e < m_Starts[cell + 1]; ++e) {
        const int i = m_Items[e];
        if (m_Boxes[static_cast<size_t>(i)].Holds(b)) out.push_back(i);
    }
    for (int i : m_Large)
        if (m_Boxes[static_cast<size_t>(i)].Holds(b)) out.push_back(i);
    std::sort(out.begin(), out.end());
}

CPointInPath::CPointInPath(const Path& path) : CPointInPath(path, PathBox::Of(path)) {}

CPointInPath::CPointInPath(const Path& path, const PathBox& box)
{
    const size_t n = path.size();
    if (n < 3) return;
    const auto next = [&](size_t i) { return i + 1 == n ? 0 : i + 1; };
    // An edge from a point back to the same point crosses no line, and it
    // meets the border only at that point, where the edge coming into the
    // point ends as well: it is left out (a flattened chain of lines repeats
    // every joint) unless every edge is one.
    std::vector<unsigned> kept;
    kept.reserve(n);
    double rise = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[next(i)];
        if (a == b) continue;
        kept.push_back(static_cast<unsigned>(i));
        rise += std::fabs(static_cast<double>(b.Y - a.Y));
    }
    if (kept.empty())
        for (size_t i = 0; i < n; ++i) kept.push_back(static_cast<unsigned>(i));
    const size_t m = kept.size();
    m_MinY = box.minY;
    size_t bands = std::max<size_t>(1, m);
    const double height = static_cast<double>(box.maxY) - static_cast<double>(box.minY) + 1.0;
    m_BandH = std::max(1.0, height / static_cast<double>(bands));
    if (height < kExactHeight) {
        // Edges much taller than a band are listed in every band they cross:
        // bands as tall as a fraction of the mean edge keep the lists short
        // to build and still short to search. Every y of the path still
        // falls in a band that lists each edge reaching it, so the answers
        // stay the library's.
        const double tall = rise / (kEdgeBandRatio * static_cast<double>(m));
        if (tall > m_BandH) {
            m_BandH = tall;
            const double top =
                (static_cast<double>(box.maxY) - static_cast<double>(m_MinY)) / m_BandH;
            bands = std::min(bands, static_cast<size_t>(top) + 1);
        }
    }
    const auto band = [&](cInt y) {
        const double c = (static_cast<double>(y) - static_cast<double>(m_MinY)) / m_BandH;
        return std::clamp<size_t>(static_cast<size_t>(std::max(0.0, c)), 0, bands - 1);
    };
    // Counted first, then filled from the last edge back, each band from its
    // end, so each band lists its edges ascending as when they were appended
    // one by one. Each edge's bands are found once, in the counting pass.
    m_Starts.assign(bands + 1, 0);
    // Sized by resize: for the sized constructor GCC 12 warns of an
    // allocation past any object's size that cannot happen.
    std::vector<std::pair<unsigned, unsigned>> spans;
    spans.resize(m);
    for (size_t e = 0; e < m; ++e) {
        const IntPoint& a = path[kept[e]];
        const IntPoint& b = path[next(kept[e])];
        const size_t b0 = band(std::min(a.Y, b.Y)), b1 = band(std::max(a.Y, b.Y));
        spans[e] = {static_cast<unsigned>(b0), static_cast<unsigned>(b1)};
        for (size_t k = b0; k <= b1; ++k) ++m_Starts[k];
    }
    // Each band's end, and at last the number of entries.
    for (size_t k = 1; k < bands; ++k) m_Starts[k] += m_Starts[k - 1];
    m_Starts[bands] = m_Starts[bands - 1];
    m_Edges = std::make_unique_for_overwrite<Edge[]>(m_Starts[bands]);
    for (size_t e = m; e > 0; --e) {
        const IntPoint& a = path[kept[e - 1]];
        const IntPoint& b = path[next(kept[e - 1])];
        const Edge edge{a.X, a.Y, b.X, b.Y};
        for (unsigned k = spans[e - 1].first; k <= spans[e - 1].second; ++k)
            m_Edges[--m_Starts[k]] = edge;
    }
}

int CPointInPath::Test(const IntPoint& pt) const
{
    if (m_Starts.empty()) return 0;
    const double c = (static_cast<double>(pt.Y) - static_cast<double>(m_MinY)) / m_BandH;
    if (c < 0.0 || c >= static_cast<double>(m_Starts.size() - 1)) return 0;
    // Only edges whose y range holds pt.Y count in the library's test: the
    // others neither cross its line nor end on it. The answer does not depend
    // on the order the edges are tried in: any border hit gives -1, else the
    // parity of the crossings.
    int result = 0;
    const size_t k = static_cast<size_t>(c);
    for (unsigned e = m_Starts[k]; e < m_Starts[k + 1]; ++e) {
        const Edge& edge = m_Edges[e];
        const IntPoint ip(edge.x0, edge.y0);
        const IntPoint ipNext(edge.x1, edge.y1);
        if (ipNext.Y == pt.Y) {
            if ((ipNext.X == pt.X) || (ip.Y == pt.Y && ((ipNext.X > pt.X) == (ip.X < pt.X))))
                return -1;
        }
        if ((ip.Y < pt.Y) != (ipNext.Y < pt.Y)) {
            if (ip.X >= pt.X) {
                if (ipNext.X > pt.X) {
                    result = 1 - result;
                } else {
                    const double d =
                        static_cast<double>(ip.X - pt.X) * static_cast<double>(ipNext.Y - pt.Y) -
                        static_cast<double>(ipNext.X - pt.X) * static_cast<double>(ip.Y - pt.Y);
                    if (!d) return -1;
                    if ((d > 0) == (ipNext.Y > ip.Y)) result = 1 - result;
                }
            } else if (ipNext.X > pt.X) {
                const double d =
                    static_cast<double>(ip.X - pt.X) * static_cast<double>(ipNext.Y - pt.Y) -
                    static_cast<double>(ipNext.X - pt.X) * static_cast<double>(ip.Y - pt.Y);
                if (!d) return -1;
                if ((d > 0) == (ipNext.Y > ip.Y)) result = 1 - result;
            }
        }
    }
    return result;
}
