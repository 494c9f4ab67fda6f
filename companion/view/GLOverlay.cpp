/*
 * Lays out and draws black bitmap text at fixed window positions over the canvas. AddMessage fills
 * a queue, AgeMessages wears down its head, and Draw sets up a pixel projection, asks Layout for
 * the lines and writes each one. Layout also stores the line height and line count for the current
 * font size, and Place depends on that height. Without an initialised GLUT the layout still works,
 * but centred text counts as having no width.
 */
#include "companion/view/GLOverlay.h"

#include <GL/glew.h>
// GLEW's header comes before any other GL header.
#include <GL/freeglut.h>

#include <string>

#include "companion/document/PlumoServices.h"

namespace {

void* FontFor(int size)
{
    switch (size) {
        case 0:
            return GLUT_BITMAP_HELVETICA_12;
        case 1:
            return GLUT_BITMAP_HELVETICA_18;
        default:
            return GLUT_BITMAP_TIMES_ROMAN_24;
    }
}

// The cases must stay in step with FontFor, or lines overlap or drift apart.
double LineHeightFor(int size)
{
    return size == 0 ? 12.0 : size == 1 ? 18.0 : 24.0;
}

// GLUT's bitmap fonts hold Latin-1; other characters show as '?'.
std::string Latin1(const CString& text)
{
    const std::string utf8 = text.GetString();
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        size_t len = 1;
        // Longer sequences are not decoded: any code above 255 will do to make them a single '?'.
        if (c >= 0xF0) {
            len = 4;
            code = 0x110000;
        } else if (c >= 0xE0) {
            len = 3;
            code = 0x10000;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            len = 2;
            // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, which is Latin-1 for the same letter.
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        }
        out += code < 256 ? static_cast<char>(code) : '?';
        i += len;
    }
    return out;
}

// GLUT exits a program that uses it uninitialised (tests without a display):
// without it, text is laid out but not drawn.
bool GlutReady()
{
    return glutGet(GLUT_INIT_STATE) != 0;
}

}  // namespace

CString CursorReadout(const GLPoint& p, bool metric)
{
    CString s;
    if (metric)
        s.Format("X:%.2f  Y:%.2f", p.x, p.y);
    else
        s.Format("X:%.4f Y:%.4f", p.x, p.y);
    return s;
}

void CGLOverlay::AddMessage(const CString& text, COLORREF colour)
{
    if (m_messages.GetSize() >= kMaxQueued) return;
    timemess m;
    m.text = text;
    m.life = 100.0;
    m.colour = colour;
    m_messages.Add(m);
}

void CGLOverlay::Clear()
{
    m_strFixedLine.Empty();
    m_messages.RemoveAll();
}

bool CGLOverlay::AgeMessages(bool age)
{
    if (m_messages.GetSize() == 0) return false;
    if (!age) return false;
    // Only the head ages, so a message with life 100 lasts 25 ageing calls from the moment it
    // reaches the front.
    m_messages[0].life -= 4.0;
    if (m_messages[0].life <= 0.0) {
        m_messages.RemoveAt(0);
        InvalidateView();
    }
    return true;
}

CGLOverlay::Line CGLOverlay::Place(Align align, const CString& text, int line,
                                   const Frame& frame) const
{
    Line l;
    l.align = align;
    l.text = text;
    l.line = line;
    l.y = frame.height - line * m_dLineHeight;
    if (align == kCentre) {
        int width = 0;
        if (GlutReady()) {
            const std::string s = Latin1(text);
            width = glutBitmapLength(FontFor(m_nFontSize),
                                     reinterpret_cast<const unsigned char*>(s.c_str()));
        }
        l.x = frame.width / 2.0 - width / 2.0;
    } else if (align == kRight) {
        l.x = frame.width - 10.0 * m_dLineHeight;
    }
    return l;
}

std::vector<CGLOverlay::Line> CGLOverlay::Layout(const Frame& frame)
{
    m_dLineHeight = LineHeightFor(m_nFontSize);
    m_nLines = static_cast<int>(frame.height / m_dLineHeight);
    std::vector<Line> lines;
    if (!m_strFixedLine.IsEmpty()) lines.push_back(Place(kCentre, m_strFixedLine, 1, frame));
    const int readout = m_nLines - 2;
    lines.push_back(Place(kRight, CursorReadout(frame.cursor, g_bPlumoMetric), readout, frame));
    if (frame.rotating) {
        CString angle;
        angle.Format("Angle: %.2f", frame.angleDegrees);
        lines.push_back(Place(kCentre, angle, readout, frame));
    }
    for (int i = 0; i < kShown && i < m_messages.GetSize(); ++i)
        lines.push_back(Place(kLeft, m_messages[i].text, i + 1, frame));
    return lines;
}

void CGLOverlay::DrawLine(const Line& line) const
{
    if (!GlutReady()) return;
    const std::string s = Latin1(line.text);
    // OpenGL latches the raster colour when glRasterPos is called, so the colour has to be set
    // first.
    glColor3f(0.0f, 0.0f, 0.0f);
    glRasterPos2f(static_cast<float>(line.x), static_cast<float>(line.y));
    void* font = FontFor(m_nFontSize);
    for (unsigned char c : s) glutBitmapCharacter(font, c);
}

void CGLOverlay::Draw(const Frame& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, frame.width, frame.height);
    // One unit per pixel with the origin at the bottom left, matching the coordinates Place
    // computes.
    glOrtho(0, frame.width, 0, frame.height, -100000, 100000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    for (const Line& l : Layout(frame)) DrawLine(l);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Switched on regardless of their state before the pass; alpha test, blending and the viewport
    // also keep the values set here.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}
