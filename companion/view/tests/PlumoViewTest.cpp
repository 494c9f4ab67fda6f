// The view's projection, its conversion of client points, the navigation
// gestures and the standard views, on a scripted window without GL.
#include <cmath>

#include "companion/view/tests/ViewFixture.h"
#include "platform/ui/ControlMessages.h"

namespace {

using viewtest::ViewFixture;

// One project box and client size with the projection expected: the target point, the edges of the
// orthographic window and the drawing units a pixel covers, which are the same in both directions.
struct ProjectionCase {
    const char* what;
    double x0, y0, x1, y1;
    int w, h;
    double tx, ty;
    double left, right, bottom, top;
    double upp;
};

TEST_F(ViewFixture, ProjectionFitsTheProjectBoxToTheClient)
{
    // In the wide client the larger side, 100, spans the shorter client side, 600, which gives 1/6
    // unit a pixel and a window of 133.3 by 100 about the box's centre (50, 25). The target lies a
    // little higher, at half of the height plus 5 percent: 52.5 / 2 = 26.25. A side of zero length
    // moves the target 5 units from the box, as in 5 + 5 = 10.
    const ProjectionCase cases[] = {
        {"wide client", 0, 0, 100, 50, 800, 600, 50, 26.25, -50.0 / 3, 350.0 / 3, -25, 75, 1.0 / 6},
        {"zero width, square client", 5, 0, 5, 20, 600, 600, 10, 10.5, -5.5, 15.5, -0.5, 20.5,
         0.035},
        {"zero height, tall client", 0, 3, 40, 3, 400, 800, 20, 8, 0, 40, -37, 43, 0.1},
        {"negative corner", -30, -20, -10, -5, 1000, 500, -20, -12.125, -40, 0, -22.5, -2.5, 0.04},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetProjectBox(c.x0, c.y0, c.x1, c.y1);
        host.Resize(c.w, c.h);
        // The arguments carry no size. The view takes it from the host, so Resize has to come
        // first.
        view->OnSize(-1, 0, 0);
        EXPECT_NEAR(view->viewTarget.x, c.tx, 1e-9);
        EXPECT_NEAR(view->viewTarget.y, c.ty, 1e-9);
        EXPECT_NEAR(view->orthoLeft, c.left, 1e-9);
        EXPECT_NEAR(view->orthoRight, c.right, 1e-9);
        EXPECT_NEAR(view->orthoBottom, c.bottom, 1e-9);
        EXPECT_NEAR(view->orthoTop, c.top, 1e-9);
        EXPECT_NEAR(view->unitsPerPixelX, c.upp, 1e-12);
        EXPECT_NEAR(view->unitsPerPixelY, c.upp, 1e-12);
    }
    // A client of no size leaves the last projection as it was.
    const double left = view->orthoLeft, upp = view->unitsPerPixelX;
    // The box is changed so that a projection worked out again would differ from the last one. The
    // width of 1000 checked below is the client of the last table row.
    SetProjectBox(0, 0, 100, 50);
    for (auto [w, h] : {std::pair{0, 600}, std::pair{800, 0}, std::pair{0, 0}}) {
        host.Resize(w, h);
        view->OnSize(-1, 0, 0);
        EXPECT_EQ(view->orthoLeft, left);
        EXPECT_EQ(view->unitsPerPixelX, upp);
        EXPECT_EQ(view->clientWidth, 1000);
    }
}

// Where the view draws a drawing point, worked out by hand: target + R zoom
// (p - target - pan), then the orthographic window onto the client.
void ClientOf(const CPlumoView& v, double px, double py, const double r[3][3], double& cx,
              double& cy)
{
    // Only x and y are needed: the points lie at z = 0, and the orthographic window ignores the
    // turned depth.
    const double ex = (px - v.viewTarget.x - v.pan.x) * v.zoom;
    const double ey = (py - v.viewTarget.y - v.pan.y) * v.zoom;
    const double sx = v.viewTarget.x + r[0][0] * ex + r[0][1] * ey;
    const double sy = v.viewTarget.y + r[1][0] * ex + r[1][1] * ey;
    cx = (sx - v.orthoLeft) / (v.orthoRight - v.orthoLeft) * v.viewportWidth;
    // Drawing y grows upwards and client y downwards, hence the subtraction from the height.
    cy = v.viewportHeight - (sy - v.orthoBottom) / (v.orthoTop - v.orthoBottom) * v.viewportHeight;
}

TEST_F(ViewFixture, ScreenToDrawingInvertsTheDrawingOfAPoint)
{
    SetProjectBox(0, 0, 200, 100);
    host.Resize(1000, 700);
    view->OnSize(-1, 0, 0);
    const double top[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // A half turn about the y axis: x and z change sign and y stays, so the drawing appears
    // mirrored left to right.
    const double bottom[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    struct {
        const char* what;
        double zoom, panX, panY;
        UINT standard;
        const double (*r)[3];
    } cases[] = {
        {"zoom 1", 1.0, 0, 0, ID_VIEW_TOP, top},
        {"zoomed in and panned", 3.5, 12.0, -7.0, ID_VIEW_TOP, top},
        {"zoomed out, bottom view", 0.4, -20.0, 5.0, ID_VIEW_BOTTOM, bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view->OnStandardView(c.standard);
        // Zoom and pan are set after the standard view, so the case's values hold whatever that
        // call does to them. OnSize then brings the projection up to date.
        view->zoom = c.zoom;
        view->pan = GLPoint(c.panX, c.panY, 0.0, 0.0);
        view->OnSize(-1, 0, 0);
        for (auto [px, py] : {std::pair{37.0, 61.0}, std::pair{150.0, 20.0}}) {
            double cx = 0, cy = 0;
            ClientOf(*view, px, py, c.r, cx, cy);
            GLPoint back;
            // ClientOf gives fractions and the view takes whole pixels, hence the tolerance of one
            // pixel. At zoom 1 a pixel is 200 / 700 = 0.286 units, and the point (37, 61) falls at
            // client (279.5, 311.5), so rounding costs up to half a pixel.
            view->ScreenToDrawing(back, static_cast<int>(std::lround(cx)),
                                  static_cast<int>(std::lround(cy)), false);
            EXPECT_NEAR(back.x, px, view->unitsPerPixelX) << px << "," << py;
            EXPECT_NEAR(back.y, py, view->unitsPerPixelY) << px << "," << py;
            EXPECT_NEAR(back.z, 0.0, 1e-4);
        }
    }
}

// Fits boxes into the part of the canvas that the host reports as uncovered, then uses ClientOf to
// work out where the box's corners land. An empty rectangle in the table means that nothing covers
// the canvas.
TEST_F(ViewFixture, FittingShowsABoxWholeWhereNoWindowCoversTheCanvas)
{
    SetProjectBox(0, 0, 100, 100);
    host.Resize(1000, 650);
    view->OnSize(-1, 0, 0);
    const double top[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    struct {
        const char* what;
        CRect free;
        double x0, y0, x1, y1;
    } cases[] = {
        {"past the project, whole canvas", CRect(), -140, -150, 140, 60},
        {"a dialog over the right", CRect(0, 0, 620, 650), -140, -150, 140, 60},
        {"a dialog over the left, a small box", CRect(380, 0, 1000, 650), 70, 80, 72, 81},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.uncovered = c.free;
        GLBounds box;
        box.min = GLPoint(c.x0, c.y0, 0, 0);
        box.max = GLPoint(c.x1, c.y1, 0, 0);
        FitViewTo(box);
        view->OnSize(-1, 0, 0);
        const CRect area = host.UncoveredClientRect();
        double l = 0, t = 0, r = 0, b = 0;
        // The top left corner on the client is the box's smallest x with its largest y, because
        // the two y axes run in opposite directions.
        ClientOf(*view, c.x0, c.y1, top, l, t);
        ClientOf(*view, c.x1, c.y0, top, r, b);
        EXPECT_GE(l, area.left);
        EXPECT_LE(r, area.right);
        EXPECT_GE(t, area.top);
        EXPECT_LE(b, area.bottom);
        // Centred, and filling the area but for the margin in one direction.
        EXPECT_NEAR((l + r) / 2, (area.left + area.right) / 2.0, 1.0);
        EXPECT_NEAR((t + b) / 2, (area.top + area.bottom) / 2.0, 1.0);
        // One scale serves both directions, so only one of them can fill the area. For the 280 by
        // 210 box in the 620 by 650 area the width is the limit: filling 620 pixels would need
        // only 465 of the height.
        EXPECT_GT(std::max((r - l) / area.Width(), (b - t) / area.Height()), 0.8);
    }
    // No preview, nothing to fit: the view stays.
    const double zoom = view->zoom, panX = view->pan.x;
    FitViewTo(doc->m_Drawing.GetPreviewBox());
    EXPECT_EQ(view->zoom, zoom);
    EXPECT_EQ(view->pan.x, panX);
}

TEST_F(ViewFixture, WheelZoomsAboutTheCursorWithinItsLimits)
{
    SetProjectBox(0, 0, 300, 200);
    host.Resize(900, 600);
    view->OnSize(-1, 0, 0);
    // The counts fit a factor of 0.9 a step: from zoom 1, 28 steps give about 0.052 and 29 about
    // 0.047, which the lower limit raises to 0.05. A further step leaves it there.
    for (int i = 1; i <= 29; ++i) {
        view->OnMouseWheel(-120, 450, 300);
        if (i == 28) EXPECT_GT(view->zoom, 0.05);
    }
    EXPECT_DOUBLE_EQ(view->zoom, 0.05);
    view->OnMouseWheel(-120, 450, 300);
    EXPECT_DOUBLE_EQ(view->zoom, 0.05);

    // Ten steps in and ten out, some of them between two paints: the drawing
    // point under the cursor stays there within a pixel.
    view->zoom = 1.0;
    view->pan = GLPoint();
    view->OnSize(-1, 0, 0);
    const int x = 700, y = 150;
    GLPoint under;
    // The cursor is well off the centre at (450, 300), so a zoom alone would move this point away.
    // The wheel has to change the pan along with it.
    view->ScreenToDrawing(under, x, y, false);
    for (int step = 0; step < 20; ++step) {
        view->OnMouseWheel(step < 10 ? 120 : -120, x, y);
        // Recalculating the projection on every third step stands in for a paint. The steps
        // between have to be right with the projection of an earlier one.
        if (step % 3 == 0) view->OnSize(-1, 0, 0);
        GLPoint now;
        view->ScreenToDrawing(now, x, y, false);
        EXPECT_NEAR(now.x, under.x, view->unitsPerPixelX) << step;
        EXPECT_NEAR(now.y, under.y, view->unitsPerPixelY) << step;
        EXPECT_NEAR(view->cursorPoint.x, now.x, 1e-6);
    }

    // Shift-drag zoom goes further both ways than the wheel does.
    view->OnLButtonDown(MK_SHIFT | MK_LBUTTON, 100, 300);
    EXPECT_TRUE(view->zoomDragActive);
    // Drags far enough to reach both limits, 1500 upwards and 0.005 downwards. The press alone
    // sets zoomDragActive; zoomDragging is checked after a move.
    view->OnMouseMove(MK_SHIFT | MK_LBUTTON, 100, -500000);
    EXPECT_TRUE(view->zoomDragging);
    EXPECT_DOUBLE_EQ(view->zoom, 1500.0);
    view->OnMouseMove(MK_SHIFT | MK_LBUTTON, 100, 500000);
    EXPECT_DOUBLE_EQ(view->zoom, 0.005);
    view->OnLButtonUp(MK_SHIFT, 100, 500000);
    EXPECT_FALSE(view->zoomDragActive);
}

TEST_F(ViewFixture, RightAndCtrlDragPanTheDrawingUnderTheCursor)
{
    SetProjectBox(0, 0, 100, 100);
    host.Resize(500, 500);
    view->OnSize(-1, 0, 0);
    // The same moves for both gestures, right button and Ctrl with the left. The moves carry
    // MK_RBUTTON in either case, so the pan has to follow from what the press started.
    for (UINT button : {0u, 1u}) {
        SCOPED_TRACE(button ? "ctrl-left" : "right");
        view->pan = GLPoint();
        view->zoom = 2.0;
        view->OnSize(-1, 0, 0);
        GLPoint grabbed;
        view->ScreenToDrawing(grabbed, 200, 200, false);
        if (button)
            view->OnLButtonDown(MK_CONTROL | MK_LBUTTON, 200, 200);
        else
            view->OnRButtonDown(MK_RBUTTON, 200, 200);
        EXPECT_TRUE(view->panActive);
        view->OnMouseMove(MK_RBUTTON, 260, 230);
        view->OnMouseMove(MK_RBUTTON, 310, 180);
        GLPoint now;
        view->ScreenToDrawing(now, 310, 180, false);
        // A pixel is 105 / 500 = 0.21 units here. The move from x 200 to 310 is 110 pixels or 23.1
        // units, which at zoom 2 makes a pan of 11.55. No rounding is involved, hence the tight
        // tolerance.
        EXPECT_NEAR(now.x, grabbed.x, 1e-9);
        EXPECT_NEAR(now.y, grabbed.y, 1e-9);
        if (button)
            view->OnLButtonUp(0, 310, 180);
        else
            view->OnRButtonUp(0, 310, 180);
        EXPECT_FALSE(view->panActive);
    }
}

// The three makers give turns for column vectors, so a positive angle runs counterclockwise when
// seen from the positive end of the axis.
void Rx(double deg, double m[3][3])
{
    const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double r[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}
void Ry(double deg, double m[3][3])
{
    const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double r[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}
void Rz(double deg, double m[3][3])
{
    const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double r[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}
void Times(const double a[3][3], const double b[3][3], double out[3][3])
{
    // The product is built in a local array, so out may be one of the inputs. The standard views
    // test does that when it multiplies want into itself.
    double r[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    std::copy(&r[0][0], &r[0][0] + 9, &out[0][0]);
}

TEST_F(ViewFixture, StandardViewsSetTheirRotationsAndADoubleClickResets)
{
    using Maker = void (*)(double, double[3][3]);
    // The turns stand in the order they are applied, each with the function that makes its matrix.
    // The product puts the first turn rightmost, so row 311, Rz 180 and then Rx 180, gives
    // diag(-1, 1, -1): the bottom view's matrix in the inversion test.
    struct Row {
        UINT id;
        int viewId;
        double a1;
        Maker m1;
        double a2;
        Maker m2;
        double a3;
        Maker m3;
    } rows[] = {
        {310, 5, 0, Rz, 0, Rx, 0, Ry},   {311, 0, 180, Rz, 180, Rx, 0, Ry},
        {312, 4, 0, Rz, 0, Rx, -90, Ry}, {314, 2, 0, Rz, -90, Rx, 0, Ry},
        {317, 1, 0, Rz, 30, Ry, 45, Rx},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        double m1[3][3], m2[3][3], m3[3][3], want[3][3];
        r.m1(r.a1, m1);
        r.m2(r.a2, m2);
        r.m3(r.a3, m3);
        Times(m2, m1, want);
        Times(m3, want, want);
        view->OnStandardView(r.id);
        EXPECT_EQ(view->standardViewId, r.viewId);
        matrix4 got = view->ball.GetRotation().GetRotMatrix();
        matrix4 stored = view->standardRotation.GetRotMatrix();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // The kernel's matrix is the one GL multiplies by: the turn's transpose.
                EXPECT_NEAR(got.At(i, j), want[j][i], 1e-5) << i << "," << j;
                EXPECT_NEAR(stored.At(i, j), want[j][i], 1e-5) << i << "," << j;
            }
    }

    // The oblique view, zoomed, panned and turned on: a double click within
    // 250 ms of the press goes back to it; a slower one changes nothing.
    host.Resize(600, 400);
    // Moves zoom, pan and ball away from the standard view, so a reset that forgot one of them
    // would show. The view chosen last is 317, the table's final row.
    auto disturb = [&] {
        view->zoom = 3.0;
        view->pan = GLPoint(4.0, -2.0, 0.0, 0.0);
        view->ball.SetRotation(unitquaternion(0.5f, vector3(0, 0, 1)));
    };
    disturb();
    host.now = 5000;
    view->OnLButtonDown(MK_LBUTTON, 10, 10);
    view->OnLButtonUp(0, 10, 10);
    // The host's clock decides: 5260 - 5000 = 260 ms is too late, while the later pair is exactly
    // 250 ms apart and still counts.
    host.now = 5260;
    view->OnLButtonDblClk(MK_LBUTTON, 10, 10);
    EXPECT_EQ(view->zoom, 3.0) << "too slow";
    host.now = 6000;
    view->OnLButtonDown(MK_LBUTTON, 10, 10);
    host.now = 6250;
    view->OnLButtonDblClk(MK_LBUTTON, 10, 10);
    EXPECT_EQ(view->zoom, 1.0);
    EXPECT_EQ(view->pan, GLPoint());
    const matrix4 a = view->ball.GetRotation().GetRotMatrix();
    const matrix4 b = CPlumoView::StandardRotation(317).GetRotMatrix();
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(a.m[k], b.m[k]);
}

TEST_F(ViewFixture, RepaintRequestsBetweenTwoPaintsGiveOnePaint)
{
    // No frame is drawn in this test, so the first request stays pending throughout and both loops
    // together reach the host once.
    for (int i = 0; i < 100; ++i) view->InvalidateOnce(true);
    EXPECT_EQ(host.invalidations, 1);
    // The seam's request is the same one.
    for (int i = 0; i < 10; ++i) InvalidateView();
    EXPECT_EQ(host.invalidations, 1);
}

}  // namespace

namespace {

TEST(ElementStartAngle, IsMeasuredFromTheDirectionAtTheStart)
{
    VCadObject line, arc, curve;
    line.SetLine(GLPoint(0, 0), GLPoint(10, 0));
    arc.SetArc(GLPoint(10, 0), GLPoint(0, 0), GLPoint(0, 10), M_PI / 2, true);
    curve.SetBezier({GLPoint(0, 0), GLPoint(0, 5), GLPoint(5, 10), GLPoint(10, 10)});
    // The angle is signed and counterclockwise from the element's own direction at its start. The
    // line runs along +x, so (0, 1) gives 90 degrees and (1, -1) gives -45.
    EXPECT_NEAR(line.GetStartAngle(GLPoint(0, 1)), M_PI / 2, 1e-12);
    EXPECT_NEAR(line.GetStartAngle(GLPoint(1, -1)), -M_PI / 4, 1e-12);
    // The arc leaves (10, 0) going up.
    EXPECT_NEAR(arc.GetStartAngle(GLPoint(0, 1)), 0.0, 1e-12);
    EXPECT_NEAR(arc.GetStartAngle(GLPoint(-1, 0)), M_PI / 2, 1e-12);
    // The curve leaves along its first control leg.
    EXPECT_NEAR(curve.GetStartAngle(GLPoint(1, 0)), -M_PI / 2, 1e-12);
    VCadObject empty;
    // An object without geometry has no direction to measure from and answers 0.
    EXPECT_EQ(empty.GetStartAngle(GLPoint(1, 0)), 0.0);
}

}  // namespace
