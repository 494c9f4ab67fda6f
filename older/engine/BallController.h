#pragma once
// The 3D view's arcball: the window is mapped onto a ball, press and drag
// points are lifted onto it, and the rotation carrying one to the next is
// accumulated in a unit quaternion, optionally about one axis of a set.
#include "older/engine/VectorMath.h"

class CBallController {
public:
    // radius in the mapped [-1, 1] window space, kept within [0.1, 1].
    CBallController(float radius, const unitquaternion& initial);

    // Selects how a point outside the ball is lifted: set pulls it back to
    // the rim (radius - 0.05, depth 0), clear carries it on a hyperbolic sheet.
    void SetAlternateMethod(bool clampToRim) { m_alternate = clampToRim; }
    // The axes of constraint set 3 (not owned; null for none).
    void SetOtherAxes(const vector3* axes, int count);

    // Window pixels, y downwards.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();

    // ((2x - width) / width, (height - 2y) / height).
    vector3 MapToWindow(int x, int y) const;
    // Lifts (x, y) of v onto the ball, or as SetAlternateMethod says beyond it.
    void ProjectOnSphere(vector3& v) const;
    // The axes of the selected set, null for free rotation; count set to their number.
    const vector3* UsedAxes(int& count) const;
    // The point on the great circle about the axis nearest to v.
    vector3 ConstrainToAxis(const vector3& v, const vector3& axis) const;

    float Radius() const { return m_radius; }
    bool IsDragging() const { return m_dragging; }
    int CurrentAxis() const { return m_currentAxis; }
    float PreviousX() const { return m_prevX; }
    float PreviousY() const { return m_prevY; }

    // What the view reads and writes.
    unitquaternion m_current;
    unitquaternion m_dragStart;
    float m_width = 0.0f;
    float m_height = 0.0f;
    int m_constraintSet = 0;  // 0 free, 1 camera axes, 2 body axes, 3 the other axes
    bool m_alternate = false;

private:
    unitquaternion RotationBetween(const vector3& from, const vector3& to) const;
    int NearestAxis(const vector3& v) const;

    float m_radius;
    bool m_dragging = false;
    float m_prevX = 0.0f;
    float m_prevY = 0.0f;
    int m_currentAxis = 0;
    vector3 m_cameraAxes[3];
    vector3 m_bodyAxes[3];
    const vector3* m_otherAxes = nullptr;
    int m_otherCount = 0;
};
