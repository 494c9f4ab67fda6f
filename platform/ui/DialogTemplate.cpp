#include "platform/ui/DialogTemplate.h"

#include <map>

namespace platform {

const ControlSpec* DialogTemplate::Find(int controlId) const
{
    for (auto& c : controls)
        if (c.id == controlId) return &c;
    return nullptr;
}

namespace {
std::map<UINT, const DialogTemplate*>& Registry()
{
    static std::map<UINT, const DialogTemplate*> r;
    return r;
}
}  // namespace

void RegisterTemplate(const DialogTemplate& t)
{
    Registry()[t.id] = &t;
}

const DialogTemplate* FindTemplate(UINT id)
{
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

}  // namespace platform
