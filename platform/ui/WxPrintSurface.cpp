// Print surfaces on wx device contexts: the printer the system's print dialog
// returns (GTK's, with the CUPS printers and print-to-file), and PostScript files.
#include <wx/cmndata.h>
#include <wx/dcprint.h>
#include <wx/dcps.h>
#include <wx/printdlg.h>
#include <wx/wx.h>

#include <cmath>

#include "platform/ui/PrintSurface.h"
#include "platform/ui/WxUiLoop.h"

namespace platform {

namespace {

// Draws on whichever wxDC it is given and owns it; the geometry is fixed at construction. DrawLine
// needs both ends, so the surface keeps the current point itself: MoveTo sets it and LineTo moves
// it on to the end of the line.
class WxDcSurface : public PrintSurface {
public:
    WxDcSurface(std::unique_ptr<wxDC> dc, const PrintGeometry& g) : m_dc(std::move(dc)), m_g(g) {}
    PrintGeometry Geometry() const override { return m_g; }
    bool StartDoc(const CString& name) override
    {
        return m_dc->StartDoc(wxString::FromUTF8(name.GetString()));
    }
    bool StartPage() override
    {
        m_dc->StartPage();
        // An origin left by SetOrigin would otherwise carry over from the page before.
        m_dc->SetDeviceOrigin(0, 0);
        // The wx call returns nothing, so there is no failure to pass on.
        return true;
    }
    void EndPage() override { m_dc->EndPage(); }
    void EndDoc() override { m_dc->EndDoc(); }
    void SetOrigin(int x, int y) override { m_dc->SetDeviceOrigin(x, y); }
    void SetPen(COLORREF colour, int width) override
    {
        // A COLORREF keeps red in its low byte: 0x00FF8000 is red 0, green 128, blue 255. A width
        // of 0 or less is drawn as 1.
        m_dc->SetPen(wxPen(wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF),
                           std::max(width, 1)));
        // Circle also fills with the current brush; the transparent one leaves just the outline.
        m_dc->SetBrush(*wxTRANSPARENT_BRUSH);
    }
    void MoveTo(int x, int y) override
    {
        m_x = x;
        m_y = y;
    }
    void LineTo(int x, int y) override
    {
        m_dc->DrawLine(m_x, m_y, x, y);
        m_x = x;
        m_y = y;
    }
    void Circle(int cx, int cy, int radius) override { m_dc->DrawCircle(cx, cy, radius); }
    void Text(int x, int y, const CString& text) override
    {
        // A PostScript file has no font of its own: text needs one chosen.
        if (!m_dc->GetFont().IsOk()) m_dc->SetFont(*wxNORMAL_FONT);
        m_dc->DrawText(wxString::FromUTF8(text.GetString()), x, y);
    }

private:
    std::unique_ptr<wxDC> m_dc;
    PrintGeometry m_g;
    int m_x = 0, m_y = 0;
};

// Resolution, whole sheet and unprintable edges as the device reports them.
PrintGeometry GeometryOf(const wxPrinterDC& dc)
{
    PrintGeometry g;
    const wxSize ppi = dc.GetPPI();
    g.dpiX = ppi.x;
    g.dpiY = ppi.y;
    const wxRect paper = dc.GetPaperRect();
    g.pageWidth = paper.width;
    g.pageHeight = paper.height;
    // wx gives the sheet relative to the printable area, whose corner is the origin, so the
    // sheet's own corner is zero or negative. A paper.x of -50 means 50 dots of unprintable edge
    // on the left, stored as +50.
    g.offsetX = -paper.x;
    g.offsetY = -paper.y;
    return g;
}

std::unique_ptr<PrintSurface> WxChoosePrinter()
{
    wxPrintDialogData data;
    data.EnablePageNumbers(false);
    data.SetNoCopies(1);
    wxPrintDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &data);
    if (dialog.ShowModal() != wxID_OK) return nullptr;
    // GetPrintDC hands the context to the caller, so the failure path has to delete it; a null one
    // is harmless there. On success the surface takes it over.
    wxDC* dc = dialog.GetPrintDC();
    auto* printer = dynamic_cast<wxPrinterDC*>(dc);
    if (!printer || !printer->IsOk()) {
        delete dc;
        return nullptr;
    }
    const PrintGeometry g = GeometryOf(*printer);
    return std::make_unique<WxDcSurface>(std::unique_ptr<wxDC>(dc), g);
}

// The paper and margins chosen stay for the rest of the run.
bool WxPageSetup()
{
    static wxPageSetupDialogData data;
    wxPageSetupDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    // The dialog works on a copy, so a cancel leaves the stored choices as they were.
    data = dialog.GetPageSetupDialogData();
    return true;
}

std::unique_ptr<PrintSurface> WxPostScript(const std::string& path, int dpi, int width, int height)
{
    wxPrintData data;
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetFilename(wxString::FromUTF8(path.c_str()));
    // No named paper, so that the size set in millimetres below counts.
    data.SetPaperId(wxPAPER_NONE);
    // Dots to whole millimetres: 2480 dots at 300 dpi come to 209.97, rounded to 210. The dpi must
    // be above zero, as it divides.
    const auto mm = [dpi](int dots) { return static_cast<int>(std::lround(dots * 25.4 / dpi)); };
    data.SetPaperSize(wxSize(mm(width), mm(height)));
    data.SetQuality(dpi);  // a positive quality is the resolution in dots per inch
    auto dc = std::make_unique<wxPostScriptDC>(data);
    if (!dc->IsOk()) return nullptr;
    PrintGeometry g;
    const wxSize ppi = dc->GetPPI();
    g.dpiX = ppi.x;
    g.dpiY = ppi.y;
    // The page keeps the caller's exact dots; taken back from the millimetres it would carry their
    // rounding.
    g.pageWidth = width;
    g.pageHeight = height;
    return std::make_unique<WxDcSurface>(std::move(dc), g);
}

}  // namespace

void InstallWxPrinting()
{
    // The functions above are local to this unit, so the rest of the program reaches them through
    // these hooks.
    SetPrinterChooser(&WxChoosePrinter);
    SetPostScriptMaker(&WxPostScript);
    SetPageSetupRunner(&WxPageSetup);
}

}  // namespace platform
