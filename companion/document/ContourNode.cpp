/*
 * Keeps a search tree of every filed contour's start, end and box centre, and answers which
 * contour ends lie near a point. Each contour holds a copy of its own entries, and that copy is
 * what later takes them out of the tree, so the two must change together. A tree must exist before
 * anything is filed. During a queued rebuild a worker fills the tree, and other access waits for
 * it.
 */
#include "companion/document/ContourNode.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <utility>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Archive.h"

namespace {
constexpr unsigned int kCandidates = 25;
}

const zarn::RuntimeClass CContourNode::classCContourNode("CContourNode", 1,
                                                         &CContourNode::CreateObject);

zarn::SerialObject* CContourNode::CreateObject()
{
    return new CContourNode;
}

// The queue is finished first because its worker inserts through a bare pointer to this tree. A
// failure there is swallowed, since the destructor comes through here too.
void CContourNode::FreeTree()
{
    try {
        FinishQueuedRebuild();
    } catch (...) {
        // The tree it failed on goes now.
    }
    delete m_pTree;
    m_pTree = nullptr;
}

void CContourNode::Reset()
{
    FreeTree();
    // The placeholder has no contour; searches for starts or ends drop it by its kind.
    m_pTree =
        new CEndPointTree(9999999.0, {IndexEntry(GLPoint(), IndexEntry::placeholder, nullptr)});
}

std::vector<IndexEntry> CContourNode::MakeEntries(VCadContour* c) const
{
    // The order matters: Draw takes index 1 for the end, and IsUnchanged compares entry by entry.
    return {IndexEntry(c->GetStartPoint(), IndexEntry::start, c),
            IndexEntry(c->GetEndPoint(), IndexEntry::end, c),
            IndexEntry(c->box.Center(), IndexEntry::centre, c)};
}

void CContourNode::AddContour(VCadContour* c)
{
    // During a bulk edit the contour's old entries stay as they are, so a rebuild has to follow.
    if (g_bBulkEdit) return;
    if (!c->indexEntries.empty()) {
        // Rebuilding a contour refiles it: leave the tree alone when nothing moved.
        if (IsUnchanged(c)) return;
        RemoveContour(c);
    }
    c->indexEntries.clear();
    if (!m_pTree) return;
    std::vector<IndexEntry> entries = MakeEntries(c);
    if (m_queue)
        for (const IndexEntry& e : entries) m_queue->Add(e);
    else
        for (const IndexEntry& e : entries) m_pTree->Insert(e);
    // Kept whole: one block per contour instead of one per growth step.
    c->indexEntries = std::move(entries);
}

bool CContourNode::IsUnchanged(VCadContour* c) const
{
    return c->indexEntries == MakeEntries(c);
}

void CContourNode::RemoveContour(VCadContour* c)
{
    if (!m_pTree) return;
    WaitForQueue();
    // Removal goes by the entries as filed, because the contour may have moved since.
    for (const IndexEntry& e : c->indexEntries) m_pTree->Remove(e);
    c->indexEntries.clear();
}

void CContourNode::RebuildAll()
{
    Reset();
    if (!m_pDrawing) return;
    // A start, an end and a box centre each.
    if (!g_bBulkEdit) m_pTree->Reserve(3 * static_cast<size_t>(m_pDrawing->GetContourCount()));
    for (int i = 0; i < m_pDrawing->GetContourCount(); ++i) {
        VCadContour* c = m_pDrawing->GetContour(i);
        // Entries left from the old tree would make AddContour think the contour already filed and
        // skip it.
        c->indexEntries.clear();
        AddContour(c);
    }
}

// Files nothing itself: the caller passes each contour to AddContour, then calls
// FinishQueuedRebuild.
void CContourNode::StartQueuedRebuild(size_t contours)
{
    Reset();
    // Every contour is filed again, changed or not.
    if (m_pDrawing) {
        for (int i = 0; i < m_pDrawing->GetContourCount(); ++i)
            m_pDrawing->GetContour(i)->indexEntries.clear();
        contours += static_cast<size_t>(m_pDrawing->GetContourCount());
    }
    // A start, an end and a box centre each.
    m_pTree->Reserve(3 * contours);
    CEndPointTree* tree = m_pTree;
    m_queue = std::make_unique<zarn::OrderedQueue<IndexEntry>>(
        [tree](const std::vector<IndexEntry>& entries) {
            for (const IndexEntry& e : entries) tree->Insert(e);
        });
}

void CContourNode::FinishQueuedRebuild()
{
    if (!m_queue) return;
    // Taken out of the member first, so that a Close that throws leaves no queue behind to wait
    // on.
    const std::unique_ptr<zarn::OrderedQueue<IndexEntry>> queue = std::move(m_queue);
    queue->Close();
}

std::vector<NearEnd> CContourNode::FindNearEnds(const GLPoint& point, int endKind,
                                                double maxDistance) const
{
    std::vector<NearEnd> out;
    if (!m_pTree) return out;
    WaitForQueue();
    const IndexEntry query(point, endKind, nullptr);
    // Centres and other ends can fill the first 25 places while a wanted end
    // lies within reach: widen the search until one is found, the whole tree
    // has been seen, or the candidates already lie beyond the distance.
    for (unsigned int k = kCandidates;; k *= 2) {
        const std::vector<IndexEntry> candidates = m_pTree->FindNearest(query, k);
        for (const IndexEntry& e : candidates) {
            auto* c = static_cast<VCadContour*>(e.contour);
            // The contour is dereferenced only once the drawing is known to hold it.
            if (e.kind != endKind || !m_pDrawing || m_pDrawing->IndexOfContour(c) == -1) continue;
            GLPoint q = e.point;
            const GLPoint now =
                endKind == IndexEntry::start ? c->GetStartPoint() : c->GetEndPoint();
            if (now != q) q = now;
            const double d = q.Distance2D(point);
            if (d <= maxDistance) out.push_back({c, q, endKind, d});
        }
        // Doubling runs 25, 50, 100 and stops after 1677721600, the first width above 2^30, before
        // k could overflow.
        if (!out.empty() || candidates.size() < k || k > (1u << 30)) break;
        if (candidates.back().Distance(query) > maxDistance) break;
    }
    return out;
}

void CContourNode::Draw(VCadContour* c) const
{
    GLUquadric* quadric = ViewQuadric();
    if (!quadric) return;
    glPushAttrib(GL_CURRENT_BIT);
    glColor4d(0.8, 0.2, 0.2, 0.8);
    for (size_t i = 0; i < c->indexEntries.size(); ++i) {
        const IndexEntry& e = c->indexEntries[i];
        const bool isEnd = i == 1;
        if (isEnd)
            glColor4d(0.8, 0.2, 0.2, 0.8);
        else
            glColor4d(0.2, 0.8, 0.2, 0.8);
        // Radii are in pixels: at 0.05 units per pixel, 12 gives a disc of radius 0.6 at that
        // zoom.
        const double factor = isEnd ? 10.0 : 12.0;
        glPushMatrix();
        glTranslated(e.point.x, e.point.y, 0.0);
        gluDisk(quadric, 0.0, factor * ViewUnitsPerPixel(), 20, 20);
        glPopMatrix();
    }
    glPopAttrib();
}

// Nothing is written or read; loading refiles the contours the document's drawing already holds.
void CContourNode::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) return;
    CDrawing* d = DocumentDrawing();
    if (!d) return;
    for (int i = 0; i < d->GetContourCount(); ++i) AddContour(d->GetContour(i));
}
