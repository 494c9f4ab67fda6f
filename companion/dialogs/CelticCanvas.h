#pragma once
// The Celtic preview's window: a GL canvas with its own context that paints
// the display and hands it the mouse. The display outlives no canvas: the
// canvas forgets it when either goes.
#include "platform/gl/GLCanvasBase.h"

#include "companion/dialogs/CelticDisplay.h"

class CCelticCanvas : public platform::GLCanvasBase {
public:
    CCelticCanvas(wxWindow* parent, CCelticDisplay& display);
    ~CCelticCanvas() override;
    // Before the display goes: its list is deleted in this canvas's context.
    void Detach();

protected:
    void OnDrawGL() override;
    void OnResizeGL(int width, int height) override;
    void OnContextFailed() override;

private:
    static UINT Flags(const wxMouseEvent& e);
    CCelticDisplay* m_display;
};
