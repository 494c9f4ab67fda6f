#pragma once
// A device context that records: owner-drawn controls paint into it, the
// toolkit's renderer draws the recorded operations, and tests read them. The
// text metrics are what the renderer measured for the control's font (fixed
// ones headless).
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/String.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Font.h"

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// DrawEdge and DrawFrameControl.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT BF_RECT = 0x000F;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_INACTIVE = 0x0100;

// System colours (GetSysColor indexes).
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_HOTLIGHT = 26;
// The toolkit's colour for an index, or the classic defaults headless.
COLORREF GetSysColor(int index);

// Metrics: the thin border is one pixel, icons are 32 pixels, a drag starts
// beyond 4 pixels.
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
int GetSystemMetrics(int index);

namespace platform {

class Graphics;

// A bitmap's pixels: RGBA rows top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<BYTE> rgba;
    bool Empty() const { return width <= 0 || height <= 0; }
    BYTE* At(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const BYTE* At(int x, int y) const
    {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
    COLORREF Colour(int x, int y) const
    {
        const BYTE* p = At(x, y);
        return RGB(p[0], p[1], p[2]);
    }
    void SetColour(int x, int y, COLORREF c)
    {
        BYTE* p = At(x, y);
        p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c), p[3] = 255;
    }
};

using SysColorFn = COLORREF (*)(int index, COLORREF fallback);
// Installed by the toolkit's layer; null restores the defaults.
SysColorFn SetSysColors(SysColorFn fn);

// The extent of one line of text in a logical font (face, LOGFONT height,
// weight, slant). The toolkit installs its measurer; headless the metrics are
// fixed: a character 0.55 and a line 1.25 of the character height.
using TextMeasureFn = CSize (*)(const CString& face, int height, int weight, bool italic,
                                const CString& text);
TextMeasureFn SetTextMeasure(TextMeasureFn fn);
CSize MeasureText(const CString& face, int height, int weight, bool italic, const CString& text);

struct DrawOp {
    enum Kind {
        Line,       // from rect's top-left to its bottom-right, the end point not drawn
        FillRect,   // colour
        FrameRect,  // a one-pixel outline in colour
        Text,       // text in rect with format, colour, background when opaque
        FocusRect,  // the dotted focus outline
        Edge,       // a 3D edge: style the EDGE_ bits
        CheckBox,   // a check box: style the DFCS_ state
        Image,      // image index of imageList, style the drawing style, back the blend colour
        Bitmap,     // source of bitmap into rect, scaled when the sizes differ; style kSmooth
        Graphics,   // an anti-aliased drawing, in the control's coordinates
        ClipPush,   // drawing limited to rect (and to the clips around it) until ClipPop
        ClipPop,
    };
    Kind kind = FillRect;
    CRect rect;
    COLORREF colour = 0;
    COLORREF back = 0;
    bool opaque = false;
    CString text;
    UINT format = 0;
    int weight = 400;
    bool italic = false;
    UINT style = 0;
    int image = -1;
    const void* imageList = nullptr;
    CRect source;
    std::shared_ptr<const Pixels> bitmap;
    std::shared_ptr<const platform::Graphics> graphics;
    // Text in a selected font: its face and LOGFONT height; none: the window's font.
    CString face;
    int fontHeight = 0;
    bool hasFont = false;
    static constexpr UINT kSmooth = 1;  // filtered scaling, as a photograph wants
};

// The text DrawText shows: without DT_NOPREFIX "&&" shows one ampersand and a
// single one only marks the next character.
CString DisplayedText(const CString& text, UINT format);

}  // namespace platform

class CDC {
public:
    static CDC* FromHandle(HDC dc) { return dc; }

    std::vector<platform::DrawOp> m_ops;
    // Set by whoever made the context: the font's line height and average width.
    int m_textHeight = 16;
    int m_charWidth = 7;

    COLORREF SetTextColor(COLORREF c) { return std::exchange(m_textColour, c); }
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF c) { return std::exchange(m_backColour, c); }
    COLORREF GetBkColor() const { return m_backColour; }
    int SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }
    int GetBkMode() const { return m_bkMode; }
    // The font's weight and slant (FW_BOLD 700, FW_NORMAL 400).
    void SetFontStyle(int weight, bool italic)
    {
        m_weight = weight;
        m_italic = italic;
    }
    int GetFontWeight() const { return m_weight; }
    bool GetFontItalic() const { return m_italic; }
    // Text is measured and drawn in the font (its weight and slant too) until
    // another is selected; null goes back to the window's font. Returns the
    // previous one.
    const CFont* SelectObject(const CFont* font);
    // The pen of MoveTo/LineTo: solid, one pixel; returns the previous colour.
    COLORREF SelectPenColor(COLORREF c) { return std::exchange(m_penColour, c); }

    void FillSolidRect(const CRect& r, COLORREF c);
    void FrameRect(const CRect& r, COLORREF c);
    void MoveTo(int x, int y) { m_at = CPoint(x, y); }
    void LineTo(int x, int y);
    // Records the text; returns the height it takes (lines x line height).
    int DrawText(const CString& text, const CRect& r, UINT format);
    void DrawFocusRect(const CRect& r);
    void DrawEdge(const CRect& r, UINT edge, UINT flags);
    void DrawFrameControl(const CRect& r, UINT type, UINT state);
    void DrawImage(const void* imageList, int index, const CRect& r, UINT style, COLORREF blend);
    // Pixels of bitmap from (sx, sy), unscaled, clipped to the bitmap.
    void BitBlt(int x, int y, int w, int h, const std::shared_ptr<const platform::Pixels>& bitmap,
                int sx, int sy);
    // The source rectangle of bitmap scaled into the destination.
    void StretchBlt(int x, int y, int w, int h,
                    const std::shared_ptr<const platform::Pixels>& bitmap, int sx, int sy, int sw,
                    int sh, UINT style = 0);
    CSize GetTextExtent(const CString& text) const;
    void DrawGraphics(std::shared_ptr<const platform::Graphics> graphics);
    void PushClip(const CRect& r);
    void PopClip();

private:
    COLORREF m_textColour = 0;
    COLORREF m_backColour = 0xFFFFFF;
    COLORREF m_penColour = 0;
    const CFont* m_font = nullptr;
    LOGFONT m_logFont;
    int m_bkMode = OPAQUE;
    int m_weight = 400;
    bool m_italic = false;
    CPoint m_at;
};
