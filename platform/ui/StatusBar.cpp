/*
 * Holds the state of a status bar and its gauge and tells the view of changes through callbacks,
 * drawing nothing itself. SetIndicators replaces the panes as a whole; texts and rectangles are
 * then set by index, and an index out of range is ignored or answered with an empty value. Key
 * indicators take their text from a fixed table, and the installed key query decides whether
 * GetPaneText shows it.
 */
#include "platform/ui/StatusBar.h"

#include <algorithm>

namespace platform {

namespace {
KeyStateQuery& KeyQuery()
{
    static KeyStateQuery query;
    return query;
}
}  // namespace

void SetKeyStateQuery(KeyStateQuery query)
{
    KeyQuery() = std::move(query);
}

void StatusProgress::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // std::clamp needs its lower bound first, so the limits are sorted here for a caller that
    // gives them reversed. A position outside the new range moves to the nearer limit.
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    Changed();
}

int StatusProgress::SetPos(int pos)
{
    const int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    Changed();
    return old;
}

int StatusProgress::SetStep(int step)
{
    const int old = m_step;
    m_step = step;
    return old;
}

int StatusProgress::StepIt()
{
    const int old = m_pos;
    int next = m_pos + m_step;
    // The overshoot carries over to the bottom: in 0 to 100 with step 10, 95 goes to 105 and so to
    // 5. Landing exactly on the upper limit stays there until the next step.
    if (next > m_upper) next = m_lower + (next - m_upper);
    m_pos = std::clamp(next, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    Changed();
    return old;
}

void StatusProgress::Show(bool show)
{
    m_visible = show;
    Changed();
}

void StatusProgress::Invalidate()
{
    ++m_repaints;
    Changed();
}

}  // namespace platform

namespace {
const char* IndicatorName(UINT id)
{
    switch (id) {
        case ID_INDICATOR_CAPS:
            return "CAP";
        case ID_INDICATOR_NUM:
            return "NUM";
        case ID_INDICATOR_SCRL:
            return "SCRL";
        default:
            return nullptr;
    }
}
}  // namespace

BOOL CMFCStatusBar::Create(CFrameWnd* pParentWnd, UINT nID)
{
    if (!pParentWnd) return FALSE;
    m_pFrame = pParentWnd;
    m_nID = nID;
    return TRUE;
}

BOOL CMFCStatusBar::SetIndicators(const UINT* ids, int count)
{
    std::vector<Pane> panes;
    for (int i = 0; i < count; ++i) {
        // Panes are built aside and moved in after the loop, so an unknown id leaves the bar as it
        // was.
        if (ids[i] != ID_SEPARATOR && !IndicatorName(ids[i])) return FALSE;
        // Until the view lays the bar out: a wide message pane, narrow indicators.
        const int left = i == 0 ? 0 : 600 + (i - 1) * 50;
        // The first pane spans 0 to 600, the second 600 to 650, the third 650 to 700.
        panes.push_back({ids[i], "", CRect(left, 0, i == 0 ? 600 : left + 50, 22)});
    }
    m_panes = std::move(panes);
    if (m_onChanged) m_onChanged();
    return TRUE;
}

UINT CMFCStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CMFCStatusBar::SetPaneText(int index, const char* text, BOOL)
{
    if (index < 0 || index >= GetCount()) return;
    m_panes[static_cast<size_t>(index)].text = text ? text : "";
    if (m_onChanged) m_onChanged();
}

CString CMFCStatusBar::IndicatorText(int index) const
{
    if (index < 0 || index >= GetCount()) return CString();
    const Pane& p = m_panes[static_cast<size_t>(index)];
    const char* name = IndicatorName(p.id);
    return name ? CString(name) : p.text;
}

CString CMFCStatusBar::GetPaneText(int index) const
{
    if (index < 0 || index >= GetCount()) return CString();
    const Pane& p = m_panes[static_cast<size_t>(index)];
    if (!IndicatorName(p.id)) return p.text;
    const auto& query = platform::KeyQuery();
    // With no query installed, key indicators read as off.
    return query && query(p.id) ? IndicatorText(index) : CString();
}

void CMFCStatusBar::GetItemRect(int index, CRect* rect) const
{
    if (!rect) return;
    *rect = index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].rect : CRect();
}

void CMFCStatusBar::SetItemRect(int index, const CRect& rect)
{
    // No change callback here, so a view may set rectangles while answering one without calling
    // itself again.
    if (index >= 0 && index < GetCount()) m_panes[static_cast<size_t>(index)].rect = rect;
}

platform::StatusProgress* CMFCStatusBar::CreateProgress(const CRect& rect, UINT id)
{
    if (!m_progress) {
        // Later calls return this same gauge and ignore their rect and id. It is stored before the
        // callback runs, so the callback can reach it through Progress().
        m_progress = std::make_unique<platform::StatusProgress>(rect, id);
        if (m_onProgressCreated) m_onProgressCreated();
    }
    return m_progress.get();
}
