#pragma once
// The two insets of the editing canvas's top-left corner: the progress dial
// of a long reader and the orientation circles turned with the arcball.
struct GLUquadric;
class CBallController;

class CViewGizmo {
public:
    struct Frame {
        int clientWidth = 0, clientHeight = 0;
        double aspectX = 1.0, aspectY = 1.0;
    };
    void Init() { m_nSegments = 50; }
    // A red disk and blue ring swept clockwise from straight up by fraction
    // of a turn, in a square a tenth of the shorter client side; nothing at 0.
    void DrawProgressDial(double fraction, const Frame& frame, GLUquadric* quadric) const;
    void DrawAxes(bool thick, bool markers, const Frame& frame, const CBallController& ball) const;

    int m_nSegments = 50;
};
