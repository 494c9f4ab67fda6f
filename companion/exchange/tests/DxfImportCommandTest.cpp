// "Import DXF.." with the real receiver behind the document's seam: a good
// file in one undo step, a refused one changing nothing, a cut one adding its
// whole entities.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "companion/document/PlumoExchange.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/DXFReader.h"
#include "companion/exchange/tests/DxfText.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"

namespace {

using namespace zarn_test;
namespace dx = dxftext;

// Runs the document's import command with a real CDXFReader connected through PlumoExchange and
// the file choice scripted. The two hooks bracket the parsing: one starts the reader on the target
// drawing and returns it as the receiver, the other ends the import.
class DxfImportCommand : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings =
            std::make_unique<OwnSettingsKey>(std::initializer_list<const char*>{"DXFPath"});
        PlumoExchange& x = GetPlumoExchange();
        x.DxfReader = [this](CDrawing* target) -> DL_CreationInterface* {
            reader.BeginImport(target);
            return &reader;
        };
        x.DxfReadEnd = [this] { reader.EndImport(); };
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they are taken out of the global exchange before the
        // fixture goes away.
        GetPlumoExchange() = PlumoExchange{};
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    void Import(const char* name, const std::string& bytes)
    {
        const CString path = CString(g_PlumoWorkFolder) + "/" + name;
        ASSERT_TRUE(platform::WriteWholeFileAtomic(path, bytes));
        // The answer must be queued before the command runs, since the command asks for the path
        // while it is running.
        prompts.ChooseFilePath(path);
        m_doc.OnImportDxf();
    }

    std::unique_ptr<OwnSettingsKey> m_settings;
    platform::ScriptedPrompts prompts;
    CDXFReader reader;
};

TEST_F(DxfImportCommand, AGoodFileComesInOneUndoStep)
{
    Import("good.dxf",
           dx::Drawing(dx::Section(
               "ENTITIES", dx::Line(0, 0, 10, 0) + dx::Circle(20, 0, 2) + dx::Arc(0, 20, 3, 0, 90) +
                               dx::LwPolyline({{0, 40}, {10, 40, 1}, {10, 44}}, false))));
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(Snapshots(), 1);
    // Four entities were written and lie apart from each other, so at least four contours must
    // come in.
    EXPECT_GE(d.GetContourCount(), 4);
    EXPECT_FALSE(m_doc.m_bImportBusy);
    m_doc.OnUndo();
    EXPECT_EQ(d.GetContourCount(), 0) << "one Undo takes the whole file back";
}

TEST_F(DxfImportCommand, ARefusedFileLeavesDrawingTitleAndUndoChainAsTheyWere)
{
    Square(0, 0, 5);
    // Filing the square may have marked the document as modified. Cleared here, the flag can later
    // be set only by the import.
    m_doc.SetModifiedFlag(FALSE);
    m_doc.SetTitle("part.zarn");
    const std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        // the main program's fuzz reproducers: a count dxflib trusts
        {"count below vertices", entities +
                                     "  0\nLWPOLYLINE\n 90\n1\n 10\n0\n 20\n0\n 10\n1\n 20\n0\n"
                                     " 10\n1\n 20\n1\n  0\nENDSEC\n  0\nEOF\n"},
        {"count allocating gigabytes",
         entities +
             "  0\nLWPOLYLINE\n  8\n0\n 90\n600000000\n 10\n0\n 20\n0\n  0\nENDSEC\n  0\nEOF\n"},
        {"spline count past int", entities + "  0\nSPLINE\n 72\n4294967304\n  0\nENDSEC\n"},
        {"a line dxflib never gets past", entities + "  0\nLINE\n  8\n" + std::string(1500, 'L')},
    };
    for (const auto& c : cases) {
        // Drops the message of the case before; otherwise Texts would hold more than the one
        // expected.
        prompts.Clear();
        Import("bad.dxf", c.bytes);
        EXPECT_EQ(prompts.Texts(), std::vector<CString>{"DXF file could not be read."}) << c.what;
        EXPECT_EQ(Snapshots(), 0) << c.what;
        // The one contour is the square from the start of the test.
        EXPECT_EQ(d.GetContourCount(), 1) << c.what;
        EXPECT_FALSE(m_doc.IsModified()) << c.what;
        EXPECT_EQ(m_doc.GetTitle(), "part.zarn") << c.what;
    }
}

TEST_F(DxfImportCommand, AFileCutInAnEntityAddsItsWholeEntitiesInOneStep)
{
    const std::string whole =
        dx::Line(0, 0, 10, 0) + dx::Line(0, 5, 10, 5) + dx::Line(0, 10, 10, 10);
    const std::string text = dx::Section("ENTITIES", whole + dx::Line(0, 20, 10, 20));
    // Cut inside the fourth line's end point.
    const std::string cut = text.substr(0, text.find("11\n10\n", text.find("20\n20\n")));
    Import("cut.dxf", cut);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(d.GetContourCount(), 3);
    EXPECT_EQ(Snapshots(), 1);
    m_doc.OnUndo();
    EXPECT_EQ(d.GetContourCount(), 0);
}

}  // namespace
