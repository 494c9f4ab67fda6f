/*
 * Draws the text laid over the 3D view: queued messages, a hint, tool and toolpath readouts,
 * object summaries and placement distances. DrawOverlay runs one frame: the guides come first,
 * under the 3D matrices, then BeginOverlay2D switches to pixel coordinates and the text parts
 * follow. Their lines go through DrawTextLine, which picks the screen, the printer or the report
 * file. AddMessage fills a queue that AgeMessages empties from the front. Outside state comes
 * through the callbacks of GetViewServices; one may be unset, so each is tested before it is
 * called.
 */
#include "main/view/InfoDisplay.h"

#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/cam/Tool.h"
#include "main/cam/WorkBench4.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/MotionRules.h"
#include "main/view/CncReadout.h"
#include "main/view/CrashFilter.h"
#include "main/view/PlacementGuides.h"
#include "main/view/SummaryFields.h"
#include "main/view/SummaryReport.h"
#include "main/view/ViewServices.h"
#include "platform/core/SoundSink.h"
#include "platform/gl/Glew.h"

// Life of a message in units of ten AgeMessages calls: 3 gives about 30 calls.
int g_ScrTime = 3;
int g_FontType = 1;

namespace tessarin {

// Positions count up from the bottom edge, so a higher line number gives a smaller y. bitmapLength
// matters only in column 1, where half of it is taken off to centre the text.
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
            // On a low view the placement lines (24 to 27) would fall below
            // its bottom edge and not be drawn: they stack up from the bottom
            // in their order instead.
            if (p.y < lineHeight * 0.25 && line <= 27) p.y = (28 - line) * lineHeight;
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

// An unknown font type keeps the previous height, so a bad setting doesn't collapse the line
// spacing.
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

}  // namespace tessarin

CInfoDisplay::CInfoDisplay() = default;

CInfoDisplay::~CInfoDisplay()
{
    if (m_ReportFile.IsOpen()) m_ReportFile.Close();
}

// Only lets go of the pointers and deletes nothing; queued messages stay and run out by
// themselves.
void CInfoDisplay::Clear()
{
    m_pInfoObject = nullptr;
    m_pInfoObject2 = nullptr;
    m_Hint.Empty();
}

void CInfoDisplay::AddMessage(const CString& text, int colour)
{
    const int count = static_cast<int>(m_Messages.GetSize());
    // The queue holds at most 11 messages, as many as DrawMessages shows; further ones are dropped
    // without a log entry or a sound.
    if (count > 10) return;
    // Only the newest message is compared, so a text may come back once another has been queued
    // after it.
    if (count > 0 && m_Messages[count - 1].m_Text == text) return;
    CInfoMessage m;
    m.m_Text = text;
    // Serves as both remaining life and opacity in percent, so a message fades as it ages.
    m.m_Remaining = 100.0;
    m.m_Colour = colour;
    auto& s = tessarin::GetViewServices();
    // A message is tied to the placement under way or else to the open module, never both;
    // DropEndedMessages uses this tie to remove it early.
    m.m_Placement = s.placementState && s.placementState() != 0;
    if (!m.m_Placement && s.openModuleType) m.m_Module = s.openModuleType();
    m_Messages.Add(m);
    tessarin::ViewLog(text);
    if (g_SoundOn) platform::Sounds().Play("329", true);
}

void CInfoDisplay::DropEndedMessages()
{
    auto& s = tessarin::GetViewServices();
    const bool placing = s.placementState && s.placementState() != 0;
    const int module = s.openModuleType ? s.openModuleType() : -1;
    // Runs backwards because RemoveAt shifts the later entries down; a forward loop would skip the
    // one after a removal.
    for (int i = static_cast<int>(m_Messages.GetSize()) - 1; i >= 0; --i) {
        const CInfoMessage& m = m_Messages[i];
        if ((m.m_Placement && !placing) || (m.m_Module != -1 && m.m_Module != module))
            m_Messages.RemoveAt(i);
    }
}

// Returns whether there was something to show. The call that removes the last message by age still
// returns true, so the caller learns of that change too.
bool CInfoDisplay::AgeMessages()
{
    // A closed module's or a finished placement's words would stand over what came next.
    DropEndedMessages();
    if (m_Messages.GetSize() == 0) return !m_Hint.IsEmpty();
    // Keeps the division below from a zero or negative time, which would leave messages that never
    // run out.
    if (g_ScrTime < 1) g_ScrTime = 1;
    // Only the front message ages; those behind wait at full strength for their turn. With
    // g_ScrTime 3 it loses 100 / 30, about 3.33, per call.
    m_Messages[0].m_Remaining -= 100.0 / (g_ScrTime * 10.0);
    while (m_Messages.GetSize() > 0 && m_Messages[0].m_Remaining <= 0.0) {
        m_Messages.RemoveAt(0);
        if (g_SoundOn && m_Messages.GetSize() > 0) platform::Sounds().Play("330", true);
    }
    return true;
}

void CInfoDisplay::DrawOverlay()
{
    DropEndedMessages();
    const bool threeAxis = tessarin::View3AxisMode();
    const bool fourthAxis = tessarin::View4thAxisMode();
    auto& s = tessarin::GetViewServices();
    const int placement = s.placementState ? s.placementState() : 0;
    // Must return before BeginOverlay2D, since the matrix pops at the end rely on its pushes.
    if (!threeAxis && !fourthAxis && !m_pInfoObject && !m_pInfoObject2 &&
        m_Messages.GetSize() == 0 && m_Hint.IsEmpty() && placement == 0)
        return;
    // The step number is set before the step starts, so a crash report names the step that was
    // running.
    g_TraceCode = 91;
    // Has to come before BeginOverlay2D, which replaces the matrices that place the guides in the
    // scene.
    DrawPlacementGuides();
    g_TraceCode = 92;
    BeginOverlay2D();
    g_TraceCode = 93;
    if (threeAxis || fourthAxis) DrawToolTableInfo();
    g_TraceCode = 93411;
    DrawMessages();
    g_TraceCode = 94;
    if (!m_Hint.IsEmpty()) DrawTextLine(1, m_Hint, 8, 100.0, 0);
    g_TraceCode = 95;
    DrawPrimarySummary();
    g_TraceCode = 96;
    DrawSecondarySummary();
    g_TraceCode = 97;
    DrawPlacementInfo();
    g_TraceCode = 98;
    // Undoes the two pushes of BeginOverlay2D, one on each matrix stack, and leaves the modelview
    // stack current. A new early return between the two would leave both stacks one deeper per
    // frame.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    g_TraceCode = 99;
}

// Leaves one matrix pushed on both the projection and modelview stacks for DrawOverlay to pop. One
// unit is one pixel, with the origin at the bottom left, as TextLinePosition expects.
void CInfoDisplay::BeginOverlay2D()
{
    auto& s = tessarin::GetViewServices();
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
    // Read once per frame, before any text, so a changed font type takes effect for the whole
    // overlay.
    m_LineHeight = tessarin::LineHeightForFont(g_FontType, m_LineHeight);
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
    auto& s = tessarin::GetViewServices();
    const CSize size = s.clientSize ? s.clientSize() : CSize(0, 0);
    if (text.IsEmpty()) return;
    // The size and line-height gates are for the screen: a print or a report
    // made while the view is small (or before its first frame) still gets its lines.
    if (m_bPrintMode) {
        // Print mode wins over file mode if both are set; neither uses the column, colour or
        // opacity.
        PrintLine(text, line);
        return;
    }
    if (m_bFileMode) {
        WriteLine(text);
        return;
    }
    // Written as a negated test so that a NaN height is refused as well as zero or less.
    if (!(m_LineHeight > 0.0) || size.cx < 100 || size.cy < 100) return;
    if (tessarin::View4thAxisMode()) colour = 0;
    g_TraceCode = 98727;
    const int length = s.bitmapLength ? s.bitmapLength(g_FontType, text) : 0;
    g_TraceCode = 98728;
    const tessarin::RasterPos p =
        tessarin::TextLinePosition(column, line, size.cx, size.cy, m_LineHeight, length);
    g_TraceCode = column == 1 ? 98729 : 98731;
    // Red is the lowest byte of colour, then green, then blue: 0xFF0000 is blue. Opacity 50
    // becomes alpha 0.5.
    glColor4f((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
              ((colour >> 16) & 0xFF) / 255.0f, static_cast<float>(opacity / 100.0));
    g_TraceCode = 98733;
    if (s.drawBitmapText) s.drawBitmapText(g_FontType, p.x, p.y, text);
    g_TraceCode = 98736;
}

void CInfoDisplay::PrintLine(const CString& text, int line)
{
    auto& s = tessarin::GetViewServices();
    if (s.printText) s.printText(600, line * (m_PrintPageHeight / 80) + m_PrintTop, text);
}

// Line numbers are lost here, so the order of the calls is the order in the file.
void CInfoDisplay::WriteLine(const CString& text)
{
    if (!m_ReportFile.IsOpen()) return;
    m_ReportFile.WriteString(text);
    m_ReportFile.WriteString("\n");
}

namespace {

C3DDatabase* Database()
{
    auto& s = tessarin::GetViewServices();
    return s.database ? s.database() : nullptr;
}

int PlacementState()
{
    auto& s = tessarin::GetViewServices();
    return s.placementState ? s.placementState() : 0;
}

// The format must hold exactly one floating-point conversion; whole numbers, such as the tool
// number, need their own Format call.
CString Fmt(const char* format, double v)
{
    CString t;
    t.Format(format, v);
    return t;
}

}  // namespace

// States other than 2 and 6 get only the prompt. In those two, the pending object and its target
// are preferred, and the moving pair is used if either is missing.
void CInfoDisplay::DrawPlacementInfo()
{
    const int state = PlacementState();
    if (state == 0) return;
    const char* prompt = state == 2   ? "Set Placement:"
                         : state == 6 ? "Set New Placement:"
                                      : "Pick Object:";
    DrawTextLine(1, prompt, 24, 100.0, 0xFF0000);
    C3DDatabase* db = Database();
    if (!db || (state != 2 && state != 6)) return;
    const C3DObject* o = nullptr;
    const C3DObject* t = nullptr;
    if (db->m_pPending && db->m_pPlaceTarget) {
        o = db->m_pPending;
        t = db->m_pPlaceTarget;
    } else if (db->m_pMoving && db->m_pMoveTarget) {
        o = db->m_pMoving;
        t = db->m_pMoveTarget;
    } else {
        return;
    }
    const GLPoint d = o->m_Position - t->m_Position;
    if (t->m_Type != 4) {
        double degrees = o->m_Phase * 180.0 / 3.1415926538;
        // Phases are radians and may be negative: -pi/2 gives -90 and shows as 270. One turn is
        // added, not more.
        if (degrees < 0) degrees += 360.0;
        CString line;
        line.Format("Angle: %.2f -- Distance: %.4f", degrees, SafeSqrt(d.x * d.x + d.y * d.y));
        DrawTextLine(1, line, 25, 100.0, 0);
    } else {
        // On a type 4 target the distance counts z as well, while the others measure it in the xy
        // plane only.
        DrawTextLine(
            1, Fmt("Distance from Shaft Center: %.4f", SafeSqrt(d.x * d.x + d.y * d.y + d.z * d.z)),
            26, 100.0, 0);
    }
    const double teethOnBelt = tessarin::summaryfields::TeethOnBelt(o);
    if (t->m_Type == 13) DrawTextLine(1, Fmt("Teeth On Belt: %.4f", teethOnBelt), 27, 100.0, 0);
    if (t->m_Type == 14) DrawTextLine(1, Fmt("Chain Links: %.4f", teethOnBelt), 27, 100.0, 0);
}

void CInfoDisplay::DrawToolTableInfo()
{
    m_Column = 2;
    auto& s = tessarin::GetViewServices();
    DrawTextLine(m_Column, "Current Tool Table Info", 2, 100.0, 0);
    if (const CTool* t = s.currentTool ? s.currentTool() : nullptr) {
        DrawTextLine(m_Column, Fmt("Diameter: %.4f", t->m_Diameter), 3, 100.0, 0);
        DrawTextLine(m_Column, Fmt("Taper:    %.1f", t->m_Taper), 4, 100.0, 0);
        DrawTextLine(m_Column, Fmt("Radius:   %.3f", t->m_CornerRadius), 5, 100.0, 0);
        CString number;
        number.Format("GCode #:   %d", t->m_ToolNumber);
        DrawTextLine(m_Column, number, 6, 100.0, 0);
        DrawTextLine(m_Column, t->m_bMetric ? "Metric" : "Imperial", 7, 100.0, 0);
    }
    const bool threeAxis = tessarin::View3AxisMode();
    if (threeAxis) {
        const int zoom = s.zoomMode ? s.zoomMode() : 0;
        DrawTextLine(m_Column,
                     zoom == 2   ? "Current Zoom Mode: Selected Object"
                     : zoom == 1 ? "Current Zoom Mode: CNC Table area"
                                 : "Current Zoom Mode: All Objects",
                     9, 100.0, 0);
        // Three-axis mode ends here, so the fourth-axis paths below show only when it is off.
        return;
    }
    if (!tessarin::View4thAxisMode()) return;
    if (const CWorkBench4* bench = s.workBench4 ? s.workBench4() : nullptr) {
        const int toolType = s.toolObjectType ? s.toolObjectType() : 0;
        tessarin::Draw4thAxisPaths(m_Sink, m_Column, 9, *bench, toolType);
    }
}

void CInfoDisplay::DrawItemToolpathInfo()
{
    if (!m_pInfoItem) return;
    // Asked before the item is used, so an item whose object is gone is forgotten and its lines
    // stop.
    if (!m_pInfoItem->ObjectExists()) {
        m_pInfoItem = nullptr;
        return;
    }
    auto& s = tessarin::GetViewServices();
    tessarin::ItemReadoutContext c;
    c.m_b4thAxisMode = tessarin::View4thAxisMode();
    c.m_pBench3 = s.workBench3 ? s.workBench3() : nullptr;
    c.m_pBench4 = s.workBench4 ? s.workBench4() : nullptr;
    // The bench keeps a pointer to its gear; by name we never read a deleted one.
    C3DDatabase* db = Database();
    if (c.m_pBench4 && c.m_pBench4->m_pItem && db)
        c.m_pWorkObject = db->FindObject(c.m_pBench4->m_pItem->m_ObjectName);
    c.m_FindTool = s.findMatchingTool;
    tessarin::DrawItemToolpathLines(m_Sink, m_Column, *m_pInfoItem, c);
}

// New placements need state 2 and moves state 6, so at most one guide set is drawn per frame. Type
// 4 targets get none.
void CInfoDisplay::DrawPlacementGuides()
{
    DrawMoveGuides();
    C3DDatabase* db = Database();
    if (PlacementState() != 2 || !db || !db->m_pPending || !db->m_pPlaceTarget) return;
    if (db->m_pPlaceTarget->m_Type == 4) return;
    tessarin::DrawPlacementGuideSet(
        tessarin::BuildPlacementGuides(*db, *db->m_pPending, *db->m_pPlaceTarget));
}

void CInfoDisplay::DrawMoveGuides()
{
    C3DDatabase* db = Database();
    if (PlacementState() != 6 || !db || !db->m_pMoving || !db->m_pMoveTarget) return;
    if (db->m_pMoveTarget->m_Type == 4) return;
    tessarin::DrawPlacementGuideSet(
        tessarin::BuildPlacementGuides(*db, *db->m_pMoving, *db->m_pMoveTarget));
}

// Refills the one shared m_Summary on each call, so it follows the current selection and modes.
// Set m_Column first, as its value is copied here; the next call overwrites what the returned
// reference shows.
tessarin::ObjectSummary& CInfoDisplay::Summary()
{
    auto& s = tessarin::GetViewServices();
    m_Summary.SetDatabase(Database());
    m_Summary.m_pInfoObject = m_pInfoObject;
    m_Summary.m_pInfoObject2 = m_pInfoObject2;
    m_Summary.m_Column = m_Column;
    m_Summary.m_bMetric = g_bMetric != 0;
    m_Summary.m_bModuleViewMode = s.moduleViewMode && s.moduleViewMode() == 1;
    m_Summary.m_bModuleShown = s.moduleShown && s.moduleShown();
    m_Summary.m_OpenModuleType = s.openModuleType ? s.openModuleType() : -1;
    m_Summary.m_pFunctionalLive = s.functionalLive ? s.functionalLive() : nullptr;
    return m_Summary;
}

void CInfoDisplay::DrawObjectSummary(C3DObject* obj)
{
    if (obj) Summary().DrawObjectSummary(obj);
}

// In milling modes the object summary gives way to the toolpath lines. Otherwise those lines
// follow the summary, and no selected object means neither is drawn.
void CInfoDisplay::DrawPrimarySummary()
{
    const bool milling = tessarin::View3AxisMode() || tessarin::View4thAxisMode();
    if (!milling) {
        if (!m_pInfoObject) return;
        m_Column = 0;
        DrawObjectSummary(m_pInfoObject);
    }
    if (m_pInfoItem) {
        m_Column = 0;
        DrawItemToolpathInfo();
    }
}

void CInfoDisplay::DrawSecondarySummary()
{
    if (!m_pInfoObject2) return;
    m_Column = 2;
    DrawObjectSummary(m_pInfoObject2);
}

void CInfoDisplay::DrawSummaryToDC(void* dc, int pageHeight, int top)
{
    if (!m_pInfoObject) return;
    m_hPrintDC = dc;
    // Page height and top must be set before the summary is drawn, because PrintLine works out its
    // positions from them.
    m_PrintPageHeight = pageHeight;
    m_PrintTop = top;
    m_Column = 0;
    m_bPrintMode = true;
    DrawObjectSummary(m_pInfoObject);
    // Must be reset, or the next frame's text would go to the printer instead of the screen.
    m_bPrintMode = false;
}

// Returns false without a database. Messages from the report go through AddMessage, so its queue
// limit and repeat check apply to them.
bool CInfoDisplay::WriteSummaryReport(const CString& projectFolder)
{
    C3DDatabase* db = Database();
    if (!db) return false;
    m_Column = 0;
    return tessarin::WriteSummaryReport(
        projectFolder, *db, Summary(),
        [this](const CString& text, int colour) { AddMessage(text, colour); });
}
