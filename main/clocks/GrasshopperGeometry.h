#pragma once
// The grasshopper escapement: the layout of the escape wheel with its two
// pallet arms hinged on the swinging frame, the outlines of the arms and the
// frame (kept about their pivots) and the escape wheel, built into the
// designer's working wheel with the values the grasshopper rule reads.
// Nothing here touches a window.
#include "main/geometry/GLPoint.h"
#include "main/mechanism/PointArrayPair.h"
#include "platform/core/Array.h"

class C3DObject;

namespace tessarin {

// The designer's values, lengths in the current unit, angles in degrees.
struct GrasshopperInputs {
    double diameter = 100;
    double teeth = 30;
    double span = 8.5;         // teeth between the two engaged ones
    double arc = 12;           // pendulum arc
    double armScaling = 0.65;  // arm width as a share of the tooth pitch
    double palletShaft = 5;
    double bossRatio = 10;  // the ribbon's boss ratio, percent
    double back = 3;
    double forward = 5;
    double tipRelief = 0.5;
};

class GrasshopperGeometry {
public:
    GrasshopperGeometry() = default;
    GrasshopperGeometry(const GrasshopperGeometry&) = delete;
    GrasshopperGeometry& operator=(const GrasshopperGeometry&) = delete;

    void Attach(C3DObject* wheel) { m_pWheel = wheel; }

    // Layout, arms and frame, then the wheel. False, with the wheel's outline
    // and construction points and all three arm outlines emptied, when a
    // point comes out as no number or a radius would be negative.
    bool Rebuild();
    void ComputeLayout(double span, double palletShaft, double arc);
    void BuildArmOutlines();
    void BuildLeftArm();
    void BuildRightArm();
    void BuildFrame();
    void BuildWheel();
    void BuildWheelFromTooth();

    GrasshopperInputs m_In;
    // Layout: contact points, arm pivots and the frame pivot.
    GLPoint m_ContactL, m_PivotL, m_PivotF, m_PivotR, m_ContactR;
    double m_TravelL = 0.0, m_TravelR = 0.0, m_ToothDepth = 0.0;
    double m_RightOffset = 0.0;
    double m_FrameAngle = 0.0, m_LeftArmAngle = 0.0;
    // Saved points of the builders (absolute): the left arm's tail centre and
    // hub end, the right arm's hub end.
    GLPoint m_TailL, m_HubEndL, m_HubEndR;
    CArray<GLPoint> m_Tooth, m_LeftArm, m_RightArm, m_Frame;

private:
    // Arm width, boss radius and the boss gap's half angle.
    double Width() const;
    double Boss() const;
    double Gap() const;
    // True when a builder needed a radius below 0.
    bool m_bNegativeRadius = false;
    C3DObject* m_pWheel = nullptr;
    CPointArrayPair m_Pair;
};

}  // namespace tessarin
