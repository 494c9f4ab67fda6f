/*
 * Holds what a caption strip shows and tells its view when to repaint. SetText and ShowWindow
 * store first and then call m_onChanged, so the callback already reads the new state. Create and
 * the colour setters store without calling it.
 */
#pragma once
// The caption bar: a one-line message strip above the client area. It is
// state (text, alignment, colours, shown flag); the frame's view draws it.
#include <functional>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CMFCCaptionBar {
public:
    enum BarElementAlignment { ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER };

    BOOL Create(UINT nID, const char* text)
    {
        m_nID = nID;
        // A null text becomes an empty one; the alignment is left as it was.
        m_text = text ? text : "";
        m_created = true;
        return TRUE;
    }
    BOOL IsCreated() const { return m_created ? TRUE : FALSE; }
    UINT GetID() const { return m_nID; }

    void SetText(const CString& text, BarElementAlignment align = ALIGN_LEFT)
    {
        m_text = text;
        m_align = align;
        Changed();
    }
    const CString& GetText() const { return m_text; }
    BarElementAlignment GetAlignment() const { return m_align; }
    void SetTextColor(COLORREF c) { m_textColor = c; }
    COLORREF GetTextColor() const { return m_textColor; }
    void SetBackColor(COLORREF c) { m_backColor = c; }
    COLORREF GetBackColor() const { return m_backColor; }
    void ShowWindow(bool show)
    {
        m_visible = show;
        Changed();
    }
    BOOL IsVisible() const { return m_visible ? TRUE : FALSE; }

    // The view repaints on this.
    std::function<void()> m_onChanged;

private:
    void Changed() const
    {
        // The view is optional: with no callback set, a change is only stored.
        if (m_onChanged) m_onChanged();
    }
    UINT m_nID = 0;
    CString m_text;
    BarElementAlignment m_align = ALIGN_LEFT;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_backColor = RGB(255, 255, 255);
    // Independent of m_created: IsVisible gives TRUE even before Create, until ShowWindow(false).
    bool m_visible = true;
    bool m_created = false;
};
