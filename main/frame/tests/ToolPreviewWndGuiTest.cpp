// The Tool Crib's cutter picture on screen: the aspect of a 200 x 100 window, an empty
// window left black, a slit saw centred edge-on, an end mill standing near the bottom,
// and in the dialog itself the cutter turning between two shots.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdlib>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/exchange/DXFImportAdapter.h"
#include "main/frame/ToolBox.h"
#include "main/frame/ToolPreviewWnd.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "main/view/MeshBuilder.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"

namespace {

// The static cast is unchecked, so it relies on the preview's canvas really being a GLCanvasBase.
platform::GLCanvasBase* CanvasOf(const CToolPreviewWnd& w)
{
    return static_cast<platform::GLCanvasBase*>(w.Canvas());
}

// Paints until the canvas has drawn that many more frames; its pixels.
platform::Image Frames(platform::GLCanvasBase* canvas, int frames)
{
    // Counting from the present total leaves out frames drawn before the call.
    const int before = canvas->FrameCount();
    platform::testing::WaitFor(
        [&] {
            // Each poll asks for a repaint again, since paint requests can merge into one and
            // callers may want two frames.
            canvas->Refresh(false);
            return canvas->FrameCount() >= before + frames;
        },
        std::chrono::seconds(20));
    // An EXPECT, because gtest's ASSERT macros need a function that returns void; after a timeout
    // the pixels are still read and returned.
    EXPECT_GE(canvas->FrameCount(), before + frames);
    return canvas->ReadBack(3);
}

void Save(const platform::Image& img, const char* name)
{
    // Pictures are written only when TESSARIN_BIN_DIR is set, and they go to the folder above it.
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, CString("../") + name), img);
}

// The gradient is the same along a row: the tool is what differs from the row's
// left end. Rows and count of those pixels.
struct Shape {
    // Both rows are inclusive and stay -1 when no pixel differs.
    int pixels = 0, top = -1, bottom = -1;
    double rowCentre = 0;
};
Shape ToolPixels(const platform::Image& img)
{
    Shape s;
    double sum = 0;
    for (int y = 0; y < img.height; ++y) {
        // Column 1 is the row's reference, so the tool must not reach that far left, or tool and
        // background would swap roles.
        const BYTE* edge = img.Pixel(1, y);
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            // The three channel differences are added: 10 + 10 + 9 = 29 is still background, 30
            // counts as tool.
            if (std::abs(p[0] - edge[0]) + std::abs(p[1] - edge[1]) + std::abs(p[2] - edge[2]) < 30)
                continue;
            ++s.pixels;
            sum += y;
            // Rows are scanned downwards, so the first hit fixes top and the last one leaves
            // bottom.
            if (s.top < 0) s.top = y;
            s.bottom = y;
        }
    }
    // Without any tool pixel rowCentre stays 0 and nothing is divided by zero.
    if (s.pixels) s.rowCentre = sum / s.pixels;
    return s;
}

// Each test gets a frame with a 200 x 100 panel that the preview's canvas fills. BuildTool hands
// the preview a shape, and Frames then has it painted and read back.
class ToolPreviewWndGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        // The unit flag is global, so its old value is kept for TearDown to put back.
        m_metric = g_bMetric;
        g_bMetric = 1;
        frame = new wxFrame(nullptr, wxID_ANY, "preview");
        place = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Proportion 0 without wxEXPAND keeps the panel at its own size, which the pixel checks
        // count on.
        sizer->Add(place, 0);
        frame->SetSizerAndFit(sizer);
        frame->Show();
        ASSERT_TRUE(platform::testing::WaitForShown(frame));
        ASSERT_TRUE(preview.CreateIn(place));
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(preview.Canvas(), 1, wxEXPAND);
        place->SetSizer(fill);
        place->Layout();
        // The aspect is checked against exact window sizes, so no test may start before the canvas
        // has taken the panel's size.
        ASSERT_TRUE(platform::testing::WaitFor(
            [&] { return preview.Canvas()->GetClientSize() == place->GetClientSize(); }));
        ASSERT_TRUE(platform::testing::WaitForPaint(frame));
    }
    void TearDown() override
    {
        // wxWidgets does not delete a top-level window inside Destroy but later, from its event
        // loop.
        frame->Destroy();
        platform::testing::Settle();
        g_bMetric = m_metric;
    }
    // The shipped cutter section as contour 0, then the builder's shape of that type.
    void BuildTool(int type, double diameter, double flute)
    {
        tool.m_Type = type;
        // One test builds two shapes on the same tool, so the former contours are dropped before
        // the section is read.
        tool.m_Contours.RemoveAll();
        const CString section =
            platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "tspin.dxf");
        // A failed ASSERT returns from BuildTool only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(tessarin::ReadDxfPolylines(section, tool.m_Contours));
        ASSERT_TRUE(CMeshBuilder().BuildToolMesh(&tool, diameter, 0, flute, diameter, 0));
        // The end mill test derives the expected lower edge from these bounds, so they are
        // measured after the mesh is built and before the preview draws.
        db.ComputeObjectBounds(&tool);
        tool.MarkForRebuild();
        preview.SetObject(&tool);
        preview.Repaint();
    }

    wxFrame* frame = nullptr;
    wxPanel* place = nullptr;
    C3DDatabase db;
    CToolPreviewWnd preview;
    C3DObject tool;
    BYTE m_metric = 1;
};

TEST_F(ToolPreviewWndGui, EmptyWindowIsBlackAndTheAspectFollowsTheLongerSide)
{
    const platform::Image empty = Frames(CanvasOf(preview), 2);
    ASSERT_EQ(empty.width, 200);
    ASSERT_EQ(empty.height, 100);
    // The longer side gets 100 / 200 = 0.5 and the shorter one stays at 1.
    EXPECT_DOUBLE_EQ(preview.m_AspectX, 0.5);
    EXPECT_DOUBLE_EQ(preview.m_AspectY, 1.0);
    int lit = 0;
    for (int y = 0; y < empty.height; ++y)
        for (int x = 0; x < empty.width; ++x) {
            const BYTE* p = empty.Pixel(x, y);
            // The comparison yields 0 or 1 before it is added, so this counts pixels and not
            // brightness.
            lit += p[0] + p[1] + p[2] > 0;
        }
    EXPECT_EQ(lit, 0) << "nothing but the clear colour without a tool";

    // A square window keeps both at 1.
    place->SetMinSize(wxSize(120, 120));
    // Fit sizes the frame from the panel's new minimum, and the canvas follows through the panel's
    // own sizer.
    frame->Fit();
    platform::testing::WaitFor([&] { return preview.Canvas()->GetClientSize() == wxSize(120, 120); });
    // A frame is drawn at the new size before the members are read.
    Frames(CanvasOf(preview), 1);
    EXPECT_EQ(preview.m_Width, 120);
    EXPECT_DOUBLE_EQ(preview.m_AspectX, 1.0);
    EXPECT_DOUBLE_EQ(preview.m_AspectY, 1.0);
}

TEST_F(ToolPreviewWndGui, SlitSawIsCentredAndEndMillStandsOnTheBottomBand)
{
    BuildTool(3, 20, 2);
    const platform::Image saw = Frames(CanvasOf(preview), 2);
    Save(saw, "tool-preview-saw.png");
    // The saw's view reaches equally far above and below zero.
    EXPECT_DOUBLE_EQ(preview.m_Bottom, -preview.m_Top);
    const Shape s = ToolPixels(saw);
    EXPECT_GT(s.pixels, 200) << "the saw is drawn";
    // With 100 rows the centre may lie between 42 and 58.
    EXPECT_NEAR(s.rowCentre, saw.height / 2.0, saw.height * 0.08) << "centred vertically";

    BuildTool(0, 6, 12);
    const platform::Image mill = Frames(CanvasOf(preview), 2);
    Save(mill, "tool-preview-mill.png");
    // The height comes from the measured bounds: a tool 30 tall gives a lower edge of -6.
    const double c = tool.m_BoundsMax.z - tool.m_BoundsMin.z;
    EXPECT_DOUBLE_EQ(preview.m_Bottom, -c / 5);
    const Shape m = ToolPixels(mill);
    EXPECT_GT(m.pixels, 200) << "the mill is drawn";
    // The window runs from -c/5 to the top: the tool's foot sits in the lower part.
    EXPECT_GT(m.bottom, mill.height / 2) << "it stands low in the window";
    EXPECT_LT(m.top, mill.height / 2);
    // The background is a vertical gradient: light at the bottom, dark at the top.
    const BYTE* low = mill.Pixel(1, mill.height - 2);
    // Image rows count from the top, so row 1 is high and row 98 is low; column 1 is background,
    // as in ToolPixels.
    const BYTE* high = mill.Pixel(1, 1);
    EXPECT_GT(low[1], high[1] + 20);
}

TEST(ToolCribPreviewGui, TheCutterTurnsOnTheDialogsTimer)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    g_DataFolder = home.File("data");
    // One known mill replaces whatever the global table held, so the picture does not depend on
    // earlier tests.
    g_ToolTable.RemoveAll();
    CTool mill;
    mill.m_Name = "Em6-2F";
    mill.m_Diameter = mill.m_BottomFlat = 6;
    mill.m_FluteLength = 12;
    g_ToolTable.Add(mill);
    g_ProfileSettings.SetInt("LastToolNum", 0);
    CTessarinMentriDoc doc;  // the preview's box is measured by the project's database
    // The factory is shared by the whole process, so the former one is kept to be put back.
    const tessarin::ToolPreviewFactory before =
        tessarin::SetToolPreviewFactory(&CToolPreviewWnd::Make);
    {
        // The inner block ends the dialog's life before the factory, the tool table and the data
        // folder are reset.
        CToolBox dlg;
        ASSERT_TRUE(dlg.Create(CToolBox::Template()));
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(view, nullptr);
        view->Show(true);
        ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));
        const wxRect whole = view->Window()->GetScreenRect();
        EXPECT_LE(whole.GetWidth(), 1366);
        EXPECT_LE(whole.GetHeight(), 768);
        wxWindow* place = view->Widget(CToolBox::kPreviewPlace);
        ASSERT_NE(place, nullptr);
        EXPECT_FALSE(place->IsShown()) << "the canvas stands in its place";
        platform::GLCanvasBase* canvas = nullptr;
        // The canvas is a sibling of the hidden placeholder and not its child, so it is found by
        // type among the parent's children.
        for (wxWindow* w : place->GetParent()->GetChildren())
            if (auto* c = dynamic_cast<platform::GLCanvasBase*>(w)) canvas = c;
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(canvas->IsShownOnScreen());
        EXPECT_GE(canvas->GetClientSize().x, 140);
        const platform::Image first = Frames(canvas, 1);
        Save(first, "tool-crib-cutter.png");
        EXPECT_GT(ToolPixels(first).pixels, 300) << "the cutter is drawn";
        if (const char* out = std::getenv("TESSARIN_CRIB_SHOT")) {
            // wxImage can write a PNG only once a handler for that format is registered.
            wxInitAllImageHandlers();
            platform::testing::GrabScreen(view->Window())
                .SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
        }
        // A few 100 ms ticks of the dialog's own timer, without repaints asked here.
        const int frames = canvas->FrameCount();
        platform::testing::WaitFor([&] { return canvas->FrameCount() >= frames + 3; });
        EXPECT_GE(canvas->FrameCount(), frames + 3) << "each tick repaints";
        // OpenGL reads from the current context, so this canvas's own is selected first.
        canvas->MakeCurrent();
        const platform::Image later = canvas->ReadBack(3);
        Save(later, "tool-crib-cutter-turned.png");
        int changed = 0;
        for (int y = 0; y < first.height; ++y)
            for (int x = 0; x < first.width; ++x) {
                const BYTE* p = first.Pixel(x, y);
                const BYTE* q = later.Pixel(x, y);
                // A pixel counts once, when its channel differences add up to more than 30, so
                // slight changes of shade do not pass as turning. The first picture's size bounds
                // both, so the canvas must keep its size between the shots.
                changed +=
                    std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
            }
        EXPECT_GT(changed, 30) << "the flutes turned";
        dlg.DestroyWindow();
    }
    tessarin::SetToolPreviewFactory(before);
    g_ToolTable.RemoveAll();
    g_DataFolder.Empty();
}

}  // namespace
