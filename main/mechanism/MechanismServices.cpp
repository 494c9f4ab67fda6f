/*
 * Keeps one process-wide table of callbacks, built on first use, and forwards view calls through
 * it when set.
 */
#include "main/mechanism/MechanismServices.h"

BYTE g_bMetric = 0;
bool g_bLoading = false;

MechanismServices& GetMechanismServices()
{
    static MechanismServices services;
    return services;
}

void ShowViewMessage(const CString& text, COLORREF colour)
{
    if (auto f = GetMechanismServices().ShowMessage) f(text, colour);
}

void RedrawView(bool erase)
{
    if (auto f = GetMechanismServices().Redraw) f(erase);
}
