#pragma once
// The geometry of the non-circular gear module: the closed pitch curves of a
// wheel and its pinion (elliptical of any order with optional lobe asymmetry,
// logarithmic spiral, Roots-blower lobes), the centre distance at which they
// roll on each other, and teeth cut into a pitch curve by rolling a straight
// rack cutter along it and subtracting its positions from a blank.
// Everything is computed in millimetres; outline points written into an
// object are divided by 25.4 in inch mode.
#include <polyclipping/clipper.hpp>

#include <functional>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/Types.h"

class C3DObject;

class CNonCircEngine {
public:
    CNonCircEngine();
    CNonCircEngine(const CNonCircEngine&) = delete;
    CNonCircEngine& operator=(const CNonCircEngine&) = delete;

    // Radius of the current curve family at polar angle theta, for lobe count
    // n and scale c.
    double PitchRadius(double theta, double n, double c) const;
    // Angle between the radius vector and the tangent, in [0, pi).
    double TangentAngle(double theta, double n, double c) const;

    // A set-up runs before the apply, cutter and cutting operations.
    void SetupElliptical(C3DObject* wheel);
    void SetupLogSpiral(C3DObject* wheel);
    void SetupRoots(C3DObject* wheel);
    void ApplyWheelCurve(C3DObject* obj);
    void ApplyPinionCurve(C3DObject* obj);
    void BuildLogSpiralOutline(bool place);
    // The cutter shapes from the current object; the argument plays no part.
    void BuildRackCutter(double unused);
    // Teeth on obj's pitch curve, the first tooth space phase millimetres of
    // arc length from angle 0. A curve without a station leaves the outline empty.
    void CutTeeth(C3DObject* obj, double phase);

    // Called after each tooth space with the spaces cut so far and their
    // number, so that a long cut shows its progress.
    std::function<void(int done, int count)> m_OnSpaceCut;

    CArray<GLPoint> m_WheelCurve;
    CArray<GLPoint> m_PinionCurve;
    CArray<GLPoint> m_CutterTooth;
    CArray<GLPoint> m_LeftHalfTooth;
    CArray<GLPoint> m_RightHalfTooth;
    CArray<GLPoint> m_TrimBoundary;
    CArray<GLPoint> m_Blank;
    CArray<GLPoint> m_PlacedCutter;
    CArray<GLPoint> m_Workpiece;
    CArray<double> m_StationAngles;
    ClipperLib::Clipper m_Clipper;
    int m_CurveKind = 0;  // 1 elliptical, 2 logarithmic spiral, 3 Roots blower
    double m_SpiralA = 0.0;
    double m_SpiralK = 0.0;
    BYTE m_LastSpace = 0;
    BYTE m_FirstSpace = 0;
    double m_MinCutStep = 0.005;
    C3DObject* m_pObject = nullptr;  // not owned
    double m_AngularStep = 0.01;
    int m_WheelOrder = 1;
    int m_PinionOrder = 1;
    double m_C = 1.0;
    double m_Eccentricity = 0.0;
    double m_LobeAsymmetry = 1.0;
    double m_CentreDistance = 0.0;
    GLPoint m_PinionCentre;
    GLPoint m_WheelCentre;
    double m_RootsR = 0.0;
    double m_RootsRho = 0.0;
    double m_WheelRadius0 = 0.0;
    double m_PinionExtreme1 = 0.0;
    double m_WheelRadiusLobe = 0.0;
    double m_PinionExtreme2 = 0.0;

private:
    GLPoint CurvePoint(double theta, double n) const;
    void SampleCurve(CArray<GLPoint>& curve, int order);
    double SpiralLength() const;
    // The angle at which the arc length from angle 0 reaches target, going on
    // from theta with length so far; false when the walk cannot get there.
    bool WalkArcLength(double target, double n, double& theta, double& length) const;
    void BuildBlank();
    void CutSpace(double theta0, double halfPitch);
    // One roll of the cutter away from theta0, forward (+1) or backward (-1).
    void Roll(ClipperLib::Paths& subject, double theta0, double halfPitch, int direction);
    void TrimTips();
    static void StartOnTheRootAtZero(CArray<GLPoint>& out);
    double Unit() const;
};
