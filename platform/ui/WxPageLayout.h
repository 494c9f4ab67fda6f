#pragma once
// How a control table sits on screen: each group box holds aligned
// label/field grid rows; the boxes flow in rows as wide as the window allows;
// the page scrolls inside its window while the row of push buttons stays in
// view (above the page of a module, below the page of a dialog).
#include <map>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxBoxSizer;
class wxGridBagSizer;
class wxGridSizer;
class wxScrolledWindow;
class wxSizer;
class wxWindow;

namespace platform {

class WxPageLayout {
public:
    // host: the dialog or the page's panel. A dialog's commands sit below its
    // page, right-aligned; a module page's commands above it.
    WxPageLayout(wxWindow* host, bool isDialog);
    ~WxPageLayout();
    WxPageLayout(const WxPageLayout&) = delete;
    WxPageLayout& operator=(const WxPageLayout&) = delete;

    // The block of a group (caption "" = the controls outside any box), made
    // on first use in the order the table names them; its controls' parent.
    int Block(const wxString& group);
    wxWindow* Parent(int block) const;
    wxWindow* BoxWindow(int block) const;  // the static box, null for ""
    // One grid row: the label (may be null: the field spans the row).
    void AddField(int block, wxWindow* label, wxWindow* field, bool grow = false);
    // A control beside a field added before (a spin beside its edit).
    void AddBeside(wxWindow* field, wxWindow* extra);
    // A push button inside a group: runs of them form a grid of buttons.
    void AddGroupButton(int block, wxWindow* button);
    // A push button outside the groups: the command row. Its parent is Host().
    void AddCommand(wxWindow* button);
    wxWindow* Host() const { return m_host; }
    wxScrolledWindow* Scroller() const { return m_scroll; }

    // After the controls are added: lays out for the window's width (a page)
    // or picks the dialog's shape, sizes it inside the work area and centres
    // it on its parent (a dialog).
    void Finish();
    // After texts or visibility changed: the same flow again.
    void Relayout();
    // The work area of the screen the window is on.
    static wxRect WorkArea(const wxWindow* w);

private:
    struct BlockInfo;
    struct ButtonRun;
    class FitScroller;
    void Reflow(int width);
    void SetRunColumns(int width);
    void SetCommandColumns(int hostWidth);
    void FitDialog();
    void OnPageResized();
    wxWindow* m_host;
    bool m_isDialog;
    wxScrolledWindow* m_scroll = nullptr;
    FitScroller* m_scroller = nullptr;  // the same window
    wxBoxSizer* m_flow = nullptr;
    wxSizer* m_commands = nullptr;
    std::vector<wxWindow*> m_commandButtons;
    std::vector<std::unique_ptr<BlockInfo>> m_blocks;
    std::map<wxString, int> m_blockOf;
    std::map<wxWindow*, wxSizer*> m_fieldBox;
    std::vector<std::unique_ptr<ButtonRun>> m_runs;
    int m_width = -1;
    bool m_reflowing = false;
    wxPoint m_hiddenAt{0, 0};  // a page's scroll place when its tab was left
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace platform
