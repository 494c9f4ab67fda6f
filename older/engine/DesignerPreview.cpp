/*
 * Draws one gear of the preview with immediate-mode GL and lists its sizes as screen text.
 * DrawGearProfile drives the rest: it finds the gear's centre on the x axis and its turn, stores
 * the centre distance in the profile, writes the text, then draws outline, decoration, ratchet or
 * escapement parts and reference circles. Helpers take points in a part's own frame and a map or
 * centre that places them. Phase angles are radians while rotations are degrees, so conversions
 * sit where the two meet. The grasshopper path may build missing parts while drawing, so the
 * profile is passed as non-const.
 */
#include "older/engine/DesignerPreview.h"

#include "older/engine/GeomRoutines.h"

#include <GL/gl.h>

#include <cmath>

#include "older/engine/GearProfile.h"
#include "older/engine/Grasshopper.h"
#include "older/engine/Services.h"
#include "older/engine/ToothSystem.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kDegree = 0.01745329252111111;
constexpr double kFullPi = 3.141592653589793;

// A rotation about the origin, given in degrees. Cosine and sine are worked out once, so one Turn
// serves a whole outline; Turn(90) takes (1, 0) to (0, 1).
struct Turn {
    double c, s;
    explicit Turn(double degrees)
        : c(std::cos(degrees / 180 * kFullPi)), s(std::sin(degrees / 180 * kFullPi))
    {
    }
    GLPoint operator()(double x, double y) const
    {
        return GLPoint(c * x - s * y, s * x + c * y, 0.0, 0.0);
    }
};

// z and w do not reach GL, so the drawing stays in the z = 0 plane whatever a point carries there.
void Vertex(const GLPoint& p)
{
    glVertex3d(p.x, p.y, 0.0);
}

// Segments from each point to the next and from the last back to the first.
template <class Map>
void ClosedLines(const CArray<GLPoint>& l, Map map)
{
    const int n = l.GetSize();
    if (n == 0) return;
    glBegin(GL_LINES);
    for (int i = 0; i < n; ++i) {
        Vertex(map(l[i]));
        // The index wraps, so three points give three segments and the last one closes the shape.
        // GL_LINES takes vertices in pairs, hence both ends are sent for each segment.
        Vertex(map(l[(i + 1) % n]));
    }
    glEnd();
}

// A circle of 3142 loose points. The angle is k times the step, not a running sum, so rounding
// does not build up around the ring.
void PointRing(double r, double cx)
{
    glBegin(GL_POINTS);
    for (int k = 0; k * 0.002 < kTwoPi; ++k) {
        const double a = k * 0.002;
        glVertex3d(cx + r * std::cos(a), r * std::sin(a), 0.0);
    }
    glEnd();
}

// Takes a diameter, unlike PointRing. The 126 corners end at 6.25 radians and GL_LINE_LOOP closes
// the small gap left to a full turn.
void PivotCircle(const GLPoint& centre, double diameter)
{
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k * 0.05 < kTwoPi; ++k) {
        const double a = k * 0.05;
        glVertex3d(centre.x + diameter / 2 * std::cos(a), centre.y + diameter / 2 * std::sin(a),
                   0.0);
    }
    glEnd();
}

bool Pendulum(const GearProfile& p)
{
    return p.m_escapementKind == 1 || p.m_escapementKind == 2;
}

// Later cases overwrite earlier ones: cycloidal replaces the involute result, and a belt groove
// replaces both. m is half the answer until the return doubles it; a pin wheel ignores m and gives
// its pin diameter. shown is written only to turn it off, so the caller must set it to true first.
double MaxMillDiameter(const GearProfile& p, bool& shown)
{
    const double s = p.m_angularPitch * kPi / 180 * (1 - p.m_thicknessFactor);
    double D = p.m_baseDiameter, i0 = 0.0;
    if (p.m_rootDiameter > p.m_baseDiameter) {
        // When the root circle lies outside the base circle, the flank starts at the root, where
        // the involute has already swept tan(a) - a. Base 90 and root 100 give a = 0.4510 and i0 =
        // 0.0333, which is taken off the pitch involute below.
        const double a = std::acos(p.m_baseDiameter / p.m_rootDiameter);
        i0 = std::tan(a) - a;
        D = p.m_rootDiameter;
    }
    double m = std::sin((s - 2 * (p.m_pitchInvolute - i0)) / 2) * D / 2;
    if (p.m_helixAngle != 0) m *= std::cos(p.m_helixAngle * kPi / 180);
    if (p.m_cycloidal) m = std::sin(kPi / p.m_teeth) * p.m_rootDiameter * 0.25;
    if (p.m_family == 1) {
        // The widest cutter is the groove's bottom width.
        if (p.m_tableIndex < 0 || p.m_tableIndex >= tessarina::kBeltRows) {
            shown = false;
            return 0.0;
        }
        // Halved because the return doubles it. The table is in millimetres: a 3 mm bottom width
        // gives 3, or 0.118 for a profile in inches.
        m = tessarina::kBeltTable[p.m_tableIndex].bottomWidth / 2;
        if (!p.m_metric) m /= 25.4;
    }
    return p.m_pinWheelBuilt ? p.m_pinDiameter : 2 * m;
}

// Lines start at 4 and the counter moves on only when something is written, so a skipped value
// leaves no gap. A mate uses the second column, which keeps it from overwriting the first gear's
// text.
void DrawText(const GearProfile& p, double c)
{
    tessarina::Services& services = tessarina::GetServices();
    const int column = p.m_fromMate ? 1 : 0;
    int line = 4;
    auto text = [&](const char* format, double value) {
        CString t;
        t.Format(format, value);
        services.DrawScreenText(line++, column, t);
    };
    const int kind = p.m_escapementKind;
    text("Gear  Diameter: %.4f", 2 * p.m_outsideRadius);
    text("Pitch  Diameter:  %.4f", p.m_refPitchDiameter);
    if (p.m_pitchDiameter != p.m_refPitchDiameter)
        text("ExPitch  Diameter:  %.4f", p.m_pitchDiameter);
    if (kind == 0) text("Base  Diameter:  %.4f", p.m_baseDiameter);
    text("Root  Diameter:  %.4f", p.m_rootDiameter);
    if (!Pendulum(p)) {
        text("Addendum    :   %.4f", p.m_addendum);
        text("Dedendum    :   %.4f", p.m_dedendum);
    }
    // A row outside the chain table has no values to show.
    if (p.m_family == 2 && p.m_tableIndex >= 0 && p.m_tableIndex < tessarina::kChainRows) {
        const tessarina::ChainRow& row = tessarina::kChainTable[p.m_tableIndex];
        // This table is in inches, the reverse of the belt table, so metric profiles multiply by
        // 25.4.
        const double k = p.m_metric ? 25.4 : 1.0;
        text("Pitch    :   %.4f", row.pitch * k);
        text("Roller Dia :   %.4f", row.rollerDiameter * k);
        text("Roller Width:   %.4f", row.rollerWidth * k);
        text("Sprocket Thickness:   %.4f", row.sprocketThickness * k);
    }
    if (!p.m_pinWheelBuilt && p.m_family == 0 && !Pendulum(p))
        text("ToothThick    :   %.4f", p.m_toothThickness);
    if (!p.m_conjugate && Pendulum(p)) text("Escapement Center:   %.4f", p.m_escapementCentre);
    // m_palletAngles[3] is in degrees and m_palletAngles[1] in radians: 20 and 0.1 show as 10 +
    // 5.73 = 15.73 degrees.
    if (!p.m_conjugate && kind == 2)
        text("Pendulum Angle:   %.4f",
             (p.m_palletAngles[3] * kPi / 180 * 0.5 + p.m_palletAngles[1]) * 180 / kPi);
    if (!p.m_conjugate && kind == 0 && p.m_family != 2) {
        bool shown = true;
        const double mill = MaxMillDiameter(p, shown);
        if (shown) text("Max Mill Dia:   %.4f", mill);
    }
    if (!p.m_conjugate && !p.m_cycloidal && !p.m_pinWheelBuilt && p.m_family == 0 && kind == 0)
        text("Min 4th axis length:   %.4f", p.m_outsideRadius - p.m_baseDiameter / 2);
    text("Teeth         :   %.4f", p.m_teeth);
    if (!Pendulum(p) && p.m_family == 0) {
        text("Pressure      :   %.4f", p.m_pressureAngle);
        text("Module        :   %.4f", p.m_module);
        text("Diametric Pitch :   %.4f", p.m_diametralPitch);
        text("Gear Center :   %.4f", c);
    }
}

// Draws three parts, each turned about its own pivot, and the pendulum line. An empty first
// outline is the one sign used here that parts need building, so changed sizes alone do not
// rebuild them.
void DrawGrasshopper(GearProfile& p)
{
    if (p.m_palletOutline1.IsEmpty()) BuildGrasshopperParts(p);
    // Without its reference points the escapement has no pivots to draw at.
    if (p.m_work.GetSize() < 5) return;
    struct PartView {
        const CArray<GLPoint>& outline;
        GLPoint pivot;
        double angle;
    } const parts[] = {
        {p.m_palletOutline3, p.m_work[2], p.m_palletAngles[1]},
        {p.m_palletOutline1, p.m_work[1], p.m_palletAngles[0]},
        {p.m_palletOutline2, p.m_work[3], p.m_palletAngles[2]},
    };
    for (const PartView& part : parts) {
        PivotCircle(part.pivot, p.m_grasshopperSizes[4]);
        const double c = std::cos(part.angle), s = std::sin(part.angle);
        const GLPoint o = part.pivot;
        // The point is taken relative to the pivot, turned, and moved back, so the pivot itself
        // stays where its circle was drawn.
        ClosedLines(part.outline, [&](const GLPoint& q) {
            const double x = q.x - o.x, y = q.y - o.y;
            return GLPoint(o.x + c * x - s * y, o.y + s * x + c * y, 0.0, 0.0);
        });
    }
    const GLPoint o = p.m_work[2];
    // The angle shown as Pendulum Angle, less a quarter turn, so that 0 hangs straight down from
    // the pivot.
    const double b = p.m_palletAngles[3] * kPi / 180 * 0.5 + p.m_palletAngles[1] - 1.5707963269;
    const double len = 3 * p.m_outsideRadius;
    glColor3d(0.25, 0, 0);
    glBegin(GL_LINES);
    glVertex3d(o.x, o.y, 0.0);
    glVertex3d(o.x + len * std::cos(b), o.y + len * std::sin(b), 0.0);
    glEnd();
    glColor3d(0, 0, 0);
}

}  // namespace

// Finds the pawl's place within one tooth pitch. On the first part of the pitch it rests on the
// pitch circle; beyond that, the circle of the pawl's reach about m_escapePoint is cut with a
// radial line at the face angle, and the cut's distance from the wheel centre is the result.
double PawlContactRadius(const GearProfile& p)
{
    // fmod keeps the sign of the difference, so a can be negative. With a 6 degree pitch and a
    // difference of 20 degrees, 2 degrees remain; a zero pitch would make fmod return NaN, so it
    // yields 0.
    const double pitchDeg = p.m_angularPitch * 180 / kPi;
    const double a =
        (pitchDeg != 0 ? std::fmod(p.m_rotation - p.m_pawlRotation, pitchDeg) : 0.0) * kPi / 180;
    const double h = p.m_ratchetFace * p.m_angularPitch;
    // With option B both directions lift alike. With a 6 degree pitch and a face of 0.25, h is 1.5
    // degrees, so 2 degrees is lifted and without option B the face angle is 6 - 2 = 4 degrees.
    const bool lifted = p.m_ratchetOptionB ? std::fabs(a) >= h : a >= h;
    const double rp = p.m_pitchDiameter / 2;
    if (!lifted) return rp;
    const double faceAngle = p.m_ratchetOptionB ? std::fabs(a) - h : p.m_angularPitch - a;
    double x, y, dx, dy;
    LineExplicitToParametric2D(GLPoint(), GLPoint(rp * std::cos(faceAngle), rp * std::sin(faceAngle)),
                               &dx, &dy, &x, &y);
    int count = 0;
    GLPoint hit;
    const double r = p.m_escapeValues560[2];
    IntersectCircleLine2D(r, p.m_escapePoint, x, y, dx, dy, &count, &hit);
    // A face the pawl's circle does not reach leaves the pawl on the pitch circle.
    if (count == 0) return rp;
    GLPoint on(hit.x, hit.y);
    // The second intersection comes back in z and w of the same point; option A keeps the first
    // one.
    if (count == 2 && !p.m_ratchetOptionA) on = GLPoint(hit.z, hit.w);
    const double t = std::atan2(on.y - p.m_escapePoint.y, on.x - p.m_escapePoint.x);
    const double ex = p.m_escapePoint.x + r * std::cos(t);
    const double ey = p.m_escapePoint.y + r * std::sin(t);
    const double sq = ex * ex + ey * ey;
    return sq < 1e-7 ? 0.0 : std::sqrt(sq);
}

int DrawGearProfile(GearProfile& p)
{
    if (p.m_outline.IsEmpty()) return 0;
    double c = 0.0, phase = p.m_startAngle;
    // The gear being designed stays at the origin and its mate moves along x. With a mate radius
    // of 50 and a pitch diameter of 40, the centre is at 30 inside an internal mate and at 70
    // beside an external one.
    if (p.m_fromMate && p.m_mateInternal) {
        c = p.m_mateRadius - p.m_pitchDiameter / 2;
    } else if (p.m_fromMate) {
        c = p.m_pitchDiameter / 2 + p.m_mateRadius;
        // For family 2 this field is added as a length to the centre distance.
        if (p.m_family == 2) c += p.m_pressureAngle;
        phase = p.m_endAngle;
    }
    if (p.m_internalPreview && p.m_internal) {
        c = p.m_mateRadius - p.m_pitchDiameter / 2;
        phase = p.m_endAngle;
    }
    p.m_centreDistance = c;
    const double phi = phase / kDegree + p.m_rotation;

    DrawText(p, c);

    const Turn turn(phi);
    glColor3d(0, 0, 0);
    glPointSize(3);
    // The turn comes before the shift, so the gear spins about its own centre and not about the
    // origin.
    ClosedLines(p.m_outline, [&](const GLPoint& q) {
        GLPoint r = turn(q.x, q.y);
        r.x += c;
        return r;
    });
    p.m_decorate.Draw(GLPoint(c, 0, 0), phi * kPi / 180);

    if (!p.m_extraOutline.IsEmpty()) {
        glColor3d(1, 1, 1);
        glBegin(GL_LINES);
        // Left open, unlike the other outlines, and drawn where its points lie, without turn or
        // shift.
        for (int i = 0; i + 1 < p.m_extraOutline.GetSize(); ++i) {
            Vertex(p.m_extraOutline[i]);
            Vertex(p.m_extraOutline[i + 1]);
        }
        glEnd();
    }

    if (!p.m_work.IsEmpty() && p.m_escapementKind == 0) {
        const double r = PawlContactRadius(p);
        // Puts the pawl a whole number of pitches round the wheel, so it meets the teeth in the
        // same phase as at angle 0: 15 teeth at 24 degrees give 7 pitches, 168 degrees.
        const Turn pawl(std::trunc(p.m_teeth / 2) * p.m_angularPitch * 180 / kPi +
                        p.m_pawlRotation);
        ClosedLines(p.m_work, [&](const GLPoint& q) { return pawl(q.x + r, q.y); });
    }
    if (p.m_escapementKind == 2) DrawGrasshopper(p);
    if (p.m_escapementKind == 1 && !p.m_work.IsEmpty()) {
        const Turn a0(p.m_escapeValues560[0] * 180 / kPi);
        const Turn a1(p.m_escapeValues560[1] * 180 / kPi);
        // Two turns in order: the pallets swing about their own pivot, move out by the centre
        // distance, and are then carried round the wheel's centre. Swapping them would swing the
        // pallets about the wheel.
        ClosedLines(p.m_work, [&](const GLPoint& q) {
            GLPoint r = a0(q.x, q.y);
            return a1(r.x + p.m_escapementCentre, r.y);
        });
    }

    const tessarina::Services::PreviewCircles shown = tessarina::GetServices().GetPreviewCircles();
    if (shown.base) {
        glColor3d(1, 0.9, 0.9);
        const double rb = p.m_baseDiameter / 2;
        double t = p.m_pressureAngle * kPi / 180;
        glBegin(GL_LINES);
        if (!p.m_fromMate) {
            glVertex3d(rb * std::cos(t), rb * std::sin(t), 0.0);
            glVertex3d(p.m_pitchDiameter / 2, 0.0, 0.0);
        } else {
            // The mate lies on the other side of the pitch point, so its pressure line starts half
            // a turn round and ends on the left of its centre.
            t += kPi;
            glVertex3d(rb * std::cos(t) + c, rb * std::sin(t), 0.0);
            glVertex3d(c - p.m_pitchDiameter / 2, 0.0, 0.0);
        }
        glEnd();
        PointRing(rb, c);
    }
    glColor3d(0, 1, 0);
    if (shown.pitch) {
        // The reference circle gets its own colour only when the working pitch circle differs;
        // otherwise the two would coincide.
        if (p.m_pitchDiameter != p.m_refPitchDiameter) {
            glColor3d(0, 1, 1);
            PointRing(p.m_refPitchDiameter / 2, c);
            glColor3d(0, 1, 0);
        }
        PointRing(p.m_pitchDiameter / 2, c);
    }
    glColor3d(0, 0, 1);
    if (shown.outside) PointRing(p.m_outsideRadius, c);
    glColor3d(1, 0, 0);
    if (shown.root) PointRing(p.m_rootDiameter / 2, c);
    return 0;
}
