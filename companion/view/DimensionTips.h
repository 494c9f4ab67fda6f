#pragma once
// The two tips beside the cursor while an element is drawn, with the typed
// entry they take: digits go into the active tip, Tab switches tips, Enter
// fixes the value ("I" takes it as inches, "M" as millimetres), and fixed
// values replace what the mouse gives for the next point: a length and an
// angle, a width and a height, a radius, or two coordinates.
#include "companion/controls/NumericLocale.h"
#include "companion/kernel/GLPoint.h"
#include "companion/view/TipWnd.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CPlumoView;

class CDimensionTips {
public:
    // Tip layouts: what the two tips measure.
    enum Layout {
        layoutLengthAngle = 0,
        layoutRadiusDiameter = 2,
        layoutXY = 3,
        layoutArcRadius = 5,
        layoutWidthHeight = 7,
        layoutRuler = 8
    };
    static constexpr int kTipIds[2] = {327, 329};

    CDimensionTips();

    // The two tips, hidden, on the view's window.
    void CreateTips(CPlumoView* view);
    void SetTipText(int index, const CString& text);
    // Client points of the last press and of the mouse, the layout and the
    // direction typed angles are measured from.
    void SetContext(CPoint press, CPoint mouse, int layout, const GLPoint& refDir);
    void PositionTips();
    // Shows the placed tips while the view has the keyboard focus.
    void RepaintTips();
    // Hidden, tip 0 active again; typed and fixed values stay.
    void HideTips();
    // Typed and fixed values of both tips go: a press uses them once.
    void ResetEntry();
    bool IsTyping() const;
    void OnKey(UINT vk);
    // The point to use instead of current, start being the last press point.
    GLPoint ApplyTypedDimension(const GLPoint& start, const GLPoint& current);

    // The fixed value's number, 0 when not fixed.
    double FixedValue(int index) const;

    NumericLocale m_locale;
    int m_nLayout = layoutXY;
    int m_nMaxDecimals = 2;
    bool m_bCreated = false;
    CTipWnd m_tips[2];
    CPoint m_ptPress;
    CPoint m_ptMouse;
    CPoint m_ptTip0, m_ptTip1;
    GLPoint m_refDir;
    int m_nActiveTip = 0;
    bool m_bShown = false;
    bool m_bPairShown = false;

private:
    void NextTip();
    void Enter(bool& repaint);
    void CommitTypedValues();
    GLPoint ApplyAbsoluteXY(const GLPoint& current) const;
    GLPoint ApplyRelativeXY(const GLPoint& start, const GLPoint& current) const;
    GLPoint ApplyLengthAngle(const GLPoint& start, const GLPoint& current) const;
    double GetTypedRadius() const;
    void ArcByRadius(double radius);
    CString Suffix(int index) const;

    CPlumoView* m_pView = nullptr;
};
