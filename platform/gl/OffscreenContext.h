#pragma once
// A GL context with no window: Mesa's surfaceless EGL platform and a
// framebuffer object, for depth maps, exports and tests. Needs no DISPLAY.
#include <memory>

#include "platform/gl/Glew.h"
#include "platform/media/ImageIO.h"

namespace platform {

class OffscreenContext {
public:
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool Ok() const { return m_ok; }
    const char* Error() const { return m_error; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool MakeCurrent();
    // Leaves no context current when this one is, so a window's context can be made current.
    void Release();
    // Re-sizes the framebuffer (contents are lost).
    bool Resize(int width, int height);

private:
    bool CreateFramebuffer();
    void DestroyFramebuffer();

    struct Egl;
    std::unique_ptr<Egl> m_egl;
    int m_width;
    int m_height;
    bool m_ok = false;
    const char* m_error = "";
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
};

// Reads the current read framebuffer into an image, rows top-down.
Image ReadFramebuffer(int x, int y, int width, int height, int channels = 3);

}  // namespace platform
