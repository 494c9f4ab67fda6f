#include "platform/ui/WxPageLayout.h"

#include <algorithm>
#include <climits>

#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace platform {

struct WxPageLayout::BlockInfo {
    wxSizer* outer = nullptr;
    wxWindow* parent = nullptr;
    wxWindow* box = nullptr;
    wxGridBagSizer* grid = nullptr;
    wxBoxSizer* row = nullptr;  // the flow row it sits in
    ButtonRun* run = nullptr;   // the run the next group button joins
    int rows = 0;
};

struct WxPageLayout::ButtonRun {
    wxGridSizer* sizer = nullptr;
    std::vector<wxWindow*> buttons;
    int inset = 30;  // the flow's width less what the box's frame and margins take
};

namespace {
constexpr int kBlockGap = 4;        // around each block in the flow
constexpr int kCaptionInset = 14;   // beside a group box's caption, each side
constexpr int kTitleButtons = 130;  // a title bar's buttons and margins
}  // namespace

// The scrolled page asks for its content's size up to a cap (the screen for a
// dialog, a strip for a pane's page), so a dialog that enlarges a control and
// fits itself again (SetSizeHints) grows with it, and scrolls only past the cap.
class WxPageLayout::FitScroller : public wxScrolledWindow {
public:
    explicit FitScroller(wxWindow* parent)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL)
    {
    }
    wxSize cap{INT_MAX / 2, INT_MAX / 2};

    // A control that takes the focus from a click is under the pointer: it
    // must not be scrolled away from it (the press and the release would land
    // on different buttons). The toolkit tells of the focus after the button is up, so
    // the pointer's place tells it apart from a Tab key, which still brings
    // the control into view.
    bool ShouldScrollToChildOnFocus(wxWindow* child) override
    {
        if (child && child->GetScreenRect().Contains(wxGetMousePosition())) return false;
        return wxScrolledWindow::ShouldScrollToChildOnFocus(child);
    }

protected:
    wxSize DoGetBestSize() const override
    {
        const wxSize content = GetSizer() ? GetSizer()->GetMinSize() : wxSize(0, 0);
        const int bar = std::max(16, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
        const bool downwards = content.y > cap.y, across = content.x > cap.x;
        return wxSize(std::min(cap.x, content.x + (downwards ? bar : 0)),
                      std::min(cap.y, content.y + (across ? bar : 0)));
    }
};

namespace {

// Columns of equal cells that fit the width, at least one, at most n.
int ColumnsFor(const std::vector<wxWindow*>& buttons, int width, int gap)
{
    int cell = 1;
    for (wxWindow* b : buttons) cell = std::max(cell, b->GetBestSize().x);
    int cols = (width + gap) / (cell + gap);
    return std::clamp(cols, 1, std::max(1, static_cast<int>(buttons.size())));
}
}  // namespace

WxPageLayout::WxPageLayout(wxWindow* host, bool isDialog) : m_host(host), m_isDialog(isDialog)
{
    m_scroller = new FitScroller(host);
    m_scroll = m_scroller;
    m_scroll->SetScrollRate(10, 10);
    m_flow = new wxBoxSizer(wxVERTICAL);
    m_scroll->SetSizer(m_flow);
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (isDialog) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer();
        m_commands = row;
        top->Add(m_scroll, 1, wxEXPAND);
        top->Add(m_commands, 0, wxEXPAND | wxALL, 6);
    } else {
        m_commands = new wxGridSizer(0, 1, 2, 2);
        top->Add(m_commands, 0, wxEXPAND | wxALL, 3);
        top->Add(m_scroll, 1, wxEXPAND);
    }
    host->SetSizer(top);
}

WxPageLayout::~WxPageLayout()
{
    *m_alive = false;
    // Blocks never placed in the flow belong to nobody.
    for (auto& b : m_blocks)
        if (!b->row) delete b->outer;
}

int WxPageLayout::Block(const wxString& group)
{
    auto it = m_blockOf.find(group);
    if (it != m_blockOf.end()) return it->second;
    auto b = std::make_unique<BlockInfo>();
    if (group.empty()) {
        b->outer = new wxBoxSizer(wxVERTICAL);
        b->parent = m_scroll;
    } else {
        auto* sb = new wxStaticBoxSizer(wxVERTICAL, m_scroll, group);
        b->outer = sb;
        b->box = sb->GetStaticBox();
        // The toolkit sizes a box by its fields alone: its caption is cut
        // ("h axis setu") when the fields are narrower than the words.
        sb->SetMinSize(wxSize(b->box->GetTextExtent(group).x + 2 * kCaptionInset, -1));
        b->parent = b->box;
    }
    b->grid = new wxGridBagSizer(3, 6);
    b->outer->Add(b->grid, 1, wxEXPAND | wxALL, 3);
    m_blocks.push_back(std::move(b));
    int index = static_cast<int>(m_blocks.size()) - 1;
    m_blockOf[group] = index;
    return index;
}

wxWindow* WxPageLayout::Parent(int block) const
{
    return m_blocks[static_cast<size_t>(block)]->parent;
}

wxWindow* WxPageLayout::BoxWindow(int block) const
{
    return m_blocks[static_cast<size_t>(block)]->box;
}

void WxPageLayout::AddField(int block, wxWindow* label, wxWindow* field, bool grow)
{
    BlockInfo& b = *m_blocks[static_cast<size_t>(block)];
    b.run = nullptr;
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    box->Add(field, grow ? 1 : 0,
             grow ? static_cast<int>(wxEXPAND) : static_cast<int>(wxALIGN_CENTER_VERTICAL));
    m_fieldBox[field] = box;
    if (label) {
        b.grid->Add(label, wxGBPosition(b.rows, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        b.grid->Add(box, wxGBPosition(b.rows, 1), wxDefaultSpan, wxEXPAND);
    } else {
        b.grid->Add(box, wxGBPosition(b.rows, 0), wxGBSpan(1, 2), wxEXPAND);
    }
    ++b.rows;
}

void WxPageLayout::AddBeside(wxWindow* field, wxWindow* extra)
{
    auto it = m_fieldBox.find(field);
    if (it == m_fieldBox.end()) return;
    it->second->Add(extra, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
}

void WxPageLayout::AddGroupButton(int block, wxWindow* button)
{
    BlockInfo& b = *m_blocks[static_cast<size_t>(block)];
    if (!b.run) {
        auto run = std::make_unique<ButtonRun>();
        run->sizer = new wxGridSizer(0, 1, 3, 3);
        // The box's own borders as the toolkit draws them: a guess too small
        // lets the last column run past the box's right edge.
        int top = 0, other = 0;
        if (auto* box = dynamic_cast<wxStaticBox*>(b.box)) box->GetBordersForSizer(&top, &other);
        run->inset = 2 * kBlockGap + 2 * 3 + 2 * other + 4;
        b.grid->Add(run->sizer, wxGBPosition(b.rows, 0), wxGBSpan(1, 2), wxEXPAND);
        ++b.rows;
        b.run = run.get();
        m_runs.push_back(std::move(run));
    }
    b.run->sizer->Add(button, 0, wxEXPAND);
    b.run->buttons.push_back(button);
}

void WxPageLayout::AddCommand(wxWindow* button)
{
    m_commandButtons.push_back(button);
    if (m_isDialog)
        m_commands->Add(button, 0, wxLEFT, 6);
    else
        m_commands->Add(button, 0, wxEXPAND);
}

void WxPageLayout::SetRunColumns(int width)
{
    // A group's button grid gets the width less the box's frame and margins.
    for (auto& run : m_runs)
        run->sizer->SetCols(ColumnsFor(run->buttons, width - std::max(30, run->inset), 3));
    int hostWidth = m_host->GetClientSize().x;
    SetCommandColumns(hostWidth < 40 ? width : hostWidth);
}

void WxPageLayout::SetCommandColumns(int hostWidth)
{
    if (m_isDialog || m_commandButtons.empty()) return;
    static_cast<wxGridSizer*>(m_commands)->SetCols(ColumnsFor(m_commandButtons, hostWidth - 6, 2));
}

void WxPageLayout::Reflow(int width)
{
    m_width = width;
    SetRunColumns(width);
    for (auto& b : m_blocks)
        if (b->row) {
            b->row->Detach(b->outer);
            b->row = nullptr;
        }
    m_flow->Clear(false);  // the rows, empty now
    wxBoxSizer* row = nullptr;
    int x = 0;
    for (auto& b : m_blocks) {
        int w = b->outer->GetMinSize().x + 2 * kBlockGap;
        if (!row || (x > 0 && x + w > width)) {
            row = new wxBoxSizer(wxHORIZONTAL);
            m_flow->Add(row, 0, wxEXPAND);
            x = 0;
        }
        row->Add(b->outer, 0, wxALL, kBlockGap);
        b->row = row;
        x += w;
    }
    m_scroll->FitInside();
    // A page taller than its window gets a scroll bar over its right side (or
    // beside it, narrowing it): flow again in what the bar leaves, or the
    // right column is cut.
    if (!m_isDialog && !m_reflowing) {
        const int bar = std::max(16, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_scroll));
        const int whole = m_scroll->GetSize().x;
        const bool tall = m_flow->GetMinSize().y > m_scroll->GetSize().y;
        if (tall && whole - bar >= 40 && width > whole - bar) {
            m_reflowing = true;
            Reflow(whole - bar);
            m_reflowing = false;
        }
    }
}

void WxPageLayout::Finish()
{
    if (m_isDialog) {
        FitDialog();
        return;
    }
    // A page follows its window's width: wider flows the boxes side by side.
    std::weak_ptr<bool> alive = m_alive;
    m_host->Bind(wxEVT_SIZE, [this, alive](wxSizeEvent& e) {
        e.Skip();
        if (!alive.lock()) return;
        // The commands take the new width at once; a page squeezed below a
        // scroll bar's own length shows none, and one with no room below its
        // commands is not shown: the toolkit cannot draw them.
        SetCommandColumns(e.GetSize().x);
        const wxSize room(e.GetSize().x, e.GetSize().y - m_commands->GetMinSize().y - 6);
        const bool tiny = room.x < 64 || room.y < 64;
        m_scroll->Show(room.x >= 40 && room.y >= 40);
        m_scroll->ShowScrollbars(tiny ? wxSHOW_SB_NEVER : wxSHOW_SB_DEFAULT,
                                 tiny ? wxSHOW_SB_NEVER : wxSHOW_SB_DEFAULT);
        m_host->CallAfter([this, alive] {
            if (alive.lock() && m_scroll->GetClientSize().x != m_width) Relayout();
        });
    });
    // A page hidden behind another tab comes back where it was left, not at
    // its top where the focus given to its first control would take it.
    m_host->Bind(wxEVT_SHOW, [this, alive](wxShowEvent& e) {
        e.Skip();
        if (!alive.lock()) return;
        if (!e.IsShown()) {
            m_hiddenAt = m_scroll->GetViewStart();
            return;
        }
        const wxPoint at = m_hiddenAt;
        m_host->CallAfter([this, alive, at] {
            if (alive.lock() && at.y > 0) m_scroll->Scroll(at);
        });
    });
    int widest = 0;
    for (auto& b : m_blocks) widest = std::max(widest, b->outer->GetMinSize().x + 2 * kBlockGap);
    int width = m_scroll->GetClientSize().x;
    Reflow(width > 40 ? width : widest);
    // The page may be smaller than its content: it scrolls. Until its pane
    // sizes it, it is as large as its commands and a strip of the page, so no
    // widget is ever given less than it needs to draw.
    m_scroller->cap = wxSize(std::min(widest, 160), 80);
    if (m_host->GetClientSize().x < 40) m_host->Fit();
    m_host->Layout();
}

void WxPageLayout::Relayout()
{
    if (m_isDialog) {
        // Before it is shown the dialog takes its shape again; once shown it
        // keeps its shape and only grows (within the screen) so that a field
        // widened by its new text is not cut or scrolled away.
        if (!m_host->IsShown()) {
            FitDialog();
            return;
        }
        Reflow(m_width);
        const wxSize need = m_host->GetSizer()->GetMinSize();
        const wxSize have = m_host->GetClientSize();
        if (need.x > have.x || need.y > have.y) {
            const wxRect work = WorkArea(m_host);
            const wxSize grown(std::min(std::max(need.x, have.x), std::max(200, work.width - 24)),
                               std::min(std::max(need.y, have.y), std::max(150, work.height - 56)));
            m_host->SetMinClientSize(grown);
            m_host->SetClientSize(grown);
        }
        m_host->Layout();
        return;
    }
    int width = m_scroll->GetClientSize().x;
    if (width < 40) width = m_width > 0 ? m_width : 200;
    Reflow(width);
    m_host->Layout();
}

wxRect WxPageLayout::WorkArea(const wxWindow* w)
{
    int d = w ? wxDisplay::GetFromWindow(w) : wxNOT_FOUND;
    if (d == wxNOT_FOUND) d = 0;
    return wxDisplay(static_cast<unsigned>(d)).GetClientArea();
}

void WxPageLayout::FitDialog()
{
    const wxWindow* anchor = m_host->GetParent() ? m_host->GetParent() : m_host;
    const wxRect work = WorkArea(anchor);
    // Room for the title bar and the frame the window manager adds.
    const int maxW = std::max(200, work.width - 24);
    const int maxH = std::max(150, work.height - 56);
    const wxSize commands = m_commands->GetMinSize();
    const int commandsH = commands.y + 12;
    int widest = commands.x + 12;
    for (auto& b : m_blocks) widest = std::max(widest, b->outer->GetMinSize().x + 2 * kBlockGap);
    // The window manager cuts a title wider than the window ("Enter...Name"),
    // and its buttons take room beside it.
    int titled = 0;
    if (const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(m_host)))
        titled = std::min(maxW, top->GetTextExtent(top->GetTitle()).x + kTitleButtons);
    widest = std::min(std::max(widest, titled), maxW);
    // The narrowest shape that fits the screen and is not taller than wide;
    // else the narrowest that fits; else the lowest.
    int chosen = -1, firstFit = -1, lowestW = widest, lowestH = INT_MAX;
    for (int w = widest;; w = std::min(maxW, w + 20)) {
        Reflow(w);
        int h = m_flow->GetMinSize().y + commandsH;
        if (h <= maxH && firstFit < 0) firstFit = w;
        if (h <= maxH && h <= w) {
            chosen = w;
            break;
        }
        if (h < lowestH) {
            lowestH = h;
            lowestW = w;
        }
        if (w >= maxW) break;
    }
    if (chosen < 0) chosen = firstFit >= 0 ? firstFit : lowestW;
    Reflow(chosen);
    m_scroller->cap = wxSize(maxW, maxH - commandsH);
    m_host->GetSizer()->SetMinSize(wxSize(titled, -1));
    m_host->GetSizer()->SetSizeHints(m_host);
    m_host->Layout();
}

}  // namespace platform
