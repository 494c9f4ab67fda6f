// Single elements and the markers on top of them, drawn in the pen the
// render pass chose, with the hover look, trim marks and the selection box's
// drag preview. Sizes in pixels go through the view's pixel size.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/PositionAlongObject.h"
#include "companion/document/ViewDrawState.h"
#include "platform/core/ProfileSettings.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// Colour parts run from 0 to 1, as glColor3d takes them. The four constants below are the pens of
// elements that are neither selected nor drawn under a group pen.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kLineColour{0.0, 0.0, 0.6};
constexpr Rgb kArcColour{0.0, 0.6, 0.3};
constexpr Rgb kCircleColour{0.0, 0.6, 0.0};
constexpr Rgb kBezierColour{0.8, 0.3, 0.3};

void Colour(const Rgb& c)
{
    glColor3d(c.r, c.g, c.b);
}

void Red()
{
    glColor3d(1.0, 0.0, 0.0);
}

void Vertex(const GLPoint& p)
{
    glVertex3d(p.x, p.y, p.z);
}

void Segment(const GLPoint& a, const GLPoint& b)
{
    glBegin(GL_LINES);
    Vertex(a);
    Vertex(b);
    glEnd();
}

// Angle of p as seen from c, in radians between -pi and pi. DrawArc adds a full turn to it for
// clockwise arcs.
double Angle(const GLPoint& p, const GLPoint& c)
{
    return std::atan2(p.y - c.y, p.x - c.x);
}

double Px()
{
    return ViewUnitsPerPixel();
}

// A setting missing from the profile counts as locked, because the default passed is 1.
bool Locked(const char* key)
{
    return g_ProfileSettings.GetInt(key, 1) == 1;
}

// An element without an owner counts as lying in an unselected contour, so hover and marker tests
// need no null check of their own.
int ContourSelection(const VCadObject* e)
{
    return e->owner ? e->owner->selection : 0;
}

// Where the selection box's drag puts a point of a selected element.
class DragPreview {
public:
    // The preview acts only on a selected element while the selection box is shown; otherwise
    // Point hands its argument back unchanged. The view state is held by reference and read at
    // each call, while the link offset is copied.
    DragPreview(const GLPoint& linkOffset, bool selected)
        : m_view(ViewDrawingState()),
          m_offset(linkOffset),
          m_on(selected && ViewSelectionBoxShown())
    {
    }
    bool Scaling() const { return m_on && m_view.scaling; }
    bool Rotating() const { return m_on && m_view.rotating; }
    // Lines and polylines follow every drag of the box, curves only its scaling.
    GLPoint Point(const GLPoint& p, bool mapAlways) const
    {
        if (!m_on) return p;
        if (m_view.rotating) return Turn(p);
        if (mapAlways || m_view.scaling) return Map(p);
        return p;
    }
    // The link offset is added before the turn, so the shifted point is what circles the centre.
    // That centre is the pivot if one was set, otherwise the middle of the box as it was when the
    // drag began. The view keeps its angle in radians and it is converted to degrees here.
    GLPoint Turn(GLPoint p) const
    {
        const GLPoint centre = m_view.pivotSet ? m_view.pivot : m_view.startBox.Center();
        p += m_offset;
        p.Rotate(m_view.rotationAngle * 180.0 / kPi, centre);
        return p;
    }
    // Carries a point from the box at the start of the drag into the present one. With the old
    // left edge at 10, a factor of 2 and the new left edge at 30, x = 15 becomes (15 - 10) * 2 +
    // 30 = 40. Factors of 1 leave a plain move. Copying p first keeps its remaining fields.
    GLPoint Map(const GLPoint& p) const
    {
        GLPoint q = p;
        q.x = (p.x - m_view.startBox.min.x) * m_view.scaleFactors.x + m_view.currentBox.min.x;
        q.y = (p.y - m_view.startBox.min.y) * m_view.scaleFactors.y + m_view.currentBox.min.y;
        return q;
    }
    bool NonUniform() const { return m_view.scaleFactors.x != m_view.scaleFactors.y; }
    double SmallerFactor() const { return std::min(m_view.scaleFactors.x, m_view.scaleFactors.y); }

private:
    const ViewDrawState& m_view;
    GLPoint m_offset;
    bool m_on;
};

// The removed piece of a trim mark in the element's own position unit, whose
// whole length is `end` (1 for arcs and circles, the segment count for Beziers).
void TrimInterval(const VCadObject& e, double end, double& a, double& b)
{
    switch (e.trimMode) {
        case 0:
            a = PositionAlongObject(e.trimPoints[0], e);
            b = PositionAlongObject(e.trimPoints[1], e);
            break;
        case 1:
            a = 0.0;
            b = PositionAlongObject(e.trimPoints[1], e);
            break;
        case 2:
            a = PositionAlongObject(e.trimPoints[1], e);
            b = end;
            break;
        default:
            a = 0.0;
            b = end;
            break;
    }
}

// Vertices of the circle about c from angle `from` on to `to` (dir 1 or -1),
// the last exactly at `to`. A part shorter than the step takes a fifth of it.
void ArcRun(const GLPoint& c, double r, double from, double to, double dir, double step)
{
    const double remaining = dir * (to - from);
    if (remaining <= 0.0) return;
    // The floor of 0.0001 keeps the loop short on tiny remainders: 0.005 left with step 0.01 is
    // walked in steps of 0.001, while 0.00005 left yields just the closing vertex.
    if (step > remaining) step = std::max(remaining / 5.0, 0.0001);
    for (double t = from + dir * step; dir * (to - t) > 0.0; t += dir * step)
        glVertex3d(c.x + r * std::cos(t), c.y + r * std::sin(t), 0.0);
    glVertex3d(c.x + r * std::cos(to), c.y + r * std::sin(to), 0.0);
}

// Draws a band from three quarters of the radius out to the radius, in view units. Without a
// quadric nothing is drawn.
void Ring(const GLPoint& p, double radius)
{
    GLUquadric* q = ViewQuadric();
    if (!q) return;
    glTranslated(p.x, p.y, 0.0);
    gluPartialDisk(q, 0.75 * radius, radius, 20, 20, 0.0, 360.0);
    // The move is undone by hand because the callers' glPushAttrib does not save the matrix; left
    // in place it would shift whatever is drawn next.
    glTranslated(-p.x, -p.y, 0.0);
}
}  // namespace

// The index i is the element's place in its contour; the drawing methods use it to fill the marker
// of element 0, where the contour starts. An element of a selected contour gets no hover look.
void CDrawing::DrawElement(VCadObject* e, int i, bool selected)
{
    const bool hoverLook = e->hovered && ContourSelection(e) == 0;
    if (hoverLook) {
        glLineWidth(2.0f);
        glEnable(GL_LINE_STIPPLE);
        // The pattern is read from its lowest bit, so one pixel in sixteen is left out and the
        // line looks almost solid.
        glLineStipple(1, 0xFFFE);
    }
    switch (e->kind) {
        case VCadObject::line:
            DrawLine(e, i, selected);
            break;
        case VCadObject::bezier:
            DrawBezier(e, false, i, selected);
            break;
        case VCadObject::circle:
            DrawCircle(e, i, selected);
            break;
        case VCadObject::arcKind:
            DrawArc(e, i, selected);
            break;
        case VCadObject::polyline:
            DrawPolyline(e, i, selected);
            break;
        default:
            break;
    }
    if (hoverLook) {
        glLineWidth(1.0f);
        glDisable(GL_LINE_STIPPLE);
        // Drawing the hover look uses the flag up, so it has to be set again before the next
        // drawing that should show it.
        e->hovered = false;
    }
    if (ViewDrawingState().keyPointsShown && ContourSelection(e) == 1)
        for (const RefNode& n : e->nodes) DrawDiskMarker(n.point, false, false, 6);
}

void CDrawing::DrawLine(VCadObject* e, int i, bool selected)
{
    if (e->points.empty()) return;
    const DragPreview drag(m_LinkOffset, selected);
    const GLPoint s = drag.Point(e->GetPoint(0), true);
    // A line with a single point is still being placed, so its other end follows the cursor.
    const GLPoint t =
        drag.Point(e->GetPointCount() == 1 ? ViewCursorPosition() : e->GetPoint(1), true);
    if (e->trimMarked) {
        e->trimMarked = false;
        // Saves the pen and the stipple state, so the trim colours and the disabled stipple end at
        // glPopAttrib.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LINE_STIPPLE);
        auto rest = [selected] {
            if (selected)
                glColor4d(0.0, 0.0, 0.0, 1.0);
            else
                glColor3d(0.4, 0.4, 0.0);
        };
        const GLPoint& p0 = e->trimPoints[0];
        const GLPoint& p1 = e->trimPoints[1];
        // Each segment shows the colour of its second vertex.
        glBegin(GL_LINE_STRIP);
        // The first vertex takes the pen already in force. In mode 0 the piece from s to the first
        // trim point therefore keeps that pen, the piece between the trim points is red and the
        // remainder uses the rest colour. The trim points are used as stored, without the drag
        // preview.
        Vertex(s);
        switch (e->trimMode) {
            case 0:
                Vertex(p0);
                Red();
                Vertex(p1);
                rest();
                Vertex(t);
                break;
            case 1:
                Red();
                Vertex(p1);
                rest();
                Vertex(t);
                break;
            case 2:
                glColor3d(0.0, 0.0, 0.0);
                Vertex(p1);
                Red();
                Vertex(t);
                break;
            default:
                Red();
                Vertex(t);
                break;
        }
        glEnd();
        glPopAttrib();
    } else {
        // A selected element, or one under a group pen, keeps the colour set before this call.
        if (!selected && !m_bGroupPen) Colour(kLineColour);
        Segment(s, t);
    }
    // The marker appears only on lines longer than 25 pixels (a fifth of the length must exceed
    // 5), so it does not swamp a short one.
    if (selected && ViewDrawingState().nodeEdit && s.Distance2D(t) / 5.0 > 5.0 * Px())
        DrawSquareMarker(s, i == 0, false);
}

// Handles three stages by point count: one point gives a straight band to the cursor, two give a
// trial arc through the cursor, and three or more give the finished arc. The finished arc is drawn
// as one strip in three runs, before, inside and after the trimmed piece, with the colour changed
// between them.
void CDrawing::DrawArc(VCadObject* e, int i, bool selected)
{
    const int count = e->GetPointCount();
    if (count == 0) return;
    if (count == 1) {
        Segment(e->GetPoint(0), ViewCursorPosition());
        return;
    }
    GLPoint s, t, centre;
    if (count == 2) {
        // The arc tool's rubber band: from the start through the cursor to the end.
        const GLPoint cursor = ViewCursorPosition();
        e->SolveArcThrough(cursor);
        // When no arc can be solved through the cursor, the straight chord between the two ends
        // stands in for it.
        if (!e->arc.valid) {
            Segment(e->GetPoint(0), e->GetPoint(1));
            return;
        }
        s = e->GetPoint(0);
        t = e->GetPoint(1);
        centre = e->arc.centre;
        SweepThrough(s, t, cursor, centre, e->arc.ccw, e->arc.sweep);
    } else {
        // A finished arc stores its start, centre and end in that order.
        s = e->GetPoint(0);
        centre = e->GetPoint(1);
        t = e->GetPoint(2);
        const DragPreview drag(m_LinkOffset, selected);
        if (drag.Scaling()) {
            // Unequal factors turn a circular arc into an elliptical one, which a centre and
            // radius cannot describe, so an unlocked arc is converted to a Bezier. Index -1 and
            // selected = false keep DrawBezier from treating it as the contour's first or selected
            // element; the curve still follows the scaling, because DrawBezierCurve takes the
            // selection from the owner.
            if (e->kind == VCadObject::arcKind && !Locked("LockArcs") && drag.NonUniform()) {
                e->ToBezier();
                DrawBezier(e, false, -1, false);
                return;
            }
            s = drag.Map(s);
            t = drag.Map(t);
            // The centre is worked out afresh from the mapped ends. Mapping it directly under
            // unequal factors would in general leave it at different distances from the two ends.
            centre = e->CalcArcCentre(s, t);
        } else if (drag.Rotating()) {
            s = drag.Turn(s);
            t = drag.Turn(t);
            centre = drag.Turn(centre);
        }
    }
    double a = 0.0, b = 0.0;
    if (e->trimMarked) TrimInterval(*e, 1.0, a, b);

    GLfloat pen[4];
    // The pen must be read before the strip begins, as OpenGL allows no glGet between glBegin and
    // glEnd. A selected, trimmed arc returns to this colour after its red piece.
    glGetFloatv(GL_CURRENT_COLOR, pen);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const double sweep = e->arc.sweep;
    const double r = centre.Distance2D(s);
    // The lower bound keeps the step above zero, without which ArcRun would not advance.
    const double step = std::clamp(sweep * r / (4.0 * Px()), 0.0001, 0.01);
    const bool ccw = e->arc.ccw;
    const double dir = ccw ? 1.0 : -1.0;
    // A clockwise arc runs downwards from a start raised by a full turn, which is the same place
    // on the circle. Starting at angle 0 with a quarter sweep, it goes from 6.283 to 4.712.
    const double a0 = ccw ? Angle(s, centre) : Angle(s, centre) + kTwoPi;
    // The trim positions are fractions of the sweep: a = 0.25 and b = 0.5 of a half circle
    // starting at 0 cut from 0.785 to 1.571. Without a trim mark both are 0, so the first two runs
    // below are empty and the third draws the whole arc.
    const double cutStart = a0 + dir * a * sweep, cutEnd = a0 + dir * b * sweep;
    const bool own = !selected && !m_bGroupPen;

    glBegin(GL_LINE_STRIP);
    if (own) Colour(kArcColour);
    glVertex3d(centre.x + r * std::cos(a0), centre.y + r * std::sin(a0), 0.0);
    ArcRun(centre, r, a0, cutStart, dir, step);
    if (e->trimMarked) Red();
    ArcRun(centre, r, cutStart, cutEnd, dir, step);
    if (e->trimMarked && !selected)
        glColor3d(0.0, 0.0, 0.0);
    else if (own)
        Colour(kArcColour);
    else if (e->trimMarked)
        glColor4fv(pen);
    // The rest starts where the strip is: a piece that runs backwards was skipped.
    const double reached = dir * std::max(dir * cutStart, dir * cutEnd);
    ArcRun(centre, r, reached, a0 + dir * sweep, dir, step);
    // Ends on the arc's own end point, which closes any small gap left by computing the end from
    // centre, radius and sweep.
    Vertex(t);
    glEnd();

    // The chord between the ends, not the length of the arc, must exceed 80 pixels.
    if (selected && s.Distance2D(t) / 10.0 > 8.0 * Px()) DrawSquareMarker(s, i == 0, false);
    e->trimMarked = false;
}

// The strip starts and ends at angle 0, to the right of the centre. The removed piece may span
// that place, so the runs are ordered in one of two ways. Fewer than three points draw nothing.
void CDrawing::DrawCircle(VCadObject* e, int i, bool selected)
{
    (void)i;
    if (e->GetPointCount() < 3) return;
    GLPoint centre = e->GetPoint(1);
    GLPoint end = e->GetPoint(2);
    // The radius is the distance from the first point to the centre, which is the second.
    double r = e->GetPoint(0).Distance2D(centre);
    const DragPreview drag(m_LinkOffset, selected);
    if (drag.Scaling()) {
        // Unequal factors would make an ellipse, so an unlocked circle is converted and drawn as a
        // Bezier instead.
        if (e->kind == VCadObject::circle && !Locked("LockCircles") && drag.NonUniform()) {
            e->ToBezier();
            DrawBezier(e, false, -1, false);
            return;
        }
        centre = drag.Map(centre);
        // A locked circle stays round by taking the smaller factor: radius 10 under factors 2 and
        // 1.5 becomes 15.
        r *= drag.SmallerFactor();
        end = centre + GLPoint(r, 0.0, 0.0, 0.0);
    } else if (drag.Rotating()) {
        centre = drag.Turn(centre);
        // The end stays at angle 0 instead of turning with the box, because the strip also starts
        // there; a turned end would add a chord across the circle.
        end = centre + GLPoint(r, 0.0, 0.0, 0.0);
    }
    double a = 0.0, b = 0.0;
    const bool trim = e->trimMarked;
    if (trim) TrimInterval(*e, 1.0, a, b);

    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    if (!selected && !m_bGroupPen) Colour(kCircleColour);
    const double step = std::clamp(kTwoPi * r / (4.0 * Px()), 0.0001, 0.01);
    glBegin(GL_LINE_STRIP);
    glVertex3d(centre.x + r, centre.y, 0.0);
    // An unmarked circle has a and b both 0 and comes here: the first two runs are empty and the
    // third draws the full turn. A marked piece from 0.25 to 0.5 is red from a quarter turn to a
    // half turn.
    if (b > a || (a == 0.0 && b == 0.0)) {
        ArcRun(centre, r, 0.0, kTwoPi * a, 1.0, step);
        if (trim) Red();
        ArcRun(centre, r, kTwoPi * a, kTwoPi * b, 1.0, step);
        if (trim) glColor3d(0.0, 0.0, 0.0);
        ArcRun(centre, r, kTwoPi * b, kTwoPi, 1.0, step);
    } else {
        // The removed piece runs on past angle 0.
        Red();
        // With a = 0.75 and b = 0.25 the circle is red up to a quarter turn, black up to three
        // quarters and red again to the end. Equal positions other than 0 leave the black run
        // empty, so the whole circle is red.
        ArcRun(centre, r, 0.0, kTwoPi * b, 1.0, step);
        glColor3d(0.0, 0.0, 0.0);
        ArcRun(centre, r, kTwoPi * b, kTwoPi * a, 1.0, step);
        Red();
        ArcRun(centre, r, kTwoPi * a, kTwoPi, 1.0, step);
    }
    Vertex(end);
    glEnd();
    e->trimMarked = false;
}

// Draws the curve, whole or split at its trim mark, and then the node and handle markers when
// nodes are being edited. A single point gives a straight band to the cursor.
void CDrawing::DrawBezier(VCadObject* e, bool toCursor, int i, bool selected)
{
    const int count = e->GetPointCount();
    if (count == 0) return;
    const GLPoint cursor = ViewCursorPosition();
    if (count == 1) {
        Segment(e->GetPoint(0), cursor);
        return;
    }
    if (e->trimMarked) {
        e->trimMarked = false;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LINE_STIPPLE);
        // Neighbouring segments share an anchor, so 4 points make 1 segment and 7 make 2; the
        // integer division drops the extra point. Positions on the curve are counted in these
        // segments, so 1.5 is a position within the second one.
        const double k = count / 3;
        double a = 0.0, b = 0.0;
        TrimInterval(*e, k, a, b);
        auto tail = [] { glColor3d(0.0, 0.4, 0.4); };
        switch (e->trimMode) {
            case 0:
                // This piece is drawn in the pen in force on entry, since no colour has been set
                // yet.
                DrawBezierRange(e, 0.0, a);
                Red();
                DrawBezierRange(e, a, b);
                tail();
                DrawBezierRange(e, b, k);
                break;
            case 1:
                Red();
                DrawBezierRange(e, 0.0, b);
                tail();
                DrawBezierRange(e, b, k);
                break;
            case 2:
                // The piece removed here starts at a: drawn from b it would not show.
                tail();
                DrawBezierRange(e, 0.0, a);
                Red();
                DrawBezierRange(e, a, k);
                break;
            default:
                Red();
                DrawBezierCurve(e, toCursor);
                break;
        }
        glPopAttrib();
    } else {
        if (!selected && !m_bGroupPen) Colour(kBezierColour);
        DrawBezierCurve(e, toCursor);
    }

    const ViewDrawState& view = ViewDrawingState();
    const double px = Px();
    // Editing markers need at least one full segment and a contour with a selection state other
    // than 0. They give way to the selection box and to the group pen.
    if (count > 3 && view.nodeEdit && !ViewSelectionBoxShown() && !m_bGroupPen &&
        ContourSelection(e) != 0) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        const double d = e->GetPoint(0).Distance2D(e->GetPoint(3));
        // Only the first segment is measured: its end anchors must be more than 50 pixels apart,
        // and the result holds for the whole curve.
        const bool roomy = d / 10.0 > 5.0 * px;
        if (roomy)
            for (int j = 0; j < count; j += 3)
                DrawSquareMarker(e->GetPoint(j), i == 0 && j == 0, false);
        glColor4d(0.0, 0.0, 0.0, 1.0);
        if (!view.nodeDragging && roomy) {
            for (int n = 0; n < e->spline.GetNodeCount(); ++n) {
                const BezierNode node = e->spline.GetNode(n);
                if (node.m_nIndex < 0 || node.m_nIndex >= count) continue;
                const GLPoint anchor = e->GetPoint(node.m_nIndex);
                // A node's marker shows only while the cursor is nearer to the anchor than three
                // times the marker's own distance. A marker 20 units away appears within 60 units.
                if (anchor.Distance2D(cursor) >= 3.0 * anchor.Distance2D(node.m_Marker)) continue;
                glColor4d(0.0, 0.0, 0.0, 0.5);
                Segment(anchor, node.m_Marker);
                DrawSquareMarker(node.m_Marker, false, false);
            }
        }
        // Stopping at count - 3 keeps j + 3 inside the points: with 7 points j takes 0 and 3, and
        // the last anchor read is 6.
        for (int j = 0; j < count - 3; j += 3) {
            const GLPoint c = e->GetPoint(j), h1 = e->GetPoint(j + 1);
            const GLPoint h2 = e->GetPoint(j + 2), w = e->GetPoint(j + 3);
            glColor4d(0.0, 0.0, 0.0, 0.5);
            // A handle appears when the cursor is within 1.2 times its length of its anchor. A
            // handle of zero length fails the strict comparison and stays hidden.
            const bool first = c.Distance2D(cursor) < 1.2 * h1.Distance2D(c);
            const bool second = w.Distance2D(cursor) < 1.2 * h2.Distance2D(w);
            if (first) Segment(c, h1);
            if (second) Segment(w, h2);
            if (first) DrawDiskMarker(h1, true, false, 7);
            if (second) DrawDiskMarker(h2, true, false, 7);
        }
        glPopAttrib();
    }
    if (selected && !m_bGroupPen && view.nodeEdit) DrawSquareMarker(e->GetPoint(0), i == 0, false);
}

// Draws from a cache holding one run of flattened points per segment. The cached points are free
// of any drag; the preview is applied to each vertex as it is drawn, so dragging the box needs no
// new flattening. Returns the first cached point without the preview, or a zero point if there is
// none.
GLPoint CDrawing::DrawBezierCurve(VCadObject* e, bool toCursor)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Must come before any Flatten call below, since the tolerance follows the size of a pixel in
    // the current view.
    e->spline.SetTolerances(Px(), -0.9999);
    auto& cache = e->flatSegments;
    const int changed = e->arc.changedIndex;
    const bool resized = ViewDrawingState().resized;
    const int entries = static_cast<int>(cache.size());
    if (cache.empty() || changed != -1 || resized) {
        // Everything is flattened again when the cache is empty, the view was resized, or the
        // changed index is greater than the number of cached segments. A value of -1 means that no
        // point has moved.
        if (changed == -1 || changed > entries || resized || cache.empty()) {
            cache.clear();
            for (int j = 0; j < e->GetPointCount() / 3; ++j)
                cache.push_back(e->spline.Flatten(j, j + 1));
        } else {
            // Only the segments either side of the moved point can have changed.
            const int h = changed / 3;
            // With 3 cached segments and point 3 moved, h is 1 and segments 0 and 1 are redone.
            // Both bounds keep j within the cache.
            for (int j = std::max(h - 1, 0); j <= std::min(h + 1, entries / 3); ++j)
                cache[static_cast<size_t>(j)] = e->spline.Flatten(j, j + 1);
        }
        // Marks the cache as current, so the next drawing can reuse it.
        e->arc.changedIndex = -1;
    }
    // The owner's selection is used because this method is not told the caller's, and DrawArc and
    // DrawCircle pass false for a curve they have just converted.
    const DragPreview drag(m_LinkOffset, e->owner && e->owner->selection == 1);
    glBegin(GL_LINE_STRIP);
    for (const std::vector<GLPoint>& run : cache)
        for (const GLPoint& p : run) Vertex(drag.Point(p, false));
    if (toCursor) Vertex(drag.Point(ViewCursorPosition(), false));
    glEnd();
    glPopAttrib();
    for (const std::vector<GLPoint>& run : cache)
        if (!run.empty()) return run.front();
    return GLPoint(0.0, 0.0, 0.0, 0.0);
}

// Draws the part from t0 to t1, counted in segments, in the current colour. It flattens the part
// on each call and leaves the cache alone, since trim positions can fall inside a segment. Returns
// the first point without the preview, or a zero point for an empty run.
GLPoint CDrawing::DrawBezierRange(VCadObject* e, double t0, double t1)
{
    const std::vector<GLPoint> run = e->spline.Flatten(t0, t1);
    const DragPreview drag(m_LinkOffset, e->owner && e->owner->selection == 1);
    glBegin(GL_LINE_STRIP);
    for (const GLPoint& p : run) Vertex(drag.Point(p, false));
    glEnd();
    return run.empty() ? GLPoint(0.0, 0.0, 0.0, 0.0) : run.front();
}

void CDrawing::DrawPolyline(VCadObject* e, int i, bool selected)
{
    if (e->points.empty()) return;
    const DragPreview drag(m_LinkOffset, selected);
    glBegin(GL_LINE_STRIP);
    for (const ElementPoint& p : e->points) Vertex(drag.Point(p.point, true));
    glEnd();
    if (selected) DrawSquareMarker(e->GetPoint(0), i == 0, false);
}

void CDrawing::DrawSquareMarker(const GLPoint& p, bool fill, bool alert)
{
    if (ViewSelectionBoxShown() || m_bGroupPen) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Half the side is 5 pixels in view units, so the square stays 10 pixels wide at any zoom.
    const float h = static_cast<float>(5.0 * Px());
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    // Alert wins over fill. The plain case has alpha 0, so with the blending that DrawContour sets
    // up only the outline shows.
    if (alert)
        glColor4d(1.0, 0.2, 0.2, 0.5);
    else if (fill)
        glColor4d(0.2, 1.0, 0.2, 0.5);
    else
        glColor4d(1.0, 1.0, 1.0, 0.0);
    glBegin(GL_QUADS);
    glVertex3f(x - h, y - h, 0.0f);
    glVertex3f(x + h, y - h, 0.0f);
    glVertex3f(x + h, y + h, 0.0f);
    glVertex3f(x - h, y + h, 0.0f);
    glEnd();
    glColor4d(0.0, 0.0, 0.0, 0.5);
    glBegin(GL_LINE_STRIP);
    glVertex3f(x - h, y - h, 0.0f);
    glVertex3f(x + h, y - h, 0.0f);
    glVertex3f(x + h, y + h, 0.0f);
    glVertex3f(x - h, y + h, 0.0f);
    // A line strip does not close itself, so the first corner is repeated.
    glVertex3f(x - h, y - h, 0.0f);
    glEnd();
    glPopAttrib();
}

// The radius is given in pixels: 6 gives a ring with a hole of 4.5 pixels radius. Alert wins over
// dark.
void CDrawing::DrawDiskMarker(const GLPoint& p, bool dark, bool alert, int radius)
{
    if (m_bGroupPen) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (alert)
        glColor4d(1.0, 0.2, 0.2, 0.5);
    else if (dark)
        glColor4d(0.0, 0.0, 0.0, 0.8);
    else
        glColor4d(0.2, 0.2, 1.0, 0.5);
    Ring(p, radius * Px());
    glPopAttrib();
}

// Unlike the two markers above, this one is drawn under a group pen too. Selected wins over
// highlighted, and also widens the ring from 7 to 9 pixels.
void CDrawing::DrawRefPointMarker(const GLPoint& p, bool highlighted, bool selected)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (selected)
        glColor4d(0.7, 0.7, 0.7, 1.0);
    else if (highlighted)
        glColor4d(1.0, 0.0, 0.0, 0.8);
    else
        glColor4d(0.0, 0.0, 1.0, 0.5);
    Ring(p, (selected ? 9.0 : 7.0) * Px());
    glPopAttrib();
}

// Sets up the line state and the contour's pen, and then draws the elements in order. They rely on
// this state: the markers need blending for their alpha values, and the trim colours need flat
// shading.
void CDrawing::DrawContour(VCadContour* c, VCadGroup* group)
{
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With smooth shading the trim colours would fade into each other along a segment instead of
    // changing at a vertex.
    glShadeModel(GL_FLAT);
    SetContourPen(c, group);
    const bool selected = c->selection == 1;
    if (selected) ViewDrawingState().anyContourSelected = true;
    if (m_bShowNodeTree && selected) m_ContourNode.Draw(c);
    for (int i = 0; i < c->GetCount(); ++i) {
        VCadObject* e = c->GetObject(i);
        DrawElement(e, i, selected);
        if (m_bShowElementBoxes) m_Intersector.DrawObjectBoxes(e);
    }
    // The count is tested first, so an empty contour is not asked for its last object. An open,
    // selected contour gets a red end marker when its ends lie more than 100 pixels apart.
    if (c->GetCount() > 0 && selected && !c->IsClosed()) {
        const GLPoint end = c->GetLastObject()->GetLastPoint();
        if (end.Distance2D(c->GetFirstObject()->GetFirstPoint()) / 10.0 > 10.0 * Px())
            DrawSquareMarker(end, true, true);
    }
    c->drawnMark = true;
    glDisable(GL_LINE_STIPPLE);
}
