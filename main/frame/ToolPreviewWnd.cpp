/*
 * Draws the edited tool into a child GL canvas that takes the place of a dialog control. The
 * canvas hands its events back to the preview: a resize records the client size and aspect
 * factors, and a draw clears the frame, fits an orthographic window to the object's box, then
 * paints the gradient and the lit object over it. The factors from the last resize feed that
 * window, so a size has to arrive before a frame can fill the canvas. The parent window owns the
 * canvas; the preview keeps a weak reference to it, and the canvas a plain pointer back.
 */
#include "main/frame/ToolPreviewWnd.h"

#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

#include "main/cam/Tool.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"
#include "platform/gl/CanvasAttributes.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/ui/WxDialogView.h"

namespace {

// Canvas and preview can go in either order, so each callback tests m_owner, which is null once
// the preview is gone.
class PreviewCanvas : public platform::GLCanvasBase {
public:
    PreviewCanvas(wxWindow* parent, CToolPreviewWnd* owner)
        : platform::GLCanvasBase(parent, platform::DoubleBufferedDepthAttributes()), m_owner(owner)
    {
    }
    CToolPreviewWnd* m_owner;

protected:
    void OnDrawGL() override
    {
        if (m_owner) {
            m_owner->Paint();
        } else {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    void OnResizeGL(int width, int height) override
    {
        glViewport(0, 0, width, height);
        if (m_owner) m_owner->OnSize(width, height);
    }
    void OnContextFailed() override
    {
        if (m_owner) m_owner->OnContextFailed();
    }
};

}  // namespace

CToolPreviewWnd::~CToolPreviewWnd()
{
    // The dialog may still stand: its canvas must not call back into us.
    if (auto* canvas = static_cast<PreviewCanvas*>(m_canvas.get())) {
        // Cleared before Destroy, so an event during teardown finds no owner. If the dialog has
        // already destroyed the canvas, the weak reference is null and this block is skipped.
        canvas->m_owner = nullptr;
        canvas->Destroy();
    }
}

std::unique_ptr<tessarin::ToolPreview> CToolPreviewWnd::Make()
{
    return std::make_unique<CToolPreviewWnd>();
}

void CToolPreviewWnd::Create(CWnd& dialog, int placeId)
{
    auto* view = dynamic_cast<platform::WxDialogView*>(dialog.View());
    wxWindow* place = view ? view->Widget(placeId) : nullptr;
    if (!place || !place->GetParent()) return;
    // The place is a control that takes no children: the canvas stands in its stead.
    wxSizer* sizer = place->GetContainingSizer();
    if (!CreateIn(place->GetParent())) return;
    m_canvas->SetMinSize(wxSize(140, 100));
    // The true flag searches nested sizers too. With no sizer to swap in, the canvas copies the
    // place's rectangle.
    if (sizer && sizer->Replace(place, m_canvas.get(), true)) {
        place->Hide();
    } else {
        m_canvas->SetSize(place->GetRect());
    }
    place->GetParent()->Layout();
}

bool CToolPreviewWnd::CreateIn(wxWindow* parent)
{
    // One canvas per preview: while it lives, a second call returns false and leaves it alone.
    if (!parent || m_canvas) return false;
    if (!wxGLCanvas::IsDisplaySupported(platform::DoubleBufferedDepthAttributes())) {
        AfxMessageBox("ChoosePixelFormat Failed");
        return false;
    }
    m_canvas = new PreviewCanvas(parent, this);
    return true;
}

void CToolPreviewWnd::Repaint()
{
    if (m_canvas) m_canvas->Refresh(false);
}

void CToolPreviewWnd::OnContextFailed()
{
    AfxMessageBox("SetPixelFormat Failed");
}

void CToolPreviewWnd::OnSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    // The longer side gets shorter over longer, the other stays 1: 200 by 100 gives m_AspectX 0.5
    // and m_AspectY 1. DrawScene divides by these to widen its range along the longer side.
    m_AspectX = m_AspectY = 1.0;
    if (height < width) m_AspectX = static_cast<double>(height) / width;
    if (width < height) m_AspectY = static_cast<double>(width) / height;
}

void CToolPreviewWnd::Paint()
{
    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    // Lighting, depth and blend changes are undone after the frame, as is the modelview scale. The
    // projection is not saved, because DrawScene loads it afresh.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    DrawScene();
    glPopAttrib();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CToolPreviewWnd::DrawScene()
{
    C3DObject* o = Object();
    if (!o) return;
    const bool saw = o->m_Type == tessarin::kSlitSaw;
    glViewport(0, 0, m_Width, m_Height);
    double a = o->m_BoundsMax.x - o->m_BoundsMin.x;
    // Slit saws are shown edge-on.
    const double c =
        saw ? o->m_BoundsMax.y - o->m_BoundsMin.y : o->m_BoundsMax.z - o->m_BoundsMin.z;
    a = std::max(a, c);
    // A shape without vertices has an inverted box: there is nothing to fit.
    if (!(a > 0.0) || !(c > 0.0) || !std::isfinite(a) || !std::isfinite(c)) return;
    // A tool 10 wide and 40 high has a = c = 40. On a 200 by 100 canvas centred on 0 the window
    // runs from -40 to 40 across and from -8 to 40 upward.
    m_Left = m_CenterX - a * 0.5 / m_AspectX;
    m_Right = m_CenterX + a * 0.5 / m_AspectX;
    m_Bottom = -c / 5;
    m_Top = m_CenterY + a / m_AspectY;
    // A saw is centred on zero vertically instead of standing near the lower edge.
    if (saw) {
        m_Bottom = -0.5 * a / m_AspectY;
        m_Top = 0.5 * a / m_AspectY;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With near 99 and far -99 depth grows with eye z, so smaller z hides larger.
    glOrtho(m_Left, m_Right, m_Bottom, m_Top, 99, -99);
    glMatrixMode(GL_MODELVIEW);

    // Must precede the scale, which would shrink the gradient as well, and SetUpLights, which
    // turns the depth test back on.
    DrawBackground();
    // Equal a and c on a square canvas give 0.8; a shape 40 wide and 10 high gives 0.2.
    const double k = c / (m_AspectY * a) * 0.8;
    glScaled(k, k, k);
    SetUpLights();
    o->m_Material = 0;
    // A shape marked for rebuild compiles its list again as it draws.
    o->Draw();
}

void CToolPreviewWnd::DrawBackground() const
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    // The 240 strips of t/60 stack to four window heights, from -2.5t to 1.5t, and reach five
    // window widths to either side. For a saw with a window from -20 to 20, u/t runs from 0 to 1
    // and red falls from 0.6 to 0.3.
    const double t = std::fabs(m_Bottom - m_Top);
    const double half = 10 * (m_Right - m_Left) / 2;
    const double step = t / 60;
    const double green = static_cast<float>(0.723437);
    glBegin(GL_QUADS);
    for (int i = 0; i < 240; ++i) {
        const double u = -2 * t + i * step;
        glColor3d(0.6 - 0.3 * u / t, green - 0.350037 * u / t, 0.59359 - 0.00156 * u / t);
        const double y0 = u - t / 2, y1 = y0 + step;
        glVertex3d(-half, y0, 0);
        glVertex3d(half, y0, 0);
        glVertex3d(half, y1, 0);
        glVertex3d(-half, y1, 0);
    }
    glEnd();
}

void CToolPreviewWnd::SetUpLights() const
{
    const double unit = g_bMetric ? 1.0 : 25.4;
    const float corners[4][2] = {{500, 500}, {-500, -500}, {500, -500}, {-500, 500}};
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1},
                specular[4] = {0.7f, 0.7f, 0.7f, 1};
    for (int i = 0; i < 4; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        // The last component is 0, so each light is directional and the division by unit leaves
        // its direction unchanged.
        const float position[4] = {static_cast<float>(corners[i][0] / unit),
                                   static_cast<float>(corners[i][1] / unit),
                                   static_cast<float>(500 / unit), 0};
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_SPECULAR, specular);
        glLightf(light, GL_SPOT_CUTOFF, 180);
        glLightf(light, GL_SPOT_EXPONENT, 2);
        glLightf(light, GL_CONSTANT_ATTENUATION, 0);
        glLightf(light, GL_LINEAR_ATTENUATION, 1);
        glLightf(light, GL_QUADRATIC_ATTENUATION, 1.2f);
        glEnable(light);
    }
    const float global[4] = {0.2f, 0.2f, 0.2f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    // Paint clears colour but not depth; the last frame's depth goes here, before the object is
    // drawn.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
}
