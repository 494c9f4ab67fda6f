/*
 * Finds and runs the handler for a command, notification or update request by walking message
 * maps. DoUpdate asks a target through OnCmdMsg, which sorts the request by nCode and passes it to
 * DispatchEntry; an update handler answers through the CCmdUI it is given. RegisterWindowMessage
 * stands apart and hands out message numbers by name.
 */
#include "platform/ui/CmdTarget.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {

UINT RegisterWindowMessage(const char* name)
{
    static std::mutex m;
    static std::map<std::string, UINT> ids;
    std::lock_guard<std::mutex> lock(m);
    // The first name gets 0xC000, the second 0xC001; a known name keeps its number, and null
    // counts as the empty name.
    auto [it, added] = ids.try_emplace(name ? name : "", 0xC000 + static_cast<UINT>(ids.size()));
    return it->second;
}

}  // namespace platform

const platform::MessageMap* CCmdTarget::GetThisMessageMap()
{
    // No base and no entries: the walk in DispatchEntry ends here.
    static const platform::MessageMap map{nullptr, {}};
    return &map;
}

bool CCmdTarget::DispatchEntry(platform::MapKind kind, UINT code, UINT id, platform::MapCall& call,
                               bool queryOnly)
{
    for (const platform::MessageMap* m = GetMessageMap(); m; m = m->base ? m->base() : nullptr) {
        for (auto& e : m->entries) {
            if (e.kind != kind || e.code != code || id < e.first || id > e.last) continue;
            if (queryOnly) return true;
            call.id = id;
            // A handler that returns false does not end the search; later entries and then the
            // base maps still get their turn.
            if (e.call(this, call)) return true;
        }
    }
    return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    using platform::MapKind;
    platform::MapCall call;
    bool query = pHandlerInfo != nullptr;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        call.ui = static_cast<CCmdUI*>(pExtra);
        if (!DispatchEntry(MapKind::UpdateUI, CN_UPDATE_COMMAND_UI, nID, call, query)) return FALSE;
        // A handler that asked to continue lets the next target decide.
        if (call.ui && call.ui->m_bContinueRouting) {
            // Cleared so that the next target starts without it.
            call.ui->m_bContinueRouting = FALSE;
            return FALSE;
        }
        return TRUE;
    }
    // The high word marks a notification and the low word holds its code: 0xFFFE widens to -2,
    // compared with the entries as 0xFFFFFFFE.
    if (HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY) {
        auto* args = static_cast<platform::NotifyArgs*>(pExtra);
        if (args) {
            call.nmhdr = args->nmhdr;
            call.result = args->result;
        }
        // Notification codes are small negative numbers: widen the low word back.
        UINT code = static_cast<UINT>(
            static_cast<int>(static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(nCode)))));
        return DispatchEntry(MapKind::Notify, code, nID, call, query);
    }
    return DispatchEntry(MapKind::Command, static_cast<UINT>(nCode), nID, call, query);
}

void CCmdUI::Enable(BOOL bOn)
{
    m_enabled = bOn ? 1 : 0;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    m_checked = nCheck;
}

void CCmdUI::SetText(const char* text)
{
    m_textSet = true;
    m_text = text ? text : "";
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || !pTarget) return TRUE;
    // Reset so that only an Enable call made during this update counts, Enable(FALSE) included.
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        platform::HandlerQuery info;
        // The non-null info makes OnCmdMsg look for a command handler without running it; the item
        // is enabled if one exists.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
