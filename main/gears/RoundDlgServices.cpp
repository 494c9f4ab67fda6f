/*
 * Forwards what the round gear module asks for to the open document or to the document services,
 * and holds the one pointer that decides which service object answers. RoundServices() reads that
 * pointer on each call, so a newly installed service takes effect from the next call on.
 */
#include "main/gears/RoundDlgServices.h"

#include "main/app/AppGlobals.h"
#include "main/app/DocumentServices.h"
#include "main/app/TessarinMentriDoc.h"

namespace platform {

C3DDatabase* RoundDlgServices::Database()
{
    return g_pDoc ? &g_pDoc->m_Database : nullptr;
}

void RoundDlgServices::SaveUndoSnapshot()
{
    if (g_pDoc) g_pDoc->SaveUndoSnapshot();
}

void RoundDlgServices::SetInfoObjects(C3DObject*, C3DObject*) {}

void RoundDlgServices::ClearInfoDisplay()
{
    DocServices().ClearInfoDisplay();
}

void RoundDlgServices::ShowToolsTab()
{
    DocServices().ShowToolsTab();
}

void RoundDlgServices::ShowProjectTab()
{
    DocServices().ShowProjectTab();
}

void RoundDlgServices::ShowProgress(int pos, int range)
{
    DocServices().ShowProgress(pos, range);
}

void RoundDlgServices::ShowPropertiesTab(bool module)
{
    DocServices().ShowPropertiesTab(module);
}

namespace {
// Function statics, so a service installed during static start-up finds them.
RoundDlgServices& DefaultServices()
{
    static RoundDlgServices services;
    return services;
}
// Hands out the pointer itself by reference, so that SetRoundDlgServices can replace it in place.
RoundDlgServices*& CurrentServices()
{
    static RoundDlgServices* current = &DefaultServices();
    return current;
}
}  // namespace

RoundDlgServices& RoundServices()
{
    return *CurrentServices();
}

RoundDlgServices* SetRoundDlgServices(RoundDlgServices* services)
{
    RoundDlgServices*& current = CurrentServices();
    // The default is reported as null, so a caller can later pass the returned value straight back
    // to restore whatever was active.
    RoundDlgServices* old = current == &DefaultServices() ? nullptr : current;
    current = services ? services : &DefaultServices();
    return old;
}

}  // namespace platform
