#pragma once
// Chaining of pieces end to start by nearest ends, and polyline elements:
// built span by span, cut to a range, exploded back into lines and arcs,
// and made from chains of lines and arcs.

#include "older/pocket/Pocket.h"

namespace tessarina {

using PocketEndFunction = void (*)(void* item, PocketPoint* out);

PocketList* PocketChainNearest(PocketList* list, PocketEndFunction start, PocketEndFunction end,
                               int forwardOnly, PocketList* out, double* widestGap, void** before,
                               void** after);
PocketList* PocketChain(PocketList* list, PocketEndFunction start, PocketEndFunction end,
                        int forwardOnly, PocketList* out);
double PocketChainWidestGap(const PocketList* list, PocketEndFunction start, PocketEndFunction end,
                            void** before, void** after);

// ---- polyline elements ------------------------------------------------------------
// A polyline element runs 0..n-1 over its n vertices (end knot n - 2); every
// append adds one vertex and answers the element, or null when refused.

PocketElement* PocketNewPolylineElement(int capacity, int count);
PocketElement* PocketPolylineFromPoints(const PocketPoint* points, int n);
PocketElement* PocketPolylineStartAt(const PocketPoint* point, int capacity);
PocketElement* PocketPolylineStart(const PocketPoint* point);
PocketElement* PocketPolylineAppendThrough(PocketElement* e, const PocketPoint* through,
                                           const PocketPoint* end);
PocketElement* PocketPolylineAppendAround(PocketElement* e, const PocketPoint* centre,
                                          const PocketPoint* end);
PocketElement* PocketPolylineAppendTangentArc(PocketElement* e, const PocketPoint* end);
PocketElement* PocketPolylineAppendWithTangent(PocketElement* e, const PocketPoint* end,
                                               const PocketPoint* tangent);
PocketElement* PocketPolylineAppendLine(PocketElement* e, const PocketPoint* point);
PocketElement* PocketPolylineAppendTangentLine(PocketElement* e, const PocketPoint* point);
PocketElement* PocketPolylineRemoveLast(PocketElement* e);
PocketElement* PocketPolylineCloseElement(PocketElement* e);
PocketElement* PocketPolylineAppendSpan(PocketElement* e, const PocketPoint* start,
                                        const PocketPoint* end, double bulge, double tolerance);
PocketElement* PocketPolylineAppendElement(PocketElement* e, const PocketElement* element,
                                           double tolerance);
int PocketPolylineVertexCount(const PocketElement* e);
int PocketPolylineSpanAt(const PocketElement* e, int i, PocketPoint* start, PocketPoint* end,
                         double* bulge);
int PocketPolylineSpanInfo(const PocketElement* e, int i, int* ok, PocketPoint* centre,
                           PocketPoint* end, double* radius, double* startAngle, double* sweep,
                           int* sense);
PocketElement* PocketPolylineTrimToRange(PocketElement* e, const double* from, const double* to);
PocketElement* PocketPolylineSpanElement(const PocketElement* e, int i);
PocketList* PocketPolylineExplode(const PocketElement* e, PocketList* list);
// Orders the list of lines and arcs end to start, then joins it into one
// polyline up to the first element that does not meet it.
PocketElement* PocketChainToPolyline(PocketList* elements, double tolerance);
// The same, starting a new polyline wherever the chain breaks.
PocketList* PocketChainToPolylines(PocketList* elements, double tolerance, PocketList* result);

}  // namespace tessarina
