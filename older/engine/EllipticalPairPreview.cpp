// Teeth on the elliptical pair's pitch curves, and the designer's preview:
// wheel and pinion in mesh with their decorations, the values beside them and
// the cutter's reference wheel in the lower-left corner.
#include <GL/gl.h>

#include <cmath>

#include "older/engine/EllipticalPair.h"
#include "older/engine/Services.h"

namespace {
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

void Alert(const char* text)
{
    tessarina::GetServices().SetStatusText(text, true);
}

void MarkColour(double w)
{
    if (w > 0.0)
        glColor3d(1.0, 0.5, 1.0);
    else if (w < 0.0)
        glColor3d(1.0, 1.0, 1.0);
    else
        glColor3d(0.5, 1.0, 1.0);
}

// Consecutive points as line pairs, closed; coloured by the end point's
// mark when asked, the closing pair white then.
void DrawClosed(const CArray<GLPoint>& outline, bool byMark, double turnDegrees = 0.0,
                double shiftX = 0.0)
{
    const int n = outline.GetSize();
    if (n == 0) return;
    // Turns about the origin first and shifts afterwards. The pinion is stored about its own
    // centre, so shifting first would swing it round the wheel instead of spinning it in place.
    auto at = [&](int i) {
        GLPoint p = outline[i];
        if (turnDegrees != 0.0) p.Rotate(turnDegrees, GLPoint());
        p.x += shiftX;
        return p;
    };
    glBegin(GL_LINES);
    for (int i = 1; i < n; ++i) {
        const GLPoint a = at(i - 1), b = at(i);
        if (byMark) MarkColour(outline[i].w);
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
    }
    // With byMark the white set here also stays current after the call. Without it the outline
    // takes the colour the caller has set.
    if (byMark) glColor3d(1.0, 1.0, 1.0);
    const GLPoint a = at(n - 1), b = at(0);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
}

void CirclePoints(double radius)
{
    glBegin(GL_POINTS);
    for (double a = 0.0; a < kTwoPi; a += 0.01)
        glVertex2d(radius * std::cos(a), radius * std::sin(a));
    glEnd();
}
}  // namespace

void EllipticalPair::ToothWheel()
{
    if (pairMode > 1) {
        Alert("You cannot tooth a Roots Blower!.");
        return;
    }
    // After a completed run wheelCurve holds the teeth and no longer the pitch curve that the
    // cutter reads, so a second run is refused.
    if (wheelToothed) {
        Alert("Wheel already toothed!.");
        return;
    }
    const double teeth = gear.m_teeth;
    // The pinion's tooth count is the wheel's times pinionOrder / wheelOrder: 25 teeth with wheel
    // order 2 and pinion order 3 give 37.5. Here that is a warning and the wheel is still cut;
    // ToothPinion refuses the same case.
    if (wheelOrder != 0 && std::fmod(pinionOrder * teeth / wheelOrder, 1.0) != 0.0)
        Alert("Warning..Pinion Gear would have fractional tooth count!.");
    // The cutter reads the pitch curve while it writes: it cuts into a copy,
    // which replaces the curve only when the run completes.
    CArray<GLPoint> toothed;
    const bool ok = cutter.Generate(static_cast<int>(teeth), planetaryRing ? 0.5 : 0.0, &wheelCurve,
                                    !planetaryRing, &toothed);
    cutter.m_output = nullptr;  // the copy goes out of scope
    // Up to here wheelCurve, gear and wheelToothed are untouched, so leaving now keeps the wheel
    // as it was.
    if (!ok || toothed.IsEmpty()) return;
    wheelCurve.RemoveAll();
    wheelCurve.Append(toothed);
    gear.m_profileShift = cutter.m_shift;
    wheelToothed = 1;
    gear.m_pitchDiameter = baseRadius;
    gear.m_outsideRadius = baseRadius + gear.m_addendum;
    gear.m_startAngle = 0.0;
}

void EllipticalPair::ToothPinion()
{
    if (pairMode != 1) {
        Alert("You cannot tooth a Roots Blower!.");
        return;
    }
    if (pinionToothed) {
        Alert("Pinion already toothed!.");
        return;
    }
    const double teeth = wheelOrder != 0 ? pinionOrder * gear.m_teeth / wheelOrder : 0.0;
    if (std::fmod(teeth, 1.0) != 0.0) {
        Alert("Failure: Pinion Gear would have fractional tooth count!.");
        return;
    }
    // The pinion point that faces the wheel at the start, and the length of
    // curve up to it.
    const double contact = MateAngleExternal(modified, 0.0) + kPi - kTwoPi;
    // The curve runs clockwise from angle 0, so positive atan2 results are moved down a full turn
    // and phi falls from 0 towards -2 pi. The 0.0001 margin keeps a start point with a tiny
    // positive angle at the beginning. s adds the chords up to the last point before contact; a
    // mate angle of 0 puts contact at -pi, half a turn along.
    double s = 0.0;
    for (int i = 0; i < pinionCurve.GetSize(); ++i) {
        const GLPoint& p = pinionCurve[i];
        double phi = std::atan2(p.y, p.x);
        if (phi > 0.0001) phi -= kTwoPi;
        if (phi <= contact) break;
        if (i > 0) s += p.Distance2D(pinionCurve[i - 1]);
    }
    const double shift = cutter.m_shift;
    // The pinion is cut with the opposite profile shift. The sign is put back straight after
    // Generate and before the test for failure, so a failed run does not leave the cutter reversed
    // for the next one.
    cutter.m_shift = -shift;
    double phase = 0.0;
    if (!planetaryRing && cutter.m_teeth != 0.0) {
        // A tooth space of the pinion meets a tooth of the wheel there.
        const double p = kPi * cutter.m_pitchDiameter / cutter.m_teeth;
        // p is the circular pitch, and the phase a fraction of it. What s holds beyond whole
        // pitches is taken from one half: s = 10.25 p leaves 0.25 and gives phase 0.25. The result
        // lies above -0.5 and at most at 0.5.
        if (p > 0.0) phase = 0.5 - std::fmod(s, p) / p;
    }
    CArray<GLPoint> toothed;
    const bool ok = cutter.Generate(static_cast<int>(teeth), phase, &pinionCurve, true, &toothed);
    cutter.m_output = nullptr;
    cutter.m_shift = shift;
    if (!ok || toothed.IsEmpty()) return;
    pinionCurve.RemoveAll();
    pinionCurve.Append(toothed);
    // Records the shift with its original sign, not the negated one the pinion was cut with.
    gear.m_profileShift = shift;
    pinionToothed = 1;
    gear.m_pitchDiameter = baseRadius;
    gear.m_outsideRadius = baseRadius + gear.m_addendum;
    gear.m_startAngle = 0.0;
}

void EllipticalPair::DrawPreview()
{
    DrawInfoText();
    glPointSize(3.0f);
    DrawClosed(extraOutline3, false);
    const double turn = gear.m_rotation;
    if (!pinionCurve.IsEmpty() && pairMode != 3) {
        const double psi = MateAngle(turn * kPi / 180.0);
        // The pinion is drawn turned by the negated mate angle. beta is in degrees for DrawClosed,
        // while the decoration takes radians, so it is converted back there; both must use the
        // same beta or the spokes would slip against the rim.
        const double beta = psi * -180.0 / kPi;
        pinionDecoration.Draw(centre, beta * kPi / 180.0);
        glColor3d(1.0, 1.0, 1.0);
        DrawClosed(pinionCurve, false, beta, centre.x);
    }
    if (!wheelCurve.IsEmpty()) {
        if (pairMode != 3) wheelDecoration.Draw(GLPoint(), turn * kPi / 180.0);
        DrawClosed(wheelCurve, true, turn);
    }
    if (!extraOutline1.IsEmpty()) {
        glColor3d(0.0, 1.0, 0.0);
        DrawClosed(extraOutline1, true);
    }
    if (!extraOutline2.IsEmpty()) {
        glColor3d(1.0, 1.0, 1.0);
        DrawClosed(extraOutline2, false);
    }
    DrawCutterInset();
}

void EllipticalPair::DrawCutterInset()
{
    if (wheelCurve.IsEmpty() || cutterWheel.IsEmpty() || pairMode != 1) return;
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    const double width = view[2], height = view[3];
    if (!(width > 0.0) || !(height > 0.0)) return;
    // The inset takes a fifth of the view in both directions, from the same lower-left corner. The
    // whole viewport saved in view is set again at the end.
    glViewport(view[0], view[1], view[2] / 5, view[3] / 5);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const double r = cutter.m_tipRadius;
    // Widens the longer axis so that circles stay round and the tip radius just fills the shorter
    // one. A view of 800 by 400 gives sx = 0.5 and sy = 1, hence a range of 2r to either side and
    // r up and down.
    const double sx = width > height ? height / width : 1.0;
    const double sy = height > width ? width / height : 1.0;
    glOrtho(-r / sx, r / sx, -r / sy, r / sy, 9999.0, -9999.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glPointSize(2.0f);
    glBegin(GL_POINTS);
    const int n = cutterWheel.GetSize();
    for (int i = 1; i < n; ++i) {
        const GLPoint& p = cutterWheel[i];
        if (p.w > 0.0)
            glColor3d(1.0, 0.0, 0.0);
        else if (p.w < 0.0)
            glColor3d(0.0, 1.0, 0.0);
        else
            glColor3d(0.0, 0.0, 1.0);
        glVertex2d(p.x, p.y);
    }
    glColor3d(1.0, 1.0, 1.0);
    glVertex2d(cutterWheel[n - 1].x, cutterWheel[n - 1].y);
    glEnd();
    const double pitchRadius = cutter.m_pitchDiameter / 2.0;
    glColor3d(0.0, 1.0, 0.0);
    CirclePoints(pitchRadius);
    // Two further circles show the shift on both sides of the pitch circle: pitch radius 20,
    // addendum 2 and shift 0.25 put them at 19.5 and 20.5.
    if (cutter.m_shift != 0.0) {
        glPointSize(1.0f);
        glColor3d(0.0, 1.0, 1.0);
        CirclePoints(pitchRadius - cutter.m_addendum * cutter.m_shift);
        glColor3d(1.0, 1.0, 1.0);
        CirclePoints(pitchRadius + cutter.m_addendum * cutter.m_shift);
    }

    // Back to the view's own viewport and projection.
    glPopMatrix();
    // Each matrix stack is popped in its own mode: modelview was still current for the pop above,
    // projection has to be selected first. Modelview is left as the current mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(view[0], view[1], view[2], view[3]);
}

void EllipticalPair::DrawInfoText()
{
    if (wheelCurve.IsEmpty()) return;
    tessarina::Services& s = tessarina::GetServices();
    // The rows follow on from 4 without gaps: mode 1 fills rows 4 to 6, while the Roots pair and
    // the rack skip the radius and fill 4 and 5.
    int line = 4;
    CString text;
    if (pairMode == 0 || pairMode == 1) {
        text.Format("Gear 1st order Elliptical Radius: %.4f", baseRadius);
        s.DrawScreenText(line++, 0, text);
    }
    text.Format("Spur Gear Equiv Outside Radius:  %.4f", gear.m_outsideRadius);
    s.DrawScreenText(line++, 0, text);
    text.Format("Center Dist:  %.4f", std::fabs(centre.x));
    s.DrawScreenText(line, 0, text);
}
