/*
 * Turns mouse movement into a rotation that grows step by step: each drag move compares the
 * previous point with the current one, not with the press point, and multiplies the difference
 * onto m_current. The owner must set m_width and m_height first, otherwise mouse input is ignored.
 * With a constraint set selected, the axis is chosen while the mouse hovers and stays fixed during
 * the drag.
 */
#include "older/engine/BallController.h"

#include <algorithm>
#include <cmath>

CBallController::CBallController(float radius, const unitquaternion& initial)
    : m_current(initial),
      m_dragStart(initial),
      m_radius(std::clamp(radius, 0.1f, 1.0f)),
      m_cameraAxes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      m_bodyAxes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}
{
}

void CBallController::SetOtherAxes(const vector3* axes, int count)
{
    // Only the pointer is stored, so the caller's array must outlive its use here.
    m_otherAxes = axes;
    m_otherCount = axes ? std::max(count, 0) : 0;
}

vector3 CBallController::MapToWindow(int x, int y) const
{
    // In an 800 by 600 window, pixel (600, 150) maps to (0.5, 0.5) and the centre to (0, 0).
    return vector3((2.0f * static_cast<float>(x) - m_width) / m_width,
                   (m_height - 2.0f * static_cast<float>(y)) / m_height, 0.0f);
}

void CBallController::ProjectOnSphere(vector3& v) const
{
    const float r2 = m_radius * m_radius;
    const float d2 = v.x * v.x + v.y * v.y;
    if (m_alternate) {
        if (d2 > r2) {
            // The constructor keeps the radius at 0.1 or more, so the pull stays positive.
            const float pull = (m_radius - 0.05f) / std::sqrt(d2);
            v.x *= pull;
            v.y *= pull;
            v.z = 0.0f;
        } else {
            v.z = std::sqrt(r2 - d2);
        }
    } else if (d2 <= r2 * 0.5f) {
        v.z = std::sqrt(r2 - d2);
    } else {
        // Both formulas give radius / sqrt(2) where d2 is half of r2, so the depth does not jump
        // at the switch. d2 is above zero here, so the division is defined.
        v.z = r2 / (2.0f * std::sqrt(d2));
    }
}

const vector3* CBallController::UsedAxes(int& count) const
{
    switch (m_constraintSet) {
        case 1:
            count = 3;
            return m_cameraAxes;
        case 2:
            count = 3;
            return m_bodyAxes;
        case 3:
            count = m_otherCount;
            return m_otherCount > 0 ? m_otherAxes : nullptr;
        default:
            count = 0;
            return nullptr;
    }
}

vector3 CBallController::ConstrainToAxis(const vector3& v, const vector3& axis) const
{
    vector3 a = axis;
    a.Normalize();
    // Removing the part of v along the axis leaves its direction in the circle's plane; it is then
    // turned to the viewer's side and scaled to the radius.
    vector3 onPlane = v - Dot(a, v) * a;
    const float n = onPlane.Length();
    if (n > 0.0f) {
        if (onPlane.z < 0.0f) onPlane = -1.0f * onPlane;
        return (m_radius / n) * onPlane;
    }
    // Straight along the axis: any point of its great circle will do.
    vector3 side = std::fabs(a.z) < 0.9f ? Cross(a, vector3(0, 0, 1)) : Cross(a, vector3(1, 0, 0));
    side.Normalize();
    return m_radius * side;
}

int CBallController::NearestAxis(const vector3& v) const
{
    int count = 0;
    const vector3* axes = UsedAxes(count);
    int nearest = 0;
    float best = -1e30f;
    for (int i = 0; axes && i < count; ++i) {
        // The closer v lies to an axis's circle, the larger this product. Without axes the result
        // is 0.
        const float d = Dot(ConstrainToAxis(v, axes[i]), v);
        if (d > best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

unitquaternion CBallController::RotationBetween(const vector3& from, const vector3& to) const
{
    vector3 a = from, b = to;
    if (a.Normalize() == 0.0f || b.Normalize() == 0.0f) return unitquaternion();
    const vector3 axis = Cross(a, b);
    // Parallel or opposite vectors define no axis, so the step is dropped.
    if (axis.Length() < 1e-7f) return unitquaternion();
    // Rounding can push the product just past 1, where acos would return NaN.
    const float angle = std::acos(std::clamp(Dot(a, b), -1.0f, 1.0f));
    return unitquaternion(angle, axis);
}

void CBallController::MouseDown(int x, int y)
{
    // A window without size would poison the rotation with NaNs.
    if (m_width == 0.0f || m_height == 0.0f) return;
    const vector3 m = MapToWindow(x, y);
    m_prevX = m.x;
    m_prevY = m.y;
    m_dragStart = m_current;
    m_dragging = true;
    // The body axes are taken at the press and do not follow the object during the drag.
    const matrix4 body = m_current.GetRotMatrix();
    for (int k = 0; k < 3; ++k)
        m_bodyAxes[k] = vector3(body.At(0, k), body.At(1, k), body.At(2, k));
}

void CBallController::MouseMove(int x, int y)
{
    if (m_width == 0.0f || m_height == 0.0f) return;
    vector3 to = MapToWindow(x, y);
    int count = 0;
    const vector3* axes = UsedAxes(count);
    if (!m_dragging) {
        if (axes) {
            ProjectOnSphere(to);
            m_currentAxis = NearestAxis(to);
        }
        return;
    }
    vector3 from(m_prevX, m_prevY, 0.0f);
    // Stored before the lifting below, which changes x and y of the point.
    m_prevX = to.x;
    m_prevY = to.y;
    ProjectOnSphere(from);
    ProjectOnSphere(to);
    // The set may have changed since the axis was picked, so the index is checked against the
    // present count.
    if (axes && m_currentAxis < count) {
        from = ConstrainToAxis(from, axes[m_currentAxis]);
        to = ConstrainToAxis(to, axes[m_currentAxis]);
    }
    // The new step is the left factor, so it acts after the rotation gathered so far.
    m_current = unitquaternion(RotationBetween(from, to) * m_current);
}

void CBallController::MouseUp()
{
    m_dragging = false;
    m_prevX = m_prevY = 0.0f;
}
