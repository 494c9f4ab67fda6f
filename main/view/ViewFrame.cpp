/*
 * Draws one frame of the 3D view with fixed-function OpenGL, plus an optional shader for the
 * background. DocDraw runs the frame: DrawBackground fits the camera, paints the gradient, sets
 * the model transform and saves the matrices for picking; then come the lights, the bench,
 * mechanism or module preview, the measuring line and the overlay. Depth is reversed throughout,
 * so the clear value, the depth test and the projection have to agree. Hooks from the service
 * tables supply much of the content and are tested before they are called.
 */
#include "main/view/ViewFrame.h"

#include "main/geometry/PathPoints.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/CrashFilter.h"
#include "main/view/ViewServices.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/gl/Glew.h"

namespace tessarin {

namespace {
// While the view shows a module's preview, the open module's box stands for the scene's.
void UseModuleBox(bool previewShown, GLPoint& mn, GLPoint& mx)
{
    // The box is left as it came in when no preview shows, no module is open (a negative type) or
    // a hook is not set.
    auto& vs = GetViewServices();
    if (previewShown && vs.openModuleType && vs.openModuleType() >= 0 && vs.moduleBox)
        vs.moduleBox(mn, mx);
}
}  // namespace

void ViewFrame::SetupShaders()
{
    glDisable(GL_DEPTH_TEST);
    // Nearer points have the greater depth in this view, so the buffer is cleared to 0, the
    // farthest value. DocDraw's GL_GREATER test depends on it.
    glClearDepth(0.0);
    m_bShadersActive = false;
    // The setting is 0 only when the shader may be used; a missing entry reads as 1 and leaves it
    // off.
    if (GetProfileInt("Settings", "ShaderTestNew", 1) != 0) return;
    // Off first: a driver that dies while compiling leaves the shaders off next time.
    WriteProfileInt("Settings", "ShaderTestNew", 1);
    const CString path =
        platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "shader.frag");
    m_Shader.LoadFromFile(path, GL_FRAGMENT_SHADER);
    m_Program.Create();
    m_Program.Attach(m_Shader);
    m_Program.Link();
    m_bShadersActive = m_Program.IsLinked();
    // Only a successful link puts the setting back to 0, so a failed compile or link also keeps
    // the shader off at the next start.
    if (m_bShadersActive) WriteProfileInt("Settings", "ShaderTestNew", 0);
}

namespace {
// The pixel-size callback receives nothing but its two output pointers, so the sizes have to sit
// in file-level variables where it can reach them.
double g_gripPixelWidth = 0.0, g_gripPixelHeight = 0.0;
void GripPixelSize(double* width, double* height)
{
    *width = g_gripPixelWidth;
    *height = g_gripPixelHeight;
}
}  // namespace

// Call it after SetProjectionWindow, whose units per pixel it reads. At 0.25 units per pixel and a
// scale of 0.5, one pixel covers 0.5 model units.
void ShareGripPixelSize(const ViewCamera& camera)
{
    // The zoom scales the model inside the projection window, so one pixel
    // covers that much less of the model.
    const double s = camera.m_Scale > 0.0 ? camera.m_Scale : 1.0;
    g_gripPixelWidth = camera.m_UnitsPerPixelX / s;
    g_gripPixelHeight = camera.m_UnitsPerPixelY / s;
    CPathPoints::s_pfnPixelSize = &GripPixelSize;
}

// Picks the box by mode before the camera derives its window from it. The document's box is the
// start, an open module's box replaces it, and the bench hook has the last word in the axis modes.
void ViewFrame::FitSceneExtents()
{
    const auto& s = tessarin::MechSettings();
    const GLPoint docMin(s.sceneMin[0], s.sceneMin[1], s.sceneMin[2], 0.0);
    const GLPoint docMax(s.sceneMax[0], s.sceneMax[1], s.sceneMax[2], 0.0);
    GLPoint mn = docMin, mx = docMax;
    UseModuleBox(m_ModuleViewMode == 1 || m_bModuleShown, mn, mx);
    auto& vs = tessarin::GetViewServices();
    const bool threeAxis = tessarin::View3AxisMode();
    if ((threeAxis || tessarin::View4thAxisMode()) && vs.benchBox) vs.benchBox(!threeAxis, mn, mx);
    // A module or bench box out of range in x gives way to the document's box. The camera then
    // makes its own check on all axes and may still fall back to its default cube.
    if (mx.x > 99999 || mn.x < -99999) {
        mn = docMin;
        mx = docMax;
    }
    m_Camera.FitSceneExtents(mn, mx, g_PickRayDir);
}

void ViewFrame::DrawBackground(int width, int height)
{
    // Has to come first: the projection window and the depth limits below are derived from the box
    // and window size it sets.
    FitSceneExtents();
    if (width < 1) width = 720;
    if (height < 1) height = 320;
    glViewport(0, 0, width, height);
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Client = CSize(width, height);

    const bool threeAxis = tessarin::View3AxisMode();
    const bool fourthAxis = tessarin::View4thAxisMode();
    // A module's preview stands on the tool colour, except for the G-code module and the box
    // designer.
    auto& vs = tessarin::GetViewServices();
    // -1 stands for no open module, also when the hook is not set.
    const int moduleType = vs.openModuleType ? vs.openModuleType() : -1;
    const bool preview = (m_ModuleViewMode == 1 || m_bModuleShown) && moduleType >= 0;
    const bool ownBackground = moduleType == 22 || moduleType == 11;
    const tessarin::BackgroundColours colours =
        tessarin::ChooseBackground(m_GradBot, m_GradTop, m_ToolColor, preview && !ownBackground,
                                   threeAxis, fourthAxis, m_bDepthSnapshotPending);

    m_Camera.SetProjectionWindow(width, height);
    ShareGripPixelSize(m_Camera);
    m_Camera.SetDepthLimits(m_bDepthSnapshotPending);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With limits of 250 the call gets near = 250 and far = -250. That maps eye z = 250, the side
    // towards the viewer, to depth 1 and z = -250 to depth 0, the reverse of the usual order.
    glOrtho(m_Camera.m_Left, m_Camera.m_Right, m_Camera.m_Bottom, m_Camera.m_Top, m_Camera.m_Near,
            -m_Camera.m_Far);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // 80 bands fill the height, but BandColour reaches the top colour at band 60, so the upper
    // quarter runs on beyond it.
    const double band = m_Camera.m_ViewHeight / 80.0;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);

    // The shader is used only for the plain scene or a module with its own background; the bench
    // modes and depth snapshots need the flat colours or gradient chosen above.
    const bool shader = m_bShadersActive && m_b3dGrid && !threeAxis && !fourthAxis &&
                        !m_bDepthSnapshotPending && (!preview || ownBackground);
    if (shader) {
        // The program has to be bound before the uniforms are set, since glUniform calls write to
        // the current program.
        m_Program.Use();
        const GLuint id = m_Program.Id();
        glUniform2f(glGetUniformLocation(id, "resolution"), static_cast<float>(width),
                    static_cast<float>(height));
        glUniform4f(glGetUniformLocation(id, "colorstart"), colours.bottom[0], colours.bottom[1],
                    colours.bottom[2], 1.0f);
        glUniform4f(glGetUniformLocation(id, "colorend"), colours.top[0], colours.top[1],
                    colours.top[2], 1.0f);
        const matrix4 rot = m_Ball.m_CurrentRotation.GetRotMatrix();
        // GL_TRUE makes OpenGL transpose the rotation matrix as it is loaded.
        glUniformMatrix4fv(glGetUniformLocation(id, "ProjectionMatrix"), 1, GL_TRUE, rot.m);
        const float s = static_cast<float>(m_Camera.m_Scale);
        glUniform3f(glGetUniformLocation(id, "zoom"), s, s, s);
    }
    int k = 0;
    // The same rectangles are drawn with and without the shader; when it is bound, they pass
    // through its program.
    for (double y = m_Camera.m_Bottom; y < m_Camera.m_Top && band > 0.0; y += band, ++k) {
        float c[3];
        tessarin::BandColour(colours, k, c);
        glColor3f(c[0], c[1], c[2]);
        glRectf(static_cast<float>(m_Camera.m_Left), static_cast<float>(y + band),
                static_cast<float>(m_Camera.m_Right), static_cast<float>(y));
    }
    if (shader) m_Program.Unuse();
    // OpenGL transforms a light position by the modelview matrix of that moment. Here it is still
    // the identity, so the lights stay fixed to the viewer while the model turns; placed after the
    // rotation, they would turn with it.
    PlaceLights();

    const auto& c = m_Camera;
    // Together these steps move the pivot, rotation centre plus pan, to the rotation centre and
    // turn and scale the model about it. With centre 10, pan 5 and scale 2, unrotated model x = 15
    // lands at 10 and x = 16 at 12.
    glTranslated(-c.m_PanX, -c.m_PanY, c.m_PanZ);
    glTranslated(c.m_PanX + c.m_RotCenterX, c.m_PanY + c.m_RotCenterY, c.m_RotCenterZ - c.m_PanZ);
    m_Ball.IssueGLRotation();
    glScaled(c.m_Scale, c.m_Scale, c.m_Scale);
    glTranslated(-(c.m_PanX + c.m_RotCenterX), -(c.m_PanY + c.m_RotCenterY),
                 -c.m_RotCenterZ - c.m_PanZ);

    // Saved once the full model transform is in place, so that picking gives model coordinates.
    // PickPoint fails until m_MatricesSaved is set, which is why the corner points are picked only
    // after this.
    glGetIntegerv(GL_VIEWPORT, m_Camera.m_Viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, m_Camera.m_ModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, m_Camera.m_Projection);
    m_Camera.m_MatricesSaved = true;
    GLPoint p;
    if (m_Camera.PickPoint(0, 0, false, p)) m_TopLeftPoint = p;
    if (m_Camera.PickPoint(width, height, false, p)) m_BottomRightPoint = p;

    glColor4f(1, 1, 1, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void ViewFrame::SetupLights()
{
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    // The tracking mode is chosen before GL_COLOR_MATERIAL is enabled; otherwise the current
    // colour would first flow into whatever material property was tracked before. From here on
    // glColor sets the ambient and diffuse material.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    const GLfloat diffuse[] = {1, 1, 1, 1}, specular[] = {0.7f, 0.7f, 0.7f, 1},
                  lambient[] = {0.1f, 0.1f, 0.1f, 1};
    for (int i = 0; i < 5; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_SPECULAR, specular);
        glLightfv(light, GL_AMBIENT, lambient);
        // Lights 0 to 2 are lit; 3 and 4 get the same colours but stay off.
        if (i < 3)
            glEnable(light);
        else
            glDisable(light);
    }
    glLightf(GL_LIGHT4, GL_CONSTANT_ATTENUATION, 2.0f);
    glLightf(GL_LIGHT4, GL_LINEAR_ATTENUATION, 1.0f);
    glLightf(GL_LIGHT4, GL_QUADRATIC_ATTENUATION, 0.5f);
    glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 180.0f);
    glLightf(GL_LIGHT4, GL_SPOT_EXPONENT, 2.0f);
    glPopMatrix();
}

void ViewFrame::PlaceLights()
{
    // A fourth component of 0 makes each light directional: the first three values give the
    // direction to it, not a place.
    const GLfloat pos[5][4] = {
        {1, 1, 1.5f, 0}, {-1, -1, 1.5f, 0}, {1, -1, 1.5f, 0}, {-1, 1, 1.5f, 0}, {0, 0, -10, 0}};
    for (int i = 0; i < 5; ++i) glLightfv(GL_LIGHT0 + i, GL_POSITION, pos[i]);
}

void ViewFrame::DrawMechanism()
{
    auto& ms = GetMechanismServices();
    if (ms.DrawObjects) ms.DrawObjects();
}

// Runs the frame in a fixed order. DrawBackground comes before the depth test is enabled and
// leaves the model transform that later drawing needs. g_TraceCode is rewritten around the stages,
// so its value tells how far the frame got.
void ViewFrame::DocDraw()
{
    m_bFrameInProgress = true;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBackground(m_Client.cx, m_Client.cy);
    g_TraceCode = 7;
    glLineWidth(1.0f);
    SetupLights();
    glDepthFunc(GL_GREATER);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    g_TraceCode = 8;

    const bool threeAxis = tessarin::View3AxisMode();
    const bool fourthAxis = tessarin::View4thAxisMode();
    const bool modulePreview = m_ModuleViewMode == 1 || m_bModuleShown;
    auto& vs = tessarin::GetViewServices();
    // The bench modes win over a module preview, and the hook's argument is true only for the
    // fourth axis; with both modes on, the three-axis bench is drawn.
    if (threeAxis || fourthAxis) {
        g_TraceCode = 1801;
        if (vs.drawWorkbench) vs.drawWorkbench(!threeAxis);
        g_TraceCode = 1820;
    } else if (!modulePreview) {
        if (vs.refreshPropertyAngle) vs.refreshPropertyAngle();
        g_TraceCode = 803;
        DrawMechanism();
        g_TraceCode = 804;
    } else {
        g_TraceCode = 801;
        const bool moduleOpen = vs.openModuleType && vs.openModuleType() >= 0;
        // Without an open module or a preview hook the mechanism is drawn after all, so the view
        // does not stay empty.
        if (moduleOpen && vs.drawModulePreview) {
            vs.drawModulePreview();
            // The designer that handed over an object may still hold the
            // focus: its preview must not keep the object from being placed.
            if (tessarin::View().mode == 1 && vs.database)
                if (C3DDatabase* db = vs.database()) db->PlacementStep();
        } else {
            DrawMechanism();
        }
        g_TraceCode = 802;
    }

    // A start point of (-999, -999, 0) means that no measurement has been started.
    const GLPoint cleared(-999, -999, 0, 0);
    if (m_bMeasuring && m_MeasureStart != cleared) {
        g_TraceCode = 805;
        const GLPoint d = m_MeasureEnd - m_MeasureStart;
        CString hint;
        hint.Format("Distance: %.4f", SafeSqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        m_InfoDisplay.SetHint(hint);
        // With depth test and lighting off, the line shows in plain white even where the model
        // would cover it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glColor3f(1, 1, 1);
        glBegin(GL_LINES);
        glVertex3d(m_MeasureStart.x, m_MeasureStart.y, m_MeasureStart.z);
        glVertex3d(m_MeasureEnd.x, m_MeasureEnd.y, m_MeasureEnd.z);
        glEnd();
        g_TraceCode = 806;
    }
    g_TraceCode = 9;
    // Comes after the measuring step so that a distance hint set there appears in the same frame.
    m_InfoDisplay.DrawOverlay();
    g_TraceCode = 10;
    glDisable(GL_CULL_FACE);
    glFlush();
    g_TraceCode = 11;
    glGetError();
}

void ViewFrame::SetProjection(bool rightHalf)
{
    int width = m_Client.cx > 0 ? m_Client.cx : 500;
    int height = m_Client.cy > 0 ? m_Client.cy : 500;
    // The right half begins one client width further on: at a width of 500 the two viewports cover
    // x from 0 to 500 and from 500 to 1000.
    glViewport(rightHalf ? width : 0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A copy is used so that the window computed here, perhaps from the fallback size of 500, does
    // not disturb the camera's values from the last frame.
    ViewCamera c = m_Camera;
    c.SetProjectionWindow(width, height);
    glOrtho(c.m_Left, c.m_Right, c.m_Bottom, c.m_Top, 9999, -9999);
    // GL_PROJECTION is still the current matrix, so pan and zoom go into the projection itself.
    // These are DrawBackground's steps without the rotation, which leaves the modelview matrix to
    // the caller.
    glTranslated(-c.m_PanX, -c.m_PanY, c.m_PanZ);
    glTranslated(c.m_PanX + c.m_RotCenterX, c.m_PanY + c.m_RotCenterY, c.m_RotCenterZ - c.m_PanZ);
    glScaled(c.m_Scale, c.m_Scale, c.m_Scale);
    glTranslated(-(c.m_PanX + c.m_RotCenterX), -(c.m_PanY + c.m_RotCenterY),
                 -c.m_RotCenterZ - c.m_PanZ);
}

namespace {
// Lines of one step from 0 towards each side of [lo, hi] that lies beyond 0.
template <class F>
void GridRun(double lo, double hi, double step, F line)
{
    // Lines are counted from 0, not from the box's edge, so they stay on round multiples when the
    // box changes. For -12 to 23 and step 10 they fall on 0, 10, 20 and then 0, -10; the limits
    // themselves are excluded.
    if (hi > 0)
        for (double v = 0; v < hi; v += step) line(v);
    if (lo < 0)
        for (double v = 0; v > lo; v -= step) line(v);
}
}  // namespace

void ViewFrame::DrawGuideLine()
{
    const auto& s = MechSettings();
    GLPoint mn(s.sceneMin[0], s.sceneMin[1], 0, 0), mx(s.sceneMax[0], s.sceneMax[1], 0, 0);
    UseModuleBox(m_ModuleViewMode == 1 || m_bModuleShown, mn, mx);
    const double minX = mn.x, minY = mn.y;
    const double maxX = mx.x, maxY = mx.y;
    // Stops before an unset or runaway box makes the loops below draw an enormous number of lines.
    if (minX < -999999 || minX > 999999) return;
    // Metric lines lie 5 and 10 apart, the others 0.25 and 1, so a coarse line falls on every
    // second or every fourth fine one.
    const double fine = g_bMetric ? 5.0 : 0.25;
    const double coarse = g_bMetric ? 10.0 : 1.0;
    glDisable(GL_LIGHTING);
    auto grid = [&](double step) {
        glBegin(GL_LINES);
        GridRun(minX, maxX, step, [&](double x) {
            glVertex3d(x, maxY, 0);
            glVertex3d(x, minY, 0);
        });
        GridRun(minY, maxY, step, [&](double y) {
            glVertex3d(minX, y, 0);
            glVertex3d(maxX, y, 0);
        });
        glEnd();
    };
    // Width and colour are set before each run, because OpenGL does not accept glLineWidth between
    // glBegin and glEnd.
    glLineWidth(1.0f);
    glColor3f(0.65f, 0.65f, 0.65f);
    grid(fine);
    glLineWidth(2.0f);
    glColor3f(0.55f, 0.55f, 0.55f);
    grid(coarse);
    // Lighting is switched on here whatever its state was on entry.
    glEnable(GL_LIGHTING);
}

}  // namespace tessarin
