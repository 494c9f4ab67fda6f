/*
 * Translates the stored design block to and from its file bytes. One table, VisitFields, pairs
 * each field with its byte offset, and the Writer or Reader passed to it picks the width by the
 * field's type, so both directions share one layout. The bytes do not depend on the machine's byte
 * order or on how the struct lies in memory. The constructor sets the starting values of a new
 * profile.
 */
#include "older/engine/GearProfile.h"

#include <cstring>

namespace {

// Visits every stored field with its offset: the one table both directions use.
template <class Block, class Visitor>
void VisitFields(Block& b, Visitor&& f)
{
    // The offsets are the file format: moving one makes existing files read wrongly. Gaps are
    // padding; the 4-byte field at 16 is followed by an 8-byte one at 24, so bytes 20 to 23 belong
    // to no field.
    f(0, b.m_thickness);
    f(8, b.m_teeth);
    f(16, b.m_styleOption);
    f(24, b.m_diametralPitch);
    f(32, b.m_module);
    f(40, b.m_pressureAngle);
    f(48, b.m_circularPitch);
    f(56, b.m_toothThickness);
    f(64, b.m_basicThickness);
    f(72, b.m_reserved072);
    f(80, b.m_wholeDepth);
    f(88, b.m_shaftDiameter);
    f(96, b.m_decorationCount);
    f(104, b.m_pitchDiameter);
    f(112, b.m_refPitchDiameter);
    f(120, b.m_rootDiameter);
    f(128, b.m_baseDiameter);
    f(136, b.m_outsideDiameter);
    f(144, b.m_outsideRadius);
    f(152, b.m_addendum);
    f(160, b.m_dedendum);
    f(168, b.m_missingToothRadius);
    f(176, b.m_formRadius);
    f(184, b.m_rootArcAngle);
    f(192, b.m_conjugate);
    f(193, b.m_conjugateDirty);
    f(200, b.m_reserved200);
    f(208, b.m_profileShift);
    f(216, b.m_depthFactor);
    f(224, b.m_thicknessFactor);
    f(232, b.m_undercutClearance);
    f(240, b.m_startAngle);
    f(248, b.m_endAngle);
    f(256, b.m_angularPitch);
    f(264, b.m_rotation);
    f(272, b.m_pawlRotation);
    f(280, b.m_mateRadius);
    f(288, b.m_reserved288);
    f(296, b.m_internal);
    f(297, b.m_mateInternal);
    f(304, b.m_pinDiameter);
    f(312, b.m_lastRollAngle);
    f(320, b.m_firstRollAngle);
    f(328, b.m_tipInvolute);
    f(336, b.m_pitchThicknessAngle);
    f(344, b.m_tipThicknessAngle);
    f(352, b.m_flankSpan);
    f(360, b.m_mirrorAngle);
    f(368, b.m_pitchInvolute);
    f(376, b.m_eccentricity);
    f(384, b.m_conjugateValue384);
    for (int i = 0; i < 2; ++i) f(392 + 8 * i, b.m_reserved392[i]);
    f(408, b.m_escapementCentre);
    f(416, b.m_toothRemoval);
    for (int i = 0; i < 11; ++i) f(424 + 8 * i, b.m_reserved424[i]);
    f(512, b.m_teethCopy);
    f(520, b.m_mateTeeth);
    f(528, b.m_isPinion);
    for (int i = 0; i < 2; ++i) f(536 + 8 * i, b.m_reserved536[i]);
    f(552, b.m_cycloidal);
    f(553, b.m_metric);
    f(554, b.m_escapeWheel);
    for (int i = 0; i < 3; ++i) f(560 + 8 * i, b.m_escapeValues560[i]);
    // The point is stored as four separate doubles, so a new member of GLPoint would not enter the
    // file by itself.
    f(584, b.m_escapePoint.x);
    f(592, b.m_escapePoint.y);
    f(600, b.m_escapePoint.z);
    f(608, b.m_escapePoint.w);
    f(616, b.m_ratchetOptionA);
    f(624, b.m_ratchetFace);
    f(632, b.m_ratchetBack);
    f(640, b.m_ratchetTip);
    f(648, b.m_ratchetDepth);
    f(656, b.m_ratchetOptionB);
    f(664, b.m_clearance);
    f(672, b.m_helixAngle);
    f(680, b.m_helicalTwist);
    f(688, b.m_shaftNumber);
    f(692, b.m_bevel);
    f(696, b.m_shaftAngle);
    f(704, b.m_pitchConeAngle);
    f(712, b.m_coneDistance);
    f(720, b.m_faceWidth);
    f(728, b.m_dedendumAngle);
    f(736, b.m_addendumAngle);
    f(744, b.m_rootAngle);
    f(752, b.m_bevelOutsideDiameter);
    for (int i = 0; i < 3; ++i) f(760 + 8 * i, b.m_reserved760[i]);
    f(784, b.m_bevelTurn);
    f(792, b.m_bevelShaftEnd);
    f(800, b.m_bevelShaftStart);
    f(808, b.m_bevelAxialFace);
    f(816, b.m_spiral);
    f(820, b.m_spiralHand);
    f(824, b.m_bevelRatio);
    f(832, b.m_family);
    f(836, b.m_tableIndex);
    f(840, b.m_extraPointCount);
    f(844, b.m_escapementKind);
    for (int i = 0; i < 11; ++i) f(848 + 8 * i, b.m_escapeGeometry[i]);
    f(936, b.m_knuckle);
    for (int i = 0; i < 4; ++i) f(944 + 8 * i, b.m_palletAngles[i]);
    for (int i = 0; i < 6; ++i) f(976 + 8 * i, b.m_reserved976[i]);
    f(1024, b.m_subStyle);
    for (int i = 0; i < 2; ++i) f(1026 + i, b.m_reserved1026[i]);
    // The last of the twelve fills bytes 1072 to 1075, which leaves four bytes of padding before
    // 1080.
    for (int i = 0; i < 12; ++i) f(1028 + 4 * i, b.m_reserved1028[i]);
}

void PutBytes(unsigned char* at, std::uint64_t bits, int width)
{
    // Lowest byte first: 0x0102 with width 2 becomes 02 01.
    for (int k = 0; k < width; ++k) at[k] = static_cast<unsigned char>(bits >> (8 * k));
}

std::uint64_t GetBytes(const unsigned char* at, int width)
{
    std::uint64_t bits = 0;
    // Each byte is widened before the shift, because as a plain int it could not be shifted by 32
    // or more.
    for (int k = 0; k < width; ++k) bits |= static_cast<std::uint64_t>(at[k]) << (8 * k);
    return bits;
}

struct Writer {
    unsigned char* out;
    void operator()(int at, const double& v) const
    {
        std::uint64_t bits;
        // Copies the bit pattern instead of converting the number, so the value comes back
        // exactly.
        std::memcpy(&bits, &v, 8);
        PutBytes(out + at, bits, 8);
    }
    void operator()(int at, const std::int32_t& v) const
    {
        PutBytes(out + at, static_cast<std::uint32_t>(v), 4);
    }
    void operator()(int at, const std::int16_t& v) const
    {
        PutBytes(out + at, static_cast<std::uint16_t>(v), 2);
    }
    void operator()(int at, const bool& v) const { out[at] = v ? 1 : 0; }
};

// The overloads take non-const references, so a field of a type without an overload fails to
// compile rather than being converted silently.
struct Reader {
    const unsigned char* in;
    void operator()(int at, double& v) const
    {
        const std::uint64_t bits = GetBytes(in + at, 8);
        std::memcpy(&v, &bits, 8);
    }
    void operator()(int at, std::int32_t& v) const
    {
        // Going through the unsigned type of the same width restores the sign: 0xFFFFFFFE becomes
        // -2.
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetBytes(in + at, 4)));
    }
    void operator()(int at, std::int16_t& v) const
    {
        v = static_cast<std::int16_t>(static_cast<std::uint16_t>(GetBytes(in + at, 2)));
    }
    void operator()(int at, bool& v) const { v = in[at] != 0; }
};

}  // namespace

namespace tessarina {

void PackProfileBlock(const GearProfileBlock& block, unsigned char out[GearProfileBlock::kBytes])
{
    // The visitor touches just the fields; without this the gaps would keep whatever the buffer
    // held before.
    std::memset(out, 0, GearProfileBlock::kBytes);
    VisitFields(block, Writer{out});
}

void UnpackProfileBlock(const unsigned char in[GearProfileBlock::kBytes], GearProfileBlock& block)
{
    // Overwrites the listed fields, the constructor's starting values among them; the outlines and
    // other working members of a GearProfile stay as they were.
    VisitFields(block, Reader{in});
}

}  // namespace tessarina

GearProfile::GearProfile()
{
    m_thickness = 5.0;
    // Lets the first conjugate build run, as BuildGearProfile skips a conjugate part while this
    // flag is false.
    m_conjugateDirty = true;
    m_depthFactor = 1.0;
}
