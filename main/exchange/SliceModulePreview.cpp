// The slicing module's preview: once the model has contours the view splits,
// the model with its contours on the left, the current slice seen along the
// slicing axis on the right; the animation steps through the slice groups.
#include <GL/glew.h>

#include "main/exchange/SliceModelFields.h"
#include "main/exchange/SliceModule.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/ActiveViewFrame.h"
#include "main/view/CrashFilter.h"
#include "main/view/ViewFrame.h"

namespace f = tessarin::slicefields;

namespace {

// The view's projection of one half, its width halved while it is set; the
// pan, zoom and centre are in the projection.
void ProjectHalf(tessarin::ViewFrame& view, bool right)
{
    const LONG width = view.m_Client.cx;
    view.m_Client.cx = width / 2;
    view.SetProjection(right);
    view.m_Client.cx = width;
    glMatrixMode(GL_MODELVIEW);
}

// The orthographic window of one half.
tessarin::ViewCamera HalfWindow(const tessarin::ViewFrame& view)
{
    tessarin::ViewCamera c = view.m_Camera;
    const int width = view.m_Client.cx > 0 ? static_cast<int>(view.m_Client.cx / 2) : 500;
    const int height = view.m_Client.cy > 0 ? static_cast<int>(view.m_Client.cy) : 500;
    c.SetProjectionWindow(width, height);
    return c;
}

}  // namespace

namespace tessarin {

std::array<float, 16> SliceViewerRotation(const double axis[4])
{
    // The viewer shows the stack as the DXF slices lie: the axis turned onto +z.
    std::array<float, 16> m;
    SliceAxisRotation(axis, m.data());
    return m;
}

}  // namespace tessarin

void CSliceModule::AdvanceSlice()
{
    const int count = static_cast<int>(m_SliceTable.size());
    if (count == 0) return;
    // Round from the last group (or a value outside the table) to the first.
    m_nCurrentSlice = m_nCurrentSlice < 0 || m_nCurrentSlice >= count - 1 ? 0 : m_nCurrentSlice + 1;
}

void CSliceModule::DrawModuleScene()
{
    g_TraceCode = 917;
    if (!m_pSliceModel) return;
    tessarin::ModuleHost& host = tessarin::Host();
    if (m_bAnimate) {
        if (++m_nFrameCounter % 2 == 1) AdvanceSlice();
        host.Redraw();
    }
    tessarin::ViewFrame* view = tessarin::ActiveViewFrame();
    const bool split = view && f::Contours(m_pSliceModel).GetSize() > 0;
    glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (split) {
        ProjectHalf(*view, false);
        // The scene's own turn about its centre; pan and zoom are projected.
        const tessarin::ViewCamera& c = view->m_Camera;
        const double qx = c.m_PanX + c.m_RotCenterX, qy = c.m_PanY + c.m_RotCenterY,
                     qz = c.m_RotCenterZ + c.m_PanZ;
        glLoadIdentity();
        glTranslated(qx, qy, qz);
        view->m_Ball.IssueGLRotation();
        glTranslated(-qx, -qy, -qz);
    }
    DrawModelWithContours();
    if (split) {
        ProjectHalf(*view, true);
        DrawSliceViewer();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    if (m_bAnimate) {
        if (++m_nFrameCounter % 2 == 1 || m_nSliceCount > 100) AdvanceSlice();
        host.Redraw();
    }
}

void CSliceModule::DrawModelWithContours()
{
    glPushMatrix();
    m_pSliceModel->Draw();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    int first = 9999, last = 9999;
    if (m_nCurrentSlice >= 0 && m_nCurrentSlice < static_cast<int>(m_SliceTable.size())) {
        first = m_SliceTable[static_cast<size_t>(m_nCurrentSlice)].first;
        last = m_SliceTable[static_cast<size_t>(m_nCurrentSlice)].last;
    }
    CPolylineList& contours = f::Contours(m_pSliceModel);
    constexpr double kOut = 1.003;  // just outside the surface
    for (int k = 0; k < contours.GetSize(); ++k) {
        const CArray<GLPoint>& c = *contours.GetPolyline(k);
        if (c.IsEmpty()) continue;
        if (k >= first && k <= last)
            glColor3f(1.0f, 1.0f, 0.0f);
        else
            glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_LINE_STRIP);
        for (int j = 0; j + 1 < c.GetSize(); ++j)
            glVertex3d(c[j].x * kOut, c[j].y * kOut, c[j].z * kOut);
        glVertex3d(c[0].x * kOut, c[0].y * kOut, c[0].z * kOut);
        glEnd();
    }
}

void CSliceModule::DrawSliceViewer()
{
    if (!m_pSliceModel || f::Contours(m_pSliceModel).GetSize() == 0) return;
    tessarin::ViewFrame* view = tessarin::ActiveViewFrame();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (view) {
        // The grey bands fill the half whatever the pan and zoom.
        const tessarin::ViewCamera c = HalfWindow(*view);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(c.m_Left, c.m_Right, c.m_Bottom, c.m_Top, -1.0, 1.0);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        const double band = (c.m_Top - c.m_Bottom) / 80.0;
        for (int b = 0; b < 80; ++b) {
            const float grey = static_cast<float>(0.8 + 0.2 * 0.0125 * b);
            glColor3f(grey, grey, grey);
            glRectd(c.m_Left, c.m_Bottom + b * band, c.m_Right, c.m_Bottom + (b + 1) * band);
        }
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    const GLPoint axis = f::SliceAxis(m_pSliceModel);
    const double a[4] = {axis.x, axis.y, axis.z, axis.w};
    glMultMatrixf(tessarin::SliceViewerRotation(a).data());
    if (m_nCurrentSlice < 0 || m_nCurrentSlice >= static_cast<int>(m_SliceTable.size())) return;
    const SliceGroup& g = m_SliceTable[static_cast<size_t>(m_nCurrentSlice)];
    CPolylineList& contours = f::Contours(m_pSliceModel);
    for (int k = m_bCumulative ? 0 : g.first; k <= g.last && k < contours.GetSize(); ++k)
        DrawContourFlat(*contours.GetPolyline(k));
}

void CSliceModule::DrawContourFlat(const CArray<GLPoint>& contour)
{
    glColor3f(0.0f, 0.0f, 0.0f);
    glLineWidth(2.0f);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_LINE_STRIP);
    for (int j = 0; j < contour.GetSize(); ++j)
        glVertex3d(contour[j].x, contour[j].y, contour[j].z);
    glEnd();
}

void CSliceModule::DrawSampleGrid()
{
    if (!m_pSliceModel) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPointSize(4.0f);
    const double dx = m_pSliceModel->m_BoundsMax.x - m_pSliceModel->m_BoundsMin.x;
    const double dy = m_pSliceModel->m_BoundsMin.y;
    glBegin(GL_POINTS);
    for (const GridSample& s : m_SampleGrid) {
        if (s.visited != 0.0)
            glColor3f(0.0f, 1.0f, 0.0f);
        else
            glColor3f(0.0f, 0.0f, 0.0f);
        glVertex3d(s.point.x + dx, s.point.y + dy, s.point.z);
    }
    glEnd();
}
