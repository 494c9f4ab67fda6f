#pragma once
// The STL preview: a GL child window with a context of its own over a place
// of its dialog, the mesh lit and turned by an arcball in an orthographic
// box, zoomed by the wheel, with the slice stack or the cylinder rings (flat
// when unwrapped) laid over it. The window never changes the mesh.
#include <utility>
#include <vector>

#include "companion/document/3dDisplay.h"
#include "companion/kernel/BallController.h"
#include "companion/kernel/GLPoint.h"

class CWnd;
class VCadGroup;
class wxWindow;

class CStlDisplay {
public:
    static constexpr const char* kDisplayFailure = "STL Display Failure";
    static constexpr const char* kChooseFailed = "ChoosePixelFormat Failed";
    static constexpr const char* kSetFailed = "SetPixelFormat Failed";

    CStlDisplay();
    ~CStlDisplay();
    CStlDisplay(const CStlDisplay&) = delete;
    CStlDisplay& operator=(const CStlDisplay&) = delete;

    // Over the dialog's control placeId when the dialog is on screen; a
    // headless dialog gets no window and the object only keeps its state.
    void Create(CWnd& dialog, int placeId);
    void Invalidate();
    wxWindow* Canvas() const { return m_pCanvas; }
    // Paints completed by the window (0 without one).
    int FrameCount() const;

    void LoadSlices();
    void UnwrapCylinderSlices();
    void OnMouseWheel(short delta);
    void OnLButtonDblClk();
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnMouseMove(int x, int y);
    void OnSize(int width, int height);

    // One frame into the current context, for a client area of that size.
    void Render(int width, int height);
    // The orthographic box of a frame for that client size.
    struct Box {
        double left = 0, right = 0, bottom = 0, top = 0, nearZ = 0, farZ = 0, cx = 0, cy = 0;
    };
    Box FrameBox(int width, int height);
    // The window went without a context.
    void OnContextFailed();
    // With its dialog's window: the canvas goes now, its context with it.
    void DestroyCanvas();

    VCadGroup* m_pMeshGroup = nullptr;
    CBallController m_Ball;
    unitquaternion m_HomeRotation;
    C3dDisplay m_Solid;
    int m_nClientWidth = 0, m_nClientHeight = 0;
    double m_dAspectX = 1.0, m_dAspectY = 1.0;
    Box m_LastBox;
    double m_dZoom = 0.8;
    bool m_bLeftDrag = false;
    int m_nMouseX = 0, m_nMouseY = 0;
    int m_bShowSlices = 0;
    int m_bCylinderMode = 0;
    int m_bShowUnwrapped = 0;
    std::vector<std::pair<double, int>> m_SliceIndex;
    std::vector<std::vector<GLPoint>> m_RingContours;
    std::vector<std::vector<GLPoint>> m_UnwrappedContours;
    int m_nLayerCount = 0;
    double m_dMaxCircumference = 0.0;
    unsigned int m_nSliceList = 0, m_nUnwrappedList = 0;
    bool m_bListsDirty = false;

private:
    void SetupLights();
    void BuildDisplayLists();
    void DrawSlices();
    void DrawUnwrappedSlices();
    void DrawMesh();

    wxWindow* m_pCanvas = nullptr;  // owned by its wx parent
    unsigned int m_nSolidList = 0;  // the mesh's list in this window's context
};
