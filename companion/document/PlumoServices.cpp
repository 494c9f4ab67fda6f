#include "companion/document/PlumoServices.h"

#include "companion/document/PlumoDoc.h"

CPlumoDoc* g_pPlumoDoc = nullptr;
BYTE g_bSuppressDatabaseUpdates = 0;

PlumoServices& GetPlumoServices()
{
    static PlumoServices services;
    return services;
}

double ViewTransparency()
{
    auto f = GetPlumoServices().Transparency;
    return f ? f() : 0.0;
}

CurveSettings ViewCurveSettings()
{
    auto f = GetPlumoServices().CurveConversion;
    return f ? f() : CurveSettings{};
}

double ViewUnitsPerPixel()
{
    auto f = GetPlumoServices().UnitsPerPixel;
    return f ? f() : 1.0;
}

GLUquadric* ViewQuadric()
{
    auto f = GetPlumoServices().Quadric;
    return f ? f() : nullptr;
}

VCadContour* ViewAnchorContour()
{
    auto f = GetPlumoServices().GetAnchorContour;
    return f ? f() : nullptr;
}

void SetViewAnchorContour(VCadContour* contour)
{
    if (auto f = GetPlumoServices().SetAnchorContour) f(contour);
}

int SetFrameProgress(int position, int range)
{
    auto f = GetPlumoServices().SetProgress;
    return f ? f(position, range) : 0;
}

CDrawing* DocumentDrawing()
{
    return g_pPlumoDoc ? &g_pPlumoDoc->m_Drawing : nullptr;
}

void ShowViewMessage(const CString& text)
{
    if (auto f = GetPlumoServices().ShowMessage) f(text);
}
