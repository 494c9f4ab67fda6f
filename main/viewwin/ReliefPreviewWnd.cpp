#include "main/viewwin/ReliefPreviewWnd.h"

#include <wx/display.h>
#include <wx/sizer.h>

#include "platform/core/Prompt.h"
#include "platform/gl/GLCanvasBase.h"

namespace {

// The GL surface of the window; the window itself decides what is drawn.
class ReliefCanvas : public platform::GLCanvasBase {
public:
    ReliefCanvas(CReliefPreviewWnd* owner) : platform::GLCanvasBase(owner), m_owner(owner) {}

protected:
    void OnDrawGL() override
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!m_owner->m_pHost || !m_owner->m_pHost->IsCapturing()) return;
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        m_owner->DrawPattern();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    void OnResizeGL(int width, int height) override
    {
        m_owner->OnSize(width, height);
        glViewport(0, 0, width, height);
    }
    void OnFrameDone() override { m_owner->OnPainted(); }
    // The window stays, without a GL surface, as the capture expects it to.
    void OnContextFailed() override { AfxMessageBox("ChoosePixelFormat Failed"); }

private:
    CReliefPreviewWnd* m_owner;
};

}  // namespace

CReliefPreviewWnd::CReliefPreviewWnd() : m_Timer(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
    // The window covers the screen: Escape reaches it whichever child has the focus.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            OnCancel();
        else
            e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { OnCancel(); });
}

CReliefPreviewWnd::~CReliefPreviewWnd()
{
    m_Timer.Stop();
}

bool CReliefPreviewWnd::Create()
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    if (!wxFrame::Create(nullptr, wxID_ANY, "", screen.GetPosition(), screen.GetSize(),
                         wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR))
        return false;
    m_Timer.Start(10);
    return true;
}

bool CReliefPreviewWnd::Show(bool show)
{
    const bool changed = wxFrame::Show(show);
    // The GL surface is made once the window is on screen: a context made for a canvas whose
    // window the server has not mapped yet fails at random with a GLX BadValue. Whether the
    // display can give one is told by the canvas itself.
    if (show && !m_pCanvas) {
        m_pCanvas = new ReliefCanvas(this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_pCanvas, 1, wxEXPAND);
        SetSizer(sizer);
        Layout();
        m_pCanvas->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { OnCancel(); });
    }
    return changed;
}

void CReliefPreviewWnd::OnSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    tessarin::ReliefPattern::Factors(width, height, m_FactorA, m_FactorB);
}

void CReliefPreviewWnd::OnTimer()
{
    // While capturing, the module invalidates the window from here.
    if (m_pHost) m_pHost->OnTimer(0);
}

void CReliefPreviewWnd::DrawPattern()
{
    const double a = m_FactorA, b = m_FactorB;
    glViewport(0, 0, m_Width, m_Height);
    glOrtho(-1.0 / a, 1.0 / a, -1.0 / b, 1.0 / b, 99, -99);
    glDisable(GL_LIGHTING);
    double mode = m_PatternMode.load();
    if (mode != -1.0) {
        const int whole = tessarin::ReliefPattern::Normalise(mode);
        // The camera thread may have moved on meanwhile: its value wins.
        m_PatternMode.compare_exchange_strong(mode, static_cast<double>(whole));
        const double u = m_pHost ? m_pHost->FlashReduction() : 0.0;
        double r[4];
        if (tessarin::ReliefPattern::LitRect(whole, u, a, b, r)) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glColor3f(1, 1, 1);
            glBegin(GL_QUADS);
            glVertex3f(static_cast<float>(r[0]), static_cast<float>(r[2]), 0.0f);
            glVertex3f(static_cast<float>(r[1]), static_cast<float>(r[2]), 0.0f);
            glVertex3f(static_cast<float>(r[1]), static_cast<float>(r[3]), 0.0f);
            glVertex3f(static_cast<float>(r[0]), static_cast<float>(r[3]), 0.0f);
            glEnd();
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
}

void CReliefPreviewWnd::OnCancel()
{
    if (m_pHost && m_pHost->IsCapturing()) m_pHost->CancelCapture();
}

void CReliefPreviewWnd::Retire()
{
    m_Timer.Stop();
    m_pHost = nullptr;
    Hide();
    Destroy();
}

void CReliefPreviewWnd::OnPainted()
{
    if (!m_pHost || !m_pHost->IsCapturing()) return;
    if (tessarin::ReliefPattern::Handshake(m_pHost->ClockSeconds(), m_pHost->SettleDelay()) &&
        m_pCanvas)
        m_pCanvas->Refresh(true);
}
