#pragma once
// One line of text over the 3D scene in the kernel's stroke font, on an
// 800 x 600 overlay: the measuring line's distance, the part readout and the
// designers' notes.
#include <functional>

#include "platform/core/String.h"
#include "platform/solid/StrokeFont.h"

class CScreenText {
public:
    CScreenText();
    ~CScreenText();
    CScreenText(const CScreenText&) = delete;
    CScreenText& operator=(const CScreenText&) = delete;

    // The font, null when it could not be loaded.
    sgCFont* m_font = nullptr;
    // The second load failed too: no overlay text for the rest of the run.
    bool m_fontFailed = false;
    // Loads the stroke font (from the resource folder, whatever the current
    // directory); tests put another in.
    std::function<sgCFont*()> m_loadFont;
    // Drops the font and the failure, as at start-up before the first load.
    void Reset(sgCFont* font);
};

extern CScreenText g_ScreenText;

// Where a line of the overlay goes: its corner in 800 x 600 units and its
// text height.
struct ScreenTextPlace {
    double x = 0;
    double y = 0;
    double height = 0;
};
ScreenTextPlace PlaceScreenText(int line, int column, bool capturing);

// Line `line` of the overlay; column 1 the right-hand column. Needs the
// view's context current.
void DrawScreenText(int line, int column, CString text);
void DrawStrokeSegment(const SG_POINT& a, const SG_POINT& b);
