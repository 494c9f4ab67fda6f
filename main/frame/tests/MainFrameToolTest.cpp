// The current tool's shape: the frame builds it into the tool object when a
// tool is selected, in the program's unit, and names it after the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/app/DocumentServices.h"
#include "main/frame/tests/FrameCommandsFixture.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/File.h"

namespace {

std::vector<std::string> g_messages;

// The build's copy of the shipped files, taken before a fixture points the
// resource folder at a temporary one.
const std::string g_shippedResources = [] {
    const char* dir = std::getenv("TESSARIN_RESOURCE_DIR");
    return std::string(dir ? dir : "");
}();

// A headless frame has no view: its tool object stands in for the view's.
class ToolFrame : public CMainFrame {
public:
    C3DObject tool;

protected:
    C3DObject* ToolObject() override { return &tool; }
};

class ToolShape : public frametest::FrameCommands {
protected:
    void SetUp() override
    {
        FrameCommands::SetUp();
        g_messages.clear();
        GetMechanismServices().ShowMessage = [](const CString& text, COLORREF) {
            g_messages.emplace_back(text.GetString());
        };
        frame.reset();
        doc.reset();
        doc = std::make_unique<CTessarinMentriDoc>();
        auto f = std::make_unique<ToolFrame>();
        toolFrame = f.get();
        frame = std::move(f);
        ASSERT_TRUE(frame->LoadFrame(doc.get()));
    }
    void TearDown() override
    {
        GetMechanismServices().ShowMessage = nullptr;
        FrameCommands::TearDown();
    }
    // A round cross-section of unit diameter, as "tspin.dxf" lays it out.
    void GiveCrossSection()
    {
        CArray<GLPoint>& s = *toolFrame->tool.m_Contours.GetPolyline(0);
        s.RemoveAll();
        for (int i = 0; i < 12; ++i) {
            const double a = i * 3.14159265358979 / 6;
            s.Add(GLPoint(0.5 * std::cos(a), 0.5 * std::sin(a), 0, 0));
        }
    }
    static CTool MakeTool(const char* name, int type, bool metric, double diameter, double flute)
    {
        CTool t;
        t.m_Name = name;
        t.m_ToolType = type;
        t.m_bMetric = metric;
        t.m_Diameter = diameter;
        t.m_FluteLength = flute;
        return t;
    }
    ToolFrame* toolFrame = nullptr;
};

TEST_F(ToolShape, SelectedToolIsBuiltInTheProgramUnitUnderItsUncutName)
{
    struct Case {
        const char* name;
        int type;
        bool toolMetric;
        double diameter, flute;
        int programMetric;
        int material;
        double top;  // the mesh's highest z
    };
    const Case cases[] = {
        {"EndMill-6mm", 0, true, 6.0, 20.0, 1, 10, 20.0},
        // an inch record in a mm program: the mesh is built from the converted sizes
        {"EndMill-quarter", 0, false, 0.25, 0.75, 1, 10, 19.05},
        {"Saw-50", 3, true, 50.0, 2.0, 1, 25, 250.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bMetric = c.programMetric;
        GiveCrossSection();
        C3DObject& obj = toolFrame->tool;
        obj.m_Rebuild = 0;
        obj.m_Vertices.RemoveAll();
        CTool t = MakeTool(c.name, c.type, c.toolMetric, c.diameter, c.flute);
        toolFrame->SelectTool(t);
        EXPECT_TRUE(g_messages.empty());
        EXPECT_FALSE(obj.m_Vertices.IsEmpty());
        EXPECT_EQ(obj.m_Type, c.type);
        EXPECT_EQ(obj.m_Material, c.material);
        EXPECT_EQ(obj.m_Wireframe, 0);
        EXPECT_EQ(obj.m_Name, c.name);
        EXPECT_EQ(obj.m_Rebuild, 1);
        EXPECT_NEAR(obj.m_BoundsMax.z, c.top, 1e-6);
        EXPECT_EQ(toolFrame->m_CurrentTool.m_Name, c.name);
    }
}

TEST_F(ToolShape, ToolThatCannotBeBuiltIsToldAndStillBecomesCurrent)
{
    g_bMetric = 1;
    // Without the cross-section of "tspin.dxf" no fluted body can be built.
    CTool noSection = MakeTool("BallMill-3mm", 1, true, 3.0, 10.0);
    noSection.m_CornerRadius = 1.5;
    toolFrame->SelectTool(noSection);
    EXPECT_EQ(g_messages, std::vector<std::string>{"Tool Creation Failure"});
    EXPECT_EQ(toolFrame->m_CurrentTool.m_Name, "BallMill-3mm");
    EXPECT_EQ(toolFrame->m_ToolName, "BallMill");
    EXPECT_EQ(toolFrame->tool.m_Name, "BallMill-3mm");
    EXPECT_TRUE(toolFrame->tool.m_Vertices.IsEmpty());

    // A taper of 90 degrees has no flank to build, cross-section or not.
    g_messages.clear();
    GiveCrossSection();
    CTool flat = MakeTool("VBit-flat", 2, true, 6.0, 10.0);
    flat.m_Taper = 90.0;
    toolFrame->SelectTool(flat);
    EXPECT_EQ(g_messages, std::vector<std::string>{"Tool Creation Failure"});
    EXPECT_EQ(toolFrame->m_CurrentTool.m_Name, "VBit-flat");
    EXPECT_EQ(toolFrame->m_CurrentTool.m_Taper, 90.0);
}

// A DXF reader that appends a round cross-section, or fails.
struct SectionReader : tessarin::DocumentServices {
    SectionReader() { previous = tessarin::SetDocumentServices(this); }
    ~SectionReader() override { tessarin::SetDocumentServices(previous); }
    bool ReadDxfPolylines(const CString& path, CPolylineList& into) override
    {
        paths.emplace_back(path.GetString());
        if (fails) return false;
        CArray<GLPoint>& s = *into.GetPolyline(into.GetSize());
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159265358979 / 4;
            s.Add(GLPoint(0.5 * std::cos(a), 0.5 * std::sin(a), 0, 0));
        }
        return true;
    }
    tessarin::DocumentServices* previous = nullptr;
    std::vector<std::string> paths;
    bool fails = false;
};

TEST_F(ToolShape, CrossSectionFromTheShippedDrawingIsWhatTheToolIsBuiltFrom)
{
    SectionReader reader;
    reader.fails = true;
    EXPECT_FALSE(toolFrame->LoadToolShape());
    reader.fails = false;
    // a second read replaces the first: the section stays contour 0 and alone
    ASSERT_TRUE(toolFrame->LoadToolShape());
    ASSERT_TRUE(toolFrame->LoadToolShape());
    ASSERT_EQ(reader.paths.size(), 3u);
    const std::string& path = reader.paths.back();
    EXPECT_EQ(path, std::string(resources.path()) + "/main/tspin.dxf");
    EXPECT_EQ(toolFrame->tool.m_Contours.GetSize(), 1);
    EXPECT_EQ(toolFrame->tool.m_Contours.GetPolyline(0)->GetSize(), 8);

    g_bMetric = 1;
    CTool t = MakeTool("EndMill-6mm", 0, true, 6.0, 20.0);
    toolFrame->SelectTool(t);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(toolFrame->tool.m_Vertices.GetSize(), 8 + 20 * 8);
}

TEST_F(ToolShape, ShippedCrossSectionIsReadAndAnEndMillIsBuiltFromIt)
{
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile((g_shippedResources + "/main/tspin.dxf").c_str(), bytes));
    platform::CreateFolders(resources.File("main"));
    ASSERT_TRUE(platform::WriteWholeFileAtomic(resources.File("main/tspin.dxf"), bytes));

    ASSERT_TRUE(toolFrame->LoadToolShape());
    ASSERT_EQ(toolFrame->tool.m_Contours.GetSize(), 1);
    const int n = toolFrame->tool.m_Contours.GetPolyline(0)->GetSize();
    g_bMetric = 1;
    CTool t = MakeTool("EndMill-6mm", 0, true, 6.0, 20.0);
    toolFrame->SelectTool(t);
    EXPECT_TRUE(g_messages.empty());
    // the tip cap and twenty rings of the fluted section
    EXPECT_EQ(toolFrame->tool.m_Vertices.GetSize(), n + 20 * n);
}

}  // namespace
