/*
 * Carries actions from the ribbon to the frame and command states from the frame back to the
 * ribbon. A person's action first updates the element, then sends WM_COMMAND, so a handler already
 * reads the new value. In the other direction UpdateCmdUI asks about each command and applies the
 * answers through plain setters, which send no command and so cannot loop. Changes of categories
 * go to a separate layout callback.
 */
#include "platform/ui/RibbonBar.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RecentFileList.h"

// Passes the bar and category down the whole subtree, so sub-items added before their parent was
// placed get their pointers too.
void CMFCRibbonBaseElement::Adopt(CMFCRibbonBar* bar, CMFCRibbonCategory* cat)
{
    m_pBar = bar;
    m_pCategory = cat;
    for (auto& s : m_subItems) s->Adopt(bar, cat);
}

void CMFCRibbonBaseElement::AddSubItem(CMFCRibbonBaseElement* pSubItem)
{
    if (!pSubItem) return;
    // The list takes ownership here. If this element is not placed yet, the pointers handed on are
    // null until its own Adopt runs.
    m_subItems.emplace_back(pSubItem);
    pSubItem->Adopt(m_pBar, m_pCategory);
}

void CMFCRibbonBaseElement::SendCommand() const
{
    // Id 0 means no command. An element not yet on a bar, or on a bar without a frame, also sends
    // nothing.
    if (m_nID == 0 || !m_pBar || !m_pBar->Frame()) return;
    m_pBar->Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nID), 0), 0);
}

void CMFCRibbonBaseElement::UserClick()
{
    if (m_disabled || m_kind == Kind::Label || m_kind == Kind::Separator) return;
    // The ribbon's active category is the clicked element's own.
    if (m_pBar && m_pCategory && m_pBar->GetActiveCategory() != m_pCategory)
        m_pBar->SetActiveCategory(m_pCategory);
    // Sent after the category switch, so the handler finds the clicked element's category active.
    // The command goes out even if the switch was refused.
    SendCommand();
}

void CMFCRibbonEdit::UserSetEditText(const CString& text)
{
    if (IsDisabled()) return;
    m_edit = text;
    Changed();
    SendCommand();
}

void CMFCRibbonEdit::UserSpin(bool up)
{
    if (IsDisabled() || !m_spin) return;
    // Text that is not a number counts as 0, so "abc" steps up to 1 before clamping.
    int v = std::atoi(m_edit.GetString()) + (up ? 1 : -1);
    // In a range of 1 to 10, stepping up from "10" gives 11 and is clamped back to 10. The command
    // follows even when the value stays the same.
    m_edit.Format("%d", std::clamp(v, m_min, m_max));
    Changed();
    SendCommand();
}

CMFCRibbonComboBox::CMFCRibbonComboBox(UINT nID, BOOL bHasEditBox, int nWidth, const char* label,
                                       int nImage)
    : CMFCRibbonEdit(Kind::ComboBox, nID, nWidth, label, nImage), m_hasEdit(bHasEditBox)
{
}

int CMFCRibbonComboBox::AddItem(const char* item, DWORD_PTR data)
{
    m_items.emplace_back(CString(item), data);
    Changed();
    return static_cast<int>(m_items.size()) - 1;
}

CString CMFCRibbonComboBox::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].first : CString();
}

DWORD_PTR CMFCRibbonComboBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].second : 0;
}

// Accepts -1 as no selection, which also empties the edit text because GetItem returns an empty
// string for it. A refused index changes nothing. No command is sent; UserSelect adds that.
BOOL CMFCRibbonComboBox::SelectItem(int index)
{
    if (index < -1 || index >= GetCount()) return FALSE;
    m_sel = index;
    SetEditText(GetItem(index));
    return TRUE;
}

void CMFCRibbonComboBox::RemoveAllItems()
{
    m_items.clear();
    m_sel = -1;
    SetEditText(CString());
}

void CMFCRibbonComboBox::UserSelect(int index)
{
    if (IsDisabled() || !SelectItem(index)) return;
    SendCommand();
}

void CMFCRibbonSlider::SetPos(int pos, BOOL)
{
    // Sorting the two ends first lets a reversed range work, as std::clamp needs its low bound
    // first: with 100 to 0, position 150 becomes 100.
    m_pos = std::clamp(pos, std::min(m_min, m_max), std::max(m_min, m_max));
    Changed();
}

void CMFCRibbonSlider::UserSetPos(int pos)
{
    if (IsDisabled()) return;
    SetPos(pos);
    SendCommand();
}

void CMFCRibbonProgressBar::SetPos(int pos, BOOL)
{
    // Accepts a reversed range in the same way as the slider.
    m_pos = std::clamp(pos, std::min(m_min, m_max), std::max(m_min, m_max));
    Changed();
}

namespace platform {
// Keeps what follows the first line break, then resolves the ampersands. "Tip\nS&&ave &As" becomes
// "S&ave As": the pair gives one ampersand and the single one vanishes before its letter. A single
// ampersand at the very end is dropped.
CString PlainLabel(const CString& text)
{
    CString in = text;
    const int nl = in.Find('\n');
    if (nl >= 0) in = in.Mid(nl + 1);
    CString out;
    for (int i = 0; i < in.GetLength(); ++i) {
        if (in[i] == '&') {
            if (i + 1 < in.GetLength() && in[i + 1] == '&') out += '&';
            // Steps onto the character after the ampersand; the loop's own increment then passes
            // it, so the second half of a pair is not read as a new marker.
            ++i;
            if (i < in.GetLength() && in[i] != '&') out += in[i];
            continue;
        }
        out += in[i];
    }
    return out;
}
}  // namespace platform

std::vector<CString> CMFCRibbonRecentFilesList::Files() const
{
    std::vector<CString> out;
    // GetSize is the list's capacity, not its fill, so unused slots come back as empty strings and
    // are left out here.
    if (CRecentFileList* r = Bar() ? Bar()->RecentFileList() : nullptr)
        for (int i = 0; i < r->GetSize(); ++i)
            if (!(*r)[i].IsEmpty()) out.push_back((*r)[i]);
    return out;
}

void CMFCRibbonRecentFilesList::UserOpen(int index) const
{
    // Checked against the filled entries, so a click on a slot without a file sends nothing.
    if (index < 0 || index >= static_cast<int>(Files().size()) || !Bar() || !Bar()->Frame()) return;
    Bar()->Frame()->SendMessage(WM_COMMAND,
                                MAKEWPARAM(static_cast<WORD>(ID_FILE_MRU_FILE1 + index), 0), 0);
}

void CMFCRibbonPanel::Add(CMFCRibbonBaseElement* pElem)
{
    if (!pElem) return;
    m_elements.emplace_back(pElem);
    // Elements may be added at any time after the panel is made, as the panel already has its
    // pointers from AddPanel or AddMainCategory.
    pElem->Adopt(m_pBar, m_pCategory);
}

void CMFCRibbonMainPanel::AddRecentFilesList(const char* label, int nWidth)
{
    Add(new CMFCRibbonRecentFilesList(label, nWidth));
}

void CMFCRibbonMainPanel::AddToBottom(CMFCRibbonMainPanelButton* pElem)
{
    if (!pElem) return;
    m_bottom.emplace_back(pElem);
    // Menu buttons belong to no category, so clicking one leaves the active category alone and a
    // visible-only search still finds it.
    pElem->Adopt(m_pBar, nullptr);
}

CMFCRibbonPanel* CMFCRibbonCategory::AddPanel(const char* name, int)
{
    auto p = std::make_unique<CMFCRibbonPanel>(name);
    p->m_pBar = m_pBar;
    p->m_pCategory = this;
    m_panels.push_back(std::move(p));
    // The pointer stays valid as more panels are added, because the vector moves only the owning
    // pointers and not the panels.
    return m_panels.back().get();
}

CMFCRibbonBar::CMFCRibbonBar() = default;

CMFCRibbonBar::~CMFCRibbonBar()
{
    // Detaches only if the frame still refers to this ribbon, so a replacement set meanwhile is
    // kept. The frame is read here and so must outlive the ribbon.
    if (m_pFrame && m_pFrame->Ribbon() == this) m_pFrame->SetRibbon(nullptr);
}

BOOL CMFCRibbonBar::Create(CFrameWnd* pParentWnd, DWORD, UINT)
{
    if (!pParentWnd) return FALSE;
    m_pFrame = pParentWnd;
    pParentWnd->SetRibbon(this);
    return TRUE;
}

void CMFCRibbonBar::SetApplicationButton(CMFCRibbonApplicationButton* pButton, CSize)
{
    m_pAppButton = pButton;
}

CMFCRibbonMainPanel* CMFCRibbonBar::AddMainCategory(const char*, UINT, UINT)
{
    // A second call frees the earlier panel with its elements, and pointers to them become
    // invalid.
    m_main = std::make_unique<CMFCRibbonMainPanel>();
    m_main->m_pBar = this;
    return m_main.get();
}

CMFCRibbonCategory* CMFCRibbonBar::AddCategory(const char* name, UINT, UINT)
{
    m_categories.push_back(std::make_unique<CMFCRibbonCategory>(this, name, 0));
    // The first ordinary category becomes active; adding a context category never activates it.
    if (!m_active) m_active = m_categories.back().get();
    LayoutChanged();
    return m_categories.back().get();
}

CMFCRibbonCategory* CMFCRibbonBar::AddContextCategory(const char* name, const char* contextName,
                                                      UINT contextId, int, UINT, UINT)
{
    // The new category starts visible, so a program that wants it hidden must call
    // ShowContextCategories afterwards.
    m_categories.push_back(std::make_unique<CMFCRibbonCategory>(this, name, contextId));
    auto known = std::find_if(m_contexts.begin(), m_contexts.end(),
                              [&](auto& c) { return c.first == contextId; });
    // Several categories may share one context; the name given first is the one kept.
    if (known == m_contexts.end()) m_contexts.emplace_back(contextId, CString(contextName));
    LayoutChanged();
    return m_categories.back().get();
}

CString CMFCRibbonBar::ContextName(UINT contextId) const
{
    for (auto& c : m_contexts)
        if (c.first == contextId) return c.second;
    return CString();
}

// Returns whether any category has the context, even if its visibility did not change. Showing a
// context does not activate it unless nothing else is active.
BOOL CMFCRibbonBar::ShowContextCategories(UINT contextId, BOOL bShow)
{
    BOOL any = FALSE;
    for (auto& c : m_categories) {
        // Context id 0 marks ordinary categories, which therefore cannot be hidden through this
        // call.
        if (c->m_contextId != contextId || contextId == 0) continue;
        c->m_visible = bShow != FALSE;
        any = TRUE;
        if (!bShow && m_active == c.get()) m_active = nullptr;
    }
    // If the active category was just hidden, the first visible one in the order of adding takes
    // over. With none visible, m_active stays null.
    if (!m_active)
        for (auto& c : m_categories)
            if (c->m_visible) {
                m_active = c.get();
                break;
            }
    LayoutChanged();
    return any;
}

BOOL CMFCRibbonBar::HideAllContextCategories()
{
    BOOL any = FALSE;
    // The bitwise form does not short-circuit, so each context is hidden even after one has
    // already matched.
    for (auto& c : m_contexts) any |= ShowContextCategories(c.first, FALSE);
    return any;
}

BOOL CMFCRibbonBar::ActivateContextCategory(UINT contextId)
{
    for (auto& c : m_categories)
        if (c->m_contextId == contextId && c->m_visible) return SetActiveCategory(c.get());
    return FALSE;
}

BOOL CMFCRibbonBar::SetActiveCategory(CMFCRibbonCategory* pCategory, BOOL)
{
    // A hidden category cannot become active, so m_active never points to one through this path.
    if (!pCategory || !pCategory->m_visible) return FALSE;
    m_active = pCategory;
    LayoutChanged();
    return TRUE;
}

void CMFCRibbonBar::UserSelectCategory(CMFCRibbonCategory* pCategory)
{
    // Picking the tab that is already active sends no message, so the frame hears only of real
    // changes.
    if (!pCategory || pCategory == m_active || !SetActiveCategory(pCategory)) return;
    if (m_pFrame)
        m_pFrame->SendMessage(platform::RegisterWindowMessage("AFX_WM_ON_CHANGE_RIBBON_CATEGORY"),
                              0, 0);
}

void CMFCRibbonBar::RecalcLayout()
{
    LayoutChanged();
}

void CMFCRibbonBar::AddToTabs(CMFCRibbonBaseElement* pElement)
{
    if (!pElement) return;
    m_tabs.emplace_back(pElement);
    // Elements on the tab row have no category and count as visible whichever tab is active.
    pElement->Adopt(this, nullptr);
}

void CMFCRibbonBar::SetQuickAccessCommands(const std::vector<UINT>& commands, BOOL)
{
    m_qat = commands;
    LayoutChanged();
}

// Collects the application menu first, then the categories in order of adding, hidden ones
// included, then the tab row. A parent comes before its sub-items. FindByID relies on this order
// when several elements share an id.
std::vector<CMFCRibbonBaseElement*> CMFCRibbonBar::AllElements() const
{
    std::vector<CMFCRibbonBaseElement*> out;
    // A std::function is used because the lambda must call itself by name.
    std::function<void(CMFCRibbonBaseElement*)> walk = [&](CMFCRibbonBaseElement* e) {
        out.push_back(e);
        for (auto& s : e->SubItems()) walk(s.get());
    };
    auto panel = [&](const CMFCRibbonPanel& p) {
        for (int i = 0; i < p.GetCount(); ++i) walk(p.GetElement(i));
    };
    if (m_main) {
        panel(*m_main);
        for (auto& b : m_main->Bottom()) walk(b.get());
    }
    for (auto& c : m_categories)
        for (int i = 0; i < c->GetPanelCount(); ++i) panel(*c->GetPanel(i));
    for (auto& t : m_tabs) walk(t.get());
    return out;
}

CMFCRibbonBaseElement* CMFCRibbonBar::FindByID(UINT uiCmdID, BOOL bVisibleOnly) const
{
    for (auto* e : AllElements()) {
        if (e->GetID() != uiCmdID) continue;
        // An element without a category passes this test, so menu and tab-row elements are found
        // in either mode.
        if (bVisibleOnly && e->Category() && !e->Category()->IsVisible()) continue;
        return e;
    }
    return nullptr;
}

std::vector<CMFCRibbonBaseElement*> CMFCRibbonBar::GetElementsByID(UINT uiCmdID) const
{
    std::vector<CMFCRibbonBaseElement*> out;
    for (auto* e : AllElements())
        if (e->GetID() == uiCmdID) out.push_back(e);
    return out;
}

void CMFCRibbonBar::UpdateCmdUI(CFrameWnd* pTarget)
{
    if (!pTarget) return;
    for (auto* e : AllElements()) {
        if (e->GetID() == 0 || e->GetKind() == CMFCRibbonBaseElement::Kind::Label ||
            e->GetKind() == CMFCRibbonBaseElement::Kind::Separator)
            continue;
        CCmdUI ui;
        ui.m_nID = e->GetID();
        ui.DoUpdate(pTarget, TRUE);
        // A negative value leaves the element's present state alone. The same holds for the check
        // mark.
        if (ui.m_enabled >= 0) e->SetEnabled(ui.m_enabled != 0);
        if (ui.m_checked >= 0) e->SetChecked(ui.m_checked != 0);
        if (ui.m_textSet) {
            // For an edit, and for a combo box as a kind of edit, the text is its content; its
            // label must stay unchanged.
            if (auto* ed = dynamic_cast<CMFCRibbonEdit*>(e))
                ed->SetEditText(ui.m_text);
            else
                e->SetText(ui.m_text);
        }
    }
}

void CMFCRibbonBar::UserQuickAccess(UINT id) const
{
    // Hidden categories are searched too, so a quick-access command works while its category is
    // out of sight. The first element with the id decides whether it is disabled; an id on no
    // element does nothing.
    auto* e = FindByID(id, FALSE);
    if (e && !e->IsDisabled() && m_pFrame)
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}
