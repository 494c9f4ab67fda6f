// The element under construction as a rubber band to the cursor. Nothing
// drawn here is kept: the spiral and the vine are built into temporary
// elements and dropped in the same frame.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "companion/document/Drawing.h"
#include "companion/document/HarrisVine.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"

namespace {
constexpr double kTwoPi = 2.0 * 3.141592653589793;

void Segment(const GLPoint& a, const GLPoint& b)
{
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
}

// The full circle about c, open at angle 0 by less than a step.
void CircleStrip(const GLPoint& c, double r, double step)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_LINE_STRIP);
    // A step of 0.1 gives 63 points, from 0 to 6.2, and leaves a gap of about 0.083 radians.
    for (double t = 0.0; t < kTwoPi; t += step)
        glVertex3d(c.x + r * std::cos(t), c.y + r * std::sin(t), 0.0);
    glEnd();
}
}  // namespace

// Draws nothing without a document, a tool element or a first point. Each kind then combines its
// fixed points with the present cursor position, so the picture follows the mouse without the
// cursor being added to the points.
void CDrawing::DrawToolElement()
{
    VCadObject* e = g_pPlumoDoc ? g_pPlumoDoc->m_pToolObject : nullptr;
    if (!e || e->points.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    if (!e->keep) return;
    // The pen of the last contour drawn belongs to that frame: previews show
    // their element colours.
    m_bGroupPen = false;
    glColor3d(0.0, 0.0, 0.0);
    switch (e->kind) {
        case VCadObject::line:
            DrawLine(e, -1, false);
            break;
        case VCadObject::bezier:
            DrawBezier(e, true, -1, false);
            break;
        case VCadObject::arcKind:
            DrawArc(e, -1, false);
            break;
        case VCadObject::circle3Point:
            DrawCircle3PointPreview(e);
            break;
        case VCadObject::boxKind:
            DrawBoxPreview(e);
            break;
        case VCadObject::circleCentre:
            DrawCircleCentrePreview(e);
            break;
        case VCadObject::ruler:
            DrawRulerPreview(e);
            break;
        case VCadObject::spiral:
            DrawSpiralPreview(e);
            break;
        case VCadObject::vine:
            DrawVinePreview(e);
            break;
        default:
            break;
    }
}

// The first point and the cursor are opposite corners; the other two mix their coordinates, so
// dragging in any direction works.
void CDrawing::DrawBoxPreview(VCadObject* e)
{
    if (e->points.empty()) return;
    const GLPoint p = e->GetPoint(0), c = ViewCursorPosition();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glBegin(GL_LINE_STRIP);
    glVertex2d(p.x, p.y);
    glVertex2d(c.x, p.y);
    glVertex2d(c.x, c.y);
    glVertex2d(p.x, c.y);
    glVertex2d(p.x, p.y);
    glEnd();
    glPopAttrib();
}

void CDrawing::DrawCircleCentrePreview(VCadObject* e)
{
    if (e->GetPointCount() != 1) return;
    // This writes to the tool element itself, not to a copy.
    e->arc.sweep = kTwoPi;
    const GLPoint c = e->GetPoint(0);
    double r = c.Distance(ViewCursorPosition());
    // A cursor exactly on the centre would otherwise divide by zero in the step below.
    if (r == 0.0) r = 0.01;
    // The step aims at chords of about four pixels: at 0.5 units per pixel and radius 100 it is 2
    // / 100 = 0.02 radians, a chord of 2 units. The upper limit of 0.1 keeps small circles round,
    // and the lower one bounds the number of points for huge circles.
    CircleStrip(c, r, std::clamp(4.0 * ViewUnitsPerPixel() / r, 0.0001, 0.1));
}

// With one point this is a plain line to the cursor. With two, the arc is solved again for every
// cursor position; with more, an arc that is already valid is kept.
void CDrawing::DrawCircle3PointPreview(VCadObject* e)
{
    if (e->points.empty()) return;
    const GLPoint cursor = ViewCursorPosition();
    if (e->GetPointCount() == 1) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        Segment(e->GetPoint(0), cursor);
        glPopAttrib();
        return;
    }
    if (e->GetPointCount() == 2 || !e->arc.valid) {
        e->SolveArcThrough(cursor);
        // When no circle can be solved through the points, the line between the two fixed ones is
        // shown instead.
        if (!e->arc.valid) {
            Segment(e->GetPoint(0), e->GetPoint(1));
            return;
        }
    }
    const GLPoint c = e->arc.centre;
    const double r = e->GetPoint(0).Distance2D(c);
    CircleStrip(c, r, std::clamp(kTwoPi * r / (4.0 * ViewUnitsPerPixel()), 0.0001, 0.1));
    glBegin(GL_LINE_STRIP);
    for (const GLPoint& p : {e->GetPoint(0), e->GetPoint(1), cursor}) glVertex3d(p.x, p.y, p.z);
    glEnd();
}

void CDrawing::DrawRulerPreview(VCadObject* e)
{
    if (!e->points.empty()) Segment(e->GetPoint(0), ViewCursorPosition());
}

void CDrawing::DrawSpiralPreview(VCadObject* e)
{
    if (e->points.empty()) return;
    bool capped = false;
    const auto arcs = SpiralArcs(e->GetPoint(0), ViewCursorPosition(), m_SpiralRatio,
                                 m_SpiralDamping, m_SpiralInitial, capped);
    // The arcs belong to the local list and go with it on return.
    for (const auto& arc : arcs) DrawArc(arc.get(), -1, false);
}

void CDrawing::DrawVinePreview(VCadObject* e)
{
    if (e->points.empty()) return;
    const GLPoint p0 = e->GetPoint(0), cursor = ViewCursorPosition();
    // The drag direction sets the vine's angle, less the stem's lean. With the cursor on the start
    // point atan2 gives 0.
    const double a = std::atan2(cursor.y - p0.y, cursor.x - p0.x);
    // The vine has to be updated before its root is fetched, as the nodes drawn come from this
    // drag.
    m_Vine.UpdateFromDrag(p0, cursor);
    if (const VineNode* root = m_Vine.GetRoot())
        DrawVineNode(root, a - CHarrisVine::kStemLean, p0, 0);
}

// Walks the node tree, drawing each node before its children. At 0.2 units per pixel the size
// limit is 1 unit, so a node whose rectangle is lower than that is skipped together with
// everything below it.
void CDrawing::DrawVineNode(const VineNode* node, double angle, const GLPoint& start, int depth)
{
    ++depth;
    // A branch ends where its pieces would be smaller than a few pixels.
    if (5.0 * ViewUnitsPerPixel() > node->rectangle.max.y - node->rectangle.min.y) return;
    // Both work elements are members shared by every level of the recursion. They are refilled
    // from the templates here and drawn before the children are visited, because a child's call
    // overwrites them.
    m_WorkElementA.CopyFrom(m_Vine.GetTemplate(0));
    m_WorkElementB.CopyFrom(m_Vine.GetTemplate(1));
    m_WorkElementA.PlaceAsVineCopy(*node, angle, start);
    m_WorkElementB.PlaceAsVineCopy(*node, angle, start);
    // The root shows only its second side, as the placement makes it.
    if (depth != 1) DrawArc(&m_WorkElementA, -1, false);
    DrawArc(&m_WorkElementB, -1, false);
    if (node->turnedChild) DrawVineNode(node->turnedChild.get(), angle, start, depth);
    if (node->straightChild) DrawVineNode(node->straightChild.get(), angle, start, depth);
}
