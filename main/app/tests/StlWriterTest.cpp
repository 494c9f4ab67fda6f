/*
 * Tests the binary and text STL writers, and the save command that asks for a path and then
 * writes. Most tests build a small object, write it to a temporary folder and compare the bytes,
 * read the file back with the same loader or hand it to admesh. Messages shown by the writers are
 * collected in a list shared by the whole process, which SetUp empties. The failure tests also
 * check that no ".part" file stays behind and that an earlier file survives.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "main/app/FileLoader.h"
#include "main/app/tests/StlTestFiles.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

using platform::testing::AdmeshFinal;
using platform::testing::RunCapture;
using platform::testing::TempDir;

namespace {

class StlWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback captures nothing and reaches the list through the static Messages(), so it
        // holds no pointer to a fixture.
        GetMechanismServices().ShowMessage = [](const CString& text, COLORREF colour) {
            Messages().push_back({text, colour});
        };
        Messages().clear();
    }
    void TearDown() override { GetMechanismServices().ShowMessage = nullptr; }

    struct Shown {
        CString text;
        COLORREF colour;
    };
    // The list lives as long as the process, so messages from one test would still be there in the
    // next if SetUp did not clear them.
    static std::vector<Shown>& Messages()
    {
        static std::vector<Shown> shown;
        return shown;
    }
    std::string Path(const char* name) const { return m_dir.path() + "/" + name; }

    TempDir m_dir;
    CFileLoader m_loader;
};

void AddTriangle(C3DObject& obj, GLPoint a, GLPoint b, GLPoint c)
{
    // Taken before the vertices are added, so the new indices point at them. Corners are never
    // shared between triangles.
    const int base = obj.m_Vertices.GetSize();
    obj.m_Vertices.Add(a);
    obj.m_Vertices.Add(b);
    obj.m_Vertices.Add(c);
    for (int i = 0; i < 3; ++i) obj.m_Indices.Add(base + i);
}

// Twelve floats, normal first and then three corners, followed by a zero attribute: 50 bytes.
std::string BinaryRecord(const float (&f)[12])
{
    std::string s(reinterpret_cast<const char*>(f), 48);
    s.append(2, '\0');
    return s;
}

// The count follows the 80 header bytes, so the data must be at least 84 bytes long.
std::uint32_t CountField(const std::string& bytes)
{
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + 80, 4);
    return n;
}

}  // namespace

TEST_F(StlWriterTest, BinaryGoldenBytes)
{
    C3DObject obj;
    obj.m_Name = "plate";
    AddTriangle(obj, {0, 0, 0, 0}, {2, 0, 0, 0}, {0, 3, 0.5, 0});
    ASSERT_TRUE(m_loader.WriteBinaryStl(&obj, Path("one.stl").c_str()));

    // 15 characters, 31 spaces and 34 zero bytes make up the 80-byte header. The object's name
    // does not appear in it.
    std::string expected = "Binary stl file" + std::string(31, ' ') + std::string(34, '\0');
    const std::uint32_t one = 1;
    expected.append(reinterpret_cast<const char*>(&one), 4);
    // (2,0,0) x (0,3,0.5) = (0, -1, 6), normalised.
    const double len = std::sqrt(37.0);
    // The division is done in double and rounded to float once, because the test compares every
    // bit of the result.
    const float rec[12] = {
        0.0f, static_cast<float>(-1 / len), static_cast<float>(6 / len), 0, 0, 0, 2, 0, 0, 0, 3,
        0.5f};
    expected += BinaryRecord(rec);
    EXPECT_EQ(stltest::ReadFile(Path("one.stl")), expected);
    // The data is written under a ".part" name first, and that name must be gone after a success.
    EXPECT_FALSE(std::filesystem::exists(Path("one.stl.part")));
}

TEST_F(StlWriterTest, TextGoldenBytes)
{
    C3DObject obj;
    obj.m_Name = "plate";
    // Three equal corners have no direction, so the expected normal is the fallback 0 0 -1. The
    // coordinates also show the rounding to four decimals: 1.23456 becomes 1.2346, and -0.00004
    // becomes -0.0000 with its sign kept.
    AddTriangle(obj, {1.23456, -0.00004, 2, 0}, {1.23456, -0.00004, 2, 0},
                {1.23456, -0.00004, 2, 0});
    AddTriangle(obj, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    ASSERT_TRUE(m_loader.WriteAsciiStl(&obj, Path("t.stl").c_str()));
    const char* expected =
        "solid plate\r\n"
        " facet normal 0.0000 0.0000 -1.0000 \r\n outer loop \r\n"
        " vertex 1.2346 -0.0000 2.0000 \r\n vertex 1.2346 -0.0000 2.0000 \r\n"
        " vertex 1.2346 -0.0000 2.0000 \r\nendloop \r\nendfacet \r\n"
        " facet normal 0.0000 0.0000 1.0000 \r\n outer loop \r\n"
        " vertex 0.0000 0.0000 0.0000 \r\n vertex 1.0000 0.0000 0.0000 \r\n"
        " vertex 0.0000 1.0000 0.0000 \r\nendloop \r\nendfacet \r\n"
        "endsolid plate\r\n";
    EXPECT_EQ(stltest::ReadFile(Path("t.stl")), expected);

    // Read back: the same triangles (to the four decimals written).
    ASSERT_TRUE(m_loader.ReadStl(Path("t.stl").c_str()));
    EXPECT_EQ(m_loader.m_Name, "plate");
    ASSERT_EQ(m_loader.m_Vertices.GetSize(), 6);
    EXPECT_NEAR(m_loader.m_Vertices[0].x, 1.2346, 1e-6);
    // The reader takes the normal from the file, so the fallback written for the first triangle
    // comes back.
    EXPECT_EQ(m_loader.m_Normals[0].z, -1.0);
}

// The program runs in the user's locale; the numbers keep their point.
TEST_F(StlWriterTest, TextNumbersIgnoreADecimalCommaLocale)
{
    // A null locale only asks for the current one. The answer is copied because later setlocale
    // calls may overwrite the returned text.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    C3DObject obj;
    obj.m_Name = "p";
    AddTriangle(obj, {0.5, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    const bool written = m_loader.WriteAsciiStl(&obj, Path("l.stl").c_str());
    // Restored before the assertion, since a failed ASSERT leaves the test at once and the locale
    // belongs to the whole process.
    std::setlocale(LC_NUMERIC, old.c_str());
    ASSERT_TRUE(written);
    EXPECT_NE(stltest::ReadFile(Path("l.stl")).find(" vertex 0.5000 0.0000 0.0000 \r\n"),
              std::string::npos);
}

TEST_F(StlWriterTest, DegenerateTriangleGetsMinusZInBinary)
{
    C3DObject obj;
    AddTriangle(obj, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0});
    ASSERT_TRUE(m_loader.WriteBinaryStl(&obj, Path("d.stl").c_str()));
    const std::string bytes = stltest::ReadFile(Path("d.stl"));
    float n[3];
    // The first record starts at byte 84, after the header and count, and begins with its normal.
    std::memcpy(n, bytes.data() + 84, 12);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], 0.0f);
    EXPECT_EQ(n[2], -1.0f);
}

// The text writer used to write an empty solid for an object without an index
// array, which is what every imported STL object is.
TEST_F(StlWriterTest, ObjectWithoutIndicesIsWrittenAsVertexTriples)
{
    C3DObject obj;
    // Nine vertices without indices stand for three triangles, taken in order.
    for (int i = 0; i < 9; ++i) obj.m_Vertices.Add(GLPoint(i, i % 2, 0, 0));

    ASSERT_TRUE(m_loader.WriteAsciiStl(&obj, Path("a.stl").c_str()));
    // The text writer leaves the object's index array empty, unlike the binary writer below.
    EXPECT_TRUE(obj.m_Indices.IsEmpty());
    ASSERT_TRUE(m_loader.ReadStl(Path("a.stl").c_str()));
    EXPECT_EQ(m_loader.m_Vertices.GetSize(), 9);
    EXPECT_EQ(m_loader.m_Vertices[8].x, 8.0);

    ASSERT_TRUE(m_loader.WriteBinaryStl(&obj, Path("b.stl").c_str()));
    const std::string bytes = stltest::ReadFile(Path("b.stl"));
    // 84 + 3 * 50 bytes.
    EXPECT_EQ(bytes.size(), 234u);
    EXPECT_EQ(CountField(bytes), 3u);
    ASSERT_EQ(obj.m_Indices.GetSize(), 9);  // the object keeps the numbering
    EXPECT_EQ(obj.m_Indices[8], 8);
    EXPECT_TRUE(Messages().empty());

    C3DObject empty;
    // With no vertices there is nothing to write, so the call fails and creates no file.
    EXPECT_FALSE(m_loader.WriteBinaryStl(&empty, Path("e.stl").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Path("e.stl")));
}

// Bad indices used to throw in the middle of the file (leaving it cut short)
// and the binary count could disagree with the records.
TEST_F(StlWriterTest, BadTrianglesAreLeftOutOfBothWriters)
{
    C3DObject obj;
    obj.m_Name = "bad";
    stltest::MakeCube(obj);
    const int good = obj.m_Indices.GetSize() / 3;
    // The cube has vertices 0 to 7, so 8 is the first index past the end; the others are negative
    // and far too large.
    for (int bad : {8, -1, 1000}) {
        obj.m_Indices.Add(0);
        obj.m_Indices.Add(bad);
        obj.m_Indices.Add(1);
    }
    obj.m_Indices.Add(2);  // an index count that is not a multiple of three

    ASSERT_TRUE(m_loader.WriteBinaryStl(&obj, Path("b.stl").c_str()));
    const std::string bytes = stltest::ReadFile(Path("b.stl"));
    EXPECT_EQ(CountField(bytes), static_cast<std::uint32_t>(good));
    // The count and the length must both match the 12 good triangles: 84 + 600 = 684 bytes.
    EXPECT_EQ(bytes.size(), 84u + 50u * good);
    // Three bad triangles and a spare index together give a single message, and the write still
    // succeeds.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Failure in STL output.");
    EXPECT_EQ(Messages()[0].colour, 0x8F00u);

    Messages().clear();
    ASSERT_TRUE(m_loader.WriteAsciiStl(&obj, Path("a.stl").c_str()));
    EXPECT_EQ(Messages().size(), 1u);
    ASSERT_TRUE(m_loader.ReadStl(Path("a.stl").c_str()));
    // The cube's eight shared corners come back as 36 vertices, three for each triangle.
    EXPECT_EQ(m_loader.m_Vertices.GetSize(), 3 * good);
}

TEST_F(StlWriterTest, MissingFoldersAreCreated)
{
    C3DObject obj;
    stltest::MakeCube(obj);
    const std::string path = Path("new/deeper/cube.stl");
    ASSERT_TRUE(m_loader.WriteBinaryStl(&obj, path.c_str()));
    EXPECT_EQ(stltest::ReadFile(path).size(), 84u + 12u * 50u);
    ASSERT_TRUE(m_loader.WriteAsciiStl(&obj, Path("other/cube.stl").c_str()));
}

// A write that fails part-way (here: the file-size limit) leaves the earlier
// file as it was and no temporary file beside it.
TEST_F(StlWriterTest, FailedWriteKeepsTheOldFile)
{
    const std::string path = Path("keep.stl");
    stltest::WriteFile(path, "the good file");
    C3DObject big;
    // Without indices these are 10,000 triangles, or 500,084 bytes in binary, well past the limit
    // set below.
    for (int i = 0; i < 30000; ++i) big.m_Vertices.Add(GLPoint(i, i, i, 0));

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. When it is ignored, the
    // write returns an error that the writers can handle.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept and checked only after the limit and handler are restored, because both
    // apply to the whole process and a failing check may have to write its own output.
    const bool binary = m_loader.WriteBinaryStl(&big, path.c_str());
    const bool text = m_loader.WriteAsciiStl(&big, path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(binary);
    EXPECT_FALSE(text);
    EXPECT_EQ(stltest::ReadFile(path), "the good file");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // A target that cannot be created at all.
    std::filesystem::create_directory(Path("dir.stl.part"));
    // A folder already has the temporary name, so the output file cannot even be opened.
    EXPECT_FALSE(m_loader.WriteBinaryStl(&big, Path("dir.stl").c_str()));
}

TEST_F(StlWriterTest, SaveStlNamesTheFileAndReportsFailure)
{
    C3DObject obj;
    stltest::MakeCube(obj);
    platform::ScriptedPrompts prompts;
    struct Case {
        // ".stl" is added to a name without it, and the comparison respects case: "part.STL"
        // becomes "part.STL.stl". The row with a null checks only the return value and the
        // request.
        const char* chosen;
        const char* written;
    } cases[] = {{"part", "part.stl"}, {"part.STL", "part.STL.stl"}, {"my.stl.d/part", nullptr}};
    std::filesystem::create_directory(Path("my.stl.d"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The answer is queued before the call, since SaveStl asks for the path while it runs.
        prompts.ChooseFilePath(Path(c.chosen).c_str());
        EXPECT_TRUE(m_loader.SaveStl(&obj, true));
        const auto& req = prompts.FileRequests().back();
        EXPECT_FALSE(req.open);
        EXPECT_EQ(req.filter, "STL Files(*.stl)|*.stl||");
        EXPECT_EQ(req.initialName, "*.stl");
        EXPECT_EQ(req.defaultExt, "stl");
        if (c.written) {
            EXPECT_TRUE(std::filesystem::exists(Path(c.written)));
        }
    }
    EXPECT_TRUE(prompts.Messages().empty());

    prompts.CancelFileChooser();
    // False means that no file was chosen. It does not report a failed write, as the next case
    // shows.
    EXPECT_FALSE(m_loader.SaveStl(&obj, false));

    // A failed write still counts as a chosen file, but the user is told.
    std::filesystem::create_directory(Path("x.stl.part"));
    prompts.ChooseFilePath(Path("x.stl").c_str());
    EXPECT_TRUE(m_loader.SaveStl(&obj, true));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.LastText().Find("x.stl"), -1);
}

// An outside checker reads what we write: admesh finds the closed cube with
// all facets connected, nothing fixed and the normals as written.
TEST_F(StlWriterTest, AdmeshAcceptsWrittenClosedMeshes)
{
    C3DObject obj;
    obj.m_Name = "cube";
    stltest::MakeCube(obj, 10.0);
    ASSERT_TRUE(m_loader.WriteBinaryStl(&obj, Path("cube.stl").c_str()));
    // The corners are 0 and 10, which four decimals hold exactly, so the text facets still meet
    // when admesh compares them.
    ASSERT_TRUE(m_loader.WriteAsciiStl(&obj, Path("cube-text.stl").c_str()));
    for (const char* name : {"cube.stl", "cube-text.stl"}) {
        SCOPED_TRACE(name);
        std::string report;
        ASSERT_EQ(RunCapture({"admesh", "--exact", Path(name)}, report), 0) << report;
        EXPECT_EQ(AdmeshFinal(report, "Number of facets"), 12) << report;
        for (const char* zero :
             {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
              "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"})
            EXPECT_EQ(AdmeshFinal(report, zero), 0) << zero << "\n" << report;
        // Positive volume: the triangles face outwards.
        const size_t volume = report.find("Volume");
        ASSERT_NE(volume, std::string::npos) << report;
        // Reads the number after the first colon that follows "Volume". A cube with sides of 10
        // has a volume of 1000, and facets turned inwards would make it negative.
        EXPECT_NEAR(std::stod(report.substr(report.find(':', volume) + 1)), 1000.0, 0.01);
    }
}

// Names with spaces or keywords are written as one word, so the file reads back
// whole in our reader and in admesh.
TEST_F(StlWriterTest, TextNameIsOneWordThatReadsBack)
{
    struct Case {
        const char* name;
        const char* written;
    } cases[] = {{"Big Wheel", "Big_Wheel"},
                 {"vertex 1 2 3", "vertex_1_2_3"},
                 {"a\tendsolid b", "a_endsolid_b"},
                 {"x\r\nendloop", "x__endloop"},
                 {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DObject obj;
        obj.m_Name = c.name;
        stltest::MakeCube(obj, 10.0);
        const std::string path = Path("named.stl");
        ASSERT_TRUE(m_loader.WriteAsciiStl(&obj, path.c_str()));
        const std::string text = stltest::ReadFile(path);
        // Each blank or control character in these names becomes one underscore, so "\r\n" gives
        // two. An empty name leaves "solid" with its trailing space.
        EXPECT_EQ(text.substr(0, text.find("\r\n")), std::string("solid ") + c.written);
        ASSERT_TRUE(m_loader.ReadStl(path.c_str()));
        // Words such as "vertex" or "endsolid" inside a name must not be taken for keywords; all
        // 12 triangles still come back.
        EXPECT_EQ(m_loader.m_Vertices.GetSize(), 36);
        std::string report;
        ASSERT_EQ(RunCapture({"admesh", "--exact", path}, report), 0) << report;
        EXPECT_EQ(AdmeshFinal(report, "Number of facets"), 12) << report;
    }
}
