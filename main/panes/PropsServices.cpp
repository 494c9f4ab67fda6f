#include "main/panes/PropsServices.h"

namespace platform {

PropsServices& GetPropsServices()
{
    static PropsServices services;
    return services;
}

}  // namespace platform
