/*
 * Pins down the stored form of an object record byte by byte, then checks what loading makes of
 * it. The expected bytes are assembled by hand in file order: the first raw block, six bounds, the
 * second raw block, name, axis, position, type, the counted lists, the pixels and the image kind.
 * Store and Load are then compared with them, in the current form and in the older 2000 form.
 * Offsets are written as record offsets, so 392 or 5816 is subtracted to index into the first or
 * second block. Two short tests at the end cover the path diameters and the draw manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "main/geometry/PathPoints.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/3dDrawManager.h"
#include "main/mechanism/ObjectBlockIO.h"
#include "main/mechanism/tests/RecordBytes.h"

namespace {

using namespace rectest;

// Walks a block's field list and checks that the fields follow each other
// without gaps and fill the block exactly.
struct CoverageIO {
    // Must point at the start of the block being walked, since each field's place is measured from
    // here; pos is the sum of the sizes seen so far.
    const BYTE* base;
    size_t pos = 0;
    bool contiguous = true;
    template <class T>
    void operator()(T& v)
    {
        // A gap, a missing field or a wrong order makes the address differ from the running sum.
        // An int at 0 followed by a double at 8, with the padding between them not listed, would
        // give an address of 8 against a sum of 4. The flag is never set back to true, so one
        // mismatch is enough.
        if (reinterpret_cast<const BYTE*>(&v) - base != static_cast<std::ptrdiff_t>(pos))
            contiguous = false;
        pos += sizeof v;
    }
    // Fields exchanged through Slot take up room in the block like the rest, so they are counted
    // in the same way.
    void Slot(DWORD& v) { (*this)(v); }
};

// Both checks are needed: a field left off the end of the list keeps the walk contiguous and shows
// only in the total size. The block's offset is printed to tell which one failed.
template <class Block>
void ExpectCovered()
{
    Block b;
    CoverageIO io{reinterpret_cast<const BYTE*>(&b)};
    ExchangeBlock(io, b);
    EXPECT_TRUE(io.contiguous) << Block::kOffset;
    EXPECT_EQ(io.pos, static_cast<size_t>(Block::kSize)) << Block::kOffset;
}

TEST(ObjectRecord, FieldListsCoverEveryBlockInOrder)
{
    ExpectCovered<ObjectBlock392>();
    ExpectCovered<ObjectBlock1760>();
    ExpectCovered<ObjectBlock4384>();
    ExpectCovered<ObjectBlock5816>();
    ExpectCovered<ObjectDecorationBlock>();
}

TEST(ObjectRecord, Defaults)
{
    C3DObject o;
    EXPECT_EQ(o.m_Name, "None");
    EXPECT_EQ(o.m_Type, 15);
    EXPECT_EQ(o.m_Axis.z, -1.0);
    EXPECT_EQ(o.m_ShaftId, -1);
    EXPECT_EQ(o.m_Material, 0);
    EXPECT_EQ(o.m_Transparency, 0.35f);
    EXPECT_EQ(o.m_Param440, 1028);
    EXPECT_EQ(o.m_Param984, 25.0);
    EXPECT_EQ(o.m_TextureOn, 1);
    EXPECT_EQ(o.m_Flag1760, 1);
    EXPECT_EQ(o.m_Teeth, 1.0);
    EXPECT_EQ(o.m_PeriodRatio, 1.0);
    EXPECT_EQ(o.m_Param6056, 1);
    EXPECT_EQ(o.m_Param6060, 1);
    // NaN compares unequal even to itself, so an equality check could not be used for these.
    for (double a : o.m_MarkerAngles) EXPECT_TRUE(std::isnan(a));
    // The box starts inside out, with its minimum above its maximum. Growing it by a first point
    // at x = 5 with min and max then gives 5 on both sides.
    EXPECT_EQ(o.m_BoundsMin.x, 9999.0);
    EXPECT_EQ(o.m_BoundsMax.z, -9999.0);
    EXPECT_EQ(o.m_PitchCurve.m_Scale, 1.0);
    EXPECT_EQ(o.m_Outline.GetSize() + o.m_Contours.GetSize() + o.m_Slaves.GetSize(), 0);
    EXPECT_EQ(o.m_pPixels, nullptr);
    EXPECT_EQ(o.m_Rebuild, 0);
    o.MarkForRebuild();
    EXPECT_EQ(o.m_Rebuild, 1);
}

// Record offsets and named members must reach the same storage, so values are written through one
// and read through the other. A read that does not fit wholly inside one block gives 0: a double
// at 1756 would end at 1764, past the block boundary at 1760.
TEST(ObjectRecord, RecordOffsetsReachTheNamedFields)
{
    C3DObject o;
    o.m_Param1776 = 4.5;
    EXPECT_EQ(o.GetRecordValue<double>(1776), 4.5);
    o.SetRecordValue<double>(6472, -2.0);
    EXPECT_EQ(o.m_Param6472, -2.0);
    o.SetRecordValue<double>(1896, 7.25);  // a designer's double without a name here
    EXPECT_EQ(o.GetRecordValue<double>(1896), 7.25);
    EXPECT_EQ(o.GetRecordValue<int>(400), -1);
    EXPECT_EQ(o.GetRecordValue<double>(5710), 0.0);  // between the blocks: nothing
    EXPECT_EQ(o.GetRecordValue<double>(1756), 0.0);  // would straddle two blocks
}

TEST(ObjectRecordStore, DefaultRecordGoldenBytes)
{
    C3DObject o;
    Bytes want = DefaultBlockA();
    // The bounds are stored as minimum and maximum for x, then y, then z; w is not stored.
    for (double v : {9999.0, -9999.0, 9999.0, -9999.0, 9999.0, -9999.0}) Put(want, v);
    Bytes b = DefaultBlockB();
    want.insert(want.end(), b.begin(), b.end());
    PutString(want, "None");
    PutPoint(want, 0, 0, -1, 0);
    PutPoint(want, 0, 0, 0, 0);
    Put<std::int32_t>(want, 15);
    // An empty list is just its zero count: seven point lists, the edges, two index lists, the
    // contours and two link lists, 13 in all.
    for (int i = 0; i < 7 + 1 + 2 + 1 + 2; ++i) Put<std::int32_t>(want, 0);  // empty lists
    Put<std::int32_t>(want, 0);                                              // no pixels
    Put<std::int32_t>(want, 0);                                              // image kind
    EXPECT_EQ(Store(o), want);
}

// A record with every list filled and a few parameters at known offsets.
std::unique_ptr<C3DObject> FilledObject()
{
    // The lists get different values, so two lists written in the wrong order would change the
    // bytes.
    auto o = std::make_unique<C3DObject>();
    o->m_Name = "Spur-2";
    o->m_Type = 28;
    o->m_Axis = GLPoint(0, 1, 0, 0);
    o->m_Position = GLPoint(1, 2, 3, 4);
    o->m_Material = 7;
    o->m_Hidden = 1;
    o->m_PitchRadius = 12.5;
    o->m_ShaftDiameter = 3.0;
    o->m_MarkerAngles[1] = 0.5;
    o->m_ListId = 55;  // live GL ids and the pixel pointer never reach the file
    o->m_TextureId = 66;
    o->m_Outline.Add(GLPoint(1, 0, 0, 0));
    o->m_Outline.Add(GLPoint(0, 1, 0, 2));
    o->m_Outline3.Add(GLPoint(3, 3, 3, 3));
    o->m_Outline2.Add(GLPoint(2, 2, 2, 2));
    o->m_PitchPoints.Add(GLPoint(4, 4, 4, 4));
    o->m_Vertices.Add(GLPoint(5, 5, 5, 5));
    o->m_Normals.Add(GLPoint(6, 6, 6, 6));
    o->m_ExtraPoints.Add(GLPoint(7, 7, 7, 7));
    o->m_Edges.Add(MeshEdge{1, 2, 3, 4});
    o->m_Indices.Add(9);
    o->m_AuxIndices.Add(-8);
    // Asking for polyline 1 in an empty list also brings polyline 0 into being, which is why the
    // expected bytes hold two contours, the first one empty.
    o->m_Contours.GetPolyline(1)->Add(GLPoint(8, 8, 8, 8));
    o->m_Slaves.Add("Pinion", 0, 3);
    o->m_AuxLinks.Add("Old", 1, -1);
    o->m_ImageWidth = 3;
    o->m_ImageHeight = 2;
    // Matches 3 x 2 pixels at one byte each; an image record whose byte count differs from width
    // times height loads without its image.
    o->m_PixelBytes = 6;
    o->m_pPixels = new BYTE[6]{10, 20, 30, 40, 50, 60};
    o->m_ImageKind = 27;
    o->m_BoundsMin = GLPoint(-1, -2, -3, 0);
    o->m_BoundsMax = GLPoint(1, 2, 3, 0);
    return o;
}

Bytes FilledGolden()
{
    Bytes a = DefaultBlockA();
    // Takes record offsets and turns them into positions in the first block, so 1768 becomes 1376.
    // The type of the value decides how many bytes are overwritten, hence the explicit int32 and
    // BYTE.
    auto at = [&](int off, auto v) { PutAt(a, off - 392, v); };
    at(396, std::int32_t{7});
    at(554, BYTE{1});
    // The byte count and the image kind are stored twice: here in the raw block, and again in the
    // pixel section at the end.
    at(568, std::int32_t{6});
    at(572, std::int32_t{27});
    at(576, std::int32_t{3});
    at(580, std::int32_t{2});
    at(1768, 12.5);
    Bytes want = a;
    for (double v : {-1.0, 1.0, -2.0, 2.0, -3.0, 3.0}) Put(want, v);
    Bytes b = DefaultBlockB();
    // The second marker angle and the shaft diameter lie in the second block, which starts at
    // 5816.
    PutAt(b, 6488 - 5816, 0.5);
    PutAt(b, 7288 - 5816, 3.0);
    want.insert(want.end(), b.begin(), b.end());
    PutString(want, "Spur-2");
    PutPoint(want, 0, 1, 0, 0);
    PutPoint(want, 1, 2, 3, 4);
    Put<std::int32_t>(want, 28);
    Put<std::int32_t>(want, 2);
    PutPoint(want, 1, 0, 0, 0);
    PutPoint(want, 0, 1, 0, 2);
    // Every point has four equal coordinates, so the values 3, 2, 4, 5, 6, 7 show the order of the
    // lists in the file; the third outline comes before the second.
    for (double v : {3.0, 2.0, 4.0, 5.0, 6.0, 7.0}) {  // outline 3, 2, pitch, mesh, extra
        Put<std::int32_t>(want, 1);
        PutPoint(want, v, v, v, v);
    }
    Put<std::int32_t>(want, 1);
    for (std::int32_t v : {1, 2, 3, 4}) Put(want, v);
    Put<std::int32_t>(want, 1);
    Put<std::int32_t>(want, 9);
    Put<std::int32_t>(want, 1);
    Put<std::int32_t>(want, -8);
    Put<std::int32_t>(want, 2);  // contours: an empty one, then one point
    Put<std::int32_t>(want, 0);
    Put<std::int32_t>(want, 1);
    PutPoint(want, 8, 8, 8, 8);
    Put<std::int32_t>(want, 1);
    PutString(want, "Pinion");
    Put<std::int32_t>(want, 0);
    Put<std::int32_t>(want, 3);
    Put<std::int32_t>(want, 1);
    PutString(want, "Old");
    Put<std::int32_t>(want, 1);
    Put<std::int32_t>(want, -1);
    Put<std::int32_t>(want, 6);
    for (BYTE v : {10, 20, 30, 40, 50, 60}) want.push_back(v);
    Put<std::int32_t>(want, 27);
    return want;
}

TEST(ObjectRecordStore, FilledRecordGoldenBytes)
{
    auto o = FilledObject();
    EXPECT_EQ(Store(*o), FilledGolden());
    EXPECT_EQ(o->m_SavedBounds[1], 1.0);  // filled for the write
}

TEST(ObjectRecordStore, RoundTripGivesIdenticalBytes)
{
    auto o = FilledObject();
    // These three are set to values other than their defaults to prove that they are not carried
    // over by the file.
    o->m_OutlineColour = RGB(1, 2, 3);
    o->m_Textured = 1;
    o->m_Rebuild = 1;
    Bytes first = Store(*o);
    // Starts at a value that cannot be mistaken for the result, so the 0 below shows that Load
    // filled it in and consumed every byte.
    size_t left = 99;
    std::unique_ptr<C3DObject> r(Load(first, 2001, &left));
    ASSERT_TRUE(r);
    EXPECT_EQ(left, 0u);
    // Comparing the bytes of a second write covers the fields that are not checked one by one
    // below.
    EXPECT_EQ(Store(*r), first);

    EXPECT_EQ(r->m_Name, "Spur-2");
    EXPECT_EQ(r->m_ListId, 0u);
    EXPECT_EQ(r->m_TextureId, 0u);  // the writer's texture name means nothing here
    ASSERT_NE(r->m_pPixels, nullptr);
    // The loaded record must have a pixel buffer of its own, not the address of the writer's.
    EXPECT_NE(r->m_pPixels, o->m_pPixels);
    EXPECT_EQ(r->m_PixelBytes, 6);
    EXPECT_EQ(r->m_pPixels[5], 60);
    EXPECT_EQ(r->m_BoundsMin.y, -2.0);
    EXPECT_EQ(r->m_BoundsMax.z, 3.0);
    EXPECT_EQ(r->m_BoundsMax.w, 0.0);
    EXPECT_EQ(r->m_Contours.GetSize(), 2);
    EXPECT_EQ(r->m_Slaves[0].m_Name, "Pinion");
    EXPECT_EQ(r->m_Slaves[0].m_Index, 3);
    EXPECT_EQ(r->m_Edges[0].faceB, 4);
    // Never in the file: back at their defaults.
    EXPECT_EQ(r->m_OutlineColour, 0u);
    EXPECT_EQ(r->m_Textured, 0);
    EXPECT_EQ(r->m_Rebuild, 0);
}

TEST(ObjectRecordStore, FlagBytesKeepTheirValue)
{
    // A flag is a byte in the file: a 2 written by some designer stays a 2.
    Bytes bytes = Store(*FilledObject());
    bytes[554 - 392] = 2;
    // The top bit alone shows whether the byte is kept whole: reducing it to a yes or no would
    // give 1.
    bytes[1762 - 392] = 0x80;
    std::unique_ptr<C3DObject> r(Load(bytes, 2001));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->m_Hidden, 2);
    EXPECT_EQ(r->m_Hand, 0x80);
    EXPECT_EQ(Store(*r), bytes);
}

// The old form: exactly 250 contours without a count, no pixel section; the
// raw block carries a stale pixel pointer, byte count, list and texture id.
TEST(ObjectRecordStore, Version2000Form)
{
    // The image kind 29 is given only in the raw block, because this form has no pixel section to
    // repeat it.
    Bytes bytes = DefaultBlockA();
    PutAt(bytes, 548 - 392, std::uint32_t{0x01020304});
    PutAt(bytes, 556 - 392, std::uint32_t{7});
    PutAt(bytes, 564 - 392, std::uint32_t{0xDEADBEEF});
    PutAt(bytes, 568 - 392, std::int32_t{12345});
    PutAt(bytes, 572 - 392, std::int32_t{29});
    for (double v : {0.0, 1.0, 0.0, 1.0, 0.0, 1.0}) Put(bytes, v);
    Bytes b = DefaultBlockB();
    // Not a number at this offset must come out of loading as a shaft correction of 0.
    PutAt(b, 7248 - 5816, std::nan(""));
    bytes.insert(bytes.end(), b.begin(), b.end());
    PutString(bytes, "Old");
    PutPoint(bytes, 0, 0, -1, 0);
    PutPoint(bytes, 0, 0, 0, 0);
    Put<std::int32_t>(bytes, 0);
    for (int i = 0; i < 7 + 1 + 2; ++i) Put<std::int32_t>(bytes, 0);
    // One zero for each of the 250 empty contours, with no number of contours before them. The two
    // zeros after the loop are the link lists.
    for (int i = 0; i < 250; ++i) Put<std::int32_t>(bytes, 0);
    Put<std::int32_t>(bytes, 0);
    Put<std::int32_t>(bytes, 0);
    Put<std::int32_t>(bytes, 4242);  // the next record's first bytes: must stay unread
    size_t left = 0;
    std::unique_ptr<C3DObject> r(Load(bytes, 2000, &left));
    ASSERT_TRUE(r);
    EXPECT_EQ(left, 4u);
    EXPECT_EQ(r->m_Contours.GetSize(), 250);
    EXPECT_EQ(r->m_Contours.GetPolyline(249)->GetSize(), 0);
    EXPECT_EQ(r->m_pPixels, nullptr);
    EXPECT_EQ(r->m_PixelBytes, 0);
    EXPECT_EQ(r->m_ImageKind, 29);
    EXPECT_EQ(r->m_ListId, 0u);
    EXPECT_EQ(r->m_TextureId, 0u);
    EXPECT_EQ(r->m_ShaftCorrection, 0.0);
    EXPECT_EQ(r->m_BoundsMax.x, 1.0);
    // Written again it takes the current form with the slots cleared.
    Bytes again = Store(*r);
    // The lowest byte is stored first. The stale values had 04 and EF there, so a 0 shows that
    // they were not copied through.
    EXPECT_EQ(again[548 - 392], 0);
    EXPECT_EQ(again[564 - 392], 0);
}

// The default type 15 must not call the service, while type 31 calls it once on writing and once
// on reading. The counters are static so that the lambdas can use them without a capture.
TEST(ObjectRecordStore, PitchCurveGoesThroughTheDesignersService)
{
    static int stores = 0, loads = 0;
    GetMechanismServices().StorePitchCurve = [](C3DObject& o) {
        ++stores;
        // The curve travels as ordinary pitch points, so the hook has to fill them before the
        // lists are written. Emptying the list first keeps a repeated write from piling up points.
        o.m_PitchPoints.RemoveAll();
        o.m_PitchPoints.Add(GLPoint(0.5, 3.0, 1.0, 1.0));
    };
    GetMechanismServices().LoadPitchCurve = [](C3DObject& o) {
        ++loads;
        // Reads the point just loaded, so it depends on the lists being read before this hook is
        // called.
        o.m_PitchCurve.m_Scale = o.m_PitchPoints[0].w;
    };
    C3DObject plain;
    Store(plain);
    EXPECT_EQ(stores, 0);
    C3DObject f;
    f.m_Type = 31;
    Bytes bytes = Store(f);
    EXPECT_EQ(stores, 1);
    std::unique_ptr<C3DObject> r(Load(bytes, 2001));
    ASSERT_TRUE(r);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(r->m_PitchPoints.GetSize(), 1);
    // The services are shared by the whole process; left in place, the hooks would also run for
    // type 31 records in other tests.
    GetMechanismServices().StorePitchCurve = nullptr;
    GetMechanismServices().LoadPitchCurve = nullptr;
}

// A gear gives three entries, and the radii go in unchanged: 10, 9 and 11 at indices 0 to 2.
TEST(PathPoints, DiametersFromTheRecord)
{
    CPathPoints pp;
    C3DObject gear;
    gear.m_Type = 0;
    gear.m_PitchRadius = 10;
    gear.m_Param1776 = 9;
    gear.m_TipRadius = 11;
    pp.SetDiameters(&gear);
    ASSERT_EQ(pp.m_Diameters.GetSize(), 3);
    EXPECT_EQ(pp.m_Diameters[1].value, 9);
    EXPECT_EQ(pp.m_Diameters[2].index, 2);
    // The same path object is reused on purpose: for these types the call must leave the gear's
    // three entries standing, neither clearing nor replacing them.
    for (int skipped : {3, 4, 7, 8, 10, 15, 16, 18, 25, 27}) {
        C3DObject other;
        other.m_Type = skipped;
        pp.SetDiameters(&other);
        EXPECT_EQ(pp.m_Diameters.GetSize(), 3) << skipped;
        EXPECT_EQ(pp.m_Diameters[0].value, 10) << skipped;
    }
}

TEST(C3dDrawManager, ForwardsToTheDatabaseDrawing)
{
    static int draws = 0;
    C3dDrawManager dm;
    dm.DrawMechanism();  // no database yet: nothing happens
    // From here on each draw is counted, so the total of 1 comes from the second call alone.
    GetMechanismServices().DrawObjects = [] { ++draws; };
    dm.DrawMechanism();
    GetMechanismServices().DrawObjects = nullptr;
    EXPECT_EQ(draws, 1);
}

}  // namespace
