#include "companion/kernel/RuntimeClass.h"

#include <cstring>
#include <vector>

namespace zarn {

namespace {
// Built on first use, so records in any translation unit can file themselves
// during static initialisation whatever the order.
std::vector<const RuntimeClass*>& Registry()
{
    static std::vector<const RuntimeClass*> classes;
    return classes;
}
}  // namespace

RuntimeClass::RuntimeClass(const char* className, UINT schema, SerialObject* (*create)())
    : m_lpszClassName(className), m_wSchema(schema), m_pfnCreateObject(create)
{
    Registry().push_back(this);
}

SerialObject* RuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

const RuntimeClass* RuntimeClass::FromName(const char* className)
{
    if (!className) return nullptr;
    for (const RuntimeClass* c : Registry())
        if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
    return nullptr;
}

}  // namespace zarn
