/*
 * Drives a real view through its own event handlers and checks the result in the pixels read back,
 * in the view's public state and in the test database. A test usually sets profile values,
 * services and objects, calls Open to create the view and draw its first frames, sends input, then
 * takes a picture with Shoot. Profile values and most state have to be in place before Open. The
 * view takes its time from the fixture's now, while its timer and painting still run on the wx
 * event loop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "main/viewwin/TTView.h"
#include "main/viewwin/tests/ViewGuiFixture.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/Simulation.h"
#include "main/view/ViewServices.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"

namespace {

using viewtest::g_db;
using viewtest::kH;
using viewtest::kW;

// A bar along x: turning it shows in the pixels.
void MakeBar(C3DObject& o, double hx, double hy)
{
    const GLPoint c[4] = {{-hx, -hy, 0, 0}, {hx, -hy, 0, 0}, {hx, hy, 0, 0}, {-hx, hy, 0, 0}};
    for (const GLPoint& p : c) o.m_Vertices.Add(p);
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal between corners 0 and 2.
    for (int i : {0, 1, 2, 0, 2, 3}) o.m_Indices.Add(i);
}

// Adds a hand-driven clock, bars as test objects and picture comparison to the shared fixture.
class TTViewGui : public viewtest::ViewGuiFixture {
protected:
    CTTView* MakeView(wxFrame* parent) override
    {
        // The lambda reads now through this at each call, so a test moves the view's time just by
        // adding to the member. The view must not be used after the fixture is gone.
        return new CTTView(parent, [this] { return now; });
    }
    platform::Image Shoot(const char* name = nullptr)
    {
        // Two frames are always drawn and checked. The picture is saved only when a name is given
        // and TESSARIN_BIN_DIR is set, and it goes to the parent of that directory.
        platform::Image img = WaitFrames(2);
        if (name)
            if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
                platform::SaveImage(platform::JoinPath(bin, CString("../") + name), img);
        return img;
    }
    C3DObject* AddBar(double x, double y, double hx, double hy)
    {
        auto* o = new C3DObject;
        o->m_Name = "Bar";
        o->m_Type = 15;
        // z = 5 lies below the scene's upper limit of 10 set by the fixture, and the x and y of
        // the tests stay inside its -50 to 50.
        o->m_Position = GLPoint(x, y, 5, 0);
        o->m_Material = 4;
        MakeBar(*o, hx, hy);
        db.AddObject(o);
        return o;
    }
    // Sum of the three channel differences, from 0 for equal pixels to 765 for black against
    // white.
    static int Diff(const BYTE* a, const BYTE* b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }
    static int Changed(const platform::Image& a, const platform::Image& b)
    {
        // Counts pixels whose summed difference is above 30, so a shift of 10 in each channel does
        // not count. Both pictures must have the same size, as b is read at a's coordinates.
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) n += Diff(a.Pixel(x, y), b.Pixel(x, y)) > 30;
        return n;
    }

    std::int64_t now = 1000;
};

// Compares the pixel in column 5 of a row with the colour computed for a background band. Column 5
// is near the left edge, clear of objects placed in the middle.
void ExpectBand(const platform::Image& img, int row, int band, const char* what)
{
    const auto c = tessarin::ChooseBackground(15308660, 16707260, 0, false, false, false, false);
    float want[3];
    tessarin::BandColour(c, band, want);
    const BYTE* p = img.Pixel(5, row);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], std::min(1.0f, want[i]) * 255, 3) << what << " channel " << i;
}

TEST_F(TTViewGui, GradientRowsObjectAtCentreAndOverlayText)
{
    Open();
    const platform::Image empty = Shoot("view-empty.png");
    ASSERT_EQ(empty.width, kW);
    ASSERT_EQ(empty.height, kH);
    // Row 0 of the picture is the top, whereas band 0 is at the bottom, so the last row is matched
    // with band 0 and the first with band 79.
    ExpectBand(empty, kH - 1, 0, "bottom row");
    ExpectBand(empty, 0, 79, "top row");
    ExpectBand(empty, kH / 2, 40, "middle row");

    AddBar(0, 0, 20, 20);
    view->ShowMessage("Overlay line", 0);
    const platform::Image shot = Shoot("view-object.png");
    EXPECT_GT(Diff(shot.Pixel(kW / 2, kH / 2), empty.Pixel(kW / 2, kH / 2)), 60) << "object";
    EXPECT_LT(Diff(shot.Pixel(5, kH / 2), empty.Pixel(5, kH / 2)), 6) << "background beside it";
    // The message: dark pixels of line 1 in the centre column, the top 18 pixels.
    int dark = 0;
    // Only the red channel is tested, in a strip 120 pixels wide and 20 high around the centre
    // column.
    for (int y = 0; y < 20; ++y)
        for (int x = kW / 2 - 60; x < kW / 2 + 60; ++x) dark += shot.Pixel(x, y)[0] < 60;
    EXPECT_GT(dark, 20) << "overlay text";
}

TEST_F(TTViewGui, InitialUpdateReadsSettingsAndTellsAboutTheToolShape)
{
    // Written before the view exists, so that the value is there when OnInitialUpdate reads it;
    // the text "15" has to arrive as the number 15.0.
    WriteProfileString("Settings", "Snap", "15");
    Open();
    view->OnInitialUpdate();
    EXPECT_DOUBLE_EQ(view->m_SnapAngle, 15.0);
    const auto& m = view->m_InfoDisplay.m_Messages;
    ASSERT_EQ(m.GetSize(), 2);
    EXPECT_STREQ(m[0].m_Text, "Select Tool on Left or load project to begin.");
    EXPECT_STREQ(m[1].m_Text, "Tool shape load failed.");
}

TEST_F(TTViewGui, MillingModeIsWhiteAroundTheBenchTable)
{
    tessarin::GetViewServices().is3AxisMode = [] { return true; };
    Open();
    const platform::Image img = Shoot("view-milling.png");
    // Around the bench's table, left of the right column's read-outs.
    const std::pair<int, int> around[] = {
        {0, 0}, {0, kH / 2}, {0, kH - 1}, {kW / 2, 0}, {kW / 2, kH - 1}};
    for (auto [x, y] : around) {
        const BYTE* p = img.Pixel(x, y);
        // 750 of the possible 765 allows an average of 5 per channel below pure white.
        EXPECT_GE(p[0] + p[1] + p[2], 3 * 250) << x << "," << y;
    }
    const BYTE* table = img.Pixel(kW / 2, kH / 2);
    EXPECT_LT(table[0] + table[1] + table[2], 3 * 250) << "the table is drawn in the middle";
    int dark = 0;  // "Current Tool Table Info" on line 2 of the right column
    for (int y = 18; y < 40; ++y)
        for (int x = kW - kW / 3; x < kW; ++x) dark += img.Pixel(x, y)[0] < 60;
    EXPECT_GT(dark, 20);
}

TEST_F(TTViewGui, DragRotatesTheView)
{
    AddBar(0, 0, 40, 4);
    Open();
    const platform::Image before = Shoot();
    view->OnMButtonDown(kW / 2, kH / 2 - 60);
    // Ten steps of 12 pixels take the pointer from y = 90 to y = 210, straight down through the
    // centre at 150.
    for (int i = 1; i <= 10; ++i) view->OnMouseMove(kW / 2, kH / 2 - 60 + i * 12);
    view->OnMButtonUp(kW / 2, kH / 2 + 60);
    EXPECT_LT(view->m_Ball.m_CurrentRotation.w, 0.99f);
    const platform::Image after = Shoot("view-rotated.png");
    EXPECT_GT(Changed(before, after), 200);
}

TEST_F(TTViewGui, SimulationTurnsTheDrivingObjectBetweenShots)
{
    C3DObject* bar = AddBar(0, 0, 40, 4);
    db.m_pSelected = bar;
    Open();
    const platform::Image before = Shoot();
    view->ToggleSimulation(false);
    EXPECT_TRUE(view->m_InfoDisplay.m_Hint.Find("degrees per second") >= 0);
    // The hint is removed so that the changed pixels counted below come from the bar and not from
    // text.
    view->m_InfoDisplay.ClearHint();
    g_SimStep = 0.05;
    // Twenty hand-made ticks move the clock on by 200 in all, without waiting for real time.
    for (int i = 0; i < 20; ++i) {
        now += 10;
        view->OnTimer();
    }
    const platform::Image after = Shoot("view-simulated.png");
    EXPECT_GT(Changed(before, after), 100);
    view->ToggleSimulation(true);
}

// Nothing but the view's own timer and the event loop: no mouse, no Refresh
// from the test. Idle the view draws nothing; a simulation and a placement
// waiting for its target each get a frame per tick.
TEST_F(TTViewGui, TheTimerDrawsWhatRunsWithThePointerStillAndIdleNothing)
{
    C3DObject* bar = AddBar(0, 0, 40, 4);
    db.m_pSelected = bar;
    Open();
    view->OnInitialUpdate();
    // The fixture's clock stands still throughout this test, so nothing measured against it can
    // run out. The message list is therefore emptied by hand before each wait for idle.
    view->m_InfoDisplay.m_Messages.RemoveAll();
    auto waitIdle = [&] { return platform::testing::WaitFor([&] { return !view->Ticking(); }); };
    ASSERT_TRUE(waitIdle());
    int before = view->FrameCount();
    // Half a second in which any unwanted frame would raise the count.
    platform::testing::WatchFor(std::chrono::milliseconds(500));
    EXPECT_EQ(view->FrameCount(), before) << "idle: no frame";

    view->ToggleSimulation(false);
    view->m_InfoDisplay.ClearHint();
    const double angle = bar->m_Angle;
    before = view->FrameCount();
    // Frames the timer draws, the test asking for none.
    platform::testing::WaitFor(
        [&] { return view->FrameCount() - before >= 50 && bar->m_Angle != angle; },
        std::chrono::seconds(20));
    EXPECT_GE(view->FrameCount() - before, 50) << "the simulation draws on its own";
    EXPECT_NE(bar->m_Angle, angle);
    view->ToggleSimulation(true);
    view->m_InfoDisplay.m_Messages.RemoveAll();
    ASSERT_TRUE(waitIdle());

    // A second object waits for the user to pick its partner.
    auto* gear = new C3DObject;
    gear->m_Name = "Gear";
    MakeBar(*gear, 5, 5);
    db.StartPlaceObject(gear);
    view->m_InfoDisplay.m_Messages.RemoveAll();
    // Mode 1 is the state with no target picked yet; it has to hold here, or the frames counted
    // below would not come from the waiting placement.
    ASSERT_EQ(tessarin::View().mode, 1);
    before = view->FrameCount();
    platform::testing::WaitFor([&] { return view->FrameCount() - before >= 25; },
                               std::chrono::seconds(20));
    EXPECT_GE(view->FrameCount() - before, 25) << "the placement step runs each tick";
    EXPECT_TRUE(view->Ticking());
    db.SetIdle();
    view->m_InfoDisplay.m_Messages.RemoveAll();
    EXPECT_TRUE(waitIdle()) << "idle again once nothing waits";
}

TEST_F(TTViewGui, EventsWithoutAUsablePickPointAreSkipped)
{
    C3DObject* bar = AddBar(3, 4, 10, 10);
    Open();
    // The bar is the only object in the database, so its index is 0.
    view->m_DragObject = 0;
    view->OnLButtonDown(kW / 2, kH / 2, false, false);
    // Without a held button the moves below would not be drags, and an unmoved bar would prove
    // nothing.
    ASSERT_TRUE(view->m_bButtonDown);
    // Singular matrices, as before the first frame or with a zero scale.
    for (double& v : view->m_Camera.m_Projection) v = 0;
    view->OnMouseMove(kW / 2 + 30, kH / 2 + 30);
    EXPECT_DOUBLE_EQ(bar->m_Position.x, 3);
    EXPECT_DOUBLE_EQ(bar->m_Position.y, 4);
    EXPECT_TRUE(std::isfinite(bar->m_Position.z));
    // Second case: the matrices are marked as not saved, so there is nothing to compute a pick
    // point from, for the press as well as the move.
    view->m_Camera.m_MatricesSaved = false;
    view->OnLButtonDown(10, 10, false, false);
    view->OnMouseMove(20, 20);
    EXPECT_DOUBLE_EQ(bar->m_Position.x, 3);
    view->OnLButtonUp(20, 20);
}

TEST_F(TTViewGui, ShaderRunsOnMesaAndTheViewRunsWithoutIt)
{
    // Three starts of the view in one test: 0 with the shaders available, 1 to switch them off,
    // and 0 with an empty resource directory. In the last case the view itself has to store 1 and
    // fall back to the bands.
    WriteProfileInt("Settings", "ShaderTestNew", 0);
    Open();
    EXPECT_TRUE(view->m_bShadersActive);
    // The default of 7 tells a stored 0 from a missing entry.
    EXPECT_EQ(GetProfileInt("Settings", "ShaderTestNew", 7), 0u);
    const platform::Image shaded = Shoot("view-shader.png");
    EXPECT_NE(Diff(shaded.Pixel(5, 0), shaded.Pixel(5, kH - 1)), 0);
    frame->Destroy();
    // Open makes a new frame and overwrites the pointer. Clearing it also keeps TearDown from
    // destroying the same frame twice should the next Open stop early.
    frame = nullptr;
    wxTheApp->Yield(true);

    // The options dialog's "Toggle" writes 1; the next start paints the plain bands.
    WriteProfileInt("Settings", "ShaderTestNew", 1);
    Open();
    EXPECT_FALSE(view->m_bShadersActive);
    const platform::Image plain = Shoot("view-shader-off.png");
    ExpectBand(plain, kH - 1, 0, "bands with the shaders switched off");
    // At least 12000 of the 120000 pixels have to differ.
    EXPECT_GT(Changed(shaded, plain), kW * kH / 10) << "the switch changes the picture";
    frame->Destroy();
    frame = nullptr;
    wxTheApp->Yield(true);

    platform::testing::TempDir empty;
    // Set before Open, so the new view looks for its resources in an empty directory.
    platform::testing::ScopedEnv noResources("TESSARIN_RESOURCE_DIR", empty.path());
    WriteProfileInt("Settings", "ShaderTestNew", 0);
    Open();
    EXPECT_FALSE(view->m_bShadersActive);
    EXPECT_EQ(GetProfileInt("Settings", "ShaderTestNew", 7), 1u);
    ExpectBand(Shoot(), kH - 1, 0, "fallback bands");
}

// Counts matching pixels in a rectangle whose x1 and y1 are exclusive. match is a plain function
// pointer, so only lambdas without captures can be passed.
int CountPixels(const platform::Image& img, int x0, int y0, int x1, int y1,
                bool (*match)(const BYTE*))
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += match(img.Pixel(x, y));
    return n;
}

TEST_F(TTViewGui, InformationLinesOfTheInfoObjects)
{
    auto* shaft = new C3DObject;
    shaft->m_Name = "Shaft";
    shaft->m_Type = 4;
    db.AddObject(shaft);
    Open();
    auto dark = [](const BYTE* p) { return p[0] + p[1] + p[2] < 150; };
    // The left column starts a sixth of the height down; lines 2-5 of 18 pixels.
    const int top = kH / 6 + 18, bottom = kH / 6 + 5 * 18;
    // Baseline: the area holds no dark pixel before an info object is set, so those found later
    // are the text.
    EXPECT_EQ(CountPixels(Shoot(), 0, top, kW / 2, bottom, dark), 0);
    view->m_InfoDisplay.SetInfoObject(shaft);
    const platform::Image shot = Shoot("view-info-lines.png");
    EXPECT_GT(CountPixels(shot, 0, top, kW / 2, bottom, dark), 100) << "summary lines";
    EXPECT_EQ(CountPixels(shot, 0, 0, kW / 2, top - 18, dark), 0) << "nothing above line 1";
}

TEST_F(TTViewGui, PlacementGuidesFollowAndTheClickPlaces)
{
    auto* target = new C3DObject;
    target->m_Name = "Wheel";
    target->m_Type = 0;
    target->m_Teeth = 40;
    target->m_PitchRadius = 20;
    db.AddObject(target);
    auto* pending = new C3DObject;
    pending->m_Name = "Pinion";
    pending->m_Type = 0;
    pending->m_Teeth = 20;
    pending->m_PitchRadius = 10;
    db.m_pPending = pending;
    db.m_pPlaceTarget = target;
    // The placement is set up directly in its second stage, with pending object and target both
    // known, which skips the picking of a target.
    tessarin::View().mode = 2;
    Open();
    view->OnMouseMove(kW / 2 + 100, kH / 2 - 20);
    const platform::Image shot = Shoot("view-placement.png");
    auto red = [](const BYTE* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto blue = [](const BYTE* p) { return p[0] < 60 && p[1] < 60 && p[2] > 200; };
    EXPECT_GT(CountPixels(shot, 0, 0, kW, kH, red), 40) << "radius lines and the turned arc";
    EXPECT_GT(CountPixels(shot, 0, 0, kW, kH, blue), 40) << "the rest of the circle";

    view->OnLButtonDown(kW / 2 + 100, kH / 2 - 20, false, false);
    view->OnLButtonUp(kW / 2 + 100, kH / 2 - 20);
    EXPECT_EQ(tessarin::View().mode, 0);
    EXPECT_EQ(db.m_pPending, nullptr);
    // The click has to hand the object over: pending is cleared, the mode returns to 0 and the
    // object can be found in the database.
    EXPECT_GE(db.FindObjectIndex("Pinion"), 0);
}

TEST_F(TTViewGui, EscapeCancelsThePlacementAndRRegeneratesTheModule)
{
    db.m_pPending = new C3DObject;
    tessarin::View().mode = 2;
    // This flag is global and the fixture does not reset it, so the test clears it at the start
    // and again at the end.
    tessarin::AbortRequested() = false;
    auto& vs = tessarin::GetViewServices();
    int regenerations = 0;
    bool editFocus = true;
    vs.openModuleType = [] { return 6; };
    vs.postModuleRegenerate = [&] { ++regenerations; };
    vs.propertyEditHasFocus = [&] { return editFocus; };
    Open();
    view->OnKeyDown(WXK_ESCAPE);
    EXPECT_TRUE(tessarin::AbortRequested());
    EXPECT_EQ(db.m_pPending, nullptr);
    EXPECT_EQ(tessarin::View().mode, 0);

    view->m_ModuleViewMode = 1;
    view->OnKeyDown('R');  // typing in a property edit box
    editFocus = false;
    view->m_bModuleShown = true;
    view->OnKeyDown('R');  // an output module has the focus
    // Checked after both blocked presses, so the single regeneration below can only come from the
    // third one.
    EXPECT_EQ(regenerations, 0);
    view->m_bModuleShown = false;
    view->OnKeyDown('R');
    EXPECT_EQ(regenerations, 1);
    const auto& m = view->m_InfoDisplay.m_Messages;
    EXPECT_STREQ(m[m.GetSize() - 1].m_Text, "R hotkey used for Regen");
    tessarin::AbortRequested() = false;
}

TEST_F(TTViewGui, MillingModeSendsClicksAndKeysToTheBenchOnly)
{
    db.m_pPending = new C3DObject;
    tessarin::View().mode = 2;
    Open();  // the view installs its own bench seams: these stand in for them
    auto& vs = tessarin::GetViewServices();
    bool fourth = true;
    int benchDown = 0, benchKeys = 0, treePicks = 0;
    vs.is4thAxisMode = [&] { return fourth; };
    vs.benchMouse = [&](bool f, tessarin::ViewMouse e, const GLPoint&) {
        // Counts the press alone: the release also reaches this callback but is a different event.
        // f must be true as well, which ties the count to the fourth-axis mode.
        benchDown += f && e == tessarin::ViewMouse::LButtonDown;
    };
    vs.benchKey = [&](bool f, int key) { benchKeys += f && key == WXK_ESCAPE; };
    vs.treePickObjectAt = [&] { ++treePicks; };
    view->OnLButtonDown(kW / 2, kH / 2, false, false);
    view->OnLButtonUp(kW / 2, kH / 2);
    view->OnKeyDown(WXK_ESCAPE);
    EXPECT_EQ(benchDown, 1);
    EXPECT_EQ(benchKeys, 1);
    EXPECT_EQ(treePicks, 0);
    EXPECT_NE(db.m_pPending, nullptr) << "the placement is the bench's to cancel here";
    EXPECT_EQ(tessarin::View().mode, 2);

    // With the mode off, the same click goes to the tree pick, and the bench count stays at 1.
    fourth = false;
    view->OnLButtonDown(kW / 2, kH / 2, false, false);
    view->OnLButtonUp(kW / 2, kH / 2);
    EXPECT_EQ(treePicks, 1);
    EXPECT_EQ(benchDown, 1);
}

}  // namespace
