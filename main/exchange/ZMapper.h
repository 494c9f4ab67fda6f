#pragma once
// The cut simulation's height map on the graphics card: the stock's top surface rendered from
// above into a depth-only framebuffer, lowered by every tool body drawn over it, read back and
// sampled into the simulation's blocks. Runs on its own off-screen context, never the view's.
#include <functional>
#include <memory>
#include <vector>

#include "main/cam/DepthRenderer.h"
#include "main/geometry/GLPoint.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/gl/OffscreenContext.h"

class C3DObject;

class CZMapper : public tessarin::DepthRenderer {
public:
    CZMapper();
    ~CZMapper() override;
    CZMapper(const CZMapper&) = delete;
    CZMapper& operator=(const CZMapper&) = delete;

    // True when the channel is open; every failure leaves m_Width and m_Height 0.
    bool OpenChannel(C3DObject* stock, GLPoint direction, int resolution) override;
    bool IsOpen() const override { return m_hRC != nullptr; }
    double ExtentX() const override { return m_ExtentX; }
    double ExtentY() const override { return m_ExtentY; }
    void SetOrtho() override;
    void DrawObjectFlat(C3DObject* object, GLPoint* axis) override;
    void ReleaseCurrent() override;
    void ReadDepth() override;
    // Writes the z of the block's first e x e points (e from the resolution type); nothing
    // when the block holds fewer or no depth was read.
    void SampleCell(int column, int row, GLPoint* block, int blockPoints,
                    int resolutionType) override;

    // The view's message line (text, colour); set by the view.
    std::function<void(const CString&, COLORREF)> m_ShowMessage;

    int m_Resolution = 0;
    double m_DepthRange = 0.0;
    double m_DepthRangeFar = 0.0;
    C3DObject* m_pStock = nullptr;
    GLPoint m_Direction;
    GLPoint m_BoundsMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_BoundsMax{-9999.0, -9999.0, -9999.0, 0.0};
    double m_ExtentX = 0.0;
    double m_ExtentY = 0.0;
    int m_Width = 0;
    int m_Height = 0;
    std::vector<float> m_pDepth;  // m_Width x m_Height, rows from the bottom-left; empty until read
    double m_CellSize = 0.0;
    std::unique_ptr<platform::OffscreenContext> m_hRC;
    unsigned int m_Framebuffer = 0;
    unsigned int m_Renderbuffer = 0;

private:
    bool Fail(const char* box, const CString& message);
    void ComputeBounds();
    static GLPoint AlignToAxis(const GLPoint& v, const GLPoint& axis);
    void RenderDepth(C3DObject* object, GLPoint* axis, bool clear);
    bool MakeCurrent();
    void Project();
};

namespace tessarin {
// Gives the cut simulation this renderer (its messages to the view's overlay) and the mesh
// builder's cutter body.
void InstallCutSimServices();
}  // namespace tessarin
