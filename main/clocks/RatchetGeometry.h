#pragma once
// The two intermittent drives of the ratchet designer, built into its two
// working objects: the Geneva driver (crank disc with its pin and locking
// disc) and the slotted cross it indexes, or the gravity ratchet wheel and the
// pawl that drops into its teeth. The generators take the designer's values as
// they were read from its controls and write what the simulation's Geneva and
// ratchet rules read. Nothing here touches a window.
#include "main/gears/Decorate.h"
#include "main/gears/DecorateServices.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/PointArrayPair.h"
#include "platform/core/Array.h"

class C3DObject;

namespace tessarin {

// The designer's values, lengths in the current unit.
struct RatchetInputs {
    int kind = 0;          // 0 Geneva, 1 gravity ratchet
    double teeth = 4;      // slots of the cross, or teeth of the wheel
    double clearance = 5;  // slot clearance, percent of the actuator
    double diameter = 75;  // pin circle (Geneva) or tip diameter (ratchet)
    double actuator = 5;   // drive pin, or pawl pivot, diameter
    double thickness = 5;
    double toothDepth = 20;      // percent of the tip radius
    double actuatorLength = 15;  // pawl pivot offset, percent of the tip radius
    bool clockwise = false;      // the hand of the ratchet's teeth
    // The ribbon's decoration settings as they stand at the regeneration.
    DecorationSettings decoration;
};

class RatchetGeometry {
public:
    RatchetGeometry() = default;
    RatchetGeometry(const RatchetGeometry&) = delete;
    RatchetGeometry& operator=(const RatchetGeometry&) = delete;

    // The working objects the generators fill (not owned).
    void Attach(C3DObject* wheel, C3DObject* pinion)
    {
        m_pWheel = wheel;
        m_pPinion = pinion;
    }

    // Builds the pair of m_In.kind and gives both its type code and tooth
    // counts. Below 3 teeth nothing is touched. False, with both outlines and
    // contours emptied, when the values give points that are not numbers.
    bool Rebuild();
    void BuildGeneva();
    void BuildGravityRatchet();
    // The one-tooth outline of obj turned into the whole wheel, at the pitch of
    // the whole part of the tooth count; records the extreme diameters.
    void ReplicateTooth(C3DObject* obj);
    // Both outlines and the leading non-empty contours of both objects emptied.
    void ClearWorkingObjects();
    // The extent of both outlines, the pinion's at its position.
    void ComputePreviewBox(GLPoint& min, GLPoint& max) const;
    // True when every point and radius the generators wrote is a number.
    bool GeometryFinite() const;

    RatchetInputs m_In;
    double m_LargestDiameter = 0.0;
    double m_SmallestDiameter = 0.0;
    CArray<GLPoint> m_Scratch;
    CPointArrayPair m_Pair;
    CDecorate m_Decorate;

private:
    // Motion parameters by the numbers the simulation's rules know them by (1 up).
    static double& Motion(C3DObject* o, int k);
    // p turned about the origin; the generators' turns go through the
    // program's degree conversion.
    static GLPoint TurnDegrees(const GLPoint& p, double degrees);

    C3DObject* m_pWheel = nullptr;
    C3DObject* m_pPinion = nullptr;
};

}  // namespace tessarin
