#include "main/view/InfoDisplay.h"

#include <cmath>

#include "main/mechanism/MotionRules.h"
#include "main/view/CrashFilter.h"
#include "main/view/ViewServices.h"
#include "platform/core/SoundSink.h"
#include "platform/gl/Glew.h"

int g_ScrTime = 3;
int g_FontType = 1;

namespace platform {

RasterPos TextLinePosition(int column, int line, int width, int height, double lineHeight,
                           int bitmapLength)
{
    RasterPos p;
    switch (column) {
        case 0:
            p.x = 0.0;
            p.y = height - height / 6 - line * lineHeight;
            break;
        case 1:
            p.x = width / 2 - bitmapLength * 0.5;
            p.y = height - line * lineHeight;
            break;
        case 2:
            p.x = width - width / 3;
            p.y = height - line * lineHeight;
            break;
        default:
            break;
    }
    return p;
}

double LineHeightForFont(int fontType, double previous)
{
    switch (fontType) {
        case 0:
            return 12.0;
        case 1:
            return 18.0;
        case 2:
            return 24.0;
        default:
            return previous;
    }
}

}  // namespace platform

CInfoDisplay::CInfoDisplay() = default;

CInfoDisplay::~CInfoDisplay()
{
    if (m_ReportFile.IsOpen()) m_ReportFile.Close();
}

void CInfoDisplay::Clear()
{
    m_pInfoObject = nullptr;
    m_pInfoObject2 = nullptr;
    m_Hint.Empty();
}

void CInfoDisplay::AddMessage(const CString& text, int colour)
{
    const int count = static_cast<int>(m_Messages.GetSize());
    if (count > 10) return;
    if (count > 0 && m_Messages[count - 1].m_Text == text) return;
    CInfoMessage m;
    m.m_Text = text;
    m.m_Remaining = 100.0;
    m.m_Colour = colour;
    m_Messages.Add(m);
    platform::ViewLog(text);
    if (g_SoundOn) platform::Sounds().Play("329", true);
}

bool CInfoDisplay::AgeMessages()
{
    if (m_Messages.GetSize() == 0) return !m_Hint.IsEmpty();
    if (g_ScrTime < 1) g_ScrTime = 1;
    m_Messages[0].m_Remaining -= 100.0 / (g_ScrTime * 10.0);
    while (m_Messages.GetSize() > 0 && m_Messages[0].m_Remaining <= 0.0) {
        m_Messages.RemoveAt(0);
        if (g_SoundOn && m_Messages.GetSize() > 0) platform::Sounds().Play("330", true);
    }
    return true;
}

void CInfoDisplay::DrawOverlay()
{
    const bool threeAxis = platform::View3AxisMode();
    const bool fourthAxis = platform::View4thAxisMode();
    auto& s = platform::GetViewServices();
    const int placement = s.placementState ? s.placementState() : 0;
    if (!threeAxis && !fourthAxis && !m_pInfoObject && !m_pInfoObject2 &&
        m_Messages.GetSize() == 0 && m_Hint.IsEmpty() && placement == 0)
        return;
    g_TraceCode = 91;
    g_TraceCode = 92;
    BeginOverlay2D();
    g_TraceCode = 93;
    g_TraceCode = 93411;
    DrawMessages();
    g_TraceCode = 94;
    if (!m_Hint.IsEmpty()) DrawTextLine(1, m_Hint, 8, 100.0, 0);
    g_TraceCode = 95;
    g_TraceCode = 96;
    g_TraceCode = 97;
    DrawPlacementInfo();
    g_TraceCode = 98;
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    g_TraceCode = 99;
}

void CInfoDisplay::BeginOverlay2D()
{
    auto& s = platform::GetViewServices();
    const CSize size = s.clientSize ? s.clientSize() : CSize(0, 0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glViewport(0, 0, size.cx, size.cy);
    glLoadIdentity();
    glOrtho(0, size.cx, 0, size.cy, -100000, 100000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    m_LineHeight = platform::LineHeightForFont(g_FontType, m_LineHeight);
}

void CInfoDisplay::DrawMessages()
{
    for (int i = 0; i < static_cast<int>(m_Messages.GetSize()) && i <= 10; ++i) {
        const CInfoMessage& m = m_Messages[i];
        DrawTextLine(1, m.m_Text, i + 1, m.m_Remaining, m.m_Colour);
    }
}

void CInfoDisplay::DrawTextLine(int column, const CString& text, int line, double opacity,
                                int colour)
{
    auto& s = platform::GetViewServices();
    const CSize size = s.clientSize ? s.clientSize() : CSize(0, 0);
    if (text.IsEmpty() || !(m_LineHeight > 0.0) || size.cx < 100 || size.cy < 100) return;
    if (platform::View4thAxisMode()) colour = 0;
    if (m_bPrintMode) {
        PrintLine(text, line);
        return;
    }
    if (m_bFileMode) {
        WriteLine(text);
        return;
    }
    g_TraceCode = 98727;
    const int length = s.bitmapLength ? s.bitmapLength(g_FontType, text) : 0;
    g_TraceCode = 98728;
    const platform::RasterPos p =
        platform::TextLinePosition(column, line, size.cx, size.cy, m_LineHeight, length);
    g_TraceCode = column == 1 ? 98729 : 98731;
    glColor4f((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
              ((colour >> 16) & 0xFF) / 255.0f, static_cast<float>(opacity / 100.0));
    g_TraceCode = 98733;
    if (s.drawBitmapText) s.drawBitmapText(g_FontType, p.x, p.y, text);
    g_TraceCode = 98736;
}

void CInfoDisplay::PrintLine(const CString& text, int line)
{
    auto& s = platform::GetViewServices();
    if (s.printText) s.printText(600, line * (m_PrintPageHeight / 80) + m_PrintTop, text);
}

void CInfoDisplay::WriteLine(const CString& text)
{
    if (!m_ReportFile.IsOpen()) return;
    m_ReportFile.WriteString(text);
    m_ReportFile.WriteString("\n");
}

void CInfoDisplay::DrawPlacementInfo()
{
    auto& s = platform::GetViewServices();
    const int state = s.placementState ? s.placementState() : 0;
    if (state == 0) return;
    const char* prompt = state == 2   ? "Set Placement:"
                         : state == 6 ? "Set New Placement:"
                                      : "Pick Object:";
    DrawTextLine(1, prompt, 24, 100.0, 0xFF0000);
}
