// STL meshes on the 1366x768 screen: "Import STL" from the File menu with a
// scripted file brings up "Scale STL" with the lit sphere in its preview; OK
// puts the mesh group into the drawing. "Slicing" on it shows the planar
// overlay and, cylindrical and unwrapped, the flat rings, and saves a CLI.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "companion/dialogs/ScaleStl.h"
#include "companion/dialogs/SlicerDlg.h"
#include "companion/dialogs/StlDisplay.h"
#include "companion/document/PlumoCommands.h"
#include "companion/exchange/FileLoader.h"
#include "companion/frame/DialogSlots.h"
#include "companion/frame/ExchangeSlots.h"
#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoApp.h"
#include "companion/frame/tests/ShownFrame.h"
#include "companion/view/PlumoViewCanvas.h"
#include "platform/core/File.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

namespace {

// A UV sphere of radius r about c, outward triangles.
std::vector<GLPoint> Sphere(double r, GLPoint c, int slices = 24, int stacks = 12)
{
    std::vector<GLPoint> out;
    // Row j runs from the pole at +z (j = 0) to the one at -z (j = stacks). Column i = slices
    // comes back to i = 0 within rounding, so the mesh closes round the axis.
    auto at = [&](int i, int j) {
        const double th = std::numbers::pi * j / stacks, ph = 2 * std::numbers::pi * i / slices;
        return GLPoint(c.x + r * std::sin(th) * std::cos(ph), c.y + r * std::sin(th) * std::sin(ph),
                       c.z + r * std::cos(th), 0.0);
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const GLPoint a = at(i, j), b = at(i + 1, j), p = at(i + 1, j + 1), d = at(i, j + 1);
            // In the first row a and b both sit on the pole, and in the last row d and p do, so
            // the triangle that would have no area is left out there. With 24 slices and 12 stacks
            // that leaves 2 * 24 * 12 - 48 = 528 triangles, or 1584 points.
            if (j > 0) out.insert(out.end(), {a, d, b});
            if (j < stacks - 1) out.insert(out.end(), {b, d, p});
        }
    return out;
}

struct Pixels {
    int lit = 0;    // neither black nor white: the shaded solid
    int white = 0;  // the overlay's colour
};

// Only the first three channels count. Exact white goes to the overlay and any other sum above 30
// to the solid, so (10, 10, 10) still passes as background.
Pixels Count(const platform::Image& img)
{
    Pixels p;
    // The step is the channel count, so a fourth channel is passed over; an empty image gives two
    // zeros.
    for (size_t i = 0; i + 2 < img.pixels.size(); i += img.channels) {
        const int r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2];
        if (r == 255 && g == 255 && b == 255)
            ++p.white;
        else if (r + g + b > 30)
            ++p.lit;
    }
    return p;
}

class StlOnScreen : public frametest::ShownFrame {
protected:
    void InstallSeams() override
    {
        zarn::FillDialogSlots();
        zarn::FillExchangeSlots();
    }
    void TearDown() override
    {
        // The slots are emptied first, while what the base class set up still stands.
        zarn::ClearDialogSlots();
        zarn::ClearExchangeSlots();
        ShownFrame::TearDown();
    }
    // Runs step on a timer while a modal dialog runs, until it says done.
    void WhileModal(std::function<bool()> step, std::function<void()> start)
    {
        // start blocks in the dialog's own event loop, and that loop delivers the timer's events,
        // so step is tried every 50 ms. done latches: once step has returned true it is not run
        // again, and if start returns before that, the test fails.
        bool done = false;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!done) done = step();
        });
        poll.Start(50);
        start();
        poll.Stop();
        EXPECT_TRUE(done);
    }
    // The preview once it has painted at least frames times, or null. A step's
    // invalidations can merge into one paint, so the wait asks for more itself.
    static platform::GLCanvasBase* Painted(CStlDisplay& p, int frames)
    {
        // A null result means "not yet": the caller's step returns false and the next tick tries
        // again. Each try that falls short asks for one more paint, so the frame count keeps
        // moving even when nothing else changes the preview.
        auto* c = static_cast<platform::GLCanvasBase*>(p.Canvas());
        if (!c || !c->IsShownOnScreen()) return nullptr;
        if (p.FrameCount() >= frames) return c;
        p.Invalidate();
        return nullptr;
    }
    static void ExpectWholeOnScreen(CDialog& dlg, CStlDisplay& p, const char* name)
    {
        // A failed assertion leaves only this helper; the step that called it carries on.
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(view, nullptr) << name;
        const wxRect whole = wxGetTopLevelParent(view->Window())->GetScreenRect();
        EXPECT_TRUE(wxDisplay(0u).GetGeometry().Contains(whole))
            << name << " " << whole.x << "," << whole.y << " " << whole.width << "x"
            << whole.height;
        // A visible part as large as the canvas itself means that nothing of the preview is cut
        // off.
        EXPECT_EQ(platform::testing::VisiblePart(p.Canvas()).GetSize(), p.Canvas()->GetSize())
            << name;
        EXPECT_GE(p.Canvas()->GetSize().x, 200) << name;
    }
    static void Save(const platform::Image& img, const char* name)
    {
        // Without the environment variable the test checks the same things and just keeps no
        // pictures.
        if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
            platform::SaveImage(CString(bin) + "/../tests/" + name, img);
    }
};

}  // namespace

TEST_F(StlOnScreen, ImportScaleSliceAndSaveACli)
{
    // A 20 mm sphere, off the origin: the import centres it.
    VCadGroup source;
    source.hasOutline = true;
    // Twelve stacks put a ring on the equator and 24 slices put points at both ends of its x axis,
    // so the width is 20 and not a little less.
    source.solidVertices = Sphere(10.0, GLPoint(30, 5, 12, 0));
    const CString stl = home.File("sphere.stl");
    ASSERT_TRUE(CFileLoader().WriteBinaryStl(stl, &source));

    // Set only while DoModal runs, because dlg lives on the slot's stack. Null tells the polling
    // step that there is no dialog to look at yet.
    CScaleStl* scale = nullptr;
    GetPlumoDialogs().ScaleStl = [&](VCadGroup* g) {
        CScaleStl dlg(g);
        scale = &dlg;
        const bool ok = dlg.DoModal() == IDOK;
        scale = nullptr;
        return ok;
    };
    // The file choice has to be waiting before the menu command runs, since the command blocks
    // until its dialogs are done.
    prompts.ChooseFilePath(stl);
    WhileModal(
        [&] {
            if (!scale) return false;
            platform::GLCanvasBase* c = Painted(*scale->m_pPreview, 2);
            if (!c) return false;
            ExpectWholeOnScreen(*scale, *scale->m_pPreview, "Scale STL");
            const platform::Image img = c->ReadBack();
            Save(img, "zarn-scale-stl.png");
            EXPECT_GT(Count(img).lit, 2000) << "the lit sphere";
            scale->UserClick(IDOK);
            return true;
        },
        [&] { frame->m_wndMenuBar.UserChoose(ID_IMPORT_STL); });

    CPlumoDoc& doc = *app.GetDocument();
    VCadGroup* mesh = nullptr;
    for (VCadGroup* g : doc.m_Drawing.m_Groups)
        if (g->hasOutline) mesh = g;
    ASSERT_NE(mesh, nullptr) << "the mesh is in the drawing";
    mesh->UpdateBounds();
    EXPECT_NEAR(mesh->solidBox.Width(), 20.0, 0.1);
    // The sphere was written with its centre at x = 30, so a centre at 0 shows that the import
    // moved it.
    EXPECT_NEAR(mesh->solidBox.Center().x, 0.0, 1e-9);
    ASSERT_FALSE(mesh->contours.empty());
    // OnSliceStl takes no argument, so the mesh is marked as selected beforehand, both on its
    // contour and on the group.
    mesh->contours[0]->selection = 1;
    mesh->selected = 1;

    CSlicerDlg* slicer = nullptr;
    GetPlumoDialogs().Slicer = [&](VCadGroup* g) {
        CSlicerDlg dlg(g);
        slicer = &dlg;
        dlg.DoModal();
        slicer = nullptr;
    };
    const CString cli = home.File("sphere.cli");
    // stage is the next step of the script, and frames is the preview's paint count when the last
    // step ran.
    int stage = 0, frames = 0;
    Pixels planar, flat;
    WhileModal(
        [&] {
            if (!slicer) return false;
            CStlDisplay& p = *slicer->m_pPreview;
            // Asks for two paints beyond the last step's count, so that the picture read back
            // shows what that step's clicks did. If step 0 ran at frame 3, step 1 waits for frame
            // 5.
            platform::GLCanvasBase* c = Painted(p, frames + 2);
            if (!c) return false;
            frames = p.FrameCount();
            switch (stage++) {
                case 0:
                    ExpectWholeOnScreen(*slicer, p, "Slicing");
                    slicer->UserSetText(CSlicerDlg::IDC_STEP, "1");
                    slicer->UserClick(CSlicerDlg::IDC_SLICE);
                    return false;
                case 1: {
                    // Each stage first reads the result of the stage before it and only then makes
                    // the clicks for the next.
                    const platform::Image img = c->ReadBack();
                    Save(img, "zarn-slicing-planar.png");
                    planar = Count(img);
                    slicer->UserClick(CSlicerDlg::IDC_CYLINDRICAL);
                    slicer->UserClick(CSlicerDlg::IDC_SLICE);
                    slicer->UserClick(CSlicerDlg::IDC_UNWRAP);
                    return false;
                }
                case 2: {
                    const platform::Image img = c->ReadBack();
                    Save(img, "zarn-slicing-unwrapped.png");
                    flat = Count(img);
                    // The path is scripted before OK is clicked, because that click starts the
                    // save that asks for it.
                    prompts.ChooseFilePath(cli);
                    slicer->UserClick(IDOK);
                    return true;
                }
            }
            return true;
        },
        [&] { doc.OnSliceStl(); });
    // The counts start at zero, so a stage that was not reached fails here too.
    EXPECT_GT(planar.lit, 2000) << "the lit sphere under the planar overlay";
    EXPECT_GT(planar.white, 200) << "the slice contours";
    EXPECT_GT(flat.white, 200) << "the unwrapped rings";
    EXPECT_LT(flat.lit, planar.lit / 4) << "unwrapped, the solid is hidden";
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(cli, text));
    EXPECT_NE(text.find("$$POLYLINE / 1,"), std::string::npos);
}
