#pragma once
// The whole mechanism of the open project: the parts, shafts and plates (each
// list owns its GearSolids), the view's selection and the values of the part
// being created. One instance, g_Mechanism, lives from static initialisation
// to exit; building it starts the solid kernel, and the kernel stops only
// after every part is gone.
#include <cstdint>

#include "older/engine/GLPoint.h"
#include "older/engine/GearMaterial.h"
#include "older/engine/GearSolid.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class MechanismEngine {
public:
    MechanismEngine();
    ~MechanismEngine();
    MechanismEngine(const MechanismEngine&) = delete;
    MechanismEngine& operator=(const MechanismEngine&) = delete;

    // Deletes every part, shaft and plate, ends any placement, resets the
    // selection and part indices, and has the project tree refilled.
    void Clear();
    void ClearSelection();
    // Selects the part nearest to the pick ray through farPoint and
    // nearPoint; onShaft is set (never cleared) when the ray passes within
    // half the part's shaft diameter.
    void PickPart(bool& onShaft, const GLPoint& farPoint, const GLPoint& nearPoint);
    // Deletes the active part, or else every part whose placement never finished.
    void DeleteParts();
    // Runs after every removal of entry index from m_parts (wasPlacing: that
    // part was still being placed): a placement whose part or target is gone
    // ends, and every index behind the entry moves down with it (-1 where its
    // part is gone), the parts' link targets too.
    void PartRemoved(int index, bool wasPlacing);
    // Back to no placement: mode 0, its indices -1 and its flags false.
    void EndPlacement();

    // Draws one visible part with the current GL context; the plates come
    // last, hidden while the plate box has a zero dimension.
    void DrawPart(GearSolid& part);
    void DrawPlates();
    // The wheel, then its pawl or its grasshopper rocker, foot and claw.
    void DrawEscapeWheel(GearSolid& part);

    // Start and stop, as static initialisation and exit run them.
    void Start();
    void Stop();

    CArray<GearSolid*> m_parts;
    CArray<GearSolid*> m_shafts;
    CArray<GearSolid*> m_plates;
    CArray<GLPoint> m_points;
    GearMaterial m_drawMaterial{};
    std::int32_t m_mode = 0;
    std::int32_t m_activePart = -1;
    std::int32_t m_selectedPart = -1;
    std::int32_t m_partnerPart = -1;
    GLPoint m_selectedPoint;
    std::int32_t m_driverPart = -1;
    bool m_shaftHit = false;
    CString m_newName;
    double m_newThickness = 0.0;
    double m_newPalletThickness = 0.0;
    double m_lanternShaftDiameter = 0.0;
    bool m_keepProfile = false;
    bool m_newHelical = false;
    double m_newHelixAngle = 0.0;
    std::int32_t m_newHelixHand = 0;
    bool m_newHasLink = false;
    std::int32_t m_phasePart = -1;
    GLPoint m_phaseAnchor;
    bool m_reverse = false;
    double m_masterRpm = 0.0;
    double m_pendulumRate = 0.0;
    std::int32_t m_linkPart = -1;
    std::int32_t m_linkCrankPart = -1;
    bool m_linkPending = false;
    bool m_swing = false;
    bool m_swingBack = false;
    bool m_hasPendulum = false;
    bool m_unplacedPending = false;
    std::int32_t m_unplacedPart = -1;
    double m_placementAngle = 0.0;
    // Parts placed since the master.
    std::int32_t m_placementCount = 0;
    std::int32_t m_textureId = -1;
    GearSolid* m_drawnPart = nullptr;

private:
    bool m_started = false;
};

extern MechanismEngine g_Mechanism;

// GL state and the four lights the mechanism is drawn under.
void SetupMechanismLights();
// The shared light colours (RGBA), changed by the light controls.
extern float g_lightDiffuse[4];
extern float g_lightSpecular[4];
extern float g_lightAmbient[4];

// The numbers of the next default part name and shaft name.
extern int g_nextPartNumber;
extern int g_nextShaftNumber;

// The start and stop of g_Mechanism (run by its construction and at exit;
// tests run them to restart the engine).
void InitMechanismGlobals();
void FreeMechanismGlobals();

int FindSolidByName(const CString& name, const CArray<GearSolid*>& list);
GearSolid* FindSolidInList(const CString& name, const CArray<GearSolid*>& list);
GearSolid* FindShaftByName(const CString& name);
// Shows or hides every part, shaft and plate of that name, and a plate's side
// box on the plates tab with it.
void SetPartVisible(const CString& name, bool visible);
