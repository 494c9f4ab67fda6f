#include "main/view/PlacementGuides.h"

#include <cmath>

#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/view/SummaryFields.h"
#include "platform/gl/Glew.h"

namespace tessarin {

namespace {

constexpr double kTwoPi = 6.2831853076;
// 300 points to the full circle.
constexpr double kStep = 0.020943951025333335;

double Distance3D(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return SafeSqrt(dx * dx + dy * dy + dz * dz);
}

// Red points from 0 up to the placement angle, blue for the rest of the turn.
template <class F>
void CirclePoints(double a0, PlacementGuideSet& g, F at)
{
    // Counted, not summed: 300 sums of the step fall short of the turn and add a 301st point.
    int k = 0;
    for (; k * kStep < a0 && k < 300; ++k) g.redPoints.push_back(at(k * kStep));
    for (; k * kStep < kTwoPi && k < 300; ++k) g.bluePoints.push_back(at(k * kStep));
}

}  // namespace

PlacementGuideSet BuildPlacementGuides(const C3DDatabase& db, const C3DObject& o,
                                       const C3DObject& t)
{
    PlacementGuideSet g;
    if (t.m_Type != 0) return g;
    double a0 = o.m_Phase;
    if (a0 < 0) a0 += kTwoPi;
    if (summaryfields::SubType(&t) != 4) {
        const double r = Distance3D(o.m_Position, t.m_Position);
        g.redLines = {db.ObjectToWorld(&t, GLPoint(r, 0, 0, 0)), t.m_Position, o.m_Position,
                      t.m_Position};
        CirclePoints(a0, g, [&](double a) {
            return db.ObjectToWorld(&t, GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
        });
        return g;
    }
    // A bevel partner sits off the target's plane: circle at its height.
    const GLPoint p = db.WorldToObject(&t, o.m_Position);
    const GLPoint w = -(p.z * t.m_Axis);
    const GLPoint foot = t.m_Position + w;
    const double r = Distance3D(foot, o.m_Position);
    g.redLines = {foot, o.m_Position};
    CirclePoints(a0, g, [&](double a) {
        return db.ObjectToWorld(&t, GLPoint(r * std::cos(a), r * std::sin(a), 0, 0)) + w;
    });
    g.redLines.push_back(foot);
    g.redLines.push_back(db.ObjectToWorld(&t, GLPoint(r, 0, 0, 0)) + w);
    return g;
}

void DrawPlacementGuideSet(const PlacementGuideSet& guides)
{
    if (guides.Empty()) return;
    glDisable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glColor3f(1, 0, 0);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    for (const GLPoint& p : guides.redLines) glVertex3d(p.x, p.y, p.z);
    glEnd();
    glPointSize(2.0f);
    glBegin(GL_POINTS);
    for (const GLPoint& p : guides.redPoints) glVertex3d(p.x, p.y, p.z);
    glEnd();
    glColor3f(0, 0, 1);
    glBegin(GL_POINTS);
    for (const GLPoint& p : guides.bluePoints) glVertex3d(p.x, p.y, p.z);
    glEnd();
}

}  // namespace tessarin
