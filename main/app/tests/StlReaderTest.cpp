/*
 * Tests the STL number parser on its own and the reader through files written to a temporary
 * folder. Read() writes the given bytes, calls ReadStl and returns its result; the test then looks
 * at the arrays, name and flags left in the loader. Several tests read more than once with the
 * same loader, which also shows that nothing from one file survives into the next. Log lines and
 * the progress callback live outside the loader, so the fixture clears them around each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "main/app/FileLoader.h"
#include "main/app/tests/StlTestFiles.h"
#include "platform/testing/TempDir.h"

using platform::testing::TempDir;

namespace {

class StlReaderTest : public ::testing::Test {
protected:
    // Taking the log empties it. The tests below count its lines exactly, so lines left by an
    // earlier test would make them fail.
    void SetUp() override { tessarin::TakeFileLoaderLog(); }
    // The progress test installs a callback that holds references to its own local variables.
    // Clearing the services here keeps a later test from calling it after those variables are
    // gone.
    void TearDown() override { tessarin::GetFileLoaderServices() = {}; }

    // Each call overwrites the same in.stl, so a test can read several inputs in turn with one
    // loader.
    bool Read(const std::string& bytes)
    {
        stltest::WriteFile(m_dir.path() + "/in.stl", bytes);
        return m_loader.ReadStl(m_dir.File("in.stl"));
    }

    TempDir m_dir;
    CFileLoader m_loader;
};

// Two facets over the same three points, wound in opposite directions with normals +z and -z. The
// reader should give six vertices, because corners are not shared between facets.
const char* kCube =
    "solid cube\n"
    "  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n"
    "      vertex 0 1 0\n    endloop\n  endfacet\n"
    "  facet normal 0 0 -1\n    outer loop\n      vertex 0 0 0\n      vertex 0 1 0\n"
    "      vertex 1 0 0\n    endloop\n  endfacet\n"
    "endsolid cube\n";

// The single-precision tenth the fraction is scaled by.
const double kFloatTenth = static_cast<double>(0.1f);

}  // namespace

// The values are compared exactly, so each expected number is built with the parser's arithmetic:
// the fraction digits as a whole number times a widened float. For "1.5" that is 1 + 5 * 0.1f,
// about 1.50000000745 and not 1.5. In the long fraction only the first 15 digits count towards the
// value, yet all 21 characters are consumed.
TEST(StlNumberTest, Grammar)
{
    struct Case {
        const char* text;
        double value;
        size_t consumed;
    } cases[] = {
        {"1.5", 1.0 + 5 * kFloatTenth, 3},
        {"1,5", 1.0 + 5 * kFloatTenth, 3},
        {"1.", 1.0, 2},
        {"1,x", 1.0, 1},  // a comma without a digit after it is not a separator
        {"-2.5e-1", -((2.0 + 5 * kFloatTenth) * std::pow(10.0, -1)), 7},
        {"+7E2", 700.0, 4},
        {"3e", 3.0, 1},  // no exponent digits: the "e" stays
        {".25", 25 * static_cast<double>(0.01f), 3},
        {"0.1234567890123456789", 123456789012345.0 * static_cast<double>(1e-15f), 21},
        {"5000000000", 5e9, 10},
        {"abc", 0.0, 0},
        {"-x", 0.0, 0},
        {"", 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a count that no row expects, so a parser that leaves it unset is caught even
        // where the answer is 0.
        size_t used = 99;
        const auto* p = reinterpret_cast<const BYTE*>(c.text);
        // The end pointer stops before the terminating zero, so the parser has to respect the
        // range and cannot lean on a terminator.
        EXPECT_EQ(tessarin::ParseStlNumber(p, p + std::strlen(c.text), &used), c.value);
        EXPECT_EQ(used, c.consumed);
    }
}

TEST_F(StlReaderTest, TextFileWithNameNormalsAndLogLine)
{
    ASSERT_TRUE(Read(kCube));
    EXPECT_EQ(m_loader.m_Name, "cube");
    ASSERT_EQ(m_loader.m_Vertices.GetSize(), 6);
    // The facet normal is repeated for each of its corners, which gives six normals for two
    // facets. Entry 5 below is therefore the last corner of the second facet.
    ASSERT_EQ(m_loader.m_Normals.GetSize(), 6);
    EXPECT_TRUE(m_loader.m_Colors.IsEmpty());
    EXPECT_EQ(m_loader.m_Vertices[1].x, 1.0);
    EXPECT_EQ(m_loader.m_Vertices[2].y, 1.0);
    EXPECT_EQ(m_loader.m_Normals[5].z, -1.0);
    EXPECT_EQ(m_loader.m_Vertices[5].w, 0.0);
    const auto log = tessarin::TakeFileLoaderLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Vertex Count 6, index cnt 6 ");
}

// The first row has no name, so the fallback is used, and it has a decimal comma. The second has
// blanks before "solid", a tab before the name, CRLF line ends and no line end after "endsolid";
// only the first word after "solid" becomes the name.
TEST_F(StlReaderTest, TextNamesAndNumbers)
{
    struct Case {
        const char* text;
        const char* name;
        double x;
    } cases[] = {
        {"solid\nfacet normal 0 0 1\nouter loop\nvertex 1,5 0 0\nvertex 0 0 0\nvertex 0 0 0\n"
         "endloop\nendfacet\nendsolid\n",
         "ASCII STL", 1.0 + 5 * kFloatTenth},
        {" \t solid \tgear7 extra words\r\nfacet normal 0 0 1\r\nouter loop\r\n"
         "vertex -2.5e-1 0 0\r\nvertex 0 0 0\r\nvertex 0 0 0\r\nendloop\r\nendfacet\r\nendsolid",
         "gear7", -((2.0 + 5 * kFloatTenth) * std::pow(10.0, -1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Read(c.text));
        EXPECT_EQ(m_loader.m_Name, c.name);
        ASSERT_EQ(m_loader.m_Vertices.GetSize(), 3);
        EXPECT_EQ(m_loader.m_Vertices[0].x, c.x);
    }
}

// The first row starts a new facet after two vertices, and the log names that count. The second
// has a vertex outside a facet and the third a fourth vertex inside one; both fail without a log
// line.
TEST_F(StlReaderTest, BrokenTextFilesFail)
{
    struct Case {
        const char* text;
        const char* log;  // the line logged, or null
    } cases[] = {
        {"solid a\nfacet normal 0 0 1\nvertex 0 0 0\nvertex 1 0 0\nfacet normal 0 0 1\n"
         "endsolid a\n",
         "Vertex number incorrect 2 !"},
        {"solid a\nvertex 0 0 0\nendsolid a\n", nullptr},
        {"solid a\nfacet\nvertex 0 0 0\nvertex 0 0 0\nvertex 0 0 0\nvertex 0 0 0\nendsolid\n",
         nullptr},
        // No "endsolid": read as binary, where ordinary text fails the size check.
        {"solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 0 0 0\nvertex 0 0 0\n"
         "endloop\nendfacet\n",
         nullptr},
    };
    // The last row shows how the size check catches text. It is 94 bytes long, and bytes 80 to 83,
    // where a binary file keeps its count, hold the letters "loop". Read as a little-endian number
    // that is 1,886,351,212 triangles, far more than the file can hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Read(c.text));
        // Taken in every round, so that a line from one row is not counted in the next.
        const auto log = tessarin::TakeFileLoaderLog();
        if (c.log) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], c.log);
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

// A facet cut short before "endsolid" used to stay in the arrays, and a facet
// without "normal" left the normals out of step with the vertices.
TEST_F(StlReaderTest, NormalsStayInStepWithVertices)
{
    ASSERT_TRUE(
        Read("solid s\n"
             "facet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
             "facet normal 0 0 1\nouter loop\nvertex 5 5 5\nvertex 6 6 6\nendloop\n"
             "endsolid s\n"));
    // Only the first facet is complete. The second has two vertices when "endsolid" comes, so it
    // is dropped together with its normal.
    ASSERT_EQ(m_loader.m_Vertices.GetSize(), 3);
    ASSERT_EQ(m_loader.m_Normals.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        // A facet without "normal" gets zero vectors, which keeps the two arrays the same length.
        EXPECT_EQ(m_loader.m_Normals[i].Length(), 0.0);
        // The dropped facet's points lie at 5 and 6, so an x below 2 shows that none of them
        // stayed.
        EXPECT_LT(m_loader.m_Vertices[i].x, 2.0);
    }
    EXPECT_EQ(tessarin::TakeFileLoaderLog().back(), "Vertex Count 3, index cnt 3 ");

    // An empty facet followed by a complete one: still one normal per vertex.
    ASSERT_TRUE(
        Read("solid s\nfacet normal 1 0 0\nendfacet\nfacet normal 0 1 0\nouter loop\n"
             "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid s\n"));
    ASSERT_EQ(m_loader.m_Normals.GetSize(), 3);
    // The normal 1 0 0 of the empty facet must not be kept; y = 1 shows that the first entry
    // belongs to the complete facet.
    EXPECT_EQ(m_loader.m_Normals[0].y, 1.0);
}

TEST_F(StlReaderTest, BinaryFiles)
{
    using stltest::BinaryStl;
    using stltest::SimpleTri;
    const auto two = std::vector<stltest::Tri>{SimpleTri(0.0f), SimpleTri(2.0f)};

    // Header text of zeros, then a header that starts with "solid".
    for (const std::string& header : {std::string(), std::string("solid binary part")}) {
        SCOPED_TRACE(header);
        ASSERT_TRUE(Read(BinaryStl(two, header)));
        // The second header begins like a text file, but the data holds no "endsolid", so it is
        // still read as binary. Its 17 characters fit the name whole.
        EXPECT_EQ(m_loader.m_Name, header.empty() ? "Binary STL" : "solid binary part");
        ASSERT_EQ(m_loader.m_Vertices.GetSize(), 6);
        ASSERT_EQ(m_loader.m_Normals.GetSize(), 6);
        // Entry 4 is the second corner of the second triangle, (1, 0, 2).
        EXPECT_EQ(m_loader.m_Vertices[4].x, 1.0);
        EXPECT_EQ(m_loader.m_Vertices[4].z, 2.0);
        EXPECT_EQ(m_loader.m_Normals[3].z, 1.0);
        EXPECT_TRUE(m_loader.m_Colors.IsEmpty());
    }
    // The name is the first 20 bytes of the header.
    ASSERT_TRUE(Read(BinaryStl(two, "abcdefghijklmnopqrstuvwxyz")));
    EXPECT_EQ(m_loader.m_Name, "abcdefghijklmnopqrst");

    // Size checks: count 2 needs 184 bytes; count 0 reads nothing.
    const std::string full = BinaryStl(two);
    // 80 bytes of header, 4 of count and 2 * 50 of records.
    ASSERT_EQ(full.size(), 184u);
    EXPECT_FALSE(Read(full.substr(0, 183)));
    // The failed read also emptied the arrays that the successful read before it had filled.
    EXPECT_TRUE(m_loader.m_Vertices.IsEmpty());
    EXPECT_FALSE(Read(BinaryStl({}, "", 0)));
    // The size has to be worked out in more than 32 bits: 50 * 0x7FFFFFFF wraps to -50, and with
    // the 84 bytes in front that would ask for only 34 bytes, which this file has.
    EXPECT_FALSE(Read(BinaryStl(two, "", 0x7FFFFFFF)));  // a count the file cannot hold
    EXPECT_TRUE(m_loader.m_Vertices.IsEmpty());
    // One byte short of the header and count, so the count itself cannot be read.
    EXPECT_FALSE(Read(full.substr(0, 83)));
}

TEST_F(StlReaderTest, LargeBinaryFilesReadEveryRecordInPlace)
{
    // Around the reader's blocks of 2,048 triangles, and one mesh past the
    // size whose arrays are mapped in one go.
    for (int count : {2047, 2048, 2049, 5000, 700001}) {
        SCOPED_TRACE(count);
        std::vector<stltest::Tri> tris(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            stltest::Tri& t = tris[static_cast<size_t>(i)];
            const float f = static_cast<float>(i);
            // Each record carries its own index in the normal and in the corners, so a record that
            // is skipped, repeated or misplaced shows up. Floats hold whole numbers exactly up to
            // 16,777,216, well above the largest index here.
            t = stltest::Tri{{f, -f, 0.5f}, {f, 1, 2, 3, f, 4, 5, 6, -f}, 0};
        }
        ASSERT_TRUE(Read(stltest::BinaryStl(tris)));
        ASSERT_EQ(m_loader.m_Vertices.GetSize(), 3 * count);
        ASSERT_EQ(m_loader.m_Normals.GetSize(), 3 * count);
        // Room for exactly the mesh, and later appends grow as any array does.
        EXPECT_EQ(m_loader.m_Vertices.GetAllocSize(), 3 * count);
        int wrong = 0;
        for (int i = 0; i < count; ++i) {
            const float* v = tris[static_cast<size_t>(i)].v;
            for (int k = 0; k < 3; ++k) {
                const GLPoint& p = m_loader.m_Vertices[3 * i + k];
                const GLPoint& n = m_loader.m_Normals[3 * i + k];
                // Adds 0 or 1 per corner. One check on the total replaces millions of separate
                // expectations for the largest mesh.
                wrong += p.x != v[3 * k] || p.y != v[3 * k + 1] || p.z != v[3 * k + 2] ||
                         p.w != 0.0 || n.x != i || n.y != -i || n.z != 0.5 || n.w != 0.0;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The array is exactly full, so one more element forces it to grow. The new size must
        // leave spare room but stay below double.
        m_loader.m_Vertices.Add(GLPoint());
        EXPECT_GT(m_loader.m_Vertices.GetAllocSize(), 3 * count + 1);
        EXPECT_LT(m_loader.m_Vertices.GetAllocSize(), 2 * 3 * count);
    }
}

TEST_F(StlReaderTest, BinaryColours)
{
    using stltest::SimpleTri;
    // Bit 15 marks a triangle as coloured, and three fields of five bits hold the colour, with 31
    // read as 1.0. The second triangle has no mark and adds no entries.
    const std::vector<stltest::Tri> tris = {SimpleTri(0, 0x8000 + 31), SimpleTri(1, 0),
                                            SimpleTri(2, 0x8000 | (31 << 10) | (31 << 5))};
    struct Case {
        const char* header;
        bool order;
        double first[3];
    } cases[] = {{"plain", false, {0, 0, 1}}, {"part COLOR=\x10\x20\x30\x40", true, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ASSERT_TRUE(Read(stltest::BinaryStl(tris, c.header)));
        EXPECT_EQ(m_loader.m_bColorOrder, c.order);
        // Only the coloured triangles add colours, three entries each.
        ASSERT_EQ(m_loader.m_Colors.GetSize(), 6);
        // The first triangle sets only the lowest five bits. They are blue with a plain header and
        // red when the header contains "COLOR=".
        EXPECT_EQ(m_loader.m_Colors[2].x, c.first[0]);
        EXPECT_EQ(m_loader.m_Colors[2].y, c.first[1]);
        EXPECT_EQ(m_loader.m_Colors[2].z, c.first[2]);
        EXPECT_EQ(m_loader.m_Colors[2].w, 1.0);
        // Entry 3 is the first corner of the third triangle, since the second added nothing. Its
        // middle field is green in both orders, while its top field is red only without "COLOR=".
        EXPECT_EQ(m_loader.m_Colors[3].y, 1.0);
        EXPECT_EQ(m_loader.m_Colors[3].x, c.order ? 0.0 : 1.0);
    }
    // The next read starts from empty arrays, colours too.
    ASSERT_TRUE(Read(kCube));
    EXPECT_TRUE(m_loader.m_Colors.IsEmpty());
    EXPECT_FALSE(m_loader.m_bColorOrder);
}

// Importing used to clear the file's read-only attribute and open it for
// writing; a read-only file now reads and keeps its permissions.
TEST_F(StlReaderTest, ReadOnlyFileReadsUnchanged)
{
    const std::string path = m_dir.path() + "/ro.stl";
    stltest::WriteFile(path, kCube);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(m_loader.ReadStl(path.c_str()));
    EXPECT_EQ(m_loader.m_Vertices.GetSize(), 6);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(stltest::ReadFile(path), kCube);
    EXPECT_FALSE(m_loader.ReadStl(m_dir.File("missing.stl")));
}

// The bar used to be repainted for every token of a text file.
TEST_F(StlReaderTest, TextProgressIsThrottled)
{
    std::string text = "solid big\n";
    for (int i = 0; i < 5000; ++i)
        text +=
            "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
            "endloop\nendfacet\n";
    text += "endsolid big\n";
    int calls = 0, last = -1;
    bool ordered = true;
    tessarin::GetFileLoaderServices().showProgress = [&](int pos, int range) {
        ++calls;
        // A call with range -1 and a position other than 0 moves the bar. Other calls are counted
        // but left out of the order check.
        if (range == -1 && pos != 0) {
            ordered = ordered && pos > last && pos < 1000;
            last = pos;
        }
    };
    ASSERT_TRUE(Read(text));
    EXPECT_EQ(m_loader.m_Vertices.GetSize(), 15000);
    // Moves must rise strictly and stay below 1000, so there can be at most 999, which leaves
    // three for the other calls. The text has 21 words per facet, over 100,000 in all, so a call
    // for each word would go far past this.
    EXPECT_LE(calls, 1002);
    EXPECT_GT(calls, 100);
    EXPECT_TRUE(ordered);
}
