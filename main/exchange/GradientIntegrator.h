#pragma once
// Heights from a grid of weighted slopes: the field is halved level by level, the coarsest
// level starts flat, and every finer level starts from the doubled, interpolated heights
// below it and is relaxed by Jacobi sweeps. Cells without information get the lowest height.
#include <functional>
#include <vector>

#include "main/geometry/GLPoint.h"

class CGradientIntegrator {
public:
    // Records are (slope along the row, slope down the column, weight, 0), row-major.
    using Field = std::vector<GLPoint>;

    // heightsOut receives w * h heights. A grid under 16 cells either way is too small to
    // relax and comes out flat.
    bool Integrate(const Field& gradients, std::vector<double>& heightsOut, int w, int h);

    // (sweep, maximum) at every fourth sweep of a level.
    std::function<void(int, int)> m_Progress;
    // The levels of the last run, the flat base first, then those relaxed, coarse to fine:
    // (columns, rows) as x and y.
    std::vector<GLPoint> m_Levels;

    std::vector<double> m_Heights;
    std::vector<double> m_Temp;
    std::vector<GLPoint> m_Weights;    // (left, right, up, down) neighbour weights per cell
    std::vector<GLPoint> m_Estimates;  // (left, right, up, down) slope estimates per cell
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    int m_nMaxLevel = 6;
    double m_dTolerance = 0.01;
    int m_nMaxIterations = 1000;

private:
    int LevelCols(int a) const;
    int LevelRows(int a) const;
    void SolveLevel(const Field& g, std::vector<double>& out, int a);
    Field Restrict(const Field& g, int a) const;
    void Prolong(const Field& g, int a, int fineW, int fineH);
    void BuildCoefficients(const Field& g, int n, int m);
    void Relax(int n, int m);

    int m_nSweep = 0;
};
