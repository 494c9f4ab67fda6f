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

CString SafeObjectFileName(const CString& objectName)
{
    if (objectName.IsEmpty()) return "Object";
    // Names come from users, project files and STL headers: none of them may
    // reach another folder or hide the file.
    std::string s = objectName.GetString();
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F || (i == 0 && c == '.')) s[i] = '_';
    }
    return CString(s.c_str());
}

CString ModuleHost::SafeFileName(const CString& objectName) const
{
    return SafeObjectFileName(objectName);
}

}  // namespace tessarin
