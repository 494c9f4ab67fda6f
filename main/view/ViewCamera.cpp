/*
 * Works out what part of the scene an orthographic view shows and turns cursor positions back into
 * model points. FitSceneExtents sets the box, centres and window size; SetProjectionWindow and
 * SetDepthLimits derive the projection from them, so they come after it. Picking relies on the
 * matrices and viewport that the frame code stores in the struct, and can also fill the global
 * pick ray. The background helpers at the end keep no state.
 */
#include "main/view/ViewCamera.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

GLPoint g_PickRayNear;
GLPoint g_PickRayFar;
GLPoint g_PickRayDir;

namespace tessarin {

void ViewCamera::FitSceneExtents(const GLPoint& boxMin, const GLPoint& boxMax,
                                 const GLPoint& pickDir)
{
    GLPoint mn = boxMin, mx = boxMax;
    const bool huge = mx.x > 99999 || mx.y > 99999 || mx.z > 99999 || mn.x < -99999 ||
                      mn.y < -99999 || mn.z < -99999;
    const bool point = mn.x == mx.x && mn.y == mx.y && mn.z == mx.z && mn.w == mx.w;
    // An oversized box or one shrunk to a point gives no usable window, so a cube from -50 to 50
    // takes its place.
    if (huge || point) {
        mn = GLPoint(-50, -50, -50, 0);
        mx = GLPoint(50, 50, 50, 0);
    }
    m_BoxMin = mn;
    m_BoxMax = mx;
    GLPoint d = pickDir;
    const double len = d.Length();
    // A zero direction stays zero, and the depth of the box then adds nothing to the window below.
    if (len > 0.0) d.ScaleXYZ(1.0 / len);
    double w = mx.x - mn.x;
    double h = mx.y - mn.y;
    m_RotCenterX = mn.x + w / 2;
    m_RotCenterY = mn.y + h / 2;
    m_RotCenterZ = 0.0;
    w = std::max(1.2 * w, 1.0);
    h = std::max(1.2 * h, 1.0);
    m_CenterX = m_RotCenterX;
    m_CenterY = m_RotCenterY;
    const double dz = mx.z - mn.z;
    // Leaves room for the box's depth when the view is tilted. A box of 100 x 50 x 300 with
    // direction (0.6, 0, 0.8) has w = max(120, 180) = 180 and h = 60, so the window size is 180.
    w = std::max(w, std::fabs(std::fabs(d.x) * dz));
    h = std::max(h, std::fabs(std::fabs(d.y) * dz));
    m_WindowSize = std::max(w, h);
}

void ViewCamera::SetProjectionWindow(int width, int height)
{
    if (width < 1) width = 720;
    if (height < 1) height = 320;
    // The shorter side of the client area shows the window size and the longer side shows more,
    // which keeps pixels square. With 800 x 400 and size 100, ax is 0.5: the window is 200 wide
    // and 100 high, 0.25 units per pixel both ways.
    double ax = 1.0, ay = 1.0;
    if (height < width) ax = static_cast<double>(height) / width;
    if (width < height) ay = static_cast<double>(width) / height;
    if (m_WindowSize == 0.0) m_WindowSize = 100.0;
    const double hx = m_WindowSize / 2 / ax;
    const double hy = m_WindowSize / 2 / ay;
    m_Left = m_CenterX - hx;
    m_Right = m_CenterX + hx;
    m_Bottom = m_CenterY - hy;
    m_Top = m_CenterY + hy;
    m_UnitsPerPixelY = std::fabs(m_Top - m_Bottom) / height;
    m_UnitsPerPixelX = std::fabs(m_Right - m_Left) / width;
    m_ViewWidth = std::fabs(m_Left - m_Right);
    m_ViewHeight = std::fabs(m_Bottom - m_Top);
}

void ViewCamera::SetDepthLimits(bool depthSnapshot)
{
    const double c[6] = {m_BoxMin.x, m_BoxMin.y, m_BoxMin.z, m_BoxMax.x, m_BoxMax.y, m_BoxMax.z};
    double k = 0.0;
    for (double v : c) k = std::max(k, std::fabs(v));
    // Both limits are stored as positive distances; the frame negates m_Far when it calls glOrtho.
    // A box reaching to 50 gives 250 and so a range from 250 to -250.
    m_Near = m_Far = 5.0 * k;
    if (depthSnapshot) {
        m_Near = m_BoxMax.z;
        m_Far = std::fabs(m_BoxMin.z);
    }
}

bool ViewCamera::UnProject(double x, double y, double z, GLPoint& out) const
{
    if (!m_MatricesSaved || m_Viewport[2] <= 0 || m_Viewport[3] <= 0) return false;
    double ox, oy, oz;
    if (gluUnProject(x, y, z, m_ModelView, m_Projection, m_Viewport, &ox, &oy, &oz) != GL_TRUE)
        return false;
    if (!std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(oz)) return false;
    out = GLPoint(ox, oy, oz, 0.0);
    return true;
}

bool ViewCamera::PickPoint(int x, int y, bool storeRay, GLPoint& out) const
{
    // Client y runs down from the top, while OpenGL's window y runs up from the bottom.
    const double wy = static_cast<double>(m_Viewport[3]) - y;
    GLPoint farEnd, nearEnd;
    // Depth 0 is the far end and depth 1 the near end, because the frame's projection reverses the
    // usual depth order.
    if (!UnProject(x, wy, 0.0, farEnd) || !UnProject(x, wy, 1.0, nearEnd)) return false;
    out = GLPoint((farEnd.x + nearEnd.x) / 2, (farEnd.y + nearEnd.y) / 2,
                  (farEnd.z + nearEnd.z) / 2, 0.0);
    if (storeRay) {
        g_PickRayNear = nearEnd;
        g_PickRayFar = farEnd;
        GLPoint dir = farEnd - nearEnd;
        dir.w = 0.0;
        const double len = dir.Length();
        if (len > 0.0) dir.ScaleXYZ(1.0 / len);
        g_PickRayDir = dir;
    }
    return true;
}

namespace {
void Channels(COLORREF c, float out[3])
{
    out[0] = (c & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = ((c >> 16) & 0xFF) / 255.0f;
}
}  // namespace

// Later modes override earlier ones: tool colours replace the settings, the bench modes replace
// both, with three-axis ahead of fourth-axis, and a depth snapshot turns everything black.
BackgroundColours ChooseBackground(COLORREF bottom, COLORREF top, COLORREF tool, bool toolColours,
                                   bool threeAxis, bool fourthAxis, bool depthSnapshot)
{
    BackgroundColours c{};
    Channels(bottom, c.bottom);
    Channels(top, c.top);
    if (toolColours) {
        Channels(tool, c.top);
        // The bottom is two thirds of the top: 0.9 gives 0.6.
        for (int i = 0; i < 3; ++i) c.bottom[i] = c.top[i] - c.top[i] / 3.0f;
    }
    if (threeAxis) {
        for (int i = 0; i < 3; ++i) c.bottom[i] = c.top[i] = 1.0f;
    } else if (fourthAxis) {
        // The top is saved first because the loop overwrites it. The gradient is turned over, and
        // the new bottom is the old top divided by 1024, which is close to black.
        float oldTop[3];
        for (int i = 0; i < 3; ++i) oldTop[i] = c.top[i];
        for (int i = 0; i < 3; ++i) {
            c.top[i] = c.bottom[i];
            c.bottom[i] = oldTop[i] * 255.0f / 1024.0f / 255.0f;
        }
    }
    if (depthSnapshot) {
        for (int i = 0; i < 3; ++i) c.bottom[i] = c.top[i] = 0.0f;
    }
    return c;
}

// Band 30 lies halfway between the colours. Bands above 60 run past the top colour: from 0.6 to
// 0.9, band 79 gives about 0.995.
void BandColour(const BackgroundColours& c, int k, float out[3])
{
    const float t = static_cast<float>(k) / 60.0f;
    for (int i = 0; i < 3; ++i) out[i] = c.bottom[i] + (c.top[i] - c.bottom[i]) * t;
}

}  // namespace tessarin
