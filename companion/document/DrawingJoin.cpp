// Joining elements and contours end to end.
#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {
// Only an open contour without groups, and not kept out of joining, may be joined to.
bool TakesPart(const VCadContour* c)
{
    return !c->noJoin && c->groups.empty() && !c->IsClosed();
}

// Compares the ends in the same order, so an element running the opposite way between the same
// points does not count as a match.
bool SameEnds(const VCadObject* a, const VCadObject* b)
{
    return a->GetFirstPoint() == b->GetFirstPoint() && a->GetLastPoint() == b->GetLastPoint();
}
}  // namespace

// Either attaches the element to the first open contour found touching one of its ends, or puts it
// into a new contour. A circle has no free end and so gets its own contour.
void CDrawing::AddObject(VCadObject* e, bool join, bool select)
{
    e->Rebuild();
    if (e->kind == VCadObject::circle) join = false;
    auto selectContour = [this, select](VCadContour* c) {
        if (!select) return;
        // Only the first contour selected becomes the view's anchor; later ones are just marked.
        if (!m_bHasSelection) {
            SetViewAnchorContour(c);
            m_bHasSelection = true;
        }
        c->selection = 1;
    };
    if (join) {
        // The limit is tighter without metric units. The search below reaches 0.001 in both cases,
        // so each hit is checked against this value as well.
        const double accept = g_bPlumoMetric ? 0.001 : 0.0001;
        const struct {
            bool last;
            int kind;
        } passes[] = {{false, IndexEntry::end},
                      {false, IndexEntry::start},
                      {true, IndexEntry::end},
                      {true, IndexEntry::start}};
        // The element's first point is tried before its last, and for each one contour ends come
        // before contour starts. The first hit that qualifies settles it.
        for (const auto& pass : passes) {
            const GLPoint p = pass.last ? e->GetLastPoint() : e->GetFirstPoint();
            for (const NearEnd& n : m_ContourNode.FindNearEnds(p, pass.kind, 0.001)) {
                VCadContour* c = n.contour;
                if (!TakesPart(c) || !(n.distance < accept)) continue;
                c->AddObject(e, false, false);
                c->Rebuild(false);
                // Selecting comes before JoinContours, which may merge c into another contour and
                // remove it; c must not be used after that call.
                selectContour(c);
                JoinContours(c);
                return;
            }
        }
    }
    selectContour(NewContourFor(e));
}

// The owner and layer are set before the contour is passed to AddContour, so the drawing receives
// it complete. The result is the contour now holding e.
VCadContour* CDrawing::NewContourFor(VCadObject* e)
{
    auto* c = new VCadContour;
    c->drawing = this;
    e->owner = c;
    e->layer = DocumentStoredLayer();
    c->AddObject(e, false, false);
    AddContour(c, false);
    return c;
}

std::vector<NearEnd> CDrawing::FindNearEnds(const GLPoint& p, bool atEnd, bool)
{
    // The reach of 9999 hardly limits the search, so the caller has to judge the distances itself.
    // The last parameter is not used.
    return m_ContourNode.FindNearEnds(p, atEnd ? IndexEntry::end : IndexEntry::start, 9999.0);
}

// Looks for one contour touching either end of c and merges c into it. On true, c has been removed
// and the other contour holds the elements. One call makes at most one merge, even when both ends
// have a neighbour.
bool CDrawing::JoinContours(VCadContour* c)
{
    // A contour kept out of joining takes no part as the one joined either.
    if (!c->groups.empty() || c->noJoin) return false;
    if (c->IsClosed()) {
        ResetDocumentToolPoints();
        return false;
    }
    const GLPoint s = c->GetStartPoint(), f = c->GetEndPoint();
    const double accept = g_bPlumoMetric ? 0.01 : 0.001;
    const struct {
        const GLPoint* at;
        bool atEnd;
    } passes[] = {{&s, true}, {&s, false}, {&f, false}, {&f, true}};
    for (const auto& pass : passes) {
        for (const NearEnd& n : FindNearEnds(*pass.at, pass.atEnd, false)) {
            VCadContour* k = n.contour;
            if (k == c || k->GetCount() == 0 || !TakesPart(k)) continue;
            // Skips a contour whose first element has the same ends as c's first, which would
            // otherwise join a duplicate lying on top.
            if (c->GetCount() && SameEnds(c->GetFirstObject(), k->GetFirstObject())) continue;
            if (!(n.distance < accept)) continue;
            const GLPoint end = pass.atEnd ? k->GetEndPoint() : k->GetStartPoint();
            // Measures the contour's real end as well: it must be no farther away than the
            // distance the search reported.
            if (end.Distance2D(*pass.at) > n.distance) continue;
            // The contour leaves the tree before its ends change and is filed again once the merge
            // is done, so the tree is not left holding its former shape.
            RemoveContourFromTree(k);
            MergeContours(c, k);
            RenumberContours();
            FileContourInTree(k);
            return true;
        }
    }
    return false;
}

// Moves a's elements into b and removes a. If either is empty nothing happens, and a stays.
void CDrawing::MergeContours(VCadContour* a, VCadContour* b)
{
    if (!a->GetCount() || !b->GetCount()) return;
    const GLPoint a0 = a->GetStartPoint(), a1 = a->GetEndPoint();
    const GLPoint b0 = b->GetStartPoint(), b1 = b->GetEndPoint();
    if (!a->CheckContinuity()) DumpContour(a);
    if (!b->CheckContinuity()) DumpContour(b);
    // When a's end touches b, the elements are added last first, so that each one meets what is
    // already there. If b runs from 0 to 10 and a from 20 down to 10, a's last element is the one
    // that fits at 10.
    const bool backwards = a1.IsNear(b1, 0.01) || a1.IsNear(b0, 0.01);
    bool noEnd = a1.IsNear(b0, 0.01);
    bool noStart = a0.IsNear(b1, 0.01);
    // Both ends meet: the merge closes b into a loop, either side will do.
    if (noEnd && noStart) noEnd = noStart = false;
    const int n = a->GetCount();
    for (int i = 0; i < n; ++i)
        b->AddObject(a->GetObject(backwards ? n - 1 - i : i), noEnd, noStart);
    b->Rebuild(false);
    // Both contours hold the same element pointers at this point, so a has to let go of them
    // before it is removed.
    a->DetachObjects();
    if (!b->CheckContinuity()) DumpContour(b);
    RemoveContour(a, true, false);
    ResetDocumentToolPoints();
}

// The file is created anew each time, so it holds only the latest listing; a merge can write up to
// three.
void CDrawing::DumpContour(VCadContour* c)
{
    // A diagnostic only: when the file cannot be written the listing is skipped.
    platform::CreateFolders(g_PlumoWorkFolder);
    CStdioFile file;
    if (!file.Open(platform::JoinPath(g_PlumoWorkFolder, "DumpCheck.txt"),
                   CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return;
    file.WriteString("Contour break list \n\n\n");
    for (int i = 0; i < c->GetCount(); ++i) {
        const VCadObject* e = c->GetObject(i);
        // Elements without points have no ends to list. They are skipped, but the numbering still
        // follows the index in the contour.
        if (!e->GetPointCount()) continue;
        const GLPoint s = e->GetFirstPoint(), f = e->GetLastPoint();
        CString line;
        line.Format("Object #%d : \n", i);
        file.WriteString(line);
        line.Format("         Start X,Y = %.2f,%.2f \n", s.x, s.y);
        file.WriteString(line);
        line.Format("         End X,Y = %.2f,%.2f \n", f.x, f.y);
        file.WriteString(line);
    }
    file.Close();
}
