#pragma once
// The round gear generator: circles and proportions of one gear of a pair
// (spur, internal, rack shift, helical, knuckle, herringbone, bevel), then its
// tooth outline (involute or cycloidal clock teeth) repeated round the gear.
// Computes in millimetres; ConvertToInches turns finished records into inches.
// Calling order for a pair: set the switches, fillet radius and shaft angle;
// for each gear, wheel first: m_bSwap, GenerateGear, BuildToothProfile,
// ReplicateTeeth; in inch mode ConvertToInches last.
#include "main/geometry/GLPoint.h"
#include "main/mechanism/PointArrayPair.h"
#include "platform/core/Array.h"

class C3DObject;

// The angle a (radians) with tan a - a = v, by Newton steps from 1 radian.
double InverseInvolute(double v);
// Wheel addendum factor of the cycloidal clock-tooth system for a wheel of N
// teeth and a pinion of n leaves.
double CycloidAddendumFactor(double N, double n);

class CGearPair {
public:
    CGearPair();
    CGearPair(const CGearPair&) = delete;
    CGearPair& operator=(const CGearPair&) = delete;

    // Stores both records (not owned) and computes the gear's circles by its kind.
    void GenerateGear(C3DObject* gear, C3DObject* partner);
    // Divides the lengths, outlines and extents of gear and partner by 25.4.
    void ConvertToInches();
    // One tooth of the current gear into its outline, by tooth form.
    void BuildToothProfile();
    // The one-tooth outline repeated round the gear, tooth profile, extents and
    // tip radius derived, the whole resampled to 50 points per tooth.
    void ReplicateTeeth();

    // Geometry steps by gear kind, called by GenerateGear once it has set the
    // unit and the reference pressure angle.
    void SpurGeometry();
    void RackShiftGeometry();
    void HelicalGeometry();
    void BevelGeometry();
    void PlainBevel();
    void GleasonBevel();

    // Steps of the involute tooth.
    void InvoluteTooth();
    void InvoluteFlank();
    void TipLand();
    void MirrorFlank();
    void RootRegion(double fillet);
    // Trochoid fillets traced by the rack's rounded tip; true when a point was added.
    bool TrochoidDown(double fillet);
    bool TrochoidUp(double fillet);
    // Limit circle of the involute tooth: the generating rack's reach.
    double LimitCircleRadius() const;

    // Cycloidal clock teeth.
    void CycloidPinionTooth();
    void CycloidWheelTooth();

    CArray<GLPoint> m_ScratchPoints;  // one tooth while replicating
    C3DObject* m_pGear = nullptr;
    C3DObject* m_pPartner = nullptr;
    CPointArrayPair m_Resampler;
    bool m_bGleason = false;
    // Set by the caller when generating the member that the asymmetric pair
    // formulas treat as the second one (the pinion, the planet).
    bool m_bSwap = false;
    double m_FilletRadius = 0.0;  // tip rounding of the generating rack
    bool m_bNoResize = false;     // helical gears keep the spur pitch circle
    bool m_bRackShift = false;    // spur gears move the pitch circle by the shift
    double m_LimitRadius = 0.0;
    // Degrees for involute teeth; the tooth angle in radians for cycloidal teeth.
    double m_AngularPitch = 0.0;
    double m_ShaftAngle = 90.0;  // degrees
    double m_TopLandAngle = 0.0;
    double m_TipInvolute = 0.0;
    double m_PitchInvolute = 0.0;
    double m_PitchToothAngle = 0.0;
    double m_FlankSpan = 0.0;
    double m_SecondFlankAngle = 0.0;
    double m_LastRollAngle = 0.0;   // degrees
    double m_FirstRollAngle = 0.0;  // degrees

private:
    void CycloidOutline(double toothAngle, double tipArcRadius);
};
