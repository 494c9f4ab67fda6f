#pragma once
// A two-state bitmap button: bound to a check-box control it keeps a checked
// state that a click toggles, and shows one bitmap while checked or pressed
// and another otherwise, a chosen colour of each transparent. Its tool tip
// is the text shown while the pointer rests on it.
#include <functional>
#include <memory>

#include "platform/ui/DC.h"
#include "platform/ui/OwnerDrawButton.h"

class CButtonST : public COwnerDrawButton {
public:
    // Where the buttons' bitmap resources come from (by id); null when missing.
    using BitmapSource = std::function<std::shared_ptr<const platform::Pixels>(UINT id)>;
    static void SetBitmapSource(BitmapSource source);

    // BS_AUTOCHECKBOX (with BS_PUSHLIKE, BS_BITMAP ...) makes it a check box;
    // it stays owner-drawn whatever the style says.
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // The first bitmap shows while checked or pressed, the second otherwise;
    // pixels of the given colours are transparent. FALSE when one is missing.
    BOOL SetBitmaps(UINT checkedId, COLORREF checkedTransparent, UINT uncheckedId,
                    COLORREF uncheckedTransparent);
    // The button takes its bitmap's size (its place kept).
    void SizeToContent();
    void SetCheck(int check, BOOL repaint = TRUE);
    int GetCheck() const;
    BOOL IsCheckBox() const { return m_bCheckBox; }
    void SetTooltipText(const CString& text) { m_strTip = text; }
    const CString& TooltipText() const { return m_strTip; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    CSize PreferredSize() const override;
    CString ToolTipAt(CPoint) override { return m_strTip; }
    // The picture shown now: the checked one while checked or pressed.
    std::shared_ptr<const platform::Pixels> ShownBitmap() const;

protected:
    BOOL OnClicked();

private:
    BOOL m_bCheckBox = FALSE;
    int m_nCheck = 0;  // kept while unbound
    CSize m_size;
    CString m_strTip;
    std::shared_ptr<const platform::Pixels> m_bmpIn, m_bmpOut;

    DECLARE_MESSAGE_MAP()
};
