#pragma once
// The design record of one toothed part. Its leading stored block is what a
// part keeps of its design and what the project file holds as 1080 bytes;
// those bytes are a file format, written and read field by field by the
// packer below, never as the memory of the struct.
#include <cstdint>

#include "older/engine/Decorate.h"
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"

// The stored fields, in file order. Every field starts at 0; GearProfile
// sets its own starting values on top.
struct GearProfileBlock {
    static constexpr int kBytes = 1080;

    double m_thickness = 0.0;
    double m_teeth = 0.0;
    std::int32_t m_styleOption = 0;
    double m_diametralPitch = 0.0;
    double m_module = 0.0;
    double m_pressureAngle = 0.0;
    double m_circularPitch = 0.0;
    double m_toothThickness = 0.0;
    double m_basicThickness = 0.0;
    double m_reserved072 = 0.0;
    double m_wholeDepth = 0.0;
    double m_shaftDiameter = 0.0;
    std::int32_t m_decorationCount = 0;
    double m_pitchDiameter = 0.0;
    double m_refPitchDiameter = 0.0;
    double m_rootDiameter = 0.0;
    double m_baseDiameter = 0.0;
    double m_outsideDiameter = 0.0;
    double m_outsideRadius = 0.0;
    double m_addendum = 0.0;
    double m_dedendum = 0.0;
    double m_missingToothRadius = 0.0;
    double m_formRadius = 0.0;
    double m_rootArcAngle = 0.0;
    bool m_conjugate = false;
    bool m_conjugateDirty = false;
    double m_reserved200 = 0.0;
    double m_profileShift = 0.0;
    double m_depthFactor = 0.0;
    double m_thicknessFactor = 0.0;
    double m_undercutClearance = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
    double m_angularPitch = 0.0;
    double m_rotation = 0.0;
    double m_pawlRotation = 0.0;
    double m_mateRadius = 0.0;
    double m_reserved288 = 0.0;
    bool m_internal = false;
    bool m_mateInternal = false;
    double m_pinDiameter = 0.0;
    double m_lastRollAngle = 0.0;
    double m_firstRollAngle = 0.0;
    double m_tipInvolute = 0.0;
    double m_pitchThicknessAngle = 0.0;
    double m_tipThicknessAngle = 0.0;
    double m_flankSpan = 0.0;
    double m_mirrorAngle = 0.0;
    double m_pitchInvolute = 0.0;
    double m_eccentricity = 0.0;
    double m_conjugateValue384 = 0.0;
    double m_reserved392[2] = {};
    double m_escapementCentre = 0.0;
    double m_toothRemoval = 0.0;
    double m_reserved424[11] = {};
    double m_teethCopy = 0.0;
    double m_mateTeeth = 0.0;
    bool m_isPinion = false;
    double m_reserved536[2] = {};
    bool m_cycloidal = false;
    bool m_metric = false;
    bool m_escapeWheel = false;
    double m_escapeValues560[3] = {};
    GLPoint m_escapePoint;
    bool m_ratchetOptionA = false;
    double m_ratchetFace = 0.0;
    double m_ratchetBack = 0.0;
    double m_ratchetTip = 0.0;
    double m_ratchetDepth = 0.0;
    bool m_ratchetOptionB = false;
    double m_clearance = 0.0;
    double m_helixAngle = 0.0;
    double m_helicalTwist = 0.0;
    std::int32_t m_shaftNumber = 0;
    std::int32_t m_bevel = 0;
    double m_shaftAngle = 0.0;
    double m_pitchConeAngle = 0.0;
    double m_coneDistance = 0.0;
    double m_faceWidth = 0.0;
    double m_dedendumAngle = 0.0;
    double m_addendumAngle = 0.0;
    double m_rootAngle = 0.0;
    double m_bevelOutsideDiameter = 0.0;
    double m_reserved760[3] = {};
    double m_bevelTurn = 0.0;
    double m_bevelShaftEnd = 0.0;
    double m_bevelShaftStart = 0.0;
    double m_bevelAxialFace = 0.0;
    std::int32_t m_spiral = 0;
    std::int32_t m_spiralHand = 0;
    double m_bevelRatio = 0.0;
    std::int32_t m_family = 0;
    std::int32_t m_tableIndex = 0;
    std::int32_t m_extraPointCount = 0;
    std::int32_t m_escapementKind = 0;
    double m_escapeGeometry[11] = {};
    std::int32_t m_knuckle = 0;
    double m_palletAngles[4] = {};
    double m_reserved976[6] = {};
    std::int16_t m_subStyle = 0;
    bool m_reserved1026[2] = {};
    std::int32_t m_reserved1028[12] = {};
};

namespace tessarina {

// The 1080 stored bytes of the block: little-endian, padding written as 0.
void PackProfileBlock(const GearProfileBlock& block, unsigned char out[GearProfileBlock::kBytes]);
// Reads the 1080 bytes back; padding is ignored, a bool byte other than 0 reads as true.
void UnpackProfileBlock(const unsigned char in[GearProfileBlock::kBytes], GearProfileBlock& block);

}  // namespace tessarina

class GearProfile : public GearProfileBlock {
public:
    GearProfile();
    GearProfile(const GearProfile&) = delete;
    GearProfile& operator=(const GearProfile&) = delete;

    // Working members: not stored, not copied with the block.
    GearProfile* m_mate = nullptr;  // not owned
    CArray<GLPoint> m_outline;
    CArray<GLPoint> m_work;
    CArray<GLPoint> m_spaceOutline;
    CArray<GLPoint> m_pitchOutline;
    CArray<GLPoint> m_palletOutline1;
    CArray<GLPoint> m_palletOutline3;
    CArray<GLPoint> m_palletOutline2;
    CArray<GLPoint> m_extraOutline;
    bool m_internalPreview = false;
    bool m_fromMate = false;
    double m_centreDistance = 0.0;
    bool m_pinWheelBuilt = false;
    double m_conjugateValues[4] = {};
    double m_tipCornerRadius = 0.0;
    double m_rootCornerRadius = 0.0;
    double m_ratchetToothHeight = 0.0;
    double m_grasshopperSizes[5] = {};
    GLPoint m_grasshopperPoint1;
    GLPoint m_grasshopperPoint2;
    GLPoint m_grasshopperPoint3;
    GLPoint m_grasshopperPoint4;
    double m_size1488 = 10.0;
    double m_size1496 = 10.0;
    std::int32_t m_spokeCount = 0;
    std::int32_t m_decorationMode = 0;
    std::int32_t m_spokeType = 0;
    CDecorate m_decorate;
};
