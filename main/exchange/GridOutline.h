#pragma once
// Follows the boundary of the region of a height-sample grid that lies at a
// level and returns it as a closed polyline. The grid is row-major, row 0 at
// the bottom; sides are 0 left, 1 up, 2 right, 3 down.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

struct GridSample {
    GLPoint point;  // z is the height
    double visited = 0.0;
    double spare[5] = {};
};

class CGridOutline {
public:
    // The single-precision 1e-7.
    static constexpr double kLevelTolerance = 1.0000000116860974e-7;

    CGridOutline(GridSample* samples, int columns, int rows);

    // The first side (0 .. 3) whose neighbour lies below the level, for a
    // sample at the level; -1 otherwise. Stores the level.
    int FindEdgeDirection(int index, double level);
    // The outline from the start sample with the low side on the left of travel;
    // empty when the start is isolated or fewer than 3 points were found.
    void TraceOutline(CArray<GLPoint>& out, int start, int side);
    void ProbeNeighbours(int index, int side);
    bool IsAtLevel(int index) const;

    static constexpr int kMaxPoints = 2501;

    int m_nColumns;
    int m_nRows;
    GridSample* m_pSamples;  // not owned
    double m_dLevel = 0.0;
    bool m_bTurn = false, m_bStraight = false, m_bAway = false;
    int m_nTurn = -1, m_nStraight = -1, m_nAway = -1;
};
