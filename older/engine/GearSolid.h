#pragma once
// One part of the mechanism: gear, pinion, wheel, shaft, plate, escapement,
// pendulum, indicator or handle, with its design block, outlines, kernel
// bodies, display lists, placement and simulation state. Parts live on the
// heap only (the outline table makes one record large).
#include <cstdint>
#include <vector>

#include "older/engine/Decorate.h"
#include "older/engine/GLPoint.h"
#include "older/engine/GearMaterial.h"
#include "older/engine/GearProfile.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class sgCContour;
class sgC3DObject;

namespace tessarina {
// Shared by every part: the last part constructed refreshes both from the
// settings, and the colour controls set the shininess.
extern double g_selectionTransparency;
extern double g_normalTransparency;
extern int g_shininess;
}  // namespace tessarina

class GearSolid {
public:
    static constexpr int kLoopCount = 250;
    static constexpr int kHoleCount = 250;
    static constexpr int kListCount = 10;
    // Outline slots: 0 m_outline, 1 m_altOutline, 2 m_pawlOutline, 3..252 the
    // loops, 253 m_boreOutline, 254 m_work, 255 m_resampled, 256
    // m_extraOutline, 257 m_clawOutline, 258 m_footOutline, 259
    // m_rockerOutline, 260 m_pivots.
    static constexpr int kSlotCount = 261;

    GearSolid();
    ~GearSolid();
    GearSolid(const GearSolid&) = delete;
    GearSolid& operator=(const GearSolid&) = delete;

    // The outline in a slot, null outside 0..260.
    CArray<GLPoint>* OutlineSlot(int slot);

    void UpdateMaterial();

    // Builds the main body m_solid (or the helical or bevel list); true when
    // a body or list now exists.
    bool Build();
    // One closed contour of m_work, which it empties; null on failure.
    sgCContour* MakeOutlineContour(double minDistance);
    // The next stretch of at most 1001 segments of m_work from index; index
    // becomes the next start, or -1 after the last stretch (closed back to
    // point 0, m_work emptied).
    sgCContour* MakeLoopContour(int& index, double minDistance);
    void BuildHoles();
    void BuildLoopHoles();

    // Helical and bevel parts are tessellated here, without GL: the triangles
    // wait in m_listVertices and the list is compiled at the next draw, when
    // a context is current. Both also fill the export mesh.
    bool BuildHelicalList();
    bool BuildBevelList();
    void ComputeBevelGeometry();
    void BevelProjectOutline();
    GLPoint BevelOutlinePoint(double angle, double scale, int index);
    double SpiralOffset(int step, int steps, double spiralAngle) const;
    double HelixTwistAt(double height) const;
    void AddMeshTriangle(const GLPoint& a, const GLPoint& b, const GLPoint& c);
    void ResetMesh();
    // The handle's arm and knob (no export mesh), compiled at its draw.
    void BuildHandleList();
    bool DrawHandle();
    // The pendulum's rod and bob (no export mesh), compiled at its draw.
    void BuildPendulumList();
    bool DrawPendulum();
    // Compiles m_listVertices into the first list, in the current mode.
    void CompileList(bool solid);

    // The part's turn and place for the current GL matrix, column-major as
    // glMultMatrixd takes it; ApplyPlacement multiplies it in after
    // refreshing the material and marking mode-dependent lists for compiling.
    void PlacementMatrix(double m[16]);
    void ApplyPlacement();
    bool DrawSlot(int slot);
    bool DrawSlotEdges(int slot);
    bool DrawHelicalOrBevel();
    sgC3DObject* SlotBody(int slot) const;

    // Escapement and crank-link bodies, built when first drawn; none deletes
    // what its slot holds.
    void BuildPawlSolid();
    void BuildRockerSolids();
    void BuildFootSolid();
    void BuildClawSolid();
    void BuildLinkSolid();
    // The escapement body depth; out of 0..1000 it becomes the thickness, kept.
    double EscapementDepth();
    sgCContour* PivotCircle(const GLPoint& centre, double z);
    // An outline copied into m_work at height z (or its own z lowered by -z).
    sgCContour* OutlineAt(const CArray<GLPoint>& outline, double z, bool keepOwnZ);
    void PlacePawl();
    void PlaceGrasshopperBody(int which);
    void PlaceRatchetPawl(bool second);
    double RatchetPawlDistance() const;
    void PlaceLink();

    // The follower's angle state from its driver, by the follower's kind.
    static void UpdateFollowerAngle(GearSolid& follower, GearSolid& driver);
    // A non-circular follower's angle (radians) for the driver angle x.
    static double NonCircFollowerAngle(double x, const GearSolid& follower);
    // The non-circular pitch radius of n lobes at angle for the scale.
    double LobeRadius(double n, double angle, double scale) const;
    // The size of the part's pitch law: the designers hand it over in the
    // block's cone-distance slot; older records without it scale by the module.
    double PitchLawSize() const;

    // Tessellated list triangles: per vertex position, normal and texture
    // coordinates (8 doubles); m_listMissing asks the next draw to compile.
    std::vector<double> m_listVertices;
    bool m_listMissing = false;
    // The GL name the edge drawing loads for this part's bodies (32 bits,
    // unlike a body's address).
    std::uint32_t m_bodyId = 0;
    // A grasshopper record short of pivot points says so once.
    bool m_pivotAlertShown = false;

    std::int32_t m_loopPointCount = 0;
    sgCContour* m_holes[kHoleCount] = {};
    std::int32_t m_holeCount = 0;
    GearMaterial m_material;
    sgC3DObject* m_solid = nullptr;
    sgC3DObject* m_solid2 = nullptr;
    sgC3DObject* m_pawlSolid = nullptr;
    sgC3DObject* m_footSolid = nullptr;
    sgC3DObject* m_clawSolid = nullptr;
    sgC3DObject* m_rockerSolid = nullptr;
    sgC3DObject* m_rockerSolid2 = nullptr;
    bool m_useCustomColour = false;
    double m_customColour[3] = {};
    double m_pinShaftExtension = 0.0;
    GearProfileBlock m_profile;
    CArray<GLPoint> m_outline;
    CArray<GLPoint> m_altOutline;
    CArray<GLPoint> m_pawlOutline;
    CArray<GLPoint> m_loops[kLoopCount];
    CArray<GLPoint> m_boreOutline;
    CArray<GLPoint> m_work;
    CArray<GLPoint> m_resampled;
    CArray<GLPoint> m_extraOutline;
    CArray<GLPoint> m_clawOutline;
    CArray<GLPoint> m_footOutline;
    CArray<GLPoint> m_rockerOutline;
    CArray<GLPoint> m_pivots;
    bool m_helical = false;
    double m_helixAngle = 0.0;
    std::int32_t m_helixHand = 0;
    bool m_listFlag = false;
    bool m_listSolidMode = false;
    std::int32_t m_storedInt = 0;  // kept in the file record, no other use
    unsigned m_lists[kListCount] = {};
    std::int32_t m_pointTotal = 0;
    CDecorate m_decorate;
    std::int32_t m_kind = 0;
    std::int32_t m_selectState = 0;
    bool m_isMaster = false;
    std::int32_t m_onMasterShaft = 1;
    CString m_name = "None";
    double m_shaftDiameter = 0.0;
    bool m_newShaft = false;
    double m_phaseOffset = 0.0;
    double m_lobes = 0.0;
    double m_shaftStart = 0.0;
    double m_shaftEnd = 0.0;
    GLPoint m_axis{0.0, 0.0, -1.0, 0.0};
    bool m_marked = false;
    CString m_masterName = "None";
    double m_storedDouble = 0.0;  // kept in the file record, no other use
    double m_rangeMin = 0.0;
    double m_rangeMax = 6.2831853076;
    double m_rangeSum = 6.2831853076;
    bool m_linkInFront = true;
    double m_boxMinX = 999.0;
    double m_boxMaxX = 0.0;
    double m_boxMinY = 999.0;
    double m_boxMaxY = 0.0;
    bool m_visible = true;
    double m_followOffset = 0.0;
    double* m_followTable = nullptr;
    std::int32_t m_meshTriangleCapacity = 0;
    std::int32_t m_meshVertexCapacity = 0;
    std::int32_t* m_meshTriangles = nullptr;
    double* m_meshVertices = nullptr;
    std::int32_t m_meshTriangleCount = 0;
    std::int32_t m_meshVertexCount = 0;
    bool m_placing = false;
    GLPoint m_position;
    double m_angle = 0.0;
    double m_phase = 0.0;
    double m_angleOffset = 0.0;
    double m_speed = 1.0;
    double m_angleDelta = 0.0;
    bool m_hasLink = false;
    double m_linkLength = 0.0;
    double m_crankRadius = 0.0;
    double m_rockerRadius = 0.0;
    double m_crankDistance = 0.0;
    double m_crankPhase = 0.0;
    double m_storedDouble2 = 0.0;  // kept in the file record, no other use
    double m_storedDouble3 = 0.0;  // kept in the file record, no other use
    GLPoint m_crankPin;
    GLPoint m_crankCentre;
    std::int32_t m_linkTarget = 0;
};
