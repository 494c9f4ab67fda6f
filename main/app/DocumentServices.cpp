/*
 * Routes the document's requests to the installed service object, held by bare pointer, so that
 * object must stay alive until it is replaced.
 */
#include "main/app/DocumentServices.h"

#include "main/cam/WorkBench.h"

namespace tessarin {

namespace {
DocumentServices g_default;
DocumentServices* g_services = nullptr;
}  // namespace

DocumentServices& DocServices()
{
    return g_services ? *g_services : g_default;
}

DocumentServices* SetDocumentServices(DocumentServices* services)
{
    DocumentServices* old = g_services;
    g_services = services;
    return old;
}

void DocumentServices::ClearWorkbenches()
{
    Workbench().Clear();
}

CWorkBench& DocumentServices::Workbench()
{
    // Built on the first call and shared by all instances that inherit this version.
    static CWorkBench bench;
    return bench;
}

}  // namespace tessarin
