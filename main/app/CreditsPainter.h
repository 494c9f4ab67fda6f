#pragma once
// Paints the credits' frame with the toolkit: the cells into a kept bitmap
// (only those that changed since the last paint), the texts and the cursor
// over a copy of it, then one copy to the window.
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>

#include "main/app/CreditsCtrl.h"

class wxDC;
class wxSize;

namespace tessarin {

class CreditsPainter {
public:
    CreditsPainter();
    // The font's measures, for the control's grid.
    CreditsFont Metrics() const;
    void Paint(wxDC& dc, const wxSize& size, const CCreditsCtrl& credits);

private:
    wxFont m_Font;
    wxBitmap m_Cells;
    wxBitmap m_Frame;
    std::vector<CreditsCell> m_Painted;
    int m_nCols = 0;
    int m_nRows = 0;
};

}  // namespace tessarin
