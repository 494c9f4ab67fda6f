#include "older/engine/Services.h"

namespace tessarina {

namespace {
// Never destroyed: parts deleted at exit still ask for their lists to go.
Services* Defaults()
{
    static Services* const defaults = new Services;
    return defaults;
}
Services* g_services = nullptr;
}  // namespace

Services& GetServices()
{
    return g_services ? *g_services : *Defaults();
}

void SetServices(Services* services)
{
    g_services = services;
}

}  // namespace tessarina
