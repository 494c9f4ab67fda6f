#pragma once
// The view's arcball: mouse drags become an accumulated rotation of the scene.
#include "main/geometry/VectorMath.h"
#include "platform/core/Types.h"

class CBallController {
public:
    CBallController(float radius, const unitquaternion& initial);
    virtual ~CBallController() = default;

    void SetWindowSize(int width, int height);
    void MouseDown(const CPoint& p);
    void MouseMove(const CPoint& p);
    void MouseUp(const CPoint& p);
    // glMultMatrixf with the rotation matrix of m_CurrentRotation.
    void IssueGLRotation() const;

    bool IsDragging() const { return m_Dragging; }
    float Radius() const { return m_Radius; }
    // Normalised window units of a pixel position; false while a side is 0.
    bool Normalise(const CPoint& p, float& nx, float& ny) const;
    // The point of the ball under a normalised position.
    vector3 Project(float x, float y) const;

    unitquaternion m_CurrentRotation;

private:
    float m_Radius;
    float m_WindowWidth = 0.0f;
    float m_WindowHeight = 0.0f;
    float m_PrevX = 0.0f;
    float m_PrevY = 0.0f;
    bool m_Dragging = false;
};
