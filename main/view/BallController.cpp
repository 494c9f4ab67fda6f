/*
 * Turns mouse drags into a rotation: MouseDown stores the starting point, and each MouseMove
 * projects the previous and the current point onto the ball and multiplies the turn between them
 * into m_CurrentRotation, which IssueGLRotation applies. SetWindowSize has to come first, since
 * drags are ignored while a side is 0.
 */
#include "main/view/BallController.h"

#include <cmath>

#include "platform/gl/Glew.h"

CBallController::CBallController(float radius, const unitquaternion& initial)
    : m_CurrentRotation(initial), m_Radius(radius < 0.1f ? 0.1f : (radius > 1.0f ? 1.0f : radius))
{
}

void CBallController::SetWindowSize(int width, int height)
{
    m_WindowWidth = static_cast<float>(width);
    m_WindowHeight = static_cast<float>(height);
}

bool CBallController::Normalise(const CPoint& p, float& nx, float& ny) const
{
    // A minimised window has a side of 0: the positions would not be finite.
    if (!(m_WindowWidth > 0.0f) || !(m_WindowHeight > 0.0f)) return false;
    // Maps the window to -1..1 with y upwards: in a window 800 wide, x = 600 gives (1200 - 800) /
    // 800 = 0.5.
    nx = static_cast<float>(2 * p.x - static_cast<int>(m_WindowWidth)) / m_WindowWidth;
    ny = static_cast<float>(static_cast<int>(m_WindowHeight) - 2 * p.y) / m_WindowHeight;
    return true;
}

vector3 CBallController::Project(float x, float y) const
{
    const float d2 = x * x + y * y;
    const float r2 = m_Radius * m_Radius;
    if (d2 > r2) {
        // Beyond the ball the point is pulled back to length m_Radius - 0.05 in the plane z = 0.
        const float s = static_cast<float>((m_Radius - 0.05) / std::sqrt(static_cast<double>(d2)));
        return vector3(x * s, y * s, 0.0f);
    }
    return vector3(x, y, static_cast<float>(std::sqrt(static_cast<double>(r2 - d2))));
}

void CBallController::MouseDown(const CPoint& p)
{
    float nx, ny;
    if (!Normalise(p, nx, ny)) return;
    m_PrevX = nx;
    m_PrevY = ny;
    m_Dragging = true;
}

void CBallController::MouseMove(const CPoint& p)
{
    if (!m_Dragging) return;
    float nx, ny;
    if (!Normalise(p, nx, ny)) return;
    const vector3 P = Project(nx, ny);
    const vector3 Q = Project(m_PrevX, m_PrevY);
    // A quaternion of dot and cross product turns by twice the angle between the points.
    const unitquaternion increment(quaternion(Dot(Q, P), Cross(P, Q)));
    m_CurrentRotation *= increment;
    m_PrevX = nx;
    m_PrevY = ny;
}

void CBallController::MouseUp(const CPoint&)
{
    m_Dragging = false;
    m_PrevX = 0.0f;
    m_PrevY = 0.0f;
}

void CBallController::IssueGLRotation() const
{
    const matrix4 m = m_CurrentRotation.GetRotMatrix();
    glMultMatrixf(m.m);
}
