// The older program's 3D view on a 1366x768 screen, driven through the X
// server as a user would: drags rotate, pan and zoom the camera, R resets it,
// a held measuring drag shows its line over the gradient and the gizmo, and a
// designer's tab brings the designer colours and the grid.
#include <wx/bmpbuttn.h>

#include <algorithm>
#include <cmath>

#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/PlateSettings.h"
#include "older/frame/tests/ShownWindow.h"
#include "platform/core/Prompt.h"

namespace {

using tessarina::windowtest::WaitFor;

bool IsIdentity(const unitquaternion& q)
{
    return std::fabs(q.s - 1) < 1e-6 &&
           std::fabs(q.v.x) + std::fabs(q.v.y) + std::fabs(q.v.z) < 1e-6;
}

class OlderViewGui : public tessarina::windowtest::ShownWindow {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownWindow::SetUp());
        ASSERT_EQ(g_pTessarinaView, view);
    }
    wxRect CanvasRect() const { return canvas->GetScreenRect(); }
    // The pointer to a point of the canvas.
    void MoveTo(int x, int y) { MoveToScreen(CanvasRect().GetTopLeft() + wxPoint(x, y)); }
    void Button(unsigned button, bool down) { Press(button, down); }
    // A drag with the button held from one point to another, in steps.
    void Drag(unsigned button, int x0, int y0, int x1, int y1, bool release = true)
    {
        MoveTo(x0, y0);
        Button(button, true);
        for (int i = 1; i <= 6; ++i) MoveTo(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6);
        if (release) Button(button, false);
    }
    void Save(const wxImage& img, const char* name) { tessarina::windowtest::SaveShot(img, name); }
};

TEST_F(OlderViewGui, DragsTurnPanAndZoomTheCameraAndRPutsItBack)
{
    const wxRect r = CanvasRect();
    ASSERT_GT(r.width, 400);
    const int cx = r.width / 2, cy = r.height / 2;
    ASSERT_EQ(frame->m_designerMode, 0) << "the project in front";

    Drag(2, cx, cy, cx + 80, cy - 40);  // the middle button
    EXPECT_TRUE(WaitFor([this] { return !IsIdentity(view->m_ball.m_current); }))
        << "a middle drag turns the view";
    EXPECT_FALSE(view->m_rotating);

    Key(XK_Control_L, true);
    Key(XK_Shift_L, true);
    const unitquaternion before = view->m_ball.m_current;
    Drag(1, cx, cy, cx - 60, cy + 30);
    Key(XK_Shift_L, false);
    Key(XK_Control_L, false);
    EXPECT_TRUE(WaitFor([&] {
        return std::fabs(view->m_ball.m_current.s - before.s) +
                   std::fabs(view->m_ball.m_current.v.x - before.v.x) >
               1e-4;
    })) << "a Ctrl+Shift drag turns it too";

    Drag(3, cx, cy, cx - 100, cy);  // the right button
    EXPECT_TRUE(WaitFor([this] { return std::fabs(view->m_pan[0]) > 1e-6; }))
        << "a right drag pans";
    EXPECT_FALSE(view->m_panning);

    MoveTo(cx, cy);
    Button(4, true);  // the wheel, a step up
    Button(4, false);
    EXPECT_TRUE(WaitFor([this] { return std::fabs(view->m_scale - 0.6 * 1.1) < 1e-9; }))
        << "the wheel zooms in by a tenth: " << view->m_scale;

    ASSERT_TRUE(canvas->HasFocus()) << "the view has the keyboard after a click";
    Key(XK_r, true);
    Key(XK_r, false);
    EXPECT_TRUE(WaitFor([this] {
        return view->m_scale == 0.6 && view->m_pan[0] == 0 && IsIdentity(view->m_ball.m_current);
    })) << "R puts the camera back";
}

int Count(const wxImage& img, const wxRect& r, const std::function<bool(int, int, int)>& match)
{
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            n += match(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
    return n;
}

TEST_F(OlderViewGui, ProjectShowsGradientGizmoAndMeasureLineAndDesignersTheirGrid)
{
    const wxRect r = CanvasRect();
    const int w = r.width, h = r.height;
    const wxRect all(0, 0, w, h);
    const wxRect corner(0, h - h / 5, w / 5, h / 5);

    view->StartMeasureLine();
    Drag(1, w / 4, h / 2, w * 3 / 4, h / 2 + 20, false);  // held: the line shows
    wxImage shot;
    const auto white = [](int red, int g, int b) { return red > 245 && g > 245 && b > 245; };
    ASSERT_TRUE(WaitFor([&] {
        shot = platform::testing::ServerPixels(r);
        return Count(shot, all, white) > 200;
    })) << "the measuring line in white";
    Save(shot, "older-view-project.png");
    // The bands: the colour at the bottom, two thirds of it at the top.
    EXPECT_NEAR(shot.GetBlue(w / 2, h - 2), 255, 8);
    EXPECT_NEAR(shot.GetGreen(w / 2, h - 2), 215, 8);
    EXPECT_LT(shot.GetBlue(w / 2, 2), 180);
    EXPECT_GT(
        Count(shot, corner, [](int red, int g, int b) { return red > 200 && g > 200 && b < 60; }),
        10)
        << "the gizmo's yellow centre in the lower left";
    EXPECT_GT(
        Count(shot, corner, [](int red, int g, int b) { return red > 200 && g < 60 && b < 60; }),
        10)
        << "its red X axis";
    // The distance text: dark green over solid parts, black over edges.
    const auto text = [](int red, int g, int b) { return red < 40 && g < 100 && b < 40; };
    EXPECT_GT(Count(shot, all, text) - Count(shot, corner, text), 30) << "the distance text";
    EXPECT_TRUE(view->m_measuring);
    Button(1, false);
    EXPECT_FALSE(view->m_measuring);

    // A designer's tab through its ribbon category.
    // The designer's pane may take another width: the canvas is found again.
    frame->m_wndRibbonBar.UserSelectCategory(frame->m_wndRibbonBar.DesignerCategory(1));
    int dw = 0, dh = 0;
    const bool designerShown = WaitFor([&] {
        const wxRect now = CanvasRect();
        dw = now.width, dh = now.height;
        shot = platform::testing::ServerPixels(now);
        // Above the grid's line at y = 0 along the bottom.
        return std::abs(shot.GetBlue(dw / 2 + 3, dh - 8) - 179) < 8 &&
               std::abs(shot.GetRed(dw / 2 + 3, dh - 8) - 126) < 8;
    });
    Save(shot, "older-view-designer.png");
    ASSERT_TRUE(designerShown) << "the designer colours";
    EXPECT_EQ(frame->m_designerMode, 1);
    const auto grid = [](int red, int g, int b) {
        return std::abs(red - g) < 3 && std::abs(g - b) < 3 &&
               (std::abs(red - 115) < 3 || std::abs(red - 89) < 3);
    };
    EXPECT_GT(Count(shot, all, grid), 500) << "the grid's grey lines";
    EXPECT_EQ(
        Count(shot, corner, [](int red, int g, int b) { return red > 200 && g > 200 && b < 60; }),
        0)
        << "no gizmo in a designer";
}

}  // namespace

namespace {

// A part of the project saved for the window to open, in a colour of its own.
GearSolid* Part(int kind, const GLPoint& at, double r, double g, double b)
{
    auto* s = new GearSolid;
    s->m_kind = kind;
    s->m_position = at;
    s->m_useCustomColour = true;
    s->m_customColour[0] = r;
    s->m_customColour[1] = g;
    s->m_customColour[2] = b;
    s->m_profile.m_thickness = 4;
    s->m_profile.m_shaftDiameter = 4;
    s->m_shaftDiameter = 4;
    return s;
}

// An involute gear of module 2 as the designer makes it.
GearSolid* Involute(double teeth, const GLPoint& at, double r, double g, double b)
{
    GearProfile p;
    p.m_thicknessFactor = 0.5;
    BuildGearProfile(true, &p, false, 2.0, teeth, 20.0);
    GearSolid* s = Part(0, at, r, g, b);
    s->m_profile = p;
    s->m_outline = p.m_outline;
    s->m_profile.m_thickness = 4;
    s->m_profile.m_shaftDiameter = 4;
    return s;
}

// Finds a window below root (root too) that answers the test.
wxWindow* FindWindow(wxWindow* root, const std::function<bool(wxWindow*)>& test)
{
    if (test(root)) return root;
    for (wxWindow* child : root->GetChildren())
        if (wxWindow* w = FindWindow(child, test)) return w;
    return nullptr;
}

}  // namespace

TEST_F(OlderViewGui, ProjectPartsAreDrawnInTheView)
{
    // The project: an involute pair, a pin wheel, a helical gear and a bevel
    // pair (one facing the view, its mate turned onto the x axis), saved by
    // the program and opened through the quick-access Open button.
    GearSolid* helical = Involute(15, GLPoint(55, 25, 0), 0.1, 0.9, 0.1);
    helical->m_helical = true;
    helical->m_helixAngle = 20;
    GearSolid* pinWheel = Part(3, GLPoint(15, 25, 0), 0.0, 0.0, 0.0);
    GearProfileBlock& pins = pinWheel->m_profile;
    pins.m_pinDiameter = 3;
    pins.m_pitchDiameter = 30;
    pins.m_teeth = 10;
    pins.m_angularPitch = 2 * M_PI / 10;
    pins.m_baseDiameter = 10;  // the disc's radius, inside the pins
    GearSolid* bevels[2];
    for (int i = 0; i < 2; ++i) {
        bevels[i] = Involute(20, GLPoint(-35 + 50 * i, -25, 0), 0.9, 0.1, i == 0 ? 0.9 : 0.1);
        GearProfileBlock& b = bevels[i]->m_profile;
        b.m_bevel = 1;
        b.m_teethCopy = 20;
        b.m_mateTeeth = 20;
        b.m_shaftAngle = 90;
        b.m_addendum = 2.0;
        b.m_dedendum = 2.5;
    }
    bevels[1]->m_customColour[2] = 0.9;  // blue, turned edge-on to the view
    bevels[1]->m_customColour[0] = 0.1;
    bevels[1]->m_axis = GLPoint(1, 0, 0, 0);
    for (GearSolid* part : {Involute(20, GLPoint(-55, 25, 0), 0.9, 0.1, 0.1),
                            Involute(10, GLPoint(-25, 25, 0), 0.9, 0.9, 0.1), pinWheel, helical,
                            bevels[0], bevels[1]})
        g_Mechanism.m_parts.Add(part);
    const CString path = home.File("mechanism.tprj");
    ASSERT_TRUE(doc->OnSaveDocument(path.GetString()));
    g_Mechanism.Clear();
    doc->SetModifiedFlag(FALSE);

    platform::ScriptedPrompts prompts;
    prompts.ChooseFilePath(path);
    wxWindow* open = FindWindow(win.view->Frame(), [](wxWindow* w) {
        return dynamic_cast<wxBitmapButton*>(w) && w->GetToolTipText() == "Open...";
    });
    ASSERT_NE(open, nullptr) << "the quick-access Open button";
    const wxRect at = open->GetScreenRect();
    MoveToScreen({at.x + at.width / 2, at.y + at.height / 2});
    Button(1, true);
    Button(1, false);
    ASSERT_TRUE(WaitFor([] { return g_Mechanism.m_parts.GetSize() == 6; }))
        << "the project opened: " << g_Mechanism.m_parts.GetSize() << " parts";
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    EXPECT_TRUE(prompts.FileRequests()[0].open);
    // The fit to the project's extents belongs to the placement code; the
    // view is fitted by hand until it does.
    doc->m_minX = -75, doc->m_maxX = 75, doc->m_minY = -45, doc->m_maxY = 45;
    view->FitViewToProject();

    const wxRect r = CanvasRect();
    const wxRect all(0, 0, r.width, r.height);
    const wxRect gizmo(0, r.height - r.height / 5, r.width / 5, r.height / 5);
    // The lit colours of the parts' own: one dominant channel (or two), never
    // the light blue of the background.
    const auto hue = [](int rr, int gg, int bb) {
        return [=](int red, int g, int b) {
            auto high = [](int v, int want) { return want ? v > 90 : v < 80; };
            return high(red, rr) && high(g, gg) && high(b, bb) &&
                   std::max({red, g, b}) - std::min({red, g, b}) > 35;
        };
    };
    struct Look {
        const char* part;
        std::function<bool(int, int, int)> match;
    };
    const Look looks[] = {
        {"involute gear (red)", hue(1, 0, 0)},
        {"involute pinion (yellow)", hue(1, 1, 0)},
        {"pin wheel (dark)",
         [](int red, int g, int b) {
             return std::max({red, g, b}) < 90 &&
                    std::max({red, g, b}) - std::min({red, g, b}) < 25;
         }},
        {"helical gear (green)", hue(0, 1, 0)},
        {"bevel facing the view (magenta)", hue(1, 0, 1)},
        {"bevel turned onto x (blue)", hue(0, 0, 1)},
    };
    auto counts = [&](const wxImage& shot) {
        std::vector<int> n;
        for (const Look& l : looks)
            n.push_back(Count(shot, all, l.match) - Count(shot, gizmo, l.match));
        return n;
    };
    wxImage shot;
    const bool drawn = WaitFor([&] {
        canvas->Refresh();
        shot = platform::testing::ServerPixels(r);
        const std::vector<int> n = counts(shot);
        return std::all_of(n.begin(), n.end(), [](int k) { return k > 150; });
    });
    Save(shot, "older-view-parts.png");
    const std::vector<int> n = counts(shot);
    for (std::size_t i = 0; i < n.size(); ++i) EXPECT_GT(n[i], 150) << looks[i].part;
    EXPECT_TRUE(drawn);
    for (GearSolid* part : g_Mechanism.m_parts)
        if (part->m_helical || part->m_profile.m_bevel == 1) {
            EXPECT_NE(part->m_lists[0], 0u) << "a list compiled at its first draw";
            EXPECT_GT(part->m_meshTriangleCount, 0) << "and its export mesh";
        }
    g_Mechanism.Clear();
}

TEST_F(OlderViewGui, AnOpenedProjectBringsItsFrontAndBackPlatesBackAndDrawsThem)
{
    g_Mechanism.m_parts.Add(Involute(20, GLPoint(0, 0, 0), 0.9, 0.1, 0.1));
    tessarina::PlateSettings& plates = tessarina::Plates();
    plates = {};
    plates.width = 80, plates.height = 60, plates.depth = 30;
    plates.materialThickness = 3;
    plates.front = plates.back = 1;
    RebuildPlates(g_Mechanism);
    ASSERT_EQ(g_Mechanism.m_plates.GetSize(), 6);
    const CString path = home.File("cased.tprj");
    ASSERT_TRUE(doc->OnSaveDocument(path.GetString()));
    g_Mechanism.Clear();
    plates = {};
    doc->SetModifiedFlag(FALSE);

    ASSERT_TRUE(doc->OnOpenDocument(path.GetString()));
    ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 1);
    // The plates tab takes its boxes and sizes from the loaded plates.
    EXPECT_EQ(plates.front, 1);
    EXPECT_EQ(plates.back, 1);
    EXPECT_EQ(plates.left + plates.right + plates.top + plates.bottom, 0);
    EXPECT_DOUBLE_EQ(plates.width, 80);
    EXPECT_DOUBLE_EQ(plates.height, 60);
    EXPECT_DOUBLE_EQ(plates.depth, 30);

    // Drawn: the picture with the plates differs from the one without them.
    const wxRect r = CanvasRect();
    const auto frameOf = [&] {
        // One more frame, on the server before it is read back.
        NextFrames(1);
        platform::testing::WaitForPaint(canvas);
        return platform::testing::ServerPixels(r);
    };
    const auto differ = [](const wxImage& a, const wxImage& b) {
        int n = 0;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                n += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) +
                         std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                         std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) >
                     30;
        return n;
    };
    wxImage cased;
    ASSERT_TRUE(WaitFor([&] {
        cased = frameOf();
        return Count(cased, wxRect(0, 0, r.width, r.height),
                     [](int red, int g, int b) { return red > 120 && g < 80 && b < 80; }) > 150;
    })) << "the red gear shows";
    Save(cased, "older-view-plates.png");
    for (GearSolid* plate : g_Mechanism.m_plates) plate->m_visible = false;
    plates.width = 0;  // the plates' next frame leaves them hidden
    wxImage bare;
    EXPECT_TRUE(WaitFor([&] {
        bare = frameOf();
        return differ(cased, bare) > r.width * r.height / 50;
    })) << "the front and back plates were drawn over the gear";
    g_Mechanism.Clear();
    plates = {};
}
