/*
 * Runs the document's DXF and SVG or EPS export, DXF import and project settings commands without
 * real dialogs or writers. SetUp installs hooks in the object from GetPlumoExchange that record
 * their calls in the fixture, while prompts answers the file chooser and collects the messages. A
 * test queues its answers first, calls the command and then compares the records. The folder of a
 * chosen file goes into the settings under DXFPath or SVGPath, and the next export's chooser
 * starts there.
 */
#include <dl_creationadapter.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "companion/document/PlumoExchange.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"

namespace {

using zarn_test::ExpectPoint;

// Records the parser's entities and adds each line to the target as a contour.
class FakeDxfReader : public DL_CreationAdapter {
public:
    void addLine(const DL_LineData& l) override
    {
        lines.push_back({l.x1, l.y1, l.x2, l.y2});
        if (target) {
            VCadContour* c = zarn_test::Line(l.x1, l.y1, l.x2, l.y2);
            c->Rebuild(false);
            target->AddContour(c, false);
        }
    }
    // Circles are only recorded. They add no contour, so an imported file with two lines gives two
    // contours and its circle does not stretch the contours' box.
    void addCircle(const DL_CircleData& c) override { circles.push_back({c.cx, c.cy, c.radius}); }
    CDrawing* target = nullptr;
    std::vector<std::vector<double>> lines, circles;
};

// Writes a DXF with just an ENTITIES section, one LINE per entry of x1, y1, x2, y2 and then one
// fixed circle at (5, 6) with radius 2.5. Codes 10 and 20 hold a line's start, 11 and 21 its end.
// std::to_string gives six decimals, so whole-number coordinates come back exactly equal.
std::string DxfOf(const std::vector<std::vector<double>>& lines)
{
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    for (const auto& l : lines)
        s += "0\nLINE\n8\n0\n10\n" + std::to_string(l[0]) + "\n20\n" + std::to_string(l[1]) +
             "\n11\n" + std::to_string(l[2]) + "\n21\n" + std::to_string(l[3]) + "\n";
    s += "0\nCIRCLE\n8\n0\n10\n5.0\n20\n6.0\n40\n2.5\n";
    return s + "0\nENDSEC\n0\nEOF\n";
}

// The chooser as a user who also picks the filter.
class FilterPrompts : public platform::ScriptedPrompts {
public:
    // The base class decides first, and a filter index is used up only when a file was chosen.
    // With no index queued the caller's own filterIndex stays.
    bool ChooseFile(platform::FileChoice& choice) override
    {
        const bool chosen = ScriptedPrompts::ChooseFile(choice);
        if (chosen && !filterIndexes.empty()) {
            choice.filterIndex = filterIndexes.front();
            filterIndexes.erase(filterIndexes.begin());
        }
        return chosen;
    }
    std::vector<int> filterIndexes;
};

// One entry per call of a DXF writer hook, in call order. The path is set only for 'F' and the
// contour only for 'C'.
struct WriterCall {
    char what;  // 'F' file, 'C' contour, 'E' finish
    CString path;
    VCadContour* contour;
};

class ZarnFileCommands : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings = std::make_unique<zarn_test::OwnSettingsKey>(
            std::initializer_list<const char*>{"DXFPath", "SVGPath"});
        PlumoExchange& x = GetPlumoExchange();
        x.DxfReader = [this](CDrawing* target) {
            reader.target = target;
            return &reader;
        };
        x.DxfWriteFile = [this](const CString& path) {
            calls.push_back({'F', path, nullptr});
            return createOk;
        };
        x.DxfWriteContour = [this](VCadContour* c) { calls.push_back({'C', "", c}); };
        x.DxfFinish = [this] { calls.push_back({'E', "", nullptr}); };
        x.BoardSave = [this](int format, const CString& path) {
            board.push_back(format);
            boardPath = path;
        };
    }
    void TearDown() override
    {
        // Assigning an empty PlumoExchange drops the hooks that captured this fixture before its
        // members go away.
        GetPlumoExchange() = PlumoExchange{};
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    CString Work(const char* name) const { return CString(g_PlumoWorkFolder) + "/" + name; }
    CString WriteDxf(const char* name, const std::vector<std::vector<double>>& lines)
    {
        const CString path = Work(name);
        EXPECT_TRUE(platform::WriteWholeFileAtomic(path, DxfOf(lines)));
        return path;
    }
    // Answers "none" for a key that is not there, which keeps it apart from a stored empty folder.
    static CString Stored(const char* key)
    {
        return platform::SettingsStore::Current().GetString("Settings", key, "none");
    }

    std::unique_ptr<zarn_test::OwnSettingsKey> m_settings;
    FilterPrompts prompts;
    FakeDxfReader reader;
    std::vector<WriterCall> calls;
    bool createOk = true;
    std::vector<int> board;
    CString boardPath;
};

TEST_F(ZarnFileCommands, ExportsNeedASelection)
{
    Square(0, 0, 1)->selection = 0;
    m_doc.OnExportDxf();
    m_doc.OnExportSvg();
    EXPECT_EQ(prompts.Texts(),
              (std::vector<CString>{CPlumoDoc::kNothingToExport, CPlumoDoc::kNothingToExport}));
    EXPECT_STREQ(CPlumoDoc::kNothingToExport, "No Contours selected.");
    EXPECT_TRUE(prompts.FileRequests().empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(board.empty());
}

// The middle square is deselected, so the hooks see one file, two contours and one finish, four
// calls in all. Later steps reuse the same document and prompts, which is why calls is cleared
// between them while the file requests keep counting up.
TEST_F(ZarnFileCommands, DxfExportWritesTheSelectedContoursInDrawingOrder)
{
    VCadContour* a = Square(0, 0, 1);
    Square(5, 0, 1)->selection = 0;
    VCadContour* c = Square(10, 0, 1);
    prompts.ChooseFilePath("/tmp/out/part.dxf");
    m_doc.OnExportDxf();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].what, 'F');
    EXPECT_EQ(calls[0].path, "/tmp/out/part.dxf");
    EXPECT_EQ(calls[1].contour, a);
    EXPECT_EQ(calls[2].contour, c);
    EXPECT_EQ(calls[3].what, 'E');
    const platform::FileChoice& asked = prompts.FileRequests().at(0);
    EXPECT_FALSE(asked.open);
    EXPECT_TRUE(asked.overwritePrompt);
    EXPECT_EQ(asked.filter, "DXF Files(*.DXF)|*.dxf|");
    EXPECT_EQ(asked.initialFolder, CString(g_PlumoWorkFolder) + "/DXFs/");
    EXPECT_EQ(Stored("DXFPath"), "/tmp/out/");
    // A file that cannot be created ends the export at once; the writer has
    // said why, so the command adds no message of its own.
    calls.clear();
    createOk = false;
    prompts.ChooseFilePath("/nowhere/part.dxf");
    m_doc.OnExportDxf();
    EXPECT_EQ(prompts.FileRequests().at(1).initialFolder, "/tmp/out/");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, 'F');
    EXPECT_TRUE(prompts.Texts().empty());
    // With no writer at all the command says so.
    GetPlumoExchange().DxfWriteFile = nullptr;
    prompts.ChooseFilePath("/nowhere/part.dxf");
    m_doc.OnExportDxf();
    EXPECT_EQ(prompts.LastText(), CPlumoDoc::kDxfNotCreated);
    // Cancel writes nothing.
    calls.clear();
    prompts.CancelFileChooser();
    m_doc.OnExportDxf();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m_doc.m_UndoCounter, 0) << "exports change nothing";
}

// Both paths and both filter indexes are queued up front and taken in order. The index starts at 1
// and decides the format that reaches BoardSave, 1 for SVG and 2 for EPS.
TEST_F(ZarnFileCommands, SvgOrEpsByTheChosenFilter)
{
    Square(0, 0, 1);
    prompts.ChooseFilePath("/tmp/art/a.svg");
    prompts.ChooseFilePath("/tmp/print/b.eps");
    prompts.filterIndexes = {1, 2};
    m_doc.OnExportSvg();
    EXPECT_EQ(prompts.FileRequests().at(0).initialFolder, CString(g_PlumoWorkFolder) + "/Photos/");
    EXPECT_EQ(prompts.FileRequests().at(0).filter,
              "SVG Files(*.SVG)|*.svg|EPS Files(*.EPS)|*.eps|");
    m_doc.OnExportSvg();
    EXPECT_EQ(prompts.FileRequests().at(1).initialFolder, "/tmp/art/");
    EXPECT_EQ(board, (std::vector<int>{1, 2}));
    EXPECT_EQ(boardPath, "/tmp/print/b.eps");
    EXPECT_EQ(Stored("SVGPath"), "/tmp/print/");
}

// Everything after the last separator is cut and backslashes turn into slashes, so a file name can
// be appended to the result as it is. A bare file name gives an empty folder.
TEST_F(ZarnFileCommands, RememberedFolderKeepsItsClosingSlash)
{
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"/a/b.dxf", "/a/"}, {"C:\\a\\b.dxf", "C:/a/"}, {"/b.dxf", "/"}, {"b.dxf", ""}};
    for (const auto& k : cases) EXPECT_EQ(CPlumoDoc::FolderToRemember(k.path), k.folder) << k.path;
}

// The project is 100 by 50. A drawing 150 wide is 1.5 times that and leaves the box alone; 300
// wide, or 150 tall from -20 to 130, is 3 times and the project takes on the contours' box. One
// dimension is enough: the tall drawing is only 10 wide.
TEST_F(ZarnFileCommands, DxfImportReadsTheFileAndGrowsTheProjectOnlyForMuchLargerDrawings)
{
    GLBounds project;
    project.min = GLPoint(0, 0, 0, 0);
    project.max = GLPoint(100, 50, 0, 0);
    const struct {
        const char* what;
        std::vector<std::vector<double>> lines;
        bool grows;
    } cases[] = {
        {"1.5 times as wide", {{0, 0, 150, 0}, {0, 0, 0, 10}}, false},
        {"3 times as wide", {{0, 0, 300, 0}, {0, 0, 0, 10}}, true},
        {"3 times as tall", {{-5, 0, 5, 0}, {0, -20, 0, 130}}, true},
    };
    int snapshots = 0;
    for (const auto& k : cases) {
        d.DeleteAll();
        d.SetProjectBox(project);
        // The reader lives for the whole test and appends, so its lists are emptied before each
        // import.
        reader.lines.clear();
        reader.circles.clear();
        prompts.ChooseFilePath(WriteDxf("drawing.dxf", k.lines));
        m_doc.OnImportDxf();
        EXPECT_EQ(reader.target, &d) << k.what;
        EXPECT_EQ(reader.lines, k.lines) << k.what;
        EXPECT_EQ(reader.circles, (std::vector<std::vector<double>>{{5, 6, 2.5}})) << k.what;
        EXPECT_EQ(d.GetContourCount(), 2) << k.what;
        EXPECT_EQ(m_doc.m_UndoCounter, ++snapshots) << k.what;
        EXPECT_FALSE(m_doc.m_bImportBusy);
        const GLBounds now = d.GetProjectBox(), drawn = d.GetContoursBox();
        const GLBounds want = k.grows ? drawn : project;
        ExpectPoint(now.min, want.min.x, want.min.y, k.what);
        ExpectPoint(now.max, want.max.x, want.max.y, k.what);
    }
    EXPECT_TRUE(prompts.Messages().empty());
    const platform::FileChoice& asked = prompts.FileRequests().at(0);
    EXPECT_TRUE(asked.open);
    EXPECT_TRUE(asked.mustExist);
    EXPECT_EQ(asked.filter, "DXF files (*.dxf)|*.dxf|All files (*.*)|*.*||");
    EXPECT_EQ(Stored("DXFPath"), CString(g_PlumoWorkFolder) + "/");
}

TEST_F(ZarnFileCommands, ImportRefusalsCancelAndLaserFiles)
{
    // Cancel: no snapshot.
    prompts.CancelFileChooser();
    m_doc.OnImportDxf();
    EXPECT_EQ(m_doc.m_UndoCounter, 0);
    // A file the parser cannot open is reported.
    prompts.ChooseFilePath(Work("gone.dxf"));
    m_doc.OnImportDxf();
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CPlumoDoc::kDxfNotRead});
    EXPECT_FALSE(m_doc.m_bImportBusy);
    EXPECT_EQ(d.GetContourCount(), 0);
    // An extension holding "ild" goes to the point table instead.
    std::string ilda(32, '\0');
    ilda += std::string(8, '\0');
    ilda[25] = 1;
    ASSERT_TRUE(platform::WriteWholeFileAtomic(Work("show.ild"), ilda));
    // Any older table is deleted first, so reading one below proves that this import wrote it.
    std::remove(CPlumoDoc::IldaOutputPath());
    const int snapshots = m_doc.m_UndoCounter;
    // Still null afterwards means that the DXF reader was not asked for.
    reader.target = nullptr;
    prompts.ChooseFilePath(Work("show.ild"));
    m_doc.OnImportDxf();
    std::string table;
    EXPECT_TRUE(platform::ReadWholeFile(CPlumoDoc::IldaOutputPath(), table));
    EXPECT_EQ(table, CPlumoDoc::IldaTable(ilda));
    EXPECT_EQ(m_doc.m_UndoCounter, snapshots);
    EXPECT_EQ(reader.target, nullptr);
}

// The size is 100 by 50 and the origin number places it around zero: 0 gives x 0 to 100 and y -50
// to 0, 2 gives x 0 to 100 and y 0 to 50, and 4 centres it. Origin 5 keeps the box there is, so
// that case depends on coming right after 4.
TEST_F(ZarnFileCommands, ProjectSettingsPlaceTheOrigin)
{
    const struct {
        int origin;
        double x0, y0, x1, y1;
    } cases[] = {
        {0, 0, -50, 100, 0}, {1, -100, -50, 0, 0},  {2, 0, 0, 100, 50},
        {3, -100, 0, 0, 50}, {4, -50, -25, 50, 25}, {5, -50, -25, 50, 25},  // kept
    };
    ProjectValues answer;
    bool ok = true;
    GetPlumoDialogs().NewProject = [&](ProjectValues& v) {
        // The answer is filled in even when ok is false, so the cancel step at the end shows that
        // the command drops the values rather than never receiving them.
        v = answer;
        return ok;
    };
    answer.width = 100;
    answer.height = 50;
    for (const auto& k : cases) {
        answer.origin = k.origin;
        answer.metric = k.origin % 2 == 0;
        m_doc.m_ToolMode = 3;
        EXPECT_TRUE(m_doc.AskProjectSettings());
        EXPECT_EQ(g_bPlumoMetric, answer.metric) << k.origin;
        EXPECT_EQ(m_doc.m_ToolMode, 0) << "the tool is left";
        ExpectPoint(d.GetProjectBox().min, k.x0, k.y0, "min");
        ExpectPoint(d.GetProjectBox().max, k.x1, k.y1, "max");
    }
    ok = false;
    answer.origin = 2;
    answer.metric = true;
    // Opposite to the answer's metric, so that a cancelled answer taken over by mistake would
    // show.
    g_bPlumoMetric = false;
    EXPECT_FALSE(m_doc.AskProjectSettings());
    EXPECT_FALSE(g_bPlumoMetric);
    ExpectPoint(d.GetProjectBox().min, -50, -25, "cancel keeps the box");
}

}  // namespace
