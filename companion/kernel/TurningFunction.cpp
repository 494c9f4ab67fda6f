/*
 * Walks the points once to add up length and turn, then goes over the steps between function
 * points for midpoints and height range. Build starts afresh on each call and reads the global
 * unit flag, so lengths hold for the unit set then.
 */
#include "companion/kernel/TurningFunction.h"

#include <cmath>

namespace {

double Direction(const GLPoint& from, const GLPoint& to)
{
    const double a = std::atan2(to.y - from.y, to.x - from.x);
    return a < 0.0 ? a + 2.0 * M_PI : a;
}

}  // namespace

void CTurningFunction::Build(const std::vector<GLPoint>& points)
{
    m_dMinimum = m_dMaximum = 0.0;
    m_FunctionPoints.assign(1, GLPoint());
    // Lengths count 2 a millimetre and 25.4 an inch; the importer's thinning
    // tolerance is set against these scales.
    const double scale = g_bPlumoMetric ? 2.0 : 25.4;
    const size_t n = points.size();
    for (size_t i = 1; i < n; ++i) {
        double turn = 0.0;
        if (i + 1 < n) {
            // Old heading less new: 350 to 10 degrees gives 340, wrapped below to -20, a left
            // bend.
            turn = Direction(points[i - 1], points[i]) - Direction(points[i], points[i + 1]);
            if (turn > M_PI)
                turn -= 2.0 * M_PI;
            else if (turn < -M_PI)
                turn += 2.0 * M_PI;
        }
        const GLPoint& last = m_FunctionPoints.back();
        m_FunctionPoints.emplace_back(last.x + points[i].Distance(points[i - 1]) * scale,
                                      last.y + turn);
    }
    m_StepMidpoints.clear();
    for (size_t j = 0; j + 1 < m_FunctionPoints.size(); ++j) {
        const GLPoint &a = m_FunctionPoints[j], &b = m_FunctionPoints[j + 1];
        // A step has the height of its left point, which already includes the turn made there.
        m_StepMidpoints.emplace_back(a.x + (b.x - a.x) / 2, a.y);
        if (a.y < m_dMinimum) m_dMinimum = a.y;
        if (a.y > m_dMaximum) m_dMaximum = a.y;
    }
}
