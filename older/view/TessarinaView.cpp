/*
 * Keeps an orthographic camera as pan, scale and ball rotation, and rebuilds the GL matrices from
 * them for each frame. The mouse, key and preset handlers mostly change that state and ask the
 * host to repaint; OnDraw then runs RenderFrame, which calls SetupScene before the drawing.
 * SetupScene also saves the matrices and viewport that UnprojectMouse inverts, so a mouse position
 * is always read against the last scene set up. The whole camera sits in the projection matrix,
 * which leaves the modelview matrix to the things drawn. A running capture reads the finished
 * frame before it is shown.
 */
#include "older/view/TessarinaView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/StatusLine.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simplify.h"
#include "older/view/PartReadout.h"
#include "older/view/ScreenText.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"

// Written by UnprojectMouse when storeRay is true. FitViewToProject reads it back to widen the
// span of a tilted view, so storing a ray can change the next fit.
PickRay g_pickRay;
double g_backgroundColour[3] = {0.6824, 0.8430, 1.0};
CTessarinaView* g_pTessarinaView = nullptr;

namespace tessarina {
// Both hooks start empty, so a caller tests a hook before calling it.
ViewHooks& ViewHooksOf()
{
    static ViewHooks hooks;
    return hooks;
}
}  // namespace tessarina

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Marks a measurement whose first point is not yet chosen; IsMeasureStartSet compares against it.
const GLPoint kMeasureUnset(-999, -999, 0, 0);

std::set<GLenum>& ShownGLErrors()
{
    static std::set<GLenum> shown;
    return shown;
}

// The combined vertices of the tessellator, freed with it.
std::vector<std::unique_ptr<GLdouble[]>>& CombinedVertices()
{
    static std::vector<std::unique_ptr<GLdouble[]>> vertices;
    return vertices;
}

void GLAPIENTRY TessBegin(GLenum type)
{
    glBegin(type);
}
void GLAPIENTRY TessVertex(const GLvoid* v)
{
    glVertex3dv(static_cast<const GLdouble*>(v));
}
void GLAPIENTRY TessEnd()
{
    glEnd();
}
// GLU calls this where contours cross or vertices merge and needs a new vertex that outlives the
// call. The callback passes on only the position; the weights are not used, since TessVertex reads
// three coordinates and nothing else.
void GLAPIENTRY TessCombineCallback(const GLdouble coords[3], void* /*data*/[4],
                                    const GLfloat /*weight*/[4], void** out)
{
    auto v = std::make_unique<GLdouble[]>(3);
    v[0] = coords[0];
    v[1] = coords[1];
    v[2] = coords[2];
    *out = v.get();
    // Moving the unique_ptr leaves the array where it is, so the pointer handed to GLU stays valid
    // even when the vector grows.
    CombinedVertices().push_back(std::move(v));
}
void GLAPIENTRY TessErrorCallback(GLenum error)
{
    CString text;
    text.Format("Tessellation/Quadric Error: %s\n",
                reinterpret_cast<const char*>(gluErrorString(error)));
    platform::Prompts().Message(text, "Tessarina", MB_OK | MB_ICONWARNING);
}

using TessFn = void(GLAPIENTRY*)();

CTessarinaDoc* Doc()
{
    return CTessarinaDoc::Current();
}

}  // namespace

namespace tessarina {
void ForgetShownGLErrors()
{
    ShownGLErrors().clear();
}
}  // namespace tessarina

BEGIN_MESSAGE_MAP(CTessarinaView, CWnd)
ON_COMMAND(ID_ROTATE, &CTessarinaView::OnToggleRotation)
ON_COMMAND(ID_VIEW_FRONT, &CTessarinaView::OnViewFront)
ON_COMMAND(ID_VIEW_BACK, &CTessarinaView::OnViewBack)
ON_COMMAND(ID_VIEW_LEFT, &CTessarinaView::OnViewLeft)
ON_COMMAND(ID_VIEW_TOP, &CTessarinaView::OnViewTop)
ON_COMMAND(ID_VIEW_ISO, &CTessarinaView::OnViewIso)
END_MESSAGE_MAP()

namespace tessarina {
// The answers capture the bare pointer and do not keep the view alive. Call this with null before
// the view is destroyed; the destructor withdraws the global pointer and the document view, not
// these hooks.
void ConnectView(CTessarinaView* view)
{
    ProtocolHooks& h = Hooks();
    if (!view) {
        h.pickMode = nullptr;
        h.setPickMode = nullptr;
        h.mouseWorld = nullptr;
        h.pickRadius = nullptr;
        h.viewFront = nullptr;
        h.redrawAllViews = nullptr;
        h.arcballDragging = nullptr;
        h.setAwaitingPick = nullptr;
        return;
    }
    h.pickMode = [view] { return view->m_pickMode; };
    h.setPickMode = [view](int mode) { view->m_pickMode = mode; };
    h.mouseWorld = [view] { return view->m_mouseWorld; };
    h.pickRadius = [view] { return view->m_pickRadius; };
    h.viewFront = [view] { view->OnViewFront(); };
    h.redrawAllViews = [view] {
        if (view->Host()) view->Host()->Invalidate();
    };
    h.arcballDragging = [view] { return view->m_ball.IsDragging(); };
    h.setAwaitingPick = [view](bool awaiting) { view->m_awaitingPick = awaiting; };
}
}  // namespace tessarina

// Makes the GLU objects and registers the view both as g_pTessarinaView and as the document's
// view. No window is needed yet: the GL state waits for OnCreate.
CTessarinaView::CTessarinaView() : m_ball(0.6f, unitquaternion())
{
    m_quadric = gluNewQuadric();
    m_tess = gluNewTess();
    // GLU takes every callback as one generic function pointer type, hence the casts; each
    // function must keep the signature GLU expects for its slot.
    gluTessCallback(m_tess, GLU_TESS_BEGIN, reinterpret_cast<TessFn>(&TessBegin));
    gluTessCallback(m_tess, GLU_TESS_VERTEX, reinterpret_cast<TessFn>(&TessVertex));
    gluTessCallback(m_tess, GLU_TESS_END, reinterpret_cast<TessFn>(&TessEnd));
    gluTessCallback(m_tess, GLU_TESS_COMBINE, reinterpret_cast<TessFn>(&TessCombineCallback));
    gluTessCallback(m_tess, GLU_TESS_ERROR, reinterpret_cast<TessFn>(&TessErrorCallback));
    m_ball.SetAlternateMethod(true);
    g_pTessarinaView = this;
    tessarina::SetDocumentView(this);
}

// Each registration is withdrawn only if it still names this view, so a view created later keeps
// its own.
CTessarinaView::~CTessarinaView()
{
    if (g_pTessarinaView == this) g_pTessarinaView = nullptr;
    if (tessarina::GetDocumentView() == this) tessarina::SetDocumentView(nullptr);
    if (m_aviWriter) m_aviWriter->Release();
    gluDeleteQuadric(m_quadric);
    gluDeleteTess(m_tess);
    // Cleared after the tessellator is gone, since it may hold pointers to these vertices until
    // then.
    CombinedVertices().clear();
}

// Without the hook the answer is false, so the view behaves as if the project were in front.
bool CTessarinaView::DesignerMode() const
{
    const auto& mode = tessarina::Hooks().designerMode;
    return mode && mode() == 1;
}

void CTessarinaView::Repaint()
{
    if (m_host) m_host->Invalidate();
}

void CTessarinaView::GetPixelFormatRequest(int* colourMode, int* depthMode, int* doubleBuffer)
{
    *colourMode = 2;
    *depthMode = 0;
    *doubleBuffer = 1;
}

// ---- Life ----

void CTessarinaView::OnCreate()
{
    // The GL calls below act on the current context, so nothing is set up unless the host can
    // provide one.
    if (!m_host || !m_host->MakeCurrent()) return;
    InitGLState();
    // A fourth component of 0 makes the light directional: pos0 and pos1 are directions, not
    // places, and they point opposite ways so both sides of a part are lit.
    const GLfloat pos0[] = {1, 1, -1, 0}, diff0[] = {0.5f, 0.5f, 0.5f, 1},
                  spec0[] = {0.5f, 0.5f, 0.5f, 0}, amb[] = {0.3f, 0.3f, 0.3f, 0};
    const GLfloat pos1[] = {-1, -1, 1, 0}, diff1[] = {0.5f, 0.5f, 0.5f, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, pos0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diff0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, spec0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT1, GL_POSITION, pos1);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diff1);
    glLightfv(GL_LIGHT1, GL_SPECULAR, spec0);
    glLightfv(GL_LIGHT1, GL_AMBIENT, amb);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    const GLfloat diffuse[] = {0, 0, 1, 1}, specular[] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 25);
    // From the enable on, glColor sets the diffuse material and replaces the blue above. The mode
    // is chosen before enabling because the default mode would overwrite the ambient material as
    // well.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    // Normals are brought back to unit length after the modelview matrix, so a scale applied there
    // does not change the brightness.
    glEnable(GL_NORMALIZE);
    m_host->ReleaseCurrent();
}

void CTessarinaView::InitGLState()
{
    glDisable(GL_DEPTH_TEST);
    // Depth grows with z in the volume ProjectionVolume sets, so the cleared value is the lowest
    // one. A pass that turns the depth test on needs a comparison that keeps the greater value; a
    // less-than test would reject everything against 0.
    glClearDepth(0.0);
}

void CTessarinaView::OnInitialUpdate()
{
    auto& s = platform::SettingsStore::Current();
    const char* names[3] = {"ScrRed", "ScrGreen", "ScrBlue"};
    // The same colour as the initial g_backgroundColour, written as text because the settings
    // store the components as strings.
    const char* defaults[3] = {"0.6824", "0.8430", "1.0"};
    for (int i = 0; i < 3; ++i)
        g_backgroundColour[i] =
            platform::ParseDouble(s.GetString("Setup", names[i], defaults[i]).GetString());
    g_hoverMode = s.GetInt("Setup", "HoverMode", 1) == 1;
}

void CTessarinaView::OnSize(int width, int height)
{
    // The ball takes the size even when it is zero; BallSized then keeps drags away from it.
    m_ball.m_width = static_cast<float>(width);
    m_ball.m_height = static_cast<float>(height);
    // With one side at 0 and the other not, a ratio becomes 0, and ProjectionVolume divides by it.
    if (width > 0 && height > 0) {
        SetupScene(width, height);
        Repaint();
    }
}

void CTessarinaView::OnDraw()
{
    // A prompt raised inside a frame can let another paint or timer tick in. The flag drops that
    // call instead of starting a second frame within the first.
    if (m_inFrame) return;
    m_inFrame = true;
    RenderFrame();
    m_inFrame = false;
}

// Does nothing unless the document is simulating. OnDraw is the fallback when the host does not
// produce the frame itself; with no host, RenderFrame returns at once.
void CTessarinaView::OnTimer()
{
    CTessarinaDoc* doc = Doc();
    if (!doc || !doc->m_simulating) return;
    if (!m_host || !m_host->FrameNow()) OnDraw();
}

// ---- Camera ----

void CTessarinaView::FitViewToProject()
{
    double minX = 0, minY = 0, maxX = 10, maxY = 10, minZ = 0, maxZ = 1;
    if (CTessarinaDoc* doc = Doc()) {
        minX = doc->m_minX, minY = doc->m_minY, maxX = doc->m_maxX, maxY = doc->m_maxY;
        minZ = doc->m_minZ, maxZ = doc->m_maxZ;
    }
    GLPoint v = g_pickRay.farPoint - g_pickRay.nearPoint;
    v.Normalize();
    // The fitted range runs from 1.2 * min to 1.2 * max. A box from 0 to 10 gives a span of 12
    // centred on 6, so 0 to 12 is visible.
    m_fitSpanX = 1.2 * (maxX - minX);
    m_fitSpanY = 1.2 * (maxY - minY);
    m_rotCentre[0] = 1.2 * minX + 0.5 * m_fitSpanX;
    m_rotCentre[1] = 1.2 * minY + 0.5 * m_fitSpanY;
    m_viewCentre[0] = m_rotCentre[0];
    m_viewCentre[1] = m_rotCentre[1];
    const double depth = maxZ - minZ;
    // A tilted view also shows the box's depth. With v.x = 0.5 and a depth of 100 the x span
    // becomes at least 50. The centres are already computed, so widening does not shift them.
    if (std::fabs(v.x * depth) > m_fitSpanX) m_fitSpanX = std::fabs(v.x * depth);
    if (std::fabs(v.y * depth) > m_fitSpanY) m_fitSpanY = std::fabs(v.y * depth);
    m_rotCentre[2] = 0;
    m_span = std::max(m_fitSpanX, m_fitSpanY);
}

// The orthographic volume of the scene onto the current matrix.
void CTessarinaView::ProjectionVolume()
{
    const double half = m_span / 2;
    m_clipLeft = m_viewCentre[0] - half / m_xRatio;
    m_clipRight = m_viewCentre[0] + half / m_xRatio;
    m_clipBottom = m_viewCentre[1] - half / m_yRatio;
    m_clipTop = m_viewCentre[1] + half / m_yRatio;
    // With near at 9999 and far at -9999, z = -9999 maps to window depth 0 and z = 9999 to depth
    // 1.
    glOrtho(m_clipLeft, m_clipRight, m_clipBottom, m_clipTop, 9999, -9999);
}

// Pan, rotation about the rotation centre, and zoom, onto the current matrix.
void CTessarinaView::ViewTransform(bool withRotation)
{
    const double* P = m_pan;
    const double* R = m_rotCentre;
    glTranslated(-P[0], -P[1], P[2]);
    // Together with the line above this is a plain move to the rotation centre, as the pan parts
    // cancel.
    glTranslated(P[0] + R[0], P[1] + R[1], R[2] - P[2]);
    if (withRotation) {
        const matrix4 rot = m_ball.m_current.GetRotMatrix();
        glMultMatrixf(rot.m);
    }
    glScaled(m_scale, m_scale, m_scale);
    glTranslated(-(P[0] + R[0]), -(P[1] + R[1]), -R[2] - P[2]);
}

// Fits the camera, paints the background and saves the matrices for UnprojectMouse. On success it
// leaves the host's context current and the modelview matrix selected. The fit and the size are
// stored even if no context can be had.
void CTessarinaView::SetupScene(int width, int height)
{
    FitViewToProject();
    m_width = width;
    m_height = height;
    if (!m_host || !m_host->MakeCurrent()) return;
    glViewport(0, 0, width, height);
    const double* c = g_backgroundColour;
    glClearColor(static_cast<GLclampf>(c[0]), static_cast<GLclampf>(c[1]),
                 static_cast<GLclampf>(c[2]), 1.0f);
    double c0[3] = {c[0], c[1], c[2]};
    double c1[3] = {0.65 * c[0], 0.65 * c[1], 0.65 * c[2]};
    if (DesignerMode()) {
        const double d0[3] = {0.49359, 0.523437, 0.70234}, d1[3] = {0.39203, 0.38734, 0.407};
        std::copy(d0, d0 + 3, c0);
        std::copy(d1, d1 + 3, c1);
    }
    // Computed before ProjectionVolume, which divides by both ratios.
    m_xRatio = width > height ? static_cast<double>(height) / width : 1.0;
    m_yRatio = height > width ? static_cast<double>(width) / height : 1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ProjectionVolume();
    const double H = std::fabs(m_clipTop - m_clipBottom);

    // The background is painted before ViewTransform, so pan, zoom and rotation do not move it.
    // With the depth test off it writes no depth either, and everything drawn later can cover it.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const double band = H / 60;
    // A zero band would never advance y, and the loop would not end.
    if (band > 0) {
        glBegin(GL_QUADS);
        for (double y = m_clipBottom; y < m_clipTop; y += band) {
            glColor3d(c0[0] + (c1[0] - c0[0]) * y / H, c0[1] + (c1[1] - c0[1]) * y / H,
                      c0[2] + (c1[2] - c0[2]) * y / H);
            glVertex2d(m_clipLeft, y);
            glVertex2d(m_clipRight, y);
            glVertex2d(m_clipRight, y + band);
            glVertex2d(m_clipLeft, y + band);
        }
        glEnd();
    }

    // Pan, rotation and zoom go onto the projection matrix, so the matrices must be read after
    // this step; otherwise UnprojectMouse would ignore the camera.
    ViewTransform(true);
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, m_modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, m_projection);
    glMatrixMode(GL_MODELVIEW);
    // The corners depend on the matrices just saved. DrawGrid takes its extents from them.
    m_cornerTopLeft = UnprojectMouse(0, 0, false);
    m_cornerBottomRight = UnprojectMouse(width, height, false);
}

// Uses the span, centres and ratios of the last SetupScene. The saved matrices are left alone, so
// UnprojectMouse goes on answering for the scene and not for this projection.
void CTessarinaView::SetViewProjection()
{
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ProjectionVolume();
    ViewTransform(false);
}

// Inverts the matrices saved by SetupScene, not those current in GL, so it needs no context. The
// midpoint has window depth 0.5 and lies on the plane through the rotation centre, shifted by the
// pan, that faces the viewer.
GLPoint CTessarinaView::UnprojectMouse(int x, int y, bool storeRay)
{
    // The mouse counts y from the top, GL from the bottom: in a viewport 600 high, mouse y 0
    // becomes 600.
    const double wy = m_viewport[3] - y;
    GLPoint n, f;
    gluUnProject(x, wy, 0.0, m_modelview, m_projection, m_viewport, &n.x, &n.y, &n.z);
    gluUnProject(x, wy, 1.0, m_modelview, m_projection, m_viewport, &f.x, &f.y, &f.z);
    n.w = 0;
    f.w = 0;
    if (storeRay) {
        g_pickRay.farPoint = f;
        g_pickRay.nearPoint = n;
        // Depth 1 is on the viewer's side here, so near minus far points away from the viewer: (0,
        // 0, -1) in an unrotated view.
        g_pickRay.direction = n - f;
        g_pickRay.direction.Normalize();
    }
    GLPoint mid((n.x + f.x) / 2, (n.y + f.y) / 2, (n.z + f.z) / 2, 0);
    return mid;
}

// ---- One frame ----

void CTessarinaView::RenderFrame()
{
    if (!m_host || !m_host->MakeCurrent()) return;
    // The colour buffer is not cleared because the background bands of SetupScene cover it.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    int w = 0, h = 0;
    m_host->ClientSize(w, h);
    SetupScene(w, h);
    glLineWidth(1);
    DrawGrid();
    AnimateActiveDesigner();
    const bool project = !DesignerMode();
    // After StartMeasureLine the line stays hidden until a left press has set its first point.
    const bool measureShown = project && m_measuring && IsMeasureStartSet();
    CString distance;
    if (measureShown) {
        distance.Format("Distance: %.4f", m_measureStart.Distance(m_measureEnd));
        DrawScreenText(10, 1, distance);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glColor3d(1, 1, 1);
        glBegin(GL_LINES);
        glVertex3d(m_measureStart.x, m_measureStart.y, m_measureStart.z);
        glVertex3d(m_measureEnd.x, m_measureEnd.y, m_measureEnd.z);
        glEnd();
    }
    DrawOrientationGizmo();
    if (measureShown) DrawScreenText(10, 1, distance);
    if (project && !m_measuring) {
        // An installed hook replaces the built-in readout; the two are not drawn together.
        if (tessarina::ViewHooksOf().drawPartReadout)
            tessarina::ViewHooksOf().drawPartReadout();
        else
            DrawPartReadout();
    }
    // The capture reads the frame before it is shown: the back buffer is
    // defined only until the swap.
    if (m_capturing) Capture();
    m_host->ShowFrame();
    const GLenum e = glGetError();
    m_glError = static_cast<int>(e);
    if (e != GL_NO_ERROR) ReportGLError(e);
    m_host->ReleaseCurrent();
}

// A box per frame would open faster than the user can close them: each
// distinct error is shown once, the rest only logged.
void CTessarinaView::ReportGLError(GLenum error)
{
    CString text;
    text.Format("CTessarin Motion:\n\tAn OpenGL error occurred: %s\n",
                reinterpret_cast<const char*>(gluErrorString(error)));
    if (ShownGLErrors().insert(error).second)
        platform::Prompts().Message(text, "Tessarina", MB_OK | MB_ICONWARNING);
    else
        std::fputs(text.GetString(), stderr);
}

namespace {
// The client area stretched to the movie's frame, nearest pixel.
platform::Image Stretch(const platform::Image& src, int width, int height)
{
    platform::Image out;
    out.width = width;
    out.height = height;
    out.channels = 3;
    out.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
    // An empty or unsuitable source yields an all-zero frame of the requested size, so the caller
    // still has a frame to append.
    if (src.width <= 0 || src.height <= 0 || src.channels < 3) return out;
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * src.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * src.width / width);
            const BYTE* p = src.Pixel(sx, sy);
            BYTE* q = &out.pixels[(static_cast<size_t>(y) * width + x) * 3];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
        }
    }
    return out;
}
}  // namespace

// Serves either a pending snapshot or a running movie, the snapshot first. RenderFrame calls it
// with the context current and a host present, so m_host is not tested again.
void CTessarinaView::Capture()
{
    using tessarina::g_checkpoint;
    g_checkpoint = 7771;
    g_checkpoint = 7773;
    CTessarinaDoc* doc = Doc();
    if (m_snapshotPending) {
        // Ten calls only count and ask for another frame; the eleventh reads the picture.
        if (m_snapshotDelay < 10) {
            ++m_snapshotDelay;
            Repaint();
            return;
        }
        m_snapshotDelay = 0;
        platform::Image shot = m_host->ReadFrame();
        g_checkpoint = 7772;
        if (!platform::SaveImage(m_snapshotPath, shot))
            SetStatusText("Snapshot could not be written.", true);
        // The request ends even if the file could not be written, so a failed save is not repeated
        // at every frame. The simulation stops as well.
        m_snapshotPending = false;
        m_capturing = false;
        if (doc) doc->m_simulating = false;
        return;
    }
    // Every movie frame gets the same size, whatever the window measures at that moment or becomes
    // during the recording.
    const platform::Image frame = Stretch(m_host->ReadFrame(), 1024, 768);
    g_checkpoint = 7772;
    if (m_aviWriter) m_aviWriter->AppendFrame(frame);
    ReportProgress(m_framesLeft, 100);
    --m_framesLeft;
    g_checkpoint = 7774;
    // The frame that brings the count to 0 has already been appended, so the writer is closed in
    // the same call as the last frame.
    if (m_framesLeft <= 0) {
        if (doc) doc->m_simulating = false;
        m_capturing = false;
        if (m_aviWriter) {
            m_aviWriter->Release();
            m_aviWriter.reset();
        }
        ReportProgress(0, 1);
    }
}

// ---- Grid and gizmo ----

void CTessarinaView::DrawGrid()
{
    if (!DesignerMode()) return;
    const double left = m_cornerTopLeft.x, right = m_cornerBottomRight.x;
    const double bottom = m_cornerBottomRight.y, top = m_cornerTopLeft.y;
    // Lines start at 0 and run outward both ways, so they fall on multiples of the step and stay
    // put in the world when the view is panned. A step that is not positive would never reach the
    // edge.
    auto lines = [&](double step) {
        if (!(step > 0)) return;
        for (double x = 0; x < right; x += step) {
            glVertex3d(x, top, 0);
            glVertex3d(x, bottom, 0);
        }
        for (double x = 0; x > left; x -= step) {
            glVertex3d(x, top, 0);
            glVertex3d(x, bottom, 0);
        }
        for (double y = 0; y < top; y += step) {
            glVertex3d(left, y, 0);
            glVertex3d(right, y, 0);
        }
        for (double y = 0; y > bottom; y -= step) {
            glVertex3d(left, y, 0);
            glVertex3d(right, y, 0);
        }
    };
    const double minor = m_metric ? 1.0 : 0.1, major = m_metric ? 10.0 : 1.0;
    glBegin(GL_LINES);
    glColor3d(0.45, 0.45, 0.45);
    lines(minor);
    glColor3d(0.35, 0.35, 0.35);
    // Every tenth minor line lies under a major one; drawing the major lines second lets their
    // darker colour win.
    lines(major);
    glEnd();
}

// Shows the axes in the lower left fifth of the window: x red, y black, z blue. The rotation goes
// on the modelview matrix here, without pan or zoom, so the gizmo only turns with the ball. The
// modelview matrix is restored; the viewport and projection stay the gizmo's until SetupScene sets
// them again.
void CTessarinaView::DrawOrientationGizmo()
{
    if (DesignerMode()) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glViewport(0, 0, m_width / 5, m_height / 5);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -1.5, 1.5, 99999, -99999);
    glMatrixMode(GL_MODELVIEW);
    const matrix4 rot = m_ball.m_current.GetRotMatrix();
    glMultMatrixf(rot.m);
    glLineWidth(2);
    glBegin(GL_LINES);
    glColor3d(1, 0, 0);
    glVertex3d(0, 0, 0), glVertex3d(1, 0, 0);
    glColor3d(0, 0, 0);
    glVertex3d(0, 0, 0), glVertex3d(0, 1, 0);
    glColor3d(0, 0, 1);
    glVertex3d(0, 0, 0), glVertex3d(0, 0, 1);
    glColor3d(1, 0, 0);
    glVertex3d(1.1, 0.1, 0), glVertex3d(1.3, -0.1, 0);
    glVertex3d(1.3, 0.1, 0), glVertex3d(1.1, -0.1, 0);
    glColor3d(0, 0, 0);
    glVertex3d(-0.1, 1.3, 0), glVertex3d(0, 1.2, 0);
    glVertex3d(0.1, 1.3, 0), glVertex3d(0, 1.2, 0);
    glVertex3d(0, 1.2, 0), glVertex3d(0, 1.1, 0);
    glColor3d(0, 0, 1);
    glVertex3d(0, -0.1, 1.3), glVertex3d(0, 0.1, 1.3);
    glVertex3d(0, 0.1, 1.3), glVertex3d(0, -0.1, 1.1);
    glVertex3d(0, -0.1, 1.1), glVertex3d(0, 0.1, 1.1);
    glEnd();
    glLineWidth(1);
    gluQuadricDrawStyle(m_quadric, GLU_FILL);
    gluQuadricNormals(m_quadric, GLU_SMOOTH);
    glColor3d(0, 0, 1);
    glPushMatrix();
    glTranslated(0, 0, 0.5);
    // gluCylinder builds along +z, and a top radius of 0 makes it a cone. The z arrow needs no
    // turn; 270 degrees about x points the next one along +y, and 90 degrees about y the last
    // along +x.
    gluCylinder(m_quadric, 0.1, 0, 0.2, 15, 10);
    glPopMatrix();
    glColor3d(0, 0, 0);
    glPushMatrix();
    glTranslated(0, 0.5, 0);
    glRotated(270, 1, 0, 0);
    gluCylinder(m_quadric, 0.1, 0, 0.2, 15, 10);
    glPopMatrix();
    glColor3d(1, 0, 0);
    glPushMatrix();
    glTranslated(0.5, 0, 0);
    glRotated(90, 0, 1, 0);
    gluCylinder(m_quadric, 0.1, 0, 0.2, 15, 10);
    glPopMatrix();
    glColor3d(1, 1, 0);
    gluSphere(m_quadric, 0.1, 15, 10);
    glPopMatrix();
}

// ---- Mouse ----

void CTessarinaView::OnLButtonDown(int flags, int x, int y)
{
    const int active = tessarina::RibbonDesigner();
    const GLPoint p = UnprojectMouse(x, y, true);
    // Both ends start at the press, so the distance begins at 0 and grows with the drag.
    if (m_measuring) m_measureStart = m_measureEnd = p;
    m_leftDown = true;
    // With the mouse captured, a drag that leaves the window still delivers its moves and its
    // button-up.
    if (m_host) m_host->CaptureMouse();
    const bool ctrl = (flags & kCtrl) != 0, shift = (flags & kShift) != 0;
    if (ctrl && shift) {
        if (BallSized()) m_ball.MouseDown(x, y);
        m_rotating = true;
    } else if (ctrl || active == 6) {
        m_panning = true;
        m_panAnchor = UnprojectMouse(x, y, false);
        m_lastMouse[0] = x;
        m_lastMouse[1] = y;
        // Tells OnLButtonUp to send the zero offset that ends a plate drag.
        if (!ctrl) m_draggingPlates = true;
    } else if (shift) {
        m_zooming = true;
        m_lastMouse[0] = x;
        m_lastMouse[1] = y;
    } else if (active == 4 && DesignerMode() && m_pickMode != 3) {
        MeasurePickRadius(p);
    } else {
        OnPointPicked(p);
    }
}

// The radius is the distance from the origin in the xy plane: a click at (3, 4) gives 5. A
// rejected point leaves the pick mode unchanged, so the next click measures again.
void CTessarinaView::MeasurePickRadius(const GLPoint& p)
{
    const double sq = p.x * p.x + p.y * p.y;
    // At the centre there is no base circle to grow a tooth from.
    if (!(sq >= 1e-7) || !std::isfinite(sq)) return;
    m_pickRadius = std::sqrt(sq);
    // Mode 3 sends the next plain click to OnPointPicked and makes OnMouseMove repaint at every
    // move.
    m_pickMode = 3;
    Repaint();
}

// Ends every kind of drag at once. Measuring is switched off too, so StartMeasureLine is good for
// one drag only.
void CTessarinaView::OnLButtonUp()
{
    if (m_draggingPlates) {
        m_draggingPlates = false;
        if (tessarina::ViewHooksOf().movePlates) tessarina::ViewHooksOf().movePlates(GLPoint());
    }
    if (m_rotating && m_ball.IsDragging()) m_ball.MouseUp();
    m_leftDown = m_zooming = m_rotating = m_panning = m_measuring = false;
    m_measureStart = GLPoint(0, 0, 0, 0);
    if (m_host) m_host->ReleaseMouse();
}

// Returns to the last preset at scale 1, without pan. While a pick is awaited the double click is
// ignored, so two quick picks do not reset the camera.
void CTessarinaView::OnLButtonDblClk(int x, int y)
{
    if (m_awaitingPick) return;
    UnprojectMouse(x, y, true);
    m_pan[0] = m_pan[1] = m_pan[2] = 0;
    m_scale = 1.0;
    m_ball.m_current = m_homeRotation;
    Repaint();
}

void CTessarinaView::OnRButtonDown(int x, int y)
{
    m_panning = true;
    if (m_host) m_host->CaptureMouse();
    m_panAnchor = UnprojectMouse(x, y, false);
    m_lastMouse[0] = x;
    m_lastMouse[1] = y;
}

void CTessarinaView::OnRButtonUp()
{
    m_panning = false;
    if (m_host) m_host->ReleaseMouse();
}

// Clears the ball's constraint set before the drag begins. m_rotating is set even if the ball has
// no size, so OnMouseMove checks the ball again.
void CTessarinaView::OnMButtonDown(int x, int y)
{
    m_ball.m_constraintSet = 0;
    if (BallSized()) m_ball.MouseDown(x, y);
    m_rotating = true;
}

void CTessarinaView::OnMButtonUp()
{
    if (m_ball.IsDragging()) m_ball.MouseUp();
    m_rotating = false;
}

// Refreshes the stored ray, mouse point and corners first, then lets one drag act: plates, pan,
// zoom or rotation, in that order. The document hears of the move last, when the view's state is
// up to date.
void CTessarinaView::OnMouseMove(int x, int y)
{
    const GLPoint p = UnprojectMouse(x, y, true);
    m_mouseWorld = p;
    m_cornerTopLeft = UnprojectMouse(0, 0, false);
    m_cornerBottomRight = UnprojectMouse(m_width, m_height, false);
    if (m_measuring) {
        m_measureEnd = p;
        Repaint();
    }
    const int active = tessarina::RibbonDesigner();
    CString text;
    text.Format("X:%.4f Y:%.4f Z:%.4f", p.x, p.y, p.z);
    SetStatusText(text, false);
    if (m_panning && active == 6) {
        // The hook moves plates by minus the offset, so anchor minus mouse makes them follow: from
        // x = 2 to x = 5 the offset is -3 and the plates move by +3.
        if (tessarina::ViewHooksOf().movePlates)
            tessarina::ViewHooksOf().movePlates(m_panAnchor - p);
        m_panAnchor = p;
        m_lastMouse[0] = x;
        m_lastMouse[1] = y;
        Repaint();
    } else if (m_panning) {
        // Both positions are unprojected with the same saved matrices, so their difference is the
        // pure world distance of the move. Subtracting it from the pan makes the scene follow the
        // mouse.
        const GLPoint a = UnprojectMouse(m_lastMouse[0], m_lastMouse[1], false);
        m_panAnchor = a;
        const GLPoint c = UnprojectMouse(x, y, false);
        m_pan[0] -= c.x - a.x;
        m_pan[1] -= c.y - a.y;
        m_pan[2] -= c.z - a.z;
        m_lastMouse[0] = x;
        m_lastMouse[1] = y;
        Repaint();
    } else if (m_zooming) {
        m_userZoomed = true;
        // Linear in pixels: dragging up by 50 adds 0.5 to the scale. The clamp keeps a long
        // downward drag from reaching zero or turning the scene inside out.
        m_scale += (m_lastMouse[1] - y) * 0.01;
        m_scale = std::clamp(m_scale, 0.005, 1500.0);
        m_lastMouse[0] = x;
        m_lastMouse[1] = y;
        Repaint();
    } else if (m_rotating && !DesignerMode()) {
        // A minimised window gives the ball no size; a drag over it would
        // turn the rotation into NaN for good.
        if (BallSized() && m_ball.IsDragging()) {
            m_ball.MouseMove(x, y);
            Repaint();
        }
    }
    if (m_pickMode == 3) Repaint();
    if (CTessarinaDoc* doc = Doc()) doc->OnViewMouseMove(p);
}

// Only the sign of delta counts, so each event is one step whatever its size.
void CTessarinaView::OnMouseWheel(int delta)
{
    if (delta < 0)
        ZoomOut();
    else
        ZoomIn();
}

// Steps are a tenth of the current scale, so zooming feels even at any size. In and out do not
// cancel exactly: 1 becomes 1.1 and then 0.99.
void CTessarinaView::ZoomIn()
{
    m_scale += 0.1 * m_scale;
    m_scale = std::clamp(m_scale, 0.05, 1000.0);
    Repaint();
}

void CTessarinaView::ZoomOut()
{
    m_scale -= 0.1 * m_scale;
    m_scale = std::clamp(m_scale, 0.05, 1000.0);
    Repaint();
}

// ---- Keys ----

void CTessarinaView::OnKeyDown(Key key)
{
    switch (key) {
        case Key::Up:
            NudgeActiveDesigner(1);
            break;
        case Key::Down:
            NudgeActiveDesigner(-1);
            break;
        // Raises the global cancel flag, deletes the mechanism's parts and drops any pick in
        // progress, including a measured radius waiting for its second click.
        case Key::Escape:
            g_cancelRequested = true;
            g_Mechanism.DeleteParts();
            m_awaitingPick = false;
            m_pickMode = 0;
            Repaint();
            break;
        // Goes to the starting scale and no rotation. The home rotation is kept, so a double click
        // still returns to the last preset.
        case Key::R:
            m_pan[0] = m_pan[1] = m_pan[2] = 0;
            m_scale = 0.6;
            m_ball.m_current = unitquaternion();
            Repaint();
            break;
    }
}

// ---- Presets ----

void CTessarinaView::TakeRotation(const unitquaternion& q)
{
    m_homeRotation = q;
    m_ball.m_current = q;
    Repaint();
}

// The angles are in degrees: a about z, b about x, c about y. The result replaces the current
// rotation and does not add to it.
void CTessarinaView::SetPresetRotation(double a, double b, double c)
{
    const unitquaternion rz(static_cast<float>(a * kDegree), vector3(0, 0, 1));
    const unitquaternion rx(static_cast<float>(b * kDegree), vector3(1, 0, 0));
    const unitquaternion ry(static_cast<float>(c * kDegree), vector3(0, 1, 0));
    TakeRotation(unitquaternion(rz * (rx * ry)));
}

// Only reorders the arguments: TurnCamera(10, 20, 30) becomes SetPresetRotation(30, 10, 20).
void CTessarinaView::TurnCamera(double degreesX, double degreesY, double degreesZ)
{
    SetPresetRotation(degreesZ, degreesX, degreesY);
}

// Starts or stops the simulation that OnTimer looks at; the camera's rotation is not touched.
void CTessarinaView::OnToggleRotation()
{
    if (CTessarinaDoc* doc = Doc()) doc->m_simulating = !doc->m_simulating;
    Repaint();
}

// Unlike the other presets, this one resets pan and scale. It also sets up the scene at once, so
// the saved matrices already match the front view when a caller of the viewFront hook goes on to
// unproject.
void CTessarinaView::OnViewFront()
{
    m_pan[0] = m_pan[1] = m_pan[2] = 0;
    m_scale = 1.0;
    SetPresetRotation(0, 0, 0);
    UnprojectMouse(m_lastMouse[0], m_lastMouse[1], true);
    SetupScene(m_width, m_height);
}

void CTessarinaView::OnViewBack()
{
    // Half turns about z and x together equal a half turn about y, so the scene is seen from
    // behind with y still upright.
    SetPresetRotation(180, 180, 0);
}

void CTessarinaView::OnViewLeft()
{
    if (DesignerMode()) return;
    SetPresetRotation(0, 0, -90);
}

void CTessarinaView::OnViewTop()
{
    if (DesignerMode()) return;
    SetPresetRotation(0, -90, 0);
}

void CTessarinaView::OnViewIso()
{
    if (DesignerMode()) return;
    SetPresetRotation(-15, -35, -40);
    // Besides turning the camera, this preset sets the mechanism's master rpm to 0.
    g_Mechanism.m_masterRpm = 0;
}

namespace {
// Builds the rotation between r and d from their cross product as axis and the arc cosine of their
// dot product as angle. Both should have unit length. For r = (0, -1, 0) and d = (1, 0, 0) the
// axis is (0, 0, 1) and the angle 90 degrees.
unitquaternion RotationOnto(const vector3& r, const vector3& fallback, double dx, double dy,
                            double dz)
{
    const vector3 d(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz));
    vector3 axis = Cross(r, d);
    // Parallel vectors have no cross product to turn about. The fallback must be perpendicular to
    // r, since opposite vectors need a half turn about it; for equal ones the angle is 0.
    if (axis.Length() < 1e-7f) axis = fallback;
    // Rounding can push the product just past 1, where acos would give NaN.
    const float cosine = std::clamp(Dot(r, d), -1.0f, 1.0f);
    return unitquaternion(std::acos(cosine), axis);
}
}  // namespace

void CTessarinaView::AlignViewToDirectionY(double dx, double dy, double dz)
{
    TakeRotation(RotationOnto(vector3(0, -1, 0), vector3(1, 0, 0), dx, dy, dz));
}

void CTessarinaView::AlignViewToDirectionZ(double dx, double dy, double dz)
{
    TakeRotation(RotationOnto(vector3(0, 0, -1), vector3(0, 1, 0), dx, dy, dz));
}

// Does not ask for a repaint; the change shows with the next frame.
void CTessarinaView::ResetMainView()
{
    m_pan[0] = m_pan[1] = m_pan[2] = 0;
    m_scale = 1.0;
    m_ball.m_current = m_homeRotation;
}

// Arms the measurement; the next left press sets both ends and OnMouseMove then drags the second.
void CTessarinaView::StartMeasureLine()
{
    m_measuring = true;
    m_measureStart = kMeasureUnset;
    SetStatusText("Drag a line to measure distance.", true);
}

bool CTessarinaView::IsMeasureStartSet() const
{
    return m_measureStart != kMeasureUnset;
}
