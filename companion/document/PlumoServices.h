#pragma once
// What the drawing model takes from the companion's view and main frame.
// Each entry is filled by the window that owns the value; left empty it gives
// the view's start-up value, so the model runs on its own in tests and tools.
#include "platform/core/String.h"
#include "platform/core/Types.h"

class VCadContour;
class CPlumoDoc;
class CDrawing;
struct GLUquadric;

struct CurveSettings {
    BYTE allowArcs = 1;
    BYTE allowBeziers = 1;
    double allowArcTol = 0.05;
    double polyArcTolerance = 0.001;
};

struct PlumoServices {
    // CPlumoView: transparency fraction (0 to 1), the "Options" curve settings,
    // drawing units per screen pixel, the quadric for disks, the anchor contour.
    double (*Transparency)() = nullptr;
    CurveSettings (*CurveConversion)() = nullptr;
    double (*UnitsPerPixel)() = nullptr;
    GLUquadric* (*Quadric)() = nullptr;
    VCadContour* (*GetAnchorContour)() = nullptr;
    void (*SetAnchorContour)(VCadContour* contour) = nullptr;
    // CPlumoView::ShowMessage: a timed line in the view.
    void (*ShowMessage)(const CString& text) = nullptr;
    // CMainFrame::SetProgress of the companion's frame.
    int (*SetProgress)(int position, int range) = nullptr;
};

PlumoServices& GetPlumoServices();

double ViewTransparency();
CurveSettings ViewCurveSettings();
double ViewUnitsPerPixel();
GLUquadric* ViewQuadric();
VCadContour* ViewAnchorContour();
void SetViewAnchorContour(VCadContour* contour);
int SetFrameProgress(int position, int range);
void ShowViewMessage(const CString& text);

// The companion's one document; null until it exists.
extern CPlumoDoc* g_pPlumoDoc;
// While 1, the contour index and the per-element databases are left alone;
// bulk operations rebuild them once afterwards.
extern BYTE g_bSuppressDatabaseUpdates;

// The document's drawing, null without a document.
CDrawing* DocumentDrawing();
