// The view's mouse and keys as sequences of events, and its presets, without
// a GL context: the camera matrices stay the identity over a 400 x 300
// viewport, so one pixel is 1/200 of a world unit across.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "older/app/StatusLine.h"
#include "older/engine/MechanismEngine.h"
#include "older/view/ViewServices.h"
#include "older/view/tests/ViewFixture.h"
#include "platform/core/Prompt.h"

namespace {

using viewtest::CountingHost;

// The sign counts here: s = -1 is the same rotation but answers false, unlike in ExpectRotation,
// which takes either sign.
bool IsIdentity(const unitquaternion& q)
{
    return std::fabs(q.s - 1) < 1e-6 && std::fabs(q.v.x) < 1e-6 && std::fabs(q.v.y) < 1e-6 &&
           std::fabs(q.v.z) < 1e-6;
}
// A division by zero in the ball's arithmetic would show up as a NaN or an infinity in one of the
// four components.
bool Finite(const unitquaternion& q)
{
    return std::isfinite(q.s) && std::isfinite(q.v.x) && std::isfinite(q.v.y) &&
           std::isfinite(q.v.z);
}

// Gives each test a view of 400 x 300 bound to m_host, and records what the view hands to the
// plate hook in m_plateMoves. The designer, the ribbon bar and the designer mode used below come
// from the base fixture.
class ViewInput : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_view = std::make_unique<CTessarinaView>();
        m_view->SetHost(&m_host);
        m_view->OnSize(400, 300);
        // Written by hand, since there is no GL context to read it from; the pixel sizes the
        // expectations count with rest on these four numbers.
        const int vp[4] = {0, 0, 400, 300};
        std::copy(vp, vp + 4, m_view->m_viewport);
        // The lambda captures this fixture, so the hook may be called only while the test object
        // lives.
        tessarina::ViewHooksOf().movePlates = [this](const GLPoint& offset) {
            m_plateMoves.push_back(offset);
        };
        // Setting up may ask for repaints itself; from here on a test counts only its own.
        m_host.invalidated = 0;
    }
    void TearDown() override
    {
        // The view goes first, while the host it points to and the base fixture's set-up still
        // stand.
        m_view.reset();
        ViewFixture::TearDown();
    }
    // Declared before m_view, so it is destroyed after the view that was given its address.
    CountingHost m_host;
    std::unique_ptr<CTessarinaView> m_view;
    std::vector<GLPoint> m_plateMoves;
};

// One row of the event table: events drives a new view, then expect looks at its state and at the
// plate offsets recorded meanwhile.
struct InputCase {
    const char* name;
    // 0 is the project, 1 a designer.
    int designerMode;
    int category;  // the ribbon's category, its designer number
    std::function<void(CTessarinaView&)> events;
    std::function<void(const CTessarinaView&, const std::vector<GLPoint>& plateMoves)> expect;
};

TEST_F(ViewInput, EventSequencesMoveTheCameraAsTheirButtonsAndKeysSay)
{
    using V = CTessarinaView;
    const std::vector<InputCase> cases = {
        {"ctrl+shift drag rotates in the project", 0, 0,
         [](V& v) {
             // The press is at the centre of the viewport, the move goes 60 pixels right and 20
             // down.
             v.OnLButtonDown(V::kCtrl | V::kShift, 200, 150);
             v.OnMouseMove(260, 170);
         },
         [](const V& v, auto&) {
             EXPECT_TRUE(v.m_rotating);
             EXPECT_FALSE(IsIdentity(v.m_ball.m_current));
         }},
        {"ctrl+shift drag in a designer enters the drag but turns nothing", 1, 1,
         [](V& v) {
             // The same events as in the row above; only the mode and the category differ, so the
             // still ball comes from them. The drag flag is set all the same, and code that reads
             // m_rotating must not take it for a turned camera.
             v.OnLButtonDown(V::kCtrl | V::kShift, 200, 150);
             v.OnMouseMove(260, 170);
         },
         [](const V& v, auto&) {
             EXPECT_TRUE(v.m_rotating);
             EXPECT_TRUE(IsIdentity(v.m_ball.m_current));
         }},
        {"middle drag rotates, its release ends only the rotation", 0, 0,
         [](V& v) {
             v.OnMButtonDown(200, 150);
             v.OnMouseMove(200, 100);
             // A pan starts while the middle button is still held. The middle release must clear
             // m_rotating alone, or the right button's drag would be cut short.
             v.OnRButtonDown(10, 10);
             v.OnMButtonUp();
         },
         [](const V& v, auto&) {
             EXPECT_FALSE(v.m_rotating);
             EXPECT_TRUE(v.m_panning);
             EXPECT_FALSE(IsIdentity(v.m_ball.m_current));
         }},
        {"ctrl drag pans against the mouse", 0, 0,
         [](V& v) {
             v.OnLButtonDown(V::kCtrl, 100, 100);
             v.OnMouseMove(120, 90);
         },
         [](const V& v, auto&) {
             // 20 pixels right are 20 / 200 = 0.1 units, and the pan takes the opposite sign. 10
             // pixels up are 2 * 10 / 300 units of positive y, as screen y runs down, so that pan
             // is negative too.
             EXPECT_NEAR(v.m_pan[0], -0.1, 1e-9);
             EXPECT_NEAR(v.m_pan[1], -20.0 / 300, 1e-9);
             EXPECT_TRUE(v.m_panning);
         }},
        {"right drag pans, its release ends the pan", 0, 0,
         [](V& v) {
             v.OnRButtonDown(100, 100);
             v.OnMouseMove(80, 100);
             v.OnRButtonUp();
             // This move comes after the release and must add nothing: the pan stays at the 0.1 of
             // the 20 pixels dragged left.
             v.OnMouseMove(0, 0);
         },
         [](const V& v, auto&) {
             EXPECT_NEAR(v.m_pan[0], 0.1, 1e-9);
             EXPECT_FALSE(v.m_panning);
         }},
        {"shift drag zooms by 0.01 a pixel, held within 0.005 and 1500", 0, 0,
         [](V& v) {
             v.OnLButtonDown(V::kShift, 100, 100);
             // 50 pixels up add 50 * 0.01 = 0.5 to the starting scale of 0.6, giving 1.1. The step
             // is added, not multiplied as with the wheel.
             v.OnMouseMove(100, 50);
         },
         [](const V& v, auto&) {
             EXPECT_NEAR(v.m_scale, 1.1, 1e-12);
             EXPECT_TRUE(v.m_userZoomed);
         }},
        {"shift drag stops at 0.005", 0, 0,
         [](V& v) {
             v.OnLButtonDown(V::kShift, 100, 100);
             // 99900 pixels down would take 999 off the scale; the limit must hold within a single
             // move.
             v.OnMouseMove(100, 100000);
         },
         [](const V& v, auto&) { EXPECT_DOUBLE_EQ(v.m_scale, 0.005); }},
        {"shift drag stops at 1500", 0, 0,
         [](V& v) {
             v.OnLButtonDown(V::kShift, 100, 100);
             // 1000100 pixels up would add about 10001, far beyond the limit.
             v.OnMouseMove(100, -1000000);
         },
         [](const V& v, auto&) { EXPECT_DOUBLE_EQ(v.m_scale, 1500); }},
        {"a wheel step after a drag zoom below 0.05 jumps to 0.05", 0, 0,
         [](V& v) {
             // The drag leaves the scale at 0.005. A tenth more is 0.0055, still under the wheel's
             // own lower limit of 0.05, so the step ends on that limit. The two ways of zooming
             // have different ranges.
             v.OnLButtonDown(V::kShift, 100, 100);
             v.OnMouseMove(100, 100000);
             v.OnLButtonUp();
             v.OnMouseWheel(120);
         },
         [](const V& v, auto&) { EXPECT_DOUBLE_EQ(v.m_scale, 0.05); }},
        {"the wheel zooms by a tenth, within 0.05 and 1000", 0, 0,
         [](V& v) {
             // One step up and one down do not cancel: 0.6 * 1.1 = 0.66, and 0.66 * 0.9 = 0.594.
             v.OnMouseWheel(120);
             v.OnMouseWheel(-120);
         },
         [](const V& v, auto&) { EXPECT_NEAR(v.m_scale, 0.6 * 1.1 * 0.9, 1e-12); }},
        {"the wheel stops at 1000", 0, 0,
         [](V& v) {
             // From 0.6 the limit is reached after 78 steps of 1.1; the rest must leave the scale
             // there.
             for (int i = 0; i < 200; ++i) v.OnMouseWheel(120);
         },
         [](const V& v, auto&) { EXPECT_DOUBLE_EQ(v.m_scale, 1000); }},
        {"the wheel stops at 0.05", 0, 0,
         [](V& v) {
             // From 0.6 the limit is reached after 24 steps of 0.9.
             for (int i = 0; i < 200; ++i) v.OnMouseWheel(-120);
         },
         [](const V& v, auto&) { EXPECT_DOUBLE_EQ(v.m_scale, 0.05); }},
        {"plates drag with the left button and rebuild on its release", 0, 6,
         [](V& v) {
             // In this category a plain left press starts a plate drag, where elsewhere it would
             // be a pick.
             v.OnLButtonDown(0, 100, 100);
             v.OnMouseMove(110, 100);
             v.OnMouseMove(120, 100);
             v.OnLButtonUp();
         },
         [](const V& v, const std::vector<GLPoint>& moves) {
             // An assertion that stops the case, as the lines below index the vector. Each move
             // reports only its own 10 pixels, 10 / 200 = 0.05, not the distance from the press,
             // so the hook has to add the offsets up.
             ASSERT_EQ(moves.size(), 3u);
             EXPECT_NEAR(moves[0].x, -0.05, 1e-9);
             EXPECT_NEAR(moves[1].x, -0.05, 1e-9);
             EXPECT_EQ(moves[2], GLPoint()) << "the release rebuilds them";
             EXPECT_EQ(v.m_pan[0], 0.0) << "the camera stays";
             EXPECT_FALSE(v.m_draggingPlates);
         }},
        {"plates drag with the right button too, its release does not rebuild", 0, 6,
         [](V& v) {
             v.OnRButtonDown(100, 100);
             v.OnMouseMove(100, 110);
             v.OnRButtonUp();
         },
         [](const V& v, const std::vector<GLPoint>& moves) {
             // One entry only: the right release adds no empty offset. The offset is the old point
             // minus the new one, so 10 pixels down, which lower the world y, give +10 / 150.
             ASSERT_EQ(moves.size(), 1u);
             EXPECT_NEAR(moves[0].y, 10.0 / 150, 1e-9);
             EXPECT_EQ(v.m_pan[1], 0.0);
         }},
        {"double click while a part awaits its target does nothing", 0, 0,
         [](V& v) {
             v.m_scale = 3;
             v.m_pan[0] = 2;
             // Set directly, without a part; the scale and pan above are values a reset would
             // change.
             v.m_awaitingPick = true;
             v.OnLButtonDblClk(5, 5);
         },
         [](const V& v, auto&) {
             EXPECT_EQ(v.m_scale, 3);
             EXPECT_EQ(v.m_pan[0], 2);
         }},
        {"double click goes back to the home rotation at scale 1", 0, 0,
         [](V& v) {
             // Back sets both the home and the current rotation. The current one is then put to
             // the identity, so the y of 1 expected below can only have come from the home
             // rotation.
             v.OnViewBack();
             v.m_ball.m_current = unitquaternion();
             v.m_scale = 3;
             v.m_pan[0] = 2;
             v.OnLButtonDblClk(5, 5);
         },
         [](const V& v, auto&) {
             EXPECT_EQ(v.m_scale, 1.0);
             EXPECT_EQ(v.m_pan[0], 0.0);
             EXPECT_NEAR(v.m_ball.m_current.v.y, 1.0, 1e-6);
         }},
        {"R resets pan, scale 0.6 and the rotation, not the home rotation", 0, 0,
         [](V& v) {
             // Leaves the home rotation at half a turn about y, so the row can tell clearing the
             // ball from clearing both. The scale R gives is 0.6, the starting one, while a double
             // click gives 1.
             v.OnViewBack();
             v.m_scale = 3;
             v.m_pan[1] = 4;
             v.OnKeyDown(V::Key::R);
         },
         [](const V& v, auto&) {
             EXPECT_EQ(v.m_scale, 0.6);
             EXPECT_EQ(v.m_pan[1], 0.0);
             EXPECT_TRUE(IsIdentity(v.m_ball.m_current));
             EXPECT_NEAR(v.m_homeRotation.v.y, 1.0, 1e-6);
         }},
        {"the left release ends every drag, the measuring line too", 0, 0,
         [](V& v) {
             // The shift press starts a zoom while the line is armed, so one release has two
             // things to end.
             v.m_measuring = true;
             v.OnLButtonDown(V::kShift, 10, 10);
             v.OnLButtonUp();
         },
         [](const V& v, auto&) {
             EXPECT_FALSE(v.m_zooming || v.m_panning || v.m_rotating || v.m_leftDown ||
                          v.m_measuring);
             EXPECT_EQ(v.m_measureStart, GLPoint(0, 0, 0, 0));
         }},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_designerMode = c.designerMode;
        m_bar.ActivateDesigner(c.category);
        m_plateMoves.clear();
        // A new view for each row, so no scale, pan or drag flag carries over; the viewport has to
        // be written again with it.
        m_view = std::make_unique<CTessarinaView>();
        m_view->SetHost(&m_host);
        m_view->OnSize(400, 300);
        const int vp[4] = {0, 0, 400, 300};
        std::copy(vp, vp + 4, m_view->m_viewport);
        c.events(*m_view);
        c.expect(*m_view, m_plateMoves);
        // Checked after every row, whatever its own expectations are.
        EXPECT_TRUE(Finite(m_view->m_ball.m_current));
    }
}

TEST_F(ViewInput, PlainLeftClickGoesToThePickWithTheMidpointAndStatusShowsTheMouse)
{
    m_view->OnLButtonDown(0, 300, 75);
    // Stops the test before picks[0] is read from an empty vector.
    ASSERT_EQ(m_designer.picks.size(), 1u);
    // Identity matrices: x = 2 * 300 / 400 - 1, y = 2 * (300 - 75) / 300 - 1, depth midpoint 0.
    EXPECT_NEAR(m_designer.picks[0].x, 0.5, 1e-12);
    EXPECT_NEAR(m_designer.picks[0].y, 0.5, 1e-12);
    // The pick lies halfway between the near and the far point of the ray.
    EXPECT_NEAR(m_designer.picks[0].z, 0.0, 1e-12);
    EXPECT_EQ(g_pickRay.direction, GLPoint(0, 0, -1, 0));
    // The press captures the mouse and the release must give it back, or the window would keep the
    // mouse after the click.
    EXPECT_EQ(m_host.captured, 1);
    m_view->OnLButtonUp();
    EXPECT_EQ(m_host.captured, 0);
}

TEST_F(ViewInput, MeasuringArmsAtTheUnsetPointAndFollowsTheHeldLeftButton)
{
    // Arming sets m_measuring at once but leaves the start at a marker point, so the two states
    // have to be asked for separately.
    m_view->StartMeasureLine();
    EXPECT_TRUE(m_view->m_measuring);
    EXPECT_FALSE(m_view->IsMeasureStartSet()) << "armed at (-999, -999): nothing drawn yet";
    m_view->OnLButtonDown(0, 200, 150);
    EXPECT_TRUE(m_view->IsMeasureStartSet());
    // The press puts both ends on one point, so the line starts with no length.
    EXPECT_EQ(m_view->m_measureStart, m_view->m_measureEnd);
    EXPECT_EQ(m_designer.picks.size(), 1u) << "the point goes to the document as usual";
    // The press may have asked for a repaint; only the move's own request is to count.
    m_host.invalidated = 0;
    m_view->OnMouseMove(300, 150);
    // 100 pixels right are 100 / 200 = 0.5 units, and the start stays where it was pressed.
    EXPECT_NEAR(m_view->m_measureEnd.x - m_view->m_measureStart.x, 0.5, 1e-12);
    EXPECT_GT(m_host.invalidated, 0);
    m_view->OnLButtonUp();
    EXPECT_FALSE(m_view->m_measuring);
}

TEST_F(ViewInput, EscapeClearsThePickAndRemovesThePartBeingPlaced)
{
    // The mechanism is global and shared with the other tests, so it is emptied before and after.
    g_Mechanism.Clear();
    auto* placed = new GearSolid;
    auto* placing = new GearSolid;
    // This flag alone tells the two parts apart, and Escape goes by it.
    placing->m_placing = true;
    g_Mechanism.m_parts.Add(placed);
    g_Mechanism.m_parts.Add(placing);
    m_view->m_pickMode = 3;
    m_view->m_awaitingPick = true;
    // Lowered first, so that the true below can only come from the key, and lowered again at the
    // end because it is global.
    g_cancelRequested = false;
    m_view->OnKeyDown(CTessarinaView::Key::Escape);
    EXPECT_EQ(m_view->m_pickMode, 0);
    EXPECT_FALSE(m_view->m_awaitingPick);
    EXPECT_TRUE(g_cancelRequested) << "long operations stop on it";
    ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 1);
    EXPECT_EQ(g_Mechanism.m_parts[0], placed);
    g_cancelRequested = false;
    g_Mechanism.Clear();
}

TEST_F(ViewInput, ArrowsNudgeTheActiveDesigner)
{
    // Gives the arrows a designer to act on; put back to 0 below, as it outlives the test.
    g_activeDesigner = 1;
    m_view->OnKeyDown(CTessarinaView::Key::Up);
    m_view->OnKeyDown(CTessarinaView::Key::Down);
    // Up is +1 and Down is -1, in the order of the keys.
    EXPECT_EQ(m_designer.nudges, (std::vector<int>{1, -1}));
    g_activeDesigner = 0;
}

TEST_F(ViewInput, MinimisedWindowSizesOnlyTheBallAndADragOverItStaysFinite)
{
    // Kept for comparison: with a width of 0 the ball takes the new size but the view keeps its
    // old one.
    const int width = m_view->m_width;
    m_view->OnSize(0, 300);
    EXPECT_EQ(m_view->m_ball.m_width, 0.0f);
    EXPECT_EQ(m_view->m_width, width) << "no scene set-up";
    EXPECT_EQ(m_host.invalidated, 0) << "no repaint";
    // Both ways to start a rotation are tried on the ball of zero width, where dividing by the
    // width would give a result that is not finite.
    m_view->OnLButtonDown(CTessarinaView::kCtrl | CTessarinaView::kShift, 10, 10);
    m_view->OnMouseMove(50, 60);
    m_view->OnMButtonDown(10, 10);
    m_view->OnMouseMove(70, 20);
    m_view->OnMButtonUp();
    m_view->OnLButtonUp();
    EXPECT_TRUE(Finite(m_view->m_ball.m_current));
    // Restored, the next drag turns the view.
    m_view->OnSize(400, 300);
    m_view->OnMButtonDown(200, 150);
    m_view->OnMouseMove(250, 150);
    EXPECT_TRUE(Finite(m_view->m_ball.m_current));
    EXPECT_FALSE(IsIdentity(m_view->m_ball.m_current));
}

// The presets' rotations, Rz(a) (Rx(b) Ry(c)), worked out by hand in doubles.
struct Quat {
    // s is the cosine of half the angle, x, y and z are the axis times its sine.
    double s, x, y, z;
};
// The quaternion product, whose order matters: half a turn about x times half a turn about y gives
// z = 1, the other way round z = -1.
Quat Mul(const Quat& a, const Quat& b)
{
    return {a.s * b.s - a.x * b.x - a.y * b.y - a.z * b.z,
            a.s * b.x + a.x * b.s + a.y * b.z - a.z * b.y,
            a.s * b.y - a.x * b.z + a.y * b.s + a.z * b.x,
            a.s * b.z + a.x * b.y - a.y * b.x + a.z * b.s};
}
// Axis 0 is x, 1 is y and any other value z.
Quat About(double degrees, int axis)
{
    // Half the angle in radians, hence 360 and not 180: 90 degrees give pi / 4, so s and the axis
    // part are both 0.7071.
    const double h = degrees * 3.14159265358979323846 / 360;
    Quat q{std::cos(h), 0, 0, 0};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(h);
    return q;
}
// Angles in degrees about z, x and y; b and c are multiplied first. Preset(0, -90, 0) is {0.7071,
// -0.7071, 0, 0}.
Quat Preset(double a, double b, double c)
{
    return Mul(About(a, 2), Mul(About(b, 0), About(c, 1)));
}

// Takes the sign from the dot product of the two: for q = (-1, 0, 0, 0) and e = (1, 0, 0, 0) it is
// -1, so q is turned round before the parts are compared.
void ExpectRotation(const unitquaternion& q, const Quat& e)
{
    // q and -q are the same rotation.
    const double sign = (q.s * e.s + q.v.x * e.x + q.v.y * e.y + q.v.z * e.z) < 0 ? -1 : 1;
    EXPECT_NEAR(sign * q.s, e.s, 1e-6);
    EXPECT_NEAR(sign * q.v.x, e.x, 1e-6);
    EXPECT_NEAR(sign * q.v.y, e.y, 1e-6);
    EXPECT_NEAR(sign * q.v.z, e.z, 1e-6);
}

TEST_F(ViewInput, PresetsTurnToTheirRotationsAndLeftTopIsoOnlyInTheProject)
{
    struct Case {
        const char* name;
        void (CTessarinaView::*command)();
        Quat rotation;
        // False where the command must leave everything as it is while a designer is open.
        bool inDesigner;
    };
    const Case cases[] = {
        {"Front", &CTessarinaView::OnViewFront, {1, 0, 0, 0}, true},
        {"Back", &CTessarinaView::OnViewBack, {0, 0, 1, 0}, true},
        {"Left", &CTessarinaView::OnViewLeft, Preset(0, 0, -90), false},
        {"Top", &CTessarinaView::OnViewTop, Preset(0, -90, 0), false},
        {"ISO", &CTessarinaView::OnViewIso, Preset(-15, -35, -40), false},
    };
    // Checks the helper itself: -90 degrees about y must give sin(-45 degrees), about -0.7071.
    EXPECT_NEAR(Preset(0, 0, -90).y, -std::sqrt(0.5), 1e-12);
    for (const Case& c : cases)
        for (int designer : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (designer ? " in a designer" : " in the project"));
            m_designerMode = designer;
            // Start from a turn no preset gives.
            const unitquaternion start(0.3f, vector3(1, 2, 3));
            // Both rotations start from the same odd turn, so a command that sets only one of them
            // fails.
            m_view->m_homeRotation = start;
            m_view->m_ball.m_current = start;
            // A marker value: ISO is to stop the master, and the other commands must leave the 7
            // alone.
            g_Mechanism.m_masterRpm = 7;
            (m_view.get()->*c.command)();
            if (designer && !c.inDesigner) {
                // Compared with the parts start holds after its construction, not with the numbers
                // passed in.
                ExpectRotation(m_view->m_ball.m_current,
                               {start.s, start.v.x, start.v.y, start.v.z});
                EXPECT_EQ(g_Mechanism.m_masterRpm, 7);
                continue;
            }
            ExpectRotation(m_view->m_ball.m_current, c.rotation);
            ExpectRotation(m_view->m_homeRotation, c.rotation);
            EXPECT_EQ(g_Mechanism.m_masterRpm, std::string(c.name) == "ISO" ? 0 : 7);
        }
    // The loop ends in designer mode, where Front still works. It must reset the zoom to 1 and the
    // pan in depth as well.
    m_view->m_scale = 4;
    m_view->m_pan[2] = 1;
    m_view->OnViewFront();
    EXPECT_EQ(m_view->m_scale, 1.0);
    EXPECT_EQ(m_view->m_pan[2], 0.0);
}

// The Y form turns (0, -1, 0) onto the direction, the Z form (0, 0, -1). When the two are opposite
// their cross product is zero and names no axis, so a fixed one has to be used.
TEST_F(ViewInput, AligningTurnsTheReferenceOntoTheDirectionWithFallbackAxes)
{
    // Both the cosine and the sine of 45 degrees, the half angle of a quarter turn.
    const double h = std::sqrt(0.5);
    struct Case {
        bool yForm;
        double d[3];
        Quat rotation;
    };
    const Case cases[] = {
        {true, {0, 0, -1}, {h, h, 0, 0}},   // (0, -1, 0) onto -z: 90 degrees about x
        {true, {0, -1, 0}, {1, 0, 0, 0}},   // already along it
        {true, {0, 1, 0}, {0, 1, 0, 0}},    // opposite: half a turn about the fallback x
        {false, {1, 0, 0}, {h, 0, -h, 0}},  // (0, 0, -1) onto x: -90 degrees about y
        {false, {0, 0, 1}, {0, 0, 1, 0}},   // opposite: half a turn about the fallback y
    };
    // The rows share one view, so the result must not build on the rotation before: the second row
    // expects the identity right after a quarter turn.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.yForm ? "Y" : "Z") << " form onto " << c.d[0] << ","
                                        << c.d[1] << "," << c.d[2]);
        if (c.yForm)
            m_view->AlignViewToDirectionY(c.d[0], c.d[1], c.d[2]);
        else
            m_view->AlignViewToDirectionZ(c.d[0], c.d[1], c.d[2]);
        ExpectRotation(m_view->m_ball.m_current, c.rotation);
        ExpectRotation(m_view->m_homeRotation, c.rotation);
    }
}

}  // namespace

namespace {

// The engine's services and the document's hooks reach the one view while
// it is connected, and answer nothing once it is gone.
TEST_F(ViewInput, EngineAndDocumentReachTheViewThroughTheirSeams)
{
    tessarina::ViewServices services;
    tessarina::ConnectView(m_view.get());
    m_view->m_metric = true;
    // Set through the document's hook and read through the engine's service, which shows that both
    // reach the same member.
    tessarina::Hooks().setAwaitingPick(true);
    EXPECT_TRUE(m_view->m_awaitingPick);
    EXPECT_TRUE(services.IsAwaitingPick());
    EXPECT_TRUE(services.IsMetric());
    tessarina::Hooks().setPickMode(3);
    EXPECT_EQ(tessarina::Hooks().pickMode(), 3);
    // The move works out the mouse's world point and the pick ray that the next lines ask for.
    m_view->OnMouseMove(300, 75);
    EXPECT_EQ(tessarina::Hooks().mouseWorld(), m_view->m_mouseWorld);
    GLPoint farPoint, nearPoint;
    ASSERT_TRUE(services.GetPickRay(farPoint, nearPoint));
    EXPECT_EQ(farPoint, g_pickRay.farPoint);
    // Under identity matrices the near point has the x of the mouse, 2 * 300 / 400 - 1.
    EXPECT_NEAR(nearPoint.x, 0.5, 1e-12);
    m_host.invalidated = 0;
    tessarina::Hooks().redrawAllViews();
    EXPECT_EQ(m_host.invalidated, 1);
    services.TurnCamera(0, 0, 180);
    // Half a turn about z has z = 1 or -1, both the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(m_view->m_homeRotation.v.z), 1.0, 1e-6);

    // Disconnecting empties the hooks, so a caller has to test one before calling it. It comes
    // before the view is destroyed, so no hook is left pointing at a dead view.
    tessarina::ConnectView(nullptr);
    EXPECT_FALSE(static_cast<bool>(tessarina::Hooks().pickMode));
    m_view.reset();
    EXPECT_EQ(g_pTessarinaView, nullptr);
    EXPECT_FALSE(services.GetPickRay(farPoint, nearPoint));
    EXPECT_FALSE(services.IsAwaitingPick());
    EXPECT_EQ(tessarina::GetDocumentView(), nullptr) << "the document's captures find no view";
}

}  // namespace
