/*
 * Runs the credits as a state machine stepped by timer ticks. Create sizes the grid and starts the
 * rain and a short wait; NextGroup then picks a run of lines, StartLine and RevealTick uncover
 * them one after another while CursorTick moves the cursor, and the hold leads back to NextGroup.
 * The rain builds up in its own layer, on its own timer. Compose copies that layer and lays
 * sparkles, texts and cursor over the copy, so what is drawn on top never damages the rain.
 */
#include "main/app/CreditsCtrl.h"

#include <algorithm>
#include <ctime>

#include "platform/core/CrtRand.h"
#include "platform/core/Numbers.h"
#include "platform/ui/ControlState.h"

using tessarin::CreditsCell;
using tessarin::CreditsText;

namespace {

// The ids are also bit positions in m_nRunning, so they must stay distinct and small enough to
// shift an unsigned by.
enum : int { kGroupTimer = 0, kRevealTimer = 1, kCursorTimer = 2, kRainTimer = 3, kHoldTimer = 4 };

const platform::DialogTemplate& EmptyTemplate()
{
    static const platform::DialogTemplate t{0, "", {}};
    return t;
}

}  // namespace

CCreditsCtrl::CCreditsCtrl()
{
    platform::CrtSrand(static_cast<unsigned>(std::time(nullptr)));
}

CCreditsCtrl::~CCreditsCtrl()
{
    // Done here because an override such as OnDestroy can no longer be reached once the base
    // destructor runs.
    DestroyWindow();
}

BOOL CCreditsCtrl::Create(const CRect& rect, CWnd* pParentWnd, UINT nID)
{
    // The owner shows it inside its own view; the control itself has none.
    platform::ViewFactory* saved = platform::SetViewFactory(nullptr);
    bool ok = CreateFromTemplate(EmptyTemplate(), pParentWnd, nID);
    // Put back before the result is checked, so a failed creation does not leave the factory
    // cleared for other windows.
    platform::SetViewFactory(saved);
    if (!ok) return FALSE;
    m_visible = true;
    m_ClientSize = CSize(std::max(0, rect.Width()), std::max(0, rect.Height()));
    m_nCellWidth = std::max(1, m_Font.avgCharWidth + 2);
    m_nCellHeight = std::max(1, m_Font.charHeight);
    // The extra column and row cover the remainder the division drops: 405 pixels at 10 a cell
    // give 41 columns, the last one half visible.
    m_nCols = m_ClientSize.cx / m_nCellWidth + 1;
    m_nRows = m_ClientSize.cy / m_nCellHeight + 1;
    const size_t cells = static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows);
    m_RainLayer.assign(cells, CreditsCell{});
    m_FrameCells = m_RainLayer;
    m_Rain.assign(static_cast<size_t>(m_nCols), RainColumn{});
    m_nActiveRain = 0;
    // The product is cut to a whole number: 41 columns give 12 records, 3 columns or fewer give
    // none.
    m_Sparkles.assign(static_cast<size_t>(m_nCols * 0.3), Sparkle{});
    m_nActiveSparkles = 0;
    // Parked past the last column until the first group starts.
    m_nCursorCol = m_nCols;
    m_nCursorRow = 0;
    m_bFirstGroup = true;
    StartTimer(kGroupTimer, static_cast<UINT>(m_nGroupTimerPeriod * 100));
    StartTimer(kRainTimer, 40);
    return TRUE;
}

void CCreditsCtrl::OnDestroy()
{
    m_nRunning = 0;
}

void CCreditsCtrl::StartTimer(int id, UINT ms)
{
    SetTimer(static_cast<UINT_PTR>(id), ms);
    m_nRunning |= 1u << id;
}

void CCreditsCtrl::StopTimer(int id)
{
    KillTimer(static_cast<UINT_PTR>(id));
    m_nRunning &= ~(1u << id);
}

int CCreditsCtrl::Random(int count)
{
    // A range that has shrunk to nothing (a grid of one or two rows) picks 0
    // instead of taking a modulo by zero.
    return count > 0 ? platform::CrtRand() % count : 0;
}

char CCreditsCtrl::RandomGlyph()
{
    return static_cast<char>(32 + Random(32));
}

char CCreditsCtrl::RandomLetter()
{
    return static_cast<char>('a' + Random(26));
}

bool CCreditsCtrl::IsControlLine(int index) const
{
    const CString& line = m_Lines[index];
    return !line.IsEmpty() && line[0] == kControlChar;
}

const CreditsCell& CCreditsCtrl::RainAt(int col, int row) const
{
    static const CreditsCell black;
    if (col < 0 || row < 0 || col >= m_nCols || row >= m_nRows) return black;
    return m_RainLayer[static_cast<size_t>(row) * static_cast<size_t>(m_nCols) +
                       static_cast<size_t>(col)];
}

// Returns null outside the grid, so rain and sparkles may hold positions past the edge and simply
// go undrawn.
CreditsCell* CCreditsCtrl::Cell(std::vector<CreditsCell>& layer, int col, int row)
{
    if (col < 0 || row < 0 || col >= m_nCols || row >= m_nRows) return nullptr;
    return &layer[static_cast<size_t>(row) * static_cast<size_t>(m_nCols) +
                  static_cast<size_t>(col)];
}

void CCreditsCtrl::OnTimer(UINT_PTR nIDEvent)
{
    switch (static_cast<int>(nIDEvent)) {
        case kGroupTimer:
            // No frame is composed here; the new group first shows at the next tick of another
            // timer.
            NextGroup();
            return;
        case kRevealTimer:
            RevealTick();
            break;
        case kCursorTimer:
            CursorTick();
            break;
        case kRainTimer:
            RainTick();
            break;
        case kHoldTimer:
            UpdateSparkles();
            break;
        default:
            return;
    }
    Compose();
}

void CCreditsCtrl::NextGroup()
{
    const int n = static_cast<int>(m_Lines.GetSize());
    // Adding 2 steps over the control line that closed the last group. With lines A, B, a control
    // line and C, the groups are 0..1 and 3..3; the next start would be 5, past the end, and wraps
    // to 0.
    int first = m_bFirstGroup ? 0 : m_nGroupLast + 2;
    if (first >= n) first = 0;
    m_bFirstGroup = false;
    // A group with no control line after it runs to the end of the list and takes the default
    // hold.
    int last = n - 1;
    int hold = m_nDefaultHold;
    for (int i = first; i < n; ++i) {
        if (!IsControlLine(i)) continue;
        last = i - 1;
        CString seconds = m_Lines[i].Mid(1);
        seconds.TrimLeft();
        hold = platform::ParseInt(seconds.str());
        break;
    }
    m_nGroupFirst = first;
    m_nGroupLast = last;
    m_nHold = hold;

    // An empty list, a leading control line or two in a row give a group of no lines.
    const int count = std::max(0, last - first + 1);
    m_LineCells.clear();
    for (int k = 0; k < count; ++k) {
        // Centres the line in pixels, then rounds down to a cell: 160 pixels of text in 400, at 10
        // a cell, start at column 12. For the rows, 5 lines on 20 rows start at row 7.
        int col = (m_ClientSize.cx - m_Font.TextWidth(m_Lines[first + k])) / 2 / m_nCellWidth;
        int row = k + (m_nRows - count - 1) / 2;
        m_LineCells.emplace_back(col, row);
    }
    // Window timers repeat, so the group timer is stopped by hand to fire once per group; the end
    // of the reveal starts it again.
    StopTimer(kGroupTimer);
    StopTimer(kHoldTimer);
    if (count == 0) {
        // Nothing to reveal: straight to the hold, so the sparkles keep going.
        m_nCurrentLine = -1;
        m_strRevealed.Empty();
        m_Tries.clear();
        StartTimer(kGroupTimer, static_cast<UINT>(std::max(m_nHold * 1000, 10)));
        StartTimer(kHoldTimer, 10);
        return;
    }
    StartTimer(kRevealTimer, 10);
    StartLine(first);
}

// Needs m_LineCells already filled for the group. With the cursor off, its column stays at
// m_nCols, which RevealTick takes as a finished sweep.
void CCreditsCtrl::StartLine(int index)
{
    m_nCurrentLine = index;
    m_strRevealed.Empty();
    m_Tries.clear();
    if (m_bCursorOn) {
        m_nCursorCol = 0;
        m_nCursorRow = m_LineCells[static_cast<size_t>(index - m_nGroupFirst)].y;
        StartTimer(kCursorTimer, 30);
    }
}

// Advances every uncovered character of the current line by one step. The line is done only when a
// whole pass changes nothing and the cursor has left the grid; then the next line starts, or the
// hold does after the last.
void CCreditsCtrl::RevealTick()
{
    UpdateSparkles();
    if (m_bCursorOn && m_nCursorChar != 1) m_nCursorChar = RandomGlyph();
    if (m_nCurrentLine < m_nGroupFirst || m_nCurrentLine > m_nGroupLast) return;

    const CString& line = m_Lines[m_nCurrentLine];
    const int start = m_LineCells[static_cast<size_t>(m_nCurrentLine - m_nGroupFirst)].x;
    bool changed = false;
    bool reachedEnd = true;
    // Once the cursor has left the grid it holds nothing back: a line with more
    // characters than cells right of its start would otherwise never finish
    // and the credits would stop at it.
    const bool sweeping = m_bCursorOn && m_nCursorCol < m_nCols;
    for (int i = 0; i < line.GetLength(); ++i) {
        // Characters appear only in cells the cursor has passed: with the line starting at column
        // 12 and the cursor at 15, indexes 0 to 2 are open.
        if (sweeping && i >= m_nCursorCol - start) {
            reachedEnd = false;
            break;
        }
        if (i >= m_strRevealed.GetLength()) {
            m_strRevealed.AppendChar(RandomGlyph());
            m_Tries.push_back(0);
            // Once its tries are used up, the character is set to the real one. One that matches
            // by chance before that stays put, which only codes 32 to 63 can do.
            changed = true;
        } else if (m_Tries[static_cast<size_t>(i)] >= m_nScrambleTries) {
            if (m_strRevealed[i] != line[i]) {
                m_strRevealed.SetAt(i, line[i]);
                changed = true;
            }
        } else if (m_strRevealed[i] != line[i]) {
            m_strRevealed.SetAt(i, RandomGlyph());
            ++m_Tries[static_cast<size_t>(i)];
            changed = true;
        }
    }
    if (!reachedEnd || changed || (m_bCursorOn && m_nCursorCol < m_nCols)) return;
    if (m_nCurrentLine < m_nGroupLast) {
        StartLine(m_nCurrentLine + 1);
        return;
    }
    StopTimer(kRevealTimer);
    // The lower bound of 10 ms also covers a control line that asks for zero or negative seconds.
    StartTimer(kGroupTimer, static_cast<UINT>(std::max(m_nHold * 1000, 10)));
    StartTimer(kHoldTimer, 10);
}

void CCreditsCtrl::CursorTick()
{
    ++m_nCursorCol;
    // The column stays at m_nCols, off the grid, which is what RevealTick waits for before it ends
    // the line.
    if (m_nCursorCol >= m_nCols) StopTimer(kCursorTimer);
}

void CCreditsCtrl::DrawHead(RainColumn& c, int col)
{
    // A blank column stays blank for its whole fall, while the others change letter at each step.
    if (c.ch != ' ') c.ch = RandomLetter();
    if (CreditsCell* cell = Cell(m_RainLayer, col, c.head)) {
        // A blank head wipes the cells it falls through.
        *cell = CreditsCell{c.ch, kRainGreen, c.ch == '\x01'};
    }
}

void CCreditsCtrl::DrawTrail(const RainColumn& c, int col)
{
    const COLORREF red = RGB(75 + Random(76), 0, 0);
    CreditsCell* cell = Cell(m_RainLayer, col, c.head - 1);
    if (!cell || c.ch == ' ') return;
    // The same letter over the one the head left there, now in red.
    *cell = CreditsCell{c.ch, red, false};
}

// Starts at most one column a tick, then moves all the active ones down a cell. A new column is
// drawn here and moved again by the loop, so it covers two cells in its first tick.
void CCreditsCtrl::RainTick()
{
    if (m_nActiveRain < m_nCols) {
        int col = 0;
        // The picks are limited, so a nearly full grid cannot stall the tick; if they all hit
        // active columns, none starts.
        for (int pick = 0; pick < m_nCols + 1; ++pick) {
            col = Random(m_nCols);
            if (!m_Rain[static_cast<size_t>(col)].active) break;
        }
        RainColumn& c = m_Rain[static_cast<size_t>(col)];
        if (!c.active) {
            c.active = true;
            ++m_nActiveRain;
            c.head = Random(2) == 0 ? Random(m_nRows - 2) : 0;
            c.end = m_nRows;
            // Half the columns stop early, after at least 3 cells unless the grid ends first: with
            // 10 rows and head 4, the end is 7 to 10.
            if (Random(2) == 0)
                c.end = std::min(m_nRows, c.head + Random(m_nRows - c.head - 2) + 3);
            c.ch = Random(5) == 0 ? ' ' : RandomLetter();
            DrawHead(c, col);
            ++c.head;
        }
    }
    for (int col = 0; col < m_nCols; ++col) {
        RainColumn& c = m_Rain[static_cast<size_t>(col)];
        if (!c.active) continue;
        // Must come before DrawHead, which changes the letter, and before the end check, so that
        // the last head turns red too.
        DrawTrail(c, col);
        if (c.head >= c.end) {
            c.active = false;
            --m_nActiveRain;
            continue;
        }
        DrawHead(c, col);
        ++c.head;
    }
}

// Runs from either the reveal or the hold timer, both at 10 ms, so sparkles keep their pace across
// the two phases. A life of 300 to 800 counts these ticks.
void CCreditsCtrl::UpdateSparkles()
{
    const int records = static_cast<int>(m_Sparkles.size());
    if (m_nActiveSparkles < records && Random(101) == 0) {
        int pick = 0;
        for (int n = 0; n < records + 1; ++n) {
            pick = Random(records);
            if (!m_Sparkles[static_cast<size_t>(pick)].active) break;
        }
        Sparkle& s = m_Sparkles[static_cast<size_t>(pick)];
        if (!s.active) {
            s.active = true;
            ++m_nActiveSparkles;
            s.life = 300 + Random(501);
            // The pick may land one past the last column or row; such a sparkle lives out its time
            // unseen.
            s.col = Random(m_nCols + 1);
            s.row = Random(m_nRows + 1);
        }
    }
    for (Sparkle& s : m_Sparkles) {
        if (!s.active) continue;
        if (s.life < 1) {
            s.active = false;
            --m_nActiveSparkles;
            continue;
        }
        s.ch = RandomLetter();
        --s.life;
    }
}

void CCreditsCtrl::Compose()
{
    m_FrameCells = m_RainLayer;
    for (const Sparkle& s : m_Sparkles)
        if (s.active)
            if (CreditsCell* cell = Cell(m_FrameCells, s.col, s.row))
                *cell = CreditsCell{s.ch, kRainGreen, false};
    m_FrameTexts.clear();
    for (int i = m_nGroupFirst; i <= m_nGroupLast; ++i) {
        // Lines after the current one are still hidden; a current line of -1, in an empty group,
        // shows none.
        if (i > m_nCurrentLine || m_nCurrentLine < m_nGroupFirst) break;
        const CPoint at = m_LineCells[static_cast<size_t>(i - m_nGroupFirst)];
        const CString& text = i < m_nCurrentLine ? m_Lines[i] : m_strRevealed;
        if (!text.IsEmpty()) m_FrameTexts.push_back(CreditsText{at.x, at.y, text, kTextColour});
    }
    m_FrameCursor = CreditsText{};
    if (m_bCursorOn)
        m_FrameCursor = CreditsText{m_nCursorCol, m_nCursorRow,
                                    CString(static_cast<char>(m_nCursorChar)), kTextColour};
    if (m_OnFrame) m_OnFrame();
}
