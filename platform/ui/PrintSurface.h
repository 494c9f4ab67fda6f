#pragma once
// Printing: a print job draws on a surface (pages, pens, lines, full circles,
// text) in device dots; the device gives its resolution, paper size and the
// unprintable offsets. The toolkit's layer opens printers through the system's
// print dialog; tests record what a job draws.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace platform {

struct PrintGeometry {
    int dpiX = 0, dpiY = 0;
    int pageWidth = 0, pageHeight = 0;  // the whole sheet, in dots
    int offsetX = 0, offsetY = 0;       // the unprintable left and top edges
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    virtual PrintGeometry Geometry() const = 0;
    virtual bool StartDoc(const CString& name) = 0;
    virtual bool StartPage() = 0;
    virtual void EndPage() = 0;
    virtual void EndDoc() = 0;
    // Where the drawing's (0, 0) sits, in dots from the printable area's corner.
    virtual void SetOrigin(int x, int y) = 0;
    virtual void SetPen(COLORREF colour, int width) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Circle(int cx, int cy, int radius) = 0;
    virtual void Text(int x, int y, const CString& text) = 0;
};

// A surface that keeps what is drawn on it, page by page.
class RecordingPrintSurface : public PrintSurface {
public:
    struct Op {
        enum Kind { Line, Circle, Text } kind;
        int x1, y1, x2, y2;  // a line's ends; a circle's centre and radius in x2
        COLORREF colour;
        int width;
        CString text;
    };
    struct Page {
        std::vector<Op> ops;
    };
    struct Doc {
        CString name;
        std::vector<Page> pages;
    };

    explicit RecordingPrintSurface(const PrintGeometry& g) : m_geometry(g) {}
    PrintGeometry Geometry() const override { return m_geometry; }
    bool StartDoc(const CString& name) override;
    bool StartPage() override;
    void EndPage() override {}
    void EndDoc() override {}
    void SetOrigin(int x, int y) override;
    void SetPen(COLORREF colour, int width) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Circle(int cx, int cy, int radius) override;
    void Text(int x, int y, const CString& text) override;

    std::vector<Doc> docs;
    bool failDoc = false;

private:
    Page& Current();
    PrintGeometry m_geometry;
    int m_ox = 0, m_oy = 0, m_x = 0, m_y = 0;
    COLORREF m_colour = 0;
    int m_width = 1;
};

// The printer the user picks in the print dialog; null when cancelled.
using PrinterChooser = std::function<std::unique_ptr<PrintSurface>()>;
std::unique_ptr<PrintSurface> ChoosePrinter();
// Installs the chooser (the toolkit's, or a test's); returns the previous one.
PrinterChooser SetPrinterChooser(PrinterChooser chooser);

// The page set-up dialog (paper, orientation, margins), kept for the run;
// false when cancelled or when no dialog is installed.
using PageSetupRunner = std::function<bool()>;
bool RunPageSetup();
// Installs the runner (the toolkit's, or a test's); returns the previous one.
PageSetupRunner SetPageSetupRunner(PageSetupRunner runner);

// A PostScript file of the given geometry: what a printer's print-to-file makes.
std::unique_ptr<PrintSurface> PostScriptFileSurface(const std::string& path, int dpi,
                                                    int pageWidthDots, int pageHeightDots);
using PostScriptMaker =
    std::function<std::unique_ptr<PrintSurface>(const std::string&, int, int, int)>;
void SetPostScriptMaker(PostScriptMaker maker);

}  // namespace platform
