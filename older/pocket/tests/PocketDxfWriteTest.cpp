// The DXF writer: the bytes of groups and sections, the SEQEND rules, the
// refusals, and a target that a failed write leaves whole.
#include <cmath>
#include <cstring>
#include <limits>

#include "older/pocket/tests/PocketDxfTesting.h"

namespace pockettest {
namespace {

class PocketDxfWriteTest : public PocketTest {
protected:
    std::string Path(const char* name = "out.dxf") const { return scratch_.File(name); }
    // Adds DxfWrite, so a test passes only the form, DxfAscii or DxfBinary. The caller has to end
    // the file with DxfClose or DxfDiscard.
    DxfFile* Open(int mode, const char* name = "out.dxf") const
    {
        return DxfOpen(Path(name).c_str(), DxfWrite | mode);
    }
    // The file's lines from the ENTITIES name to its ENDSEC.
    std::vector<std::string> EntityLines(const char* name = "out.dxf") const
    {
        std::vector<std::string> lines = CrLfLines(Bytes(Path(name)));
        std::vector<std::string> out;
        bool in = false;
        // Lines come in pairs, a group code and its value. Stepping by two keeps a value from
        // being taken for a code.
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            if (lines[i] == "  2" && lines[i + 1] == "ENTITIES") {
                in = true;
                continue;
            }
            // The sections before ENTITIES have an ENDSEC too, so it counts only once the section
            // has been entered.
            if (in && lines[i] == "  0" && lines[i + 1] == "ENDSEC") break;
            if (in) {
                out.push_back(lines[i]);
                out.push_back(lines[i + 1]);
            }
        }
        return out;
    }
    DxfScratch scratch_;
};

const std::vector<std::string> kEmptyFile = {
    "  0", "SECTION", "  2", "HEADER",   "  0", "ENDSEC", "  0", "SECTION", "  2",
    "TABLES", "  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",
    "  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"};

TEST_F(PocketDxfWriteTest, ClosingAnEmptyFileWritesTheFourSectionsAndEof)
{
    // Four sections of six lines and two for EOF make 26. The check catches a lost comma in the
    // table, which would silently join two neighbouring literals.
    ASSERT_EQ(kEmptyFile.size(), 26u);
    // DxfClose also gives true for null, so it is the comparison of bytes that proves the file was
    // opened and written.
    ASSERT_TRUE(DxfClose(Open(DxfAscii)));
    EXPECT_EQ(Bytes(Path()), Joined(kEmptyFile));
    ASSERT_TRUE(DxfWriteFile(Path("list.dxf").c_str(), DxfAscii, nullptr));
    EXPECT_EQ(Bytes(Path("list.dxf")), Joined(kEmptyFile));
}

TEST_F(PocketDxfWriteTest, ANewLineWritesOnlyItsLayerAndPoints)
{
    DxfFile* f = Open(DxfAscii);
    const double a[3] = {1.5, 2.5, 0}, b[3] = {3, 4, 0};
    ASSERT_TRUE(DxfWriteLine(f, a, b));
    ASSERT_TRUE(DxfClose(f));
    // The layer "0" appears although the test sets none, and a whole number keeps one decimal, so
    // 3 is written as "3.0".
    EXPECT_EQ(EntityLines(), (std::vector<std::string>{"  0", "LINE", "  8", "0", " 10", "1.5",
                                                       " 20", "2.5", " 30", "0.0", " 11", "3.0",
                                                       " 21", "4.0", " 31", "0.0"}));
}

TEST_F(PocketDxfWriteTest, AVertexOnItsOwnIsEndedBeforeTheNextEntity)
{
    DxfFile* f = Open(DxfAscii);
    DxfEntity* v = DxfNewVertex(f, nullptr, 0.0, 0);
    DxfEntitySet(v, 8, 0, "V");
    ASSERT_TRUE(DxfWriteEntity(f, v));
    // The vertex is freed before its sequence is ended, so the writer can't go back to it for the
    // layer that SEQEND repeats.
    DxfFreeEntity(v);
    ASSERT_TRUE(DxfWriteLine(f, nullptr, nullptr));
    ASSERT_TRUE(DxfClose(f));
    const std::vector<std::string> lines = EntityLines();
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"  0", "VERTEX", "  8", "V"}));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.begin() + 16),
              (std::vector<std::string>{"  0", "SEQEND", "  8", "V", "  0", "LINE"}));
}

TEST_F(PocketDxfWriteTest, AttributesAndVerticesOnTheirOwnNeverShareASequence)
{
    DxfFile* f = Open(DxfAscii);
    const auto write = [f](DxfEntity* e) {
        EXPECT_TRUE(DxfWriteEntity(f, e));
        DxfFreeEntity(e);
    };
    write(DxfNewAttrib(f, nullptr, 1, "a", "T", 0, 0, 0, 1, ""));
    write(DxfNewAttrib(f, nullptr, 1, "b", "T", 0, 0, 0, 1, ""));
    write(DxfNewVertex(f, nullptr, 0, 0));
    ASSERT_TRUE(DxfClose(f));
    std::vector<std::string> names;
    const std::vector<std::string> lines = EntityLines();
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i] == "  0") names.push_back(lines[i + 1]);
    // The two attributes share one SEQEND, so it is held back until the next entity is known. The
    // vertex forces the first one out, and DxfClose writes the last.
    EXPECT_EQ(names, (std::vector<std::string>{"ATTRIB", "ATTRIB", "SEQEND", "VERTEX", "SEQEND"}));
}

TEST_F(PocketDxfWriteTest, GroupsAreAlignedAndDoublesUseTheFewestDecimals)
{
    // The table shows that decimals depend on the code: 0.1234567 is rounded to "0.123457" under
    // code 10, while 210 keeps all of 0.1234567890123. Under code 10 a value as large as 2e18 is
    // replaced by 1.000000E+20 with its sign kept.
    DxfFile* f = Open(DxfAscii);
    struct Real {
        int code;
        double value;
        const char* text;
    } reals[] = {{10, 0.5, "0.5"},
                 {10, 1.0, "1.0"},
                 {10, 5.0, "5.0"},
                 {10, 0.1234567, "0.123457"},
                 {10, -2.25, "-2.25"},
                 {10, 2e18, "1.000000E+20"},
                 {10, -2e18, "-1.000000E+20"},
                 {210, 0.3, "0.3"},
                 {210, 0.1234567890123, "0.1234567890123"},
                 // Far beyond every integer type: the search stays in doubles.
                 {210, 9.5e17, "950000000000000000.0"},
                 {10, 123456789012.5, "123456789012.5"}};
    std::vector<std::string> expected;
    for (const Real& r : reals) {
        ASSERT_TRUE(DxfWriteRealGroup(f, r.code, r.value)) << r.text;
        // Codes are padded on the left to three characters. Only 10 and 210 occur in the table, so
        // a row with another code needs its text added here.
        expected.push_back(r.code == 10 ? " 10" : "210");
        expected.push_back(r.text);
    }
    struct Int {
        int code;
        int value;
        bool isLong;
        const char* codeText;
        const char* text;
    } ints[] = {{8, 0, false, "  8", "     0"},   {62, 256, false, " 62", "   256"},
                {70, -5, false, " 70", "    -5"}, {70, 123456, false, " 70", "123456"},
                {1071, 0, true, "1071", "     0"}, {1071, 42, true, "1071", "    42"}};
    for (const Int& i : ints) {
        // Integers are padded to six characters: 42 becomes "    42", while 123456 fills the width
        // exactly. The four-digit code 1071 simply runs past its three columns.
        ASSERT_TRUE(i.isLong ? DxfWriteLongGroup(f, i.code, i.value)
                             : DxfWriteIntGroup(f, i.code, i.value));
        expected.push_back(i.codeText);
        expected.push_back(i.text);
    }
    // The text is cut at the line break. Written whole, it would add a line and shift each later
    // code and value out of step.
    ASSERT_TRUE(DxfWriteTextGroup(f, 1, "two\r\nlines"));
    expected.push_back("  1");
    expected.push_back("two");
    ASSERT_TRUE(DxfClose(f));
    const std::vector<std::string> lines = CrLfLines(Bytes(Path()));
    ASSERT_GE(lines.size(), expected.size());
    // The groups went out before any section was begun, so they head the file. What DxfClose adds
    // after them is not compared.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
}

TEST_F(PocketDxfWriteTest, AValueThatIsNotFiniteIsRefused)
{
    for (int mode : {DxfAscii, DxfBinary}) {
        DxfFile* f = Open(mode);
        // The position has to stay the same through all six refusals, so a bad value must be
        // caught before its group code is written, in either form.
        const std::int64_t before = DxfTell(f);
        for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
            EXPECT_FALSE(DxfWriteRealGroup(f, 10, bad));
            EXPECT_FALSE(DxfWriteReal(f, bad, 6));
        }
        EXPECT_EQ(DxfTell(f), before);
        // One bad coordinate is enough for the entity to be refused, even with the other two
        // finite.
        const double nan[3] = {std::nan(""), 0, 0};
        EXPECT_FALSE(DxfWriteLine(f, nan, nullptr));
        DxfDiscard(f);
    }
}

TEST_F(PocketDxfWriteTest, ABinaryFileStartsWithTheSentinelAndWritesRawValues)
{
    DxfFile* f = Open(DxfBinary);
    ASSERT_TRUE(DxfWriteRealGroup(f, 10, 1.5));
    ASSERT_TRUE(DxfWriteIntGroup(f, 70, -2));
    ASSERT_TRUE(DxfWriteTextGroup(f, 8, "L"));
    ASSERT_TRUE(DxfWriteLongGroup(f, 1071, 70000));
    ASSERT_TRUE(DxfClose(f));
    const std::string bytes = Bytes(Path());
    ASSERT_GT(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 22), std::string(reinterpret_cast<const char*>(DxfBinarySentinel), 22));
    double v = 1.5;
    std::string expected(1, '\x0a');
    // The double is compared with its bytes as they lie in memory, so the expected text follows
    // the byte order of the machine running the test.
    expected.append(reinterpret_cast<const char*>(&v), 8);
    // Explicit lengths are needed because the literals hold zero bytes, at which a plain
    // conversion would stop. Code 70 is 0x46 and -2 is fe ff, low byte first; the text ends with a
    // zero byte.
    expected += std::string("\x46\xfe\xff", 3) + std::string("\x08L\0", 3);
    // A code too large for one byte follows an ff: 1071 is 0x042f, written 2f 04. The value 70000
    // is 0x00011170, written as the four bytes 70 11 01 00.
    expected += std::string("\xff\x2f\x04\x70\x11\x01\x00", 7);
    EXPECT_EQ(bytes.substr(22, expected.size()), expected);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\0EOF\0", 5));
}

TEST_F(PocketDxfWriteTest, SectionsKeepTheirOrder)
{
    DxfFile* f = Open(DxfAscii);
    ASSERT_TRUE(DxfBeginBlocks(f));  // completes HEADER and TABLES
    // Sections can't be reopened once passed. The refused calls must also write nothing, which the
    // comparison with kEmptyFile at the end proves.
    EXPECT_FALSE(DxfBeginHeader(f));
    EXPECT_FALSE(DxfBeginTables(f));
    EXPECT_FALSE(DxfEndTable(f));
    ASSERT_TRUE(DxfEndBlocks(f));
    EXPECT_FALSE(DxfBeginBlock(f, "LATE", "0", 0, nullptr));
    ASSERT_TRUE(DxfBeginEntities(f));
    ASSERT_TRUE(DxfEndEntities(f));
    EXPECT_FALSE(DxfWriteLine(f, nullptr, nullptr));
    ASSERT_TRUE(DxfClose(f));
    EXPECT_EQ(Bytes(Path()), Joined(kEmptyFile));
}

TEST_F(PocketDxfWriteTest, AnInsertOfAnUnknownBlockIsRefusedOnceBlocksAreEnded)
{
    DxfFile* f = Open(DxfAscii);
    ASSERT_TRUE(DxfBeginBlock(f, "WHEEL", "0", 0, nullptr));
    // ANY is never defined, yet it is accepted here: names are not checked while further blocks
    // can still be added.
    ASSERT_TRUE(DxfWriteInsert(f, "ANY", nullptr, 1, 0, 1, 1, 0, 0, nullptr));  // blocks still open
    ASSERT_TRUE(DxfEndBlock(f));
    ASSERT_TRUE(DxfEndBlocks(f));
    // WHEEL is a known block, so this refusal comes from the place, between two sections, and not
    // from the name.
    EXPECT_FALSE(DxfWriteInsert(f, "WHEEL", nullptr, 1, 0, 1, 1, 0, 0, nullptr));  // no section
    ASSERT_TRUE(DxfBeginEntities(f));
    EXPECT_TRUE(DxfWriteInsert(f, "WHEEL", nullptr, 1, 0, 1, 1, 0, 0, nullptr));
    EXPECT_FALSE(DxfWriteInsert(f, "SPOKE", nullptr, 1, 0, 1, 1, 0, 0, nullptr));
    ASSERT_TRUE(DxfClose(f));
}

TEST_F(PocketDxfWriteTest, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string target = Path();
    Store(target, "the drawing that was there");
    // An entity refused half way through the list.
    PocketList* list = PocketNewList();
    // The good line comes first, so the list fails only at its second item, when writing is
    // already under way.
    PocketListAppend(list, DxfNewLine(nullptr, nullptr, nullptr));
    PocketListAppend(list, DxfNewInsert(nullptr, "MISSING", nullptr, 1, 0, 1, 1, 0, 0));
    EXPECT_FALSE(DxfWriteFile(target.c_str(), DxfAscii, list));
    EXPECT_EQ(Bytes(target), "the drawing that was there");
    // A context given up, and a full disk.
    DxfDiscard(Open(DxfAscii));
    EXPECT_EQ(Bytes(target), "the drawing that was there");
    // A single entry, the target itself, shows that neither the refused list nor the discarded
    // file left a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Dir()),
                            std::filesystem::directory_iterator()),
              1);
    DxfFile* f = Open(DxfAscii);
    ASSERT_NE(f, nullptr);
    // Writing to /dev/full fails for lack of space. Where the device can't be opened, this step is
    // skipped and the file is discarded.
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full) {
        // The context's own stream is closed first, since the swap would otherwise leak it. From
        // then on the full stream belongs to f.
        std::fclose(f->stream);
        f->stream = full;
        // Without buffering the error shows in DxfWriteLine itself; a buffer could hide it until
        // the flush on closing.
        std::setvbuf(full, nullptr, _IONBF, 0);
        EXPECT_FALSE(DxfWriteLine(f, nullptr, nullptr));
        EXPECT_FALSE(DxfClose(f));
    } else {
        DxfDiscard(f);
    }
    EXPECT_EQ(Bytes(target), "the drawing that was there");
    // A good write replaces it, keeping its file mode.
    std::filesystem::permissions(target, std::filesystem::perms(0640));
    // Takes out the insert that was refused, leaving the line. A removed item no longer belongs to
    // the list, so it is freed here.
    DxfFreeEntity(static_cast<DxfEntity*>(PocketListRemoveTail(list)));
    EXPECT_TRUE(DxfWriteFile(target.c_str(), DxfAscii, list));
    EXPECT_NE(Bytes(target).find("LINE"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
    PocketFreeList(list, DxfFreeEntityItem);
    // Counted again after the failed close and the good write: both must have cleared up their
    // temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Dir()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PocketDxfWriteTest, OnlyTheKnownModesOpen)
{
    // Writing needs exactly one of the two forms, so neither and both are refused, as is a mode of
    // 0.
    EXPECT_EQ(DxfOpen(Path().c_str(), DxfWrite), nullptr);
    EXPECT_EQ(DxfOpen(Path().c_str(), DxfWrite | DxfAscii | DxfBinary), nullptr);
    EXPECT_EQ(DxfOpen(Path().c_str(), 0), nullptr);
    EXPECT_EQ(DxfOpen(Path("missing.dxf").c_str(), DxfRead), nullptr);
    EXPECT_EQ(DxfOpen((scratch_.Dir() + "/no/such/folder.dxf").c_str(), DxfWrite | DxfAscii),
              nullptr);
    // Closing null counts as success, so a test that has to notice a failed open must check the
    // pointer or the file itself.
    EXPECT_TRUE(DxfClose(nullptr));
}

}  // namespace
}  // namespace pockettest
