/*
 * Moves numbers between a page's variables and the edits in its ribbon category, and answers small
 * questions about the view, the Shift key and the speed slider. Edits are looked up anew on each
 * call, so a missing ribbon or edit turns the exchange into a no-op.
 */
#include "older/dialogs/RibbonExchange.h"

#include <cstdio>
#include <cstdlib>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/Simplify.h"
#include "platform/ui/UserInput.h"

namespace tessarina {

CMFCRibbonEdit* RibbonExchange::Edit(UINT id) const
{
    CProjectBar* bar = Ribbon();
    return bar ? bar->GetEdit(m_category, id) : nullptr;
}

bool RibbonExchange::Read(UINT id, double& value) const
{
    CMFCRibbonEdit* e = Edit(id);
    if (!e) return false;
    value = std::strtod(e->GetEditText().GetString(), nullptr);
    return true;
}

void RibbonExchange::Write(UINT id, const char* format, double value) const
{
    if (CMFCRibbonEdit* e = Edit(id)) {
        char text[64];
        // snprintf cuts a longer text to the 64 bytes and still terminates it.
        std::snprintf(text, sizeof text, format, value);
        e->SetEditText(text);
    }
}

void RibbonExchange::Exchange(bool save, UINT id, double& value, const char* format) const
{
    if (save)
        Read(id, value);
    else
        Write(id, format, value);
}

void RibbonExchange::Exchange(bool save, UINT id, int& value) const
{
    CMFCRibbonEdit* e = Edit(id);
    if (!e) return;
    if (save) {
        const double v = std::strtod(e->GetEditText().GetString(), nullptr);
        // The limits are tested before the cast, as converting an out-of-range double to int is
        // undefined. Fractions drop toward zero: 12.9 becomes 12.
        value = v > 1e6 ? 1000000 : v < -1e6 ? -1000000 : static_cast<int>(v);
    } else {
        CString text;
        text.Format("%d", value);
        e->SetEditText(text);
    }
}

void RedrawViews()
{
    if (Hooks().redrawAllViews) Hooks().redrawAllViews();
}

bool ShiftHeld()
{
    // The high bit means the key is down; the low bit is merely its toggle state.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

bool DesignerMetric()
{
    if (DocumentView* v = GetDocumentView()) return v->m_metric;
    return g_metric;
}

int SpeedSlider()
{
    if (CProjectBar* bar = Ribbon())
        if (bar->m_pSpeedSlider) return bar->m_pSpeedSlider->GetPos();
    return 0;
}

}  // namespace tessarina
