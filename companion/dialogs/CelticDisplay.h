#pragma once
// The Celtic fill's 3-D preview: the engine's cord surfaces lit by two
// lights, the active cord in a second material, framed on the filled group;
// arcball rotation (Ctrl+Shift drag), pan (Ctrl drag), zoom (Shift drag and
// the wheel), a double click for the home view. While a fill runs it shows a
// growing pie and leaves the engine alone. Draws into whatever context is
// current; the dialog's GL canvas makes its own and forwards its input here.
#include <functional>

#include "companion/kernel/BallController.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/Types.h"

class CPocket;
struct GLUquadric;

class CCelticDisplay {
public:
    static constexpr int kMaterialRows = 27;
    static constexpr int kCordMaterial = 20;
    static constexpr int kActiveMaterial = 23;
    // Diffuse r g b, emission r g b, specular r g (blue 0), unused, shininess / 128.
    static const double kMaterials[kMaterialRows][10];
    static constexpr double kWheelZoomMin = 0.05;
    static constexpr double kDragZoomMin = 0.005;
    static constexpr double kZoomMax = 10.0;

    CCelticDisplay();
    ~CCelticDisplay();
    CCelticDisplay(const CCelticDisplay&) = delete;
    CCelticDisplay& operator=(const CCelticDisplay&) = delete;

    // One frame of a w x h window into the current context.
    void Paint(int w, int h);
    void OnSize(int cx, int cy);
    // flags: MK_CONTROL, MK_SHIFT as held at the press.
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(CPoint point);
    void OnLButtonUp(CPoint point);
    void OnLButtonDblClk();
    void OnRButtonUp() { Invalidate(); }
    void OnMouseWheel(int delta);

    void SetupLights();
    void SetMaterials(int row);
    void DrawScene();
    void DrawBusyIndicator();
    // The point under a window pixel, half way through the depth range.
    GLPoint Pick(int x, int y) const;

    // Asks the window for a repaint; nothing without a window.
    void Invalidate()
    {
        if (repaint) repaint();
    }
    // Forgets the display list: its context is going.
    void ReleaseGL();

    // Set by the dialog.
    int activeCord = 0;
    CPocket* engine = nullptr;
    bool refresh = true;
    int busyCounter = 0;
    std::function<void()> repaint;

    // The view; read by tests and the dialog's canvas.
    double zoom = 1.0;
    double pan[3] = {0.0, 0.0, 0.0};
    const CBallController& Ball() const { return m_ball; }
    const GLBounds& FrameBox() const { return m_frame; }
    double Left() const { return m_left; }
    double Right() const { return m_right; }
    double Bottom() const { return m_bottom; }
    double Top() const { return m_top; }
    unsigned DisplayList() const { return m_list; }
    bool Dragging() const { return m_rotating || m_panning || m_zooming; }

private:
    bool FrameSetup(int w, int h);

    CBallController m_ball;
    unitquaternion m_home;
    double m_aspectX = 1.0, m_aspectY = 1.0;
    double m_left = 0.0, m_right = 0.0, m_bottom = 0.0, m_top = 0.0;
    int m_width = 0, m_height = 0;
    double m_centreX = 0.0, m_centreY = 0.0;
    GLBounds m_frame;
    double m_boxWidth = 0.0, m_boxHeight = 0.0;
    unsigned m_list = 0;
    CPoint m_last;
    bool m_rotating = false, m_panning = false, m_zooming = false;
    GLPoint m_anchor;
    int m_viewport[4] = {0, 0, 0, 0};
    double m_modelView[16] = {};
    double m_projection[16] = {};
    GLUquadric* m_quadric = nullptr;  // own, only where the editing view has none
};
