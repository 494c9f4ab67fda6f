#pragma once
// The parameter blocks of a mechanism object as project files hold them.
// The layout was laid down by a 32-bit build and is part of the file format:
// every field sits at the record offset in its comment (checked below), the
// bytes no field names belong to the designers and are kept as they are.
// Blocks are written and read field by field (ObjectBlockIO.h), never as
// native memory; the 4-byte slots that held a pointer or a GL id in that
// build carry 0 in the file, and the live values sit in C3DObject itself.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/core/Types.h"

// An entry with all bits set marks an unused marker line.
inline constexpr double kNoMarkerAngle = std::bit_cast<double>(~std::uint64_t{0});

// Record bytes 392 to 1759.
struct ObjectBlock392 {
    // Both constants are static, so they add nothing to sizeof. Offset plus size gives the first
    // byte after the block: 392 + 1368 = 1760, where the next one starts.
    static constexpr int kOffset = 392;
    static constexpr int kSize = 1368;

    BYTE m_ImportFlag = 0;           // 392
    // Without this array the compiler would pad to 396 by itself and the checks would still pass,
    // but the three bytes would have no name and a field by field copy would lose them.
    BYTE m_Raw393[3] = {};           // 393
    int m_Material = 0;              // 396
    // Starts at -1, so a default-constructed block differs here from a zero-filled record.
    int m_ShaftId = -1;              // 400
    BYTE m_Flag404 = 0;              // 404
    BYTE m_Metric = 0;               // 405
    // Runs to 406 + 34 = 440. To use some of these bytes for a new field, shrink or split the
    // array by exactly the bytes taken.
    BYTE m_Raw406[34] = {};          // 406
    int m_Param440 = 1028;           // 440
    BYTE m_Raw444[48] = {};          // 444
    // A 4-byte float ending at 496, unlike the 8-byte m_NewTransparency at 992; the two widths are
    // part of the layout and can't be exchanged.
    float m_Transparency = 0.35f;    // 492
    BYTE m_Raw496[48] = {};          // 496
    BYTE m_Flag544 = 0;              // 544
    BYTE m_Raw545[3] = {};           // 545
    DWORD m_ListIdSlot = 0;          // 548: C3DObject::m_ListId
    BYTE m_Wireframe = 0;            // 552
    BYTE m_Selected = 0;             // 553
    BYTE m_Hidden = 0;               // 554
    BYTE m_Opaque = 0;               // 555
    DWORD m_TextureIdSlot = 0;       // 556: C3DObject::m_TextureId
    BYTE m_Partial = 0;              // 560
    BYTE m_PlaceFlag = 0;            // 561
    BYTE m_Raw562[2] = {};           // 562
    // Must stay a 4-byte DWORD. A native 64-bit pointer would be aligned up to 568 and push
    // m_PixelBytes to 576.
    DWORD m_PixelsSlot = 0;          // 564: C3DObject::m_pPixels
    int m_PixelBytes = 0;            // 568
    int m_ImageKind = 0;             // 572
    int m_ImageWidth = 0;            // 576
    int m_ImageHeight = 0;           // 580
    BYTE m_Raw584[376] = {};         // 584
    double m_PinDiameter = 0.0;      // 960
    double m_ToothAngle = 0.0;       // 968
    double m_Param976 = 0.0;         // 976
    double m_Param984 = 25.0;        // 984
    double m_NewTransparency = 0.0;  // 992
    BYTE m_Raw1000[8] = {};          // 1000
    double m_BeltLength = 0.0;       // 1008
    BYTE m_Raw1016[8] = {};          // 1016
    double m_HoleAngle = 0.0;        // 1024
    BYTE m_Raw1032[328] = {};        // 1032
    // On by default, so a record that holds 0 here differs from a fresh block.
    int m_TextureOn = 1;             // 1360
    BYTE m_Raw1364[396] = {};        // 1364
};

// Record bytes 1760 to 4383.
struct ObjectBlock1760 {
    // Starts where ObjectBlock392 ends, and 1760 + 2624 = 4384 is the start of the block after it.
    static constexpr int kOffset = 1760;
    static constexpr int kSize = 2624;

    BYTE m_Flag1760 = 1;              // 1760
    BYTE m_Internal = 0;              // 1761
    BYTE m_Hand = 0;                  // 1762
    // Brings the three single bytes before it up to 1768, the next multiple of 8, as the double
    // there requires.
    BYTE m_Raw1763[5] = {};           // 1763
    // CPathPoints::SetDiameters copies the object's m_PitchRadius, m_Param1776 and m_TipRadius, in
    // this order, as entries 0, 1 and 2, except for the object types it skips.
    double m_PitchRadius = 0.0;       // 1768
    double m_Param1776 = 0.0;         // 1776: the workbench's second diameter
    double m_TipRadius = 0.0;         // 1784
    double m_SpiralBaseRadius = 0.0;  // 1792
    // Held as a double, so it needs no cast in floating-point formulas, but a use as a loop count
    // or index needs a conversion.
    double m_Teeth = 1.0;             // 1800
    double m_Module = 0.0;            // 1808
    BYTE m_Raw1816[16] = {};          // 1816
    int m_GearStyle = 0;              // 1832
    int m_ToothType = 0;              // 1836
    double m_HelixAngle = 0.0;        // 1840
    double m_Thickness = 0.0;         // 1848
    double m_BeltPitch = 0.0;         // 1856
    double m_Addendum = 0.0;          // 1864
    // Covers 1872 to 3151, so that m_Eccentricity lands on 3152.
    BYTE m_Raw1872[1280] = {};        // 1872
    double m_Eccentricity = 0.0;      // 3152
    double m_LobeAsymmetry = 0.0;     // 3160
    double m_CurveScale = 0.0;        // 3168
    BYTE m_Raw3176[1208] = {};        // 3176
};

// Record bytes 4384 to 5703.
struct ObjectBlock4384 {
    // This block ends at 4384 + 1320 = 5704, not where ObjectBlock5816 starts. The 112 bytes
    // between them must be handled apart from these structs.
    static constexpr int kOffset = 4384;
    static constexpr int kSize = 1320;

    double m_ConeAngle = 0.0;     // 4384
    BYTE m_Raw4392[8] = {};       // 4392
    double m_ConeDistance = 0.0;  // 4400
    BYTE m_Raw4408[88] = {};      // 4408
    int m_BevelType = 0;          // 4496
    BYTE m_Flag4500 = 0;          // 4500
    // Starts at an odd offset, which a byte array allows; 4501 + 1203 = 5704 closes the block
    // without hidden tail padding.
    BYTE m_Raw4501[1203] = {};    // 4501
};

// Record bytes 5816 to 7255: simulation state and motion parameters.
struct ObjectBlock5816 {
    static constexpr int kOffset = 5816;
    static constexpr int kSize = 1440;

    double m_Param5816 = 0.0;        // 5816
    double m_Param5824 = 0.0;        // 5824
    double m_AngleOffset = 0.0;      // 5832
    double m_Angle = 0.0;            // 5840
    double m_Phase = 0.0;            // 5848
    double m_OrbitRadius = 0.0;      // 5856
    double m_LobeCount = 0.0;        // 5864
    double m_OutputAngle = 0.0;      // 5872
    double m_Param5880 = 0.0;        // 5880
    // Together with the int after it fills 5888 to 5895, which keeps m_MotionParams on a multiple
    // of 8.
    DWORD m_ToothMask = 0;           // 5888
    int m_SubType = 0;               // 5892
    // Twenty doubles take 160 bytes, up to 6056. Changing the count moves each field behind it and
    // breaks the checks.
    double m_MotionParams[20] = {};  // 5896
    int m_Param6056 = 1;             // 6056
    int m_Param6060 = 1;             // 6060
    BYTE m_Raw6064[392] = {};        // 6064
    double m_PrevPawlAngle = 0.0;    // 6456
    double m_PeriodRatio = 1.0;      // 6464
    double m_Param6472 = 0.0;        // 6472
    // The unused mark is a NaN, so comparing an entry with kNoMarkerAngle by == is false even when
    // the entry is unused. Test with std::isnan or compare the bits.
    double m_MarkerAngles[5] = {kNoMarkerAngle, kNoMarkerAngle, kNoMarkerAngle, kNoMarkerAngle,
                                kNoMarkerAngle};  // 6480
    // Zero is the starting colour of each line and doesn't tell whether the line is used; the
    // angle entry does.
    int m_MarkerColours[5] = {};                  // 6520
    BYTE m_Raw6540[708] = {};                     // 6540
    double m_ShaftCorrection = 0.0;               // 7248
};

// Record bytes 7256 to 8511: the decoration settings of the object, which
// the shaft matching swaps as a whole with the main frame's copy.
struct ObjectDecorationBlock {
    // Follows ObjectBlock5816 directly and runs to 7256 + 1256 = 8512. As the block is exchanged
    // as a whole, a field added here travels with the swap.
    static constexpr int kOffset = 7256;
    static constexpr int kSize = 1256;

    BYTE m_Raw7256[32] = {};       // 7256
    double m_ShaftDiameter = 0.0;  // 7288
    int m_Param7296 = 0;           // 7296
    // Needed for position, not only for keeping the bytes: an int needs just 4-byte alignment, so
    // without this array m_ShaftShape would slide from 7304 to 7300.
    BYTE m_Raw7300[4] = {};        // 7300
    int m_ShaftShape = 0;          // 7304
    int m_Received = 0;            // 7308
    BYTE m_Raw7312[1200] = {};     // 7312
};

// Adds the block's start to the field's place in the struct and compares the sum with the record
// offset: m_Material sits at 4 in ObjectBlock392, and 392 + 4 = 396. The stringised names make a
// failure say which field moved.
#define TESS_AT(Block, field, off) \
    static_assert(Block::kOffset + offsetof(Block, field) == (off), #Block "::" #field)

// The size check covers what the offset checks can't see, such as a wrong length of the last array
// or padding added at the end.
static_assert(sizeof(ObjectBlock392) == ObjectBlock392::kSize);
TESS_AT(ObjectBlock392, m_ImportFlag, 392);
TESS_AT(ObjectBlock392, m_Material, 396);
TESS_AT(ObjectBlock392, m_ShaftId, 400);
TESS_AT(ObjectBlock392, m_Flag404, 404);
TESS_AT(ObjectBlock392, m_Metric, 405);
TESS_AT(ObjectBlock392, m_Param440, 440);
TESS_AT(ObjectBlock392, m_Transparency, 492);
TESS_AT(ObjectBlock392, m_Flag544, 544);
TESS_AT(ObjectBlock392, m_ListIdSlot, 548);
TESS_AT(ObjectBlock392, m_Wireframe, 552);
TESS_AT(ObjectBlock392, m_Selected, 553);
TESS_AT(ObjectBlock392, m_Hidden, 554);
TESS_AT(ObjectBlock392, m_Opaque, 555);
TESS_AT(ObjectBlock392, m_TextureIdSlot, 556);
TESS_AT(ObjectBlock392, m_Partial, 560);
TESS_AT(ObjectBlock392, m_PlaceFlag, 561);
TESS_AT(ObjectBlock392, m_PixelsSlot, 564);
TESS_AT(ObjectBlock392, m_PixelBytes, 568);
TESS_AT(ObjectBlock392, m_ImageKind, 572);
TESS_AT(ObjectBlock392, m_ImageWidth, 576);
TESS_AT(ObjectBlock392, m_ImageHeight, 580);
TESS_AT(ObjectBlock392, m_PinDiameter, 960);
TESS_AT(ObjectBlock392, m_ToothAngle, 968);
TESS_AT(ObjectBlock392, m_Param976, 976);
TESS_AT(ObjectBlock392, m_Param984, 984);
TESS_AT(ObjectBlock392, m_NewTransparency, 992);
TESS_AT(ObjectBlock392, m_BeltLength, 1008);
TESS_AT(ObjectBlock392, m_HoleAngle, 1024);
TESS_AT(ObjectBlock392, m_TextureOn, 1360);
// Pinning the last raw array as well fixes where the tail begins: 1364 + 396 = 1760.
TESS_AT(ObjectBlock392, m_Raw1364, 1364);

static_assert(sizeof(ObjectBlock1760) == ObjectBlock1760::kSize);
TESS_AT(ObjectBlock1760, m_Flag1760, 1760);
TESS_AT(ObjectBlock1760, m_Internal, 1761);
TESS_AT(ObjectBlock1760, m_Hand, 1762);
TESS_AT(ObjectBlock1760, m_PitchRadius, 1768);
TESS_AT(ObjectBlock1760, m_Param1776, 1776);
TESS_AT(ObjectBlock1760, m_TipRadius, 1784);
TESS_AT(ObjectBlock1760, m_SpiralBaseRadius, 1792);
TESS_AT(ObjectBlock1760, m_Teeth, 1800);
TESS_AT(ObjectBlock1760, m_Module, 1808);
TESS_AT(ObjectBlock1760, m_GearStyle, 1832);
TESS_AT(ObjectBlock1760, m_ToothType, 1836);
TESS_AT(ObjectBlock1760, m_HelixAngle, 1840);
TESS_AT(ObjectBlock1760, m_Thickness, 1848);
TESS_AT(ObjectBlock1760, m_BeltPitch, 1856);
TESS_AT(ObjectBlock1760, m_Addendum, 1864);
TESS_AT(ObjectBlock1760, m_Eccentricity, 3152);
TESS_AT(ObjectBlock1760, m_LobeAsymmetry, 3160);
TESS_AT(ObjectBlock1760, m_CurveScale, 3168);
TESS_AT(ObjectBlock1760, m_Raw3176, 3176);

static_assert(sizeof(ObjectBlock4384) == ObjectBlock4384::kSize);
TESS_AT(ObjectBlock4384, m_ConeAngle, 4384);
TESS_AT(ObjectBlock4384, m_ConeDistance, 4400);
TESS_AT(ObjectBlock4384, m_BevelType, 4496);
TESS_AT(ObjectBlock4384, m_Flag4500, 4500);
TESS_AT(ObjectBlock4384, m_Raw4501, 4501);

static_assert(sizeof(ObjectBlock5816) == ObjectBlock5816::kSize);
TESS_AT(ObjectBlock5816, m_Param5816, 5816);
TESS_AT(ObjectBlock5816, m_Param5824, 5824);
TESS_AT(ObjectBlock5816, m_AngleOffset, 5832);
TESS_AT(ObjectBlock5816, m_Angle, 5840);
TESS_AT(ObjectBlock5816, m_Phase, 5848);
TESS_AT(ObjectBlock5816, m_OrbitRadius, 5856);
TESS_AT(ObjectBlock5816, m_LobeCount, 5864);
TESS_AT(ObjectBlock5816, m_OutputAngle, 5872);
TESS_AT(ObjectBlock5816, m_Param5880, 5880);
TESS_AT(ObjectBlock5816, m_ToothMask, 5888);
TESS_AT(ObjectBlock5816, m_SubType, 5892);
TESS_AT(ObjectBlock5816, m_MotionParams, 5896);
TESS_AT(ObjectBlock5816, m_Param6056, 6056);
TESS_AT(ObjectBlock5816, m_Param6060, 6060);
TESS_AT(ObjectBlock5816, m_PrevPawlAngle, 6456);
TESS_AT(ObjectBlock5816, m_PeriodRatio, 6464);
TESS_AT(ObjectBlock5816, m_Param6472, 6472);
TESS_AT(ObjectBlock5816, m_MarkerAngles, 6480);
TESS_AT(ObjectBlock5816, m_MarkerColours, 6520);
// Between two checked fields the array length is fixed too: 6540 + 708 = 7248.
TESS_AT(ObjectBlock5816, m_Raw6540, 6540);
TESS_AT(ObjectBlock5816, m_ShaftCorrection, 7248);

static_assert(sizeof(ObjectDecorationBlock) == ObjectDecorationBlock::kSize);
TESS_AT(ObjectDecorationBlock, m_ShaftDiameter, 7288);
TESS_AT(ObjectDecorationBlock, m_Param7296, 7296);
TESS_AT(ObjectDecorationBlock, m_ShaftShape, 7304);
TESS_AT(ObjectDecorationBlock, m_Received, 7308);
TESS_AT(ObjectDecorationBlock, m_Raw7312, 7312);

#undef TESS_AT
