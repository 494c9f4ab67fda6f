#pragma once
// The knot designer's grid: cells in rows and columns, or rings of sectors,
// with walls on their edges (bits 1 top, 2 right, 4 bottom, 8 left, recorded
// in both neighbours), one tile per cell, the tracing of the tiles' pieces
// into closed strands, and the wall line drawn between two grid nodes.
#include <memory>
#include <vector>

#include "main/drives/KnotTile.h"
#include "main/geometry/PolylineList.h"

namespace tessarin {

struct KnotNode {
    int i = 0, j = 0;
};

class KnotGrid {
public:
    // A new size: every wall bit cleared (the next rebuild sets the border).
    void Resize(int columns, int rows);
    // All tiles anew with the border walls (user walls are lost), classified.
    void RebuildTiles(double raiseFactor);
    // Every tile takes its walls from the bits and is classified again.
    void ClassifyAll();
    void SetRaiseFactor(double raiseFactor);
    // The strands, one polyline each, into the emptied list; returns their count.
    int TraceStrands(CPolylineList& strands);

    // Between two nodes on one inner grid line (the border cannot be edited).
    bool IsLegalWallLine(const KnotNode& s, const KnotNode& e) const;
    // Toggles the walls along a legal line and classifies again; false, with
    // nothing changed, when the line is illegal or crosses a wall line in its
    // middle.
    bool ToggleWallLine(const KnotNode& s, const KnotNode& e);

    // The node a point of the knot plane selects: nearest by grid position
    // (by angle and radius in the polar grid), moved to an even index sum;
    // false off the grid.
    bool NodeAt(const GLPoint& p, KnotNode& node) const;
    // Where a node lies (node i = columns is node 0 in the polar grid).
    GLPoint NodePosition(int i, int j) const;
    // The box the preview covers: the grid's width and height, and in z the
    // larger half extent.
    void PreviewBox(GLPoint& min, GLPoint& max) const;

    int CellIndex(int column, int row) const { return row * m_Columns + column; }
    int Walls(int column, int row) const { return m_Walls[CellIndex(column, row)]; }
    int CellCount() const { return static_cast<int>(m_Tiles.size()); }
    CKnotTile& Tile(int index) { return *m_Tiles[index]; }
    const CKnotTile& Tile(int index) const { return *m_Tiles[index]; }
    CKnotTile& Tile(int column, int row) { return Tile(CellIndex(column, row)); }

    int m_Columns = 0, m_Rows = 0;
    double m_CellWidth = 10.0, m_CellHeight = 10.0;
    int m_Circular = 0;
    std::vector<int> m_Walls;

private:
    int NextCell(int index, int exitPort) const;
    std::vector<std::unique_ptr<CKnotTile>> m_Tiles;
};

}  // namespace tessarin
