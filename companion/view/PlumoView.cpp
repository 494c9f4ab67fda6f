/*
 * Holds the canvas's camera and turns it into pictures and picked points. OnSize fits an
 * orthographic window to the project box; zoom, pan and the ball's rotation act on top of it, and
 * CaptureMatrices combines them into the matrices that both GL drawing and ScreenToDrawing use.
 * Mouse handlers change that state and request a repaint through InvalidateOnce, which OnDraw and
 * DocDraw answer. Any change of zoom, pan or rotation therefore needs CaptureMatrices before the
 * next point is converted. Other code reaches the view through the PlumoServices entries, which
 * look up g_pPlumoView at each call.
 */
#include "companion/view/PlumoView.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "companion/document/PhotoImage.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/ImageResample.h"
#include "platform/core/Prompt.h"
#include "platform/ui/ControlMessages.h"

CPlumoView* g_pPlumoView = nullptr;
// The type is one the C++ standard lets a signal handler access. Together with the text below it
// records which stage of creation or painting was reached last.
volatile std::sig_atomic_t g_PlumoTraceCode = 0;
CString g_PlumoTraceText;
// The ray of the last ScreenToDrawing call made with storeRay; being static, it is shared by all
// views.
GLPoint CPlumoView::s_RayFar;
GLPoint CPlumoView::s_RayNear;
GLPoint CPlumoView::s_RayDirection;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Column-major 4x4 products, as GL keeps its matrices.
void Multiply(double* m, const double* b)
{
    // Computes m = m * b. The result is gathered in r because m is still being read while it
    // forms. An element sits at column * 4 + row, so a translation in x is at index 12. As factors
    // are appended on the right, the last one multiplied in is the first to act on a point.
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    std::copy(r, r + 16, m);
}

void Identity(double* m)
{
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

void Translate(double* m, double x, double y, double z)
{
    double t[16];
    Identity(t);
    t[12] = x;
    t[13] = y;
    t[14] = z;
    Multiply(m, t);
}

void Scale(double* m, double s)
{
    double t[16];
    Identity(t);
    t[0] = t[5] = t[10] = s;
    Multiply(m, t);
}

}  // namespace

// The three starting rotations have angle zero, so the ball begins unturned. The matrices start as
// identity, which gives them defined contents before the first CaptureMatrices.
CPlumoView::CPlumoView(zarn::ViewHost* host)
    : ball(0.6f, unitquaternion(0.0f, vector3(0.0f, 0.0f, 1.0f)) *
                     unitquaternion(0.0f, vector3(1.0f, 0.0f, 0.0f)) *
                     unitquaternion(0.0f, vector3(0.0f, 1.0f, 0.0f))),
      m_pHost(host)
{
    zoom = 1.0;
    ball.SetColor(0x1E5082);
    ball.SetOptionFlag(true);
    ball.SetAlternateMethod(false);
    g_pPlumoView = this;
    textures.Clear();
    gizmo.Init();
    quadric = gluNewQuadric();
    Identity(modelview);
    Identity(projection);
    InstallServices();
}

// The services are emptied first, so ClearDrawing runs without them although g_pPlumoView still
// points here. The pointer is cleared only if it is this view's, which leaves a view created later
// in place.
CPlumoView::~CPlumoView()
{
    RemoveServices();
    if (quadric) gluDeleteQuadric(quadric);
    if (g_pPlumoDoc) g_pPlumoDoc->ClearDrawing();
    if (g_pPlumoView == this) g_pPlumoView = nullptr;
}

// The lambdas capture nothing and test g_pPlumoView at each call, so a missing view yields a
// neutral answer (1 unit per pixel, a null quadric) or no action. An entry added here also needs
// its line in RemoveServices.
void CPlumoView::InstallServices()
{
    PlumoServices& s = GetPlumoServices();
    s.Transparency = [] { return g_pPlumoView ? g_pPlumoView->transparency : 0.0; };
    s.SetTransparency = [](double f) {
        // Stops short of 1 so that nothing becomes wholly transparent: 1.0 is kept as 0.99 and
        // -0.2 as 0.
        if (g_pPlumoView) g_pPlumoView->transparency = std::clamp(f, 0.0, 0.99);
    };
    s.CurveConversion = [] {
        CurveSettings c;
        if (CPlumoView* v = g_pPlumoView) {
            c.allowArcs = v->allowArcs;
            c.allowBeziers = v->allowBeziers;
            c.allowArcTol = v->allowArcTolerance;
            c.polyArcTolerance = v->polyArcTolerance;
        }
        return c;
    };
    s.SetCurveConversion = [](const CurveSettings& c) {
        if (CPlumoView* v = g_pPlumoView) {
            v->allowArcs = c.allowArcs != 0;
            v->allowBeziers = c.allowBeziers != 0;
            v->allowArcTolerance = c.allowArcTol;
            v->polyArcTolerance = c.polyArcTolerance;
        }
    };
    s.UnitsPerPixel = [] { return g_pPlumoView ? g_pPlumoView->unitsPerPixelX : 1.0; };
    s.Quadric = [] { return g_pPlumoView ? g_pPlumoView->quadric : nullptr; };
    s.ShowMessage = [](const CString& text) {
        if (g_pPlumoView) g_pPlumoView->ShowStatusMessage(text);
    };
    s.SetOverlayText = [](const CString& text) {
        if (g_pPlumoView) g_pPlumoView->overlay.SetText(text);
    };
    s.ClearOverlay = [] {
        if (g_pPlumoView) g_pPlumoView->overlay.Clear();
    };
    s.AutoBezier = [] { return g_pPlumoView ? g_pPlumoView->autoJoinBeziers : true; };
    s.CtrlDown = [] { return g_pPlumoView && g_pPlumoView->ctrlDown; };
    // Both Shift services answer from one flag, because the mouse message's MK_SHIFT does not tell
    // left from right.
    s.LeftShiftDown = [] { return g_pPlumoView && g_pPlumoView->shiftDown; };
    s.RightShiftDown = [] { return g_pPlumoView && g_pPlumoView->shiftDown; };
    s.ClearToolStep = [] {
        if (g_pPlumoView) g_pPlumoView->toolStep = false;
    };
    s.SetToolStep = [] {
        if (g_pPlumoView) g_pPlumoView->toolStep = true;
    };
    s.InvalidateOnce = [] {
        if (g_pPlumoView) g_pPlumoView->InvalidateOnce(true);
    };
    s.SelectionBoxShown = [] { return g_pPlumoView && g_pPlumoView->selectionBoxActive; };
    s.FilletRadius = [] { return g_pPlumoView ? g_pPlumoView->filletRadius : 1.0; };
    s.DrawSelectionBox = [] {
        if (g_pPlumoView) g_pPlumoView->selectionBox.Draw();
    };
    s.UpdateSelectionBox = [] {
        CPlumoView* v = g_pPlumoView;
        if (!v) return;
        // After a command the box frames what it left selected, or goes.
        const bool any = v->selectionBox.Update(true) != 0;
        // A selection alone does not bring the box up: it must have been shown already or a tool
        // step must be under way. With nothing selected it goes in either case.
        v->selectionBoxActive = any && (v->selectionBoxActive || v->toolStep);
    };
    s.SelectionPivot = [](GLPoint& pivot) {
        CPlumoView* v = g_pPlumoView;
        // The pivot counts only while the box or a tool step is active, it is switched on and it
        // lies exactly at z = 0. Otherwise the caller's point is left untouched.
        if (!v || !(v->selectionBoxActive || v->toolStep) || !v->selectionBox.m_pivotOn ||
            v->selectionBox.m_pivot.z != 0.0)
            return false;
        pivot = v->selectionBox.m_pivot;
        return true;
    };
    s.PlaceSelectionPivot = [](const GLPoint& pivot) {
        CPlumoView* v = g_pPlumoView;
        if (!v) return;
        v->selectionBoxActive = true;
        v->selectionBox.PlacePivot(pivot);
        v->selectionBox.m_pivotOn = true;
        v->drawState.pivotSet = true;
    };
    s.CursorPosition = [] { return g_pPlumoView ? g_pPlumoView->cursorPoint : GLPoint(); };
    s.DrawState = []() -> ViewDrawState* {
        // Gives callers a writable state even without a view, so they need no null test. What they
        // write there stays in this one shared object and never reaches a view.
        static ViewDrawState idle;
        return g_pPlumoView ? &g_pPlumoView->drawState : &idle;
    };
    s.ArcsinOffsets = [] { return g_pPlumoView ? g_pPlumoView->arcsInOffsets : true; };
    s.Trimmer = []() -> CTrimmer* { return g_pPlumoView ? &g_pPlumoView->trimmer : nullptr; };
    s.ClearTrimRecords = [] {
        if (g_pPlumoView) g_pPlumoView->trimmer.ClearRecords();
    };
    s.SetProgressFraction = [](double f) {
        if (g_pPlumoView) g_pPlumoView->progressFraction = f;
    };
    s.UpdateTexture = [](CPhotoImage* photo, int bytesPerPixel, bool contextCurrent) {
        CPlumoView* v = g_pPlumoView;
        if (!v || !photo || bytesPerPixel < 1 || bytesPerPixel > 4) return;
        // The buffer must match the stated size exactly, since the upload reads by width, height
        // and channels: 100 x 50 at 3 bytes needs 15000 bytes.
        if (photo->pixels.size() != ImageBytes(photo->width, photo->height, bytesPerPixel)) return;
        // A caller already inside a paint passes contextCurrent; for others the context is made
        // current here, and without one the photo keeps its present texture name.
        if (!contextCurrent && !(v->Host() && v->Host()->MakeCurrent())) return;
        // Passing the old name lets the texture be reused, and the returned name replaces it.
        // Flags of 0 do not force power-of-two sides.
        photo->textureName = CreateTextureFromImage(
            photo->pixels.data(), photo->width, photo->height, bytesPerPixel, photo->textureName, 0,
            GL_TEXTURE_2D, GL_TEXTURE_2D, GL_MAX_TEXTURE_SIZE);
    };
    s.FitView = [](const GLBounds& box) {
        if (g_pPlumoView) g_pPlumoView->FitView(box);
    };
    s.ReleaseTexture = [](unsigned int name) {
        CPlumoView* v = g_pPlumoView;
        // Deleting needs a current context; 0 is GL's name for no texture.
        if (!v || name == 0 || !(v->Host() && v->Host()->MakeCurrent())) return;
        glDeleteTextures(1, &name);
    };
}

void CPlumoView::RemoveServices()
{
    PlumoServices& s = GetPlumoServices();
    s.Transparency = nullptr;
    s.SetTransparency = nullptr;
    s.CurveConversion = nullptr;
    s.SetCurveConversion = nullptr;
    s.UnitsPerPixel = nullptr;
    s.Quadric = nullptr;
    s.ShowMessage = nullptr;
    s.SetOverlayText = nullptr;
    s.ClearOverlay = nullptr;
    s.AutoBezier = nullptr;
    s.CtrlDown = nullptr;
    s.LeftShiftDown = nullptr;
    s.RightShiftDown = nullptr;
    s.ClearToolStep = nullptr;
    s.SetToolStep = nullptr;
    s.InvalidateOnce = nullptr;
    s.SelectionBoxShown = nullptr;
    s.DrawSelectionBox = nullptr;
    s.FilletRadius = nullptr;
    s.UpdateSelectionBox = nullptr;
    s.SelectionPivot = nullptr;
    s.PlaceSelectionPivot = nullptr;
    s.CursorPosition = nullptr;
    s.DrawState = nullptr;
    s.ArcsinOffsets = nullptr;
    s.Trimmer = nullptr;
    s.ClearTrimRecords = nullptr;
    s.SetProgressFraction = nullptr;
    s.UpdateTexture = nullptr;
    s.ReleaseTexture = nullptr;
    s.FitView = nullptr;
}

// Loading textures needs a current context and is skipped without one, while the matrices and tips
// are set up either way.
void CPlumoView::OnCreate()
{
    g_PlumoTraceText = "Gl Create";
    g_PlumoTraceCode = 1;
    if (m_pHost && m_pHost->MakeCurrent()) textures.LoadAll();
    CaptureMatrices();
    dimensionTips.CreateTips(this);
}

// The textures belong to the GL context, so they are released here, while the host can still make
// it current, and not in the destructor.
void CPlumoView::OnDestroy()
{
    if (m_pHost) m_pHost->StopTimers();
    if (m_pHost && m_pHost->MakeCurrent()) {
        textures.Release();
        m_pHost->ReleaseCurrent();
    }
}

// Ignores its arguments and asks the host for the size, which lets DocDraw call it with dummies at
// every paint. An empty client area returns early and keeps the previous window, avoiding
// divisions by zero further down.
void CPlumoView::OnSize(int /*type*/, int /*cx*/, int /*cy*/)
{
    int w = 0, h = 0;
    if (m_pHost) m_pHost->ClientSize(w, h);
    if (w <= 0 || h <= 0) return;
    clientWidth = w;
    clientHeight = h;
    viewportWidth = w;
    viewportHeight = h;
    // The shorter side shows the whole span and the longer one proportionally more, so pixels stay
    // square. At 800 x 400 with a span of 100, aspectX is 0.5: 200 units across 800 pixels and 100
    // units up 400 pixels, both 0.25 per pixel.
    aspectX = w > h ? static_cast<double>(h) / w : 1.0;
    aspectY = h > w ? static_cast<double>(w) / h : 1.0;
    depthRange = 5000.0;
    ball.SetWindowSize(CRect(0, 0, w, h));

    const GLBounds box = g_pPlumoDoc ? g_pPlumoDoc->m_Drawing.GetProjectBox() : GLBounds();
    double bw = box.Width();
    // Written as a negated test so that NaN, like zero or a negative width, falls back to 10.
    if (!(bw > 0.0)) bw = 10.0;
    double bh = box.Height() * 1.05;
    if (!(bh > 0.0)) bh = 10.0;
    // The point that zoom and turn act about. It is half the enlarged height above the box's
    // bottom, so it differs from windowCentre: for a box 100 high it lies at 52.5, the window's
    // centre at 50.
    viewTarget = GLPoint(box.min.x + bw / 2.0, box.min.y + bh / 2.0, 0.0, 0.0);
    const double span = std::max(bw, bh);
    const GLPoint centre = box.Center();
    windowCentre[0] = centre.x;
    windowCentre[1] = centre.y;
    orthoLeft = windowCentre[0] - span / 2.0 / aspectX;
    orthoRight = windowCentre[0] + span / 2.0 / aspectX;
    orthoBottom = windowCentre[1] - span / 2.0 / aspectY;
    orthoTop = windowCentre[1] + span / 2.0 / aspectY;

    unitsPerPixelY = std::fabs((orthoTop - orthoBottom) / zoom) / viewportHeight;
    unitsPerPixelX = std::fabs((orthoRight - orthoLeft) / zoom) / viewportWidth;
    // The flag stays up until OnDraw has finished, so everything drawn in between can see that the
    // scale changed.
    if (unitsPerPixelX != lastUnitsPerPixel) {
        scaleChanged = true;
        lastUnitsPerPixel = unitsPerPixelX;
    }
    CaptureMatrices();
    if (m_pHost && m_pHost->MakeCurrent()) SetUpProjection();
}

// Fits at once, so points convert correctly before the repaint, and leaves the request pending
// because the paint's OnSize recomputes the window the fit depends on. With no viewport yet, only
// the pending fit takes effect.
void CPlumoView::FitView(const GLBounds& box)
{
    fitBox = box;
    fitPending = true;
    ApplyFit();
    InvalidateOnce(true);
}

void CPlumoView::ApplyFit()
{
    if (viewportWidth <= 0 || viewportHeight <= 0) return;
    CRect area = m_pHost ? m_pHost->UncoveredClientRect() : CRect();
    // The uncovered area is clipped to the viewport; if nothing remains, the whole viewport serves
    // instead.
    area = CRect(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, viewportWidth),
                 std::min(area.bottom, viewportHeight));
    if (area.IsRectEmpty()) area = CRect(0, 0, viewportWidth, viewportHeight);
    // Drawing units per pixel at zoom 1, from the projection fitted to the project.
    const double ux = (orthoRight - orthoLeft) / viewportWidth;
    const double uy = (orthoTop - orthoBottom) / viewportHeight;
    if (!(ux > 0.0) || !(uy > 0.0)) return;
    // A tenth of the box as margin on each side; a point or a line gets some room.
    const double span = std::max({fitBox.Width(), fitBox.Height(), 1e-6});
    const double w = std::max(fitBox.Width(), span * 0.01) * 1.2;
    const double h = std::max(fitBox.Height(), span * 0.01) * 1.2;
    // The tighter axis decides, so the whole box fits. An area 800 pixels wide at 0.25 units holds
    // 200 units; against w = 120 that allows a zoom of about 1.67.
    zoom = std::clamp(std::min(area.Width() * ux / w, area.Height() * uy / h), 0.05, 1000.0);
    // The box's centre drawn at the area's centre: a point p is drawn at
    // target + zoom * (p - target - pan).
    const double cx = orthoLeft + (area.left + area.right) / 2.0 * ux;
    // Pixel rows count downwards while drawing y counts upwards, hence the subtraction from the
    // top.
    const double cy = orthoTop - (area.top + area.bottom) / 2.0 * uy;
    const GLPoint m = fitBox.Center();
    // The formula above solved for pan, with the box's centre as p and (cx, cy) as the place where
    // it is to be drawn.
    pan.x = m.x - viewTarget.x - (cx - viewTarget.x) / zoom;
    pan.y = m.y - viewTarget.y - (cy - viewTarget.y) / zoom;
    unitsPerPixelX = std::fabs((orthoRight - orthoLeft) / zoom) / viewportWidth;
    unitsPerPixelY = std::fabs((orthoTop - orthoBottom) / zoom) / viewportHeight;
    if (unitsPerPixelX != lastUnitsPerPixel) {
        scaleChanged = true;
        lastUnitsPerPixel = unitsPerPixelX;
    }
    CaptureMatrices();
}

// Rebuilds viewport, projection and modelview from the camera state without touching GL, so it
// works with no current context; SetUpProjection loads the result.
void CPlumoView::CaptureMatrices()
{
    viewport[0] = viewport[1] = 0;
    viewport[2] = viewportWidth;
    viewport[3] = viewportHeight;

    Identity(projection);
    const double l = orthoLeft, r = orthoRight, b = orthoBottom, t = orthoTop;
    // Near and far lie at opposite signs, so z from -5000 to 5000 maps to -1 to 1 and the offset
    // in element 14 comes out as zero.
    const double n = depthRange, f = -depthRange;
    // A window without width or height would divide by zero; the projection then stays identity.
    if (r != l && t != b) {
        projection[0] = 2.0 / (r - l);
        projection[5] = 2.0 / (t - b);
        projection[10] = -2.0 / (f - n);
        projection[12] = -(r + l) / (r - l);
        projection[13] = -(t + b) / (t - b);
        projection[14] = -(f + n) / (f - n);
    }

    // Zoom and turn act about the window's target; pan shifts the drawing in
    // drawing units: p is drawn at target + R * zoom * (p - target - pan).
    Identity(modelview);
    Translate(modelview, -pan.x, -pan.y, pan.z);
    // The fixed point of zoom and turn, in drawing units. With target 50, pan 10 and zoom 2 it is
    // 60: the point 60 is drawn at 50, and 65 at 60. Pan's z runs with the opposite sign to x and
    // y throughout.
    const GLPoint c(viewTarget.x + pan.x, viewTarget.y + pan.y, viewTarget.z - pan.z, 0.0);
    Translate(modelview, c.x, c.y, c.z);
    const matrix4 rot = ball.GetRotation().GetRotMatrix();
    double rm[16];
    for (int i = 0; i < 16; ++i) rm[i] = rot.m[i];
    Multiply(modelview, rm);
    Scale(modelview, zoom);
    // Last in the code but first to act on a point: it moves the fixed point to the origin, then
    // come scale, rotation and the move back.
    Translate(modelview, -c.x, -c.y, -c.z);
}

// Needs a current context and matrices from CaptureMatrices. It also clears the colour buffer, so
// it has to run before anything of the frame is drawn. With the depth test off, later drawing
// covers earlier.
void CPlumoView::SetUpProjection()
{
    glViewport(0, 0, viewportWidth, viewportHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // An off-screen framebuffer has no back buffer to name.
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    if (fbo == 0) glDrawBuffer(GL_BACK);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.9f, 0.95f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glLoadMatrixd(modelview);
}

// Unprojects the pixel at depth 0 and depth 1 and returns the middle of that ray. In the unturned
// view the ray runs along z, so x and y are the drawing's own. If the matrices cannot be inverted,
// the coordinates keep their initial zeros.
void CPlumoView::ScreenToDrawing(GLPoint& result, int x, int y, bool storeRay)
{
    // GL counts window rows from the bottom: in a viewport 400 high, y = 100 becomes 300.
    const double wy = static_cast<double>(viewport[3] - y);
    GLdouble nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
    gluUnProject(x, wy, 0.0, modelview, projection, viewport, &nx, &ny, &nz);
    gluUnProject(x, wy, 1.0, modelview, projection, viewport, &fx, &fy, &fz);
    result = GLPoint((nx + fx) / 2.0, (ny + fy) / 2.0, (nz + fz) / 2.0, 0.0);
    if (storeRay) {
        s_RayFar = GLPoint(fx, fy, fz, 0.0);
        s_RayNear = GLPoint(nx, ny, nz, 0.0);
        // Points from the far end towards the near one and has unit length.
        s_RayDirection = s_RayNear - s_RayFar;
        s_RayDirection.Normalize();
    }
}

// Merges requests: after the first, further calls do nothing until a paint clears paintPending, so
// their erase argument is not looked at.
void CPlumoView::InvalidateOnce(bool erase)
{
    if (paintPending) return;
    paintPending = true;
    if (m_pHost) m_pHost->Invalidate(erase);
}

void CPlumoView::ShowStatusMessage(const CString& text, COLORREF colour)
{
    overlay.AddMessage(text, colour);
    InvalidateOnce(true);
}

CGLOverlay::Frame CPlumoView::OverlayFrame() const
{
    CGLOverlay::Frame f;
    f.width = viewportWidth;
    f.height = viewportHeight;
    f.cursor = cursorPoint;
    f.rotating = selectionBoxActive && drawState.rotating;
    f.angleDegrees = drawState.rotationAngle * 180.0 / kPi;
    return f;
}

// The selection flags are cleared before DocDraw so that none carries over from the last paint,
// and scaleChanged is dropped only at the end, once all parts of the paint could use it.
void CPlumoView::OnDraw()
{
    RenderDepthImage();
    g_PlumoTraceText = "GLDraw1";
    drawState.anyContourSelected = false;
    drawState.anyGroupSelected = false;
    drawState.photoGroupSelected = false;
    drawState.stlGroupSelected = false;
    DocDraw();
    DrawToolReadouts(lastMouseClient);
    dimensionTips.RepaintTips();
    paintPending = false;
    g_PlumoTraceText = "EndGLDraw1";
    scaleChanged = false;
}

void CPlumoView::DocDraw()
{
    inPaint = true;
    // Refits the window to the present project box, makes the context current and clears the
    // frame, so a changed drawing or window size is picked up at every paint.
    OnSize(-1, 0, 0);
    // Has to follow OnSize, whose window the fit measures against. The fit changes the matrices,
    // so they are loaded a second time.
    if (fitPending) {
        fitPending = false;
        ApplyFit();
        if (m_pHost && m_pHost->MakeCurrent()) SetUpProjection();
    }
    g_PlumoTraceCode = 7;
    g_PlumoTraceText = "DocDraw";
    DrawProjectArea();
    g_PlumoTraceCode = 7;
    // Keeps colours set while drawing the document from leaking into the marker and overlays that
    // follow.
    glPushAttrib(GL_CURRENT_BIT);
    if (g_pPlumoDoc) g_pPlumoDoc->DrawDrawing();
    glPopAttrib();
    DrawOriginMarker();
    DrawRubberBand();

    CViewGizmo::Frame gf;
    gf.clientWidth = clientWidth;
    gf.clientHeight = clientHeight;
    gf.aspectX = aspectX;
    gf.aspectY = aspectY;
    if (progressFraction > 0.0) gizmo.DrawProgressDial(progressFraction, gf, quadric);
    DrawToolIcons();
    const int mode = ToolMode();
    if ((mode == 0 || mode == 1 || mode == 2 || mode == 9) && g_pPlumoDoc &&
        g_pPlumoDoc->m_pToolObject) {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
        angleGauge.Draw();
        glPopAttrib();
    }
    overlay.Draw(OverlayFrame());
    g_PlumoTraceText = "EndDocDraw";
    if (arcballActive) gizmo.DrawAxes(true, true, gf, ball);

    glDisable(GL_CULL_FACE);
    glFinish();
    // Read while the context is still current; the report itself waits until the context has been
    // released.
    glError = static_cast<int>(glGetError());
    if (m_pHost) m_pHost->ReleaseCurrent();
    ReportGlError();
    g_PlumoTraceCode = 1161;
    // From here on InvalidateOnce can ask for the next paint.
    paintPending = false;
    inPaint = false;
}

void CPlumoView::ReportGlError()
{
    // Once when an error shows up, not on every frame it persists. The box
    // opens after the paint: a modal loop inside it would paint again.
    if (glError != 0 && m_prevGlError == 0 && m_pHost) {
        const GLubyte* what = gluErrorString(static_cast<GLenum>(glError));
        CString text;
        text.Format("CTessarin Motion:\n\tAn OpenGL error occurred: %s\n",
                    what ? reinterpret_cast<const char*>(what) : "unknown");
        // The text is captured by value because the box opens after this function has returned.
        m_pHost->PostAfterPaint([text] { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); });
    }
    // Remembering each frame's result, including 0, means an error that returns after a clean
    // frame is reported again.
    m_prevGlError = glError;
}

// Looks up the view command's three turns, given in degrees with an axis each, and multiplies them
// as q3 * q2 * q1. Front, for instance, is -90 degrees about X alone. An unknown id gives a viewId
// of -1, which is how the caller tells it from a real view; viewId may be null.
unitquaternion CPlumoView::StandardRotation(UINT id, int* viewId)
{
    struct Row {
        UINT id;
        int view;
        float a1, a2, a3;
        vector3 x1, x2, x3;
    };
    const vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const Row rows[] = {
        {ID_VIEW_TOP, 5, 0, 0, 0, Z, X, Y},       {ID_VIEW_BOTTOM, 0, 180, 180, 0, Z, X, Y},
        {ID_VIEW_SIDE, 4, 0, 0, -90, Z, X, Y},    {ID_VIEW_FRONT, 2, 0, -90, 0, Z, X, Y},
        {ID_VIEW_OBLIQUE, 1, 0, 30, 45, Z, Y, X},
    };
    for (const Row& r : rows) {
        if (r.id != id) continue;
        if (viewId) *viewId = r.view;
        const float k = static_cast<float>(kPi / 180.0);
        const unitquaternion q1(r.a1 * k, r.x1), q2(r.a2 * k, r.x2), q3(r.a3 * k, r.x3);
        return unitquaternion(q3 * q2 * q1);
    }
    if (viewId) *viewId = -1;
    return unitquaternion();
}

void CPlumoView::OnStandardView(UINT id)
{
    int viewId = -1;
    const unitquaternion r = StandardRotation(id, &viewId);
    if (viewId < 0) return;
    standardViewId = viewId;
    // Kept so that a double click can return to this view after the ball has been turned.
    standardRotation = r;
    ball.SetRotation(r);
    CaptureMatrices();
    InvalidateOnce(true);
}

void CPlumoView::OnMouseWheel(int delta, int x, int y)
{
    GLPoint p;
    ScreenToDrawing(p, x, y, true);
    cursorPoint = p;
    const double old = zoom;
    // Only the sign of delta counts, not its size. Steps are a tenth of the present zoom: up from
    // 1 gives 1.1 and then 1.21, while down from 1.1 gives 0.99.
    zoom += delta < 0 ? -zoom * 0.1 : zoom * 0.1;
    zoom = std::clamp(zoom, 0.05, 1000.0);
    // The point under the cursor stays there. Worked from the zoom itself,
    // not the last frame's pixel size, so steps between two paints add up.
    const double ex = p.x - pan.x - viewTarget.x;
    const double ey = p.y - pan.y - viewTarget.y;
    // Follows from requiring old * e = zoom * (e - shift). With the cursor 10 units from the fixed
    // point and zoom going from 1 to 1.1, pan moves by about 0.91. At a zoom limit old equals zoom
    // and nothing shifts.
    pan.x += ex * (1.0 - old / zoom);
    pan.y += ey * (1.0 - old / zoom);
    if (viewportWidth > 0 && viewportHeight > 0) {
        unitsPerPixelX = std::fabs((orthoRight - orthoLeft) / zoom) / viewportWidth;
        unitsPerPixelY = std::fabs((orthoTop - orthoBottom) / zoom) / viewportHeight;
    }
    CaptureMatrices();
    InvalidateOnce(true);
}

bool CPlumoView::ImportBusy()
{
    // The import's reader repaints the progress dial; an edit meanwhile
    // would work on a drawing that is still being filled.
    return g_pPlumoDoc && g_pPlumoDoc->m_bImportBusy;
}

// The keys are recorded even during an import, as the services report them. Editing gets the press
// first; only if EditPress declines it do the keys choose: both turn, Ctrl pans, Shift zooms, none
// goes to the tool. The test for both keys must precede the single ones.
void CPlumoView::OnLButtonDown(UINT flags, int x, int y)
{
    ctrlDown = (flags & MK_CONTROL) != 0;
    shiftDown = (flags & MK_SHIFT) != 0;
    lastClickTick = m_pHost ? m_pHost->TickCount() : 0;
    if (ImportBusy()) return;
    dragStartClient = CPoint(x, y);
    if (EditPress(x, y)) {
        InvalidateOnce(true);
        return;
    }
    if (ctrlDown && shiftDown) {
        if (!arcballAllowed) return;
        ball.MouseDown(CPoint(x, y));
        arcballActive = true;
        if (m_pHost) m_pHost->CaptureMouse();
    } else if (ctrlDown) {
        panActive = true;
        ScreenToDrawing(panStartPoint, x, y, false);
        if (m_pHost) m_pHost->CaptureMouse();
    } else if (shiftDown) {
        zoomDragActive = true;
        if (m_pHost) m_pHost->CaptureMouse();
    } else {
        ToolPress(x, y);
    }
}

void CPlumoView::OnLButtonUp(UINT flags, int x, int y)
{
    ctrlDown = (flags & MK_CONTROL) != 0;
    shiftDown = (flags & MK_SHIFT) != 0;
    if (ImportBusy()) return;
    EditRelease(x, y);
    // Has to be read before the flags are cleared, or the mouse capture would not be given back.
    const bool captured = panActive || zoomDragActive || arcballActive;
    panActive = false;
    zoomDragActive = false;
    zoomDragging = false;
    arcballActive = false;
    if (captured && m_pHost) m_pHost->ReleaseMouse();
    InvalidateOnce(true);
}

void CPlumoView::OnLButtonDblClk(UINT, int, int)
{
    const unsigned long now = m_pHost ? m_pHost->TickCount() : 0;
    // Measured from the last left press, so a slow second click does not reset the view.
    if (now - lastClickTick > 250) return;
    pan = GLPoint();
    zoom = 1.0;
    ball.SetRotation(standardRotation);
    CaptureMatrices();
    InvalidateOnce(true);
}

void CPlumoView::OnRButtonDown(UINT flags, int x, int y)
{
    ctrlDown = (flags & MK_CONTROL) != 0;
    shiftDown = (flags & MK_SHIFT) != 0;
    panActive = true;
    dragStartClient = CPoint(x, y);
    ScreenToDrawing(panStartPoint, x, y, false);
    rightPressPoint = panStartPoint;
    // OnRButtonUp compares pan with this to tell a click from a drag.
    panAtPress = pan;
    if (m_pHost) m_pHost->CaptureMouse();
}

void CPlumoView::OnRButtonUp(UINT flags, int x, int y)
{
    const bool wasPanning = panActive;
    if (panActive && m_pHost) m_pHost->ReleaseMouse();
    panActive = false;
    ctrlDown = (flags & MK_CONTROL) != 0;
    // Less than three pixels of pan is a click.
    if (wasPanning && pan.Distance2D(panAtPress) < 3.0 * unitsPerPixelX) ContextClick(x, y);
}

void CPlumoView::OnMButtonDown(UINT, int x, int y)
{
    if (!arcballAllowed) return;
    ball.MouseDown(CPoint(x, y));
    arcballActive = true;
    if (m_pHost) m_pHost->CaptureMouse();
    InvalidateOnce(true);
}

void CPlumoView::OnMButtonUp(UINT, int x, int y)
{
    if (!arcballActive) return;
    ball.MouseUp(CPoint(x, y));
    arcballActive = false;
    if (m_pHost) m_pHost->ReleaseMouse();
    InvalidateOnce(true);
}

void CPlumoView::OnMouseMove(UINT flags, int x, int y)
{
    if (ImportBusy()) return;
    ctrlDown = (flags & MK_CONTROL) != 0;
    shiftDown = (flags & MK_SHIFT) != 0;
    lastMouseClient = CPoint(x, y);
    if (panActive) {
        GLPoint a, b;
        // Both positions are converted with the same matrices, so their difference is the drag in
        // drawing units. The start then moves to the current pixel and each move adds only its own
        // step: 10 pixels right at 0.25 units per pixel lowers pan.x by 2.5, which carries the
        // drawing along with the cursor.
        ScreenToDrawing(a, dragStartClient.x, dragStartClient.y, false);
        ScreenToDrawing(b, x, y, false);
        dragStartClient = CPoint(x, y);
        pan -= b - a;
        pan.w = 0.0;
        CaptureMatrices();
    } else if (zoomDragActive) {
        zoomDragging = true;
        // Dragging up enlarges by 0.01 per pixel, a fixed amount and not a share as with the
        // wheel: 50 pixels up adds 0.5. The limits are wider than the wheel's, whose next step
        // brings the zoom back within its own.
        zoom += (dragStartClient.y - y) * 0.01;
        zoom = std::clamp(zoom, 0.005, 1500.0);
        dragStartClient = CPoint(x, y);
        CaptureMatrices();
    } else if (arcballActive) {
        ball.MouseMove(CPoint(x, y));
        CaptureMatrices();
    }
    GLPoint raw;
    ScreenToDrawing(raw, x, y, false);
    if (panActive || zoomDragActive || arcballActive) {
        cursorPoint = raw;
    } else if (nodeDragging) {
        // A neighbour's node within 8 pixels catches the dragged node;
        // otherwise the grid does.
        const RefNode saved = pickedNode;
        // Saved because ResolveCursorPoint reports its find in the same two members. They are
        // restored before DragPickedNode, so that the dragged node moves and not the one that
        // caught it.
        const bool savedPicked = nodePicked;
        GLPoint c = raw;
        const GLPoint u = ResolveCursorPoint(raw, pressPoint);
        if (nodePicked || pickedNode.type == 13) {
            if (pickedNode.element) {
                // The dragged node's own element cannot catch it, nor can a mere nearest point on
                // a curve; both leave the point to the grid.
                if (pickedNode.element != saved.element && pickedNode.type != nodeNearest &&
                    pickedNode.point.Distance2D(raw) < 8.0 * unitsPerPixelX)
                    c = pickedNode.point;
                else
                    SnapToGrid(c);
            } else if (pickedNode.type == 13 || pickedNode.type == 6) {
                c = u;
            }
        }
        pickedNode = saved;
        nodePicked = savedPicked;
        DragPickedNode(c);
        cursorPoint = c;
    } else {
        cursorPoint = ResolveCursorPoint(raw, pressPoint);
        const int mode = ToolMode();
        // Order matters: an active selection box takes over the cursor whatever the tool mode, and
        // UpdateCursor decides only when no case above applies.
        if (selectionBoxActive) {
            // The grips choose the cursor.
            selectionBox.OnMouseMove(cursorPoint);
        } else if (mode == 3) {
            currentCursor = 3;
            if (m_pHost) m_pHost->SetCursorShape(currentCursor);
        } else if (mode == 13) {
            currentCursor = nodePicked ? 9 : kArrowCursor;
            if (m_pHost) m_pHost->SetCursorShape(currentCursor);
        } else {
            UpdateCursor();
        }
    }
    InvalidateOnce(true);
}
