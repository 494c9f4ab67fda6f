#pragma once
// A polynomial of one variable with its real roots in an interval, found
// without closed formulas: the derivative's roots cut the interval into
// monotone pieces and each piece that changes sign is bisected.
#include <vector>

class CPolynomial {
public:
    // What RootBetween returns when a piece holds no root.
    static constexpr double kNoRoot = -99999999.0;

    CPolynomial();

    // Highest power first, as the formulas are written.
    void Assign(const std::vector<double>& highestFirst);
    double Value(double t) const;
    int Degree() const { return static_cast<int>(m_Coeffs.size()) - 1; }
    CPolynomial Derivative() const;
    // One root in [min, max], or kNoRoot.
    double RootBetween(double min, double max) const;
    // The roots in [min, max], piece by piece from min upwards. A root on a
    // critical point can come twice. A constant has no roots to report.
    std::vector<double> RootsBetween(double min, double max) const;

private:
    double m_dTolerance;           // a value this close to 0 counts as a root
    double m_dAccuracy;            // decimal digits the bisection resolves
    std::vector<double> m_Coeffs;  // lowest power first
    char m_cVariable = 't';
    double m_dSpare = 0.0;
};
