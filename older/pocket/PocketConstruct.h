#pragma once
// Elements made from points, tangents, centres and corners; the offset of
// lines, arcs and corner points; curvature and axis extremes.

#include "older/pocket/PocketArc.h"

namespace tessarina {

// An axis-extreme point of an element, heap record owned by its list.
struct PocketExtreme {
    double t;
    int secondHalf;  // t lies past 1, on a circle's complement
    double value;
    int sign;  // +1 a maximum candidate, -1 a minimum candidate
};

PocketElement* PocketNewArcElement();
// Frees an element that got no geometry and nulls the slot; otherwise sets
// its start and end knot and its box.
void PocketFinishArcElement(PocketElement** slot);

PocketElement* PocketNewArcBulge(const PocketPoint* start, const PocketPoint* end, double bulge);
PocketElement* PocketNewArcThreePoints(const PocketPoint* start, const PocketPoint* middle,
                                       const PocketPoint* end);
PocketElement* PocketNewArcStartTangent(const PocketPoint* start, const PocketPoint* tangent,
                                        const PocketPoint* end);
PocketElement* PocketNewArcEndTangent(const PocketPoint* start, const PocketPoint* end,
                                      const PocketPoint* tangent);
PocketElement* PocketNewArcTwoTangents(const PocketPoint* start, const PocketPoint* startTangent,
                                       const PocketPoint* end, const PocketPoint* endTangent);
PocketElement* PocketNewArcCentre(const PocketPoint* centre, const PocketPoint* start,
                                  const PocketPoint* end, int sense);
PocketElement* PocketNewArcAngles(const PocketPoint* centre, double radius, double startAngle,
                                  double sweep, int sense);
PocketElement* PocketNewCornerArc(const PocketPoint* corner, double x, const PocketPoint* incoming,
                                  const PocketPoint* outgoing);
PocketElement* PocketNewArcTangentPoints(const PocketPoint* start, const PocketPoint* end,
                                         const PocketPoint* startDirection,
                                         const PocketPoint* endDirection, double x);
PocketElement* PocketNewCircle(const PocketPoint* centre, double radius);
PocketElement* PocketNewCircleThrough(const PocketPoint* centre, const PocketPoint* point);
PocketElement* PocketNewCircleThroughSense(const PocketPoint* centre, const PocketPoint* point,
                                           int sense);
PocketElement* PocketNewComplementArc(const PocketElement* arc);
PocketElement* PocketNewCorner(const PocketPoint* point, const PocketPoint* incoming,
                               const PocketPoint* outgoing);

// Positive x lies to the right of the element's direction.
int PocketElementOffset(const PocketElement* e, double x, PocketList* list);
PocketElement* PocketElementOffsetCopy(const PocketElement* e, double x);
// The target is a fresh record: its previous geometry is not looked at.
int PocketElementOffsetInto(const PocketElement* source, double x, PocketElement* target);
// Appends the offsets of a polyline element, one element per offset run.
int PocketPolylineOffset(const PocketElement* e, double x, PocketList* list);
PocketLineGeom* PocketLineOffset(const PocketLineGeom* line, double x, PocketLineGeom* target);
int PocketElementOffsetPointAt(const PocketElement* e, const PocketParam* param, double x,
                               PocketPoint* out);
int PocketElementOffsetDerivatives(const PocketElement* e, const PocketParam* param, int count,
                                   double x, PocketPoint* out);
int PocketElementCurvature(const PocketElement* e, double t, double* out);
int PocketElementAxisExtremes(const PocketElement* e, int axis, PocketList* list);
int PocketArcAxisExtremes(const PocketArcGeom* arc, double a, double b, int axis, PocketList* list);
int PocketElementExtent(const PocketElement* e, int axis, int sign, double* out);

}  // namespace tessarina
