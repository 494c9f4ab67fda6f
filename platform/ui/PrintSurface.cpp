/*
 * Records print jobs as lists of drawing operations, and routes requests for printers, page set-up
 * and PostScript files to installed functions. With nothing installed, those requests give null or
 * false. The recording keeps a pen, a position and an origin, and each operation copies what it
 * needs from them when drawn.
 */
#include "platform/ui/PrintSurface.h"

namespace platform {

namespace {
// A local static is built on first use, so installing a chooser works even during static
// initialisation.
PrinterChooser& Chooser()
{
    static PrinterChooser chooser;
    return chooser;
}
PageSetupRunner& PageSetup()
{
    static PageSetupRunner runner;
    return runner;
}
PostScriptMaker& Maker()
{
    static PostScriptMaker maker;
    return maker;
}
}  // namespace

bool RecordingPrintSurface::StartDoc(const CString& name)
{
    if (failDoc) return false;
    docs.push_back({name, {}});
    return true;
}

bool RecordingPrintSurface::StartPage()
{
    if (docs.empty()) return false;
    docs.back().pages.emplace_back();
    // The origin starts afresh on a new page; the pen and the current position carry over.
    m_ox = m_oy = 0;
    return true;
}

// Makes an unnamed document or a first page when missing, so drawing before StartDoc or StartPage
// is still recorded.
RecordingPrintSurface::Page& RecordingPrintSurface::Current()
{
    if (docs.empty()) docs.push_back({CString(), {}});
    if (docs.back().pages.empty()) docs.back().pages.emplace_back();
    return docs.back().pages.back();
}

void RecordingPrintSurface::SetOrigin(int x, int y)
{
    m_ox = x;
    m_oy = y;
}

void RecordingPrintSurface::SetPen(COLORREF colour, int width)
{
    m_colour = colour;
    m_width = width;
}

void RecordingPrintSurface::MoveTo(int x, int y)
{
    m_x = x;
    m_y = y;
}

void RecordingPrintSurface::LineTo(int x, int y)
{
    // With origin (10, 20), MoveTo(0, 0) and LineTo(5, 0) record (10, 20) to (15, 20). The
    // position is kept without the origin.
    Current().ops.push_back(
        {Op::Line, m_x + m_ox, m_y + m_oy, x + m_ox, y + m_oy, m_colour, m_width, CString()});
    m_x = x;
    m_y = y;
}

void RecordingPrintSurface::Circle(int cx, int cy, int radius)
{
    // The radius is a length, so the origin is not added to it.
    Current().ops.push_back(
        {Op::Circle, cx + m_ox, cy + m_oy, radius, 0, m_colour, m_width, CString()});
}

void RecordingPrintSurface::Text(int x, int y, const CString& text)
{
    Current().ops.push_back({Op::Text, x + m_ox, y + m_oy, 0, 0, m_colour, m_width, text});
}

std::unique_ptr<PrintSurface> ChoosePrinter()
{
    return Chooser() ? Chooser()() : nullptr;
}

PrinterChooser SetPrinterChooser(PrinterChooser chooser)
{
    PrinterChooser old = std::move(Chooser());
    Chooser() = std::move(chooser);
    return old;
}

bool RunPageSetup()
{
    return PageSetup() ? PageSetup()() : false;
}

PageSetupRunner SetPageSetupRunner(PageSetupRunner runner)
{
    PageSetupRunner old = std::move(PageSetup());
    PageSetup() = std::move(runner);
    return old;
}

std::unique_ptr<PrintSurface> PostScriptFileSurface(const std::string& path, int dpi,
                                                    int pageWidthDots, int pageHeightDots)
{
    return Maker() ? Maker()(path, dpi, pageWidthDots, pageHeightDots) : nullptr;
}

void SetPostScriptMaker(PostScriptMaker maker)
{
    Maker() = std::move(maker);
}

}  // namespace platform
