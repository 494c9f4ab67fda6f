#pragma once
// Keeps frames from nesting: a frame asked for while one is drawn (a message
// box inside the frame pumps paint messages) is refused, and the flag is let
// go on every way out of the drawing, exceptions included.
namespace tessarin {

class DrawGuard {
public:
    explicit DrawGuard(bool& flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~DrawGuard()
    {
        if (m_entered) m_flag = false;
    }
    DrawGuard(const DrawGuard&) = delete;
    DrawGuard& operator=(const DrawGuard&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool& m_flag;
    bool m_entered;
};

}  // namespace tessarin
