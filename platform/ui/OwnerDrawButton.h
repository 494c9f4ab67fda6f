#pragma once
// A push button of the owner-draw type: the layer tracks it pressed (the left
// button held over it, Space held) and asks DrawItem to paint each state.
#include "platform/ui/Controls.h"
#include "platform/ui/UserInput.h"

class COwnerDrawButton : public CButton, public platform::OwnerDrawn {
public:
    virtual void DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}
    // ODS_SELECTED while pressed, ODS_FOCUS, ODS_DISABLED.
    UINT ItemState() const;
    bool IsPressed() const { return m_bPressed; }
    void PaintClient(CDC& dc, const CRect& client) override;

protected:
    // Pressed and released over it, Space pressed and released, or Enter: a click.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    void SetPressed(bool pressed);
    void Click();
    bool m_bPressed = false;
};
