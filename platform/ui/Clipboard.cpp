/*
 * Routes clipboard access through one replaceable service pointer and keeps the flag that says
 * which source a paste reads.
 */
#include "platform/ui/Clipboard.h"

namespace platform {

namespace {
class EmptyClipboard : public ClipboardService {
public:
    bool GetText(CString&, bool) override { return false; }
    bool SetText(const CString&) override { return false; }
};
EmptyClipboard g_empty;
ClipboardService* g_clipboard = nullptr;
bool g_primary = false;
}  // namespace

ClipboardService& Clipboard()
{
    return g_clipboard ? *g_clipboard : g_empty;
}

ClipboardService* SetClipboardService(ClipboardService* service)
{
    // The caller gets the old pointer, null if none was set, so it can put it back later; nothing
    // here deletes either service.
    ClipboardService* old = g_clipboard;
    g_clipboard = service;
    return old;
}

bool PasteFromPrimary()
{
    return g_primary;
}

PasteSourceScope::PasteSourceScope(bool primary) : m_previous(g_primary)
{
    g_primary = primary;
}

PasteSourceScope::~PasteSourceScope()
{
    // Goes back to the saved value rather than to false, so scopes can nest.
    g_primary = m_previous;
}

bool ScriptedClipboard::GetText(CString& t, bool primary)
{
    if (primary) {
        // Failed reads count too, and leave t as it was.
        ++primaryReads;
        if (!hasPrimary) return false;
        t = primaryText;
        return true;
    }
    ++reads;
    if (!hasText) return false;
    t = text;
    return true;
}

bool ScriptedClipboard::SetText(const CString& t)
{
    Put(t);
    return true;
}

}  // namespace platform
