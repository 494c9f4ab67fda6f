#pragma once
// The camera arithmetic of the 3D view that needs no window: fitting the
// orthographic window to the scene box, the projection window and units per
// pixel, the background band colours, and un-projecting a cursor position
// through the matrices saved by the last frame.
#include "main/geometry/GLPoint.h"
#include "platform/core/Types.h"

// The pick ray under the cursor (w = 0), written by CTTView::PickPoint.
extern GLPoint g_PickRayNear;
extern GLPoint g_PickRayFar;
extern GLPoint g_PickRayDir;

namespace tessarin {

struct ViewCamera {
    // Pan, zoom and fitting.
    double m_PanX = 0.0, m_PanY = 0.0, m_PanZ = 0.0;
    double m_Scale = 0.6;
    double m_WindowSize = 0.0;  // 0 stands for 100
    double m_CenterX = 0.0, m_CenterY = 0.0;
    double m_RotCenterX = 0.0, m_RotCenterY = 0.0, m_RotCenterZ = 0.0;
    GLPoint m_BoxMin{9999, 9999, 9999, 0};
    GLPoint m_BoxMax{-9999, -9999, -9999, 0};
    // Projection window, units per pixel and depth limits of the last frame.
    double m_Left = 0.0, m_Right = 0.0, m_Bottom = 0.0, m_Top = 0.0;
    double m_UnitsPerPixelX = 0.0, m_UnitsPerPixelY = 0.0;
    double m_ViewWidth = 0.0, m_ViewHeight = 0.0;
    double m_Near = 0.0, m_Far = 0.0;
    // Saved for picking; valid only once m_MatricesSaved is set.
    double m_ModelView[16] = {};
    double m_Projection[16] = {};
    int m_Viewport[4] = {};
    bool m_MatricesSaved = false;

    // Takes the box (already chosen by mode) and derives the centres and W.
    void FitSceneExtents(const GLPoint& boxMin, const GLPoint& boxMax, const GLPoint& pickDir);
    // Projection window and units per pixel for a client size (0 sizes become 720 x 320).
    void SetProjectionWindow(int width, int height);
    // Depth limits: 5 x the largest box coordinate, or the box's own z for a depth snapshot.
    void SetDepthLimits(bool depthSnapshot);
    // Un-projects window (x, y) at depth z through the saved matrices; false when
    // nothing is saved yet, the matrices are singular or the result is not finite.
    bool UnProject(double x, double y, double z, GLPoint& out) const;
    // The model point under client pixel (x, y): the midpoint of the depth 0 and 1
    // points; with storeRay it also writes the pick-ray globals.
    bool PickPoint(int x, int y, bool storeRay, GLPoint& out) const;
};

// The background colours: bottom and top from the settings, overridden by mode.
struct BackgroundColours {
    float bottom[3];
    float top[3];
};
BackgroundColours ChooseBackground(COLORREF bottom, COLORREF top, COLORREF tool, bool toolColours,
                                   bool threeAxis, bool fourthAxis, bool depthSnapshot);
// Colour of gradient band k (t = k / 60, not clamped: GL clamps).
void BandColour(const BackgroundColours& c, int k, float out[3]);

}  // namespace tessarin
