#pragma once
// The screen-fixed text over the editing canvas: the queue of timed status
// messages, a fixed line a running tool dialog sets, the cursor's drawing
// coordinates and the selection box's turn while it is being rotated. Lines
// are laid out first, then written with GLUT's bitmap fonts, so the layout
// can be checked without a display.
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

struct timemess {
    CString text;
    double life = 100.0;
    COLORREF colour = 0;  // kept with the message; every line is drawn black
};

class CGLOverlay {
public:
    enum Align { kLeft, kCentre, kRight };
    struct Line {
        Align align = kLeft;
        CString text;
        int line = 0;
        double x = 0.0, y = 0.0;  // window pixels, y = 0 at the bottom
    };
    // What the pass reads of the view.
    struct Frame {
        int width = 0, height = 0;
        GLPoint cursor;
        bool rotating = false;  // the selection box is being turned
        double angleDegrees = 0.0;
    };

    static constexpr int kMaxQueued = 51;
    static constexpr int kShown = 11;

    // Queued with life 100 while at most 50 wait; later ones are dropped.
    void AddMessage(const CString& text, COLORREF colour = 0);
    void SetText(const CString& text) { m_strFixedLine = text; }
    void Clear();
    // With true the head message loses 4 of its life and goes at 0, with a
    // repaint; false when nothing is queued. With false the queue is drawn.
    bool AgeMessages(bool age);
    // The lines of one pass, in drawing order.
    std::vector<Line> Layout(const Frame& frame);
    // The overlay pass, after the drawing.
    void Draw(const Frame& frame);

    const CArray<timemess, timemess>& Messages() const { return m_messages; }
    int LineCount() const { return m_nLines; }
    double LineHeight() const { return m_dLineHeight; }

    CString m_strFixedLine;
    int m_nFontSize = 2;
    double m_dLineHeight = 24.0;
    int m_nLines = 0;
    CArray<timemess, timemess> m_messages;

private:
    Line Place(Align align, const CString& text, int line, const Frame& frame) const;
    void DrawLine(const Line& line) const;
};

// The read-out text of a drawing point in the current units.
CString CursorReadout(const GLPoint& p, bool metric);
