/*
 * Pins down the archive's byte format by comparing written bytes with literal expected ones, then
 * reading them back. Store produces the bytes through a memory file, and a second archive over
 * those bytes does the loading. Failure tests feed cut or malformed input and check the cause of
 * the exception. Archive exceptions arrive as pointers, so each handler reads m_cause first and
 * then calls Delete().
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Archive.h"

namespace {

// Runs f on a storing archive and returns the bytes that ended up in the file.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& f)
{
    CMemFile file;
    {
        // The inner scope destroys the archive before Detach takes the bytes, so anything written
        // on destruction is included.
        CArchive ar(&file, CArchive::store);
        f(ar);
    }
    return file.Detach();
}

TEST(Archive, ScalarsAreLittleEndianWithoutPadding)
{
    auto bytes = Store([](CArchive& ar) {
        ar << 0x01020304 << static_cast<WORD>(0xA1B2) << static_cast<BYTE>(7) << true << 1.5f
           << -2.0;
    });
    // The 20 bytes are 4 + 2 + 1 + 1 + 4 + 8 with no gaps: the bool takes one byte, 1.5f is
    // 0x3FC00000 and -2.0 is 0xC000000000000000, both stored low byte first.
    std::vector<BYTE> want = {0x04, 0x03, 0x02, 0x01, 0xB2, 0xA1, 0x07, 0x01, 0x00, 0x00,
                              0xC0, 0x3F, 0,    0,    0,    0,    0,    0,    0x00, 0xC0};
    EXPECT_EQ(bytes, want);
}

// Strings: FF FE FF tag, then the length in 1, 3 or 7 bytes, then UTF-16LE.
struct LengthCase {
    size_t length;
    std::vector<BYTE> lengthBytes;
};

class ArchiveStringLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ArchiveStringLength, WritesFrameworkLayoutAndReadsBack)
{
    const auto& c = GetParam();
    CString s(std::string(c.length, 'a'));
    auto bytes = Store([&](CArchive& ar) { ar << s; });
    std::vector<BYTE> head = {0xFF, 0xFE, 0xFF};
    head.insert(head.end(), c.lengthBytes.begin(), c.lengthBytes.end());
    // Each character takes two bytes after the tag and length. This must be an ASSERT, since the
    // comparisons below index into bytes.
    ASSERT_EQ(bytes.size(), head.size() + 2 * c.length);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    if (c.length) {
        EXPECT_EQ(bytes[head.size()], 'a');
        EXPECT_EQ(bytes[head.size() + 1], 0);
    }
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CString back;
    ar >> back;
    EXPECT_EQ(back, s);
    // Nothing may be left over, which shows that the reader consumed exactly what the writer
    // produced.
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

// The lengths sit at the borders between encodings. 254 is the last to fit one byte, since 0xFF
// announces a 16-bit length. 0xFFFD is the last to fit 16 bits: 0xFFFE stored after 0xFF would
// read FF FE FF, the same as the string tag, so it moves on to the 32-bit form.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ArchiveStringLength,
    ::testing::Values(LengthCase{0, {0x00}}, LengthCase{254, {0xFE}},
                      LengthCase{255, {0xFF, 0xFF, 0x00}}, LengthCase{0xFFFD, {0xFF, 0xFD, 0xFF}},
                      LengthCase{0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}}));

TEST(Archive, NonAsciiStringsGoAsUtf16)
{
    CString s("Zahnrad \xC3\xBC \xE2\x82\xAC");  // ü and €
    auto bytes = Store([&](CArchive& ar) { ar << s; });
    // The text is eight units for "Zahnrad ", then one each for the umlaut, the space and the euro
    // sign. The units start at byte 4, behind the tag and length, so the umlaut is at 4 + 8 * 2
    // and the euro sign at 4 + 10 * 2, low byte first.
    ASSERT_EQ(bytes[3], 11);  // code units, not UTF-8 bytes
    EXPECT_EQ(bytes[4 + 8 * 2], 0xFC);
    EXPECT_EQ(bytes[4 + 10 * 2], 0xAC);
    EXPECT_EQ(bytes[4 + 10 * 2 + 1], 0x20);
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CString back;
    ar >> back;
    EXPECT_EQ(back, s);
}

TEST(Archive, EightBitStringIsAccepted)
{
    // No FE FF tag: one byte per character, Windows-1252.
    std::vector<BYTE> bytes = {0x05, 'G', 'e', 'a', 'r', 0xE4};
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CString s;
    ar >> s;
    // The single byte 0xE4 turns into the two UTF-8 bytes C3 A4.
    EXPECT_EQ(s, "Gear\xC3\xA4");
}

TEST(Archive, TruncatedInputRaisesEndOfFile)
{
    auto full = Store([](CArchive& ar) { ar << 42 << 3.25 << CString("Spur"); });
    // The cuts fall before any data, inside the 4-byte int, three bytes into the double, and one
    // byte short of the string's end.
    for (size_t cut : {size_t{0}, size_t{2}, size_t{7}, full.size() - 1}) {
        std::vector<BYTE> part(full.begin(), full.begin() + static_cast<long>(cut));
        CMemFile in(part);
        CArchive ar(&in, CArchive::load);
        int i = 0;
        double d = 0;
        CString s;
        int cause = -1;
        try {
            ar >> i >> d >> s;
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << cut;
    }
}

TEST(Archive, HugeStringLengthInShortFileFailsCleanly)
{
    // After the tag, FF and FF FF lead to the 32-bit length 0x7FFFFFFF, yet only one character
    // follows. The load must report the end of the file.
    std::vector<BYTE> bytes = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x', 0};
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CString s;
    int cause = -1;
    try {
        ar >> s;
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST(Archive, LoadingArchiveRefusesWrites)
{
    CMemFile f;
    CArchive ar(&f, CArchive::load);
    try {
        ar << 1;
        // Reached only if the write did not throw, and then fails the test.
        FAIL();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
        e->Delete();
    }
}

TEST(Archive, CountEncoding)
{
    auto bytes = Store([](CArchive& ar) {
        ar.WriteCount(3);
        ar.WriteCount(0x12345);
    });
    // A count that fits takes two bytes; 0x12345 does not, so the word 0xFFFF comes first and the
    // full value follows in four bytes.
    std::vector<BYTE> want = {0x03, 0x00, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00};
    EXPECT_EQ(bytes, want);
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), 3u);
    EXPECT_EQ(ar.ReadCount(), 0x12345u);
}

// Object tags: the first object of a class names it, later ones point at its
// map number (objects are numbered too, so one class's later tags are 8001).
TEST(Archive, ObjectTagsNameAClassOnceAndNumberItAfterwards)
{
    auto bytes = Store([](CArchive& ar) {
        ar.WriteObject("CLayer", 1);
        ar << 7;
        ar.WriteObject("CLayer", 1);
        ar.WriteObject("CLayer", 1);
        ar.WriteObject("CMark", 2);
        ar.WriteObject("CMark", 2);
    });
    // A new class is written as 0xFFFF, its schema, the name length and the name, each number a
    // 16-bit word. Later tags are the class number with the top bit set: 0x8001 for CLayer and
    // 0x8005 for CMark.
    std::vector<BYTE> want = {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'L', 'a', 'y', 'e', 'r',
                              0x07, 0x00, 0x00, 0x00, 0x01, 0x80, 0x01, 0x80,
                              // CLayer 1, its objects 2, 3 and 4, CMark 5
                              0xFF, 0xFF, 0x02, 0x00, 0x05, 0x00, 'C', 'M', 'a', 'r', 'k', 0x05,
                              0x80};
    EXPECT_EQ(bytes, want);
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    int v = 0;
    // Reads must follow the order of the writes, because the numbers in later tags refer to what
    // was read before.
    ar.ReadObject("CLayer", 1);
    ar >> v;
    EXPECT_EQ(v, 7);
    ar.ReadObject("CLayer", 1);
    ar.ReadObject("CLayer", 1);
    ar.ReadObject("CMark", 2);
    ar.ReadObject("CMark", 2);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST(Archive, UnexpectedObjectTagsRaiseTheirCause)
{
    const std::vector<BYTE> layer = {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00,
                                     'C',  'L',  'a',  'y',  'e',  'r'};
    // Puts a second tag behind a valid first one, which has already made the class number 1 and
    // its object number 2. So 0x8005 refers to nothing yet, and 0x8002 refers to an object where a
    // class is needed.
    auto with = [&](std::vector<BYTE> tail) {
        std::vector<BYTE> b = layer;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // The overlong name case declares 0x40 characters but supplies none, so badClass instead of
    // endOfFile shows that the length is refused before the name is read.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        const char* expected;
        UINT schema;
        int cause;
    } cases[] = {
        {"another class", layer, "CGroup", 1, CArchiveException::badClass},
        {"another schema", layer, "CLayer", 2, CArchiveException::badSchema},
        {"a name past the framework's buffer",
         {0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00},
         "CLayer",
         1,
         CArchiveException::badClass},
        {"a class number never read", with({0x05, 0x80}), "CLayer", 1, CArchiveException::badIndex},
        {"an object number for a class", with({0x02, 0x80}), "CLayer", 1,
         CArchiveException::badClass},
        {"a null object", with({0x00, 0x00}), "CLayer", 1, CArchiveException::badClass},
        {"a cut name",
         {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'L'},
         "CLayer",
         1,
         CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        CMemFile in(c.bytes);
        CArchive ar(&in, CArchive::load);
        // Stays -1 when nothing is thrown, which matches no expected cause.
        int cause = -1;
        try {
            ar.ReadObject(c.expected, c.schema);
            // Cases built by with() pass the first read and must fail here on their second tag;
            // the others already throw above.
            if (in.GetPosition() < in.GetLength()) ar.ReadObject(c.expected, c.schema);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, c.cause) << c.what;
    }
}

}  // namespace
