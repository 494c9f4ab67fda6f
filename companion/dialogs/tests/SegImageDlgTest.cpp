// "Segment Image" over a group's photo, driven by control id: the radii from
// the sliders, Preview, Full Process on the worker, OK and Cancel with the
// photo put back or kept, runs refused or stopped while busy, and a drawn
// photograph traced into contours that leave the program as SVG.
#include "companion/dialogs/SegImageDlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "companion/document/PhotoImage.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/BoardExport.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/ui/UiLoop.h"

namespace {

using namespace zarn_test;

// Kept at namespace scope so that the captureless UpdateTexture lambda can count its calls; SetUp
// zeroes it for each test.
int g_textureUpdates = 0;

// Opens the dialog over a synthetic photo and waits for its runs. A test builds a group with
// PhotoGroup, shows the dialog with Open, sets the sliders with Slide, clicks a run button and
// calls Finish before looking at the result.
class SegmentImageDialog : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        g_textureUpdates = 0;
        GetPlumoServices().UpdateTexture = [](CPhotoImage* p, int, bool) {
            ++g_textureUpdates;
            p->textureName = 5;
        };
    }
    void TearDown() override
    {
        // The dialog holds pointers to the drawing, so it goes first. Whatever its run left in the
        // UI queue is then worked off while the document still exists.
        m_dlg.reset();
        platform::Manual().RunPending();
        PolygonDocument::TearDown();
    }
    // A group of the given box whose photo is w x h grey pixels: a light,
    // slightly grainy ground with a dark block over columns 500..699 of a
    // 1000-pixel width.
    VCadGroup* PhotoGroup(double x0, double y0, double x1, double y1, int w = 1000, int h = 100)
    {
        VCadGroup* g = Group({Rect(x0, y0, x1, y1)}, "photo");
        g->photo = new CPhotoImage;
        CPhotoImage& p = *g->photo;
        p.width = w;
        p.height = h;
        p.bytesPerPixel = 1;
        p.pixels.assign(static_cast<size_t>(w) * h, 220);
        // The grain cycles through 218, 220, 222, 219, 221, so the ground is never one flat value
        // yet stays far from the block's 30.
        for (size_t i = 0; i < p.pixels.size(); ++i)
            p.pixels[i] = static_cast<BYTE>(218 + i * 7 % 5);
        // For 1000 x 100 pixels the block covers rows 20 to 79 and columns 500 to 699, which
        // leaves ground on all four sides.
        for (int r = h / 5; r < h * 4 / 5; ++r)
            for (int c = w / 2; c < w * 7 / 10; ++c) p.pixels[static_cast<size_t>(r) * w + c] = 30;
        return g;
    }
    // The fixture owns the dialog. A second call replaces it, so a reference from an earlier call
    // must not be used afterwards.
    CSegImageDlg& Open(VCadGroup* g)
    {
        m_dlg = std::make_unique<CSegImageDlg>(g, &d);
        EXPECT_TRUE(m_dlg->Create(CSegImageDlg::IDD));
        m_dlg->ShowWindow(SW_SHOW);
        return *m_dlg;
    }
    // Lets the run end: its result is taken in by the UI thread's queue.
    void Finish(CSegImageDlg& dlg)
    {
        // Waits at most about a minute, 12000 rounds of 5 ms. The queue has to be pumped here
        // because a run that has ended still counts as busy until its result is taken in. A failed
        // ASSERT leaves only this function, so the calling test carries on.
        for (int i = 0; i < 12000 && dlg.Busy(); ++i) {
            platform::Manual().RunPending();
            if (dlg.Busy()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(dlg.Busy()) << "the run did not end";
    }
    void Slide(CSegImageDlg& dlg, double colour, double spatial)
    {
        dlg.m_ColorSlider.SetPos(colour);
        dlg.m_SpatialSlider.SetPos(spatial);
    }

    OwnSettingsKey settings{{"IColor", "ISpatial"}};
    platform::ScriptedPrompts prompts;
    std::unique_ptr<CSegImageDlg> m_dlg;
};

TEST_F(SegmentImageDialog, SlidersGiveTheRadiiOfEachRun)
{
    EXPECT_EQ(CSegImageDlg::SpatialRadius(0), 3);
    EXPECT_EQ(CSegImageDlg::SpatialRadius(99), 12);
    VCadGroup* g = PhotoGroup(0, 0, 100, 10);
    CSegImageDlg& dlg = Open(g);
    EXPECT_EQ(dlg.m_ColorSlider.GetPos(), 10) << "the stored default";
    EXPECT_EQ(dlg.m_ColorSlider.Caption(), "Color Radius %");
    // The two buttons differ at the low end of the colour slider: position 0 gives 0.1 for Preview
    // but 2 for Full Process, while position 30 gives 15 for both. The spatial radius does not
    // depend on the button.
    const struct {
        double colour, spatial;
        int button;
        double colourRadius;
        int spatialRadius;
    } cases[] = {{0, 0, CSegImageDlg::IDC_PREVIEW, 0.1, 3},
                 {1, 99, CSegImageDlg::IDC_PREVIEW, 0.1, 12},
                 {0, 0, CSegImageDlg::IDC_FULL_PROCESS, 2, 3},
                 {30, 45, CSegImageDlg::IDC_FULL_PROCESS, 15, 7},
                 {30, 45, CSegImageDlg::IDC_PREVIEW, 15, 7}};
    for (const auto& k : cases) {
        Slide(dlg, k.colour, k.spatial);
        dlg.UserClick(k.button);
        // The radii are read before Finish, so they must already be in the photo when the click
        // returns. Finish then has to end the run, or the next case's click would be refused as
        // busy.
        EXPECT_DOUBLE_EQ(g->photo->colourRadius, k.colourRadius) << k.colour;
        EXPECT_EQ(g->photo->spatialRadius, k.spatialRadius) << k.spatial;
        Finish(dlg);
    }
    EXPECT_FALSE(platform::SettingsStore::Current().Has("Settings", "IColor")) << "never written";
}

TEST_F(SegmentImageDialog, PreviewShowsAThumbnailAndCancelPutsThePhotoBack)
{
    VCadGroup* g = PhotoGroup(0, 0, 100, 10);
    const std::vector<BYTE> before = g->photo->pixels;
    CSegImageDlg& dlg = Open(g);
    Slide(dlg, 20, 10);
    dlg.UserClick(CSegImageDlg::IDC_PREVIEW);
    Finish(dlg);
    // The thumbnail keeps the photo's proportions: 1000 x 100 becomes 350 x 35.
    EXPECT_EQ(g->photo->width, 350);
    EXPECT_EQ(g->photo->height, 35);
    EXPECT_TRUE(d.m_PreviewLines.empty()) << "a preview traces nothing";
    EXPECT_GE(g_textureUpdates, 1);
    dlg.UserClick(IDCANCEL);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(g->photo->width, 1000);
    EXPECT_EQ(g->photo->height, 100);
    EXPECT_EQ(g->photo->pixels, before);
    EXPECT_EQ(d.GetContourCount(), 1) << "only the group's frame";
}

TEST_F(SegmentImageDialog, OkMakesOneContourPerOutlineInTheGroupsBox)
{
    // The same run is made without and with Keep clicked. Only the fate of the photo may differ;
    // the contours and the single undo step are the same.
    for (const bool keep : {false, true}) {
        d.DeleteAll();
        // Reset on each pass so that the check for one snapshot counts this pass alone.
        m_doc.m_UndoCounter = 0;
        VCadGroup* g = PhotoGroup(20, 5, 120, 15);
        const std::vector<BYTE> before = g->photo->pixels;
        CSegImageDlg& dlg = Open(g);
        Slide(dlg, 20, 10);
        if (keep) dlg.UserClick(CSegImageDlg::IDC_KEEP);
        dlg.UserClick(CSegImageDlg::IDC_FULL_PROCESS);
        Finish(dlg);
        // The ground's frame and the block's outline, in drawing units.
        ASSERT_EQ(d.m_PreviewLines.size(), 3u);
        // Entry 0 is the ground's frame and entry 1 the block. The third entry gives no contour,
        // which is why OK adds two and not three.
        double blockLeft = 1e9;
        for (const GLPoint& p : d.m_PreviewLines[1]) blockLeft = std::min(blockLeft, p.x);
        EXPECT_NEAR(blockLeft, 20 + 50, 0.1) << "column 500 of 1000 on a box of 100";
        for (const GLPoint& p : d.m_PreviewLines[0]) {
            EXPECT_GE(p.y, 5 - 0.1);
            EXPECT_LE(p.y, 15 + 0.1);
        }
        const int frames = d.GetContourCount();
        dlg.UserClick(IDOK);
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_EQ(d.GetContourCount(), frames + 2);
        EXPECT_TRUE(d.m_PreviewLines.empty());
        EXPECT_EQ(Snapshots(), 1) << "one step back takes the outlines away";
        for (int i = frames; i < d.GetContourCount(); ++i) {
            EXPECT_TRUE(OnlyLines(d.GetContour(i)));
            EXPECT_TRUE(d.GetContour(i)->IsClosed());
        }
        if (keep)
            EXPECT_NE(g->photo->pixels, before) << "the segmented photo is kept";
        else
            EXPECT_EQ(g->photo->pixels, before);
    }
}

TEST_F(SegmentImageDialog, PreviewThenOkAddsNothing)
{
    VCadGroup* g = PhotoGroup(0, 0, 100, 10);
    CSegImageDlg& dlg = Open(g);
    // A preview leaves m_PreviewLines empty, so OK finds no outline to turn into a contour and
    // only has to restore the full-size photo.
    dlg.UserClick(CSegImageDlg::IDC_PREVIEW);
    Finish(dlg);
    dlg.UserClick(IDOK);
    EXPECT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(Snapshots(), 0) << "no snapshot for nothing";
    EXPECT_EQ(g->photo->width, 1000) << "back at full size";
}

TEST_F(SegmentImageDialog, WhileBusyRunsAreRefusedAndCancelOrOkStopTheWorker)
{
    // With 750 rows in place of 100 the worker has 7.5 times the usual pixels, which lengthens the
    // run that the following clicks must meet.
    VCadGroup* g = PhotoGroup(0, 0, 100, 75, 1000, 750);
    const std::vector<BYTE> before = g->photo->pixels;
    CSegImageDlg& dlg = Open(g);
    dlg.UserClick(CSegImageDlg::IDC_FULL_PROCESS);
    ASSERT_TRUE(dlg.Busy());
    dlg.UserClick(CSegImageDlg::IDC_PREVIEW);
    EXPECT_EQ(prompts.LastText(), CSegImageDlg::kBusyPreview);
    dlg.UserClick(CSegImageDlg::IDC_FULL_PROCESS);
    EXPECT_EQ(prompts.LastText(), CSegImageDlg::kBusyFullProcess);
    // Cancel asks the run to stop; the dialog stays until it has.
    dlg.UserClick(IDCANCEL);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.m_bAbort);
    Finish(dlg);
    EXPECT_FALSE(dlg.m_bAbort) << "cleared for the next run";
    // The first Cancel only stopped the run; with nothing running, this second one closes the
    // dialog.
    dlg.UserClick(IDCANCEL);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(g->photo->pixels, before);

    // OK while busy waits for the stopped run and keeps none of it.
    CSegImageDlg& again = Open(g);
    again.UserClick(CSegImageDlg::IDC_FULL_PROCESS);
    again.UserClick(IDOK);
    // No Finish is called here: unlike Cancel, OK must return with the run already ended and the
    // dialog closed.
    EXPECT_FALSE(again.Busy());
    EXPECT_FALSE(again.IsWindowVisible());
    EXPECT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(Snapshots(), 0);
}

// Distance from a point to the segment a-b.
double ToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    // t is the position of the nearest point along a-b, clamped so that points beyond an end
    // measure to that end. For a = (0, 0) and b = (10, 0), the point (5, 3) gives t = 0.5 and
    // distance 3, while (14, 3) gives t = 1 and distance 5. The two ends must differ, since the
    // squared length is the divisor.
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// The outline is closed by repeating its first point at the end, because the code that walks it
// takes consecutive pairs as sides and adds no closing side itself.
struct Shape {
    const char* name;
    std::vector<std::pair<double, double>> outline;  // corners, or samples of a circle
};

std::vector<Shape> DrawnShapes()
{
    // As MakeShapes.py draws them, in pixel columns and rows.
    Shape disc{"disc", {}};
    // Steps of 5 degrees on a circle of radius 25; k = 72 comes back to the start and closes the
    // outline.
    for (int k = 0; k <= 72; ++k)
        disc.outline.emplace_back(50 + 25 * std::cos(k * M_PI / 36),
                                  50 + 25 * std::sin(k * M_PI / 36));
    return {disc,
            {"rectangle", {{110, 25}, {169, 25}, {169, 74}, {110, 74}, {110, 25}}},
            {"triangle", {{30, 135}, {90, 135}, {60, 95}, {30, 135}}}};
}

double ToOutline(const Shape& s, double x, double y)
{
    // Stays at 1e9 if the outline has fewer than two points, so such a shape never counts as near.
    double best = 1e9;
    for (size_t i = 0; i + 1 < s.outline.size(); ++i)
        best = std::min(best, ToSegment(x, y, s.outline[i].first, s.outline[i].second,
                                        s.outline[i + 1].first, s.outline[i + 1].second));
    return best;
}

TEST_F(SegmentImageDialog, ADrawnPhotographTracesIntoOneContourPerShapeThatRendersAsSvg)
{
    platform::Image image;
    // Names the folder that holds Shapes.png and has to be set in the environment before the test
    // runs.
    const std::string data = std::getenv("TESSARIN_TEST_DATA");
    ASSERT_TRUE(platform::LoadImage((data + "/Shapes.png").c_str(), image, 0));
    // One drawing unit per pixel: column c at x = c, row r at y = 150 - r.
    VCadGroup* g = Group({Rect(0, 0, 200, 150)}, "photo");
    g->photo = new CPhotoImage;
    g->photo->width = image.width;
    g->photo->height = image.height;
    g->photo->bytesPerPixel = image.channels;
    g->photo->pixels = image.pixels;
    CSegImageDlg& dlg = Open(g);
    Slide(dlg, 20, 10);
    dlg.UserClick(CSegImageDlg::IDC_FULL_PROCESS);
    Finish(dlg);
    dlg.UserClick(IDOK);

    // The group's frame, the ground's and one contour per shape.
    ASSERT_EQ(d.GetContourCount(), 2 + 3);
    const std::vector<Shape> shapes = DrawnShapes();
    std::vector<int> found(shapes.size(), 0);
    // Contours 0 and 1 are the two frames, so the shapes begin at 2.
    for (int i = 2; i < d.GetContourCount(); ++i) {
        VCadContour* c = d.GetContour(i);
        // The shape this contour follows: the one its first point is nearest.
        const GLPoint start = c->GetStartPoint();
        size_t which = 0;
        // Contours have y pointing up and the shapes have rows counted down, so each y is turned
        // back with 150 - y: a corner drawn in row 25 lies at y = 125.
        for (size_t s = 1; s < shapes.size(); ++s)
            if (ToOutline(shapes[s], start.x, 150 - start.y) <
                ToOutline(shapes[which], start.x, 150 - start.y))
                which = s;
        ++found[which];
        for (int e = 0; e < c->GetCount(); ++e) {
            const GLPoint p = c->GetObject(e)->GetFirstPoint();
            EXPECT_LE(ToOutline(shapes[which], p.x, 150 - p.y), 2.0)
                << shapes[which].name << " at " << p.x << "," << p.y;
        }
    }
    // One hit per shape rules out both a missed shape and one traced twice, which the total count
    // alone would not.
    EXPECT_EQ(found, (std::vector<int>{1, 1, 1}));

    // Out through the SVG writer and rendered: ink on every shape's outline.
    const std::string folder = ::testing::TempDir() + "zarn-seg-" + std::to_string(getpid());
    platform::CreateFolders(folder.c_str());
    for (int i = 0; i < d.GetContourCount(); ++i) d.GetContour(i)->selection = 1;
    const std::string svg = folder + "/shapes.svg", png = folder + "/shapes.png";
    CBoardExport().Save(1, svg.c_str(), &d);
    std::string report;
    ASSERT_TRUE(platform::testing::RenderSvgToPng(svg, png, 2000, report)) << report;
    platform::Image drawn;
    ASSERT_TRUE(platform::LoadImage(png.c_str(), drawn, 4));
    ASSERT_EQ(drawn.width, 2000);
    // The page is the frame's box: ten image pixels per drawing unit. Ink
    // within two units of the drawn outline.
    const double scale = 2000.0 / 200.0;
    // Looks for a pixel with alpha above 20 in a 41 x 41 block around the point. Twenty pixels are
    // two drawing units at this scale, and positions off the page are skipped. The point (50, 50)
    // is looked up around pixel (500, 500).
    auto inkNear = [&](double column, double row) {
        const int x0 = static_cast<int>(column * scale), y0 = static_cast<int>(row * scale);
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -20; dx <= 20; ++dx) {
                const int x = x0 + dx, y = y0 + dy;
                if (x >= 0 && y >= 0 && x < drawn.width && y < drawn.height &&
                    drawn.Pixel(x, y)[3] > 20)
                    return true;
            }
        return false;
    };
    for (const Shape& s : shapes)
        for (size_t i = 0; i + 1 < s.outline.size(); ++i) {
            // Side midpoints are tested as well as corners, since a contour that lost a side could
            // still have ink at both its ends.
            const double mx = (s.outline[i].first + s.outline[i + 1].first) / 2;
            const double my = (s.outline[i].second + s.outline[i + 1].second) / 2;
            EXPECT_TRUE(inkNear(s.outline[i].first, s.outline[i].second)) << s.name << " " << i;
            EXPECT_TRUE(inkNear(mx, my)) << s.name << " between " << i << " and " << i + 1;
        }
    // The centre is 25 units from the disc's outline and the search reaches only about two, so ink
    // here would mean the shape was filled and not just outlined.
    EXPECT_FALSE(inkNear(50, 50)) << "nothing inside the disc";
}

}  // namespace
