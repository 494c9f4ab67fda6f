/*
 * Clears the canvas and has the current document, if there is one, draw itself on each paint, then
 * calls the first-frame hook just once.
 */
#include "companion/frame/PlumoCanvas.h"

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"

namespace zarn {

PlumoCanvas::PlumoCanvas(wxWindow* parent) : GLCanvasBase(parent) {}

void PlumoCanvas::OnDrawGL()
{
    glClearColor(0.94f, 0.94f, 0.90f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (g_pPlumoDoc) g_pPlumoDoc->DrawDrawing();
}

void PlumoCanvas::OnFrameDone()
{
    if (++m_frames == 1 && m_onFirstFrame) m_onFirstFrame();
}

}  // namespace zarn
