/*
 * Holds the wall bits of a grid of cells and turns them into the strands of a knot. The bits are
 * the master copy: ClassifyAll hands them to the tiles, which lie in the same row-by-row order. A
 * drag becomes a wall through NodeAt for its ends and ToggleWallLine, which flips bits and
 * classifies again. TraceStrands follows the tiles from port to port by way of NextCell.
 * RebuildTiles must follow Resize, and strands have to be traced again after a wall change.
 */
#include "main/drives/KnotGrid.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {
constexpr double kTwoPi = 6.2831853076;
}  // namespace

// The tiles stay as they were, so until RebuildTiles has run they do not match the new wall array.
void KnotGrid::Resize(int columns, int rows)
{
    m_Columns = columns;
    m_Rows = rows;
    m_Walls.assign(static_cast<size_t>(columns) * rows, 0);
}

void KnotGrid::RebuildTiles(double raiseFactor)
{
    m_Tiles.clear();
    // Fits the array to a column or row count that was set directly; the loop below overwrites
    // every entry.
    m_Walls.resize(static_cast<size_t>(m_Columns) * m_Rows, 0);
    const double size = std::min(m_CellWidth, m_CellHeight);
    for (int r = 0; r < m_Rows; ++r) {
        for (int c = 0; c < m_Columns; ++c) {
            auto tile = std::make_unique<CKnotTile>();
            tile->m_Parity = (r + 1 + c) % 2;
            tile->m_RaiseFactor = raiseFactor;
            tile->Setup(c, r, m_CellWidth, m_CellHeight, size, m_Columns, m_Rows, m_Circular);
            int bits = 0;
            if (!m_Circular) {
                if (c == 0) bits |= 8;
                if (c == m_Columns - 1) bits |= 2;
                if (r == 0) bits |= 4;
            } else {
                // The innermost ring is walled on both sides and runs round
                // as one closed ring; sectors wrap without walls.
                if (r == 0) bits |= 5;
                // The bottom of ring 1 is the same edge as the top of ring 0, and both cells must
                // record it.
                if (r == 1) bits |= 4;
            }
            if (r == m_Rows - 1) bits |= 1;
            m_Walls[CellIndex(c, r)] = bits;
            m_Tiles.push_back(std::move(tile));
        }
    }
    ClassifyAll();
}

void KnotGrid::ClassifyAll()
{
    for (size_t k = 0; k < m_Tiles.size(); ++k) {
        m_Tiles[k]->SetWalls(m_Walls[k]);
        m_Tiles[k]->Classify();
    }
}

// Touches neither walls nor classification, so walls the user drew survive, unlike in
// RebuildTiles.
void KnotGrid::SetRaiseFactor(double raiseFactor)
{
    for (auto& t : m_Tiles) t->m_RaiseFactor = raiseFactor;
}

// Ports run clockwise from 0 at the top, with the odd ones at the corners. With 6 columns, cell 11
// left by port 2 leads to 11 + 1 - 6 = 6, the first cell of its row. The result can lie outside
// the grid, which the caller has to test.
int KnotGrid::NextCell(int a, int exitPort) const
{
    const int c = m_Columns;
    const int column = a % c;
    // The column tests join the last column to the first: they close the
    // rings of the polar grid; in the rectangular one the border walls keep
    // strands away from them.
    switch (exitPort) {
        case 0:
            return a + c;
        case 1:
            return column == c - 1 ? a + 1 : a + c + 1;
        case 2:
            return column == c - 1 ? a + 1 - c : a + 1;
        case 3:
            return column == c - 1 ? a + 1 - 2 * c : a + 1 - c;
        case 4:
            return a - c;
        case 5:
            return column == 0 ? a - 1 : a - c - 1;
        case 6:
            return column == 0 ? a - 1 + c : a - 1;
        default:
            return column == 0 ? a + 2 * c - 1 : a + c - 1;
    }
}

int KnotGrid::TraceStrands(CPolylineList& strands)
{
    strands.RemoveAll();
    for (auto& t : m_Tiles) t->m_bVisited = false;
    int strand = 0;
    const int count = CellCount();
    // A strand starts in a cell traversed B to A; one that does not close
    // ends where it runs off the grid or into a visited cell.
    for (int i = 0; i < count; ++i) {
        if (m_Tiles[i]->m_bBlank || m_Tiles[i]->m_bVisited) continue;
        int current = i;
        bool reversed = false;
        CArray<GLPoint>& polyline = *strands.GetPolyline(strand);
        for (;;) {
            CKnotTile& tile = *m_Tiles[current];
            tile.AppendPath(polyline, reversed);
            const int exitPort = reversed ? tile.m_PortB : tile.m_PortA;
            const int next = NextCell(current, exitPort);
            if (next < 0 || next >= count || m_Tiles[next]->m_bVisited) break;
            // The strand enters the next tile by the port facing the exit. If that is its port B
            // the tile runs B to A as usual, otherwise it is walked backwards and left by B.
            reversed = CKnotTile::Opposite(exitPort) != m_Tiles[next]->m_PortB;
            current = next;
        }
        ++strand;
    }
    return strand;
}

bool KnotGrid::IsLegalWallLine(const KnotNode& s, const KnotNode& e) const
{
    const bool sameI = s.i == e.i, sameJ = s.j == e.j;
    // Equal flags mean either a single node or a slanted line. With 6 columns, (2,2) to (2,4)
    // passes, while (0,2) to (0,4) lies on the border.
    if (sameI == sameJ) return false;
    if (sameI) return s.i > 0 && s.i < m_Columns;
    return s.j > 0 && s.j < m_Rows;
}

bool KnotGrid::ToggleWallLine(const KnotNode& s, const KnotNode& e)
{
    if (!IsLegalWallLine(s, e)) return false;
    // A new line may meet a perpendicular wall line at its own end nodes,
    // never cross one in between.
    if (s.j == e.j) {
        const int j = s.j, i0 = std::min(s.i, e.i), i1 = std::max(s.i, e.i);
        if (j >= m_Rows || i0 < 0 || i1 > m_Columns) return false;
        // A perpendicular wall crosses only if the cells above and below both carry it; one on a
        // single side just ends here. For a line from i = 1 to 5, a wall through i = 3 is found at
        // k = 2 and refused, but one through i = 5 is allowed. This check finishes before any bit
        // changes, so a refusal leaves the grid intact.
        for (int k = i0; k < i1; ++k) {
            const int u = Walls(k, j), d = Walls(k, j - 1);
            const bool inner = k != m_Columns - 1;
            if ((u & 2) && (d & 2) && inner && k != i1 - 1) return false;
            if ((u & 8) && (d & 8) && inner && k != i0) return false;
        }
        // Flipping both cells' bits keeps the shared edge consistent. Drawing a line again removes
        // it, and a partial overlap removes the shared stretch and adds the rest.
        for (int k = i0; k < i1; ++k) {
            m_Walls[CellIndex(k, j)] ^= 4;
            m_Walls[CellIndex(k, j - 1)] ^= 1;
        }
    } else {
        const int i = s.i, j0 = std::min(s.j, e.j), j1 = std::max(s.j, e.j);
        if (i >= m_Columns || j0 < 0 || j1 > m_Rows) return false;
        for (int k = j0; k < j1; ++k) {
            const int r = Walls(i, k), l = Walls(i - 1, k);
            const bool inner = k != m_Rows - 1;
            if ((r & 1) && (l & 1) && inner && k != j1 - 1) return false;
            if ((r & 4) && (l & 4) && inner && k != j0) return false;
        }
        for (int k = j0; k < j1; ++k) {
            m_Walls[CellIndex(i, k)] ^= 8;
            m_Walls[CellIndex(i - 1, k)] ^= 2;
        }
    }
    ClassifyAll();
    return true;
}

bool KnotGrid::NodeAt(const GLPoint& p, KnotNode& node) const
{
    if (m_Columns <= 0 || m_Rows <= 0) return false;
    const double W = m_CellWidth, H = m_CellHeight;
    double x = p.x, y = p.y;
    if (m_Circular) {
        const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Nodes run clockwise with node 1 half a sector below the x axis, so the angle is brought
        // into the range from minus a full turn to 0. With 6 columns, -30 degrees is half a sector
        // and ends as floor(1.5) = 1.
        double a = std::atan2(p.y, p.x);
        if (a > 0) a -= kTwoPi;
        x = W / 2 + (std::fabs(a) / (kTwoPi / m_Columns)) * W - m_Columns * W / 2;
        y = r - m_Rows * H / 2;
    }
    const double fi = std::floor(x / W + m_Columns / 2 + 0.5);
    const double fj = std::floor(y / H + m_Rows / 2 + 0.5);
    // Far off the grid the index would not fit an int.
    if (!(fi >= 0 && fi <= m_Columns + 1 && fj >= 0 && fj <= m_Rows)) return false;
    // In a 6 by 6 rectangular grid of 10 wide cells, the point (12, 0) gives i = 4 and j = 3; the
    // sum 7 is odd, so node 5 is taken.
    int i = static_cast<int>(fi);
    const int j = static_cast<int>(fj);
    // Only nodes with an even index sum start or end wall lines.
    if ((i + j) % 2 != 0) ++i;
    if (i > m_Columns) return false;
    node.i = i;
    node.j = j;
    return true;
}

GLPoint KnotGrid::NodePosition(int i, int j) const
{
    const double W = m_CellWidth, H = m_CellHeight;
    if (!m_Circular) return GLPoint(i * W - W * m_Columns / 2, j * H - H * m_Rows / 2, 0.0, 0.0);
    const double d = kTwoPi / m_Columns;
    // The same half sector offset as in NodeAt, so a picked node is drawn where it was picked.
    const double angle = -(i - 0.5) * d, radius = j * H;
    return GLPoint(radius * std::cos(angle), radius * std::sin(angle), 0.0, 0.0);
}

void KnotGrid::PreviewBox(GLPoint& min, GLPoint& max) const
{
    const double hx = m_Columns * m_CellWidth / 2, hy = m_Rows * m_CellHeight / 2;
    // Cut to a whole number: half extents of 13.75 and 11 give 13 in z.
    const double m = std::trunc(std::max(hx, hy));
    min = GLPoint(-hx, -hy, -m, 0.0);
    max = GLPoint(hx, hy, m, 0.0);
}

}  // namespace tessarin
