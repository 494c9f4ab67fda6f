/*
 * Keeps a box tree in step with the drawing's elements and answers which elements or key points
 * lie near a place. AddObject and RemoveObject change the tree and the ids each element keeps in
 * dbIds; the handle stored with a box tells whether an id still belongs to that element. Queries
 * pass each entry through ValidateEntry before its element is used. During a queued rebuild a
 * second thread inserts the boxes, so the tree is read or changed here only after WaitForFiling,
 * which also brings dbIds up to date.
 */
#include "companion/document/Intersector.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/kernel/OrderedQueue.h"
#include "platform/core/Archive.h"

namespace {
constexpr size_t kMostNodes = 25;
constexpr int kFilletTool = 13;

// The handle is copied so that the entry can be checked after its element is gone. The two indices
// are only as fresh as the element's own; ValidateEntry corrects them later.
BoxEntry EntryFor(VCadObject* e, int part)
{
    BoxEntry entry;
    entry.element = e;
    entry.handle = e->handle;
    entry.valid = true;
    entry.elementIndex = e->elementIndex;
    entry.contourIndex = e->contourIndex;
    entry.segmentIndex = part;
    return entry;
}

// The box an element other than a Bezier is filed under: at least m square
// about its centre, so that a horizontal line still has a height to overlap
// with.
void ElementBounds(const VCadObject* e, double lower[2], double upper[2])
{
    const double m = g_bPlumoMetric ? 1.0 : 0.1;
    const double w = e->box.Width(), h = e->box.Height();
    const double dx = w < m ? (m - w) / 2.0 : 0.0;
    const double dy = h < m ? (m - h) / 2.0 : 0.0;
    lower[0] = e->box.min.x - dx;
    lower[1] = e->box.min.y - dy;
    upper[0] = e->box.max.x + dx;
    upper[1] = e->box.max.y + dy;
}

// Sorted, cut to the nearest 25, and only then the square roots.
void Finish(std::vector<RefNode>& nodes)
{
    // The distances are still squared here, which gives the same order, and at most 25 roots are
    // taken afterwards.
    std::sort(nodes.begin(), nodes.end(), RefNode());
    if (nodes.size() > kMostNodes) nodes.resize(kMostNodes);
    for (RefNode& n : nodes) n.distance = n.distance > 0.0 ? std::sqrt(n.distance) : 0.0;
}
}  // namespace

// Stands in an element's ids while its boxes wait to be filed.
constexpr int kQueuedId = -2;

// The filing thread and what it gave back. It touches no element: the ids
// it gives come back to this thread, which writes them into the elements.
struct CIntersector::Filing {
    // Bounds and entry are copied when the box is queued, so the filing thread has no need to read
    // an element that the caller may be changing. The pointer is only carried through.
    struct Box {
        VCadObject* element;
        double lower[2];
        double upper[2];
        BoxEntry entry;
        bool first;  // the element's first box: its ids start over
    };
    struct Filed {
        VCadObject* element;
        int id;
        bool first;
    };

    // The queue runs this on the filing thread. Ids are appended in the order of the boxes, so a
    // Bezier's ids come back in segment order.
    explicit Filing(aabb::AABBTree& tree)
        : queue([this, &tree](const std::vector<Box>& boxes) {
              filed.reserve(filed.size() + boxes.size());
              for (const Box& b : boxes)
                  filed.push_back({b.element,
                                   static_cast<int>(tree.InsertParticle(b.lower, b.upper, b.entry)),
                                   b.first});
          })
    {
    }

    // Every box handed over is filed and its element holds its ids.
    void Wait()
    {
        queue.Wait();
        WriteBack();
    }

    // When the queue fails, the ids of boxes already filed still reach their elements before the
    // exception goes on. An element with no box filed keeps kQueuedId, which IsOwnId rejects.
    void Close()
    {
        try {
            queue.Close();
        } catch (...) {
            WriteBack();
            throw;
        }
        WriteBack();
    }

    // Runs on the caller's thread, once the queue has stopped adding to filed. It writes through
    // the element pointers, so an element with queued boxes must live until then; RemoveObject
    // waits for that reason.
    void WriteBack()
    {
        // The elements were made long enough ago to have left the cache:
        // each is asked for a few boxes ahead.
        const size_t n = filed.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 8 < n) __builtin_prefetch(&filed[i + 8].element->dbIds, 1);
            const Filed& f = filed[i];
            // The first box clears kQueuedId and the rest append: a Bezier filed under 7, 8 and 9
            // goes from {-2} to {7, 8, 9}.
            if (f.first) f.element->dbIds.clear();
            f.element->dbIds.push_back(f.id);
        }
        filed.clear();
    }

    std::vector<Filed> filed;  // the thread's until a wait
    // Declared after filed, so it is destroyed first, while the vector its callback writes to
    // still exists.
    zarn::OrderedQueue<Box> queue;
};

const zarn::RuntimeClass CIntersector::classCIntersector("CIntersector", 1,
                                                         &CIntersector::CreateObject);

zarn::SerialObject* CIntersector::CreateObject()
{
    return new CIntersector;
}

CIntersector::CIntersector()
{
    // No drawing is bound yet, so this tree has no element lookup until Bind is called.
    NewTree();
}

// The filing thread works on the tree by reference and must end before the tree goes. Its ids are
// still written into the elements here, so those must be alive. An exception leaving a destructor
// would end the program, hence the catch.
CIntersector::~CIntersector()
{
    if (!m_filing) return;
    try {
        FinishQueuedRebuild();
    } catch (...) {
        // Nothing is left to file into.
    }
}

void CIntersector::StartQueuedRebuild(unsigned int leaves)
{
    ResetTree();
    if (!tree) return;
    // Against a new tree an element's old ids are no one's: the removal a
    // rebuild starts with would find nothing to take out.
    unsigned int kept = 0;
    if (owner)
        for (int i = 0; i < owner->GetContourCount(); ++i) {
            VCadContour* c = owner->GetContour(i);
            // Empty ids are also what makes AddObject choose the queue for an element.
            for (int j = 0; j < c->GetCount(); ++j) c->GetObject(j)->dbIds.clear();
            // One box per element is only an estimate, since a Bezier takes one per segment; the
            // caller's leaves can make up for it.
            kept += static_cast<unsigned int>(c->GetCount());
        }
    try {
        tree->ReserveLeaves(kept + leaves);
    } catch (const std::bad_alloc&) {
        // The pool grows as it goes instead.
    }
    // Created last, once this thread has finished preparing the tree.
    m_filing = std::make_unique<Filing>(*tree);
}

void CIntersector::FinishQueuedRebuild()
{
    if (!m_filing) return;
    // Taken out of the member before closing, so that a Close that throws leaves no filing behind
    // for later calls to wait on.
    const std::unique_ptr<Filing> filing = std::move(m_filing);
    filing->Close();
}

// The queue stays open afterwards: later boxes can still be added, and then need another wait.
void CIntersector::WaitForFiling()
{
    if (m_filing) m_filing->Wait();
}

void CIntersector::QueueBoxes(VCadObject* e)
{
    Filing::Box box;
    box.element = e;
    if (e->kind != VCadObject::bezier) {
        ElementBounds(e, box.lower, box.upper);
        box.entry = EntryFor(e, 0);
        box.first = true;
        m_filing->queue.Add(box);
        // The list is no longer empty, so a second AddObject for this element waits and updates
        // its box instead of queueing another.
        e->dbIds = {kQueuedId};
        return;
    }
    const std::vector<GLBounds>& boxes = e->segmentBoxes;
    for (size_t j = 0; j < boxes.size(); ++j) {
        box.lower[0] = boxes[j].min.x;
        box.lower[1] = boxes[j].min.y;
        box.upper[0] = boxes[j].max.x;
        box.upper[1] = boxes[j].max.y;
        box.entry = EntryFor(e, static_cast<int>(j));
        // Only the first segment starts the id list over; the same flag on a later one would drop
        // the ids before it.
        box.first = j == 0;
        m_filing->queue.Add(box);
    }
    // A Bezier without segments queued nothing and must not look as if it had.
    if (!boxes.empty()) e->dbIds = {kQueuedId};
}

void CIntersector::NewTree()
{
    tree = std::make_unique<aabb::AABBTree>(2, 0.05, 100);
    tree->SetBoxSize({99999.0, 99999.0});
    // The lookup belongs to the tree that was replaced, so it is installed again.
    if (owner) Bind(owner, ownerFlag);
}

void CIntersector::Bind(CDrawing* drawing, bool flag)
{
    owner = drawing;
    ownerFlag = flag;
    if (!drawing) {
        tree->SetElementLookup(nullptr);
        return;
    }
    // The drawing is captured as a plain pointer, so it must outlive the binding or be unbound
    // first. True means only that the contour was found; the element itself may be null.
    tree->SetElementLookup([drawing](int contourIndex, int elementIndex, void*& element) {
        VCadContour* c = drawing->GetContour(contourIndex);
        if (!c) return false;
        element = c->GetObject(elementIndex);
        return true;
    });
}

bool CIntersector::IsOwnId(const VCadObject* e, int id)
{
    // Negative ids stop here: cast to unsigned, kQueuedId would become 4294967294.
    if (!tree || id < 0) return false;
    WaitForFiling();
    const BoxEntry& entry = tree->GetElementRef(static_cast<unsigned int>(id));
    // Handles are compared, not addresses, since a new element may be given the memory of a freed
    // one.
    return entry.valid && entry.handle == e->handle;
}

// Boxes take one of three ways: onto the queue, updated in place under their ids, or taken out and
// inserted under new ids.
int CIntersector::AddObject(VCadObject* e)
{
    if (g_bBulkEdit || e->kind == VCadObject::none || !tree) return 0;
    if (m_filing) {
        // An element that holds no box gets new ones: they go to the queue.
        // One whose boxes are queued or filed is dealt with as without a
        // queue, once they are in the tree.
        if (e->dbIds.empty()) {
            QueueBoxes(e);
            return 1;
        }
        m_filing->Wait();
    }
    if (e->kind == VCadObject::bezier)
        AddSegmentBoxes(e);
    else
        AddElementBox(e);
    return 1;
}

void CIntersector::RemoveOwnIds(VCadObject* e)
{
    // Callers have already waited for the filing thread. The wait inside IsOwnId therefore has
    // nothing to write back, and dbIds does not change under this loop.
    for (int id : e->dbIds)
        if (IsOwnId(e, id)) tree->RemoveParticle(static_cast<unsigned int>(id));
}

void CIntersector::AddElementBox(VCadObject* e)
{
    double lower[2], upper[2];
    ElementBounds(e, lower, upper);
    // An update in place keeps the id. If the id is not this element's or the tree reports false,
    // the box is inserted anew.
    if (!e->dbIds.empty() && IsOwnId(e, e->dbIds.front()) &&
        tree->UpdateParticle(static_cast<unsigned int>(e->dbIds.front()), lower, upper))
        return;
    RemoveOwnIds(e);
    e->dbIds = {static_cast<int>(tree->InsertParticle(lower, upper, EntryFor(e, 0)))};
}

void CIntersector::AddSegmentBoxes(VCadObject* e)
{
    const std::vector<GLBounds>& boxes = e->segmentBoxes;
    // Boxes can be updated in place only while their number is unchanged. A Bezier going from 3
    // segments to 4 has its three old boxes taken out and four new ones inserted.
    if (!e->dbIds.empty() && e->dbIds.size() == boxes.size()) {
        bool updated = true;
        for (int id : e->dbIds) {
            const BoxEntry entry = tree->GetElementRef(static_cast<unsigned int>(id));
            // The box is matched by the segment stored in its entry, not by the id's place in the
            // list.
            const int part = entry.segmentIndex;
            if (!entry.valid || entry.handle != e->handle || part < 0 ||
                part >= static_cast<int>(boxes.size())) {
                updated = false;
                break;
            }
            const GLBounds& b = boxes[static_cast<size_t>(part)];
            const double lower[2] = {b.min.x, b.min.y}, upper[2] = {b.max.x, b.max.y};
            if (!tree->UpdateParticle(static_cast<unsigned int>(id), lower, upper)) {
                updated = false;
                break;
            }
        }
        if (updated) return;
    }
    // After a break halfway, the boxes already updated still carry this element's handle, so they
    // are taken out here with the others and none is left twice.
    RemoveOwnIds(e);
    e->dbIds.clear();
    for (size_t j = 0; j < boxes.size(); ++j) {
        const double lower[2] = {boxes[j].min.x, boxes[j].min.y};
        const double upper[2] = {boxes[j].max.x, boxes[j].max.y};
        e->dbIds.push_back(
            static_cast<int>(tree->InsertParticle(lower, upper, EntryFor(e, static_cast<int>(j)))));
    }
}

void CIntersector::RemoveObject(VCadObject* e)
{
    // An element waiting in the queue holds kQueuedId, so it does not leave here but goes on to
    // the wait, which gives it the real ids to remove.
    if (e->dbIds.empty()) return;
    WaitForFiling();
    if (tree) RemoveOwnIds(e);
    e->dbIds.clear();
}

void CIntersector::ResetTree()
{
    // The filing thread still refers to the current tree, so it has to finish before that tree is
    // replaced.
    FinishQueuedRebuild();
    if (!tree) return;
    NewTree();
}

void CIntersector::RebuildAll()
{
    ResetTree();
    if (!owner) return;
    const int n = owner->GetContourCount();
    unsigned int leaves = 0;
    for (int i = 0; i < n; ++i) {
        const VCadContour* c = owner->GetContour(i);
        for (int j = 0; j < c->GetCount(); ++j) {
            const VCadObject* e = c->GetObject(j);
            // Counts what will be filed: a Bezier with 12 segments needs 12 leaves, any other
            // element one.
            leaves += e && e->kind == VCadObject::bezier
                          ? static_cast<unsigned int>(e->segmentBoxes.size())
                          : 1u;
        }
    }
    // A large result is filed box by box: its pool is made once, not doubled and copied.
    if (tree) tree->ReserveLeaves(leaves);
    SetFrameProgress(0, n);
    for (int i = 0; i < n; ++i) {
        // Progress is reported at every fifth contour only: i = 0, 5, 10 show as 1, 6, 11.
        if (i % 5 == 0) SetFrameProgress(i + 1, n);
        owner->GetContour(i)->Rebuild(true);
    }
    SetFrameProgress(0, 0);
}

void CIntersector::AddPoint(const GLPoint& p)
{
    refPoints.push_back(p);
}

// Removes the first point found within 0.01, not the nearest; a duplicate further on stays.
// Erasing invalidates the iterator, so the loop ends there.
void CIntersector::RemovePointNear(const GLPoint& p)
{
    for (auto it = refPoints.begin(); it != refPoints.end(); ++it) {
        if (!it->IsNear(p, 0.01)) continue;
        refPoints.erase(it);
        return;
    }
}

bool CIntersector::ValidateEntry(BoxEntry& entry)
{
    if (!owner) return false;
    const int count = owner->GetContourCount();
    // Index 0 is only a valid place to start from; the comparison with the element's owner below
    // finds the right contour.
    if (entry.contourIndex < 0 || entry.contourIndex >= count) entry.contourIndex = 0;
    if (count == 0) return entry.valid = false;
    VCadObject* e = nullptr;
    // An entry without a pointer is resolved through its indices, and takes the element's handle
    // for later checks.
    if (!entry.element) {
        if (entry.elementIndex == -1) return entry.valid = false;
        VCadContour* c = owner->GetContour(entry.contourIndex);
        e = c ? c->GetObject(entry.elementIndex) : nullptr;
        if (!e) return entry.valid = false;
        e->owner = c;
        entry.element = e;
        entry.handle = e->handle;
    } else {
        // Nothing is read through the pointer before the handle vouches for it.
        e = zarn::ElementTable::Find(entry.handle);
        if (!e || e != entry.element) return entry.valid = false;
    }
    VCadContour* o = e->owner;
    if (!o) return entry.valid = false;
    if (o != owner->GetContour(entry.contourIndex)) {
        // The contour has moved in the list. If two contours before it were deleted, an entry
        // saying 4 finds its owner at 2, and both the entry and the element are set to 2.
        const int at = owner->IndexOfContour(o);
        if (at == -1) return entry.valid = false;
        entry.contourIndex = at;
        e->contourIndex = at;
    } else {
        o->index = entry.contourIndex;
    }
    if (entry.elementIndex < 0 || entry.elementIndex >= o->GetCount()) entry.elementIndex = 0;
    // The search through the contour runs only when the remembered index leads to another element.
    if (o->GetObject(entry.elementIndex) != e) {
        entry.elementIndex = owner->FindObjectIndex(o, e);
        e->elementIndex = entry.elementIndex;
        if (entry.elementIndex == -1) return entry.valid = false;
    } else {
        e->elementIndex = entry.elementIndex;
    }
    return entry.valid = true;
}

std::vector<ElementHit> CIntersector::QueryBox(const aabb::AABB& box)
{
    std::vector<ElementHit> out;
    WaitForFiling();
    if (!tree || tree->GetNodeCount() == 0) return out;
    // Each entry is checked as a copy, so a stale one is left out of the answer but stays in the
    // tree. A Bezier met in two segments is returned twice, with different parts.
    for (BoxEntry entry : tree->Query(box))
        if (ValidateEntry(entry))
            out.emplace_back(static_cast<VCadObject*>(entry.element), entry.segmentIndex);
    return out;
}

std::vector<ElementHit> CIntersector::QueryNear(const GLPoint& p)
{
    // At 0.5 units per pixel s is 5, a search square of 10 by 10. Boxes that overlap it count, so
    // an element's nodes may lie well outside.
    const double s =
        DocumentToolMode() == kFilletTool ? ViewFilletRadius() : 10.0 * ViewUnitsPerPixel();
    const double lower[2] = {p.x - s, p.y - s}, upper[2] = {p.x + s, p.y + s};
    std::vector<ElementHit> out;
    for (const ElementHit& hit : QueryBox(aabb::AABB(lower, upper)))
        if (hit.first) out.push_back(hit);
    return out;
}

// Distance does not matter here: these nodes compete for the 25 places in the caller's sort. The
// origin is added even when no element is near, so FindNearest does not come back empty.
void CIntersector::AddFixedNodes(const GLPoint& p, std::vector<RefNode>& nodes) const
{
    RefNode origin(GLPoint(), nodeOrigin);
    origin.onElement = false;
    origin.distance = origin.point.DistanceSquared(p);
    nodes.push_back(origin);
    for (const GLPoint& r : refPoints) {
        RefNode n(r, nodeRefPoint);
        n.onElement = false;
        n.distance = r.DistanceSquared(p);
        nodes.push_back(n);
    }
}

std::vector<RefNode> CIntersector::FindNearest(const GLPoint& p)
{
    std::vector<RefNode> out;
    const bool joints = DocumentToolMode() == 0;
    for (const ElementHit& hit : QueryNear(p)) {
        VCadObject* e = hit.first;
        // owner is not null here, since without one ValidateEntry rejects every entry and there
        // are no hits.
        if (owner->IndexOfContour(e->owner) == -1) continue;
        for (const RefNode& node : e->nodes) {
            if (node.type == nodeJoint && !joints) continue;
            RefNode n(node.point, node.type);
            n.element = e;
            // Left squared until Finish, as are the fixed nodes' distances, so that the two can be
            // sorted together.
            n.distance = node.point.DistanceSquared(p);
            n.partIndex = hit.second;
            out.push_back(n);
        }
    }
    AddFixedNodes(p, out);
    Finish(out);
    return out;
}

std::vector<RefNode> CIntersector::FindNearestWithId(const GLPoint& p, int nodeType, bool exactOnly)
{
    std::vector<RefNode> out;
    for (const ElementHit& hit : QueryNear(p)) {
        for (const RefNode& node : hit.first->nodes) {
            if (node.type != nodeType) continue;
            const double d = node.point.DistanceSquared(p);
            // d is squared, so the limit is about 0.0003 units. A node further off does not count
            // as exact.
            if (exactOnly && d > 1e-7) continue;
            RefNode n(node.point, nodeType);
            n.element = hit.first;
            n.distance = d;
            n.partIndex = hit.second;
            out.push_back(n);
        }
    }
    // No fixed nodes are added here, so the result is empty when nothing matches.
    Finish(out);
    return out;
}

void CIntersector::DrawObjectBoxes(VCadObject* e)
{
    WaitForFiling();
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glColor4d(0.0, 0.6, 0.0, 0.9);
    // A copy, because the Rebuild below may file the element again and change dbIds during the
    // loop.
    const ElementIds ids = e->dbIds;
    for (int id : ids) {
        const aabb::AABB box = tree->GetAABB(static_cast<unsigned int>(id));
        if (box.lowerBound[0] == 0.0 && box.lowerBound[1] == 0.0) {
            // The tree no longer holds it: filing the element again repairs it.
            e->Rebuild();
            continue;
        }
        if (box.surfaceArea == 0.0) break;
        const auto lx = static_cast<GLfloat>(box.lowerBound[0]);
        const auto ly = static_cast<GLfloat>(box.lowerBound[1]);
        const auto ux = static_cast<GLfloat>(box.upperBound[0]);
        const auto uy = static_cast<GLfloat>(box.upperBound[1]);
        glBegin(GL_LINE_STRIP);
        glVertex2f(lx, ly);
        glVertex2f(lx, uy);
        glVertex2f(ux, uy);
        glVertex2f(ux, ly);
        // A line strip does not close itself, so the first corner is repeated.
        glVertex2f(lx, ly);
        glEnd();
    }
    glColor4fv(saved);
}

void CIntersector::Serialize(CArchive& ar)
{
    // Boxes still queued would be missing from a stored tree, and a load must not run while the
    // filing thread inserts.
    WaitForFiling();
    tree->Serialize(ar);
    if (ar.IsStoring()) return;
    // Loaded entries were found by their indices in the drawing: live now.
    tree->ForEachLeafRef([](BoxEntry& entry) {
        // ValidateEntry goes by the handle once an entry has a pointer, so it must be the one the
        // element has now. Entries without an element get 0 and are looked up by index.
        entry.handle = entry.element ? static_cast<VCadObject*>(entry.element)->handle : 0;
    });
}
