/*
 * Lights the screen for a photometric capture through one CReliefPreviewWnd, which is made hidden
 * and retired with its ReliefLighting.
 */
#include "main/viewwin/ReliefLighting.h"

#include "main/viewwin/ReliefPreviewWnd.h"

namespace tessarin {

ReliefLighting::ReliefLighting(ReliefCaptureHost& host) : m_wnd(new CReliefPreviewWnd)
{
    // Set before Create, which starts the timer whose ticks call the host.
    m_wnd->m_pHost = &host;
    m_wnd->m_PatternMode = -1.0;
    m_wnd->Create();
    m_wnd->Hide();
}

ReliefLighting::~ReliefLighting()
{
    // Ends in Destroy, so wx deletes the window and it is not deleted here.
    m_wnd->Retire();
}

void ReliefLighting::ShowOnTop()
{
    m_wnd->Show();
    m_wnd->Raise();
    // Escape comes to the window that covers the screen.
    if (m_wnd->m_pCanvas)
        m_wnd->m_pCanvas->SetFocus();
    else
        m_wnd->SetFocus();
}

void ReliefLighting::Hide()
{
    m_wnd->Hide();
}

bool ReliefLighting::Shown() const
{
    return m_wnd->IsShown();
}

void ReliefLighting::Repaint()
{
    // There is no canvas before the first showing.
    if (m_wnd->m_pCanvas) m_wnd->m_pCanvas->Refresh(false);
}

std::atomic<double>& ReliefLighting::Phase()
{
    return m_wnd->m_PatternMode;
}

LightingWindowFactory InstallReliefLighting()
{
    return SetLightingWindowFactory(
        [](ReliefCaptureHost& host) { return std::make_unique<ReliefLighting>(host); });
}

}  // namespace tessarin
