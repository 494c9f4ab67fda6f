// The DXF reader: values, searches, sections, the block index, records from
// their templates, refusal of broken files, and write-read round trips of
// every entity kind checked by ezdxf as well.
#include <cmath>
#include <cstring>

#include "older/pocket/tests/PocketDxfTesting.h"
#include "platform/testing/OutsideCheck.h"

namespace pockettest {
namespace {

// Read() replaces the file that a test has open, so a loop can feed many inputs through the same
// path. TearDown closes the last one.
class PocketDxfReadTest : public PocketTest {
protected:
    void TearDown() override
    {
        DxfClose(file_);
        PocketTest::TearDown();
    }
    // Opens the given bytes for reading.
    DxfFile* Read(const std::string& bytes)
    {
        // The previous file is closed before its path is written again.
        DxfClose(file_);
        Store(scratch_.File("in.dxf"), bytes);
        file_ = DxfOpen(scratch_.File("in.dxf").c_str(), DxfRead);
        return file_;
    }
    DxfScratch scratch_;
    DxfFile* file_ = nullptr;
};

// Groups as LF-ended lines (the reader takes LF and CR LF alike).
std::string Groups(std::initializer_list<std::pair<int, std::string>> groups)
{
    std::string s;
    for (const auto& [code, value] : groups) s += std::to_string(code) + "\n" + value + "\n";
    return s;
}

TEST_F(PocketDxfReadTest, AFileWithoutTheSentinelIsReadAsAsciiFromItsFirstByte)
{
    DxfFile* f = Read(Groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}}));
    ASSERT_NE(f, nullptr);
    // The test asks for reading alone; the encoding is found while opening. The check for the
    // sentinel has to return to byte 0, or the first code would be lost.
    EXPECT_EQ(f->mode, DxfRead | DxfAscii);
    EXPECT_EQ(DxfReadCode(f), 0);
    char text[32];
    ASSERT_TRUE(DxfReadText(f, text, 32));
    EXPECT_STREQ(text, "SECTION");
}

TEST_F(PocketDxfReadTest, ASectionBehindThePositionIsFoundAfterTheRewind)
{
    DxfFile* f = Read(Groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {0, "ENDSEC"},
                              {0, "SECTION"}, {2, "BLOCKS"}, {0, "ENDSEC"}, {0, "EOF"}}));
    // BLOCKS comes after ENTITIES here, so the second search starts behind its target and has to
    // go back to the beginning. It stops just after the section name, where the first entity
    // starts.
    ASSERT_TRUE(DxfSeekBlocks(f));
    ASSERT_TRUE(DxfSeekEntities(f));
    char text[32];
    EXPECT_EQ(DxfReadCode(f), 0);
    ASSERT_TRUE(DxfReadText(f, text, 32));
    EXPECT_STREQ(text, "POINT");
    EXPECT_EQ(f->state & 0xc, 0xc);
    const std::int64_t here = DxfTell(f);
    // A section that does not exist leaves the position as it was.
    EXPECT_FALSE(DxfSeekTables(f));
    EXPECT_EQ(DxfTell(f), here);
}

TEST_F(PocketDxfReadTest, ALineRecordIsFilledUpToTheNextEntity)
{
    // Starts after the entity name, where DxfReadRecord expects to begin.
    DxfFile* f = Read(Groups({{8, "0"}, {10, "1.5"}, {20, "2.5"}, {11, "3"}, {21, "4"},
                              {0, "LINE"}}));
    DxfEntity* line = DxfNewEntity(DxfKindLine, f);
    // Neither 0 nor 1, so that the zeros expected below must have been written by the reader.
    unsigned char linetype = 9, colour = 9;
    EXPECT_EQ(DxfReadRecord(f, line->values, line->layout, &linetype, &colour), 0);
    EXPECT_STREQ(DxfEntityText(line, 8, 0), "0");
    const double expected[6] = {1.5, 2.5, 0, 3, 4, 0};
    // The index maps to the codes 10, 20, 30, 11, 21 and 31; k = 4, for instance, gives 11 + 10 =
    // 21. The z groups are absent from the input and stay 0.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(DxfEntityReal(line, (k < 3 ? 10 : 11) + 10 * (k % 3), 0), expected[k]);
    // These flags tell whether the record gave a linetype and a colour of its own; this one has
    // neither.
    EXPECT_EQ(linetype, 0);
    EXPECT_EQ(colour, 0);
    // The group 0 that ended the record is still unread, so a caller can go on with the next
    // entity.
    EXPECT_EQ(DxfReadCode(f), 0);
    char text[32];
    ASSERT_TRUE(DxfReadText(f, text, 32));
    EXPECT_STREQ(text, "LINE");
    DxfFreeEntity(line);
}

TEST_F(PocketDxfReadTest, RepeatedCodesFillTheirSlotsInOrderOthersKeepTheLast)
{
    // A line's template has one slot for group 10, so the second value replaces the first. The
    // viewport's template repeats 1040, so there the values fill successive slots.
    std::string bytes = Groups({{10, "1"}, {10, "2"}, {62, "5"}, {8, std::string(40, 'x')}});
    bytes += Groups({{0, "VIEWPORT"}, {1001, "ACAD"}});
    for (int k = 1; k <= 7; ++k) bytes += Groups({{1040, std::to_string(k)}});
    bytes += Groups({{0, "EOF"}});
    DxfFile* f = Read(bytes);
    DxfEntity* line = DxfNewEntity(DxfKindLine, f);
    unsigned char colour = 0;
    EXPECT_EQ(DxfReadRecord(f, line->values, line->layout, nullptr, &colour), 0);
    EXPECT_EQ(DxfEntityReal(line, 10, 0), 2.0);
    EXPECT_EQ(DxfEntityInt(line, 62, 0), 5);
    EXPECT_EQ(colour, 1);
    EXPECT_EQ(std::string(DxfEntityText(line, 8, 0)), std::string(31, 'x'));
    DxfFreeEntity(line);

    // A search for a given value stops behind that value, so the record can be read at once.
    ASSERT_TRUE(DxfFindGroup(f, 0, "VIEWPORT", nullptr));
    DxfEntity* viewport = DxfNewEntity(DxfKindViewport, f);
    EXPECT_EQ(DxfReadRecord(f, viewport->values, viewport->layout, nullptr, nullptr), 0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(DxfEntityReal(viewport, 1040, k), k + 1.0);
    // Seven values were given; the eighth slot keeps its zero.
    EXPECT_EQ(DxfEntityReal(viewport, 1040, 7), 0.0);
    EXPECT_STREQ(DxfEntityText(viewport, 1001, 0), "ACAD");
    DxfFreeEntity(viewport);
}

TEST_F(PocketDxfReadTest, SearchesStopBeforeTheValueOrRestoreTheirStart)
{
    DxfFile* f = Read(Groups({{999, "note"}, {0, "SECTION"}, {2, "HEADER"}, {9, "$X"},
                              {70, "3"}, {0, "ENDSEC"}, {0, "EOF"}}));
    std::int64_t at = -1;
    // Without a value to match, the search stops between the code and its value, which the next
    // call reads. The reported position is where the group itself starts: "999" and "note" with
    // their line ends take 4 + 5 = 9 bytes.
    ASSERT_TRUE(DxfFindGroup(f, 0, nullptr, &at));
    EXPECT_EQ(at, 9);
    char text[32];
    ASSERT_TRUE(DxfReadText(f, text, 32));
    EXPECT_STREQ(text, "SECTION");
    EXPECT_EQ(DxfCountGroups(f, 0, nullptr), 2);  // EOF ends the count
    const std::int64_t here = DxfTell(f);
    // No TABLES follows, so the search runs through the rest of the file and must then restore the
    // position.
    EXPECT_FALSE(DxfFindGroup(f, 2, "TABLES", nullptr));
    EXPECT_EQ(DxfTell(f), here);
    EXPECT_TRUE(DxfFindGroupPair(f, 9, "$X", 70, nullptr, nullptr));
    int value = 0;
    // Reads the group at byte 0 directly and returns its code.
    EXPECT_EQ(DxfReadAt(f, 0, text, 32), 999);
    EXPECT_STREQ(text, "note");
    EXPECT_EQ(DxfReadCode(f), 0);  // ReadAt left the position where it was
    (void)value;
}

TEST_F(PocketDxfReadTest, TheBlockIndexFindsEachBlockJustAfterItsName)
{
    for (int mode : {DxfAscii, DxfBinary}) {
        const std::string path = scratch_.File(mode == DxfAscii ? "blocks-a.dxf" : "blocks-b.dxf");
        DxfFile* w = DxfOpen(path.c_str(), DxfWrite | mode);
        ASSERT_TRUE(DxfBeginBlock(w, "HUB", "0", 0, nullptr));
        ASSERT_TRUE(DxfWritePoint(w, nullptr));
        ASSERT_TRUE(DxfBeginBlock(w, "RIM", "0", 0, nullptr));  // closes HUB first
        const double c[3] = {0, 0, 0};
        ASSERT_TRUE(DxfWriteCircle(w, c, 40));
        // Neither the RIM block nor its section was ended by hand; closing completes the file, as
        // the successful reads below show.
        ASSERT_TRUE(DxfClose(w));

        DxfFile* f = DxfOpen(path.c_str(), DxfRead);
        ASSERT_TRUE(DxfIndexBlocks(f));
        // The index keeps the blocks in file order, so RIM is last.
        ASSERT_EQ(PocketListCount(f->blocks), 2);
        EXPECT_STREQ(static_cast<DxfBlockRef*>(PocketListLastItem(f->blocks))->name, "RIM");
        ASSERT_TRUE(DxfSeekBlock(f, "RIM"));
        EXPECT_EQ(DxfReadCode(f), 8);  // the block's own groups come next
        EXPECT_FALSE(DxfSeekBlock(f, "SPOKE"));
        ASSERT_TRUE(DxfSeek(f, "HUB", 0));
        PocketList* list = PocketNewList();
        // The calls append to the same list: the point from HUB, then the circle from RIM. The
        // null name selects the ENTITIES section, which is empty here but must exist, for a file
        // without one is refused.
        EXPECT_TRUE(DxfReadEntities(f, "HUB", list));
        EXPECT_TRUE(DxfReadEntities(f, "RIM", list));
        EXPECT_TRUE(DxfReadEntities(f, nullptr, list));
        ASSERT_EQ(PocketListCount(list), 2);
        EXPECT_EQ(static_cast<DxfEntity*>(PocketListLastItem(list))->kind, DxfKindCircle);
        PocketFreeList(list, DxfFreeEntityItem);
        EXPECT_TRUE(DxfSeek(f, nullptr, 4));
        EXPECT_FALSE(DxfSeek(f, nullptr, 9));
        EXPECT_FALSE(DxfSeek(f, "LAYER", 2));  // no table written
        DxfClose(f);
    }
}

TEST_F(PocketDxfReadTest, AnOverLongLineKeepsItsStartAndTheNextGroupIsRead)
{
    // The slot holds 511 characters and the terminating zero. The rest of the long line must still
    // be consumed, or it would be taken for the next group code. The input also has CR LF ends and
    // padded codes.
    DxfFile* f = Read("  1\r\n" + std::string(700, 'a') + "\r\n 10\r\n2.5\r\n  0\r\nEOF\r\n");
    DxfEntity* text = DxfNewEntity(DxfKindText, f);
    EXPECT_EQ(DxfReadRecord(f, text->values, text->layout, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(DxfEntityText(text, 1, 0)), std::string(511, 'a'));
    EXPECT_EQ(DxfEntityReal(text, 10, 0), 2.5);
    DxfFreeEntity(text);
}

TEST_F(PocketDxfReadTest, ValuesBeyondADeclaredCountAreDropped)
{
    // A layout made by hand: 32 bytes of text, 4 for the count and 4 for the reference to the
    // array, 40 in total. The array slot therefore starts at byte 36, and since it is narrower
    // than a 64-bit pointer it is read through DxfSlotPointer.
    const int layout[] = {DxfMarkZeroText, 8, DxfMarkCount, 70, DxfMarkArray, 10, DxfMarkEnd};
    // The smaller of the declared and the given number is kept; a declared zero or negative count
    // keeps nothing.
    struct Case {
        const char* declared;
        int given;
        int kept;
    } cases[] = {{"2", 4, 2}, {"30000", 3, 3}, {"0", 2, 0}, {"-4", 2, 0}};
    for (const Case& c : cases) {
        std::string bytes = Groups({{8, "L"}, {70, c.declared}});
        for (int k = 1; k <= c.given; ++k) bytes += Groups({{10, std::to_string(k)}});
        DxfFile* f = Read(bytes + Groups({{0, "EOF"}}));
        ASSERT_EQ(DxfBufferSize(layout), 40);
        unsigned char* buffer = DxfNewBuffer(layout);
        const double v = 1.0;
        EXPECT_FALSE(DxfSetGroup(buffer, layout, 10, 0, &v));  // an array's slot holds no double
        EXPECT_EQ(DxfReadRecord(f, buffer, layout, nullptr, nullptr), 0);
        const auto* array = static_cast<const dxf::Array*>(DxfSlotPointer(buffer + 36));
        // If no value was kept there may be no array at all, which counts as zero.
        EXPECT_EQ(array ? array->count : 0, c.kept) << c.declared;
        if (array) {
            EXPECT_LE(array->capacity, 8);  // grown with the values, not the declared count
            double first;
            // Copies the bytes, so the array's data need not be aligned or typed as double.
            std::memcpy(&first, array->data, 8);
            EXPECT_EQ(first, 1.0);
        }
        // The layout is needed here too, as it tells where in the buffer the array is referred to.
        DxfFreeBuffer(buffer, layout);
    }
}

TEST_F(PocketDxfReadTest, BrokenFilesAreRefusedWithoutACrash)
{
    const std::string head = Groups({{0, "SECTION"}, {2, "ENTITIES"}});
    std::string binary(reinterpret_cast<const char*>(DxfBinarySentinel), 22);
    // The length is passed because the text contains zero bytes, which would otherwise end it
    // early. It stops after a group code for a real, so the cases below go on with the bytes of a
    // double, complete or not.
    binary += std::string("\0SECTION\0\2ENTITIES\0\0LINE\0\x0a", 26);
    const std::string cases[] = {
        head + "  0\nLINE\n 10\n",                         // ends inside a group
        head + "  0\nLINE\nxx\n1\n",                        // a code that is no number
        head + "  0\nLINE\n 10\nnan\n  0\nENDSEC\n",        // a value that is no number
        head + "  0\nLINE\n 70\n12x\n  0\nENDSEC\n",        // nor an integer
        head + "  0\nPOLYLINE\n 66\n1\n  0\nVERTEX\n 10\n", // a sequence cut short
        head + "  0\nLINE\n  0\nEOF\n",                     // a section without its end
        Groups({{0, "SECTION"}, {2, "BLOCKS"}, {0, "ENDSEC"}, {0, "EOF"}}),
        binary + "\x01\x02",                              // a double cut short
        binary + std::string("\0\0\0\0\0\0\xf0\x7f", 8),  // an infinite double
        binary + std::string(8, '\0') + "\x08" + std::string(600, 'L'),  // no terminator
        binary + std::string(8, '\0') + "\x5a\x01\x02",  // a code of no known class
    };
    for (const std::string& bytes : cases) {
        DxfFile* f = Read(bytes);
        // Opening succeeds even for these inputs; it is reading the entities that refuses them.
        ASSERT_NE(f, nullptr);
        PocketList* list = PocketNewList();
        EXPECT_FALSE(DxfReadEntities(f, nullptr, list)) << bytes.substr(0, 60);
        // Entities read before the fault stay in the list and are freed with it. The handle count
        // after the loop shows that the unfinished ones were released as well.
        PocketFreeList(list, DxfFreeEntityItem);
    }
    EXPECT_EQ(DxfLiveHandleCount(), 0);
}

// ---- round trips -------------------------------------------------------------------------------

const double kP[3] = {1.5, -2.25, 0.5};
const double kQ[3] = {4, 8.125, 0};
const double kR[3] = {-3, 2, 1};

// Returns the entity, so that it can be wrapped around a constructor. Vertices and attributes need
// a layer of their own and go through it too.
DxfEntity* Layered(DxfEntity* e, const char* layer)
{
    DxfEntitySet(e, 8, 0, layer);
    return e;
}

// One entity of every kind, each with options that the templates treat
// apart: defaults left out, the -1007 and -1014 rules, child lists, frozen
// layers, application data, a linetype and colour of its own.
PocketList* EveryKind(DxfFile* f)
{
    const int release = DxfGetRelease(f);
    PocketList* list = PocketNewList();
    // The list takes ownership, while the returned pointer lets the caller go on setting options.
    auto add = [&](DxfEntity* e, const char* layer = "PARTS") {
        EXPECT_NE(e, nullptr);
        if (e) PocketListAppend(list, Layered(e, layer));
        return e;
    };
    DxfEntity* point = add(DxfNewPoint(f, kP));
    DxfEntitySetReal(point, 39, 0, 2.5);
    DxfEntity* line = add(DxfNewLine(f, kP, kQ), "0");
    DxfEntitySet(line, 6, 0, "DASHED");
    // A new entity has this flag at 1, so it is cleared together with setting a linetype; the
    // colour below is treated the same way.
    line->linetypeByLayer = 0;
    DxfEntitySetInt(line, 62, 0, 3);
    line->colourByLayer = 0;
    line->appData = PocketNewList();
    // TESS must already be registered with this file, since the layout of the data comes from its
    // template.
    DxfAppData* data = DxfNewAppData(f, "TESS");
    const double tool = 6.35;
    DxfSetGroup(data->values, data->layout, 1000, 0, "tool");
    DxfSetGroup(data->values, data->layout, 1040, 0, &tool);
    // Index 1 is the second 1040 slot, which exists because RegisterTess adds that code twice.
    DxfSetGroup(data->values, data->layout, 1040, 1, &kQ[1]);
    // 123456 does not fit in 16 bits, so it tests the wider integer of group 1071.
    const int count = 7, big = 123456;
    DxfSetGroup(data->values, data->layout, 1070, 0, &count);
    DxfSetGroup(data->values, data->layout, 1071, 0, &big);
    PocketListAppend(line->appData, data);
    DxfEntity* circle = add(DxfNewCircle(f, kQ, 3.5));
    const double z[3] = {0, 0, 1};
    // Codes 210, 220 and 230 hold the extrusion direction, set here to the z axis, which is also
    // its default.
    for (int k = 0; k < 3; ++k) DxfEntitySetReal(circle, 210 + 10 * k, 0, z[k]);
    add(DxfNewArc(f, kP, 2, 30, 300));
    add(DxfNewTrace(f, kP, kQ, kR, kP));
    add(DxfNewSolid(f, kP, kQ, kR, nullptr));
    DxfEntity* polyline = add(DxfNewPolyline(f, 1, 0));
    Layered(DxfPolylineAddVertex(f, polyline, kP, 0.5, 0), "PARTS");
    DxfEntity* wide = Layered(DxfPolylineAddVertex(f, polyline, kQ, 0.0, 0), "PARTS");
    DxfEntitySetReal(wide, 40, 0, 0.25);
    Layered(DxfPolylineAddVertex(f, polyline, kR, -1.0, 0), "PARTS");
    add(DxfNew3dFace(f, kP, kQ, kR, nullptr, 5));
    add(DxfNewText(f, kQ, 2.5, "Tessarina", 45, 0.75, "")) ;
    add(DxfNewShape(f, kP, 1.25, "GEAR", 0, 1));
    DxfEntity* insert = add(DxfNewInsert(f, "WHEEL", kQ, 2, 90, 1, 1, 0, 0));
    DxfInsertAddAttrib(f, insert, kQ, 1.5, "Z=24", "TEETH", 0, 8, 0, 1, "");
    // DxfInsertAddAttrib gave back the insert, so the new attribute has to be fetched from the
    // list of children to get its layer.
    Layered(static_cast<DxfEntity*>(PocketListFirstItem(DxfEntityChildren(insert))), "PARTS");
    add(DxfNewAttdef(f, kP, 1, "24", "Teeth?", "TEETH", 0, 0, 0, 1, ""));
    add(DxfNewDimension(f, "*D1", kP, kQ, kR, 1, "<>", kP, kQ, kR, kP, 0, 0));
    // Release 10 has no template for a viewport. The list thus has 13 entities there and 14 in
    // release 11.
    if (release == 11) {
        DxfEntity* viewport = add(DxfNewViewport(f, kQ, 120, 80, 1, 2, kP, z));
        DxfViewportAddLayer(viewport, "HIDDEN");
        DxfViewportAddLayer(viewport, "CONSTRUCTION");
        DxfEntitySetReal(viewport, 1040, 3, 0.125);
    }
    return list;
}

// Writer and reader must register the same groups in the same order, since the template decides
// which slot a value goes to. The writer needs this before EveryKind, the reader before it reads
// the entities.
void RegisterTess(DxfFile* f)
{
    DxfRegisterApp(f, "TESS");
    for (int code : {1001, 1000, 1040, 1040, 1070, 1071}) DxfAppAddGroup(f, "TESS", code);
}

// Keeps what our reader found until the four files are finished, so that ezdxf can be run over
// them afterwards.
struct Written {
    std::string path;
    std::vector<std::string> ours;  // "KIND x y" of each entity read back, for ezdxf
};

TEST_F(PocketDxfReadTest, EveryKindComesBackEqualInBothEncodingsAndReleases)
{
    std::vector<Written> files;
    for (int release : {10, 11}) {
        for (int mode : {DxfAscii, DxfBinary}) {
            const std::string path = scratch_.File("r" + std::to_string(release) +
                                                  (mode == DxfAscii ? "a" : "b") + ".dxf");
            DxfFile* w = DxfOpen(path.c_str(), DxfWrite | mode);
            ASSERT_NE(w, nullptr);
            // The release comes first because the templates of the entities created below depend
            // on it.
            DxfSetRelease(w, release);
            RegisterTess(w);
            PocketList* written = EveryKind(w);
            PocketList* block = PocketNewList();
            PocketListAppend(block, Layered(DxfNewCircle(w, nullptr, 10), "0"));
            PocketListAppend(block, Layered(DxfNewAttdef(w, kP, 1, "", "Teeth?", "TEETH", 0, 0, 0, 1, ""), "0"));
            // WHEEL is the block the insert refers to, and *D1 the one named by the dimension.
            // Both are defined so that these references lead somewhere when ezdxf audits the file.
            // Blocks precede the entities in the file.
            ASSERT_TRUE(DxfBeginBlock(w, "WHEEL", "0", 2, nullptr));
            ASSERT_TRUE(DxfWriteEntities(w, block));
            ASSERT_TRUE(DxfEndBlock(w));
            ASSERT_TRUE(DxfBeginBlock(w, "*D1", "0", 1, nullptr));
            ASSERT_TRUE(DxfEndBlock(w));
            ASSERT_TRUE(DxfEndBlocks(w));
            ASSERT_TRUE(DxfBeginEntities(w));
            ASSERT_TRUE(DxfWriteEntities(w, written));
            ASSERT_TRUE(DxfClose(w));

            DxfFile* r = DxfOpen(path.c_str(), DxfRead);
            ASSERT_NE(r, nullptr);
            // The reader was not told the encoding and must have recognised it.
            EXPECT_EQ(r->mode & (DxfAscii | DxfBinary), mode);
            DxfSetRelease(r, release);
            RegisterTess(r);
            PocketList* read = PocketNewList();
            PocketList* readBlock = PocketNewList();
            EXPECT_TRUE(DxfReadEntities(r, nullptr, read)) << path;
            // The block lies before the entities just read, so this also tests going back in the
            // file.
            EXPECT_TRUE(DxfReadEntities(r, "WHEEL", readBlock)) << path;
            EXPECT_EQ(PocketListCount(r->blocks), 2);
            // Compares descriptions of the contents, because the entities read are different
            // objects from those written.
            EXPECT_EQ(DescribeList(read, true), DescribeList(written, true)) << path;
            EXPECT_EQ(DescribeList(readBlock, true), DescribeList(block, true)) << path;

            Written out{path, {}};
            for (PocketNode* n = PocketListHead(read); n; n = n->next) {
                const auto* e = static_cast<const DxfEntity*>(n->item);
                char text[96];
                std::snprintf(text, sizeof text, "%s %.6g %.6g", DxfNameOfKind(e->kind),
                              DxfEntityReal(e, 10, 0), DxfEntityReal(e, 20, 0));
                if (e->kind == DxfKindPolyline) {
                    const auto* v = static_cast<const DxfEntity*>(PocketListFirstItem(DxfEntityChildren(e)));
                    // A polyline is represented by its first vertex and its number of vertices, in
                    // the same form as the script prints it.
                    std::snprintf(text, sizeof text, "POLYLINE %.6g %.6g %d", DxfEntityReal(v, 10, 0),
                                  DxfEntityReal(v, 20, 0), PocketListCount(DxfEntityChildren(e)));
                }
                out.ours.push_back(text);
            }
            files.push_back(out);
            DxfClose(r);
            // The four lists own separate entities, so each is freed on its own, and the handle
            // count after the loops must be zero.
            for (PocketList* l : {written, block, read, readBlock}) PocketFreeList(l, DxfFreeEntityItem);
        }
    }
    EXPECT_EQ(DxfLiveHandleCount(), 0);

    // What ezdxf, upgrading the old release as it loads, finds in each file.
    static const char* const kScript =
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "at = {'LINE': 'start', 'CIRCLE': 'center', 'ARC': 'center', 'POINT': 'location',\n"
        "      'TEXT': 'insert', 'INSERT': 'insert', 'ATTDEF': 'insert', 'SHAPE': 'insert',\n"
        "      'SOLID': 'vtx0', 'TRACE': 'vtx0', '3DFACE': 'vtx0', 'DIMENSION': 'defpoint',\n"
        "      'VIEWPORT': 'center'}\n"
        "for e in doc.modelspace():\n"
        "    t = e.dxftype()\n"
        "    if t == 'POLYLINE':\n"
        "        p = e.vertices[0].dxf.location\n"
        "        print('entity POLYLINE %.6g %.6g %d' % (p[0], p[1], len(e.vertices)))\n"
        "    else:\n"
        "        p = e.dxf.get(at[t])\n"
        "        print('entity %s %.6g %.6g' % (t, p[0], p[1]))\n"
        "a = doc.audit()\n"
        "for err in a.errors: print('error', err.message)\n"
        "print('errors', len(a.errors))\n";
    for (const Written& w : files) {
        // The audit must find no errors before the entities are compared one by one.
        const platform::testing::DxfAudit audit = platform::testing::AuditDxf(w.path);
        ASSERT_TRUE(audit.ok) << audit.report;
        EXPECT_EQ(audit.errors, 0) << w.path << "\n" << audit.report;
        std::string report;
        ASSERT_EQ(platform::testing::RunCapture({"/usr/bin/python3", "-c", kScript, w.path}, report), 0)
            << report;
        std::vector<std::string> theirs;
        std::istringstream lines(report);
        std::string line;
        // Lines that report errors are passed over here but stay in the report shown on failure.
        // Removing the 7 characters of "entity " leaves the same form as in ours.
        while (std::getline(lines, line))
            if (line.rfind("entity ", 0) == 0) theirs.push_back(line.substr(7));
        EXPECT_EQ(theirs, w.ours) << w.path << "\n" << report;
        // Guards against an entity missing on both sides, which the comparison above would not
        // notice. The 14th entity of release 11 is the viewport.
        EXPECT_EQ(theirs.size(), w.path.find("r11") != std::string::npos ? 14u : 13u);
    }
}

}  // namespace
}  // namespace pockettest
