#pragma once
// The club-foot escapement's construction: an escape wheel with club teeth,
// the pallet that spans part of it, the two shaft holes and, on request, the
// lever's fork assembly with its rollers. Built for a wheel of radius 100,
// then scaled so the shafts lie the asked distance apart; the wheel turns
// about the origin, the pallet centre lies on +Y. No window: the dialog
// fills the inputs, calls Regen and shows the preview it leaves.
#include <vector>

#include "companion/document/Drawing.h"
#include "platform/core/Array.h"

#include "companion/kernel/GLPoint.h"

namespace zarn {

class ClubFootEngine {
public:
    static constexpr const char* kNoEscapement = "These values give no escapement.";
    static constexpr int kMinTeeth = 10;
    static constexpr int kMaxTeeth = 120;

    // Inputs.
    int m_nTeeth = 15;
    double m_dToothSpan = 2.5;
    double m_dRatchetShaftDia = 6.25;
    double m_dPalletShaftDia = 6.25;
    double m_dPalletBossPct = 100.0;
    double m_dDropAngle = 1.5;
    double m_dOffsetAngle = 0.5;
    double m_dShaftDist = 160.0;
    int m_bAddFork = 0;
    double m_dDistancePct = 100.0;  // the balance centre's distance from P, % of the shafts'
    double m_dRotation = 0.0;       // the fork's turn about P, degrees

    // Sets the metric or inch defaults.
    void SetDefaults(bool metric);

    // The construction into the drawing's preview lines and styles. False,
    // with the preview of the last good run kept but nothing left to write,
    // when the inputs give no escapement (a step leaves its domain).
    bool Regen(CDrawing& drawing);
    // Whether the last Regen succeeded and OK has something to write.
    bool HasResult() const { return m_bValid; }

    // The escapement as contours of the document's drawing; 4, or 10 with
    // the fork. Writes nothing and returns 0 without a good result.
    int WriteContours();

    // Working parameters.
    double m_dHalfSpan = 0.0;  // c, degrees
    double m_dLift = 0.0;      // L, degrees
    double m_dBoss = 0.0;      // boss diameter

    // Wheel and pallet.
    GLPoint m_ptWheelCentre, m_ptPalletCentre;
    GLPoint m_ptToothCorner, m_ptToothHeel, m_ptToothRoot;
    GLPoint m_ptBackCentre, m_ptBackStart;
    double m_dBackRadius = 0.0, m_dRootRadius = 0.0, m_dRootSweep = 0.0;
    GLPoint m_ptEntryLock, m_ptEntryRelease, m_ptEntryOuter, m_ptEntryInner;
    GLPoint m_ptExitLock, m_ptExitRelease, m_ptExitInner, m_ptExitOuter;
    GLPoint m_ptInnerArcCentre, m_ptOuterArcCentre;

    // Fork assembly.
    double m_dRollerAngle = 28.0;
    double m_dPinInset = 0.25;
    GLPoint m_ptBalanceCentre;
    double m_dRollerRadius = 0.0, m_dHornRadius = 0.0;
    GLPoint m_ptPinCentre, m_ptPinRight, m_ptPinLeft;
    double m_dPinRadius = 0.0, m_dSafetyRadius = 0.0, m_dCrescentAngle = 0.0;
    GLPoint m_ptCrescentRight, m_ptCrescentLeft, m_ptCrescentCentre;
    double m_dCrescentRadius = 0.0, m_dGuardDist = 0.0;
    GLPoint m_ptGuardTip, m_ptGuardLeft, m_ptGuardRight, m_ptGuardLeftEnd, m_ptGuardRightEnd;
    GLPoint m_ptSlotMouthRight, m_ptSlotBottomRight, m_ptSlotBottomLeft, m_ptSlotMouthLeft;
    GLPoint m_ptHornTipRight, m_ptHornTipLeft, m_ptHornCentreRight, m_ptHornCentreLeft;
    GLPoint m_ptLeverLeftLow, m_ptLeverLeftHigh, m_ptLeverRightHigh, m_ptLeverRightLow;

    // The seven pallet angles (radians) where a corner meets the corner or
    // heel circle; empty until a good Regen.
    std::vector<double> m_PhaseAngles;

    // Simulation: the pallet swings, the wheel follows through the contact
    // of teeth and pallets, the balance drives the lever. Only the preview's
    // turns change, never the drawing.
    double m_dSimTime = 0.0;     // back to 0 by every Regen
    double m_dSimSpeed = 100.0;  // 1 .. 200
    CArray<GLPoint> m_Intersections;
    // Kept for the life of the program, as the animation runs on across
    // Regens and showings.
    static inline double s_dSpeedAccumulator = 0.0;
    static inline double s_dLastPalletAngle = 0.0;

    // One timer tick; false, with nothing changed, before a good Regen.
    bool SimulationStep(CDrawing& drawing);
    // The wheel angle (radians) that keeps a tooth against the pallet at
    // pallet angle x; 0 before a good Regen.
    double WheelAngleForPallet(double x);
    double SolvePalletFaceContact(GLPoint a, GLPoint b, GLPoint c, double x);
    double SolveToothFaceContact(GLPoint a, GLPoint b, GLPoint c, double x);

private:
    using Lines = std::vector<std::vector<GLPoint>>;
    // The construction on this object's members; false at the first step
    // that leaves its domain.
    bool Construct(Lines& lines, std::vector<PreviewStyle>& styles);
    bool ConstructFork(Lines& lines, std::vector<PreviewStyle>& styles);
    void ComputePhaseAngles();

    bool m_bValid = false;
};

}  // namespace zarn
