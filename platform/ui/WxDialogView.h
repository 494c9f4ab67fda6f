#pragma once
// The wx view of a window made from a control table: a wxDialog for dialogs,
// a wxPanel for pane dialogs, laid out with sizers, one static box per group.
// The widgets show the layer's state; what the person does goes back through
// the window's User... calls, the same path the headless tests take.
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <wx/window.h>

#include "platform/media/ImageIO.h"
#include "platform/ui/Wnd.h"

class wxDC;
class wxDialog;
class wxTreeCtrl;
class CDockablePane;

namespace platform {

class WxPageLayout;

// A view that other windows' views can sit in.
class WxWindowView : public WindowView {
public:
    // The wx window a child layer window's view is created in.
    virtual wxWindow* Host() const = 0;
};

class WxDialogView : public WxWindowView {
public:
    // A top-level dialog (parent may be null) or a panel inside parent.
    WxDialogView(CWnd& wnd, wxWindow* parent, bool topLevel);
    ~WxDialogView() override;

    void Refresh(int controlId) override;
    void RefreshAll() override;
    void Show(bool show) override;
    void FocusControl(int controlId) override;
    void EndModal(int result) override;
    wxWindow* Host() const override { return m_window; }

    wxWindow* Window() const { return m_window; }
    wxWindow* Widget(int controlId) const;
    // The label made beside an edit, combo or list from its caption, if any.
    wxWindow* Label(int controlId) const;
    int RunModal();
    // What a custom-drawn area paints (default: its frame); minChars, in
    // characters of the dialog's font, is the least room the drawing needs.
    void SetPainter(int controlId, std::function<void(wxDC&, const wxSize&)> paint,
                    wxSize minChars = wxDefaultSize);

    // Lays the page out again after a widget changed its own size (a button
    // given its picture): a page's button columns follow the widest button.
    void FlowAgain();

private:
    struct Item;
    void Build();
    void PlaceDialog();
    wxWindow* MakeWidget(const ControlState& s, wxWindow* parent);
    void Push(int id);
    void LayOutIfNeeded();
    void BindEvents(int id, wxWindow* w);
    void PushTree(wxTreeCtrl* tc, int id);
    wxWindow* AdoptOwnerDrawn(int id, wxWindow* w);
    wxWindow* MakePaneToolBar(CDockablePane& pane);
    CWnd& m_wnd;
    std::unique_ptr<WxPageLayout> m_layout;
    wxWindow* m_window = nullptr;
    wxDialog* m_dialog = nullptr;
    std::map<int, wxWindow*> m_widgets;
    std::map<int, wxWindow*> m_labels;
    std::map<int, std::function<void(wxDC&, const wxSize&)>> m_painters;
    bool m_pushing = false;
    bool m_modal = false;
    bool m_needLayout = false;
    std::set<int> m_treesPending;
    // Controls whose own window is being made: a repaint it asks for waits.
    std::set<int> m_adopting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The wx window that shows a layer window, if it has one.
wxWindow* WxWindowOf(const CWnd* wnd);

// Makes views for layer windows: dialogs as wx dialogs, windows inside a
// shown host as panels; runs modal dialogs with wx's modal loop.
class WxViewFactory : public ViewFactory {
public:
    void CreateView(CWnd& wnd) override;
    bool RunModal(CDialog& dlg) override;
};

// The pictures of bitmap resources (image lists cut them into images); an
// empty image leaves the images out.
using BitmapSource = std::function<Image(UINT bitmapId)>;
void SetBitmapSource(BitmapSource source);

// The key code a wx key event stands for, as the system's key filters see it.
UINT VirtualKeyOf(int wxKeyCode);

}  // namespace platform
