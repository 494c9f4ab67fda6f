/*
 * Keeps pointers to templates, not copies, in an id map and in a list in registration order, so a
 * registered template must outlive every lookup.
 */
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
struct Registry {
    std::map<UINT, const DialogTemplate*> byId;
    std::vector<RegisteredTemplate> all;
};
Registry& TheRegistry()
{
    static Registry r;
    return r;
}
}  // namespace

void RegisterTemplate(const DialogTemplate& t, TemplateUse use)
{
    Registry& r = TheRegistry();
    if (t.id != 0) r.byId[t.id] = &t;
    for (auto& e : r.all)
        if (e.t == &t) {
            // Registering the same object again adds no second entry; it can turn Dialog into Page
            // but never Page back into Dialog.
            if (use == TemplateUse::Page) e.use = use;
            return;
        }
    r.all.push_back({&t, use});
}

const DialogTemplate* FindTemplate(UINT id)
{
    auto& byId = TheRegistry().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

std::vector<RegisteredTemplate> RegisteredTemplates()
{
    return TheRegistry().all;
}

}  // namespace platform
