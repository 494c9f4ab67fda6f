#pragma once
// The Tool Crib's picture of the edited cutter: a child GL canvas with a context of its
// own over the dialog's preview place, the tool lit on a green-grey gradient in an
// orthographic window fitted to its box. The dialog turns the tool and asks for repaints.
#include <memory>
#include <type_traits>  // wx/weakref.h uses it without including it

#include <wx/weakref.h>
#include <wx/window.h>

#include "main/frame/ToolPreview.h"

class CToolPreviewWnd : public tessarin::ToolPreview {
public:
    CToolPreviewWnd() = default;
    ~CToolPreviewWnd() override;
    CToolPreviewWnd(const CToolPreviewWnd&) = delete;
    CToolPreviewWnd& operator=(const CToolPreviewWnd&) = delete;

    // Over the dialog's control placeId when the dialog is on screen; headless
    // dialogs get no window and the object is only kept.
    void Create(CWnd& dialog, int placeId) override;
    // The canvas as a child of parent; false, after "ChoosePixelFormat Failed", when
    // the display offers no 24-bit colour with a 24-bit depth buffer.
    bool CreateIn(wxWindow* parent);
    void Repaint() override;
    wxWindow* Canvas() const { return m_canvas.get(); }

    // The canvas's calls: a new client size, one frame into the current context,
    // and a context that cannot be had.
    void OnSize(int width, int height);
    void Paint();
    void OnContextFailed();

    // The factory the Tool Crib makes its preview with.
    static std::unique_ptr<tessarin::ToolPreview> Make();

    double m_AspectX = 1.0, m_AspectY = 1.0;
    double m_Left = 0.0, m_Right = 0.0, m_Bottom = 0.0, m_Top = 0.0;
    int m_Width = 0, m_Height = 0;
    double m_CenterX = 0.0, m_CenterY = 0.0;

private:
    void DrawScene();
    void DrawBackground() const;
    void SetUpLights() const;

    wxWeakRef<wxWindow> m_canvas;
};
