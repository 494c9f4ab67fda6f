#pragma once
// The print engine of the print module: a printer acquired through the
// system's print dialog, its resolution and page geometry, and the outlines of
// an object drawn at true scale over as many sheets as they need.
#include <memory>

#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/ui/PrintSurface.h"
#include "platform/ui/Wnd.h"

namespace tessarin {

// The sheets an object needs and where the grid's centre lies, in dots.
struct SheetLayout {
    double dotsPerUnitX = 0.0, dotsPerUnitY = 0.0;
    int printableX = 0, printableY = 0;  // dots of one sheet
    int across = 1, down = 1;
    double centreX = 0.0, centreY = 0.0;
};

}  // namespace tessarin

class CPrintGear : public CWnd {
public:
    CPrintGear() = default;
    ~CPrintGear() override = default;

    // The print dialog's printer; false when cancelled or it gave none.
    bool AcquirePrinter();
    void PrintObject(C3DObject* obj);
    void DrawGuides(double cx, double cy, int X, int Y, bool severalSheets);
    void DrawOutline(const CArray<GLPoint>& points, double dx, double dy, double cx, double cy,
                     int X, int Y);

    bool HasPrinter() const { return m_pPrinter != nullptr; }
    // The six values from the settings; values that leave no printable area
    // are refused for the defaults, with a message.
    void ReadSettings();
    void WriteSettings() const;
    // Refuses values without a printable area; true when they were usable.
    bool UseGeometry(int xdpi, int ydpi, int width, int height, int xmargin, int ymargin);
    tessarin::SheetLayout Layout(const C3DObject& obj) const;

    std::unique_ptr<platform::PrintSurface> m_pPrinter;
    int XDPI = 600;
    int YDPI = 600;
    int PWIDTH = 5100;
    int PHEIGHT = 6600;
    int XMARGIN = 150;
    int YMARGIN = 100;
    bool m_bHeader = true;
    CString m_DocName;
};
