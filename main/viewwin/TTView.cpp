#include "main/viewwin/TTView.h"

#include <GL/freeglut.h>
#include <wx/event.h>

#include <algorithm>
#include <cmath>

#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/Simulation.h"
#include "main/view/CrashFilter.h"
#include "main/view/DrawGuard.h"
#include "main/view/ViewServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

CTTView* g_pView = nullptr;

namespace {

void* FontFor(int fontType)
{
    switch (fontType) {
        case 0:
            return GLUT_BITMAP_HELVETICA_12;
        case 1:
            return GLUT_BITMAP_HELVETICA_18;
        default:
            return GLUT_BITMAP_TIMES_ROMAN_24;
    }
}

bool g_bDrawing = false;

}  // namespace

CTTView::CTTView(wxWindow* parent, std::function<std::int64_t()> clock)
    : platform::GLCanvasBase(parent), m_Clock(std::move(clock)), m_Timer(this)
{
    g_pView = this;
    platform::InstallCrashFilter();
    auto& ms = GetMechanismServices();
    ms.ShowMessage = [](const CString& text, COLORREF colour) {
        if (g_pView) g_pView->ShowMessage(text, colour);
    };
    ms.Redraw = [](bool erase) {
        if (g_pView) g_pView->Redraw(erase);
    };
    auto& vs = platform::GetViewServices();
    vs.clientSize = [] { return g_pView ? g_pView->m_Client : CSize(0, 0); };
    vs.placementState = [] { return platform::View().mode; };
    vs.bitmapLength = [](int font, const CString& text) {
        return glutBitmapLength(FontFor(font),
                                reinterpret_cast<const unsigned char*>(text.GetString()));
    };
    vs.drawBitmapText = [](int font, double x, double y, const CString& text) {
        glRasterPos2d(x, y);
        void* f = FontFor(font);
        for (const char* p = text.GetString(); *p; ++p) {
            g_TraceCode = 98735;
            glutBitmapCharacter(f, static_cast<unsigned char>(*p));
        }
    };
    BindEvents();
}

CTTView::~CTTView()
{
    m_Timer.Stop();
    if (m_bShadersActive && MakeCurrent()) m_Program.Release();
    if (g_pView == this) {
        g_pView = nullptr;
        auto& ms = GetMechanismServices();
        ms.ShowMessage = nullptr;
        ms.Redraw = nullptr;
        auto& vs = platform::GetViewServices();
        vs.clientSize = nullptr;
        vs.bitmapLength = nullptr;
        vs.drawBitmapText = nullptr;
    }
}

void CTTView::BindEvents()
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        SetFocus();
        OnLButtonDown(e.GetX(), e.GetY(), e.ControlDown(), e.ShiftDown());
        if (!HasCapture()) CaptureMouse();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        OnLButtonUp(e.GetX(), e.GetY());
        if (HasCapture()) ReleaseMouse();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnLButtonDblClk(e.GetX(), e.GetY()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { OnMouseMove(e.GetX(), e.GetY()); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
        OnRButtonDown(e.GetX(), e.GetY());
        if (!HasCapture()) CaptureMouse();
    });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) {
        OnRButtonUp();
        if (HasCapture()) ReleaseMouse();
    });
    Bind(wxEVT_MIDDLE_DOWN, [this](wxMouseEvent& e) { OnMButtonDown(e.GetX(), e.GetY()); });
    Bind(wxEVT_MIDDLE_UP, [this](wxMouseEvent& e) { OnMButtonUp(e.GetX(), e.GetY()); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { OnMouseWheel(e.GetWheelRotation()); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_bButtonDown = m_bPanning = m_bZoomDrag = m_bRotating = false;
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        OnKeyDown(e.GetKeyCode());
        e.Skip();  // the frame's accelerators see the key as well
    });
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

void CTTView::OnInitialUpdate()
{
    m_SnapAngle = platform::ParseDouble(GetProfileString("Settings", "Snap", "22.5").GetString());
    m_GradBot = GetProfileInt("Settings", "GlobalGradBot", 15308660);
    m_GradTop = GetProfileInt("Settings", "GlobalGradTop", 16707260);
    m_ToolColor = GetProfileInt("Settings", "GlobalToolColor", 9431008);
    m_b3dGrid = GetProfileInt("Settings", "3dGrid", 1) != 0;
    m_Timer.Start(10);
    g_TraceCode = 111;
    if (!m_bInitialUpdateDone) g_TraceCode = 4;
    m_bInitialUpdateDone = true;
    ShowMessage("Select Tool on Left or load project to begin.", 0);
}

void CTTView::Redraw(bool erase)
{
    m_bRedrawRequested = true;
    Refresh(erase);
}

void CTTView::ShowMessage(const CString& text, COLORREF colour)
{
    m_InfoDisplay.AddMessage(text, static_cast<int>(colour));
}

int CTTView::PlacementState() const
{
    return platform::View().mode;
}

// ---- GL set-up and frame ----

void CTTView::OnInitGL()
{
    g_TraceCode = 3112;
    SetupShaders();
    glEnable(GL_NORMALIZE);
    glEnableClientState(GL_NORMAL_ARRAY);
}

void CTTView::SetupShaders()
{
    glDisable(GL_DEPTH_TEST);
    glClearDepth(0.0);
    m_bShadersActive = false;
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
    if (m_bShadersActive) WriteProfileInt("Settings", "ShaderTestNew", 0);
}

void CTTView::OnResizeGL(int width, int height)
{
    OnSizeChanged(width, height);
    glViewport(0, 0, width, height);
}

void CTTView::OnSizeChanged(int cx, int cy)
{
    m_Client = CSize(cx, cy);
    m_Ball.SetWindowSize(cx, cy);
}

void CTTView::OnDrawGL()
{
    platform::DrawGuard guard(g_bDrawing);
    if (!guard.Entered()) {
        ++m_RefusedFrames;
        return;
    }
    DocDraw();
}

void CTTView::FitSceneExtents()
{
    const auto& s = platform::MechSettings();
    GLPoint mn(s.sceneMin[0], s.sceneMin[1], s.sceneMin[2], 0.0);
    GLPoint mx(s.sceneMax[0], s.sceneMax[1], s.sceneMax[2], 0.0);
    m_Camera.FitSceneExtents(mn, mx, g_PickRayDir);
}

void CTTView::DrawBackground(int width, int height)
{
    FitSceneExtents();
    if (width < 1) width = 720;
    if (height < 1) height = 320;
    glViewport(0, 0, width, height);
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Client = CSize(width, height);

    const bool threeAxis = platform::View3AxisMode();
    const bool fourthAxis = platform::View4thAxisMode();
    const platform::BackgroundColours colours = platform::ChooseBackground(
        m_GradBot, m_GradTop, m_ToolColor, false, threeAxis, fourthAxis, m_bDepthSnapshotPending);

    m_Camera.SetProjectionWindow(width, height);
    m_Camera.SetDepthLimits(m_bDepthSnapshotPending);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(m_Camera.m_Left, m_Camera.m_Right, m_Camera.m_Bottom, m_Camera.m_Top, m_Camera.m_Near,
            -m_Camera.m_Far);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double band = m_Camera.m_ViewHeight / 80.0;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);

    const bool shader =
        m_bShadersActive && m_b3dGrid && !threeAxis && !fourthAxis && !m_bDepthSnapshotPending;
    if (shader) {
        m_Program.Use();
        const GLuint id = m_Program.Id();
        glUniform2f(glGetUniformLocation(id, "resolution"), static_cast<float>(width),
                    static_cast<float>(height));
        glUniform4f(glGetUniformLocation(id, "colorstart"), colours.bottom[0], colours.bottom[1],
                    colours.bottom[2], 1.0f);
        glUniform4f(glGetUniformLocation(id, "colorend"), colours.top[0], colours.top[1],
                    colours.top[2], 1.0f);
        const matrix4 rot = m_Ball.m_CurrentRotation.GetRotMatrix();
        glUniformMatrix4fv(glGetUniformLocation(id, "ProjectionMatrix"), 1, GL_TRUE, rot.m);
        const float s = static_cast<float>(m_Camera.m_Scale);
        glUniform3f(glGetUniformLocation(id, "zoom"), s, s, s);
    }
    int k = 0;
    for (double y = m_Camera.m_Bottom; y < m_Camera.m_Top && band > 0.0; y += band, ++k) {
        float c[3];
        platform::BandColour(colours, k, c);
        glColor3f(c[0], c[1], c[2]);
        glRectf(static_cast<float>(m_Camera.m_Left), static_cast<float>(y + band),
                static_cast<float>(m_Camera.m_Right), static_cast<float>(y));
    }
    if (shader) m_Program.Unuse();
    PlaceLights();

    const auto& c = m_Camera;
    glTranslated(-c.m_PanX, -c.m_PanY, c.m_PanZ);
    glTranslated(c.m_PanX + c.m_RotCenterX, c.m_PanY + c.m_RotCenterY, c.m_RotCenterZ - c.m_PanZ);
    m_Ball.IssueGLRotation();
    glScaled(c.m_Scale, c.m_Scale, c.m_Scale);
    glTranslated(-(c.m_PanX + c.m_RotCenterX), -(c.m_PanY + c.m_RotCenterY),
                 -c.m_RotCenterZ - c.m_PanZ);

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

void CTTView::SetupLights()
{
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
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

void CTTView::PlaceLights()
{
    const GLfloat pos[5][4] = {
        {1, 1, 1.5f, 0}, {-1, -1, 1.5f, 0}, {1, -1, 1.5f, 0}, {-1, 1, 1.5f, 0}, {0, 0, -10, 0}};
    for (int i = 0; i < 5; ++i) glLightfv(GL_LIGHT0 + i, GL_POSITION, pos[i]);
}

void CTTView::DrawMechanism()
{
    auto& ms = GetMechanismServices();
    if (ms.DrawObjects) ms.DrawObjects();
}

void CTTView::DocDraw()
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

    const bool threeAxis = platform::View3AxisMode();
    const bool fourthAxis = platform::View4thAxisMode();
    const bool modulePreview = m_ModuleViewMode == 1 || m_bModuleShown;
    if (threeAxis || fourthAxis) {
        // The workbenches draw their benches here once they exist.
        g_TraceCode = 1801;
        g_TraceCode = 1820;
    } else if (!modulePreview) {
        g_TraceCode = 803;
        DrawMechanism();
        g_TraceCode = 804;
    } else {
        g_TraceCode = 801;
        DrawMechanism();  // no module pane yet: the mechanism stands for the preview
        g_TraceCode = 802;
    }

    const GLPoint cleared(-999, -999, 0, 0);
    if (m_bMeasuring && m_MeasureStart != cleared) {
        g_TraceCode = 805;
        const GLPoint d = m_MeasureEnd - m_MeasureStart;
        CString hint;
        hint.Format("Distance: %.4f", SafeSqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        m_InfoDisplay.SetHint(hint);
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
    m_InfoDisplay.DrawOverlay();
    g_TraceCode = 10;
    glDisable(GL_CULL_FACE);
    glFlush();
    g_TraceCode = 11;
    glGetError();
}

void CTTView::OnFrameDone()
{
    g_TraceCode = 1161;
    m_bRedrawRequested = false;
    m_bFrameInProgress = false;
    ++m_FramesDrawn;
    g_TraceCode = 1667;
}

// ---- clock ----

void CTTView::OnTimer()
{
    platform::TickInput in;
    in.placementState = PlacementState();
    in.simulationOn = m_bSimulating;
    in.moduleViewMode = m_ModuleViewMode;
    in.snapshotPending = m_bSnapshotPending;
    const platform::TickActions a = m_Clock.Tick(in, m_bMouseMoved);
    if (a.skipped) return;
    if (a.redrawNoErase) Redraw(false);
    if (a.rotateSelected) {
        auto& vs = platform::GetViewServices();
        C3DDatabase* db = vs.database ? vs.database() : nullptr;
        if (db) db->RotateSelected(g_SimReverse ? g_SimStep : -g_SimStep);
        if (!db || db->m_Objects.GetSize() == 0) Redraw(false);
    }
    if (a.redraw) Redraw(false);
    if (a.ageMessages) m_InfoDisplay.AgeMessages();
    m_Clock.EndTick();
}

void CTTView::ToggleSimulation(bool forceOff)
{
    m_bSimulating = !m_bSimulating;
    if (forceOff) m_bSimulating = false;
    if (!m_bSimulating) {
        m_InfoDisplay.ClearHint();
        Redraw(false);
    } else {
        m_InfoDisplay.SetHint(platform::SimulationHint(g_SimStep, m_Clock.Period()));
    }
}

// ---- mouse and keys ----

bool CTTView::PickPoint(int x, int y, bool storeRay, GLPoint& out)
{
    if (!m_Camera.PickPoint(x, y, storeRay, out)) return false;
    if (storeRay) {
        platform::View().pickRayFar = g_PickRayFar;
        platform::View().pickRayDir = g_PickRayDir;
    }
    return true;
}

void CTTView::OnLButtonDown(int x, int y, bool ctrl, bool shift)
{
    GLPoint p;
    // Before the first frame, or with singular matrices, there is no point to use.
    if (!PickPoint(x, y, true, p)) return;
    if (m_DragObject >= 0) m_LastDragPoint = p;
    if (m_bMeasuring) m_MeasureStart = m_MeasureEnd = p;
    m_bButtonDown = true;
    if (ctrl && shift && m_bRotationAllowed) {
        m_Ball.MouseDown(CPoint(x, y));
        m_bRotating = true;
    } else if (ctrl) {
        m_bPanning = true;
        PickPoint(x, y, false, m_PanAnchor);
        m_LastMouse = CPoint(x, y);
    } else if (shift) {
        m_bZoomDrag = true;
        m_LastMouse = CPoint(x, y);
    }
}

void CTTView::OnLButtonUp(int x, int y)
{
    GLPoint p;
    PickPoint(x, y, true, p);
    m_bButtonDown = m_bPanning = m_bZoomDrag = m_bRotating = m_bMeasuring = false;
    m_MeasureStart = GLPoint(0, 0, 0, 0);
}

void CTTView::OnLButtonDblClk(int x, int y)
{
    GLPoint p;
    PickPoint(x, y, true, p);
    m_Camera.m_PanX = m_Camera.m_PanY = m_Camera.m_PanZ = 0.0;
    m_Camera.m_Scale = 1.0;
    m_Ball.m_CurrentRotation = m_SavedRotation;
    Redraw(false);
}

void CTTView::OnMouseMove(int x, int y)
{
    GLPoint p;
    m_bMouseMoved = true;
    if (!PickPoint(x, y, true, p)) return;
    if (m_bButtonDown && m_DragObject >= 0) {
        auto& vs = platform::GetViewServices();
        C3DDatabase* db = vs.database ? vs.database() : nullptr;
        if (db && m_DragObject < db->m_Objects.GetSize()) {
            GLPoint d = p - m_LastDragPoint;
            db->m_Objects[m_DragObject]->m_Position += d;
        }
        m_LastDragPoint = p;
        Redraw(false);
    }
    m_CursorPoint = p;
    GLPoint corner;
    if (PickPoint(0, 0, false, corner)) m_TopLeftPoint = corner;
    if (PickPoint(m_Client.cx, m_Client.cy, false, corner)) m_BottomRightPoint = corner;
    if (m_bMeasuring) {
        m_MeasureEnd = p;
        Redraw(false);
    }
    if (m_bPanning) {
        GLPoint anchor, q;
        if (PickPoint(m_LastMouse.x, m_LastMouse.y, false, anchor) && PickPoint(x, y, false, q)) {
            m_Camera.m_PanX -= q.x - anchor.x;
            m_Camera.m_PanY -= q.y - anchor.y;
            m_Camera.m_PanZ -= q.z - anchor.z;
        }
        m_LastMouse = CPoint(x, y);
        Redraw(false);
    } else if (m_bZoomDrag) {
        m_Camera.m_Scale += (m_LastMouse.y - y) * 0.01;
        m_Camera.m_Scale = std::clamp(m_Camera.m_Scale, 0.005, 1500.0);
        m_LastMouse = CPoint(x, y);
        Redraw(true);
    } else if (m_bRotating) {
        m_Ball.MouseMove(CPoint(x, y));
        Redraw(true);
    }
    if (PlacementState() == 2) Redraw(true);
}

void CTTView::OnRButtonDown(int x, int y)
{
    m_bPanning = true;
    PickPoint(x, y, false, m_PanAnchor);
    m_LastMouse = CPoint(x, y);
}

void CTTView::OnRButtonUp()
{
    m_bPanning = false;
}

void CTTView::OnMButtonDown(int x, int y)
{
    if (!m_bRotationAllowed) return;
    m_Ball.MouseDown(CPoint(x, y));
    m_bRotating = true;
    Redraw(true);
}

void CTTView::OnMButtonUp(int x, int y)
{
    m_Ball.MouseUp(CPoint(x, y));
    m_bRotating = false;
    Redraw(true);
}

void CTTView::OnMouseWheel(int delta)
{
    if (delta < 0)
        m_Camera.m_Scale -= m_Camera.m_Scale * 0.1;
    else
        m_Camera.m_Scale += m_Camera.m_Scale * 0.1;
    m_Camera.m_Scale = std::clamp(m_Camera.m_Scale, 0.05, 1000.0);
    Redraw(true);
}

bool CTTView::OnKeyDown(int key)
{
    if (platform::View3AxisMode() || platform::View4thAxisMode()) return false;
    if (key == WXK_ESCAPE) {
        m_bRedrawRequested = true;
        platform::View().mode = 0;
        Refresh(true);
        return true;
    }
    if (key == 'Z' || key == 'z') {
        m_Camera.m_PanX = m_Camera.m_PanY = m_Camera.m_PanZ = 0.0;
        m_Camera.m_Scale = 0.6;
        m_Ball.m_CurrentRotation = unitquaternion();
        ShowMessage("Zoom to defaults", 0);
        m_bRedrawRequested = true;
        Refresh(false);
        return true;
    }
    return false;
}

void CTTView::StartMeasure()
{
    m_bMeasuring = true;
    m_MeasureStart = GLPoint(-999, -999, 0, 0);
    ShowMessage("Drag a line to measure distance.", 0);
    m_InfoDisplay.ClearHint();
}

// ---- presets ----

void CTTView::SelectPreset(platform::ViewPreset preset)
{
    if (m_DragObject >= 0) {
        ShowMessage("Item locked in place.", 0);
        m_DragObject = -1;
    }
    m_ViewPreset = platform::PresetNumber(preset);
    m_SavedRotation = platform::PresetRotation(preset);
    m_Ball.m_CurrentRotation = m_SavedRotation;
    Redraw(false);
}

void CTTView::ResetPan()
{
    m_Camera.m_PanX = m_Camera.m_PanY = m_Camera.m_PanZ = 0.0;
    m_Camera.m_Scale = 1.0;
    m_Ball.m_CurrentRotation = m_SavedRotation;
}

void CTTView::ViewAlongNormal(double nx, double ny, double nz)
{
    unitquaternion q;
    if (!platform::AlongNormalRotation(nx, ny, nz, false, q)) {
        OnViewDefault();
        return;
    }
    m_SavedRotation = q;
    m_Ball.m_CurrentRotation = q;
    Redraw(false);
}

void CTTView::ViewAlongNormalY(double nx, double ny, double nz)
{
    unitquaternion q;
    platform::AlongNormalRotation(nx, ny, nz, true, q);
    m_SavedRotation = q;
    m_Ball.m_CurrentRotation = q;
    Redraw(false);
}
