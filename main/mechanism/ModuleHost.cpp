#include "main/mechanism/ModuleHost.h"

#include <string>

namespace tessarin {

namespace {
// Function statics, so a host installed during static start-up finds them.
ModuleHost& DefaultHost()
{
    static ModuleHost host;
    return host;
}
ModuleHost*& CurrentHost()
{
    static ModuleHost* current = &DefaultHost();
    return current;
}
}  // namespace

ModuleHost& Host()
{
    return *CurrentHost();
}

ModuleHost* SetModuleHost(ModuleHost* host)
{
    ModuleHost*& current = CurrentHost();
    ModuleHost* old = current == &DefaultHost() ? nullptr : current;
    current = host ? host : &DefaultHost();
    return old;
}

CString ModuleHost::SafeFileName(const CString& objectName) const
{
    return SafeObjectFileName(objectName);
}

}  // namespace tessarin
