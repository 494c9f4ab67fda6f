#pragma once
// One frame of the 3D view without its window: the fitting of the projection,
// the background bands (or the shader), the lights, the scene of the mode, the
// measuring line and the overlay. The view window draws it in its paint; the
// benchmark and off-screen checks draw it into an off-screen context.
#include "main/geometry/GLPoint.h"
#include "main/view/BallController.h"
#include "main/view/InfoDisplay.h"
#include "main/view/ShaderProgram.h"
#include "main/view/ViewCamera.h"
#include "platform/core/Types.h"

namespace tessarin {

// Grips of path points and bench items are picked at the size the last frame
// shows them: its model size of one screen pixel.
void ShareGripPixelSize(const ViewCamera& camera);

class ViewFrame {
public:
    ViewFrame() = default;
    virtual ~ViewFrame() = default;
    ViewFrame(const ViewFrame&) = delete;
    ViewFrame& operator=(const ViewFrame&) = delete;

    // Builds the background program; with the context current.
    void SetupShaders();
    void FitSceneExtents();
    void DrawBackground(int width, int height);
    void SetupLights();
    void PlaceLights();
    void DrawMechanism();
    // Projection of the slicing module's side-by-side drawing (right half when set).
    void SetProjection(bool rightHalf);
    // The guide grid in z = 0 over the scene box (fine and coarse steps by unit system).
    void DrawGuideLine();
    // The frame up to (not including) the buffer swap.
    void DocDraw();

    CInfoDisplay m_InfoDisplay;
    CBallController m_Ball{0.6f, unitquaternion()};
    ViewCamera m_Camera;
    CShader m_Shader;
    CShaderProgram m_Program;
    bool m_bShadersActive = false;
    bool m_b3dGrid = true;
    CSize m_Client{0, 0};
    bool m_bMeasuring = false;
    GLPoint m_MeasureStart{-999, -999, 0, 0};
    GLPoint m_MeasureEnd;
    GLPoint m_TopLeftPoint, m_BottomRightPoint;
    bool m_bFrameInProgress = false;
    int m_ModuleViewMode = 0;
    bool m_bModuleShown = false;
    bool m_bDepthSnapshotPending = false;
    COLORREF m_GradBot = 15308660, m_GradTop = 16707260, m_ToolColor = 9431008;
};

}  // namespace tessarin
