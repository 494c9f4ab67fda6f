#pragma once
// Maps a canonical tile into one cell of the Celtic fill's mesh: triangles by
// an affine map fixed by three corners, quadrilaterals by a bilinear map fixed
// by four.
#include "companion/kernel/GLPoint.h"

// Solves A X = B for a 4 x 4 A (row-major) and two right-hand sides; false on
// a zero pivot, X then untouched.
bool SolveLinear4x2(const double A[4][4], const double B[4][2], double X[4][2]);

// Partial pivoting of column k of the 4 x 6 augmented matrix: -1 when the column
// is 0 from row k down, 0 when row k stays, else the row swapped into row k.
int PivotRow(double M[4][6], int k);

struct CellMap {
    // 0 identity, 1 translation, 2 scale, 3 scale and translation, 4 axis swap,
    // 5 axis swap and translation, 6 general linear, 7 general linear and translation.
    int type = 0;
    int kind = 1;  // 1 identity, 2 pure translation, 3 anything else
    // X = m11 x + m21 y + dx, Y = m12 x + m22 y + dy
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0, dx = 0.0, dy = 0.0;
    // Bilinear: rows constant, xy, x, y; columns X, Y.
    double c[4][2] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    unsigned char valid = 0;  // the last bilinear set-up solved its system

    // Three corners each. A degenerate source has no map: valid becomes 0, the
    // coefficients stay, and false is returned.
    bool SetFromTriangles(const GLPoint* source, const GLPoint* target);
    void SetAffine(double m11_, double m12_, double m21_, double m22_, double dx_, double dy_);
    // Exact comparisons: the map is applied with the cheapest formula its
    // coefficients allow.
    void Classify();
    GLPoint Map(const GLPoint& p) const;

    // Eight doubles each: x0, y0 ... x3, y3.
    bool SetFromQuads(const double* source, const double* target);
    void MapBilinear(double& x, double& y) const;
};
