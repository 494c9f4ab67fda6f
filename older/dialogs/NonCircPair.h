#pragma once
// The non-circular designer's geometry: a wheel of L1 and a pinion of L2
// elliptical lobes that roll on each other at a fixed centre distance, the
// relation between the driver's and the driven angle, a toothed outline of
// each gear built tooth by tooth from local involute teeth on the pitch
// curve, the two bodies' decorations and the preview with the pair's data.
#include "older/engine/Decorate.h"
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"

class NonCircPair {
public:
    NonCircPair() = default;
    NonCircPair(const NonCircPair&) = delete;
    NonCircPair& operator=(const NonCircPair&) = delete;

    // Everything anew: the tooth system, both pitch curves and both toothed
    // outlines. Orders below 1 count as 1, and only their whole parts count.
    int Setup(bool metric, double pitchValue, double pressureAngle, double teeth,
              double eccentricity, double wheelOrder, double pinionOrder);
    // The pinion's angle in degrees for the wheel's angle x in degrees.
    double DrivenAngle(double x) const;
    // Both bodies anew from the decoration inputs.
    void BuildDecorations();
    // The preview, in the view's frame with its projection current.
    void Draw() const;

    // The pitch radius of a gear of order k (whole) at polar angle theta.
    double PitchRadius(int k, double theta) const;

    void SetMetricTooth(double module);
    void SetInchTooth(double diametralPitch);
    void BuildPitchCurves();
    void ComputePitches();
    void PlaceTeeth();
    // The local frame of the pitch curve of gear g (0 wheel, 1 pinion) at theta.
    void PitchFrame(double theta, double h, int g);
    void BuildTooth(int g, double theta);
    bool AddFilletUp(int g);
    bool AddFilletDown(int g);
    void ToPitchFrame(GLPoint p, int g);

    CArray<GLPoint> pitchCurve1;
    CArray<GLPoint> pitchCurve2;
    CArray<GLPoint> toothedOutline1;
    CArray<GLPoint> toothedOutline2;
    double firstParameter = 5.0;
    double teeth = 0.0;
    double diametralPitch = 0.0;
    double module = 0.0;
    double pressureAngle = 0.0;
    double circularPitch = 0.0;
    double toothThickness = 0.0;
    double wholeDepth = 0.0;
    int decorationValue = 0;
    double pitchDiameter = 0.0;
    double rootDiameter = 0.0;
    double baseDiameter = 0.0;
    double outsideDiameter = 0.0;
    double outsideRadius = 0.0;
    double addendum = 0.0;
    double dedendum = 0.0;
    double limitRadius = 0.0;
    double filletCornerRadius = 0.0;
    double profileShift = 0.0;
    double tipValue = 0.0;
    double driverAngle = 0.0;
    double lastRollAngle = 0.0;
    double tipInvolute = 0.0;
    double pitchToothAngle = 0.0;
    double topLandAngle = 0.0;
    double involuteDifference = 0.0;
    double baseThicknessAngle = 0.0;
    double pitchInvolute = 0.0;
    double eccentricity = 0.0;
    double wheelOrder = 1.0;
    double pinionOrder = 1.0;
    double pinionCentreX = 0.0;
    double centreDistance = 0.0;
    double wheelA = 0.0, wheelB = 0.0, pinionA = 0.0, pinionB = 0.0;
    double scaledValue1 = 0.0, scaledValue2 = 0.0;
    double unitConstant = 1.0;
    double drivenAngle = 0.0;
    double maxEffectivePressure = 0.0;  // radians
    double pitch1 = 0.0, pitch2 = 0.0;
    double teeth1 = 0.0, teeth2 = 0.0;
    double contactRadius1 = 0.0, contactRadius2 = 0.0;
    unsigned char metric = 1;
    GLPoint zeroPoint;
    CDecorate decoration1;
    CDecorate decoration2;

    // The frame of the tooth being built.
    struct ToothFrame {
        double normalAngle = 0.0;
        double radius = 0.0;
        GLPoint centre;
        double arcPitch = 0.0;
        GLPoint p1, p2;
        double r1 = 0.0, r2 = 0.0;
        double chordFactor = 0.0;
        GLPoint tangent;
        double tangentAngle = 0.0;
        double chord = 0.0;
        int order = 1;
    } frame;

    // Set by the designer before BuildDecorations.
    double rimRatio = 10.0;
    double legRatio = 10.0;
    int spokeCount = 0;
    int decorationMode = 1;
    int spokeType = 0;
    // The bore of both bodies: the document's shaft diameter.
    double boreDiameter = 5.0;

    // Teeth each toothed outline was given by the last PlaceTeeth.
    int teethBuilt[2] = {0, 0};

private:
    double SizeA() const { return pitchDiameter / 2.0; }
    CArray<GLPoint>& Toothed(int g) { return g == 0 ? toothedOutline1 : toothedOutline2; }
    void Append(int g, const GLPoint& local);
};
