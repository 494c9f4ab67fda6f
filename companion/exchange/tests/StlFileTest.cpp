// STL files in and out: the ASCII tokens and numbers, binary files and their
// counts, the bytes the writers put down (checked by admesh too), the export
// command's file name, and a drawing with a mesh through the document file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "companion/document/CadGroup.h"
#include "companion/document/PlumoExchange.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/FileLoader.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

using namespace zarn_test;

// Checks STL reading and writing from single numbers up to whole files. F32, U32 and BinaryFile
// build binary input by hand, so the reader is tested without the writer; the export tests then
// write small meshes, read them back and let admesh judge them. Text shown to the user lands in
// this list through the ShowMessage hook that StlExport sets in SetUp. The list is global, so
// SetUp empties it, and tests that raise messages more than once clear it in between.
std::vector<CString> g_messages;

std::string F32(float a, float b, float c)
{
    std::string s(12, '\0');
    std::memcpy(s.data(), &a, 4);
    std::memcpy(s.data() + 4, &b, 4);
    std::memcpy(s.data() + 8, &c, 4);
    return s;
}

std::string U32(std::uint32_t n)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &n, 4);
    return s;
}

// A binary file of n facets, each a corner triangle moved along x by its index.
std::string BinaryFile(std::uint32_t n, const std::string& header = "")
{
    // The header is padded with zeros, or cut, to 80 bytes. With the 4-byte count and 50 bytes a
    // facet (four triples of floats and two spare bytes), two facets make 84 + 100 = 184 bytes.
    std::string s = header;
    s.resize(80, '\0');
    s += U32(n);
    for (std::uint32_t i = 0; i < n; ++i)
        s +=
            F32(0, 0, 1) + F32(i, 0, 0) + F32(i + 1.0f, 0, 0) + F32(i, 1, 0) + std::string(2, '\0');
    return s;
}

TEST(StlNumbers, TokensReadWithoutLocaleAndLongDigitRunsKeepTheirValue)
{
    const struct {
        const char* text;
        double value;
        size_t consumed;
    } cases[] = {
        {"1,5", 1.5, 3},
        {"1, 2", 1.0, 1},  // a comma before a blank ends the number
        {"2.5e-1", 0.25, 6},
        {"-3.25E+2", -325.0, 8},
        {"+7", 7.0, 2},
        {"abc", 0.0, 0},
        {"-x", -0.0, 1},
        {"1e", 1.0, 1},
        // past the unsigned 32-bit range: no wrap
        {"12345678901234567890", 12345678901234567890.0, 20},
        {"4294967296.5", 4294967296.5, 12},
        {"0.12345678901234567890", 0.123456789012345, 22},
    };
    for (const auto& c : cases) {
        // Starting from 99 shows that the parser writes a result even when it reads nothing, as
        // for "abc", where the value must become 0 and the end pointer must stay at the start.
        double v = 99.0;
        const char* end = StlParseNumber(c.text, v);
        // The tolerance grows with the value and has a fixed part for zero. For the 20-digit
        // fraction this accepts a result that ignores digits after the fifteenth, while the
        // consumed length of 22 still requires them to be read over.
        EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-15 + 1e-15) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
    }
    // Negative zero compares equal to zero, so the table cannot tell them apart and the sign bit
    // is looked at directly.
    double negZero = 0.0;
    StlParseNumber("-0", negZero);
    EXPECT_TRUE(std::signbit(negZero));
}

TEST(StlRead, AsciiFilesTable)
{
    // One good facet gives three vertices and three normals, because the facet's normal is stored
    // once for each corner.
    const std::string tri =
        "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
        " endloop\nendfacet\n";
    const struct {
        const char* what;
        std::string text;
        bool ok;
        size_t vertices, normals;
        const char* name;
    } cases[] = {
        {"several words after solid", "solid part one two\n" + tri + "endsolid part\n", true, 3, 3,
         "part"},
        {"no name", "  solid\n" + tri + "endsolid\n", true, 3, 3, "ASCII STL"},
        {"a facet without normal",
         "solid s\nfacet\n outer loop\n vertex 0 0 0\n vertex 1 0 0\n vertex 0 1 0\n endloop\n"
         "endfacet\n" +
             tri + "endsolid",
         true, 6, 3, "s"},
        {"second facet after two corners",
         "solid s\n" + tri + "facet normal 0 0 1\n vertex 0 0 0\n vertex 1 0 0\n" + tri +
             "endsolid\n",
         false, 5, 6, "s"},
        {"fourth vertex",
         "solid s\n" + tri +
             "facet normal 0 0 1\n vertex 0 0 0\n vertex 1 0 0\n vertex 1 1 0\n"
             " vertex 2 2 2\nendfacet\nendsolid\n",
         false, 6, 6, "s"},
        {"endsolid glued to a word", "solid s\n" + tri + "endsolidxyz", true, 3, 3, "s"},
        {"tabs and CR LF", "solid\ts\r\n" + tri + "endsolid\r\n", true, 3, 3, "s"},
    };
    // Normals are added at the facet line and not at the corners. A facet without a normal
    // therefore leaves 6 vertices with 3 normals, and one broken off after two corners leaves 5
    // vertices with 6 normals. A fourth vertex ends the reading and is not stored.
    for (const auto& c : cases) {
        CFileLoader loader;
        EXPECT_EQ(loader.ImportStlBytes(c.text), c.ok) << c.what;
        EXPECT_EQ(loader.Vertices.size(), c.vertices) << c.what;
        EXPECT_EQ(loader.Normals.size(), c.normals) << c.what;
        EXPECT_EQ(std::string(loader.SolidName.GetString()), c.name) << c.what;
    }

    CFileLoader loader;
    ASSERT_TRUE(
        loader.ImportStlBytes("solid " + std::string(100, 'n') + "\n" + tri + "endsolid\n"));
    // Names are cut to 79 characters; the 100 given here are one word, so the cut is not due to a
    // blank.
    EXPECT_EQ(loader.SolidName.GetLength(), 79);
    // The loader is used again on purpose: index 0 must be the new file's first corner, so each
    // import has to start from empty lists.
    ASSERT_TRUE(loader.ImportStlBytes(
        "solid s\nfacet normal 0,5 0 -1\n vertex 1,5 2.5e-1 -3\n vertex 1, 0 0\n"
        " vertex 0 0 7\nendfacet\nendsolid\n"));
    EXPECT_EQ(loader.Normals[0], GLPoint(0.5, 0, -1, 0));
    EXPECT_EQ(loader.Vertices[0], GLPoint(1.5, 0.25, -3, 0));
    EXPECT_EQ(loader.Vertices[1].x, 1.0);
    EXPECT_EQ(loader.Vertices[2], GLPoint(0, 0, 7, 0));

    // What a broken facet left stays and still becomes a group.
    CDrawing drawing;
    // Entry 3 is the facet broken off after two corners, so the table's order matters here. The
    // group takes all 5 vertices, although that is not a multiple of three.
    ASSERT_FALSE(loader.ImportStlBytes(cases[3].text));
    VCadGroup* g = loader.MakeGroup(drawing);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->solidVertices.size(), 5u);
    EXPECT_TRUE(g->hasOutline);
    EXPECT_EQ(g->solid.solidMode, 2);
    ASSERT_EQ(drawing.m_Groups.size(), 1u);
    EXPECT_EQ(drawing.m_Groups[0], g);
}

TEST(StlRead, BinaryFilesAndTheirCounts)
{
    CFileLoader loader;
    ASSERT_TRUE(loader.ImportStlBytes(BinaryFile(2, "part")));
    EXPECT_EQ(std::string(loader.SolidName.GetString()), "part");
    ASSERT_EQ(loader.Vertices.size(), 6u);
    // Facet 1 is shifted by 1 along x, so its second corner, vertex 3 + 1, lies at x = 2.
    EXPECT_EQ(loader.Vertices[4], GLPoint(2, 0, 0, 0));
    EXPECT_EQ(loader.Normals.size(), 6u);
    EXPECT_EQ(loader.Normals[5], GLPoint(0, 0, 1, 0));

    // A header beginning with "solid" and no "endsolid" anywhere: binary.
    ASSERT_TRUE(loader.ImportStlBytes(BinaryFile(3, "solid by an exporter")));
    EXPECT_EQ(loader.Vertices.size(), 9u);
    EXPECT_EQ(std::string(loader.SolidName.GetString()), "solid by an exporter");

    ASSERT_TRUE(loader.ImportStlBytes(BinaryFile(1)));
    EXPECT_EQ(std::string(loader.SolidName.GetString()), "Binary STL");

    std::string shortFile = BinaryFile(3);
    shortFile.resize(shortFile.size() - 1);
    std::string huge = BinaryFile(1);
    // In 32 bits, 84 + 50 × 4294967295 would come out as 34, which the 134 bytes present would
    // seem to cover. The size has to be worked out in a wider type.
    std::memcpy(huge.data() + 80, "\xff\xff\xff\xff", 4);  // 84 + 50 × N past 32 bits
    std::string wraps = BinaryFile(1);
    // 50 × 85899346 is 4294967300, 4 more than 32 bits can count, so a narrow sum would ask for
    // only 88 bytes.
    const std::uint32_t wrapping = 85899346u;  // 50 × N wraps a 32-bit sum to 0
    std::memcpy(wraps.data() + 80, &wrapping, 4);
    for (const std::string& bad :
         {BinaryFile(0), shortFile, huge, wraps, std::string("tiny"), std::string()}) {
        EXPECT_FALSE(loader.ImportStlBytes(bad)) << bad.size();
        // A refused binary file leaves nothing behind, not even the mesh of the import before it,
        // and MakeGroup answers null for an empty loader. Broken ASCII files differ: they keep
        // what was read.
        EXPECT_TRUE(loader.Vertices.empty());
        CDrawing drawing;
        EXPECT_EQ(loader.MakeGroup(drawing), nullptr);
    }
    platform::testing::TempDir dir;
    EXPECT_FALSE(loader.ImportStl(dir.File("missing.stl")));
}

class StlExport : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings =
            std::make_unique<OwnSettingsKey>(std::initializer_list<const char*>{"STLPath"});
        g_messages.clear();
        // The lambda captures nothing and writes to the global list, so it stays valid even if it
        // is called after the fixture is gone.
        GetPlumoServices().ShowMessage = [](const CString& text) { g_messages.push_back(text); };
    }
    void TearDown() override
    {
        // Released before the base class is torn down, the reverse of the order in SetUp.
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    // Two triangles of the unit square, counter-clockwise from +z.
    static void Square(VCadGroup& g)
    {
        // An outline flag with solid mode 2 is what MakeGroup sets on an imported mesh, so the
        // hand-made groups look the same to the writers. The index list stays empty.
        g.hasOutline = true;
        g.solid.solidMode = 2;
        g.solidVertices = {GLPoint(0, 0, 0, 0), GLPoint(1, 0, 0, 0), GLPoint(1, 1, 0, 0),
                           GLPoint(0, 0, 0, 0), GLPoint(1, 1, 0, 0), GLPoint(0, 1, 0, 0)};
    }
    // A closed tetrahedron, outward normals.
    static void Tetra(VCadGroup& g)
    {
        const GLPoint a(0, 0, 0, 0), b(10, 0, 0, 0), c(0, 10, 0, 0), d(0, 0, 10, 0);
        g.hasOutline = true;
        g.solid.solidMode = 2;
        // Faces sharing an edge run along it in opposite directions: the first goes from b to a,
        // the second from a to b. That makes the solid closed and its normals point outward.
        g.solidVertices = {a, c, b, a, b, d, a, d, c, b, c, d};
    }
    static void ExpectAdmeshClean(const std::string& path, int facets)
    {
        std::string report;
        // admesh repairs what it can and still ends with 0, so the exit code alone proves little.
        // The counts of edges fixed and facets removed, added or reversed must be zero as well.
        ASSERT_EQ(platform::testing::RunCapture({"admesh", "--exact", "--normal-directions", path},
                                                report),
                  0)
            << report;
        EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of facets"), facets) << report;
        for (const char* zero : {"Edges fixed", "Facets removed", "Facets added", "Facets reversed",
                                 "Backwards edges"})
            EXPECT_EQ(platform::testing::AdmeshFinal(report, zero), 0) << zero << "\n" << report;
    }

    std::unique_ptr<OwnSettingsKey> m_settings;
    platform::ScriptedPrompts prompts;
    platform::testing::TempDir dir;
};

TEST_F(StlExport, BinaryBytesOfTwoTrianglesAndTheFilledIndexList)
{
    VCadGroup g;
    Square(g);
    const std::string bytes = CFileLoader::BinaryStlBytes(&g);
    // 15 characters, 31 blanks and 34 zeros fill the 80 header bytes.
    std::string expected = "Binary stl file" + std::string(31, ' ') + std::string(34, '\0');
    expected += U32(2);
    expected += F32(0, 0, 1) + F32(0, 0, 0) + F32(1, 0, 0) + F32(1, 1, 0) + std::string(2, '\0');
    expected += F32(0, 0, 1) + F32(0, 0, 0) + F32(1, 1, 0) + F32(0, 1, 0) + std::string(2, '\0');
    EXPECT_EQ(bytes, expected);
    // Writing changes the group: an empty index list is filled with 0 to 5, one entry for each
    // vertex in order.
    EXPECT_EQ(g.solidIndices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(g_messages.empty());

    // Read back: the same corners in file order.
    CFileLoader loader;
    ASSERT_TRUE(loader.ImportStlBytes(bytes));
    EXPECT_EQ(loader.Vertices, g.solidVertices);
}

TEST_F(StlExport, AsciiText)
{
    VCadGroup g;
    Square(g);
    // Four decimals round this to zero but keep the sign, so the text says -0.0000. The tilt is
    // small enough that the printed normal is still 0, 0, 1.
    g.solidVertices[2].z = -0.00004;
    const std::string text = CFileLoader::AsciiStlText(&g);
    const std::string head =
        "solid ZarnSTL\r\n facet normal 0.0000 0.0000 1.0000 \r\n outer loop \r\n"
        " vertex 0.0000 0.0000 0.0000 \r\n vertex 1.0";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find(" vertex 1.0000 1.0000 -0.0000 \r\nendloop \r\nendfacet \r\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 18), "endsolid ZarnSTL\r\n");
    CFileLoader loader;
    ASSERT_TRUE(loader.ImportStlBytes(text));
    EXPECT_EQ(loader.Vertices.size(), 6u);
    EXPECT_EQ(std::string(loader.SolidName.GetString()), "ZarnSTL");
}

TEST_F(StlExport, WrittenFilesPassAdmesh)
{
    VCadGroup g;
    Tetra(g);
    CFileLoader loader;
    const CString bin = dir.File("sub/folder/tetra.stl");  // missing folders are made
    ASSERT_TRUE(loader.WriteBinaryStl(bin, &g));
    ExpectAdmeshClean(bin.GetString(), 4);
    const CString ascii = dir.File("tetra-ascii.stl");
    ASSERT_TRUE(loader.WriteAsciiStl(ascii, &g));
    ExpectAdmeshClean(ascii.GetString(), 4);

    VCadGroup empty;
    EXPECT_FALSE(loader.WriteBinaryStl(dir.File("empty.stl"), &empty));
    EXPECT_FALSE(platform::FileExists(dir.File("empty.stl")));
}

TEST_F(StlExport, BadIndexSkipsItsTriangleWithOneMessageInBothWriters)
{
    for (bool binary : {true, false}) {
        VCadGroup g;
        Tetra(g);
        // Six index triples, two of them bad: 99 is past the 12 vertices and -1 is before them.
        // Four triangles remain, which read back as 12 vertices, and the two bad ones share a
        // single message.
        g.solidIndices = {0, 1, 2, 3, 4, 5, 0, 1, 99, 6, 7, 8, -1, 10, 11, 9, 10, 11};
        g_messages.clear();
        const CString path = dir.File(binary ? "bad.stl" : "bad-ascii.stl");
        CFileLoader loader;
        ASSERT_TRUE(binary ? loader.WriteBinaryStl(path, &g) : loader.WriteAsciiStl(path, &g));
        EXPECT_EQ(g_messages, std::vector<CString>{CFileLoader::kOutputFailure});
        CFileLoader back;
        ASSERT_TRUE(back.ImportStl(path)) << binary;
        EXPECT_EQ(back.Vertices.size(), 12u) << binary;
        ExpectAdmeshClean(path.GetString(), 4);
    }
}

TEST_F(StlExport, CommandKeepsAnUpperCaseExtensionAndRemembersTheFolder)
{
    VCadGroup g;
    Tetra(g);
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"part.STL", "part.STL"}, {"part.stl", "part.stl"}, {"part", "part.stl"}};
    for (const auto& c : cases) {
        prompts.ChooseFilePath(dir.File(c.typed));
        EXPECT_TRUE(CFileLoader().ExportStl(&g, true));
        EXPECT_TRUE(platform::FileExists(dir.File(c.written))) << c.typed;
        // For "part" the name with .stl added is the very file expected, so the check against a
        // doubled ending applies only to names that already had one.
        if (std::string(c.typed) != c.written) continue;
        EXPECT_FALSE(platform::FileExists(dir.File((std::string(c.typed) + ".stl").c_str())))
            << c.typed;
    }
    ASSERT_FALSE(prompts.FileRequests().empty());
    EXPECT_FALSE(prompts.FileRequests()[0].open);
    EXPECT_EQ(platform::SettingsStore::Current().GetString("Settings", "STLPath", ""),
              CString(dir.path() + "/"));
    prompts.CancelFileChooser();
    EXPECT_FALSE(CFileLoader().ExportStl(&g, true));

    // A folder that cannot be made (a file stands in its place): said, not written.
    ASSERT_TRUE(platform::WriteWholeFileAtomic(dir.File("blocker"), "x"));
    g_messages.clear();
    prompts.ChooseFilePath(dir.File("blocker/part.stl"));
    // The result is true although nothing was written: false stands for a cancelled chooser, and a
    // failed write shows only in the message.
    EXPECT_TRUE(CFileLoader().ExportStl(&g, true));
    EXPECT_EQ(g_messages, std::vector<CString>{CFileLoader::kNotCreated});
    std::string kept;
    ASSERT_TRUE(platform::ReadWholeFile(dir.File("blocker"), kept));
    EXPECT_EQ(kept, "x");
}

TEST_F(StlExport, ImportedMeshSurvivesTheDocumentFile)
{
    const CString stl = dir.File("in.stl");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(stl, BinaryFile(4, "four")));
    CFileLoader loader;
    ASSERT_TRUE(loader.ImportStl(stl));
    VCadGroup* g = loader.MakeGroup(d);
    ASSERT_NE(g, nullptr);
    m_doc.AddGroupFrameRectangle(g);
    const std::vector<GLPoint> mesh = g->solidVertices;

    const CString path = dir.File("mesh.zarn");
    CString message;
    ASSERT_TRUE(m_doc.WriteStreamFile(path, true, message)) << message.GetString();
    // The stream is taken out of the file by a separate reader and those bytes go to
    // ReadStreamBytes, so the container is checked apart from the document's own file reading.
    const auto outside = platform::testing::ReadOleStream(path.GetString(), "Contents");
    ASSERT_TRUE(outside.ok) << outside.report;
    CPlumoDoc::LoadedStream loaded;
    ASSERT_TRUE(CPlumoDoc::ReadStreamBytes(std::string(outside.bytes.begin(), outside.bytes.end()),
                                           loaded, message))
        << message.GetString();
    CPlumoDoc other;
    other.TakeLoaded(loaded, true);
    const CDrawing& back = other.m_Drawing;
    const VCadGroup* found = nullptr;
    for (const VCadGroup* h : back.m_Groups)
        if (h->hasOutline) found = h;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->solidVertices, mesh);
}

}  // namespace
