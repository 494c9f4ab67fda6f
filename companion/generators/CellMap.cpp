/*
 * Fits maps of the plane to pairs of points and applies them. Three pairs give an affine map,
 * which Classify sorts by shape so that Map computes only the terms it needs. Four pairs give a
 * bilinear map, whose coefficients in c come from a small linear solver and are used by
 * MapBilinear. The two are stored apart, so each fit must come before its own mapping call.
 */
#include "companion/generators/CellMap.h"

#include <cmath>
#include <utility>

// Brings the largest entry of column k, from row k down, to the diagonal, moving the right-hand
// sides with it. Returns -1 if the column is all zero, 0 if no swap was needed, else the row
// swapped in, which is above 0 because it lies below k.
int PivotRow(double M[4][6], int k)
{
    double best = -1.0;
    int row = k;
    for (int i = k; i < 4; ++i) {
        const double a = std::fabs(M[i][k]);
        if (a > best && a != 0.0) {
            best = a;
            row = i;
        }
    }
    if (M[row][k] == 0.0) return -1;
    if (row == k) return 0;
    for (int j = 0; j < 6; ++j) std::swap(M[row][j], M[k][j]);
    return row;
}

// Gaussian elimination on a copy, for two right-hand sides at once. X is written only after all
// four pivots are found, so a failed solve leaves it alone.
bool SolveLinear4x2(const double A[4][4], const double B[4][2], double X[4][2])
{
    double M[4][6];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) M[i][j] = A[i][j];
        M[i][4] = B[i][0];
        M[i][5] = B[i][1];
    }
    for (int k = 0; k < 4; ++k) {
        if (PivotRow(M, k) < 0) return false;
        const double pivot = M[k][k];
        for (int j = k; j < 6; ++j) M[k][j] /= pivot;
        for (int i = k + 1; i < 4; ++i) {
            const double f = M[i][k];
            for (int j = k; j < 6; ++j) M[i][j] -= f * M[k][j];
        }
    }
    // Each pivot row was scaled to 1 on the diagonal, so substituting back needs no division.
    for (int j = 0; j < 2; ++j) {
        for (int r = 3; r >= 0; --r) {
            double sum = 0.0;
            for (int m = r + 1; m < 4; ++m) sum += M[r][m] * X[m][j];
            X[r][j] = M[r][4 + j] - sum;
        }
    }
    return true;
}

bool CellMap::SetFromTriangles(const GLPoint* source, const GLPoint* target)
{
    const double x1 = source[0].x, y1 = source[0].y;
    const double x2 = source[1].x, y2 = source[1].y;
    const double x3 = source[2].x, y3 = source[2].y;
    const double X1 = target[0].x, Y1 = target[0].y;
    const double X2 = target[1].x, Y2 = target[1].y;
    const double X3 = target[2].x, Y3 = target[2].y;

    // D is twice the signed area of the source triangle and E is its negative, so testing D covers
    // both divisions.
    const double D = (x1 - x2) * (y1 - y3) - (x1 - x3) * (y1 - y2);
    const double E = (y1 - y2) * (x1 - x3) - (y1 - y3) * (x1 - x2);
    // A flat (or non-finite) source would put infinities into every mapped point.
    if (D == 0.0 || !std::isfinite(D)) {
        valid = 0;
        return false;
    }
    const double a11 = ((X1 - X2) * (y1 - y3) - (X1 - X3) * (y1 - y2)) / D;
    const double a21 = ((X1 - X2) * (x1 - x3) - (X1 - X3) * (x1 - x2)) / E;
    const double ax = X1 - a11 * x1 - a21 * y1;
    const double a12 = ((Y1 - Y2) * (y1 - y3) - (Y1 - Y3) * (y1 - y2)) / D;
    const double a22 = ((Y1 - Y2) * (x1 - x3) - (Y1 - Y3) * (x1 - x2)) / E;
    const double ay = Y1 - a12 * x1 - a22 * y1;
    SetAffine(a11, a12, a21, a22, ax, ay);
    return true;
}

void CellMap::SetAffine(double m11_, double m12_, double m21_, double m22_, double dx_, double dy_)
{
    m11 = m11_;
    m12 = m12_;
    m21 = m21_;
    m22 = m22_;
    dx = dx_;
    dy = dy_;
    Classify();
}

void CellMap::Classify()
{
    // type adds up 1 for a shift, 2 for diagonal terms and 4 for off-diagonal ones; kind is 1 for
    // identity, 2 for a pure shift, 3 otherwise. A quarter turn (m12 = 1, m21 = -1, zero diagonal)
    // is type 4 and takes (2, 3) to (-3, 2).
    const bool moved = dx != 0.0 || dy != 0.0;
    if (m21 == 0.0 && m12 == 0.0) {
        if (m11 == 1.0 && m22 == 1.0) {
            type = moved ? 1 : 0;
            kind = moved ? 2 : 1;
        } else {
            type = moved ? 3 : 2;
            kind = 3;
        }
        return;
    }
    if (m11 != 0.0 || m22 != 0.0)
        type = moved ? 7 : 6;
    else
        type = moved ? 5 : 4;
    kind = 3;
}

GLPoint CellMap::Map(const GLPoint& p) const
{
    const double x = p.x, y = p.y;
    switch (type) {
        case 0:
            return GLPoint(x, y);
        case 1:
            return GLPoint(x + dx, y + dy);
        case 2:
            return GLPoint(m11 * x, m22 * y);
        case 3:
            return GLPoint(m11 * x + dx, m22 * y + dy);
        case 4:
            return GLPoint(m21 * y, m12 * x);
        case 5:
            return GLPoint(m21 * y + dx, m12 * x + dy);
        case 6:
            return GLPoint(m11 * x + m21 * y, m12 * x + m22 * y);
        case 7:
            return GLPoint(m11 * x + m21 * y + dx, m12 * x + m22 * y + dy);
        default:
            return GLPoint(0.0, 0.0);
    }
}

bool CellMap::SetFromQuads(const double* source, const double* target)
{
    double A[4][4];
    double B[4][2];
    for (int i = 0; i < 4; ++i) {
        const double x = source[2 * i], y = source[2 * i + 1];
        // Each corner gives one row of 1, xy, x, y. A diamond with its corners on the axes has xy
        // = 0 throughout, so the solve fails and valid becomes 0.
        A[i][0] = 1.0;
        A[i][1] = x * y;
        A[i][2] = x;
        A[i][3] = y;
        B[i][0] = target[2 * i];
        B[i][1] = target[2 * i + 1];
    }
    valid = SolveLinear4x2(A, B, c) ? 1 : 0;
    return valid != 0;
}

void CellMap::MapBilinear(double& x, double& y) const
{
    // Both inputs are kept, because x is overwritten before y is computed.
    const double ox = x, oy = y;
    x = c[1][0] * ox * oy + c[0][0] + c[2][0] * ox + c[3][0] * oy;
    y = c[1][1] * ox * oy + c[0][1] + c[2][1] * ox + c[3][1] * oy;
}
