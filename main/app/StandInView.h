#pragma once
// The main window's 3D area until the program's real view replaces it: it
// clears to the view's background colour and tells when a frame is done.
#include <functional>

#include "platform/gl/GLCanvasBase.h"

namespace platform {

class StandInView : public GLCanvasBase {
public:
    explicit StandInView(wxWindow* parent) : GLCanvasBase(parent) {}
    std::function<void(StandInView&)> onFrameDone;

protected:
    void OnDrawGL() override
    {
        glClearColor(0.18f, 0.24f, 0.34f, 1.0f);  // RGB 46, 61, 87
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void OnFrameDone() override
    {
        if (onFrameDone) onFrameDone(*this);
    }
};

}  // namespace platform
