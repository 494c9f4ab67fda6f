#pragma once
// An ordered chain of elements, owned by the contour: elements join it end to
// end (reversed or merged into a neighbouring Bezier where that fits), and it
// keeps its box, its length table and the outline points of its curves.
#include <vector>

#include "companion/document/CadObject.h"
#include "companion/document/TrimRecord.h"
#include "companion/kernel/IndexEntry.h"
#include "platform/core/Array.h"

class CArchive;
class CDrawing;
class VCadGroup;

// True when the closed polygon through the points runs clockwise (y up).
bool IsPolygonClockwise(const std::vector<GLPoint>& points);

class VCadContour {
public:
    VCadContour() = default;
    // A copy of the chain for the same drawing, with the source's group indices.
    VCadContour(const VCadContour& other);
    VCadContour& operator=(const VCadContour&) = delete;
    // Leaves the contour index before the elements go.
    ~VCadContour();

    // The contour record: group numbers are positions in the drawing's group
    // list; reading resolves them against it and keeps every raw number in
    // groupIds. Elements are read but not rebuilt.
    static constexpr int kStreamVersion = 998;
    static constexpr size_t kMinStreamBytes = 16;
    void Serialize(CArchive& ar);

    int GetCount() const { return elements.GetSize(); }
    VCadObject* GetObject(int i) const
    {
        return i >= 0 && i < elements.GetSize() ? elements[i] : nullptr;
    }
    VCadObject* GetFirstObject() const { return GetObject(0); }
    VCadObject* GetLastObject() const { return GetObject(GetCount() - 1); }
    GLPoint GetStartPoint() const;
    GLPoint GetEndPoint() const;
    // The first element's start meets the last element's end (0.01 mm).
    bool IsClosed() const;

    // Joins e to whichever end it meets. True only when the contour was empty or
    // a Bezier neighbour absorbed e; e is gone after a true answer and after the
    // refusal of a line offered to a closed contour.
    bool AddObject(VCadObject* e, bool noBack, bool noFront);
    // At the end, with no end matching.
    BOOL AppendObject(VCadObject* element);
    // The same for a run of elements, the list grown once for all of them.
    void AppendObjects(VCadObject* const* objects, int count);
    // After `after`, rebuilt; nothing when `after` is not in the chain.
    void InsertObjectAfter(VCadObject* e, VCadObject* after);
    // Takes e out of the chain and the intersection database and deletes it.
    void RemoveObject(VCadObject* e);
    // Deletes every element; bulk leaves the intersection database to the
    // caller's rebuild.
    void DeleteObjects(bool bulk);
    // Empties the chain without deleting: the elements went to another contour.
    void DetachObjects() { elements.RemoveAll(); }
    // The contour's index in its drawing, and owner and indices of every element.
    void UpdateIndices();
    // The outline for the extruder: corners once, curves flattened, less offset.
    void CollectOutlinePoints(const GLPoint& offset);
    bool CheckContinuity() const;
    bool CheckOwnership() const;
    // Owners and the box from the elements, rebuilding them on request; then
    // refiled in the drawing's index unless a bulk edit or a drag is on.
    void Rebuild(bool rebuildElements);

    double CalcLength();
    GLPoint GetPointAtFraction(double t);
    // Unit normal out of the contour at fraction t, once clockwise is current.
    GLPoint GetNormalAtFraction(double t);
    bool UpdateDirection();
    // Splits the chain at its gaps: the connected run from the last gap stays,
    // the rest goes into a new contour (null when nothing is left over).
    VCadContour* SplitAtGap();
    // Carries out one cut of the Trim tool on its element: first is that
    // element (null once removed), second the new piece of a split (or null).
    // Both are rebuilt and filed again in the intersection database.
    void ApplyTrim(TrimRecord r, VCadObject*& first, VCadObject*& second);
    // The part between points[0] and points[1] goes, by the element's kind.
    void SplitAt(const TrimRecord& r);
    void SplitLine(const TrimRecord& r);
    void SplitBezier(const TrimRecord& r);
    // The circle becomes the arc that is left.
    void SplitCircle(const TrimRecord& r);
    void SplitArc(const TrimRecord& r);
    // The start (or end, atEnd) moves to points[1].
    void CutSpan(const TrimRecord& r, bool atEnd);
    void MoveLineEnd(const TrimRecord& r, bool atEnd);
    void MoveArcEnd(const TrimRecord& r, bool atEnd);
    // Moves the neighbour's joint to e's moved end (start when endMoved is false).
    void MatchNeighbourEnd(VCadObject* e, bool endMoved);
    void Rotate(double angle, const GLPoint& centre);
    void Scale(const GLPoint& from, const GLPoint& to, const GLPoint& factors, bool convertUnlocked,
               bool skipMesh);

    int AddArcOutline(VCadObject* e);
    int AddCircleOutline(VCadObject* e);
    int AddBezierOutline(VCadObject* e);

    // Passes over every element of a large contour wait on memory long out of
    // the cache: called for element i, ask for the elements a few places on
    // and what of their lists the pass reads, or what dropping them touches.
    void PrefetchToRead(int i) const;
    void PrefetchToDrop(int i) const;

    CArray<VCadObject*> elements;
    bool destroying = false;
    CDrawing* drawing = nullptr;
    bool filed = false;
    bool clockwise = false;
    double totalLength = 0.0;
    std::vector<double> lengths;
    // Nothing fills it; the drawing compares its size with the element count.
    std::vector<ElementPoint> pointCache;
    GLBounds box;
    bool drawnMark = false;
    // The second piece of the last trim split, not owned.
    VCadObject* splitPiece = nullptr;
    int selection = 0;
    int layer = 0;
    int index = -1;
    int holeMark = 0;
    VCadContour* container = nullptr;
    bool noJoin = false;
    std::vector<VCadGroup*> groups;  // the last is the outermost
    std::vector<int> groupIds;
    // A pasted contour's outermost group in the drawing it was copied from.
    int sourceGroupIndex = -1;
    std::vector<GLPoint> outline;
    // An array copy: the selection centre it came from, where it went, and
    // its turns in degrees (object rotation, incremental rotation).
    GLPoint arrayFrom;
    GLPoint arrayTo;
    double arrayRotation = 0.0;
    double arrayIncrement = 0.0;
    // The contour index's entries for this contour (start, end, box centre).
    std::vector<IndexEntry> indexEntries;

private:
    void Renumber();
    // The element at fraction t of the length and the parameter on it; -1 when empty.
    int ElementAtFraction(double t, double& local);
};
