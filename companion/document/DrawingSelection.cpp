// Selection, its queries and the pens that show it.
#include <GL/gl.h>

#include <algorithm>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"

namespace {
// A contour lists its groups from the innermost to the outermost, so the last entry is the one
// that selection and drawing work with. A free contour gives null.
VCadGroup* Outermost(const VCadContour* c)
{
    return c->groups.empty() ? nullptr : c->groups.back();
}

// Null is ignored, so callers can pass Outermost's result directly. The list keeps the order of
// first appearance.
void AddOnce(std::vector<VCadGroup*>& list, VCadGroup* g)
{
    if (g && std::find(list.begin(), list.end(), g) == list.end()) list.push_back(g);
}

void Pen(float width, double r, double g, double b, bool stippled)
{
    glLineWidth(width);
    glColor3d(r, g, b);
    if (!stippled) return;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xFEFE);
}
}  // namespace

// Deselects everything except keep and, if keep is grouped, the other contours of its outermost
// group. With null, or for a free contour, no group is spared.
void CDrawing::ClearSelection(VCadContour* keep)
{
    // The flag drops even when keep stays selected; SetContourPen raises it again when it next
    // meets a contour in state 1.
    m_bHasSelection = false;
    SetViewAnchorContour(nullptr);
    SetViewAnchorGroup(nullptr);
    VCadGroup* kept = keep ? Outermost(keep) : nullptr;
    for (VCadContour* c : m_Contours) {
        if (c == keep) continue;
        VCadGroup* outer = Outermost(c);
        if (kept && outer) {
            if (outer == kept) continue;
            outer->selected = 0;
        }
        c->selection = 0;
        if (outer) outer->selected = 0;
    }
    for (refpnt& r : m_RefPoints) r.selected = false;
}

void CDrawing::SelectGroup(int index)
{
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it as it does
    // for one past the end.
    VCadGroup* g = m_Groups.at(static_cast<size_t>(index));
    g->selected = 1;
    for (VCadContour* c : g->contours) c->selection = 1;
    // Only the first group selected after a clear supplies the view's anchor; later ones join the
    // selection without moving it.
    if (!m_bHasSelection && !g->contours.empty()) {
        SetViewAnchorContour(g->contours.front());
        m_bHasSelection = true;
    }
}

// Touches the groups' own flags only; their contours keep their selection state.
void CDrawing::DeselectAllGroups()
{
    for (VCadGroup* g : m_Groups) g->selected = 0;
}

std::vector<VCadContour*> CDrawing::GetSelectedContours(int state) const
{
    std::vector<VCadContour*> out;
    for (VCadContour* c : m_Contours)
        if (c->selection == state) out.push_back(c);
    return out;
}

// One contour in the given state is enough to list its outermost group.
std::vector<VCadGroup*> CDrawing::GetSelectedGroups(int state) const
{
    std::vector<VCadGroup*> out;
    for (const VCadContour* c : m_Contours)
        if (c->selection == state) AddOnce(out, Outermost(c));
    return out;
}

std::vector<VCadGroup*> CDrawing::GetOutermostGroups() const
{
    std::vector<VCadGroup*> out;
    for (const VCadContour* c : m_Contours) AddOnce(out, Outermost(c));
    return out;
}

int CDrawing::CountSelectedContours() const
{
    int n = 0;
    for (const VCadContour* c : m_Contours) n += c->selection != 0;
    return n;
}

// Covers contours in any non-zero state, using their stored boxes. With nothing selected the
// result is a default GLBounds.
GLBounds CDrawing::GetSelectionBox() const
{
    GLBounds b;
    for (const VCadContour* c : m_Contours) {
        if (c->selection == 0) continue;
        b.min.SetMin(c->box.min);
        b.max.SetMax(c->box.max);
    }
    return b;
}

void CDrawing::ClearDrawnMarks()
{
    for (VCadContour* c : m_Contours) c->drawnMark = false;
}

// Besides choosing the pen, this records what kinds of selection were met, so the m_bSel flags and
// m_bHasSelection depend on contours having been drawn.
void CDrawing::SetContourPen(VCadContour* c, VCadGroup* group)
{
    const bool boxShown = ViewSelectionBoxShown();
    VCadGroup* outer = Outermost(c);
    m_bGroupPen = group != nullptr;
    if (group) {
        switch (c->selection) {
            case 0:
                Pen(2, 0, 0.5, 0, false);
                break;
            case 1: {
                float width = 2;
                m_bHasSelection = true;
                if (outer) {
                    m_bSelGrouped = true;
                    if (outer->hasOutline) m_bSelSolid = true;
                    // A photo group gets a line of width 4 instead of 2.
                    if (outer->photo) width = 4;
                }
                if (boxShown)
                    Pen(width, 0, 0.5, 0.7, false);
                else
                    Pen(width, 0.8, 0.5, 0, true);
                break;
            }
            case 2:
                Pen(3, 0, 0.5, 0, false);
                break;
            // Any other state leaves the previous contour's pen in force.
            default:
                break;
        }
        return;
    }
    switch (c->selection) {
        case 0:
            Pen(1, 0, 0, 0, false);
            break;
        case 1:
            m_bHasSelection = true;
            if (outer) m_bSelGrouped = true;
            if (boxShown)
                Pen(2, 0, 0, 0.7, false);
            else
                Pen(2, 0.8, 0, 0, true);
            break;
        case 2:
            Pen(2, 0, 0, 0, false);
            break;
        default:
            break;
    }
}
