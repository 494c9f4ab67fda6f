/*
 * Draws the state of a CCreditsCtrl with wxWidgets. Metrics measures the font so that the control
 * can size its grid to it; Paint then reads the control's composed layers without changing them.
 * Two bitmaps are kept between paints: one holds the cells and is updated only where they differ
 * from m_Painted, the other is rebuilt each time from the first with texts and cursor on top. The
 * finished picture goes to the target in one copy.
 */
#include "main/app/CreditsPainter.h"

#include <algorithm>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/pen.h>

namespace tessarin {

namespace {

wxColour ColourOf(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

void FillRect(wxDC& dc, int x, int y, int w, int h, const wxColour& colour)
{
    // Without the transparent pen, the rectangle would get an outline in whatever pen was set
    // before.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

// A single character centred in its cell; longer text from the cell's left edge.
void DrawCellText(wxDC& dc, const CreditsText& t, int cw, int ch)
{
    const int x = t.col * cw, y = t.row * ch;
    const wxString text = wxString::FromUTF8(t.text.GetString());
    if (t.text.GetLength() == 1 && t.text[0] == CCreditsCtrl::kControlChar) {
        FillRect(dc, x, y, cw, ch, ColourOf(t.colour));
        return;
    }
    const wxSize extent = dc.GetTextExtent(text);
    // Rounds up to whole cells, so no rain shows beside the last letter: 25 pixels at 10 a cell
    // blacken 3 cells.
    const int cells = std::max(1, (extent.GetWidth() + cw - 1) / cw);
    FillRect(dc, x, y, cells * cw, ch, *wxBLACK);
    dc.SetTextForeground(ColourOf(t.colour));
    if (t.text.GetLength() == 1)
        dc.DrawText(text, x + (cw - extent.GetWidth()) / 2, y + (ch - extent.GetHeight()) / 2);
    else
        dc.DrawText(text, x, y);
}

}  // namespace

CreditsPainter::CreditsPainter()
    : m_Font(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier").Bold())
{
    // The fallback asks only for some fixed-width font of the same height, giving up the face name
    // and the bold weight.
    if (!m_Font.IsOk()) m_Font = wxFont(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_TELETYPE));
}

CreditsFont CreditsPainter::Metrics() const
{
    wxBitmap probe(1, 1);
    // A memory DC needs a bitmap selected before it can measure text, hence the one-pixel probe.
    wxMemoryDC dc(probe);
    dc.SetFont(m_Font);
    CreditsFont f;
    f.avgCharWidth = std::max(1, dc.GetCharWidth());
    f.charHeight = std::max(1, dc.GetCharHeight());
    wxFont font = m_Font;
    // Captures its own copy of the font, so the function stays usable after this painter is gone.
    f.textWidth = [font](const CString& s) {
        wxBitmap b(1, 1);
        wxMemoryDC m(b);
        m.SetFont(font);
        return m.GetTextExtent(wxString::FromUTF8(s.GetString())).GetWidth();
    };
    return f;
}

void CreditsPainter::Paint(wxDC& dc, const wxSize& size, const CCreditsCtrl& credits)
{
    const int w = std::max(1, size.GetWidth()), h = std::max(1, size.GetHeight());
    const int cw = credits.CellWidth(), ch = credits.CellHeight();
    const int cols = credits.Columns(), rows = credits.Rows();
    const auto& cells = credits.FrameCells();
    // Before the control is created its cell size is 0 and its layer empty, so the area is just
    // filled black.
    if (cw <= 0 || ch <= 0 || cells.size() != static_cast<size_t>(cols) * rows) {
        FillRect(dc, 0, 0, w, h, *wxBLACK);
        return;
    }
    // The cell layer is redrawn only where it changed since the last paint.
    const bool fresh = !m_Cells.IsOk() || cols != m_nCols || rows != m_nRows;
    if (fresh) {
        m_Cells = wxBitmap(cols * cw, rows * ch, 24);
        m_nCols = cols;
        m_nRows = rows;
        m_Painted.assign(cells.size(), CreditsCell{});
    }
    {
        // The block ends this DC before the bitmap is selected again below; wxWidgets allows a
        // bitmap in only one DC at a time.
        wxMemoryDC mem(m_Cells);
        mem.SetFont(m_Font);
        mem.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        if (fresh) FillRect(mem, 0, 0, cols * cw, rows * ch, *wxBLACK);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const size_t i = static_cast<size_t>(r) * cols + c;
                const CreditsCell& cell = cells[i];
                if (!fresh && cell == m_Painted[i]) continue;
                m_Painted[i] = cell;
                const int x = c * cw, y = r * ch;
                FillRect(mem, x, y, cw, ch, cell.filled ? ColourOf(cell.colour) : *wxBLACK);
                // A blank or never used cell needs no glyph; the black fill has already wiped the
                // old one.
                if (cell.filled || cell.ch <= ' ') continue;
                const wxString glyph(static_cast<wxChar>(static_cast<unsigned char>(cell.ch)));
                const wxSize extent = mem.GetTextExtent(glyph);
                mem.SetTextForeground(ColourOf(cell.colour));
                mem.DrawText(glyph, x + (cw - extent.GetWidth()) / 2,
                             y + (ch - extent.GetHeight()) / 2);
            }
    }
    if (!m_Frame.IsOk() || m_Frame.GetWidth() != w || m_Frame.GetHeight() != h)
        m_Frame = wxBitmap(w, h, 24);
    {
        wxMemoryDC frame(m_Frame);
        FillRect(frame, 0, 0, w, h, *wxBLACK);
        {
            wxMemoryDC src(m_Cells);
            // The grid is usually a little larger than the area, so the copy is cut to the smaller
            // of both: 410 pixels of cells in a 400 pixel area copy 400.
            frame.Blit(0, 0, std::min(w, cols * cw), std::min(h, rows * ch), &src, 0, 0);
        }
        frame.SetFont(m_Font);
        frame.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        for (const CreditsText& t : credits.FrameTexts()) DrawCellText(frame, t, cw, ch);
        // Drawn last, so the cursor covers the text in its cell.
        if (!credits.FrameCursor().text.IsEmpty())
            DrawCellText(frame, credits.FrameCursor(), cw, ch);
    }
    wxMemoryDC out(m_Frame);
    dc.Blit(0, 0, w, h, &out, 0, 0);
}

}  // namespace tessarin
