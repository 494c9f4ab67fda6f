#pragma once
// One cell of the knot grid: its eight border ports, the strand piece it
// carries between two of them and which end of that piece goes over at a
// crossing.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

namespace tessarin {
// What the cell drawing needs of an edit drag in progress.
struct KnotDragState {
    bool dragging = false;
    double startI = 0, startJ = 0;
    int startParity = 0;
};
}  // namespace tessarin

class CKnotTile {
public:
    // Ports clockwise from the top middle; top is the last-row (outer) side.
    enum { kTop = 0, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft, kTopLeft };
    // The port a strand enters the neighbour through when it leaves through p.
    static int Opposite(int port) { return (port + 4) % 8; }

    void Setup(int column, int row, double width, double height, double size, int columns, int rows,
               int circular);
    void ComputePorts();
    // Wall bits of the grid: 1 top, 2 right, 4 bottom, 8 left.
    void SetWalls(int bits);
    void Classify();
    // Appends the cell's piece, B to A (A to B when reversed), 20 points.
    void AppendPath(CArray<GLPoint>& polyline, bool reversed);
    // The cell's walls, node markers and centre (GL, under a context).
    void Draw(const tessarin::KnotDragState& drag);

    GLPoint m_Centre;
    int m_Column = 0, m_Row = 0;
    bool m_bVisited = false;
    int m_Parity = 0;
    double m_CellWidth = 10, m_CellHeight = 10, m_Size = 10;
    BYTE m_Top = 0, m_Bottom = 0, m_Left = 0, m_Right = 0;
    bool m_bBlank = false;
    GLPoint m_PointA, m_PointB;
    int m_PortA = 0, m_PortB = 0;
    bool m_bRaiseB = false, m_bRaiseA = false;
    CArray<GLPoint> m_Controls;
    double m_RaiseFactor = 1.0;
    double m_Columns = 0, m_Rows = 0;
    int m_Circular = 0;
    GLPoint m_Ports[8];
};
