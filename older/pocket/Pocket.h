#pragma once
// The pocketing library: plain heap records, free functions over pointers.
// Every operation takes null for "none" and answers 0, false or null without
// effect; every constructor answers null when an allocation fails. Nothing
// throws. The tolerances and live counters are process-wide: set the scale
// (PocketSetScale) before building contours, it stays in force afterwards.

#include <cstddef>

namespace tessarina {

// ---- tolerances -----------------------------------------------------------

extern double PocketEpsilon;        // two coordinates are the same
extern double PocketScale;          // unit of zero for parameters and angles
extern double PocketFineTolerance;  // 0.01 x PocketScale after PocketSetScale
extern double PocketCleanupFactor;  // multiplier of PocketEpsilon in the offset stage
extern int PocketSampledInsideTest;

// Keeps the ratio epsilon : scale. A scale that is not a positive finite
// number is ignored: it would poison every later comparison.
void PocketSetScale(double s);
void PocketSetEpsilonFactor(double f);
double PocketGetScale();
double PocketGetEpsilonFactor();
double PocketGetCleanupFactor();
void PocketSetElementPoolSlots(int n);

// ---- records --------------------------------------------------------------

struct PocketPoint {
    double x;
    double y;
};

struct PocketBox {
    double xmin;
    double ymin;
    double xmax;
    double ymax;
};

struct PocketNode {
    PocketNode* prev;
    PocketNode* next;
    void* item;
};

struct PocketList {
    PocketNode* head;
    PocketNode* tail;
    int count;
};

struct PocketParam {
    double t;
    int knot;
};

enum : int {
    PocketKindLine = 0,
    PocketKindArc = 1,
    PocketKindPolyline = 2,
    PocketKindCorner = 6,
};

struct PocketElement {
    int kind;
    void* geometry;
    PocketBox box;
    PocketParam start;
    PocketParam end;
    int tag;
};

struct PocketLineGeom {
    PocketPoint p0;
    PocketPoint p1;
};

struct PocketContour;

struct PocketEdge {
    PocketContour* owner;
    PocketElement* element;
    PocketEdge* source;
    PocketEdge* link;
    int direction;
    unsigned int flags;
    int state;
    double a;
    double b;
};

struct PocketContour {
    void* owner;
    PocketList* edges;
    PocketList* marks;
    PocketContour* source;
    PocketBox box;
    unsigned char closed;
    unsigned int flags;
};

enum : int {
    PocketPathStart = 0,
    PocketPathEnd = 3,
    PocketPathContour = 6,
    PocketPathLink = 7,
    PocketPathHolder = 18,
};

struct PocketPath {
    int kind;
    void* data;
};

struct PocketPathPoint {
    PocketPoint point;
    unsigned char set;
};

struct PocketPathLinkData {
    PocketPoint from;
    PocketPoint to;
    unsigned char fromSet;
    unsigned char toSet;
};

struct PocketPathHolderData {
    void* payload;
    void (*release)(void*);
};

struct PocketPathList {
    PocketList* paths;
    int value;
    void (*release)(int);
};

// ---- lists ----------------------------------------------------------------

using PocketItemFunction = void (*)(void* item);
using PocketItemValueFunction = void (*)(void* item, void* value);
using PocketItemPredicate = int (*)(void* item);
using PocketItemValuePredicate = int (*)(void* item, void* value);

// Live lists and nodes: a creation counts also when its allocation fails.
int PocketLiveListCount();
int PocketLiveNodeCount();

PocketList* PocketNewList();
PocketNode* PocketNewNode();
PocketNode* PocketListHead(const PocketList* list);
PocketNode* PocketListTail(const PocketList* list);
PocketNode* PocketListSecond(const PocketList* list);
void* PocketListFirstItem(const PocketList* list);
void* PocketListLastItem(const PocketList* list);
int PocketListCount(const PocketList* list);
PocketNode* PocketNodeNext(const PocketNode* node);
PocketNode* PocketNodePrev(const PocketNode* node);
PocketNode* PocketNodeNextCyclic(const PocketNode* node, const PocketList* list);
PocketNode* PocketNodePrevCyclic(const PocketNode* node, const PocketList* list);
void* PocketNodeItem(const PocketNode* node);
PocketNode* PocketListAppend(PocketList* list, void* item);
PocketNode* PocketListAdd(PocketList* list, void* item, int atHead);
PocketNode* PocketListInsertAfter(PocketList* list, PocketNode* node, void* item);
PocketNode* PocketListInsertBefore(PocketList* list, PocketNode* node, void* item);
void PocketListMoveToHead(PocketList* list, PocketNode* node);
void PocketListMoveToTail(PocketList* list, PocketNode* node);
// The remove operations return the removed node's item.
void* PocketListRemoveNode(PocketList* list, PocketNode* node);
void* PocketListRemoveHead(PocketList* list);
void* PocketListRemoveTail(PocketList* list);
int PocketListRemoveItem(PocketList* list, void* item);
int PocketListRemoveItemWith(PocketList* list, void* item, PocketItemFunction function);
PocketNode* PocketListFind(const PocketList* list, const void* item);
int PocketListFindPair(const PocketList* list, const void* a, const void* b, PocketNode** nodeA,
                       PocketNode** nodeB);
void PocketListForEach(const PocketList* list, PocketItemFunction function);
void PocketListForEachWith(const PocketList* list, PocketItemValueFunction function, void* value);
int PocketListAll(const PocketList* list, PocketItemPredicate predicate);
// Appends the passing items to target (a new list when null). Answers null
// when the target holds nothing afterwards; only a list made here is then
// deleted, a caller's target stays (empty).
PocketList* PocketListFilter(const PocketList* list, PocketItemValuePredicate predicate,
                             void* value, PocketList* target);
PocketList* PocketListCopy(const PocketList* list, PocketList* target);
PocketList* PocketListAppendAll(PocketList* target, const PocketList* list);
PocketList* PocketListConcat(PocketList* target, PocketList* list);
void PocketNodeSwapItems(PocketNode* a, PocketNode* b);
void PocketListClear(PocketList* list);
void PocketDeleteList(PocketList* list);
void PocketFreeList(PocketList* list, PocketItemFunction release);
void PocketResetLists();
void PocketFree(void* block);
void PocketFreeNode(PocketNode* node);

// ---- points and vectors ---------------------------------------------------

void PocketZeroPoint(PocketPoint* p);
PocketPoint* PocketMakePoint(double x, double y, PocketPoint* out);
PocketPoint* PocketCopyPoint(const PocketPoint* src, PocketPoint* dst);
double PocketDistanceSquared(const PocketPoint* a, const PocketPoint* b);
int PocketNormalize(const PocketPoint* v, PocketPoint* out);
int PocketNormalizeL1(const PocketPoint* v, PocketPoint* out);
int PocketIsParallel(const PocketPoint* a, const PocketPoint* b);
double PocketSinBetween(const PocketPoint* a, const PocketPoint* b);
double PocketCosBetween(const PocketPoint* a, const PocketPoint* b);
double PocketAngleBetween(const PocketPoint* a, const PocketPoint* b);
double PocketVectorAngle(const PocketPoint* v);
double PocketAngleOf(double y, double x);
PocketPoint* PocketRotateVector(const PocketPoint* v, double angle, PocketPoint* out);
PocketPoint* PocketRotateVectorCS(const PocketPoint* v, double c, double s, PocketPoint* out);
PocketPoint* PocketRotatePoint(const PocketPoint* p, const PocketPoint* centre, double angle,
                               PocketPoint* out);
PocketPoint* PocketRotatePointCS(const PocketPoint* p, const PocketPoint* centre, double c,
                                 double s, PocketPoint* out);
PocketPoint* PocketMirrorPoint(const PocketPoint* p, const PocketPoint* o, const PocketPoint* n,
                               PocketPoint* out);
PocketPoint* PocketMirrorVector(const PocketPoint* v, const PocketPoint* n, PocketPoint* out);
double PocketTwiceArea(const PocketPoint* a, const PocketPoint* b, const PocketPoint* c);
double PocketProjectOnSegment(const PocketPoint* a, const PocketPoint* b, const PocketPoint* p,
                              PocketPoint* out);
int PocketSideOf(const PocketPoint* p, const PocketPoint* o, const PocketPoint* d);
int PocketSegmentCoords(const PocketPoint* p0, const PocketPoint* p1, const PocketPoint* p,
                        double* u, double* v);
int PocketIsZeroEps(double x);
int PocketIsZeroScale(double x);

// ---- lines ----------------------------------------------------------------

PocketElement* PocketNewLine(const PocketPoint* p0, const PocketPoint* p1);
PocketElement* PocketNewLineBy(const PocketPoint* p, const PocketPoint* v);
PocketElement* PocketNewLineAtAngle(const PocketPoint* p, double angle);

// ---- edges ----------------------------------------------------------------

int PocketElementStart(const PocketEdge* edge, PocketPoint* out);
int PocketElementEnd(const PocketEdge* edge, PocketPoint* out);
int PocketElementMidPoint(const PocketEdge* edge, PocketPoint* out);
int PocketEdgeStartTangent(const PocketEdge* edge, PocketPoint* out);
int PocketEdgeEndTangent(const PocketEdge* edge, PocketPoint* out);
int PocketEdgeStartPointTangent(const PocketEdge* edge, PocketPoint* point, PocketPoint* tangent);
int PocketEdgeEndPointTangent(const PocketEdge* edge, PocketPoint* point, PocketPoint* tangent);
int PocketEdgePointAt(const PocketEdge* edge, const PocketParam* param, PocketPoint* out);
int PocketEdgeTangentAt(const PocketEdge* edge, const PocketParam* param, PocketPoint* out);
int PocketEdgePointTangentAt(const PocketEdge* edge, const PocketParam* param, PocketPoint* point,
                             PocketPoint* tangent);
int PocketEdgeIsDegenerate(const PocketEdge* edge);
int PocketEdgeSetParams(PocketEdge* edge, const PocketParam* from, const PocketParam* to);
PocketEdge* PocketEdgePrev(const PocketEdge* edge);
PocketEdge* PocketEdgeNext(const PocketEdge* edge);

PocketEdge* PocketNewEdge(PocketContour* owner, PocketElement* element, int direction);
PocketEdge* PocketCopyEdge(const PocketEdge* edge);
PocketEdge* PocketCopyEdgeRange(const PocketEdge* edge, const PocketParam* from,
                                const PocketParam* to);
void PocketFreeEdge(PocketEdge* edge);

// ---- contours -------------------------------------------------------------

int PocketContourStart(const PocketContour* contour, PocketPoint* out);
int PocketContourEnd(const PocketContour* contour, PocketPoint* out);
int PocketContourStartTangent(const PocketContour* contour, PocketPoint* point,
                              PocketPoint* tangent);
int PocketContourEndTangent(const PocketContour* contour, PocketPoint* point, PocketPoint* tangent);
PocketEdge* PocketContourFirstEdge(const PocketContour* contour);
PocketEdge* PocketContourLastEdge(const PocketContour* contour);
PocketEdge* PocketContourFirstEdgeWithout(const PocketContour* contour, unsigned int mask);
PocketEdge* PocketContourLastEdgeWithout(const PocketContour* contour, unsigned int mask);
int PocketContourUpdateClosed(PocketContour* contour);

// Takes ownership of the edge list only when it answers non-null.
PocketContour* PocketNewContour(void* owner, PocketList* edges);
PocketContour* PocketCopyContour(const PocketContour* contour, const PocketEdge* first,
                                 const PocketEdge* last);
// Appends b's edges to a, the meeting edges made to meet; b is left empty.
PocketContour* PocketContourJoin(PocketContour* a, PocketContour* b);
void PocketFreeContour(PocketContour* contour);

// ---- offsets ---------------------------------------------------------------
// A per-edge distance of the offset stage; point is filled only without edge.
struct PocketEdgeDistance {
    PocketEdge* edge;
    PocketPoint point;
    double distance;
};
// distances: PocketEdgeDistance items, none for one distance everywhere.
// join: 0 keeps the arc joins, 1 and 2 replace them by 3- and 4-point lines.
struct PocketOffsetSpec {
    PocketList* distances;
    int join;
};
// Reverses the travel; each edge's corner data moves with its corner, convex
// and concave exchanged.
void PocketReverseContour(PocketContour* contour);

// ---- entry points ---------------------------------------------------------
// Chains the caller's elements (a list of PocketElement) into one contour,
// starting with first (null: the list's first). Elements used leave the list
// and belong to the contour; those that do not connect stay. Null when no
// edge remains.
PocketContour* PocketBuildContour(void* owner, PocketList* elements, PocketElement* first,
                                  double tolerance);
// Hands every edge's element back to the caller's list, in contour order,
// and frees the contour. An element the list cannot take is freed with it.
void PocketReleaseContour(PocketContour* contour, PocketList* elements);
// A closed contour is reversed unless it runs the wanted way (1
// counter-clockwise, 0 clockwise); an area within epsilon of 0 counts as
// clockwise. Open contours stay.
void PocketOrientContour(PocketContour* contour, int counterclockwise);
// 2 open or without area, 0 counter-clockwise, 1 clockwise.
int PocketContourOrientation(const PocketContour* contour);

// ---- options and the toolpath computation ---------------------------------
// The caller may write the fields directly; the carried ones are kept for the
// caller and not read here.
struct PocketOptions {
    double offset;         // tool radius; only its magnitude counts
    double param2;         // carried
    double param3;         // carried
    double param4;         // carried
    unsigned char side;    // with mode, the sign of the offset
    unsigned char param6;  // carried
    int param7;            // carried
    unsigned char spare1;
    unsigned char startAtPoint;  // 1: each toolpath starts near startPoint
    unsigned char spare2;
    unsigned char spare3;
    double spareDistance;
    double leadRadius;  // arc leads (style 3)
    double leadLength;  // line leads (styles 1 and 2)
    double param13;     // carried
    double param14;     // carried
    double param5;      // carried
    int spareInt;
    unsigned char spare4;
    unsigned char spare5;
    int cornerStyle;              // 1 arcs, 2 three tangent segments, 3 sharp
    int param16;                  // carried
    unsigned char reverseClosed;  // with side 0, every closed toolpath reversed
    unsigned char mode;           // 1 or 2; 4 picks one from modePoint
    int leadStyle;                // 1 perpendicular line, 2 tangent line, 3 quarter arc, else none
    int param12;                  // carried
    PocketOffsetSpec spec;
    PocketPoint modePoint;
    PocketPoint startPoint;
};

PocketOptions* PocketNewOptions();
void PocketFreeOptions(PocketOptions* options);
void PocketSetOffset(PocketOptions* options, double value);
void PocketSetParam2(PocketOptions* options, double value);
void PocketSetParam3(PocketOptions* options, double value);
void PocketSetParam5(PocketOptions* options, double value);
void PocketSetParam10(PocketOptions* options, double value);
void PocketSetParam11(PocketOptions* options, double value);
void PocketSetParam13(PocketOptions* options, double value);
void PocketSetParam14(PocketOptions* options, double value);
void PocketSetSide(PocketOptions* options, unsigned char value);
void PocketSetParam6(PocketOptions* options, unsigned char value);
void PocketSetMode(PocketOptions* options, unsigned char value);
void PocketSetParam7(PocketOptions* options, int value);
void PocketSetParam9(PocketOptions* options, int value);
void PocketSetParam12(PocketOptions* options, int value);
void PocketSetCornerStyle(PocketOptions* options, int value);
void PocketSetParam16(PocketOptions* options, int value);

// The signed offset of the options: positive to the right of the travel.
double PocketSignedOffset(const PocketOptions* options);
// Offsets the contour by the options into toolpaths with their corners,
// starts and leads, appended to paths as link, start, contour and end
// entries. 1 on success (also when no toolpath results); -4 when the offset
// fails, paths then unchanged.
int PocketCompute(PocketContour* contour, PocketOptions* options, PocketPathList* paths);

// ---- path lists -----------------------------------------------------------

PocketPathList* PocketNewPathList();
void PocketFreePathList(PocketPathList* list);
void PocketFreePath(PocketPath* path);
PocketPath* PocketAddStartPath(PocketPathList* list, int atHead, const PocketPoint* point);
PocketPath* PocketAddEndPath(PocketPathList* list, int atHead, const PocketPoint* point);
// The path owns the contour only when it answers non-null.
PocketPath* PocketAddContourPath(PocketPathList* list, int atHead, PocketContour* contour);
PocketPath* PocketAddLinkPath(PocketPathList* list, int atHead, const PocketPoint* from,
                              const PocketPoint* to);
int PocketPathLastPoint(const PocketPath* path, PocketPoint* out);
int PocketPathListLastPoint(const PocketPathList* list, PocketPoint* out);

}  // namespace tessarina
