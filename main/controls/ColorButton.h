#pragma once
// An owner-drawn push button whose face shows a colour: face, a 3D frame,
// its caption and the focus rectangle, drawn from seven colours.
#include "platform/ui/OwnerDrawButton.h"

class CColorButton : public COwnerDrawButton {
public:
    CColorButton();
    CColorButton(COLORREF text, COLORREF face);
    CColorButton(COLORREF text, COLORREF face, COLORREF disabledFace);
    CColorButton(COLORREF text, COLORREF face, COLORREF disabledFace, COLORREF light,
                 COLORREF highlight, COLORREF shadow, COLORREF darkShadow);

    // Store the colours and, when the window exists, repaint the button.
    void SetColors(COLORREF text, COLORREF face);
    void SetColors(COLORREF text, COLORREF face, COLORREF disabledFace);
    void SetColors(COLORREF text, COLORREF face, COLORREF disabledFace, COLORREF light,
                   COLORREF highlight, COLORREF shadow, COLORREF darkShadow);
    // The system's colours, without repainting.
    void SetDefaultColors();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // A button made at run time is made owner-drawn.
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);

    COLORREF m_TextColor = 0;
    COLORREF m_FaceColor = 0;
    COLORREF m_DisabledFaceColor = 0;
    COLORREF m_LightColor = 0;
    COLORREF m_HighlightColor = 0;
    COLORREF m_ShadowColor = 0;
    COLORREF m_DarkShadowColor = 0;

protected:
    // Flags: 4 a black outline, 2 raised, 1 pressed.
    void DrawFrame(CDC* dc, CRect rect, int flags);
    void DrawLine(CDC* dc, long x1, long y1, long x2, long y2, COLORREF colour);
    void DrawButtonText(CDC* dc, const CRect& rect, const CString& caption, COLORREF colour);
    void FillSolid(CDC* dc, const CRect& rect, COLORREF colour);
    DECLARE_MESSAGE_MAP()

private:
    void Outline(CDC* dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight);
};
