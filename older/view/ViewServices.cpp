#include "older/view/ViewServices.h"

#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/view/ScreenText.h"
#include "older/view/TessarinaView.h"

namespace tessarina {

bool ViewServices::GetPickRay(GLPoint& farPoint, GLPoint& nearPoint)
{
    if (!g_pTessarinaView) return false;
    farPoint = g_pickRay.farPoint;
    nearPoint = g_pickRay.nearPoint;
    return true;
}

bool ViewServices::IsAwaitingPick()
{
    return g_pTessarinaView && g_pTessarinaView->m_awaitingPick;
}

bool ViewServices::IsMetric()
{
    return g_pTessarinaView && g_pTessarinaView->m_metric;
}

void ViewServices::TurnCamera(double degreesX, double degreesY, double degreesZ)
{
    if (g_pTessarinaView) g_pTessarinaView->TurnCamera(degreesX, degreesY, degreesZ);
}

void ViewServices::DeleteDisplayList(unsigned list)
{
    CTessarinaView* view = g_pTessarinaView;
    if (!view || !view->Host() || !view->Host()->MakeCurrentForLists()) return;
    glDeleteLists(list, 1);
}

void ViewServices::DrawScreenText(int line, int column, const CString& text)
{
    ::DrawScreenText(line, column, text);
}

Services::PreviewCircles ViewServices::GetPreviewCircles()
{
    PreviewCircles c;
    c.base = g_showBaseCircle;
    c.pitch = g_showPitchCircle;
    c.root = g_showRootCircle;
    c.outside = g_showTipCircle;
    return c;
}

void ViewServices::ReportProgress(int done, int total)
{
    ::ReportProgress(done, total);
}

bool ViewServices::IsCancelRequested()
{
    return g_cancelRequested;
}

}  // namespace tessarina
