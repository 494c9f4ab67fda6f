#pragma once
// The about box's credits: group after group of lines revealed behind a
// sweeping cursor after a short scramble, over falling green letters and a
// few flickering ones, on a black character grid. Five window timers drive
// it; everything is drawn into two cell layers kept here, so the whole
// animation runs without a display. The toolkit only paints the frame layer.
#include <functional>
#include <vector>

#include "platform/core/Array.h"
#include "platform/ui/Wnd.h"

namespace tessarin {

// What the control needs of its font: "Courier", 14 high, bold.
struct CreditsFont {
    int avgCharWidth = 8;
    int charHeight = 14;
    // The pixel width of a line; without one, the average width per byte.
    std::function<int(const CString&)> textWidth;

    int TextWidth(const CString& s) const
    {
        return textWidth ? textWidth(s) : s.GetLength() * avgCharWidth;
    }
};

// One cell of a layer: a character in a colour on black, a cell filled with
// the colour (code 1), or black.
struct CreditsCell {
    char ch = 0;
    COLORREF colour = 0;
    bool filled = false;

    bool operator==(const CreditsCell&) const = default;
};

// A text drawn from a cell's left edge (a single character centred in it),
// with the cells under it filled black first.
struct CreditsText {
    int col = 0;
    int row = 0;
    CString text;
    COLORREF colour = 0;
};

}  // namespace tessarin

class CCreditsCtrl : public CWnd {
public:
    static constexpr COLORREF kRainGreen = RGB(0, 255, 0);
    static constexpr COLORREF kTextColour = RGB(128, 128, 255);
    static constexpr char kControlChar = '\x01';

    CCreditsCtrl();
    ~CCreditsCtrl() override;

    // Before Create: the measures of the font the toolkit draws with.
    void SetFontMetrics(const tessarin::CreditsFont& font) { m_Font = font; }
    // A child window of the rectangle's size; starts the group and rain timers.
    BOOL Create(const CRect& rect, CWnd* pParentWnd, UINT nID);
    // Told after each composed frame (the owner repaints the area).
    void SetOnFrame(std::function<void()> onFrame) { m_OnFrame = std::move(onFrame); }

    // The line list the owner fills; a line starting with U+0001 holds the
    // group before it for the seconds that follow it.
    CStringArray m_Lines;

    // Settings, fixed at construction.
    int m_nGroupTimerPeriod = 5;  // x 100 ms
    int m_nDefaultHold = 5;       // seconds
    int m_nScrambleTries = 20;
    bool m_bCursorOn = true;
    int m_nCursorChar = 1;

    // Grid and state, as the timers leave them.
    int CellWidth() const { return m_nCellWidth; }
    int CellHeight() const { return m_nCellHeight; }
    int Columns() const { return m_nCols; }
    int Rows() const { return m_nRows; }
    CSize ClientSize() const { return m_ClientSize; }
    int GroupFirst() const { return m_nGroupFirst; }
    int GroupLast() const { return m_nGroupLast; }
    int HoldSeconds() const { return m_nHold; }
    int CurrentLine() const { return m_nCurrentLine; }
    const CString& Revealed() const { return m_strRevealed; }
    const std::vector<CPoint>& LineCells() const { return m_LineCells; }
    CPoint Cursor() const { return CPoint(m_nCursorCol, m_nCursorRow); }
    bool TimerRunning(int id) const { return (m_nRunning & (1u << id)) != 0; }

    struct RainColumn {
        bool active = false;
        int head = 0;
        int end = 0;
        char ch = ' ';
    };
    struct Sparkle {
        bool active = false;
        int life = 0;
        int col = 0;
        int row = 0;
        char ch = 'a';
    };
    const std::vector<RainColumn>& Rain() const { return m_Rain; }
    int ActiveRain() const { return m_nActiveRain; }
    const std::vector<Sparkle>& Sparkles() const { return m_Sparkles; }
    int ActiveSparkles() const { return m_nActiveSparkles; }

    // The layers: cells row by row (columns x rows), and the frame's texts
    // and cursor drawn over its cells.
    const std::vector<tessarin::CreditsCell>& RainLayer() const { return m_RainLayer; }
    const std::vector<tessarin::CreditsCell>& FrameCells() const { return m_FrameCells; }
    const std::vector<tessarin::CreditsText>& FrameTexts() const { return m_FrameTexts; }
    // The cursor in the frame: one character at its cell (code 1 fills the
    // cell); empty while the cursor is off.
    const tessarin::CreditsText& FrameCursor() const { return m_FrameCursor; }
    const tessarin::CreditsCell& RainAt(int col, int row) const;
    const tessarin::CreditsFont& Font() const { return m_Font; }

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    void StartTimer(int id, UINT ms);
    void StopTimer(int id);
    int Random(int count);  // 0 .. count-1; 0 when there is nothing to pick
    char RandomGlyph();     // codes 32 to 63
    char RandomLetter();
    bool IsControlLine(int index) const;

    void NextGroup();
    void RevealTick();
    void CursorTick();
    void RainTick();
    void UpdateSparkles();
    void Compose();

    tessarin::CreditsCell* Cell(std::vector<tessarin::CreditsCell>& layer, int col, int row);
    void DrawHead(RainColumn& c, int col);
    void DrawTrail(const RainColumn& c, int col);
    void StartLine(int index);

    tessarin::CreditsFont m_Font;
    std::function<void()> m_OnFrame;
    CSize m_ClientSize;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nCols = 0;
    int m_nRows = 0;

    bool m_bFirstGroup = true;
    int m_nGroupFirst = 0;
    int m_nGroupLast = -1;
    int m_nHold = 5;
    std::vector<CPoint> m_LineCells;
    int m_nCurrentLine = -1;
    CString m_strRevealed;
    std::vector<int> m_Tries;
    int m_nCursorCol = 0;
    int m_nCursorRow = 0;

    std::vector<RainColumn> m_Rain;
    int m_nActiveRain = 0;
    std::vector<Sparkle> m_Sparkles;
    int m_nActiveSparkles = 0;

    std::vector<tessarin::CreditsCell> m_RainLayer;
    std::vector<tessarin::CreditsCell> m_FrameCells;
    std::vector<tessarin::CreditsText> m_FrameTexts;
    tessarin::CreditsText m_FrameCursor;
    unsigned m_nRunning = 0;
};
