#pragma once
// The elliptical designer's geometry engine: a wheel and a pinion pitch curve
// that roll on each other, fitted so that the wheel has the circumference of
// a spur gear of the requested teeth and module; the Roots rotor and the rack
// as two further modes; teeth put on by the shaper cutter; the preview. It is
// also the work area for equal arc-length resampling of closed outlines,
// which the part bodies use too.
#include "older/engine/Decorate.h"
#include "older/engine/GLPoint.h"
#include "older/engine/GearProfile.h"
#include "older/engine/ToothGenerator.h"
#include "platform/core/Array.h"

class EllipticalPair {
public:
    EllipticalPair();
    EllipticalPair(const EllipticalPair&) = delete;
    EllipticalPair& operator=(const EllipticalPair&) = delete;

    // Replaces the outline by points at equal fractions of its closed length,
    // 0 to 1 inclusive in steps of 1 / count (count or count + 1 points; the
    // last lies on or just before the start). Between two corners the points
    // follow a circle where the outline turns gently clockwise, else the
    // chord; w marks each point: -1 / +1 on a circle of radius up to 500, 0
    // otherwise. An empty outline, or a count that is not positive, is left
    // as it is.
    void MeasureOutline(double count, CArray<GLPoint>& outline);
    // The point at fraction t of the closed length; arcTable must be that of
    // the outline (MeasureOutline builds it).
    void PointAtFraction(GLPoint& result, const CArray<GLPoint>& outline, double t);
    // Unit normal at corner i, to the right of the direction of travel.
    GLPoint NormalAt(int i, const CArray<GLPoint>& outline) const;

    // The tooth-system values of the gear block, computed in millimetres and
    // brought to inches when not metric; the cutter's reference wheel anew.
    void SetupToothSystem(double pitch, double pressureAngle, double teeth, bool metric);
    // Polar radius of an n-lobed pitch curve of size a at angle theta.
    double PitchRadius(double theta, int order, double a) const;
    // Both curves, clockwise from angle 0, one point per 0.001 radian.
    void BuildPitchCurves();
    // The centre distance and one step of the circumference fit; true once
    // the wheel's length is that of the spur gear.
    bool CheckPerimeter();
    // Everything anew by the mode; the teeth are gone afterwards.
    bool Rebuild();
    // The pinion's angle for wheel angle theta (radians).
    double MateAngle(double theta) const;
    double MateAngleExternal(bool modifiedLobes, double theta) const;
    double MateAngleRing(double theta) const;
    // The decorations follow the bodies and the shared decoration settings.
    void SyncSettings();
    void UpdateBounds();
    void CentrodeBounds();
    void WheelBounds();
    void PinionBounds();

    // The Roots rotor and its identical mate; the rack with its end tabs.
    void BuildRootsPair();
    void BuildRack();

    // Teeth on the pitch curves by the cutter. A refusal, a failed run or a
    // cancel leaves the curve and every value as it was.
    void ToothWheel();
    void ToothPinion();

    // Drawn inside the view's frame with its projection current.
    void DrawPreview();
    void DrawInfoText();
    void DrawCutterInset();

    CArray<GLPoint> centrode;  // counter-clockwise about its picked centre
    CArray<GLPoint> spareOutline1;
    CArray<GLPoint> wheelCurve;
    CArray<double> arcTable;
    CArray<GLPoint> extraOutline1;
    CArray<GLPoint> cutterWheel;
    CArray<GLPoint> extraOutline2;
    CArray<GLPoint> spareOutline2;
    CArray<GLPoint> scratchOutline;
    CArray<double> spareTable1;
    CArray<GLPoint> pinionCurve;
    CArray<GLPoint> extraOutline3;
    CArray<double> spareTable2;
    int pairMode = 1;  // 1 elliptical, 2 Roots blower, 3 rack
    int wheelOrder = 1;
    int pinionOrder = 1;
    double baseRadius = 100.0;
    double eccentricity = 0.0;
    double modCoefficient = 1.0;
    double centreDistance = 0.0;
    int planetaryRing = 0;
    // The gear block: teeth, the tooth system and the results as a gear
    // profile holds them, so that the project copies it as it copies any
    // gear's. Beside those: m_profileShift the shift applied by the last
    // toothing, m_startAngle cleared by toothing, m_rotation the preview's
    // wheel angle in degrees, m_eccentricity, m_conjugateValue384 (wheel
    // order), m_reserved392[0] (pinion order) and m_reserved392[1] (base
    // radius) the copies the rebuild leaves.
    GearProfileBlock gear;
    double step = 0.0062831853076;
    GLPoint centrodeOffset;
    double shaftDiameter = 0.0;
    double xMin = 9999.0;
    double xMax = -9999.0;
    double yMin = 9999.0;
    double yMax = -9999.0;
    double perimeter = 0.0;
    GLPoint centre;  // the pinion's, (A, 0)
    unsigned char modified = 0;
    int resolutionIndex = 0;
    double wheelStartRadius = 0.0;
    double pinionStartRadius = 0.0;
    unsigned char tabRight = 0;
    unsigned char tabLeft = 0;
    CDecorate wheelDecoration;
    CDecorate pinionDecoration;
    ToothGenerator cutter;
    unsigned char wheelToothed = 0;
    unsigned char pinionToothed = 0;

    // The shared decoration settings the page hands in before a rebuild; a
    // mode other than the elliptical clears spokesOn, which the page takes
    // back.
    struct DecorationSettings {
        bool spokesOn = false;
        int spokeType = 0;
        int spokeCount = 0;
    } decorationSettings;

private:
    void CentreDistanceFromRadii(bool storeStart);
};

namespace tessarina {
// The pair the engine resamples part outlines with.
EllipticalPair& ResamplingPair();
// Intervals of the resampling for each resolution (Lo, Med, Hi, Ultra).
int ResolutionIntervals(int resolutionIndex);
}  // namespace tessarina
