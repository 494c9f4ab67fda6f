// The hand-off between the drawing tools and the drawing.
#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"

// A reference point needs one click, so it goes straight into the drawing, after the undo
// snapshot. Other kinds gather their points in the scratch element first.
void CPlumoDoc::OnToolPoint(const GLPoint& point)
{
    if (m_pToolObject->kind == VCadObject::none) return;
    if (m_pToolObject->kind == VCadObject::refPoint) {
        CDrawing::refpnt ref;
        ref.point = point;
        SaveUndoState();
        m_Drawing.AddRefPoint(ref);
        return;
    }
    FeedScratchElement(point);
}

// AddToolPoint decides what the click means. After toolComplete the new scratch element may
// already hold a point to continue from; toolEnd resets those points as well, which ends the
// chain. Any other result waits for more clicks.
void CPlumoDoc::FeedScratchElement(const GLPoint& point)
{
    const int r = m_pToolObject->AddToolPoint(point, false);
    m_pToolObject->keep = true;
    switch (r) {
        case VCadObject::toolComplete:
            CommitScratchElement();
            break;
        case VCadObject::toolDiscard:
            m_pToolObject->ResetPoints();
            break;
        case VCadObject::toolEnd:
            CommitScratchElement();
            m_pToolObject->ResetPoints();
            break;
        default:
            break;
    }
}

// Swaps in a fresh scratch element of the same kind, then finishes the old one and either files or
// deletes it. The snapshot comes first, so it shows the drawing without the new element.
void CPlumoDoc::CommitScratchElement()
{
    if (m_pToolObject->kind == VCadObject::refPoint) return;
    SaveUndoState();
    VCadObject* old = m_pToolObject;
    m_pToolObject = new VCadObject;
    // Has to run before the switch, because finishing can change old->kind, as the centre circle
    // shows; the tool would otherwise go on with the wrong kind.
    m_pToolObject->Reset(old->kind);
    bool kept = old->keep;
    switch (old->kind) {
        case VCadObject::line:
            kept = kept && old->GetPointCount() == 2;
            // Lines chain: after clicks A and B the new element starts with B, so a click on C
            // gives B to C. A single point seeds nothing and is not kept.
            if (old->GetPointCount() >= 2) {
                m_pToolObject->PushPointRecord(old->GetPointRecord(1));
                m_pToolObject->keep = true;
            }
            break;
        case VCadObject::bezier:
            // The last control point starts the next curve: with four points, record 3 is carried
            // over.
            if (old->GetPointCount() >= 4) {
                m_pToolObject->PushPointRecord(old->GetPointRecord(old->GetPointCount() - 1));
                m_pToolObject->keep = true;
            } else {
                // A curve needs four control points; the tool takes no more
                // until it is chosen again.
                kept = false;
                m_pToolObject->Clear();
            }
            break;
        case VCadObject::arcKind:
            old->FinishArc();
            kept = old->GetPointCount() == 3 && old->arc.valid;
            break;
        case VCadObject::circle3Point:
            // Collinear clicks solve no circle: filing the three raw points
            // would put a tool element into the document.
            kept = old->FinishThreePointCircle();
            break;
        case VCadObject::circleCentre:
            old->FinishCentreCircle();
            // The changed kind is the sign that a circle was made; otherwise the element is
            // dropped.
            kept = old->kind == VCadObject::circle;
            break;
        case VCadObject::boxKind:
            old->FinishBox();
            kept = false;
            break;
        case VCadObject::spiral:
            old->FinishSpiral();
            kept = false;
            break;
        case VCadObject::vine:
            old->FinishVine();
            kept = false;
            break;
        default:
            break;
    }
    // The old element ends up either with the drawing or deleted, since m_pToolObject no longer
    // points to it.
    if (kept)
        m_Drawing.AddObject(old, true, false);
    else
        delete old;
    InvalidateView();
}

// Drops the points placed so far but keeps the tool's kind; OnUndo and OnRedo call it before they
// change anything else.
void CPlumoDoc::RestartToolElement()
{
    m_pToolObject->Reset(m_pToolObject->kind);
    ClearViewToolStep();
    InvalidateView();
}

void CPlumoDoc::ClearToolMode()
{
    m_ToolMode = 0;
    m_pToolObject->Clear();
    ClearViewToolStep();
}

// Settles a contour after an edit: an empty one is removed, a part beyond a gap becomes a contour
// of its own or joins another, and the rest is joined or filed in the tree. Null is ignored.
void CPlumoDoc::CommitContour(VCadContour* contour)
{
    if (!contour) return;
    if (contour->GetCount() == 0) {
        m_Drawing.RemoveContour(contour, true, false);
        return;
    }
    if (VCadContour* part = contour->SplitAtGap()) {
        if (m_Drawing.JoinContours(part)) {
            // Merged into another contour: nothing of it is left to keep.
            if (m_Drawing.IndexOfContour(part) == -1) delete part;
        } else {
            m_Drawing.AddContour(part, false);
        }
    }
    // Checked again because the split and join above may have left it with no elements.
    if (contour->GetCount() == 0) {
        m_Drawing.RemoveContour(contour, true, false);
        return;
    }
    if (!m_Drawing.JoinContours(contour)) m_Drawing.FileContourInTree(contour);
}
