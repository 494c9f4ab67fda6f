#pragma once
// The slider's value balloon: a click-through popup above (or below) the
// slider's bar showing its caption and "Val = " with the value, pointing at
// the thumb. Only the balloon shows; it never takes the focus.
#include <memory>

#include "platform/ui/Popup.h"
#include "platform/ui/Wnd.h"

namespace SliderGdi {

class SlideTipWnd : public CWnd {
public:
    SlideTipWnd();
    ~SlideTipWnd() override;

    // Made and laid out for the anchor (the slider's bar, screen coordinates)
    // and the text that sizes it; hidden until SetValue shows it.
    BOOL CreateTip(const CRect& anchor, const CString& measure, int lines);
    // Laid out again for a moved slider; false once the window is gone.
    bool Relayout(const CRect& anchor, const CString& measure, int lines);
    // The value and the pointer's x in client coordinates; shown when asked.
    void SetValue(const CString& value, float x, bool show);
    BOOL DestroyWindow() override;

    // The balloon as it paints, in client coordinates.
    void Paint(platform::Graphics& g) const;
    // Width and height of the text block, widened in steps of one font
    // height until the text fills one line, at most maxWidth wide.
    platform::SizeF MeasureText(float startWidth, const CString& text, int lines,
                                float maxWidth) const;
    platform::FontSpec Font(float dpiY = 96) const;

    CString m_strCaption;
    CString m_strValue;
    bool m_bAbove = true;
    platform::RectF m_rcText;
    platform::RectF m_rcClient;
    platform::PointF m_ptArrow;
    CRect m_WindowRect;  // screen
    CString m_strFontName = "Verdana";
    float m_fFontSize = 8.0f;  // points

    static constexpr platform::ARGB kColourKey = 0xFFF0FFFF;
    static constexpr platform::ARGB kFill = 0xFFFFFFE0;
    static constexpr int kGap = 5;

private:
    void LayoutWindow(const CRect& anchor, const CString& measure, int lines);
    platform::GraphicsPath Balloon() const;
    std::unique_ptr<platform::PopupWindow> m_popup;
};

}  // namespace SliderGdi
