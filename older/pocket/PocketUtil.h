/*
 * Supplies the layers the geometry code stands on: heap blocks and pooled records at the bottom,
 * then arithmetic on points, vectors and boxes, then algorithms over PocketList nodes steered by
 * callbacks. Vector and box functions with an out argument write into storage the caller owns and
 * answer that pointer, so calls can be nested and a null input travels outward as a null answer.
 * Comparisons share the mutable tolerances PocketEpsilon and PocketScale, so changing those
 * changes what equal, zero and touching mean from then on. A pooled record has to go back through
 * its own free function for the live counters to balance.
 */
#pragma once
// Building blocks under the pocketing library's geometry: the allocator every
// record goes through, the record pools, 2D vectors, boxes and list
// algorithms. Every function accepts null.

#include <cstddef>

#include "older/pocket/Pocket.h"

namespace tessarina {

// ---- allocation -------------------------------------------------------------

void* PocketAlloc(std::size_t size);
void* PocketRealloc(void* block, std::size_t size);
int PocketFreeBlock(void* block);
void PocketNoOp();

// A gate before the heap of PocketAlloc and PocketRealloc: an allocation
// fails when it answers 0 (null lets every one through). Tests use it to make
// a chosen allocation fail. Answers the previous gate.
using PocketAllocHook = int (*)(std::size_t size);
// Keep the answer and pass it back afterwards: that restores the earlier gate, so a test does not
// leave its failures behind for later code.
PocketAllocHook PocketSetAllocHook(PocketAllocHook hook);

// ---- record pools -----------------------------------------------------------

using PocketRecordRelease = void (*)(void* record);

void** PocketNewSlotArray(int count);
void PocketFreeSlotArray(void*** slots, int count, PocketRecordRelease release);
// The slot array, its length and the live counter come from the caller, and size gives the
// record's bytes, so the same routines can serve pools of different record types. Get and put must
// be handed the same array and counter.
void* PocketPoolGet(void*** slots, int count, int* live, std::size_t size);
void PocketPoolPut(void* record, void*** slots, int count, int* live, PocketRecordRelease release);

void PocketSetLinePoolSlots(int count);
PocketLineGeom* PocketAllocLine();
void PocketFreeLine(PocketLineGeom* line);

// Records handed out by each pool and not yet given back.
int PocketElementPoolLive();
int PocketLinePoolLive();
int PocketArcPoolLive();
int PocketEdgePoolLive();

PocketPoint* PocketNewPoint(double x, double y);
void PocketFreePoint(PocketPoint* point);
PocketBox* PocketNewBox(const PocketPoint* a, const PocketPoint* b);
void PocketFreeBox(PocketBox* box);

// ---- element records ----------------------------------------------------------

PocketElement* PocketAllocElement();
PocketElement* PocketNewElement();
void PocketFreeElement(PocketElement* element);
void PocketReleaseElementGeometry(PocketElement* element);
PocketElement* PocketCopyElement(const PocketElement* element);

// ---- vectors ----------------------------------------------------------------

int PocketVectorIsZero(const PocketPoint* v);
// Compares each axis on its own within PocketEpsilon, so this is not transitive: with a tolerance
// of 1e-11, x values 0, 0.9e-11 and 1.8e-11 match their neighbours, but the first and last do not
// match.
int PocketPointsEqual(const PocketPoint* a, const PocketPoint* b);
// For this and the vector functions below, out may be one of the inputs: the whole result is built
// before it is stored. On null nothing is written.
PocketPoint* PocketVectorAdd(const PocketPoint* u, const PocketPoint* v, PocketPoint* out);
PocketPoint* PocketVectorSub(const PocketPoint* u, const PocketPoint* v, PocketPoint* out);
PocketPoint* PocketVectorNegate(const PocketPoint* u, PocketPoint* out);
PocketPoint* PocketVectorScale(const PocketPoint* u, double s, PocketPoint* out);
PocketPoint* PocketPointPlusScaled(const PocketPoint* p, double s, const PocketPoint* v,
                                   PocketPoint* out);
PocketPoint* PocketVectorCombine(double a, const PocketPoint* u, double b, const PocketPoint* v,
                                 PocketPoint* out);
PocketPoint* PocketPointPlusCombination(const PocketPoint* p, double a, const PocketPoint* u,
                                        double b, const PocketPoint* v, PocketPoint* out);
// Any s is accepted: 0 gives p, 1 gives q, and values outside that range extrapolate along the
// line.
PocketPoint* PocketLerp(const PocketPoint* p, const PocketPoint* q, double s, PocketPoint* out);
// Moves p sideways by s times the length of v, so s is a true distance only when v is a unit
// vector. A negative s moves to the left.
PocketPoint* PocketPointPlusRight(const PocketPoint* p, double s, const PocketPoint* v,
                                  PocketPoint* out);
PocketPoint* PocketVectorRight(const PocketPoint* v, PocketPoint* out);
PocketPoint* PocketMidPoint(const PocketPoint* p, const PocketPoint* q, PocketPoint* out);
double PocketVectorDot(const PocketPoint* u, const PocketPoint* v);
double PocketVectorCross(const PocketPoint* u, const PocketPoint* v);
double PocketVectorLength(const PocketPoint* v);
double PocketVectorLengthSquared(const PocketPoint* v);
double PocketVectorTaxicab(const PocketPoint* v);
double PocketDistance(const PocketPoint* a, const PocketPoint* b);
double PocketTaxicabDistance(const PocketPoint* a, const PocketPoint* b);

// ---- boxes --------------------------------------------------------------------

PocketBox* PocketBoxFromPoint(PocketBox* box, const PocketPoint* p);
// Only grows a box that already holds values; seed it with PocketBoxFromPoint first, since there
// is no empty-box state.
PocketBox* PocketBoxAddPoint(PocketBox* box, const PocketPoint* p);
PocketBox* PocketBoxAddBox(PocketBox* box, const PocketBox* other);
PocketBox* PocketBoxCopy(const PocketBox* src, PocketBox* dst);
PocketBox* PocketBoxUnion(const PocketBox* a, const PocketBox* b, PocketBox* out);
PocketBox* PocketBoxInflate(PocketBox* box, double margin);
PocketBox* PocketBoxOfPoints(const PocketPoint* points, int n, PocketBox* out);
// Unlike its neighbours, a null centre is not refused but means the origin; only a null out fails.
PocketBox* PocketBoxAround(const PocketPoint* centre, double w, double h, PocketBox* out);
PocketPoint* PocketBoxCentre(const PocketBox* box, PocketPoint* out);
double PocketBoxWidth(const PocketBox* box);
double PocketBoxHeight(const PocketBox* box);
double PocketBoxHalfPerimeter(const PocketBox* box);
int PocketBoxContains(const PocketBox* box, const PocketPoint* p, double margin);
int PocketBoxesOverlapWithin(const PocketBox* a, const PocketBox* b, double margin);
int PocketBoxesOverlap(const PocketBox* a, const PocketBox* b);
int PocketBoxesOverlapMargin(const PocketBox* a, const PocketBox* b, double margin);

// ---- list algorithms ----------------------------------------------------------

using PocketInOrder = int (*)(void* a, void* b);
using PocketInOrderWith = int (*)(void* a, void* b, void* value);
using PocketItemDistance = double (*)(void* item, void* reference);
using PocketItemMap = void* (*)(void* item);

PocketList* PocketListReverse(PocketList* list);
PocketList* PocketListRotateTo(PocketList* list, PocketNode* node);
// Both sorts answer the number of passes they made.
int PocketListBubbleSort(PocketList* list, PocketInOrder inOrder);
int PocketListBubbleSortWith(PocketList* list, PocketInOrderWith inOrder, void* value);
PocketNode* PocketListInsertSorted(PocketList* list, void* item, PocketInOrder inOrder);
void PocketListOrderNearest(PocketList* list, PocketNode* start, PocketItemDistance distance,
                            void* reference);
void PocketListNearestToFront(PocketList* list, PocketNode* start, PocketItemDistance distance,
                              void* reference);
PocketNode* PocketListNearestAfter(const PocketList* list, PocketNode* node,
                                   PocketItemDistance distance);
PocketList* PocketListShallowCopy(const PocketList* list);
PocketList* PocketListMap(const PocketList* list, PocketItemMap function);
// Moves every node of second into first, both sorted; second is left empty.
PocketList* PocketListMerge(PocketList* first, PocketList* second, PocketInOrder inOrder);
void PocketListRemoveRange(PocketList* list, PocketNode* first, PocketNode* stop);
void PocketListFreeRange(PocketList* list, PocketNode* first, PocketNode* stop,
                         PocketItemFunction function);
PocketList* PocketListMoveRange(PocketList* list, PocketNode* first, PocketNode* stop,
                                PocketList* target);

// ---- small numeric routines ---------------------------------------------------

double* PocketBinomialRows(double* table, int n);
// Expects each pair in ascending order, a to b and c to d.
int PocketRangesTouch(double a, double b, double c, double d);
double* PocketCopyDoubles(const double* src, double* dst, int n);
double* PocketZeroDoubles(double* dst, int n);
double PocketMaxAbs(const double* values, int n);

}  // namespace tessarina
