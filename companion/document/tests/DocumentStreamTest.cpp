// The .zarn stream: its blocks at their offsets, golden bytes of whole
// documents, the older versions it still reads, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/RawBlocks.h"
#include "companion/document/tests/StreamBytes.h"
#include "platform/core/Archive.h"

namespace {

using zarn_test::Block;
using zarn_test::Bytes;

constexpr double kTwoPi = 2.0 * 3.141592653589793;

// --- The blocks as the format's tables place them, independent of the packers.

std::vector<BYTE> NodeBlock(const RefNode& n)
{
    // A point fills 32 bytes, which is why partIndex sits at 48, right behind the one that begins
    // at 16. Bytes 0 to 3, 12 to 15 and 67 to 71 are given no value here, so a packer that lets
    // stray memory into them fails the comparison.
    return Block(72)
        .At<std::int32_t>(4, n.contourIndex)
        .At<std::int32_t>(8, n.elementIndex)
        .PointAt(16, n.point)
        .At<std::int32_t>(48, n.partIndex)
        .At<std::int32_t>(52, n.type)
        .At(56, n.distance)
        .At<BYTE>(64, n.onElement)
        .At<BYTE>(65, n.spareFlag1)
        .At<BYTE>(66, n.spareFlag2)
        .b;
}

std::vector<BYTE> BoundsBlock(const GLBounds& b)
{
    return Block(64).PointAt(0, b.min).PointAt(32, b.max).b;
}

// Takes the whole element because layer, lineLength and lineAngle are members of VCadObject and
// not a record of their own. Bytes 4 to 7 stay unset so that the first double begins at 8.
std::vector<BYTE> LineBlock(const VCadObject& e)
{
    return Block(24).At<std::int32_t>(0, e.layer).At(8, e.lineLength).At(16, e.lineAngle).b;
}

std::vector<BYTE> PointBlock(const ElementPoint& p)
{
    return Block(40).PointAt(0, p.point).At<BYTE>(32, p.flag).b;
}

// The one-byte ccw at 48 is followed by a gap up to the double at 56, and changedIndex ends at 68,
// four bytes short of the block's end. Both gaps belong to the compared bytes.
std::vector<BYTE> ArcBlock(const ArcData& a)
{
    return Block(72)
        .At<std::int32_t>(0, a.valid)
        .At(8, a.sweep)
        .PointAt(16, a.centre)
        .At<BYTE>(48, a.ccw)
        .At(56, a.radius)
        .At<std::int32_t>(64, a.changedIndex)
        .b;
}

// The five points run from 24 to 184, since 24 + 32 * 5 = 184, and the 100 carried bytes follow
// directly, ending at 284. The last four bytes of the 288 are left unset.
std::vector<BYTE> LinkBlock(const GroupLink& l)
{
    Block k(288);
    k.At<std::uint32_t>(0, l.nameCrc).At(8, l.ratio).At<BYTE>(16, l.pivotFlag);
    for (size_t i = 0; i < 5; ++i) k.PointAt(24 + 32 * i, l.points[i]);
    std::memcpy(k.b.data() + 184, l.carried.data(), 100);
    return k.b;
}

// The 48 table points take 1536 bytes, from 200 to 1736, and the carried bytes start right there,
// so they may be at most 2992 - 1736 = 1256 long. Nothing is placed at 88, where the display list
// would stand: the value must not show up in the stream.
std::vector<BYTE> SolidBlock(const GroupSolidInfo& s)
{
    Block k(2992);
    k.At<std::int32_t>(0, s.solidMode)
        .PointAt(8, s.centre)
        .PointAt(40, s.normal)
        .At(72, s.spin)
        .At<std::int32_t>(80, s.material)
        .At<std::int32_t>(84, s.spareInt)
        .At(96, s.spareDouble)
        .At<BYTE>(104, s.solidDirty)
        .At(112, s.thickness)
        .PointAt(136, s.spare[0])
        .PointAt(168, s.spare[1]);
    std::memcpy(k.b.data() + 120, s.spareBytes.data(), 16);
    for (size_t i = 0; i < 48; ++i) k.PointAt(200 + 32 * i, s.pointTable[i]);
    std::memcpy(k.b.data() + 1736, s.carried.data(), s.carried.size());
    return k.b;
}

// --- Records as the tables order them, from the objects' own values.

void ExpectElement(Bytes& out, const VCadObject& e)
{
    out.Int(779).Int(e.kind).Int(static_cast<int>(e.nodes.size()));
    for (const RefNode& n : e.nodes) out.Raw(NodeBlock(n));
    out.Raw(BoundsBlock(e.box)).Int(static_cast<int>(e.segmentBoxes.size()));
    for (const GLBounds& b : e.segmentBoxes) out.Raw(BoundsBlock(b));
    // The count comes from GetPointCount() while the loop below walks points, so the two have to
    // agree or the records behind them would shift.
    out.Raw(LineBlock(e)).Int(e.GetPointCount());
    for (const ElementPoint& p : e.points) out.Raw(PointBlock(p));
    out.Raw(ArcBlock(e.arc)).Int(static_cast<int>(e.dbIds.size()));
    for (int id : e.dbIds) out.Int(id);
    out.Int(static_cast<int>(e.extraInts.size()));
    for (int v : e.extraInts) out.Int(v);
    // These numbers are taken from the element itself. When they may be stale, the stream has to
    // be written first, because writing is what renumbers the model.
    out.Int(e.contourIndex).Int(e.elementIndex);
}

void ExpectContour(Bytes& out, const CDrawing& d, const VCadContour& c)
{
    out.Int(998).Int(static_cast<int>(c.groups.size()));
    // Groups go out as positions in the drawing's group list, in the order the contour holds them,
    // so a change in that order changes the bytes.
    for (const VCadGroup* g : c.groups) out.Int(d.IndexOfGroup(g));
    out.Int(c.layer).Int(c.GetCount());
    for (int i = 0; i < c.GetCount(); ++i) ExpectElement(out, *c.GetObject(i));
    out.Int(c.selection);
}

void ExpectGroup(Bytes& out, const VCadGroup& g)
{
    out.Int(998).Int(static_cast<int>(g.links.size()));
    for (const GroupLink& l : g.links) out.Raw(LinkBlock(l));
    out.Str(g.name.GetString());
    if (g.photo) {
        // No pixel count is put in: the length follows from the three numbers, so a 2 by 2 photo
        // of 3 bytes per pixel must hold exactly 12 bytes.
        out.Int(1).Int(g.photo->width).Int(g.photo->height).Int(g.photo->bytesPerPixel);
        out.Raw(g.photo->pixels);
    } else {
        out.Int(0);
    }
    out.Int(g.spareValue).Point(g.pivot).Flag(g.pivotSet).Flag(g.hasOutline);
    out.Int(static_cast<int>(g.solidIndices.size()));
    for (int i : g.solidIndices) out.Int(i);
    out.Int(999).Int(static_cast<int>(g.solidVertices.size()));
    for (const GLPoint& v : g.solidVertices) out.Point(v);
    out.Raw(SolidBlock(g.solid));
}

// Builds the expected stream from the live model without calling the writer, so an error in the
// writer cannot hide in both sides of a comparison. Groups come before contours, since contours
// name them by index. The first layer's tag differs from the later ones', hence the i == 0.
std::vector<BYTE> ExpectDocument(const CPlumoDoc& doc)
{
    const CDrawing& d = doc.m_Drawing;
    Bytes out;
    out.Str("Zarn").Dbl(1.01).Int(doc.m_StoredLayer);
    out.Int(331).Int(static_cast<int>(d.m_Groups.size()));
    for (const VCadGroup* g : d.m_Groups) ExpectGroup(out, *g);
    out.Int(static_cast<int>(d.m_Layers.size()));
    for (size_t i = 0; i < d.m_Layers.size(); ++i) {
        const CLayer& l = *d.m_Layers[i];
        out.LayerTag(i == 0).Str(l.m_Name.GetString()).Flag(l.m_bEnabled).Int(l.m_Value);
    }
    out.Int(d.GetContourCount());
    for (int i = 0; i < d.GetContourCount(); ++i) ExpectContour(out, d, *d.GetContour(i));
    return out.b;
}

// --- A drawing holding one of everything.

VCadContour* AddAlone(CDrawing& d, VCadObject* e)
{
    auto* c = new VCadContour;
    c->AddObject(e, false, false);
    d.AddContour(c, false);
    return c;
}

// Needs a fresh document, because the tests count on the resulting numbers: the pair is contour 0,
// followed by the Bezier, circle, arc and polyline as 1 to 4, with Gear as group 0 and Holes as
// group 1. Adding anything in between means changing those tests too.
void FillEverything(CPlumoDoc& doc)
{
    CDrawing& d = doc.m_Drawing;
    doc.m_StoredLayer = 3;
    d.FindOrAddLayer("Cut");
    // "Cut" is layer 1 because a new document already holds "None" at 0. Disabled and 42 differ
    // from that layer's true and 0, so a reader that dropped either value would be caught.
    d.m_Layers[1]->m_bEnabled = false;
    d.m_Layers[1]->m_Value = 42;

    auto* pair = new VCadContour;
    auto* a = new VCadObject;
    a->SetLine(GLPoint(0, 0), GLPoint(10, 0));
    auto* b = new VCadObject;
    b->SetLine(GLPoint(10, 0), GLPoint(10, 5));
    pair->AddObject(a, false, false);
    pair->AddObject(b, false, false);
    pair->layer = 1;
    d.AddContour(pair, false);
    auto* bezier = new VCadObject;
    // Seven controls make two cubic segments that share (8, 10). Its neighbours (6, 14) and (10,
    // 6) lie on one line with it, so the curve passes the joint smoothly.
    bezier->SetBezier({GLPoint(0, 10), GLPoint(2, 14), GLPoint(6, 14), GLPoint(8, 10),
                       GLPoint(10, 6), GLPoint(14, 6), GLPoint(16, 10)});
    AddAlone(d, bezier);
    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(30, 30), 4.0);
    AddAlone(d, circle);
    auto* arc = new VCadObject;
    // (50, 0) and (45, 5) both lie 5 away from (45, 0) and a quarter turn apart, which agrees with
    // the sweep of kTwoPi / 4.
    arc->SetArc(GLPoint(50, 0), GLPoint(45, 0), GLPoint(45, 5), kTwoPi / 4.0, true);
    AddAlone(d, arc);
    auto* poly = new VCadObject;
    poly->SetPolyline({GLPoint(0, -5), GLPoint(3, -7), GLPoint(6, -5), GLPoint(9, -8)});
    AddAlone(d, poly);

    auto* g = new VCadGroup;
    g->name = "Gear";
    GroupLink link;
    link.nameCrc = 0xCBF43926u;
    link.ratio = 2.5;
    link.pivotFlag = true;
    // No two of the five points are alike, so swapped entries show up in the bytes; the third, for
    // example, is (2, -2, 1, 1).
    for (int i = 0; i < 5; ++i) link.points[i] = GLPoint(i, -i, 0.5 * i, 1.0);
    // The values run from 1 to 100, none of them zero, so a byte that is lost or shifted cannot
    // pass for padding.
    for (size_t i = 0; i < link.carried.size(); ++i) link.carried[i] = static_cast<BYTE>(i + 1);
    g->links.push_back(link);
    g->photo = new CPhotoImage;
    g->photo->width = 2;
    g->photo->height = 2;
    g->photo->bytesPerPixel = 3;
    g->photo->pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    g->spareValue = 17;
    g->pivot = GLPoint(5, 2.5, 1, 0);
    g->pivotSet = true;
    g->hasOutline = true;
    g->solidIndices = {0, 1, 2, 2, 1, 3};
    g->solidVertices = {GLPoint(0, 0, 0, 0), GLPoint(1, 0, 0, 0), GLPoint(0, 1, 0, 0),
                        GLPoint(1, 1, 2, 0)};
    g->solid.solidMode = 2;
    g->solid.thickness = 3.25;
    g->solid.spareBytes[3] = 9;
    // The table's last entry starts at 200 + 32 * 47 = 1704 and ends where the carried bytes
    // begin. Together with the last carried byte set below, it tests the far ends of both areas.
    g->solid.pointTable[47] = GLPoint(1, 2, 3, 4);
    g->solid.carried.back() = 0x5A;
    d.m_Groups.push_back(g);
    auto* second = new VCadGroup;
    second->name = "Holes";
    d.m_Groups.push_back(second);
    // The pair is in both groups, the outer one last.
    for (VCadGroup* member : {second, g}) {
        // Membership is held on both sides, so the link is entered in each. Taking second before g
        // is what gives the pair the group ids {1, 0} after loading.
        pair->groups.push_back(member);
        member->contours.push_back(pair);
    }
    g->UpdateBounds();
    second->UpdateBounds();
}

std::vector<BYTE> ReadAndWrite(const std::vector<BYTE>& stream)
{
    // A document of its own, so that nothing of the source model can slip into the second stream.
    CPlumoDoc doc;
    CMemFile file(stream);
    CArchive ar(&file, CArchive::load);
    CPlumoDoc::LoadedStream loaded;
    CString message;
    // EXPECT and not ASSERT, because Google Test's ASSERT macros return without a value and this
    // function has to return one. If no drawing came out, the empty result below makes the
    // caller's comparison fail instead of going on with a null drawing.
    EXPECT_TRUE(CPlumoDoc::ReadStream(ar, loaded, message)) << message.GetString();
    if (!loaded.drawing) return {};
    doc.TakeLoaded(loaded, true);
    return doc.StreamBytes();
}

// --- Blocks.

TEST(ZarnStreamBlocks, EachBlockIsPackedAtItsOffsetsWithZeroPadding)
{
    // Records built over garbage: their padding must not reach the stream.
    alignas(ArcData) unsigned char arcRaw[sizeof(ArcData)];
    std::memset(arcRaw, 0xAB, sizeof arcRaw);
    // Without parentheses after the type, new only default-initialises. Value-initialisation could
    // zero the padding first and take away the garbage this test depends on.
    auto* arc = new (arcRaw) ArcData;
    arc->valid = 1;
    arc->sweep = 1.25;
    arc->centre = GLPoint(1, 2, 3, 4);
    arc->ccw = false;
    arc->radius = 6.5;
    arc->changedIndex = 999999;
    alignas(ElementPoint) unsigned char pointRaw[sizeof(ElementPoint)];
    std::memset(pointRaw, 0xCD, sizeof pointRaw);
    auto* point = new (pointRaw) ElementPoint;
    point->point = GLPoint(-1, 2.5, 0, 7);
    point->flag = true;
    GLBounds box;
    box.min = GLPoint(-1, -2, -3, 0);
    box.max = GLPoint(4, 5, 6, 1);
    VCadObject line;
    line.layer = 5;
    line.lineLength = 12.5;
    line.lineAngle = -0.5;
    GroupLink link;
    link.nameCrc = 0xDEADBEEF;
    link.points[4] = GLPoint(9, 8, 7, 6);
    link.carried[99] = 0x77;
    GroupSolidInfo solid;
    // SolidBlock has no entry for this member, so the packer passes only if 1234 leaves no trace
    // in its block.
    solid.displayList = 1234;
    solid.solidDirty = true;
    solid.spare[1] = GLPoint(1, 1, 1, 1);
    solid.carried[0] = 0x11;

    // Eight bytes more than the largest block, so that the byte just past 2992 exists and can be
    // checked.
    std::vector<BYTE> packed(3000);
    // Each row ties a packer to its record through void pointers, so the compiler cannot check the
    // pairing: the cast in the lambda must name the record's real type. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    const struct {
        const char* what;
        size_t size;
        void (*pack)(const void*, BYTE*);
        const void* record;
        std::vector<BYTE> want;
    } cases[] = {
        {"ArcData", 72,
         [](const void* r, BYTE* o) { zarn::PackArcData(*static_cast<const ArcData*>(r), o); }, arc,
         ArcBlock(*arc)},
        {"ElementPoint", 40,
         [](const void* r, BYTE* o) {
             zarn::PackElementPoint(*static_cast<const ElementPoint*>(r), o);
         },
         point, PointBlock(*point)},
        {"GLBounds", 64,
         [](const void* r, BYTE* o) { zarn::PackBounds(*static_cast<const GLBounds*>(r), o); },
         &box, BoundsBlock(box)},
        {"line data", 24,
         [](const void* r, BYTE* o) { zarn::PackLineData(*static_cast<const VCadObject*>(r), o); },
         &line, LineBlock(line)},
        {"GroupLink", 288,
         [](const void* r, BYTE* o) { zarn::PackGroupLink(*static_cast<const GroupLink*>(r), o); },
         &link, LinkBlock(link)},
        {"GroupSolidInfo", 2992,
         [](const void* r, BYTE* o) {
             zarn::PackSolidInfo(*static_cast<const GroupSolidInfo*>(r), o);
         },
         &solid, SolidBlock(solid)},
    };
    for (const auto& c : cases) {
        // Refilled for each case. An 0xEE left inside the block means that the packer skipped a
        // padding byte, and a changed byte right behind it means an overrun.
        std::fill(packed.begin(), packed.end(), 0xEE);
        c.pack(c.record, packed.data());
        EXPECT_EQ(std::vector<BYTE>(packed.begin(), packed.begin() + static_cast<long>(c.size)),
                  c.want)
            << c.what;
        EXPECT_EQ(packed[c.size], 0xEE) << c.what << " wrote past its block";
    }

    // Reading back: every field, and the display list 0.
    const ArcData arcBack = zarn::UnpackArcData(ArcBlock(*arc).data());
    // The records are compared by rebuilding their blocks, so a member without a place in the
    // block, such as displayList, needs a check of its own.
    EXPECT_EQ(ArcBlock(arcBack), ArcBlock(*arc));
    std::vector<BYTE> stale = SolidBlock(solid);
    // Imitates a stream that carries a display list from an earlier run. Such a handle means
    // nothing in a new OpenGL context, so the unpacker has to give 0 and still read the rest
    // correctly.
    stale[88] = 0x21;
    const GroupSolidInfo solidBack = zarn::UnpackSolidInfo(stale.data());
    EXPECT_EQ(solidBack.displayList, 0u);
    EXPECT_EQ(SolidBlock(solidBack), SolidBlock(solid));
    EXPECT_EQ(LinkBlock(zarn::UnpackGroupLink(LinkBlock(link).data())), LinkBlock(link));
    EXPECT_EQ(PointBlock(zarn::UnpackElementPoint(PointBlock(*point).data())), PointBlock(*point));
    // Objects made by placement new in local arrays are not destroyed by the compiler, so their
    // destructors are called by hand.
    arc->~ArcData();
    point->~ElementPoint();
}

// --- Whole documents.

TEST(ZarnStream, TheEmptyDocumentIsWrittenAsTheTablesGiveIt)
{
    CPlumoDoc doc;
    Bytes want;
    // Behind the version come stored layer 0, the 331 with no groups, and a count of one layer. On
    // the next line the first 0 is that layer's value and the second the contour count.
    want.Str("Zarn").Dbl(1.01).Int(0).Int(331).Int(0).Int(1);
    want.LayerTag(true).Str("None").Flag(true).Int(0).Int(0);
    EXPECT_EQ(doc.StreamBytes(), want.b);
    // The signature, byte by byte.
    const std::vector<BYTE> head = {0xFF, 0xFE, 0xFF, 0x04, 'Z', 0, 'a', 0, 'r', 0, 'n', 0};
    // Compared with want, so this checks the Str helper itself: the FF FE FF mark of a Unicode
    // string in an archive, a length of 4, then two bytes per character with the low one first.
    EXPECT_TRUE(std::equal(head.begin(), head.end(), want.b.begin()));
}

TEST(ZarnStream, ADrawingOfEveryRecordGoesOutAndComesBackUnchanged)
{
    CPlumoDoc doc;
    FillEverything(doc);
    const std::vector<BYTE> first = doc.StreamBytes();
    // The round trip below would miss an error that the writer and reader share, such as two
    // swapped fields. This comparison with the separately built bytes finds it.
    EXPECT_EQ(first, ExpectDocument(doc));
    EXPECT_EQ(ReadAndWrite(first), first);
}

// Each element goes out with its own contour's and its own place's numbers,
// however stale the ones it carried, and belongs to its contour afterwards.
TEST(ZarnStream, ElementsGoOutWithTheirContourAndPlaceNumbers)
{
    CPlumoDoc doc;
    FillEverything(doc);
    CDrawing& d = doc.m_Drawing;
    for (int k = 0; k < d.GetContourCount(); ++k) {
        VCadContour* c = d.GetContour(k);
        // None of these stale numbers can be right by chance: contours are 0 to 4, an element's
        // place is 0 or 1, and 7 - i gives 7 or 6.
        c->index = 90 + k;
        for (int i = 0; i < c->GetCount(); ++i) {
            VCadObject* e = c->GetObject(i);
            e->owner = nullptr;
            e->contourIndex = -3;
            e->elementIndex = 7 - i;
        }
    }
    const std::vector<BYTE> bytes = doc.StreamBytes();
    for (int k = 0; k < d.GetContourCount(); ++k) {
        VCadContour* c = d.GetContour(k);
        EXPECT_EQ(c->index, k);
        for (int i = 0; i < c->GetCount(); ++i) {
            const VCadObject* e = c->GetObject(i);
            EXPECT_EQ(e->owner, c);
            EXPECT_EQ(e->contourIndex, k);
            EXPECT_EQ(e->elementIndex, i);
        }
    }
    // Has to follow StreamBytes, since ExpectDocument reads the same index members that were
    // spoilt above.
    EXPECT_EQ(bytes, ExpectDocument(doc));
}

// Elements are written as one record each: the counted lists of every size,
// the largest record first so that the next, smaller one is not padded by it.
TEST(ZarnStream, ElementsWithListsOfEverySizeGoOutAsTheTablesGiveThem)
{
    CPlumoDoc doc;
    CDrawing& d = doc.m_Drawing;
    auto* big = new VCadObject;
    std::vector<GLPoint> pts;
    // The heights repeat 0, 2, 4, 1, 3, so neighbouring points always differ. The 300 ids below
    // run from -7 to 890 and so include negative ones.
    for (int i = 0; i < 40; ++i) pts.emplace_back(i, (i * 7) % 5);
    big->SetPolyline(pts);
    for (int i = 0; i < 300; ++i) big->dbIds.push_back(i * 3 - 7);
    big->extraInts = {5, -1, 1 << 30};
    AddAlone(d, big);
    auto* small = new VCadObject;
    small->SetLine(GLPoint(1, 1), GLPoint(2, 3));
    small->extraInts = {9};
    AddAlone(d, small);
    auto* bare = new VCadObject;
    bare->SetLine(GLPoint(4, 1), GLPoint(2, 3));
    AddAlone(d, bare);
    EXPECT_EQ(doc.StreamBytes(), ExpectDocument(doc));
}

TEST(ZarnStream, AGroupKeepsTheSolidCentreItsFileHolds)
{
    // An imported mesh or an extrusion puts the centre away from the box's centre.
    CPlumoDoc doc;
    FillEverything(doc);
    VCadGroup* g = doc.m_Drawing.m_Groups[0];
    // Guards the point of the test: if the box's centre were at 7 as well, a centre recomputed on
    // loading could pass for the stored one.
    ASSERT_NE(g->box.Center().x, 7.0);
    g->solid.centre = GLPoint(7, -3, 0, 0);
    const std::vector<BYTE> first = doc.StreamBytes();
    EXPECT_EQ(ReadAndWrite(first), first);
}

TEST(ZarnStream, ReadingTheSameStreamTwiceGivesTheSameDrawing)
{
    CPlumoDoc source;
    FillEverything(source);
    const std::vector<BYTE> stream = source.StreamBytes();

    // Static, so the lambda can count without capturing it. It is set back to 0 because its value
    // would outlast a repeated run in the same process.
    static int textures = 0;
    textures = 0;
    // Of the two groups only Gear has a photo, so one call per load is expected, with its 2 * 2 *
    // 3 = 12 bytes.
    GetPlumoServices().UpdateTexture = [](CPhotoImage* p, int bpp, bool current) {
        EXPECT_EQ(bpp, 3);
        EXPECT_FALSE(current);
        EXPECT_EQ(p->pixels.size(), 12u);
        ++textures;
    };
    CPlumoDoc doc;
    // One document takes both rounds, so whatever the first left behind would show in the second's
    // counts.
    for (int round = 0; round < 2; ++round) {
        doc.ClearDrawing();
        CMemFile file(stream);
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        const CDrawing& d = doc.m_Drawing;
        ASSERT_EQ(d.GetContourCount(), 5) << round;
        ASSERT_EQ(d.m_Groups.size(), 2u) << round;
        // Memberships rebuilt from the contours; every contour unselected.
        EXPECT_EQ(d.m_Groups[0]->contours, std::vector<VCadContour*>{d.GetContour(0)});
        EXPECT_EQ(d.GetContour(0)->groupIds, (std::vector<int>{1, 0}));
        EXPECT_EQ(d.m_Layers.size(), 2u);
        EXPECT_FALSE(d.m_Layers[1]->m_bEnabled);
        EXPECT_EQ(doc.m_StoredLayer, 3);
        // Both indexes answer for the loaded elements.
        EXPECT_FALSE(doc.m_Drawing.FindNearest(GLPoint(30, 30)).empty());
        EXPECT_EQ(textures, round + 1);
    }
    // The services are shared by the whole program, so the hook is taken out before other tests
    // load photos.
    GetPlumoServices().UpdateTexture = nullptr;
    // Reading wrote nothing of its own: both rounds give the first stream.
    EXPECT_EQ(doc.StreamBytes(), source.StreamBytes());
}

}  // namespace
