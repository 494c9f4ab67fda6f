#pragma once
// What the cut simulation asks of its off-screen depth renderer (CZMapper, which lives
// above the CAM code), and how the program hands the map a renderer and a cutter body.
#include <memory>

#include "main/geometry/GLPoint.h"

class C3DObject;
class CTool;

namespace tessarin {

class DepthRenderer {
public:
    virtual ~DepthRenderer() = default;
    // Measures the stock, opens the context and maps the stock's top; false on failure,
    // after the renderer showed its own message.
    virtual bool OpenChannel(C3DObject* stock, GLPoint direction, int resolution) = 0;
    // Whether the rendering context exists (the channel opened).
    virtual bool IsOpen() const = 0;
    // The stock's width and height as the renderer measured them.
    virtual double ExtentX() const = 0;
    virtual double ExtentY() const = 0;
    // Depth pass on the renderer's context: lower surfaces win.
    virtual void SetOrtho() = 0;
    virtual void DrawObjectFlat(C3DObject* object, GLPoint* axis) = 0;
    virtual void ReleaseCurrent() = 0;
    virtual void ReadDepth() = 0;
    // Heights of a block's e x e points from the depth image.
    virtual void SampleCell(int column, int row, GLPoint* block, int blockPoints,
                            int resolutionType) = 0;
};

// Filled by the program (and by tests) with the renderer and mesh builder above the CAM
// code; left empty, the cut simulation has no renderer and its map stays idle.
struct CutSimServices {
    std::unique_ptr<DepthRenderer> (*CreateRenderer)() = nullptr;
    // CMeshBuilder::BuildCutterMesh: the smooth cutter body of the tool.
    void (*BuildCutterMesh)(C3DObject* body, const CTool& tool) = nullptr;
};

CutSimServices& GetCutSimServices();

}  // namespace tessarin
