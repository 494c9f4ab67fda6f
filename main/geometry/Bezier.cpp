/*
 * Evaluates Bezier curves and solves the linear systems that yield spline handles. General curves
 * are summed from Bernstein weights built on factorials, while cubics have a direct formula. The
 * cyclic solver reduces its problem to two runs of the plain tridiagonal one. The solvers neither
 * pivot nor test for a zero pivot, so callers must supply systems such as diagonally dominant
 * ones.
 */
#include "main/geometry/Bezier.h"

#include <cmath>

// Computed in double, so it overflows to infinity above n = 170; n below 2 gives 1.
double Factorial(int n)
{
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

double Binomial(int n, int k)
{
    return Factorial(n) / (Factorial(k) * Factorial(n - k));
}

double PowReal(double base, double exponent)
{
    return std::pow(base, exponent);
}

GLPoint BezierPoint(const CArray<GLPoint>& controls, double t)
{
    int n = controls.GetSize();
    GLPoint p;
    for (int i = 0; i < n; ++i) {
        // Four controls at t = 0.5 get the weights 1/8, 3/8, 3/8, 1/8. Since pow(0, 0) is 1, t = 0
        // and t = 1 land on the end controls.
        double b = Binomial(n - 1, i) * std::pow(t, i) * PowReal(1.0 - t, n - 1 - i);
        p.x += controls[i].x * b;
        p.y += controls[i].y * b;
        p.z += controls[i].z * b;
    }
    p.w = 0.0;
    return p;
}

void EvaluateBezierPoints(const CArray<GLPoint>& controls, CArray<GLPoint>& out, double step)
{
    // A step of 0, below 0 or NaN never reaches t = 1.
    if (!(step > 0.0)) return;
    // The curve's ends are not emitted: a step of 0.5 gives t = 0.01 and 0.51, then stops at 1.01.
    for (double t = 0.01; t < 1.0;) {
        out.Add(BezierPoint(controls, t));
        double next = t + step;
        if (!(next > t)) break;  // a step too small to move t
        t = next;
    }
}

GLPoint CubicBezierPoint(double t, const GLPoint& p0, const GLPoint& p1, const GLPoint& p2,
                         const GLPoint& p3)
{
    double u = 1.0 - t;
    double a = u * u * u, b = 3.0 * t * u * u, c = 3.0 * t * t * u, d = t * t * t;
    return GLPoint(a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                   a * p0.y + b * p1.y + c * p2.y + d * p3.y, 0.0, 0.0);
}

std::vector<double> SolveTridiagonal(const double* sub, const double* diag, const double* super,
                                     const double* rhs, int n)
{
    if (n < 1) return {};
    std::vector<double> x(static_cast<size_t>(n)), gamma(static_cast<size_t>(n));
    double beta = diag[0];
    x[0] = rhs[0] / beta;
    for (int i = 1; i < n; ++i) {
        // gamma[i] is what remains of row i - 1's right-hand entry after elimination; the backward
        // pass needs it to remove x[i + 1] from x[i].
        gamma[i] = super[i - 1] / beta;
        beta = diag[i] - sub[i] * gamma[i];
        x[i] = (rhs[i] - sub[i] * x[i - 1]) / beta;
    }
    for (int i = n - 2; i >= 0; --i) x[i] -= gamma[i + 1] * x[i + 1];
    return x;
}

std::vector<double> SolveCyclicTridiagonal(const double* sub, const double* diag,
                                           const double* super, double bottomLeft, double topRight,
                                           const double* rhs, int n)
{
    if (n < 3) return {};
    // Sherman-Morrison: solve the plain system with corrected corners, then once
    // more for the correction vector.
    const size_t m = static_cast<size_t>(n);
    // With diagonal 4 and corners 1, gamma is -4, the first diagonal entry becomes 8 and the last
    // 4.25. diag[0] must not be zero, as gamma is a divisor.
    double gamma = -diag[0];
    std::vector<double> bb(diag, diag + n);
    bb[0] = diag[0] - gamma;
    bb[m - 1] = diag[n - 1] - bottomLeft * topRight / gamma;
    std::vector<double> x = SolveTridiagonal(sub, bb.data(), super, rhs, n);
    std::vector<double> u(m, 0.0);
    u[0] = gamma;
    u[m - 1] = bottomLeft;
    std::vector<double> z = SolveTridiagonal(sub, bb.data(), super, u.data(), n);
    double fact = (x[0] + topRight * x[m - 1] / gamma) / (1.0 + z[0] + topRight * z[m - 1] / gamma);
    for (size_t i = 0; i < m; ++i) x[i] -= fact * z[i];
    return x;
}

// Forward elimination and back substitution on a fixed matrix: ones beside the diagonal, which
// reads 2, 4, ..., 4, 3.5. The caller must scale rhs to match these rows.
std::vector<double> SolveOpenSplineControls(const double* rhs, int n)
{
    if (n < 1) return {};
    std::vector<double> x(static_cast<size_t>(n)), tmp(static_cast<size_t>(n));
    double b = 2.0;
    x[0] = rhs[0] / b;
    for (int i = 1; i < n; ++i) {
        tmp[i] = 1.0 / b;
        b = (i < n - 1 ? 4.0 : 3.5) - tmp[i];
        x[i] = (rhs[i] - x[i - 1]) / b;
    }
    for (int i = 1; i < n; ++i) x[n - i - 1] -= tmp[n - i] * x[n - i];
    return x;
}
