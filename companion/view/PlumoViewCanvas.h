#pragma once
// The editing view's window: a GL canvas (compatibility profile, 24-bit RGBA,
// depth 16, stencil 8, double buffered) that hands its paints, sizes, mouse
// and timers to the CPlumoView it owns. A true-colour visual needs no
// palette, so none is made.
#include <functional>
#include <map>
#include <memory>

#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/timer.h>

#include "companion/view/PlumoView.h"
#include "companion/view/ViewHost.h"
#include "platform/gl/GLCanvasBase.h"

namespace zarn {

class PlumoViewCanvas : public platform::GLCanvasBase, public ViewHost {
public:
    explicit PlumoViewCanvas(wxWindow* parent);
    ~PlumoViewCanvas() override;

    CPlumoView& View() { return *m_view; }
    // Called once after the first frame is on screen.
    std::function<void()> m_onFirstFrame;
    // The property pane's choice of group, set by the frame.
    std::function<void(VCadGroup*)> m_onGroupPicked;

    // ViewHost
    bool MakeCurrent() override { return GLCanvasBase::MakeCurrent(); }
    void ClientSize(int& width, int& height) const override;
    void Invalidate(bool erase) override { Refresh(erase); }
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void StartTimer(int id, int periodMs) override;
    void StopTimers() override;
    unsigned long TickCount() const override;
    void PostAfterPaint(std::function<void()> fn) override;
    CSize TipTextExtent(const CString& text) const override;
    void ShowTip(int index, const CRect& rect, const CString& text, COLORREF textColour,
                 COLORREF background) override;
    void HideTip(int index) override;
    bool HasFocus() const override;
    CRect UncoveredClientRect() const override;
    void SetCursorShape(int shape) override;
    CPoint ClientToScreenPoint(CPoint client) const override
    {
        const wxPoint p = ClientToScreen(wxPoint(client.x, client.y));
        return CPoint(p.x, p.y);
    }
    void ShowGroupProperties(VCadGroup* group) override
    {
        if (m_onGroupPicked) m_onGroupPicked(group);
    }
    // The radial menu opens through the hook its library installs; the view
    // asks for no second one while one is open.
    using RadialMenuHook =
        std::function<void(PlumoViewCanvas& canvas, const std::vector<RadialMenuItem>& items,
                           CPoint client)>;
    static void SetRadialMenuHook(RadialMenuHook hook);
    void OpenRadialMenu(const std::vector<RadialMenuItem>& items, CPoint client) override;
    bool RadialMenuOpen() const override { return m_radialOpen; }
    // The tip window of index, null until first shown.
    wxWindow* TipWindow(int index) const { return m_tips[index]; }

protected:
    void OnInitGL() override;
    void OnDrawGL() override;
    // The view sets its own viewport each frame.
    void OnResizeGL(int, int) override {}
    void OnFrameDone() override;

private:
    void OnMouse(wxMouseEvent& e);
    void OnCaptureLost(wxMouseCaptureLostEvent&) {}
    void OnKeyDown(wxKeyEvent& e);
    void OnKeyUp(wxKeyEvent& e);
    // Ctrl or Shift down or up: the view repaints when its icons show otherwise.
    bool ModifierKey(const wxKeyEvent& e);
    void LoadCursors();

    std::unique_ptr<CPlumoView> m_view;
    std::map<int, std::unique_ptr<wxTimer>> m_timers;
    wxWindow* m_tips[2] = {nullptr, nullptr};
    wxFont m_tipFont;
    wxCursor m_cursors[10];
    bool m_cursorsLoaded = false;
    bool m_radialOpen = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zarn
