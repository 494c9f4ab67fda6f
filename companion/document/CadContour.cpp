/*
 * Keeps an ordered chain of elements that a contour owns, and joins, splits, measures and flattens
 * it. AddObject finds the end where a new element fits, Rebuild derives the box from the elements
 * and files the contour with its drawing, and the fraction methods walk the lengths cached by
 * CalcLength. Elements carry a pointer to their owner and their place in the list, which several
 * edits leave stale until UpdateIndices runs. During a bulk edit the drawing's search indexes are
 * left alone, so whoever starts one has to make them again.
 */
#include "companion/document/CadContour.h"

#include <algorithm>
#include <cmath>

#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"

namespace {
constexpr double kTwoPi = 2.0 * 3.141592653589793;
// Applied as it stands in mm and in inches. IsClosed compares with a 0.01 of its own, so the two
// should change together.
constexpr double kJoinTolerance = 0.01;
// Beyond this a Bezier at the back takes no more pieces: editing a very long
// merged curve gets slow.
constexpr int kBezierMergeLimit = 30;

bool Near(const GLPoint& a, const GLPoint& b)
{
    return a.IsNear(b, kJoinTolerance);
}

// The lines a list's items lie in, up to a few: a pass that reads the
// elements reads their lists.
template <class List>
void PrefetchItems(const List& v)
{
    const char* p = reinterpret_cast<const char*>(v.data());
    const char* end = reinterpret_cast<const char*>(v.data() + v.size());
    // At most eight steps of 64 bytes, the first 512 bytes of a long list. For an empty list p
    // equals end and nothing is requested.
    for (int line = 0; line < 8 && p < end; ++line, p += 64) __builtin_prefetch(p);
}

GLPoint OnCircle(const GLPoint& c, double r, double a)
{
    return GLPoint(c.x + r * std::cos(a), c.y + r * std::sin(a), 0.0, 0.0);
}

double OutlineBase()
{
    return g_bPlumoMetric ? 0.1 : 0.01;
}
}  // namespace

// The copy gets its own elements but is entered in no group. Box, lengths and outline are not
// taken over, so Rebuild has to follow before the box is used.
VCadContour::VCadContour(const VCadContour& other) : drawing(other.drawing)
{
    for (int i = 0; i < other.GetCount(); ++i) {
        auto* e = new VCadObject(*other.GetObject(i));
        e->keep = true;
        elements.Add(e);
    }
    // Groups are noted by their position in the drawing rather than by pointer, with -1 when there
    // is no drawing to ask.
    for (VCadGroup* g : other.groups) groupIds.push_back(drawing ? drawing->IndexOfGroup(g) : -1);
}

VCadContour::~VCadContour()
{
    // Set before the contour leaves the tree and its elements are deleted, so that code reached
    // from there can tell that it is going away.
    destroying = true;
    if (filed && !g_bBulkEdit && drawing) drawing->RemoveContourFromTree(this);
    for (int i = 0; i < elements.GetSize(); ++i) delete elements[i];
    elements.RemoveAll();
}

GLPoint VCadContour::GetStartPoint() const
{
    const VCadObject* first = GetFirstObject();
    return first && first->GetPointCount() ? first->GetFirstPoint() : GLPoint();
}

GLPoint VCadContour::GetEndPoint() const
{
    const VCadObject* last = GetLastObject();
    return last && last->GetPointCount() ? last->GetLastPoint() : GLPoint();
}

bool VCadContour::IsClosed() const
{
    const VCadObject* first = GetFirstObject();
    const VCadObject* last = GetLastObject();
    // Once there is a first element there is a last one too, so that pointer needs no test. With a
    // single element both are the same.
    if (!first || !first->GetPointCount() || !last->GetPointCount()) return false;
    return first->GetFirstPoint().IsNear(last->GetLastPoint(), 0.01);
}

void VCadContour::Renumber()
{
    for (int i = 0; i < elements.GetSize(); ++i) elements[i]->elementIndex = i;
}

// Takes ownership of the element and tries four fits: its start at the contour's end, its end at
// the start, then both again reversed. A refused line and a merged Bezier are deleted in here, and
// the result does not tell these cases apart, so the caller must not touch the element afterwards.
// Just the first element refreshes the contour's box; after others Rebuild(false) has to follow,
// as SplitAtGap does for the part it splits off.
bool VCadContour::AddObject(VCadObject* e, bool noBack, bool noFront)
{
    e->owner = this;
    e->contourIndex = index;
    e->elementIndex = GetCount();
    if (GetCount() == 0) {
        // The first element is rebuilt too, or a new contour's only element
        // would have no box and no key points until the next full rebuild.
        elements.Add(e);
        e->Rebuild();
        Rebuild(false);
        return true;
    }
    const GLPoint s = GetStartPoint(), end = GetEndPoint();
    // A line has nothing to extend on a contour whose start and end coincide, so it is dropped.
    if (e->kind == VCadObject::line && s == end) {
        delete e;
        return false;
    }
    const GLPoint f = e->GetFirstPoint(), l = e->GetLastPoint();
    const bool joinBeziers = e->kind == VCadObject::bezier && ViewAutoBezier();
    auto atBack = [&](bool limited) {
        VCadObject* last = GetLastObject();
        if (joinBeziers && last->kind == VCadObject::bezier &&
            (!limited || last->GetPointCount() < kBezierMergeLimit)) {
            // The points go into the existing Bezier, which is why the new element can be deleted.
            last->AppendBezier(*e, true);
            last->Rebuild();
            delete e;
            return true;
        }
        elements.Add(e);
        e->Rebuild();
        e->elementIndex = GetCount() - 1;
        return false;
    };
    auto atFront = [&]() {
        VCadObject* first = GetFirstObject();
        if (joinBeziers && first->kind == VCadObject::bezier) {
            first->AppendBezier(*e, false);
            first->Rebuild();
            delete e;
            return true;
        }
        elements.InsertAt(0, e);
        // Inserting at the front moves all others up by one, so their stored places are renewed.
        Renumber();
        // Rebuilt here too: an element never rebuilt has no box and no key
        // points, so snapping and trimming would not see it.
        e->Rebuild();
        return false;
    };
    // A piece that closes the contour touches both ends. It is tried here first and so goes to the
    // back, unreversed.
    if (Near(f, end) && !noBack) return atBack(true);
    if (Near(l, s) && !noFront) return atFront();
    if (Near(f, s) && !noFront) {
        e->Reverse();
        return atFront();
    }
    if (Near(l, end) && !noBack) {
        e->Reverse();
        return atBack(false);
    }
    // No end fits, or the fitting end is barred: the element is appended all the same and leaves a
    // gap that CheckContinuity reports.
    elements.Add(e);
    e->Rebuild();
    e->elementIndex = GetCount() - 1;
    return false;
}

// Appends without joining, rebuilding or setting the contour's index on the element. The caller
// brings the order and calls UpdateIndices and Rebuild when done.
BOOL VCadContour::AppendObject(VCadObject* element)
{
    element->owner = this;
    element->elementIndex = GetCount();
    elements.Add(element);
    return TRUE;
}

void VCadContour::AppendObjects(VCadObject* const* objects, int count)
{
    if (count <= 0) return;
    const int at = GetCount();
    // The list grows once for the whole batch instead of once for each element.
    elements.SetSize(at + count);
    for (int i = 0; i < count; ++i) {
        VCadObject* e = objects[i];
        e->owner = this;
        e->elementIndex = at + i;
        elements[at + i] = e;
    }
}

// If the reference element is not found, nothing is taken over and the element still belongs to
// the caller. The elements behind the new one keep their old places until they are renumbered.
void VCadContour::InsertObjectAfter(VCadObject* e, VCadObject* after)
{
    for (int k = 0; k < GetCount(); ++k) {
        if (GetObject(k) != after) continue;
        e->owner = this;
        e->elementIndex = k + 1;
        e->Rebuild();
        elements.InsertAt(k + 1, e);
        return;
    }
}

void VCadContour::RemoveObject(VCadObject* e)
{
    int k = e->elementIndex;
    // The stored place may be stale, so it counts only if that slot really holds the element; a 0
    // is looked up as well. An element that is not in this contour is neither removed nor deleted.
    if (k <= 0 || GetObject(k) != e) {
        k = -1;
        for (int i = 0; i < GetCount(); ++i)
            if (GetObject(i) == e) k = i;
        if (k < 0) return;
    }
    e->elementIndex = k;
    // The search index drops the element while it still exists, before the delete below.
    if (drawing) drawing->m_Intersector.RemoveObject(e);
    delete e;
    elements.RemoveAt(k);
}

namespace {
// Elements are asked for this many places ahead, their lists half as far.
constexpr int kPrefetchAhead = 8;
}  // namespace

void VCadContour::PrefetchToRead(int i) const
{
    // The element itself further on, so that its lists are known by the time
    // they are asked for.
    const int n = elements.GetSize();
    // With i = 0 this asks for element 8 and, further down, for the lists of element 4. When i
    // reaches 4, element 8 should have arrived and its list pointers can be read without waiting.
    // These are hints and do not change any result.
    if (i + kPrefetchAhead < n) {
        const char* far = reinterpret_cast<const char*>(elements[i + kPrefetchAhead]);
        for (size_t at = 0; at < sizeof(VCadObject); at += 64) __builtin_prefetch(far + at);
    }
    if (i + kPrefetchAhead / 2 < n) {
        const VCadObject* near = elements[i + kPrefetchAhead / 2];
        PrefetchItems(near->points);
        PrefetchItems(near->nodes);
        PrefetchItems(near->segmentBoxes);
    }
}

void VCadContour::PrefetchToDrop(int i) const
{
    // Dropping an element touches lines all over its record but of each
    // list only the first, where the freed block is linked into its pool.
    const int n = elements.GetSize();
    if (i + kPrefetchAhead < n) {
        const char* far = reinterpret_cast<const char*>(elements[i + kPrefetchAhead]);
        for (size_t at = 0; at < sizeof(VCadObject); at += 64) __builtin_prefetch(far + at, 1);
    }
    if (i + kPrefetchAhead / 2 < n) {
        const VCadObject* near = elements[i + kPrefetchAhead / 2];
        __builtin_prefetch(near->points.data(), 1);
        __builtin_prefetch(near->nodes.data(), 1);
        __builtin_prefetch(near->segmentBoxes.data(), 1);
    }
}

void VCadContour::DeleteObjects(bool bulk)
{
    // A caller's own bulk edit stays on: switching it off here made every
    // later contour of the caller's loop leave the indexes one by one.
    const BYTE callersBulk = g_bBulkEdit;
    if (bulk) g_bBulkEdit = 1;
    for (int i = 0; i < elements.GetSize(); ++i) {
        VCadObject* e = elements[i];
        // It looks ahead of i, at elements not yet deleted. Those before i are gone, although
        // their pointers stay in the list until RemoveAll.
        PrefetchToDrop(i);
        // With bulk set the search index is not told, so its entries for these elements have to be
        // made again before it is used.
        if (!bulk && drawing) drawing->m_Intersector.RemoveObject(e);
        delete e;
    }
    g_bBulkEdit = callersBulk;
    elements.RemoveAll();
}

void VCadContour::UpdateIndices()
{
    // A contour with no drawing of its own is looked up in the document's. With neither, its index
    // stays as it was and is still handed to the elements.
    CDrawing* d = drawing ? drawing : DocumentDrawing();
    if (d) {
        const int at = d->IndexOfContour(this);
        if (at != index) index = at;
    }
    for (int i = 0; i < GetCount(); ++i) {
        VCadObject* e = GetObject(i);
        e->owner = this;
        e->contourIndex = index;
        e->elementIndex = i;
    }
}

void VCadContour::CollectOutlinePoints(const GLPoint& offset)
{
    outline.clear();
    for (int i = 0; i < GetCount(); ++i) {
        VCadObject* e = GetObject(i);
        switch (e->kind) {
            case VCadObject::line:
                outline.push_back(e->GetFirstPoint());
                break;
            case VCadObject::bezier:
                AddBezierOutline(e);
                break;
            case VCadObject::circle:
                AddCircleOutline(e);
                break;
            case VCadObject::arcKind:
                AddArcOutline(e);
                break;
            default:
                break;
        }
    }
    // Lines add just their start, so the last end is still missing here. Two open lines give two
    // starts and this end, three points; for a closed square the end equals the first point and
    // four remain.
    const VCadObject* last = GetLastObject();
    if (last && last->GetPointCount() &&
        (outline.empty() || !(last->GetLastPoint() == outline.front())))
        outline.push_back(last->GetLastPoint());
    if (!(offset == GLPoint()))
        for (GLPoint& p : outline) p -= offset;
}

// Checks neighbours inside the chain. A gap between the last and the first element is the business
// of IsClosed, and an empty contour counts as continuous.
bool VCadContour::CheckContinuity() const
{
    for (int i = 0; i + 1 < GetCount(); ++i)
        if (!Near(GetObject(i)->GetLastPoint(), GetObject(i + 1)->GetFirstPoint())) return false;
    return true;
}

bool VCadContour::CheckOwnership() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i)->owner != this) return false;
    return true;
}

// Without rebuildElements the element boxes are taken as they are and must be up to date.
void VCadContour::Rebuild(bool rebuildElements)
{
    GLBounds b;
    for (int i = 0; i < elements.GetSize(); ++i) {
        VCadObject* e = elements[i];
        e->owner = this;
        if (rebuildElements) {
            // Boxes the element still owns go first: dropping the ids alone
            // would leave them in the tree as duplicates of the new ones. In
            // a bulk edit the whole index is made again afterwards, and taking
            // each box out first cost more than the edit itself.
            if (drawing && !g_bBulkEdit) drawing->m_Intersector.RemoveObject(e);
            e->dbIds.clear();
            e->Rebuild();
        }
        zarn::Grow(b, e->box.min);
        zarn::Grow(b, e->box.max);
    }
    box = b;
    // While a record is read, the loader files every contour once at the end.
    if (drawing && !drawing->m_bSerializing && !g_bBulkEdit && !ViewDragging())
        drawing->FileRebuiltContour(this);
}

double VCadContour::CalcLength()
{
    lengths.clear();
    double total = 0.0;
    for (int i = 0; i < GetCount(); ++i) {
        const double l = GetObject(i)->GetLength();
        lengths.push_back(l);
        total += l;
    }
    totalLength = total;
    return total;
}

int VCadContour::ElementAtFraction(double t, double& local)
{
    // The cached lengths are reused as long as their number matches the elements. After an element
    // is reshaped, CalcLength has to be called first, because the count does not show the change.
    const double total =
        lengths.size() == static_cast<size_t>(GetCount()) ? totalLength : CalcLength();
    if (lengths.empty()) return -1;
    // With lengths 10 and 30 and t = 0.5 the target is 20. The sum reaches 40 at the second
    // element, and local becomes 1 - 20/30 = 1/3, which is 10 into its length of 30.
    const double target = std::clamp(t, 0.0, 1.0) * total;
    double sum = 0.0;
    size_t i = 0;
    for (; i < lengths.size(); ++i) {
        sum += lengths[i];
        if (sum >= target) break;
    }
    // Rounding can leave the sum just short of the target near t = 1; the last element is used
    // then.
    if (i == lengths.size()) i = lengths.size() - 1;
    // A zero-length element would give 0/0: its only point is its start.
    local = lengths[i] == 0.0 ? 0.0 : 1.0 - (sum - target) / lengths[i];
    return static_cast<int>(i);
}

GLPoint VCadContour::GetPointAtFraction(double t)
{
    double local = 0.0;
    const int k = ElementAtFraction(t, local);
    if (k < 0 || totalLength == 0.0) return GLPoint();
    return GetObject(k)->GetPointAt(local);
}

// For lines, Beziers and arcs the side depends on the clockwise flag, so UpdateDirection must have
// run since the shape last changed. An empty contour gives a zero vector.
GLPoint VCadContour::GetNormalAtFraction(double t)
{
    double u = 0.0;
    const int k = ElementAtFraction(t, u);
    if (k < 0) return GLPoint();
    VCadObject* e = GetObject(k);
    // The tangent turned a quarter left points out of a clockwise contour.
    auto outOfTangent = [this](GLPoint d) {
        // A tangent of (1, 0) gives (0, 1) on a clockwise contour and (0, -1) on the other kind.
        d.Normalize();
        return clockwise ? GLPoint(-d.y, d.x) : GLPoint(d.y, -d.x);
    };
    GLPoint d;
    switch (e->kind) {
        case VCadObject::line:
            d = outOfTangent(e->GetLastPoint() - e->GetFirstPoint());
            break;
        case VCadObject::bezier:
            d = outOfTangent(e->GetPointAt(u + 0.001) - e->GetPointAt(u));
            break;
        case VCadObject::circle:
        case VCadObject::arcKind: {
            d = e->GetPointAt(u) - e->arc.centre;
            d.Normalize();
            // An arc that turns against the contour's direction is a notch with its centre
            // outside, so there the way out leads towards the centre.
            if (e->kind == VCadObject::arcKind && clockwise == e->arc.ccw) d = GLPoint() - d;
            break;
        }
        default:
            break;
    }
    return d;
}

bool VCadContour::UpdateDirection()
{
    clockwise = false;
    if (GetCount() == 0) return false;
    std::vector<GLPoint> polygon;
    for (int i = 0; i < GetCount(); ++i) {
        VCadObject* e = GetObject(i);
        polygon.push_back(e->GetFirstPoint());
        // The middle point gives a curve its bulge. Two half circles would otherwise shrink to a
        // chord drawn back and forth, with no area to take a direction from.
        polygon.push_back(e->GetPointAt(0.5));
        polygon.push_back(e->GetLastPoint());
    }
    clockwise = IsPolygonClockwise(polygon);
    return clockwise;
}

// The sum is twice the enclosed area, positive for clockwise order with y upwards. The unit square
// (0,0), (0,1), (1,1), (1,0) adds up to 2 and is clockwise. No points or no area give false.
bool IsPolygonClockwise(const std::vector<GLPoint>& points)
{
    if (points.empty()) return false;
    double sum = 0.0;
    const GLPoint* prev = &points.back();
    for (const GLPoint& p : points) {
        sum += (prev->x + p.x) * (prev->y - p.y);
        prev = &p;
    }
    return sum > 0.0;
}

// Neighbours are compared in a ring, so an open chain has a gap from its last element to its
// first. With gaps after elements 1 and 3 of four, s ends at 0, elements 0 and 1 stay and 2 and 3
// move to a new contour, which the caller owns. A null result means that nothing was split off,
// though the elements may now start elsewhere.
VCadContour* VCadContour::SplitAtGap()
{
    const int n = GetCount();
    if (n < 2) return nullptr;
    int gaps = 0, s = 0;
    for (int i = 0; i < n; ++i) {
        if (GetObject(i)->IsConnectedTo(GetObject((i + 1) % n))) continue;
        ++gaps;
        s = (i + 1) % n;
    }
    if (gaps == 0) return nullptr;
    std::vector<VCadObject*> run{GetObject(s)}, rest;
    for (int j = 1; j < n; ++j) {
        VCadObject* e = GetObject((s + j) % n);
        // Compared with the end of the run, not with the previous element, so a later element can
        // still continue the run after others were set aside.
        if (run.back()->IsConnectedTo(e))
            run.push_back(e);
        else
            rest.push_back(e);
    }
    VCadContour* split = nullptr;
    if (!rest.empty()) {
        split = new VCadContour;
        split->drawing = drawing;
        for (VCadObject* e : rest) split->AddObject(e, false, false);
        split->Rebuild(false);
    }
    // Empties the list without deleting the elements; run and rest hold them all by now.
    elements.RemoveAll();
    for (VCadObject* e : run) AddObject(e, false, false);
    return split;
}

// Keeps the chain joined after one end of an element was moved, unless Ctrl is held. The first
// element's start and the last one's end have no neighbour here, even in a closed contour.
void VCadContour::MatchNeighbourEnd(VCadObject* e, bool endMoved)
{
    if (ViewCtrlDown()) return;
    int b = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == e) b = i;
    if (b < 0) return;
    VCadObject* neighbour = nullptr;
    if (!endMoved && b > 0) {
        neighbour = GetObject(b - 1);
        neighbour->SetEndPoint(e->GetFirstPoint());
    } else if (endMoved && b < GetCount() - 1) {
        neighbour = GetObject(b + 1);
        neighbour->SetStartPoint(e->GetLastPoint());
    }
    if (!neighbour) return;
    // Smoothed after its end has moved and before the rebuild, so that box and key points follow
    // the final curve.
    if (neighbour->kind == VCadObject::bezier) neighbour->SmoothBezier();
    neighbour->Rebuild();
}

int VCadContour::AddArcOutline(VCadObject* e)
{
    const GLPoint c = e->GetPoint(1);
    const double r = e->GetPoint(0).Distance(c);
    // The spacing along the arc divided by the radius gives the angle of a step. In mm a radius of
    // 50 gives 0.002, while a radius of 5 would give 0.02 and is held at 0.01.
    const double step = std::clamp(OutlineBase() / r, 0.0001, 0.01);
    const double as = std::atan2(e->GetPoint(0).y - c.y, e->GetPoint(0).x - c.x);
    const double sweep = e->arc.sweep;
    for (int k = 1;; ++k) {
        // Multiplied afresh each time, so rounding does not add up over many steps. The start is
        // left out because k begins at 1.
        const double d = k * step;
        if (d > sweep) break;
        outline.push_back(OnCircle(c, r, e->arc.ccw ? as + d : as - d));
    }
    return static_cast<int>(outline.size());
}

int VCadContour::AddCircleOutline(VCadObject* e)
{
    const GLPoint c = e->GetPoint(1);
    const double r = e->GetPoint(0).Distance(c);
    const double step = std::clamp(kTwoPi * r / OutlineBase(), 0.0001, 0.01);
    for (int k = 1;; ++k) {
        // Angles count from the +x axis, not from point 0. A clockwise circle runs down from a
        // full turn, so the outline keeps the element's direction.
        const double a = e->arc.ccw ? k * step : kTwoPi - k * step;
        if (e->arc.ccw ? a > kTwoPi : a < 0.0) break;
        outline.push_back(OnCircle(c, r, a));
    }
    return static_cast<int>(outline.size());
}

int VCadContour::AddBezierOutline(VCadObject* e)
{
    e->spline.SetTolerances(0.0001, -0.9999);
    // Consecutive cubic pieces share an end point: 4 points make one piece and 7 make two.
    const int segments = e->GetPointCount() / 3;
    for (int i = 0; i < segments; ++i) {
        const std::vector<GLPoint> run = e->spline.Flatten(i, i + 1);
        // The first point of each run repeats the end of the piece before it and is left out.
        if (run.size() > 1) outline.insert(outline.end(), run.begin() + 1, run.end());
    }
    return static_cast<int>(outline.size());
}
