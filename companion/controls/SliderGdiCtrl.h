#pragma once
// The companion's anti-aliased value slider that takes over a trackbar of a
// dialog: a gradient background, a groove with its caption, a thumb, the value
// (in the groove or a box of its own), dragging, clicks and six keys; changes
// reach the parent as WM_NOTIFY code 5, the end of a gesture as code 8 and the
// mouse let go after a drag as the capture-released code. A
// right click shows a balloon with the value above (or below) the thumb.
#include <memory>

#include "companion/controls/SlideTipWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UserInput.h"

namespace SliderGdi {

class CSliderGdiCtrl : public CSliderCtrl, public platform::OwnerDrawn {
public:
    enum { kInt = 3, kFloat = 7, kDouble = 8 };
    enum { kChanged = 5, kEndTrack = 8 };
    // The common controls' "capture released" code (NM_RELEASEDCAPTURE): sent
    // after code 8 when the button comes up on a gesture that held the mouse.
    static constexpr UINT kReleasedCapture = static_cast<UINT>(-16);
    enum State { kLayoutPending = 0, kNormal = 1, kActive = 2, kHot = 3 };
    static constexpr platform::ARGB kBodyColour = 0xFF5B7ACA;

    explicit CSliderGdiCtrl(int valueType = kDouble);
    ~CSliderGdiCtrl() override;

    BOOL SetRange(double minimum, double maximum, int decimals, double value, BOOL redraw = FALSE);
    BOOL SetPos(double value, BOOL redraw = FALSE);
    double GetPos() const;
    double GetUnit() const;
    int GetDecimals() const { return m_nDecimals; }
    void SetCaption(const CString& caption, BOOL redraw = FALSE);
    // The caption stored, the layout pending, redrawn when asked.
    void StoreCaption(const CString& caption, BOOL redraw = FALSE);
    const CString& Caption() const { return m_strCaption; }
    double GetMin() const { return m_dMin; }
    double GetMax() const { return m_dMax; }
    // False while nothing is laid out.
    bool ValueToX(double value, float& x) const;
    bool XToValue(float x, double& value) const;

    // The value rounded to d decimals (negative d rounds to tens ...).
    static double RoundToDecimals(double x, int decimals);
    // The value's text for the current decimals, rounded first when asked.
    CString FormatValue(double x, bool round = true) const;
    // Digits the value type has left after the integer digits of magnitude m.
    int MaxDecimals(double m) const;

    // What a paint draws: lays out first while the state is 0.
    void Draw(platform::Graphics& g, const CRect& client);
    void PaintClient(CDC& dc, const CRect& client) override;
    // A trackbar's height with room for a readable caption.
    CSize PreferredSize() const override { return CSize(160, 28); }

    int State() const { return m_nState; }
    double RawPos() const { return m_dPos; }
    const CString& ValueText() const { return m_strValue; }
    SlideTipWnd* Tip() const { return m_pTipWnd.get(); }
    const platform::RectF& GrooveRect() const { return m_rcGroove; }
    const platform::RectF& TrackRect() const { return m_rcTrack; }
    const platform::RectF& ThumbRect() const { return m_rcThumb; }
    const platform::RectF& ValueBoxRect() const { return m_rcValueBox; }
    const platform::RectF& BoundsRect() const { return m_rcBounds; }
    float FontSize() const { return m_fFontSize; }
    // "Val = " and the widest value, or the caption when longer.
    CString TipMeasureText(int& lines) const;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    bool IsFloating() const { return m_nValueType > 6; }
    bool NavigationKeyDown() const;
    CString WidestValueText() const;
    bool TextFits(const CString& text, const platform::RectF& r) const;
    platform::FontSpec Font() const;
    // State 0 and a layout at the next paint. The pointer may leave or pass
    // by before that paint and change the state: the layout stays due.
    void RequestLayout();
    void Layout(const CRect& client);
    void LayoutBoxes();
    void Redraw();
    void Notify(UINT code);
    void SetValueFromX(float x);
    CPoint ScreenOrigin() const;
    CRect GrooveScreenRect() const;
    float ThumbCentreX() const;
    void RequestLeave();
    void DestroyTip();
    void UpdateTip(bool redraw = true);
    void RelayoutTip();
    void ReleaseMouse();

    void DrawBackground(platform::Graphics& g) const;
    void DrawValueBox(platform::Graphics& g) const;
    void DrawBar(platform::Graphics& g) const;
    void DrawThumb(platform::Graphics& g);

    float m_fMaxFontPx = 0, m_fMinFontPx = 0;
    int m_nValueType;
    int m_nState = kLayoutPending;
    bool m_bLayoutDue = true;
    CString m_strCaption;
    CString m_strValue;
    double m_dScale = 0;
    double m_dMin = 0.0, m_dMax = 255.0, m_dPos = 0.0;
    platform::RectF m_rcBounds, m_rcValueBox, m_rcTrack, m_rcThumb, m_rcGroove;
    platform::ARGB m_clrBody = kBodyColour;
    platform::StringFormat m_format;
    int m_nFontStyle = 0;
    CString m_strFontName = "Palatino Linotype";
    float m_fFontSize = 12;
    int m_bLeaveTracking = 0;
    int m_nDecimals;
    int m_nMaxDigits;
    float m_fDpiY = 96;
    std::unique_ptr<SlideTipWnd> m_pTipWnd;
};

// The slider of one value type: int, float or double.
template <class T>
class CSliderGdiCtrlT : public CSliderGdiCtrl {
public:
    CSliderGdiCtrlT() : CSliderGdiCtrl(Code()) {}
    BOOL SetPos(T value, BOOL redraw = FALSE)
    {
        return CSliderGdiCtrl::SetPos(static_cast<double>(value), redraw);
    }
    BOOL SetRange(T minimum, T maximum, int decimals, T value, BOOL redraw = FALSE)
    {
        return CSliderGdiCtrl::SetRange(static_cast<double>(minimum), static_cast<double>(maximum),
                                        decimals, static_cast<double>(value), redraw);
    }

private:
    static constexpr int Code()
    {
        if constexpr (std::is_same_v<T, int>) return kInt;
        if constexpr (std::is_same_v<T, float>) return kFloat;
        return kDouble;
    }
};

}  // namespace SliderGdi
