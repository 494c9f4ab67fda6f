/*
 * Turns mouse drags into a rotation by lifting the previous and the present window point onto a
 * virtual ball and multiplying the turn between them onto the current quaternion. A press stores
 * the start point, each drag move advances it, and a release refreshes the body matrix and body
 * axes from the result. Moves outside a drag choose the constraint axis instead, and the next drag
 * keeps to it. The window size must be set first, since presses and moves are ignored while either
 * side is 0.
 */
#include "companion/kernel/BallController.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/Glew.h"

namespace {
const vector3 kX(1.0f, 0.0f, 0.0f);
const vector3 kY(0.0f, 1.0f, 0.0f);
const vector3 kZ(0.0f, 0.0f, 1.0f);
}  // namespace

CBallController::CBallController(float radius, const unitquaternion& initial)
    : m_CameraAxes{kX, kY, kZ}, m_BodyAxes{kX, kY, kZ}
{
    m_BodyOrientation.SetIdentity();
    // The lower bound also keeps m_fRadius - 0.05 in ProjectOnSphere above zero.
    m_fRadius = std::clamp(radius, 0.1f, 1.0f);
    m_Current = initial;
}

CBallController::~CBallController() = default;

void CBallController::SetWindowSize(const CRect& client)
{
    m_fWidth = static_cast<float>(client.Width());
    m_fHeight = static_cast<float>(client.Height());
}

void CBallController::SetColor(COLORREF color)
{
    m_BallColor =
        vector3(GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f);
}

void CBallController::SetOtherAxes(const vector3* axes, int count)
{
    // Only the pointer is kept, so the caller's array must outlive its use here.
    m_pOtherAxes = axes;
    m_nOtherAxes = axes ? count : 0;
}

vector3 CBallController::MapToWindow(CPoint p) const
{
    return vector3((static_cast<float>(2 * p.x) - m_fWidth) / m_fWidth,
                   (m_fHeight - static_cast<float>(2 * p.y)) / m_fHeight, 0.0f);
}

void CBallController::MouseDown(CPoint p)
{
    // A minimised window has a side of 0: the mapping would poison the rotation.
    if (!HasWindow()) return;
    const vector3 m = MapToWindow(p);
    m_fPrevX = m.x;
    m_fPrevY = m.y;
    m_Previous = m_Current;
    m_bDragging = true;
    m_bBallArea = m_bAlternate;
}

void CBallController::MouseMove(CPoint p)
{
    if (!HasWindow()) return;
    vector3 from(m_fPrevX, m_fPrevY, 0.0f);
    vector3 to = MapToWindow(p);
    const vector3* axes = GetUsedAxisSet();
    if (m_bDragging) {
        ProjectOnSphere(from);
        ProjectOnSphere(to);
        // The index comes from an earlier hover and the set may have changed since, so it is
        // checked again.
        if (axes && m_nCurrentAxis < UsedAxisCount()) {
            from = ConstrainToAxis(from, axes[m_nCurrentAxis]);
            to = ConstrainToAxis(to, axes[m_nCurrentAxis]);
        }
        m_Current = m_Current * RotationFromMove(from, to);
        // Lifting and constraining have altered to, so the raw window point is mapped afresh for
        // the next step.
        const vector3 m = MapToWindow(p);
        m_fPrevX = m.x;
        m_fPrevY = m.y;
    } else if (axes) {
        ProjectOnSphere(to);
        m_nCurrentAxis = NearestConstraintAxis(to);
    }
}

void CBallController::MouseUp(CPoint)
{
    // Maps nothing, so it also ends a drag while the window has no size.
    m_bDragging = false;
    m_fPrevX = m_fPrevY = 0.0f;
    m_bBallArea = false;
    m_BodyOrientation = m_Current.GetRotMatrix();
    // Elements 4k to 4k + 2 are column k in GL's layout. The body axes are refreshed only here, so
    // they stand still while a drag runs.
    for (int k = 0; k < 3; ++k)
        m_BodyAxes[k] = vector3(m_BodyOrientation.m[4 * k], m_BodyOrientation.m[4 * k + 1],
                                m_BodyOrientation.m[4 * k + 2]);
}

void CBallController::IssueGLRotation() const
{
    const matrix4 m = m_Current.GetRotMatrix();
    glMultMatrixf(m.m);
}

void CBallController::ProjectOnSphere(vector3& v) const
{
    const float r2 = m_fRadius * m_fRadius;
    const float d2 = v.x * v.x + v.y * v.y;
    if (m_bAlternate) {
        if (d2 > r2) {
            const double pull = (m_fRadius - 0.05) / std::sqrt(static_cast<double>(d2));
            v.x = static_cast<float>(v.x * pull);
            v.y = static_cast<float>(v.y * pull);
            v.z = 0.0f;
        } else {
            v.z = std::sqrt(r2 - d2);
        }
    } else if (d2 < r2 * 0.5) {
        v.z = std::sqrt(r2 - d2);
    } else {
        // Sphere and sheet meet where d2 is half of r2: with radius 0.6 that is d2 = 0.18, and
        // both give z of about 0.424, so the height does not jump.
        v.z = r2 / (2.0f * std::sqrt(d2));
    }
}

unitquaternion CBallController::RotationFromMove(const vector3& from, const vector3& to) const
{
    if (m_bAlternate) return unitquaternion(quaternion(Dot(from, to), Cross(to, from)));
    vector3 axis = Cross(from, to);
    axis.DefaultIfZero(kX);
    // A chord c spans the angle 2 asin(c / 2r): radius 0.5 and chord 0.5 give 60 degrees. Points
    // on the sheet can lie further apart than the diameter, where asin would return NaN without
    // the clamp.
    const double t = std::clamp((to - from).Length() / (2.0 * m_fRadius), -1.0, 1.0);
    return unitquaternion(static_cast<float>(2.0 * std::asin(t)), axis);
}

vector3 CBallController::ConstrainToAxis(const vector3& loose, const vector3& axis) const
{
    // Leaves the part of loose at right angles to the axis, which holds only for an axis of unit
    // length.
    vector3 onPlane = loose - axis * Dot(axis, loose);
    const float n = onPlane.Length();
    if (n > 0.0f) {
        if (onPlane.z < 0.0f) onPlane = -onPlane;
        onPlane /= std::sqrt(n);
        return onPlane;
    }
    if (axis.z == 1.0f) return kX;
    return vector3(-axis.y, axis.x, 0.0f).GetNormalized();
}

int CBallController::NearestConstraintAxis(const vector3& loose) const
{
    const vector3* axes = GetUsedAxisSet();
    float best = -1.0f;
    int nearest = 0;
    for (int i = 0; axes && i < UsedAxisCount(); ++i) {
        const float dot = Dot(ConstrainToAxis(loose, axes[i]), loose);
        if (dot > best) {
            best = dot;
            nearest = i;
        }
    }
    return nearest;
}

const vector3* CBallController::GetUsedAxisSet() const
{
    switch (m_nConstraintSet) {
        case 1:
            return m_CameraAxes;
        case 2:
            return m_BodyAxes;
        case 3:
            return m_pOtherAxes;
        default:
            return nullptr;
    }
}

int CBallController::UsedAxisCount() const
{
    // Gives 3 even when no set is active, so callers test the axis pointer first.
    return m_nConstraintSet == 3 ? m_nOtherAxes : 3;
}
