/*
 * Holds the installed placement service and the shared tracking state; callers get a usable
 * service even when none is installed, because the default stands in.
 */
#include "main/mechanism/PlacementServices.h"

namespace tessarin {
namespace {
PlacementServices g_DefaultPlacement;
PlacementServices* g_pPlacement = &g_DefaultPlacement;
}  // namespace

TrackingState& Tracking()
{
    static TrackingState state;
    return state;
}

PlacementServices& PlaceServices()
{
    return *g_pPlacement;
}

PlacementServices* SetPlacementServices(PlacementServices* services)
{
    // Null stands for the default, so passing the result back restores either case.
    PlacementServices* previous = g_pPlacement == &g_DefaultPlacement ? nullptr : g_pPlacement;
    g_pPlacement = services ? services : &g_DefaultPlacement;
    return previous;
}

}  // namespace tessarin
