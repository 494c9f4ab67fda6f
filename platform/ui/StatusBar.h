#pragma once
// The frame's status bar: panes by indicator id, the first one the message
// pane; the key indicators show their text while their key is on. A progress
// gauge may sit in the first pane; it counts its repaints so a caller can tell
// a position that changed nothing from one that did.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CFrameWnd;

constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

namespace platform {

// The gauge in the status bar: range, position (clipped to the range as the
// control clips it), step, shown flag and the place it was given.
class StatusProgress {
public:
    StatusProgress(const CRect& rect, UINT id) : m_rect(rect), m_id(id) {}
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const
    {
        lower = m_lower;
        upper = m_upper;
    }
    int SetPos(int pos);  // the previous position
    int GetPos() const { return m_pos; }
    int SetStep(int step);
    int StepIt();  // past the top it starts again from the bottom
    void Show(bool show);
    bool IsVisible() const { return m_visible; }
    void Invalidate();
    int Repaints() const { return m_repaints; }
    const CRect& Rect() const { return m_rect; }
    UINT GetDlgCtrlID() const { return m_id; }

    std::function<void()> m_onChanged;

private:
    void Changed()
    {
        if (m_onChanged) m_onChanged();
    }
    CRect m_rect;
    UINT m_id;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    int m_step = 10;
    bool m_visible = false;
    int m_repaints = 0;
};

// Whether a lock key is on, asked by the key indicators.
using KeyStateQuery = std::function<bool(UINT indicatorId)>;
void SetKeyStateQuery(KeyStateQuery query);

}  // namespace platform

class CMFCStatusBar {
public:
    BOOL Create(CFrameWnd* pParentWnd, UINT nID = AFX_IDW_STATUS_BAR);
    // FALSE for an id that has no text of its own (only ID_SEPARATOR may).
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int index) const;
    void SetPaneText(int index, const char* text, BOOL bUpdate = TRUE);
    // A key indicator's text while its key is on, "" while it is off.
    CString GetPaneText(int index) const;
    // A key indicator's text whatever the key (the pane's width follows it).
    CString IndicatorText(int index) const;
    // The pane's place in the bar, as the view laid it out.
    void GetItemRect(int index, CRect* rect) const;
    void SetItemRect(int index, const CRect& rect);

    // The gauge, made once; null before.
    platform::StatusProgress* CreateProgress(const CRect& rect, UINT id);
    platform::StatusProgress* Progress() const { return m_progress.get(); }

    std::function<void()> m_onChanged;
    std::function<void()> m_onProgressCreated;

private:
    struct Pane {
        UINT id;
        CString text;
        CRect rect;
    };
    CFrameWnd* m_pFrame = nullptr;
    UINT m_nID = 0;
    std::vector<Pane> m_panes;
    std::unique_ptr<platform::StatusProgress> m_progress;
};
