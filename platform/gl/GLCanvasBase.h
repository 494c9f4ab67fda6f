#pragma once
// The GL canvas every view derives from: compatibility profile, RGBA, double
// buffer, depth 16, stencil 8 unless the view asks for its own pixel format,
// GLEW loaded once the context is current.
#include "platform/gl/Glew.h"

#include <wx/glcanvas.h>

#include "platform/media/ImageIO.h"

namespace platform {

class GLCanvasBase : public wxGLCanvas {
public:
    explicit GLCanvasBase(wxWindow* parent, wxWindowID id = wxID_ANY);
    GLCanvasBase(wxWindow* parent, const wxGLAttributes& attributes, wxWindowID id = wxID_ANY);
    ~GLCanvasBase() override;

    // Makes the context current on this canvas; false before the window is shown.
    bool MakeCurrent();
    bool GLReady() const { return m_glReady; }
    // Reads back the back buffer after the last paint, rows top-down.
    Image ReadBack(int channels = 3);
    // Number of completed paints, for callers that wait for the first frame.
    int FrameCount() const { return m_frames; }
    // The whole frame drawn and swapped at once, outside a paint; false when
    // the context cannot be made current.
    bool DrawNow();

protected:
    // Called once, with the context current and GLEW loaded.
    virtual void OnInitGL() {}
    // Draws one frame; the base swaps buffers afterwards.
    virtual void OnDrawGL() = 0;
    virtual void OnResizeGL(int width, int height);
    // After each completed paint (a snapshot hook).
    virtual void OnFrameDone() {}
    // The window is on screen but its context cannot be made (once per canvas).
    virtual void OnContextFailed() {}

private:
    void CreateContext();
    void OnPaint(wxPaintEvent& e);
    void OnSize(wxSizeEvent& e);
    void OnEraseBackground(wxEraseEvent&) {}

    wxGLContext* m_context = nullptr;
    bool m_glReady = false;
    bool m_contextFailed = false;
    int m_frames = 0;
};

// Initialises GLUT once for its fonts. Only in programs and gui tests: GLUT
// exits the process when there is no display.
void InitGlutOnce(int* argc, char** argv);

}  // namespace platform
