/*
 * Creates a GL context without a window and renders into a framebuffer object that takes the place
 * of a window's buffers. The constructor goes from display to context, GLEW and framebuffer, and
 * the first step that fails leaves its reason in m_error and m_ok false. MakeCurrent comes before
 * any GL call, because it takes the thread over from a GLX context and binds the framebuffer
 * again. ReadFramebuffer stands apart and reads from whichever context and framebuffer are
 * current.
 */
#include "platform/gl/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>
#include <cstring>

namespace platform {

// The start values mean "not created" and tell the destructor what there is to undo.
struct OffscreenContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {
EGLDisplay SurfacelessDisplay()
{
    // An extension function, so it is looked up at run time; a null result ends as "no surfaceless
    // EGL display".
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}
}  // namespace

OffscreenContext::OffscreenContext(int width, int height)
    : m_egl(std::make_unique<Egl>()), m_width(width), m_height(height)
{
    m_egl->display = SurfacelessDisplay();
    if (m_egl->display == EGL_NO_DISPLAY) {
        m_error = "no surfaceless EGL display";
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(m_egl->display, &major, &minor)) {
        m_error = "eglInitialize failed";
        // Cleared so that the destructor does not terminate a display that was never initialised.
        m_egl->display = EGL_NO_DISPLAY;
        return;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        m_error = "no desktop GL through EGL";
        return;
    }
    const EGLint cfgAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                               EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig cfg = nullptr;
    // eglChooseConfig can succeed and still match nothing, so the count is tested as well as the
    // result.
    EGLint n = 0;
    // Surfaceless: any GL-renderable config will do, so fall back to none.
    if (!eglChooseConfig(m_egl->display, cfgAttrs, &cfg, 1, &n) || n == 0) cfg = nullptr;
    const EGLint ctxAttrs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                               EGL_NONE};
    m_egl->context = eglCreateContext(m_egl->display, cfg, EGL_NO_CONTEXT, ctxAttrs);
    if (m_egl->context == EGL_NO_CONTEXT) {
        m_error = "eglCreateContext failed";
        return;
    }
    if (!MakeCurrent()) {
        m_error = "eglMakeCurrent failed";
        return;
    }
    if (!InitGlew()) {
        m_error = "GLEW could not load GL functions";
        return;
    }
    if (!CreateFramebuffer()) {
        m_error = "framebuffer incomplete";
        return;
    }
    m_ok = true;
}

OffscreenContext::~OffscreenContext()
{
    if (m_egl->context != EGL_NO_CONTEXT) {
        // The GL names can only be deleted while their context is current. It is released before
        // eglDestroyContext, since a context still current would merely be marked for deletion.
        MakeCurrent();
        DestroyFramebuffer();
        eglMakeCurrent(m_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_egl->display, m_egl->context);
    }
    if (m_egl->display != EGL_NO_DISPLAY) eglTerminate(m_egl->display);
}

bool OffscreenContext::MakeCurrent()
{
    // A thread holds the context of one GL API at a time: a window's GLX context lets go
    // first (the window takes it back before its next frame).
    if (glXGetCurrentContext()) glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
    if (!eglMakeCurrent(m_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_egl->context)) return false;
    // m_fbo is 0 on the constructor's first call, when GLEW has not yet loaded glBindFramebuffer
    // and calling it would crash.
    if (m_fbo) glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    return true;
}

void OffscreenContext::Release()
{
    // Another context that is current on this thread is left alone.
    if (m_egl->display != EGL_NO_DISPLAY && eglGetCurrentContext() == m_egl->context)
        eglMakeCurrent(m_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool OffscreenContext::CreateFramebuffer()
{
    // With GLEW this is a function pointer, null when the driver does not offer framebuffer
    // objects.
    if (!glGenFramebuffers) return false;
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    // One renderbuffer holds both depth and stencil, so m_depth is the only name to keep and
    // delete for the two.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, m_width, m_height);
    return ok;
}

void OffscreenContext::DestroyFramebuffer()
{
    if (!m_fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &m_color);
    glDeleteRenderbuffers(1, &m_depth);
    glDeleteFramebuffers(1, &m_fbo);
    // Zeroed names make a second call return at once and keep MakeCurrent from binding a deleted
    // framebuffer.
    m_fbo = m_color = m_depth = 0;
}

bool OffscreenContext::Resize(int width, int height)
{
    if (!m_ok || !MakeCurrent()) return false;
    // The old buffers go first, because CreateFramebuffer overwrites their names and takes its
    // size from m_width and m_height.
    DestroyFramebuffer();
    m_width = width;
    m_height = height;
    m_ok = CreateFramebuffer();
    return m_ok;
}

Image ReadFramebuffer(int x, int y, int width, int height, int channels)
{
    Image img;
    img.width = width;
    img.height = height;
    img.channels = channels;
    img.pixels.resize(static_cast<size_t>(width) * height * channels);
    // GL pads rows to four bytes by default. An RGB row 5 pixels wide is 15 bytes but would be
    // stored every 16, running past the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, channels == 4 ? GL_RGBA : (channels == 1 ? GL_RED : GL_RGB),
                 GL_UNSIGNED_BYTE, img.pixels.data());
    // GL delivers the bottom row first.
    FlipRows(img);
    return img;
}

}  // namespace platform
