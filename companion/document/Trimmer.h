#pragma once
// The Trim tool's object: its pending cuts, and the search for the nearest
// crossing ahead of or behind a position along an element, one routine per
// pair of element kinds (line, Bezier, circle, arc). The routines keep no
// state between calls; they answer 3 for a crossing and 2 for none.
#include <vector>

#include "companion/document/Intersector.h"
#include "companion/document/RefNode.h"
#include "companion/document/TrimRecord.h"
#include "companion/kernel/GLPoint.h"

class VCadObject;

// The meeting points of the circles of two circle or arc elements: two
// points, or the same point twice when they touch or lie apart by up to
// 0.0001. False when one lies inside the other, they are further apart or
// their centres coincide.
bool CircleCircleIntersection(const VCadObject& a, const VCadObject& b, GLPoint& p1, GLPoint& p2);

class CTrimmer {
public:
    enum Answer { kNone = 2, kFound = 3 };

    // From the start position, or from the pick point's position when start
    // is negative, the nearest crossing with a candidate along the element in
    // the direction asked (forward: towards its end). Nothing found: found is
    // false and the answer is the element's last point.
    GLPoint TrimFindIntersections(VCadObject* element, const std::vector<ElementHit>& candidates,
                                  GLPoint pick, bool& found, bool forward, int part, double start);
    void ClearRecords() { records.clear(); }

    // The Trim tool's preview for the element under the cursor: the cuts
    // between the nearest crossings around the picked point, walking on into
    // the contour's neighbours while they meet nothing, each element marked
    // for the drawing pass. Left Shift takes the cursor as the forward end,
    // right Shift as the backward end; Ctrl keeps the cut to the element.
    void TrimContour(RefNode node);
    // Carries the previewed cuts out; false when there were none.
    bool ApplyTrims();
    // The drawing's elements in the element's box.
    std::vector<ElementHit>& CollectCandidates(VCadObject* element,
                                               std::vector<ElementHit>& candidates);

    // By b's kind; true exactly when the pair's routine answers 3.
    bool IntersectFromLine(VCadObject* a, VCadObject* b, int bPart, GLPoint& point, double& t,
                           bool forward, double from);
    bool IntersectFromBezier(VCadObject* a, VCadObject* b, int aPart, int bPart, GLPoint& point,
                             double& t, bool forward, double from);
    bool IntersectFromCircle(VCadObject* a, VCadObject* b, int bPart, GLPoint& point, double& t,
                             bool forward, double from);
    bool IntersectFromArc(VCadObject* a, VCadObject* b, int bPart, GLPoint& point, double& t,
                          bool forward, double from);

    // 0 and 1 for parallel and collinear lines, which count as none.
    int IntersectLineLine(VCadObject* a, VCadObject* b, GLPoint& point, double& t);
    int IntersectLineBezier(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                            double from, int bPart);
    int IntersectLineCircle(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                            double from);
    int IntersectLineArc(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                         double from);
    int IntersectBezierLine(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                            double from);
    int IntersectBezierBezier(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                              double from, int bPart);
    int IntersectBezierCircle(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                              double from, int aPart);
    int IntersectBezierArc(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                           double from);
    int IntersectCircleLine(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                            double from);
    int IntersectCircleBezier(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                              double from, int bPart);
    int IntersectCircleCircle(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                              double from);
    int IntersectCircleArc(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                           double from);
    int IntersectArcLine(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                         double from);
    int IntersectArcBezier(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                           double from, int bPart);
    int IntersectArcCircle(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                           double from);
    int IntersectArcArc(VCadObject* a, VCadObject* b, GLPoint& point, double& t, bool forward,
                        double from);

    std::vector<TrimRecord> records;
};
