#pragma once
// The Celtic fill engine: a group's region is offset inward into rings whose
// spacing is searched until their number matches the wanted density, the
// rings and the boundary are sampled, the samples are triangulated into cells
// and the cells classified into the tile types the knot templates fill.
// Each stage reads what the previous one left in the members, so it can be
// run on its own from hand-made input.
#include <atomic>
#include <memory>
#include <vector>

#include "companion/document/ClipBridge.h"
#include "companion/document/RefNodes.h"
#include "companion/generators/Tile.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"

class VCadContour;
class VCadGroup;

struct BoundarySample {
    GLPoint point;
    int kind = 0;    // 0 fixed (boundary or ring vertex), 2 free (on a ring edge)
    int source = 1;  // 1 the fill boundary, r + 2 ring r
    bool done = false;
    bool removed = false;
};

struct CellCorner {
    double x = 0.0;
    double y = 0.0;
    int sample = -1;

    bool SameAs(const CellCorner& o) const { return x == o.x && y == o.y; }
};

struct CellEdge {
    CellCorner a;
    CellCorner b;
    int mark = 0;

    bool SameAs(const CellEdge& o) const
    {
        return (a.SameAs(o.a) && b.SameAs(o.b)) || (a.SameAs(o.b) && b.SameAs(o.a));
    }
};

struct KnotCell {
    double level = 0.0;
    int sharedEdge = 0;
    bool edgeShared[4] = {false, false, false, false};
    int tileType = 0;
    int rotation = 0;
    CellCorner corners[4];
    CellEdge edges[4];
    bool mergedAway = false;
    bool quad = false;
    GLPoint centre;
    double angles[3] = {0.0, 0.0, 0.0};
    double edgeLengths[3] = {0.0, 0.0, 0.0};
    double longestEdge = 0.0;
    bool analysed = false;

    static KnotCell Triangle(const CellCorner& a, const CellCorner& b, const CellCorner& c);
    void Analyse();
    GLPoint Centroid() const;
    // Sets other's and this cell's shared edge when two corners match.
    bool FindSharedEdge(KnotCell& other);
    void MarkEdgesSharedWith(const KnotCell& other);
    int EdgeCount() const { return quad ? 4 : 3; }
};

struct CordControlPoint {
    int crossingSlot = -1;  // slot of the cord crossing here; -1 where none
    bool over = false;
    GLPoint position;
    bool clockwise = false;  // of the arc ending here
    bool arc = false;        // the segment ending here is an arc about arcCentre
    GLPoint arcCentre;
    bool paired = false;
};

// One mapped template piece, and once joined one cord.
struct CordPiece {
    int profile = 0;
    int slot = 0;
    std::vector<CordControlPoint> controlPoints;
    // Segment k runs from control point k towards k + 1.
    std::vector<std::vector<GLPoint>> segments;
};

struct CordSettings {
    std::vector<double> widths;
    std::vector<int> profiles;
    std::vector<double> frequencies;
    std::vector<double> amplitudes;
    std::vector<bool> asymmetric;
    std::vector<bool> removed;
    int density = 2;  // twice the rings wanted; below 2 counts as 2
    double symmetryOffset = 0.1;
};

class CPocket {
public:
    CPocket();
    ~CPocket();
    CPocket(const CPocket&) = delete;
    CPocket& operator=(const CPocket&) = delete;

    // Smooth step of the cords' modulation: 0 at t = 0 rising to 1 at t = 1,
    // then back to 0 at t = 2, or with asymmetric set dropping to 0 just after
    // 1 and rising again. Reads no state.
    static double Sigmoid(double t, int asymmetric);

    // Rings with the spacing search, then (mode 1 only) the pipeline, once
    // per closed outer contour with its own islands.
    void Fill(VCadGroup* group, double spacing, int mode);
    // The fill sorts and marks the contours it works on and sets curve
    // tolerances on their elements. A fill on another thread works on a copy
    // of the group taken here, on the drawing's thread, so nothing the views
    // read changes under them; the result is the same as Fill's.
    void CopyGroup(VCadGroup* group);
    void FillCopy(double spacing, int mode);
    void PrepareTiles();
    // The mesh stages over the contours' region and the current rings.
    void RunPipeline(const std::vector<VCadContour*>& contours);

    void SampleBoundary(const std::vector<VCadContour*>& contours);
    static int NearestGridNode(const GLPoint& p, const GLPoint& origin, double step, int n);
    static std::vector<int> RasterizeGridLine(int c0, int c1, int r0, int r1, int n);
    // Merges samples closer than the ring step's half diagonal, five passes.
    void ThinSamples();

    void TriangulateSamples();
    void MergeQuads();
    void MarkSharedEdges();
    void ClassifyCells();
    bool TryMergeTriangles(KnotCell& a, KnotCell& b);

    void MapTiles();
    void JoinCords();
    // One surface per cord record: cross-sections of the cord's profile along
    // its path, lifted over and lowered under the cords it crosses, joined
    // into quads of four consecutive points.
    void BuildRibbons();
    static double PolylineLength(const std::vector<GLPoint>& points);
    // z0 up to lo, z1 from hi, the smooth step between.
    static double SigmoidRamp(double s, double lo, double hi, double z0, double z1);
    // Pitch of a rise from z0 to z1 over run; 0 when flat or without run.
    static double SlopeAngle(double z0, double z1, double run);

    // The cords as line contours of the document's drawing, one per record.
    void OutputCords(VCadGroup* unused);
    // The cord surfaces as the group's mesh, two triangles per quad. Without
    // surfaces the group is left as it is.
    void OutputSurface(VCadGroup* target);
    static void ReverseControlPoints(CordPiece& piece);
    static void ReverseSegments(CordPiece& piece);

    // The ring loop and search over one outer contour and its islands,
    // starting at the current ring step.
    void SearchRings(const std::vector<VCadContour*>& region, int mode);

    // Passes that yielded rings in the last try of the search, and its tries.
    int RingPasses() const { return m_ringPasses; }
    int SearchTries() const { return m_searchTries; }

    double ringStep = 0.0;
    VCadGroup* group = nullptr;  // not owned
    double mergeTolerance = 1.3;
    std::vector<BoundarySample> samples;
    std::vector<std::vector<GLPoint>> rings;
    CordSettings cordSettings;
    std::vector<KnotCell> cells;
    CTile tile;
    double gridStep = 0.0;
    CRefNodes nodeIndex;
    // Set by the dialog's thread to stop the pipeline at its next stage
    // boundary; cleared by the dialog before a fill starts, never by the fill.
    std::atomic<bool> abort{false};
    double cellSize = 0.0;
    std::vector<std::vector<GLPoint>> cordSurfaces;
    std::vector<CordPiece> cordRecords;
    CClipBridge clipBridge;

private:
    void FillContours(std::vector<VCadContour*>& contours, double spacing, int mode);

    int m_ringPasses = 0;
    int m_searchTries = 0;
    std::vector<std::unique_ptr<VCadContour>> m_copies;
    std::vector<VCadContour*> m_copyOrder;
    GLBounds m_copyBox;
    bool m_hasCopy = false;
    bool m_fillingCopy = false;
};
