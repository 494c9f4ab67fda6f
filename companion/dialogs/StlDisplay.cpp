/*
 * Shows a mesh, and on request its slices, in a GL canvas inside a dialog. StlCanvas passes paint,
 * size and mouse events to its CStlDisplay; the mouse handlers change the ball or the zoom and ask
 * for a repaint, and Render sets up the whole view again from that state. Slice data is only
 * stored when it arrives: m_bListsDirty makes the next frame that shows slices compile it, because
 * list calls need the canvas's context to be current. The list names belong to that context and
 * are dropped with the canvas.
 */
#include "companion/dialogs/StlDisplay.h"

#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "companion/document/CadGroup.h"
#include "companion/exchange/SliceStack.h"
#include "companion/exchange/StlSlicer.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"
#include "platform/gl/CanvasAttributes.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxWindowPlacement.h"

namespace {

class StlCanvas : public platform::GLCanvasBase {
public:
    StlCanvas(wxWindow* parent, CStlDisplay* owner)
        : platform::GLCanvasBase(parent, platform::DoubleBufferedDepthAttributes()), m_owner(owner)
    {
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            if (m_owner) m_owner->OnLButtonDown(e.GetX(), e.GetY());
            // Capture keeps the motion and release events coming when the pointer leaves the
            // canvas during a drag.
            CaptureMouse();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            // wx allows ReleaseMouse only for a window that holds the capture, and a release can
            // arrive without one.
            if (HasCapture()) ReleaseMouse();
            if (m_owner) m_owner->OnLButtonUp(e.GetX(), e.GetY());
        });
        // After the capture is lost no button-up will follow, so the drag is ended here.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            if (m_owner) m_owner->OnLButtonUp(0, 0);
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            if (m_owner) m_owner->OnMouseMove(e.GetX(), e.GetY());
        });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
            if (m_owner) m_owner->OnLButtonDblClk();
        });
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
            if (m_owner) m_owner->OnMouseWheel(static_cast<short>(e.GetWheelRotation()));
        });
    }
    // Null once DestroyCanvas has run, which is why each handler tests it.
    CStlDisplay* m_owner;

protected:
    void OnDrawGL() override
    {
        const wxSize size = GetClientSize();
        glClearColor(0, 0, 0, 0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        // Only the colour is cleared here; the depth buffer is handled by Render.
        glClear(GL_COLOR_BUFFER_BIT);
        if (m_owner) m_owner->Render(size.x, size.y);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    void OnResizeGL(int width, int height) override
    {
        if (m_owner) m_owner->OnSize(width, height);
    }
    void OnContextFailed() override
    {
        if (m_owner) m_owner->OnContextFailed();
    }
};

}  // namespace

CStlDisplay::CStlDisplay() : m_Ball(0.6f, unitquaternion())
{
    m_Ball.SetOptionFlag(true);
    m_Ball.SetAlternateMethod(false);
}

CStlDisplay::~CStlDisplay()
{
    DestroyCanvas();
}

// Also run by the destructor: a second call finds no canvas and just zeroes the names again.
void CStlDisplay::DestroyCanvas()
{
    // The dialog's window may outlive this object for a moment: no calls back.
    if (auto* canvas = static_cast<StlCanvas*>(m_pCanvas)) {
        canvas->m_owner = nullptr;
        canvas->Destroy();
    }
    m_pCanvas = nullptr;
    m_nSolidList = m_nSliceList = m_nUnwrappedList = 0;  // died with the context
}

// Does nothing when the dialog's view is not a wx one, the place or its parent is missing, or a
// canvas already exists. The object stays usable without a canvas, since Invalidate and FrameCount
// test for it.
void CStlDisplay::Create(CWnd& dialog, int placeId)
{
    auto* view = dynamic_cast<platform::WxDialogView*>(dialog.View());
    wxWindow* place = view ? view->Widget(placeId) : nullptr;
    if (!place || !place->GetParent() || m_pCanvas) return;
    if (!wxGLCanvas::IsDisplaySupported(platform::DoubleBufferedDepthAttributes())) {
        AfxMessageBox(kChooseFailed);
        return;
    }
    auto* canvas = new StlCanvas(place->GetParent(), this);
    if (!canvas) {
        AfxMessageBox(kDisplayFailure);
        return;
    }
    m_pCanvas = canvas;
    m_pCanvas->SetMinSize(wxSize(340, 260));
    // The place takes no children: the canvas stands in its stead.
    wxSizer* sizer = place->GetContainingSizer();
    // The last argument makes wx search nested sizers too. If no sizer holds the place, the canvas
    // takes its rectangle instead.
    if (sizer && sizer->Replace(place, m_pCanvas, true)) {
        place->Hide();
    } else {
        m_pCanvas->SetSize(place->GetRect());
    }
    place->GetParent()->Layout();
    // The dialog was placed before the canvas took its room.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(place->GetParent()))) {
        top->Fit();
        platform::CentreInWorkArea(top);
    }
}

void CStlDisplay::Invalidate()
{
    // No background erase is needed, as OnDrawGL clears the whole area, and skipping it avoids
    // flicker.
    if (m_pCanvas) m_pCanvas->Refresh(false);
}

int CStlDisplay::FrameCount() const
{
    const auto* canvas = static_cast<const StlCanvas*>(m_pCanvas);
    return canvas ? canvas->FrameCount() : 0;
}

void CStlDisplay::OnContextFailed()
{
    AfxMessageBox(kSetFailed);
}

// The longer side gets a factor below 1, by which FrameBox divides to widen the box: 400 x 200
// gives 0.5 for x and 1 for y. The tests also keep a zero size out of the divisions.
void CStlDisplay::OnSize(int width, int height)
{
    m_nClientWidth = width;
    m_nClientHeight = height;
    m_dAspectX = m_dAspectY = 1.0;
    if (width > height && width > 0) m_dAspectX = static_cast<double>(height) / width;
    if (height > width && height > 0) m_dAspectY = static_cast<double>(width) / height;
}

// Keeps only each contour's height and point count; DrawSlices reads the points from the file
// again. It asks for no repaint itself.
void CStlDisplay::LoadSlices()
{
    m_bCylinderMode = 0;
    m_SliceIndex.clear();
    const SliceStack stack = ReadSliceStackFile(CStlSlicer::SliceFilePath());
    m_nLayerCount = stack.layers;
    for (const SliceRecord& r : stack.records)
        m_SliceIndex.emplace_back(r.z, static_cast<int>(r.points.size()));
    m_bListsDirty = true;
}

// FrameBox uses the circumference as the width of the flat view. The lists are not marked stale
// here, so new contours appear only once m_bListsDirty is set.
void CStlDisplay::UnwrapCylinderSlices()
{
    UnwrappedRings u = UnwrapRings(m_RingContours);
    m_UnwrappedContours = std::move(u.contours);
    m_nLayerCount = u.layers;
    m_dMaxCircumference = u.maxCircumference;
}

void CStlDisplay::OnMouseWheel(short delta)
{
    // Each event changes the zoom by 1% whatever the size of delta: 0.8 becomes 0.808 or 0.792.
    // The clamp keeps it above zero, where the scaling would flatten everything.
    m_dZoom = delta < 0 ? m_dZoom - m_dZoom * 0.01 : m_dZoom + m_dZoom * 0.01;
    m_dZoom = std::clamp(m_dZoom, 0.05, 1000.0);
    Invalidate();
}

void CStlDisplay::OnLButtonDblClk()
{
    m_HomeRotation = unitquaternion();
    m_Ball.SetRotation(m_HomeRotation);
    m_dZoom = 0.8;
    Invalidate();
}

void CStlDisplay::OnLButtonDown(int x, int y)
{
    m_bLeftDrag = true;
    m_nMouseX = x;
    m_nMouseY = y;
    m_Ball.MouseDown(CPoint(x, y));
}

void CStlDisplay::OnLButtonUp(int x, int y)
{
    // Both a release and a lost capture end up here; only the first one ends the drag.
    if (!m_bLeftDrag) return;
    m_bLeftDrag = false;
    m_Ball.MouseUp(CPoint(x, y));
}

void CStlDisplay::OnMouseMove(int x, int y)
{
    if (!m_bLeftDrag) return;
    m_nMouseX = x;
    m_nMouseY = y;
    m_Ball.MouseMove(CPoint(x, y));
    Invalidate();
}

// Fits the larger of width and height into the client area without distortion. A 100 x 60 mesh in
// a 400 x 200 window has size 100 and an x factor of 0.5, so the box spans 200 by 100 units around
// the centre. Without a mesh the box is all zeros.
CStlDisplay::Box CStlDisplay::FrameBox(int width, int height)
{
    OnSize(width, height);
    Box b;
    if (!m_pMeshGroup) return b;
    const GLBounds& mesh = m_pMeshGroup->solidBox;
    double dx = mesh.max.x - mesh.min.x;
    const double dy = mesh.max.y - mesh.min.y;
    if (m_bShowUnwrapped == 1 && m_bCylinderMode == 1) dx = m_dMaxCircumference;
    const GLPoint c = mesh.Center();
    b.cx = c.x;
    b.cy = c.y;
    const double size = dx >= dy ? dx : dy;
    b.left = b.cx - size / 2 / m_dAspectX;
    b.right = b.cx + size / 2 / m_dAspectX;
    b.bottom = b.cy - size / 2 / m_dAspectY;
    b.top = b.cy + size / 2 / m_dAspectY;
    double r = mesh.max.z - mesh.min.z;
    if (m_bCylinderMode == 1) r *= 99.0;
    // Near is positive and far negative, so z = 2r maps to depth 1 and z = -2r to depth 0. Depth
    // therefore grows towards the viewer, which is why Render clears the buffer to 0 and not to
    // the usual 1.
    b.nearZ = 2 * r;
    b.farZ = -2 * r;
    return b;
}

void CStlDisplay::SetupLights()
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat specular[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat pos0[4] = {-1.0f, 0.0f, 1.0f, 0.0f};
    const GLfloat pos1[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_SPECULAR, specular);
    }
    // With w = 0 these are directions, fixed by the matrix current at this call. Render calls this
    // before the ball's rotation, so the light stays still while the mesh turns.
    glLightfv(GL_LIGHT0, GL_POSITION, pos0);
    glLightfv(GL_LIGHT1, GL_POSITION, pos1);
}

void CStlDisplay::Render(int width, int height)
{
    m_Ball.SetWindowSize(CRect(0, 0, width, height));
    if (width == 0 || height == 0) return;
    if (!m_pMeshGroup) return;
    glViewport(0, 0, width, height);
    if (m_nSolidList == 0) {
        // The first frame: the depth buffer starts from 0 like every later one.
        glClearDepth(0.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Box b = FrameBox(width, height);
    m_LastBox = b;
    // The projection is multiplied onto the modelview matrix, so Render relies on the identity
    // that OnDrawGL loads beforehand.
    glOrtho(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
    SetupLights();
    // Vertices meet these steps in reverse: the centre moves to the origin, then comes rotation,
    // zoom and the move back. Only x and y are centred, so the pivot lies at z = 0.
    glTranslated(b.cx, b.cy, 0.0);
    glScaled(m_dZoom, m_dZoom, m_dZoom);
    m_Ball.IssueGLRotation();
    glTranslated(-b.cx, -b.cy, 0.0);
    if (m_bShowSlices == 1) BuildDisplayLists();
    if (m_bShowUnwrapped != 1) DrawMesh();
    // Prepares the next frame, since the clear at the top is done only while no mesh list exists.
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Lends the group this window's list, a zero centre and the solid's own box, the one FrameBox
// frames, then puts everything back. No path may leave between the swap and the restore, or the
// editing view would draw with a foreign list name.
void CStlDisplay::DrawMesh()
{
    VCadGroup* g = m_pMeshGroup;
    const GLPoint placement = g->solid.centre;
    const GLBounds box = g->box;
    // The group's own list lives in the editing view's context: this window
    // draws from a list of its own and leaves the group's as it found it.
    const unsigned int viewList = g->solid.displayList;
    const bool changed = g->solidChanged;
    g->solid.displayList = m_nSolidList;
    // A zero list name forces a build in this context, even if the group itself has not changed.
    g->solidChanged = changed || m_nSolidList == 0;
    g->solid.centre = GLPoint(0.0, 0.0, 0.0, 0.0);
    g->box = g->solidBox;
    m_Solid.SetupLights();
    m_Solid.DrawSolid(g);
    m_nSolidList = g->solid.displayList;
    g->solid.displayList = viewList;
    // The flag goes back as it was, so the editing view still learns of a change it has not drawn
    // yet.
    g->solidChanged = changed;
    g->solid.centre = placement;
    g->box = box;
}

// The dirty flag is cleared inside DrawSlices, and only after it had contours to draw. With no
// data or an unreadable file it stays set, and the next frame tries again.
void CStlDisplay::BuildDisplayLists()
{
    if (m_bListsDirty) {
        // The old name is kept after the delete, and glNewList below compiles into it again.
        if (m_nSliceList) glDeleteLists(m_nSliceList, 1);
        if (m_nUnwrappedList) glDeleteLists(m_nUnwrappedList, 1);
        if (!m_nSliceList) m_nSliceList = glGenLists(1);
        if (m_bShowSlices == 1) {
            if (!m_nUnwrappedList) m_nUnwrappedList = glGenLists(1);
            glNewList(m_nUnwrappedList, GL_COMPILE);
            DrawUnwrappedSlices();
            glEndList();
        }
        glNewList(m_nSliceList, GL_COMPILE);
        DrawSlices();
        glEndList();
    }
    if (!m_nSliceList) return;
    glDisable(GL_LIGHTING);
    // With the test off no depth is written either, so the lines cannot hide parts of the mesh
    // drawn after them.
    glDisable(GL_DEPTH_TEST);
    if (m_bShowSlices == 1 && m_bShowUnwrapped == 1 && m_nUnwrappedList)
        glCallList(m_nUnwrappedList);
    else
        glCallList(m_nSliceList);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void CStlDisplay::DrawSlices()
{
    glColor3f(1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
    // Repeats the first point to close the contour, so pts must not be empty. A null z means that
    // each point brings its own height.
    const auto strip = [](const std::vector<GLPoint>& pts, const double* z) {
        glBegin(GL_LINE_STRIP);
        for (const GLPoint& p : pts) glVertex3d(p.x, p.y, z ? *z : p.z);
        glVertex3d(pts[0].x, pts[0].y, z ? *z : pts[0].z);
        glEnd();
    };
    if (m_bCylinderMode == 1) {
        if (m_RingContours.empty()) return;
        for (const auto& ring : m_RingContours)
            if (!ring.empty()) strip(ring, nullptr);
        m_bListsDirty = false;
        return;
    }
    if (m_SliceIndex.empty()) return;
    std::string bytes;
    if (!platform::ReadWholeFile(CStlSlicer::SliceFilePath(), bytes)) return;
    const SliceStack stack = ReadSliceStack(bytes);
    // The file may have changed since LoadSlices, so no more records are used than both sides
    // have.
    const size_t n = std::min(stack.records.size(), m_SliceIndex.size());
    std::vector<int> counts;
    for (size_t i = 0; i < n; ++i)
        counts.push_back(static_cast<int>(stack.records[i].points.size()));
    for (int i : OverlayContours(counts)) strip(stack.records[i].points, &stack.records[i].z);
    m_bListsDirty = false;
}

void CStlDisplay::DrawUnwrappedSlices()
{
    glColor3f(1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    for (const auto& flat : m_UnwrappedContours) {
        if (flat.empty()) continue;
        // The z of a flat contour serves as its radius. At radius 10 the circumference is 62.8 and
        // segments of 31.4 or more are dropped, such as the closing one from the last point back
        // to the first.
        const double c = 2.0 * std::numbers::pi * flat[0].z;
        for (size_t i = 0; i < flat.size(); ++i) {
            const GLPoint& a = flat[i];
            const GLPoint& b = flat[(i + 1) % flat.size()];
            // The segment across the unwrapped seam is left out.
            if (a.Distance2D(b) < c / 2) {
                glVertex3d(a.x, a.y, a.z);
                glVertex3d(b.x, b.y, b.z);
            }
        }
    }
    glEnd();
}
