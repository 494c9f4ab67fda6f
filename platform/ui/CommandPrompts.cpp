/*
 * Keeps one process-wide map of prompts by command id, built on first use so registration also
 * works during static initialization; null text is stored as "".
 */
#include "platform/ui/CommandPrompts.h"

#include <map>

namespace platform {
namespace {
std::map<UINT, CString>& Prompts()
{
    static std::map<UINT, CString> prompts;
    return prompts;
}
}  // namespace

void RegisterCommandPrompts(std::initializer_list<std::pair<UINT, const char*>> prompts)
{
    for (const auto& [id, text] : prompts) Prompts()[id] = text ? text : "";
}

CString CommandPrompt(UINT id)
{
    const auto it = Prompts().find(id);
    return it == Prompts().end() ? CString() : it->second;
}
}  // namespace platform
