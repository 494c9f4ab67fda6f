/*
 * Stores coefficients lowest power first and finds roots by recursion on the degree. RootsBetween
 * asks the derivative for its roots, uses them as cut points and hands each piece to RootBetween;
 * degree 1 ends the recursion. kNoRoot marks a piece without a root and is filtered out before the
 * list is returned.
 */
#include "companion/kernel/Polynomial.h"

#include <cmath>

CPolynomial::CPolynomial() : m_dTolerance(1e-6), m_dAccuracy(6.0) {}

void CPolynomial::Assign(const std::vector<double>& highestFirst)
{
    m_Coeffs.assign(highestFirst.rbegin(), highestFirst.rend());
    m_cVariable = 't';
    m_dSpare = 0.0;
}

double CPolynomial::Value(double t) const
{
    double v = 0.0;
    for (auto it = m_Coeffs.rbegin(); it != m_Coeffs.rend(); ++it) v = v * t + *it;
    return v;
}

CPolynomial CPolynomial::Derivative() const
{
    CPolynomial d;
    d.m_dTolerance = m_dTolerance;
    d.m_dAccuracy = m_dAccuracy;
    // The constant term drops out and the rest move down a place: -8, 0, 2 (2t² - 8) becomes 0, 4.
    for (size_t i = 1; i < m_Coeffs.size(); ++i)
        d.m_Coeffs.push_back(static_cast<double>(i) * m_Coeffs[i]);
    return d;
}

double CPolynomial::RootBetween(double min, double max) const
{
    double result = kNoRoot;
    double vmin = Value(min);
    const double vmax = Value(max);
    if (std::fabs(vmin) <= m_dTolerance) return min;
    if (std::fabs(vmax) <= m_dTolerance) return max;
    if (vmin * vmax <= 0.0) {
        // An empty or reversed interval gives -inf or NaN here: no steps.
        const double steps =
            std::ceil((std::log(max - min) + m_dAccuracy * std::log(10.0)) / std::log(2.0));
        // An interval of length 1 at 6 digits takes ceil(19.93) = 20 halvings; the cap keeps the
        // cast within int.
        const int n = steps > 0.0 ? static_cast<int>(std::fmin(steps, 4096.0)) : 0;
        for (int i = 0; i < n; ++i) {
            result = (min + max) / 2.0;
            const double v = Value(result);
            if (std::fabs(v) <= m_dTolerance) break;
            if (v * vmin < 0.0) {
                max = result;
            } else {
                min = result;
                vmin = v;
            }
        }
    }
    return result;
}

std::vector<double> CPolynomial::RootsBetween(double min, double max) const
{
    std::vector<double> candidates;
    if (Degree() < 1) return candidates;
    if (Degree() == 1) {
        candidates.push_back(RootBetween(min, max));
    } else {
        const std::vector<double> turns = Derivative().RootsBetween(min, max);
        double from = min;
        for (double d : turns) {
            candidates.push_back(RootBetween(from, d));
            from = d;
        }
        // With no turning point inside, this one piece is the whole interval.
        candidates.push_back(RootBetween(from, max));
    }
    std::vector<double> roots;
    for (double c : candidates)
        if (c != kNoRoot) roots.push_back(c);
    return roots;
}
