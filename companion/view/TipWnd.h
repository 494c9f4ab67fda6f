#pragma once
// One dimension tip: a small window beside the cursor with one line of text,
// and the typed entry that goes with it. The window is the host's; what it
// shows, where and in which colours is kept here, so it can be read without
// a display.
#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace zarn {
class ViewHost;
}

class CTipWnd {
public:
    // The text shown: the entry while typing, else the fixed value, else text;
    // trailing blanks trimmed. Measured, and grown by 3 pixels on each side.
    void SetTipText(const CString& text);
    // Placed at the client point with its measured size, and repainted.
    void MoveTo(int x, int y);
    void Hide();
    // Shows it on the host when it has been placed.
    void Show();
    // Colours of the text's background: the active tip purple when fixed,
    // dark blue otherwise; the others pink when fixed, white otherwise.
    COLORREF TextColour() const;
    COLORREF TextBackground() const;
    void ClearEntry()
    {
        entry.Empty();
        fixed = false;
        value.Empty();
    }

    zarn::ViewHost* host = nullptr;
    int index = 0;
    int controlId = 0;
    // The read-out the view gives, shown while nothing is typed or fixed.
    CString readout;
    // Typed entry.
    CString entry;
    bool fixed = false;
    CString value;
    bool highlight = false;
    // Window state.
    CString shownText;
    CSize size;
    CPoint position;
    bool placed = false;
    bool visible = false;
};
