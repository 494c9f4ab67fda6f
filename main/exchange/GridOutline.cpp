/*
 * Walks along the border between a level region of the height grid and the lower ground beside it.
 * FindEdgeDirection has to run first: it stores the level that IsAtLevel compares with, and the
 * side it returns is the one TraceOutline starts from. Each step of the trace calls
 * ProbeNeighbours, which leaves its three candidates in members that the trace then reads.
 */
#include "main/exchange/GridOutline.h"

#include <cmath>

CGridOutline::CGridOutline(GridSample* samples, int columns, int rows)
    : m_nColumns(columns), m_nRows(rows), m_pSamples(samples)
{
}

bool CGridOutline::IsAtLevel(int index) const
{
    return std::fabs(m_pSamples[index].point.z - m_dLevel) <= kLevelTolerance;
}

int CGridOutline::FindEdgeDirection(int index, double level)
{
    // IsAtLevel reads m_dLevel, so the level is stored before the test below.
    m_dLevel = level;
    if (index < 0 || index >= m_nColumns * m_nRows || !IsAtLevel(index)) return -1;
    const int column = index % m_nColumns, row = index / m_nColumns;
    const bool has[4] = {column > 0, row + 1 < m_nRows, column + 1 < m_nColumns, row > 0};
    const int step[4] = {-1, m_nColumns, 1, -m_nColumns};
    for (int side = 0; side < 4; ++side) {
        if (!has[side]) continue;
        if (level > m_pSamples[index + step[side]].point.z + kLevelTolerance) return side;
    }
    return -1;
}

void CGridOutline::ProbeNeighbours(int index, int side)
{
    // Column and row steps of the turn, straight and away candidates per side.
    static const int kSteps[4][3][2] = {
        {{-1, 1}, {0, 1}, {1, 1}},     // left: up-left, up, up-right
        {{1, 1}, {1, 0}, {1, -1}},     // up: up-right, right, down-right
        {{1, -1}, {0, -1}, {-1, -1}},  // right: down-right, down, down-left
        {{-1, -1}, {-1, 0}, {-1, 1}},  // down: down-left, left, up-left
    };
    const int column = index % m_nColumns, row = index / m_nColumns;
    bool* found[3] = {&m_bTurn, &m_bStraight, &m_bAway};
    int* at[3] = {&m_nTurn, &m_nStraight, &m_nAway};
    for (int k = 0; k < 3; ++k) {
        const int c = column + kSteps[side][k][0], r = row + kSteps[side][k][1];
        *found[k] = false;
        *at[k] = -1;
        if (c < 0 || c >= m_nColumns || r < 0 || r >= m_nRows) continue;
        *at[k] = r * m_nColumns + c;
        *found[k] = IsAtLevel(*at[k]);
    }
}

void CGridOutline::TraceOutline(CArray<GLPoint>& out, int start, int side)
{
    const GLPoint first = m_pSamples[start].point;
    m_pSamples[start].visited = 1.0;
    out.Add(first);
    int current = start, s = side, turns = 0;
    bool isolated = false;
    while (out.GetSize() < kMaxPoints) {
        ProbeNeighbours(current, s);
        // The turn towards the low side is tried first so the walk hugs the edge. With side 0 it
        // travels up; a step up-left makes the side 3, and the next straight step goes left.
        if (m_bTurn) {
            current = m_nTurn;
            s = (s + 3) % 4;
        } else if (m_bStraight) {
            current = m_nStraight;
        } else if (m_bAway) {
            current = m_nAway;
        } else {
            // Nothing ahead: the walk stays put and looks along the next side. Four such turns
            // without a step mean no neighbour is at the level.
            s = (s + 1) % 4;
            if (++turns == 4) {
                isolated = true;
                break;
            }
            continue;
        }
        const GLPoint& p = m_pSamples[current].point;
        if (!(p != first)) break;
        out.Add(p);
        m_pSamples[current].visited = 1.0;
        turns = 0;
    }
    if (isolated || out.GetSize() < 3) out.RemoveAll();
}
