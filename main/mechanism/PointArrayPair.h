#pragma once
// Outline tools the designers share: arc points, kink repair, the tooth-space
// outline of a gear, resampling of closed outlines and reversing point lists.
// Outlines are closed polylines; only x and y count.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class C3DObject;

class CPointArrayPair {
public:
    CPointArrayPair();
    ~CPointArrayPair();
    CPointArrayPair(const CPointArrayPair&) = delete;
    CPointArrayPair& operator=(const CPointArrayPair&) = delete;

    // Appends the arc from s to e about c to obj's m_Outline, then e itself;
    // clockwise = decreasing angle. The chord is 0.5 mm or 0.02 in.
    void AddArcPoints(GLPoint c, GLPoint s, GLPoint e, C3DObject* obj, bool clockwise);
    // Replaces back-and-forth zigzags shorter than 5 % of the addendum by the
    // midpoint of their middle points.
    void RemoveOutlineKinks(C3DObject* obj);
    // Rebuilds m_Outline3 from m_Outline for types 0, 13 and 14 (types 13 and 14
    // may pull m_Outline in to the tip radius). Refused without a tooth count.
    void BuildToothOutline(C3DObject* obj);
    // Resamples the closed outline into steps of nearly L / steps; corners stay.
    // A step count that gives no positive finite step leaves the outline alone.
    void ResampleClosedPolyline(CArray<GLPoint>& outline, double steps);
    void ReversePoints(CArray<GLPoint>& points);

    CArray<double> m_aParams;
    CArray<GLPoint> m_aPoints;
    double m_dPerimeter = 0.0;
};

// Unit normal at vertex index from its neighbours; outward on a
// counter-clockwise outline.
void OutlineNormalAt(GLPoint* result, const CArray<GLPoint>& outline, int index);
bool IsNegative(double value);
