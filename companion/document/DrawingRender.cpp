// The drawing pass of one frame: generator previews, groups (as outlines, as
// lit solids or with their photos, linked groups turned with their driver),
// free contours, the preview lists, reference points and the selection box.
#include <GL/gl.h>

#include <algorithm>
#include <limits>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/GeneratorPreview.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/ViewDrawState.h"
#include "platform/ui/Dialog.h"

namespace {
constexpr double kDegreesPerRadian = 180.0 / 3.141592653589793;
// The document's dialogs of the sea-shell and ring-pulley generators (their
// generator slots 2 and 3, kept one below their number).
constexpr int kPreviewSlots[] = {1, 2};

GLPoint Turned(GLPoint p, double radians, const GLPoint& centre)
{
    // A zero angle skips the rotation, so an unturned point keeps its exact coordinates. Angles
    // arrive here in radians, while Rotate is given degrees.
    if (radians != 0.0) p.Rotate(radians * kDegreesPerRadian, centre);
    return p;
}

GLPoint Styled(const GLPoint& p, const PreviewStyle* style)
{
    // Without a style the point passes unchanged. The order of the two steps matters: with centre
    // (0,0), offset (10,0) and a half turn, the point (1,0) goes to (-1,0) and then (9,0) when
    // rotateFirst is set, but to (11,0) and then (-11,0) when it is not.
    if (!style) return p;
    if (style->rotateFirst) return Turned(p, style->angle, style->centre) + style->offset;
    return Turned(p + style->offset, style->angle, style->centre);
}
}  // namespace

// Bounds the preview lines as Render shows them, because both pass each point through Styled. With
// no points at all the box stays inverted, min at plus infinity and max at minus infinity, so a
// caller has to test for that before using it as an extent.
GLBounds CDrawing::GetPreviewBox() const
{
    constexpr double kFar = std::numeric_limits<double>::infinity();
    GLBounds box;
    box.min = GLPoint(kFar, kFar, 0.0, 0.0);
    box.max = GLPoint(-kFar, -kFar, 0.0, 0.0);
    for (size_t i = 0; i < m_PreviewLines.size(); ++i) {
        // Styles are matched to lines by index and the list may be shorter; lines beyond its end
        // count as unstyled.
        const PreviewStyle* style = i < m_PreviewStyles.size() ? &m_PreviewStyles[i] : nullptr;
        for (const GLPoint& p : m_PreviewLines[i]) {
            const GLPoint q = Styled(p, style);
            box.min.x = std::min(box.min.x, q.x);
            box.min.y = std::min(box.min.y, q.y);
            box.max.x = std::max(box.max.x, q.x);
            box.max.y = std::max(box.max.y, q.y);
        }
    }
    return box;
}

void CDrawing::Render()
{
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    if (g_pPlumoDoc)
        for (int slot : kPreviewSlots)
            if (auto* p = dynamic_cast<CGeneratorPreview*>(g_pPlumoDoc->m_pDialogs[slot]))
                p->DrawPreview();

    // Contour and group marks are both reset before anything is drawn, since the passes below use
    // them to avoid drawing something twice.
    ClearDrawnMarks();
    for (VCadGroup* g : m_Groups) g->marked = false;
    // Linked groups first: turning one draws the groups it drives.
    for (VCadGroup* g : m_Groups)
        if (!g->marked && !g->links.empty()) DrawGroup(g, GLPoint(0.0, 0.0, 0.0, 0.0));
    // Turning a driven group leaves its own offset in m_LinkOffset. The reset keeps that offset
    // away from the free contours when the next loop has nothing left to draw.
    m_LinkOffset = GLPoint(0.0, 0.0, 0.0, 0.0);
    for (VCadGroup* g : m_Groups)
        if (!g->marked) DrawGroup(g, GLPoint(0.0, 0.0, 0.0, 0.0));
    for (VCadGroup* g : m_Groups) g->marked = false;
    for (VCadContour* c : m_Contours)
        if (!c->drawnMark && c->groups.empty()) DrawContour(c, nullptr);

    if (!m_PreviewLines.empty()) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glLineWidth(2.0f);
        glDisable(GL_LINE_STIPPLE);
        for (size_t i = 0; i < m_PreviewLines.size(); ++i) {
            const std::vector<GLPoint>& run = m_PreviewLines[i];
            if (run.empty()) continue;
            const PreviewStyle* style = i < m_PreviewStyles.size() ? &m_PreviewStyles[i] : nullptr;
            if (style)
                glColor3d(style->r, style->g, style->b);
            else
                glColor3d(0.0, 0.0, 0.0);
            glBegin(GL_LINE_STRIP);
            for (const GLPoint& q : run) {
                const GLPoint p = Styled(q, style);
                glVertex3d(p.x, p.y, 0.0);
            }
            glEnd();
        }
        glPopAttrib();
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LINE_STIPPLE);
    for (const GLPoint& p : m_PreviewMarks) DrawRefPointMarker(p, true, false);
    glPopAttrib();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1.0f);
    glColor3d(0.0, 0.0, 0.0);
    // Testing i + 2 avoids subtracting from an unsigned size and ignores an incomplete last
    // triple: with 7 points the loop runs for 0 and 3 and stops at 6, because 8 is not below 7.
    for (size_t i = 0; i + 2 < m_PreviewTriangles.size(); i += 3) {
        glBegin(GL_LINE_STRIP);
        for (size_t k = i; k < i + 3; ++k)
            glVertex3d(m_PreviewTriangles[k].x, m_PreviewTriangles[k].y, 0.0);
        glEnd();
    }
    glPopAttrib();

    const ViewDrawState& view = ViewDrawingState();
    if (!view.refPointsHidden)
        for (const refpnt& r : m_RefPoints)
            DrawRefPointMarker(r.point, r.point == view.snapPoint, r.selected);
    if (ViewSelectionBoxShown() && !view.scaling) DrawViewSelectionBox();
    glLineWidth(1.0f);
}

// Draws one outermost group shifted by offset, then calls itself for the groups it drives while
// the user is rotating. The offset is zero for calls from Render and non-zero only for driven
// groups whose pivot has moved.
void CDrawing::DrawGroup(VCadGroup* g, const GLPoint& offset)
{
    m_LinkOffset = offset;
    // Inner groups are drawn through their outermost group only.
    if (g->contours.empty() || g->contours.front()->groups.empty() ||
        g->contours.front()->groups.back() != g)
        return;
    g->marked = true;
    const VCadContour* first = g->contours.front();
    ViewDrawState& view = ViewDrawingState();
    // The first contour's selection stands for the whole group, which is why the link loop below
    // sets it on every contour of a driven group.
    const bool transforming = (view.rotating || view.scaling) && first->selection == 1;
    if (first->selection == 1) {
        view.anyGroupSelected = true;
        if (g->photo) view.photoGroupSelected = true;
        if (g->solid.solidMode == 2) view.stlGroupSelected = true;
    }
    // A group with an outline is shown as a solid only while it is at rest; during rotation or
    // scaling its contours are drawn instead.
    if (!g->hasOutline || transforming) {
        for (VCadContour* c : g->contours) DrawContour(c, g);
        if (g->photo && g->photo->shown) {
            if (first->selection == 1) m_bSelPhoto = true;
            DrawGroupPhoto(g);
        }
    } else {
        if (first->selection == 1) m_bSelGrouped = true;
        DrawGroupSolid(g);
        // Only contours that are still unmarked after the solid has been drawn get their lines
        // here.
        for (VCadContour* c : g->contours)
            if (!c->drawnMark) DrawContour(c, g);
    }

    // Links are followed only while the view turns about this group's own pivot. The offset is
    // subtracted first because a driven group is called with view.pivot set to its pivot plus that
    // same offset, so the test also holds for it and chains of links continue.
    if (g->links.empty() || !ViewSelectionBoxShown() || !view.rotating || !view.pivotSet ||
        !(view.pivot - offset).IsNear(g->pivot, 0.01) || !g->pivotSet || !g_pPlumoDoc)
        return;
    // Groups may drive each other round in a circle: each is shown once on
    // the path from the group being turned.
    m_LinkPath.push_back(g);
    for (const GroupLink& link : g->links) {
        VCadGroup* t = g_pPlumoDoc->FindGroupByNameCrc(link.nameCrc);
        if (!t || std::find(m_LinkPath.begin(), m_LinkPath.end(), t) != m_LinkPath.end()) continue;
        const double a = view.rotationAngle;
        const GLPoint pivot = view.pivot;
        GLPoint off(0.0, 0.0, 0.0, 0.0);
        // With a driver pivot at (0,0), a driven pivot at (10,0) and a half turn, d is (10,0), its
        // turned copy is (-10,0) and the shift is (-20,0) plus the incoming offset. Without the
        // flag the driven group turns in place.
        if (link.pivotFlag) {
            // The driven group's pivot orbits the driver's by the angle.
            const GLPoint d = t->pivot - g->pivot;
            off = Turned(d, a, GLPoint(0.0, 0.0, 0.0, 0.0)) - d + offset;
        }
        // The ratio scales the driver's angle: 0.4 radians with a ratio of -0.5 turns the driven
        // group by -0.2. Further links multiply from there, as the recursive call reads this
        // changed angle.
        view.rotationAngle = a * link.ratio;
        view.pivot = t->pivot + off;
        // The view and the driven group's selection are altered only for the nested call. Each
        // value is put back afterwards, so the next link starts again from the driver's angle and
        // pivot.
        const int saved = t->selected;
        std::vector<int> selections;
        for (VCadContour* c : t->contours) {
            selections.push_back(c->selection);
            c->selection = 1;
        }
        t->selected = 1;
        DrawGroup(t, off);
        for (size_t i = 0; i < t->contours.size(); ++i) t->contours[i]->selection = selections[i];
        view.pivot = pivot;
        view.rotationAngle = a;
        t->selected = saved;
    }
    m_LinkPath.pop_back();
}

void CDrawing::DrawGroupSolid(VCadGroup* g)
{
    m_3dDisplay.SetupLights();
    m_3dDisplay.DrawSolid(g);
}

void CDrawing::DrawGroupPhoto(VCadGroup* g)
{
    if (!g->photo || g->photo->textureName == 0) return;
    glEnable(GL_LIGHTING);
    // The quad below spans g->box, so the bounds are refreshed before they are read.
    g->UpdateBounds();
    // Reversed on purpose: the transparency is the share of the drawing behind
    // that shows through.
    glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glBindTexture(GL_TEXTURE_2D, g->photo->textureName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    // White leaves the photo's colours untinted and only the alpha matters: with an opaque
    // texture, a transparency of 0.3 weights the photo by 0.7 and the drawing behind by 0.3.
    glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(ViewTransparency()));
    const GLBounds& b = g->box;
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, 1.0);
    glVertex3d(b.min.x, b.min.y, -0.1);
    glTexCoord2d(1.0, 1.0);
    glVertex3d(b.max.x, b.min.y, -0.1);
    glTexCoord2d(1.0, 0.0);
    glVertex3d(b.max.x, b.max.y, -0.1);
    glTexCoord2d(0.0, 0.0);
    glVertex3d(b.min.x, b.max.y, -0.1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}
