#pragma once
// Arcball of the companion's 3-D displays: the window is mapped onto a ball,
// press and drag points are lifted onto it, and the rotation carrying one to
// the next is accumulated in a unit quaternion. Rotations may be constrained
// to one of a set of axes.
#include "companion/kernel/VectorMath.h"
#include "platform/core/Types.h"

class CBallController {
public:
    // radius in the mapped [-1, 1] window space, kept within [0.1, 1.0].
    CBallController(float radius, const unitquaternion& initial);
    virtual ~CBallController();

    void SetWindowSize(const CRect& client);
    void SetColor(COLORREF color);
    void SetAlternateMethod(bool alternate) { m_bAlternate = alternate; }
    void SetOptionFlag(bool draw) { m_bDrawConstraints = draw; }
    // 0 none, 1 camera axes, 2 body axes, 3 the caller's axes (not owned).
    void SetConstraintSet(int set) { m_nConstraintSet = set; }
    void SetOtherAxes(const vector3* axes, int count);

    // Client pixels, y downwards.
    void MouseDown(CPoint p);
    void MouseMove(CPoint p);
    void MouseUp(CPoint p);
    // Multiplies the current GL matrix by the current rotation.
    void IssueGLRotation() const;

    const unitquaternion& GetRotation() const { return m_Current; }
    // A window may set the current rotation directly (a standard view, a reset).
    void SetRotation(const unitquaternion& q) { m_Current = q; }
    const matrix4& GetBodyOrientation() const { return m_BodyOrientation; }
    const vector3& GetBodyAxis(int k) const { return m_BodyAxes[k]; }
    const vector3& GetColor() const { return m_BallColor; }
    float GetRadius() const { return m_fRadius; }
    int GetCurrentAxis() const { return m_nCurrentAxis; }
    bool IsDragging() const { return m_bDragging; }

    // Window pixel to [-1, 1] on both axes, y up.
    vector3 MapToWindow(CPoint p) const;
    // Lifts (x, y) onto the ball, or onto the hyperbolic sheet beyond it.
    void ProjectOnSphere(vector3& v) const;
    unitquaternion RotationFromMove(const vector3& from, const vector3& to) const;
    vector3 ConstrainToAxis(const vector3& loose, const vector3& axis) const;
    int NearestConstraintAxis(const vector3& loose) const;
    // The active constraint axes, or null.
    const vector3* GetUsedAxisSet() const;

private:
    int UsedAxisCount() const;
    bool HasWindow() const { return m_fWidth != 0.0f && m_fHeight != 0.0f; }

    bool m_bDrawConstraints = false;
    matrix4 m_BodyOrientation;
    int m_nAngleKeyStep = 5;
    vector3 m_BallColor{0.0f, 0.5f, 1.0f};
    bool m_bAlternate = false;
    bool m_bBallArea = false;
    int m_nDisplayList = 0;
    unitquaternion m_Current;
    unitquaternion m_Previous;
    float m_fRadius = 0.6f;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    float m_fPrevX = 0.0f;
    float m_fPrevY = 0.0f;
    CPoint m_Centre;
    bool m_bDragging = false;
    int m_nConstraintSet = 0;
    int m_nCurrentAxis = 0;
    vector3 m_CameraAxes[3];
    vector3 m_BodyAxes[3];
    const vector3* m_pOtherAxes = nullptr;
    int m_nOtherAxes = 0;
};
