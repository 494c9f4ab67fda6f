#include "main/drives/KnotTile.h"

#include <cmath>

#include "main/geometry/Bezier.h"

namespace {

constexpr double kTwoPi = 6.2831853076;

GLPoint Polar(double angle, double radius)
{
    return GLPoint(radius * std::cos(angle), radius * std::sin(angle), 0.0, 0.0);
}

// A, B for each wall index and parity; -1 marks a blank cell that keeps the
// ports of its previous classification, blank a cell that carries nothing.
struct Piece {
    int a, b;
    bool blank;
};
constexpr Piece kKeep{-1, -1, true};
constexpr Piece kPieces[16][2] = {
    {{5, 1, false}, {3, 7, false}},  // none
    {{5, 0, false}, {4, 7, false}},  // right
    {{4, 1, false}, {3, 0, false}},  // left
    {{4, 0, false}, {4, 0, false}},  // left, right
    {{6, 1, false}, {2, 7, false}},  // bottom
    {{6, 0, false}, {6, 0, true}},   // bottom, right
    {{5, 1, true}, {2, 0, false}},   // bottom, left
    {kKeep, kKeep},
    {{5, 2, false}, {3, 6, false}},  // top
    {{5, 1, true}, {4, 6, false}},   // top, right
    {{4, 2, false}, {3, 7, true}},   // top, left
    {kKeep, kKeep},
    {{6, 2, false}, {2, 6, false}},  // top, bottom
    {kKeep, kKeep},
    {kKeep, kKeep},
    {kKeep, kKeep},
};

}  // namespace

void CKnotTile::Setup(int column, int row, double width, double height, double size, int columns,
                      int rows, int circular)
{
    m_Column = column;
    m_Row = row;
    m_CellWidth = width;
    m_CellHeight = height;
    m_Size = size;
    m_Columns = columns;
    m_Rows = rows;
    m_Circular = circular;
    m_Top = m_Bottom = m_Left = m_Right = 0;
    ComputePorts();
}

void CKnotTile::ComputePorts()
{
    const double w2 = m_CellWidth / 2, h2 = m_CellHeight / 2;
    if (!m_Circular) {
        m_Centre = GLPoint((m_Column + 0.5) * m_CellWidth - m_Columns * m_CellWidth / 2,
                           (m_Row + 0.5) * m_CellHeight - m_Rows * m_CellHeight / 2, 0.0, 0.0);
        const double off[8][2] = {{0, h2},  {w2, h2},   {w2, 0},  {w2, -h2},
                                  {0, -h2}, {-w2, -h2}, {-w2, 0}, {-w2, h2}};
        for (int p = 0; p < 8; ++p)
            m_Ports[p] = GLPoint(m_Centre.x + off[p][0], m_Centre.y + off[p][1], 0.0, 0.0);
        return;
    }
    // Sectors run clockwise, so the next column lies at the smaller angle.
    const double d = kTwoPi / m_Columns;
    const double theta = -m_Column * d;
    const double rho = m_Row * m_CellHeight + h2;
    m_Centre = Polar(theta, rho);
    const double turn[8] = {0, -d / 2, -d / 2, -d / 2, 0, d / 2, d / 2, d / 2};
    const double lift[8] = {h2, h2, 0, -h2, -h2, -h2, 0, h2};
    for (int p = 0; p < 8; ++p) m_Ports[p] = Polar(theta + turn[p], rho + lift[p]);
}

void CKnotTile::SetWalls(int bits)
{
    m_Top = (bits & 1) ? 1 : 0;
    m_Right = (bits & 2) ? 1 : 0;
    m_Bottom = (bits & 4) ? 1 : 0;
    m_Left = (bits & 8) ? 1 : 0;
}

void CKnotTile::Classify()
{
    const int index = 8 * m_Top + 4 * m_Bottom + 2 * m_Left + m_Right;
    const Piece& piece = kPieces[index][m_Parity == 0 ? 0 : 1];
    m_bBlank = piece.blank;
    if (piece.a >= 0) {
        m_PortA = piece.a;
        m_PortB = piece.b;
    }
    m_PointA = m_Ports[m_PortA];
    m_PointB = m_Ports[m_PortB];
    // Diagonals alternate by parity, so raising the top corner in even columns
    // and the bottom corner in odd ones lifts one end of every diagonal: the
    // strands go over and under by turns.
    m_bRaiseA = m_bRaiseB = false;
    if (m_Column % 2 == 0)
        m_bRaiseB = m_PortB == kTopRight || m_PortB == kTopLeft;
    else
        m_bRaiseA = m_PortA == kBottomRight || m_PortA == kBottomLeft;
    m_bVisited = false;
}

void CKnotTile::AppendPath(CArray<GLPoint>& polyline, bool reversed)
{
    const double lift = m_RaiseFactor * m_Size;
    GLPoint first = m_PointB, last = m_PointA;
    bool firstRaised = m_bRaiseB, lastRaised = m_bRaiseA;
    if (firstRaised) first.z += lift;
    if (lastRaised) last.z += lift;
    if (reversed) {
        std::swap(first, last);
        std::swap(firstRaised, lastRaised);
    }
    GLPoint raised = m_Centre;
    raised.z += lift;
    m_Controls.RemoveAll();
    m_Controls.Add(first);
    // The raised centre pulls the curve up toward a raised end, so the strand
    // going over climbs smoothly and the one going under stays in the plane.
    if (firstRaised) m_Controls.Add(raised);
    m_Controls.Add(m_Centre);
    if (lastRaised) m_Controls.Add(raised);
    m_Controls.Add(last);
    EvaluateBezierPoints(m_Controls, polyline, 0.05);
    m_bVisited = true;
}
