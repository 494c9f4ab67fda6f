#pragma once
// The drawing's GL canvas in the frame's client area until the editing view
// takes its place: its paint runs the document's drawing passes.
#include <functional>

#include "platform/gl/GLCanvasBase.h"

namespace zarn {

class PlumoCanvas : public platform::GLCanvasBase {
public:
    explicit PlumoCanvas(wxWindow* parent);
    int FrameCount() const { return m_frames; }
    // Called once after the first frame is on screen.
    std::function<void()> m_onFirstFrame;

protected:
    void OnDrawGL() override;
    void OnFrameDone() override;

private:
    int m_frames = 0;
};

}  // namespace zarn
