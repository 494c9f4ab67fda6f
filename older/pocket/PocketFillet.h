#pragma once
// The circle of a given radius touching two elements: contact parameters,
// contact points and centre, found by Newton steps on both contacts.

#include "older/pocket/PocketArc.h"

namespace tessarina {

// Point, first and second derivative of an element at the current parameter.
struct PocketFilletFrame {
    PocketPoint p;
    PocketPoint d;
    PocketPoint dd;
};

// Between the nearest pair of ends of the two elements.
int PocketFilletAtCorner(const PocketElement* e1, const PocketElement* e2, double r,
                         PocketParam* param1, PocketParam* param2, PocketPoint* point1,
                         PocketPoint* point2, PocketPoint* centre);
// From the given parameters, which are updated in place.
int PocketFillet(const PocketElement* e1, PocketParam* param1, const PocketElement* e2,
                 PocketParam* param2, double r, PocketPoint* point1, PocketPoint* point2,
                 PocketPoint* centre);
int PocketFilletSolve(const PocketElement* e1, const PocketParam* param1, int curve1,
                      const PocketElement* e2, const PocketParam* param2, int curve2, double r,
                      PocketPoint* point1, PocketParam* out1, PocketPoint* point2,
                      PocketParam* out2, PocketPoint* centre);
// One Newton step of the contact parameter toward the target centre: 1 when
// converged, 0 to go on, -1 when the step is not a number (the solve fails).
int PocketFilletStep(const PocketElement* e, PocketParam* param, int curve,
                     const PocketPoint* target, PocketFilletFrame* frame);
double PocketWrapParam(const PocketElement* e, double t);
double PocketFilletError(const PocketPoint* x, const PocketFilletFrame* f1,
                         const PocketFilletFrame* f2);
double PocketDistanceToLine(const PocketPoint* x, const PocketFilletFrame* f);
int PocketCircleCentreTangent(const PocketPoint* p, const PocketPoint* t, const PocketPoint* q,
                              PocketPoint* centre);
int PocketCircleCentreTangentOf(const PocketPoint* p, const PocketPoint* t, const PocketPoint* q,
                                PocketPoint* centre);

}  // namespace tessarina
