/*
 * Draws single lines of stroke-font text on top of the scene and owns the font they use. The
 * global object loads the font when it is constructed; DrawScreenText retries once if that failed,
 * then gives up after one message. Each line gets its place from PlaceScreenText, and the matrix
 * and attributes changed for drawing are restored afterwards.
 */
#include "older/view/ScreenText.h"

#include <cmath>

#include "older/app/TessarinaDoc.h"
#include "older/view/TessarinaView.h"
#include "platform/core/Prompt.h"

namespace {
sgCFont* LoadStrokeFont()
{
    return sgCFont::LoadFont("./romans.shx");
}
}  // namespace

CScreenText g_ScreenText;

CScreenText::CScreenText() : m_loadFont(&LoadStrokeFont)
{
    m_font = m_loadFont();
}

CScreenText::~CScreenText()
{
    sgCFont::UnloadFont(m_font);
}

// Takes ownership of the new font and frees the old one. With null, the next draw tries to load
// again.
void CScreenText::Reset(sgCFont* font)
{
    sgCFont::UnloadFont(m_font);
    m_font = font;
    m_fontFailed = false;
}

ScreenTextPlace PlaceScreenText(int line, int column, bool capturing)
{
    if (line > 12) line += 20;
    ScreenTextPlace p;
    p.height = capturing ? 21.666666666666668 : 10.833333333333334;
    p.y = 650 - line * 16.791666666666668;
    p.x = column == 1 ? 533.3333333333334 : 0.0;
    return p;
}

void DrawStrokeSegment(const SG_POINT& a, const SG_POINT& b)
{
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
}

void DrawScreenText(int line, int column, CString text)
{
    CScreenText& st = g_ScreenText;
    if (!st.m_font) {
        if (st.m_fontFailed) return;
        // The first call after a failed start-up load only tries again.
        st.m_font = st.m_loadFont ? st.m_loadFont() : nullptr;
        if (!st.m_font) {
            // Set before the message, so later calls return at once and do not ask again.
            st.m_fontFailed = true;
            platform::Prompts().Message("Failed secondary font loading.", "Tessarina", MB_OK);
        }
        return;
    }
    CTessarinaView* view = g_pTessarinaView;
    const bool designer = view && view->DesignerMode();
    const bool capturing = view && view->m_capturing;
    const ScreenTextPlace place = PlaceScreenText(line, column, capturing);
    SG_TEXT_STYLE style;
    style.height = place.height;
    int width = 0, height = 0;
    if (view) {
        width = view->m_width;
        height = view->m_height;
    }

    glColor4d(1, 1, 1, 1);
    // The matrix mode is chosen before both pushes. The saved attributes include it, so restoring
    // them first makes the final pop act on the same stack.
    glMatrixMode(designer ? GL_PROJECTION : GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, width, height);
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, 99999, -99999);
    if (!designer) glScaled(1.15, 1.1, 1);
    glTranslated(place.x, place.y, 0);
    if (!designer) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        // Shifts the background's green by half the range, wrapping at 1, to keep the text
        // distinct: 0.2 gives 0.7 and 0.75 gives 0.25.
        const double g = g_solidMode ? std::fmod(g_backgroundColour[1] + 0.5, 1.0) : 0.0;
        glColor3d(0, g, 0);
    }
    // The stroke font holds single-byte characters: the text's bytes go as they are.
    sgCText::Draw(st.m_font, style, nullptr, text.GetString(), &DrawStrokeSegment);
    glTranslated(-place.x, -place.y, 0);
    glPopAttrib();
    glPopMatrix();
}
