#pragma once
// The lever and detent escapements of the escapement designer, built into its
// working objects: the escape wheel, the pallet (the anchor, or the
// chronometer's impulse roller with its discharging roller) and the third
// part (the chronometer's detent). The generators take the designer's values
// as they were read from its controls; the preview laws animate the three
// objects one frame at a time. Nothing here touches a window.
#include <initializer_list>

#include "main/gears/Decorate.h"
#include "main/gears/DecorateServices.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/PointArrayPair.h"
#include "platform/core/Array.h"

class C3DObject;

namespace tessarin {

// The designer's values, lengths in the current unit, angles in degrees.
struct EscapementInputs {
    int type = 0;  // 0 Graham, 1 recoil, 2 dead chronometer, 3 recoil chronometer
    double teeth = 30;
    double span = 7.5;
    double diameter = 120;
    double drop = 0.5;
    double lock = 0.5;
    double tipRelief = 0.5;
    double forward = 24;
    double back = 36;
    double palletShaft = 5;
    double chronoPercent = 50;
    // The ribbon's decoration settings as they stand at the regeneration.
    tessarin::DecorationSettings decoration;
};

class EscapementGeometry {
public:
    EscapementGeometry() = default;
    EscapementGeometry(const EscapementGeometry&) = delete;
    EscapementGeometry& operator=(const EscapementGeometry&) = delete;

    // The working objects the generators fill (not owned).
    void Attach(C3DObject* wheel, C3DObject* pallet, C3DObject* third)
    {
        m_pWheel = wheel;
        m_pPallet = pallet;
        m_pThird = third;
    }

    // Resets the working objects, copies the ribbon's decoration into the
    // wheel, runs the generator and decorates the wheel. False, with all three
    // objects emptied, when the design gives points that are not numbers, a
    // wheel without teeth, or is beyond reach.
    bool Rebuild();
    // The generator of m_In.type (a type outside 0 to 3 builds nothing).
    void Generate();

    // Dead-beat (Graham).
    void BuildDeadBeat();
    void BuildDeadBeatTooth();
    void BuildDeadBeatPallet();
    // One tooth in the wheel's outline turned into the whole wheel; all families.
    void BuildWheelFromTooth();
    // Recoil.
    void BuildRecoil();
    void BuildRecoilTooth();
    void BuildRecoilPallet();
    // Chronometer: wheel, impulse roller and the detent of either variant.
    void BuildChronometer();
    void BuildChronoTooth();
    void BuildImpulseRoller();
    void BuildDeadDetent();
    void BuildRecoilDetent();

    // One preview frame, by the wheel's sub-type (4 recoil, 5 and 6 the
    // chronometers, anything else dead-beat).
    void PreviewStep();
    void PreviewStepDeadBeat();
    void PreviewStepRecoil();
    void PreviewStepChronoDead();
    void PreviewStepChronoRecoil();

    // False for a tooth count or a size whose outlines no memory would hold.
    bool WithinReach() const;
    // True when every point and radius the generators wrote is a number.
    bool GeometryFinite() const;
    // Outlines, contours and construction points of all three objects emptied.
    void ClearGeometry();

    EscapementInputs m_In;
    CArray<GLPoint> m_SavedTooth;
    CPointArrayPair m_Scratch;
    CDecorate m_Decorate;
    // The last roller angle of the chronometer previews.
    double m_PalletAngleCopy = 0.0;

private:
    // The six-arc anchor of the lever escapements; the corner points in the
    // roles of the dead-beat's Q1, Q3, Q5 and Eb.
    struct AnchorCorners {
        GLPoint outerLeft, innerLeft, innerRight, outerRight;
        double hubDiameter = 0.0;
        double rightArmLength = 0.0;
        // The recoil anchor keeps its hub's outer arc from running backwards.
        bool recoil = false;
    };
    void BuildAnchor(const AnchorCorners& c);
    // A lever escapement's wheel fields and construction points; its drop
    // and lock angles.
    void StartLeverWheel(const char* name, double pitchRadius,
                         std::initializer_list<GLPoint> points);
    void SetLeverAngles();
    // The ribbon's decoration with no spokes and the given shaft diameter,
    // cut into obj.
    void DecorateWithShaft(C3DObject* obj, double shaftDiameter);

    // Set when the wheel was made of a tooth with points that are no numbers.
    bool m_bToothInvalid = false;
    C3DObject* m_pWheel = nullptr;
    C3DObject* m_pPallet = nullptr;
    C3DObject* m_pThird = nullptr;
};

// The preview laws' sound latches and the recoil detent's previous roller
// angle back to their start-up state.
void ResetEscapementPreview();

}  // namespace tessarin
