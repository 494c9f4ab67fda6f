// The 3-axis bench in the view: two gears laid out on the grid with the origin
// marker, a click selecting, a second showing the corner handles, a band drawn
// while the pointer drags over the table, Auto Cut's paths with their rapids
// in the rapid colour, a drag moving a gear between two screenshots, the handles
// after a zoom, a box edge on a grid line, and the cut simulation opening the
// drawn stock where the tool went.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/CutPath.h"
#include "main/cam/DepthRenderer.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench.h"
#include "main/exchange/ZMapper.h"
#include "main/viewwin/tests/BenchGear.h"
#include "main/viewwin/tests/ViewGuiFixture.h"
#include "platform/core/Paths.h"
#include "platform/gl/Glew.h"

#include <GL/glu.h>

namespace {

using viewtest::kH;
using viewtest::kW;

// A rapid colour no other part of the bench scene uses.
constexpr COLORREF kRapid = RGB(255, 0, 255);

struct Rgb {
    int r, g, b;
};

bool Near(const BYTE* p, Rgb c, int tolerance = 25)
{
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
           std::abs(p[2] - c.b) <= tolerance;
}

int CountColour(const platform::Image& img, Rgb c, int tolerance = 25)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += Near(img.Pixel(x, y), c, tolerance);
    return n;
}

// The bench's colours: the fine and coarse grid, the origin disk and its yellow
// quarters, a selected, an unselected and a picked outline, the handles and their
// box, the band, and the feed lines.
constexpr Rgb kFineGrid{191, 191, 191}, kCoarseGrid{115, 115, 115}, kMarkerYellow{178, 178, 0},
    kSelected{175, 175, 0}, kUnselected{85, 85, 85}, kPicked{255, 0, 0}, kHandle{77, 77, 0},
    kHandleBox{0, 191, 0}, kBand{51, 51, 51}, kFeed{0, 255, 0}, kRapidRgb{255, 0, 255};

class Bench3Gui : public viewtest::ViewGuiFixture {
protected:
    void SetUp() override
    {
        ViewGuiFixture::SetUp();
        m_metric = g_bMetric;
        g_bMetric = 1;
        tessarin::GetViewServices().is3AxisMode = [] { return true; };
        CTool mill;
        mill.m_Name = "Em3";
        mill.m_ToolNumber = 2;
        mill.m_Diameter = 3;
        mill.m_BottomFlat = 3;
        mill.m_bMetric = true;
        s_tools.m_CurrentTool = mill;
        s_tools.m_Feed = 600;
        s_tools.m_Plunge = 120;
        s_tools.m_Spindle = 12000;
        s_tools.m_DepthPerPass = 1;
        s_tools.m_StepOver = 1;
        GetCamServices().ToolState = [] { return &s_tools; };
        GetCamServices().PathColors = [](COLORREF& plunge, COLORREF& rapid, COLORREF& feed) {
            plunge = RGB(255, 255, 0);
            rapid = kRapid;
            feed = RGB(0, 255, 0);
        };
        db.m_Objects.Add(viewtest::BenchGear("Left"));
        db.m_Objects.Add(viewtest::BenchGear("Right"));
        Open();
        bench = &view->m_WorkBench;
        bench->m_Depth = 3;
        for (C3DObject* o : db.m_Objects) bench->AddObject(*o);
        ASSERT_EQ(bench->m_Items.GetSize(), 2);
        bench->ZoomToAll();
        WaitFrames(2);
    }
    void TearDown() override
    {
        bench->Clear();
        GetCamServices().ToolState = nullptr;
        GetCamServices().PathColors = nullptr;
        g_bMetric = m_metric;
        ViewGuiFixture::TearDown();
    }
    platform::Image Shoot(const char* name)
    {
        platform::Image img = WaitFrames(2);
        if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
            platform::SaveImage(platform::JoinPath(bin, CString("../") + name), img);
        return img;
    }
    // The client pixel of a bench point in the last frame.
    wxPoint Pixel(const GLPoint& p) const
    {
        const auto& c = view->m_Camera;
        double x = 0, y = 0, z = 0;
        gluProject(p.x, p.y, p.z, c.m_ModelView, c.m_Projection, c.m_Viewport, &x, &y, &z);
        return wxPoint(static_cast<int>(std::lround(x)),
                       static_cast<int>(std::lround(c.m_Viewport[3] - y)));
    }
    // A point on an item's body, between its shaft hole and its teeth.
    wxPoint OnBody(int item) const
    {
        return Pixel(bench->m_Items[item]->m_Position + GLPoint(0, 10, 0, 0));
    }
    void Click(wxPoint at, bool ctrl = false)
    {
        view->OnLButtonDown(at.x, at.y, ctrl, false);
        view->OnLButtonUp(at.x, at.y);
    }
    void Drag(wxPoint from, wxPoint to, bool release = true)
    {
        view->OnLButtonDown(from.x, from.y, false, false);
        for (int i = 1; i <= 8; ++i)
            view->OnMouseMove(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
        if (release) view->OnLButtonUp(to.x, to.y);
    }

    static inline tessarin::CncToolState s_tools;
    CWorkBench* bench = nullptr;
    BYTE m_metric = 1;
};

TEST_F(Bench3Gui, GearsOnTheGridWithMarkerHandlesBandAndAutoCutPaths)
{
    const platform::Image laid = Shoot("bench3.png");
    EXPECT_GT(CountColour(laid, kFineGrid, 12), 500) << "the fine grid";
    EXPECT_GT(CountColour(laid, kCoarseGrid, 12), 100) << "the coarse grid";
    EXPECT_GT(CountColour(laid, kMarkerYellow, 1), 10) << "the origin marker";
    EXPECT_GT(CountColour(laid, kUnselected, 1), 200) << "both outlines, none selected";
    EXPECT_EQ(CountColour(laid, kSelected, 1), 0);

    // A click selects the left gear; a second click on it shows its handles.
    Click(OnBody(0));
    ASSERT_TRUE(bench->m_Items[0]->m_bSelected);
    EXPECT_FALSE(bench->m_Items[1]->m_bSelected);
    Click(OnBody(0));
    ASSERT_TRUE(bench->m_Items[0]->m_bShowHandles);
    const platform::Image handles = Shoot("bench3-handles.png");
    // The click picked the outer outline, which shows in red over the selected colour.
    EXPECT_GT(CountColour(handles, kSelected, 1), 25) << "the selected shaft hole";
    EXPECT_GT(CountColour(handles, kPicked, 1), 150) << "the picked outline";
    EXPECT_GT(CountColour(handles, kHandle, 12), 4 * 16) << "four corner handles";
    EXPECT_GT(CountColour(handles, kHandleBox, 30), 50) << "the dashed box";

    // A drag from an empty place of the table draws the band and selects nothing yet.
    const wxPoint corner = Pixel(bench->m_Items[0]->m_ExtentsMin - GLPoint(8, 8, 0, 0));
    Drag(corner, corner + wxPoint(60, -40), false);
    ASSERT_TRUE(bench->m_bRubberBand);
    const platform::Image band = Shoot("bench3-band.png");
    const int bandPixels = CountColour(band, kBand, 12);
    EXPECT_GT(bandPixels, 60) << "the band's dashes";
    EXPECT_LT(bandPixels, 2 * (60 + 40)) << "stippled, not solid";
    view->OnLButtonUp(corner.x + 60, corner.y - 40);
    EXPECT_FALSE(bench->m_bRubberBand);

    // Both gears selected, Auto Cut: shaft holes and outlines with a rapid between them.
    Click(OnBody(0));
    Click(OnBody(1), true);
    ASSERT_EQ(bench->m_SelectedCount, 2);
    bench->AutoPath();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(bench->m_Items[i]->m_Paths.GetSize(), 2) << i;
        EXPECT_GT(bench->m_Items[i]->m_Paths[1]->m_Points.GetSize(), 48) << i;
    }
    const platform::Image cut = Shoot("bench3-paths.png");
    EXPECT_GT(CountColour(cut, kFeed, 40), 300) << "the feed moves around both gears";
    EXPECT_GT(CountColour(cut, kRapidRgb, 40), 60) << "rapids from the origin and between";
    EXPECT_EQ(CountColour(laid, kRapidRgb, 40), 0);

    // Hiding the paths leaves the gears alone on the table.
    bench->m_bHidePaths = true;
    const platform::Image hidden = WaitFrames(2);
    EXPECT_LT(CountColour(hidden, kFeed, 40), 10);
    EXPECT_EQ(CountColour(hidden, kRapidRgb, 40), 0);
}

TEST_F(Bench3Gui, ADragMovesTheGearBetweenTwoScreenshots)
{
    Click(OnBody(1));
    ASSERT_TRUE(bench->m_Items[1]->m_bSelected);
    const platform::Image before = Shoot("bench3-before-drag.png");
    const GLPoint was = bench->m_Items[1]->m_Position;
    const wxPoint from = OnBody(1);
    Drag(from, from + wxPoint(50, 30));
    const GLPoint moved = bench->m_Items[1]->m_Position - was;
    EXPECT_GT(moved.x, 1.0);
    EXPECT_LT(moved.y, -1.0) << "down the screen is down the bench";
    const platform::Image after = Shoot("bench3-after-drag.png");

    // Selected-outline pixels went from around the old place to around the new one.
    auto selectedNear = [](const platform::Image& img, wxPoint c) {
        int n = 0;
        for (int y = std::max(0, c.y - 25); y < std::min(img.height, c.y + 25); ++y)
            for (int x = std::max(0, c.x - 25); x < std::min(img.width, c.x + 25); ++x)
                n += Near(img.Pixel(x, y), kSelected, 1);
        return n;
    };
    const wxPoint oldCentre = Pixel(was), newCentre = Pixel(bench->m_Items[1]->m_Position);
    EXPECT_GT(selectedNear(before, oldCentre), 20);
    EXPECT_GT(selectedNear(after, newCentre), 20);
    EXPECT_GT(selectedNear(before, oldCentre), 3 * selectedNear(after, oldCentre) + 5)
        << "the old place is empty after the drag";
}

// The pixels of one colour inside a square around c: how many, and their centre.
struct Blob {
    int count = 0;
    double x = 0, y = 0;
};

Blob FindBlob(const platform::Image& img, Rgb colour, wxPoint c, int half)
{
    Blob b;
    for (int y = std::max(0, c.y - half); y <= std::min(img.height - 1, c.y + half); ++y)
        for (int x = std::max(0, c.x - half); x <= std::min(img.width - 1, c.x + half); ++x)
            if (Near(img.Pixel(x, y), colour, 12)) {
                ++b.count;
                b.x += x;
                b.y += y;
            }
    if (b.count > 0) {
        b.x /= b.count;
        b.y /= b.count;
    }
    return b;
}

TEST_F(Bench3Gui, CornerHandlesFollowAZoomMadeAfterSelecting)
{
    CBenchItem& item = *bench->m_Items[0];
    Click(OnBody(0));
    Click(OnBody(0));
    ASSERT_TRUE(item.m_bShowHandles);
    WaitFrames(2);
    // Zoomed in on the selection, then a step out with the wheel: the item does not move.
    bench->ZoomToSelection();
    view->OnMouseWheel(-120);
    const platform::Image img = Shoot("bench3-handles-zoomed.png");

    const GLPoint lo = item.m_ExtentsMin, hi = item.m_ExtentsMax;
    // Each handle stands 10 pixels out from its corner on both axes (screen y runs down). The
    // overlay's right column of text covers the upper right one.
    const struct {
        GLPoint corner;
        int dx, dy;
    } corners[] = {
        {GLPoint(hi.x, lo.y, 0, 0), 10, 10},
        {GLPoint(lo.x, hi.y, 0, 0), -10, -10},
        {GLPoint(lo.x, lo.y, 0, 0), -10, 10},
    };
    for (const auto& c : corners) {
        const wxPoint at = Pixel(c.corner) + wxPoint(c.dx, c.dy);
        const Blob b = FindBlob(img, kHandle, at, 12);
        EXPECT_GE(b.count, 36) << "a handle near " << at.x << "," << at.y;
        EXPECT_NEAR(b.x, at.x, 1.5) << at.x << "," << at.y;
        EXPECT_NEAR(b.y, at.y, 1.5) << at.x << "," << at.y;
    }

    // A press on the drawn handle picks it and starts a turn.
    const wxPoint grip = Pixel(GLPoint(lo.x, lo.y, 0, 0)) + wxPoint(-10, 10);
    view->OnLButtonDown(grip.x, grip.y, false, false);
    EXPECT_TRUE(bench->m_bRotating);
    view->OnLButtonUp(grip.x, grip.y);
}

TEST_F(Bench3Gui, ABoxEdgeOnAGridLineIsDrawnOverTheLine)
{
    CBenchItem& item = *bench->m_Items[0];
    Click(OnBody(0));
    Click(OnBody(0));
    ASSERT_TRUE(item.m_bShowHandles);
    // The left edge of the handles' box on the 5 mm line at x = 55, the others off the grid.
    item.m_Position.x += 55 - item.m_ExtentsMin.x;
    item.m_Position.y += 7.5 - item.m_ExtentsMin.y;
    item.UpdateExtents();
    ASSERT_NEAR(item.m_ExtentsMin.x, 55, 1e-9);
    const platform::Image img = Shoot("bench3-edge-on-grid.png");

    // Rows of the edge between its corners that show the box's dashes, on each side.
    auto dashedRows = [&](double x) {
        const wxPoint top = Pixel(GLPoint(x, item.m_ExtentsMax.y, 0, 0));
        const wxPoint bottom = Pixel(GLPoint(x, item.m_ExtentsMin.y, 0, 0));
        int rows = 0;
        for (int y = top.y + 3; y <= bottom.y - 3; ++y) {
            bool dash = false;
            for (int dx = -1; dx <= 1; ++dx)
                dash = dash || Near(img.Pixel(top.x + dx, y), kHandleBox, 30);
            rows += dash;
        }
        return std::pair<int, int>(rows, bottom.y - top.y - 5);
    };
    const auto [onGrid, length] = dashedRows(item.m_ExtentsMin.x);
    const auto [offGrid, unused] = dashedRows(item.m_ExtentsMax.x);
    ASSERT_GT(length, 40);
    EXPECT_GT(offGrid, length * 4 / 10) << "the edge off the grid is dashed";
    EXPECT_GT(onGrid, length * 4 / 10) << "the edge on the grid line is dashed too";
}

TEST_F(Bench3Gui, TheCutSimulationCutsTheDrawnStockWhereTheToolPassed)
{
    // The real height map on its own off-screen context, with the path's tool in the table.
    const CArray<CTool> savedTable = g_ToolTable;
    g_ToolTable.RemoveAll();
    g_ToolTable.Add(s_tools.m_CurrentTool);
    tessarin::InstallCutSimServices();
    struct Restore {
        const CArray<CTool>& table;
        ~Restore()
        {
            tessarin::GetCutSimServices() = tessarin::CutSimServices{};
            g_ToolTable.RemoveAll();
            g_ToolTable.Append(table);
        }
    } restore{savedTable};

    // One full-depth lap around the left gear, below the stock's floor: the cut opens the stock.
    s_tools.m_DepthPerPass = 3;
    Click(OnBody(0));
    bench->AutoPath();
    bench->ZoomToSelection();
    CBenchItem& item = *bench->m_Items[0];
    ASSERT_EQ(item.m_Paths.GetSize(), 2);
    const CCutPath& outline = *item.m_Paths[1];
    const int n = outline.m_Points.GetSize();
    ASSERT_GT(n, 48);
    bench->m_bHidePaths = true;  // the lines would stand over the cut
    bench->m_SimSpeed = 40;

    // Started paused: the map builds its grid over the frames, and nothing is cut yet.
    bench->ToggleSimulation(false);
    ASSERT_TRUE(bench->m_bSimRunning);
    bench->TogglePause();
    for (int i = 0; i < 400 && (!bench->m_HeightMap.IsReady() || bench->m_HeightMap.IsPreparing());
         ++i)
        WaitFrames(1);
    ASSERT_TRUE(bench->m_HeightMap.IsReady());
    ASSERT_FALSE(bench->m_HeightMap.IsPreparing());
    const platform::Image whole = Shoot("bench3-sim-stock.png");
    {
        // In its own grey, not in the colour the last drawing left current (white here).
        const wxPoint at = Pixel(GLPoint(item.m_ExtentsMax.x - 3, item.m_ExtentsMin.y + 3, 0, 0));
        const BYTE* p = whole.Pixel(at.x, at.y);
        EXPECT_LT(p[0] + p[1] + p[2], 3 * 200) << "the stock stands out from the white table";
    }

    // Run until the tool is a third of the way around the outline, then pause again.
    bench->TogglePause();
    for (int i = 0; i < 1000 && !(bench->m_pSimPath == &outline && bench->m_SimPointIndex > n / 3);
         ++i)
        WaitFrames(1);
    ASSERT_EQ(bench->m_pSimPath, &outline);
    bench->TogglePause();
    const int reached = bench->m_SimPointIndex;
    const GLPoint tool = bench->m_ToolPosition;
    const platform::Image cut = Shoot("bench3-sim-cut.png");
    EXPECT_EQ(bench->m_HeightMap.m_ToolIndex, 0) << "the path's tool cut the stock";

    // Along the outline path, away from the turning tool: changed where the tool went,
    // unchanged ahead of it.
    auto changed = [&](int k) {
        const wxPoint at = Pixel(item.ToWorld(outline.m_Points[k].m_Position));
        const BYTE *a = whole.Pixel(at.x, at.y), *b = cut.Pixel(at.x, at.y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
    };
    int passed = 0, passedChanged = 0, ahead = 0, aheadChanged = 0;
    for (int k = 0; k < n; ++k) {
        const GLPoint w = item.ToWorld(outline.m_Points[k].m_Position);
        if (std::hypot(w.x - tool.x, w.y - tool.y) < 8) continue;
        if (k > n / 20 && k < reached - n / 20) {
            ++passed;
            passedChanged += changed(k);
        } else if (k > reached + n / 20 && k < n - n / 20) {
            ++ahead;
            aheadChanged += changed(k);
        }
    }
    ASSERT_GT(passed, 10);
    ASSERT_GT(ahead, 10);
    EXPECT_GT(passedChanged, passed * 8 / 10) << "cut where the tool passed";
    EXPECT_LT(aheadChanged, ahead / 10) << "whole where it has not been yet";

    bench->ToggleSimulation(true);
    EXPECT_FALSE(bench->m_HeightMap.IsReady());
}

}  // namespace
