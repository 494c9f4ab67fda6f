#include "platform/gl/GLCanvasBase.h"

#include <EGL/egl.h>
#include <GL/freeglut.h>
#include <wx/dcclient.h>
#include <mutex>

#include "platform/gl/OffscreenContext.h"

namespace platform {

namespace {
wxGLAttributes CanvasAttributes()
{
    wxGLAttributes a;
    a.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).Stencil(8).EndList();
    return a;
}
}  // namespace

GLCanvasBase::GLCanvasBase(wxWindow* parent, wxWindowID id)
    : GLCanvasBase(parent, CanvasAttributes(), id)
{
}

GLCanvasBase::GLCanvasBase(wxWindow* parent, const wxGLAttributes& attributes, wxWindowID id)
    : wxGLCanvas(parent, attributes, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE)
{
    // The context waits for the first use, at the earliest the first paint: a
    // context made before GTK realises the canvas fails at random with a GLX
    // BadValue, and a canvas made under a window already on screen is not
    // realised yet either.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &GLCanvasBase::OnPaint, this);
    Bind(wxEVT_SIZE, &GLCanvasBase::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &GLCanvasBase::OnEraseBackground, this);
}

void GLCanvasBase::CreateContext()
{
    wxGLContextAttrs ctx;
    ctx.CompatibilityProfile().EndList();
    m_context = new wxGLContext(this, nullptr, &ctx);
}

GLCanvasBase::~GLCanvasBase()
{
    delete m_context;
}

bool GLCanvasBase::MakeCurrent()
{
    if (!IsShownOnScreen()) return false;
    if (!m_context) CreateContext();
    if (!m_context->IsOK()) {
        if (!m_contextFailed) {
            m_contextFailed = true;
            OnContextFailed();
        }
        return false;
    }
    // An off-screen (EGL) context left current on this thread would refuse the window's.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (!SetCurrent(*m_context)) return false;
    if (!m_glReady) {
        m_glReady = InitGlew();
        if (m_glReady) OnInitGL();
    }
    return m_glReady;
}

void GLCanvasBase::OnResizeGL(int width, int height)
{
    glViewport(0, 0, width, height);
}

void GLCanvasBase::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DrawNow();
}

bool GLCanvasBase::DrawNow()
{
    if (!MakeCurrent()) return false;
    wxSize sz = GetClientSize() * GetContentScaleFactor();
    OnResizeGL(sz.x, sz.y);
    OnDrawGL();
    glFinish();
    SwapBuffers();
    ++m_frames;
    OnFrameDone();
    return true;
}

void GLCanvasBase::OnSize(wxSizeEvent& e)
{
    Refresh(false);
    e.Skip();
}

Image GLCanvasBase::ReadBack(int channels)
{
    Image img;
    if (!MakeCurrent()) return img;
    wxSize sz = GetClientSize() * GetContentScaleFactor();
    glReadBuffer(GL_BACK);
    return ReadFramebuffer(0, 0, sz.x, sz.y, channels);
}

void InitGlutOnce(int* argc, char** argv)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        int one = 1;
        char name[] = "tessarin";
        char* fallback[] = {name, nullptr};
        if (argc && *argc > 0)
            glutInit(argc, argv);
        else
            glutInit(&one, fallback);
    });
}

}  // namespace platform
