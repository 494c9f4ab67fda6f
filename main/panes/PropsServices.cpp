/*
 * Hands out one shared PropsServices table by reference, built on first call.
 */
#include "main/panes/PropsServices.h"

namespace tessarin {

PropsServices& GetPropsServices()
{
    static PropsServices services;
    return services;
}

}  // namespace tessarin
