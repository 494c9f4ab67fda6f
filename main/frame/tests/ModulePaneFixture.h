#pragma once
// The module pane with small fake modules in place of the real ones: each fake
// records, into one shared journal, when its loader, preview and mouse hooks
// ran and which posted commands reached it; a recording host stands for the
// frame and the view.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "main/frame/ModulePane.h"
#include "main/frame/ModuleTable.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "main/view/CrashFilter.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiLoop.h"

namespace modpanetest {

inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> lines;
    return lines;
}
inline void Note(const std::string& s)
{
    Journal().push_back(s);
}

struct RecordingHost : tessarin::testing::RecordingModuleHost {
    void DrawGrid() override { Note("grid " + std::to_string(g_TraceCode)); }
};

// A module as the pane sees one: a pane dialog with its own message map.
class FakeModule : public CPaneDialog {
public:
    explicit FakeModule(int type) : m_type(type) { ++Alive(); }
    ~FakeModule() override
    {
        --Alive();
        Note("destroyed " + std::to_string(m_type));
    }
    static int& Alive()
    {
        static int n = 0;
        return n;
    }
    // The posted commands 1025 to 1028, as a handler in its message map takes them.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (nCode == CN_COMMAND && nID >= 1025 && nID <= 1028) {
            if (!pHandlerInfo)
                Note("command " + std::to_string(nID) + " to " + std::to_string(m_type));
            return TRUE;
        }
        return CPaneDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    int m_type;
    int m_loads = 0;
};

// A template for every row's dialog id, as each module registers its own.
inline void RegisterFakeTemplates()
{
    static std::deque<platform::DialogTemplate> templates;
    if (!templates.empty()) return;
    for (const tessarin::ModuleRow& r : tessarin::ModuleRows()) {
        templates.push_back({r.templateId, r.caption, {{1, platform::Ctl::Button, "OK", ""}}});
        platform::RegisterTemplate(templates.back());
    }
}

// The journal entry of the loader: how many tabs there were and which was active.
inline tessarin::ModuleFactory FakeFactory(int type, CModulePane& pane, bool failing = false)
{
    return [type, &pane, failing] {
        auto dialog = std::make_unique<FakeModule>(type);
        FakeModule* d = dialog.get();
        if (failing) {
            // A window that already exists cannot be created again.
            static const platform::DialogTemplate taken{1, "", {}};
            d->CreateFromTemplate(taken, nullptr, 1);
        }
        tessarin::ModuleInstance m;
        m.calls.load = [d, &pane] {
            ++d->m_loads;
            Note("load " + std::to_string(d->m_type) + " tabs " +
                 std::to_string(pane.m_wndTabs.GetTabsNum()) + " active " +
                 std::to_string(pane.m_wndTabs.GetActiveTab()));
        };
        m.calls.drawPreview = [d] {
            Note("draw " + std::to_string(d->m_type) + " " + std::to_string(g_TraceCode));
        };
        m.calls.viewMouse = [d](tessarin::ViewMouse e, const GLPoint& p) {
            static const char* names[] = {"down", "up", "move"};
            Note("mouse " + std::to_string(d->m_type) + " " + names[static_cast<int>(e)] + " " +
                 std::to_string(static_cast<int>(p.x)));
        };
        m.dialog = std::move(dialog);
        return m;
    };
}

// Every row of the table gets a template of its id and a fake factory; the
// real factories come back afterwards.
class ModulePaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        Journal().clear();
        RegisterFakeTemplates();
        previousHost = tessarin::SetModuleHost(&host);
        ASSERT_TRUE(pane.Create("Properties", nullptr, CRect(0, 0, 300, 600), TRUE, 149,
                                WS_CHILD | WS_VISIBLE));
        for (const tessarin::ModuleRow& r : tessarin::ModuleRows()) {
            tessarin::ModuleFactory old;
            tessarin::InstallModuleFactory(r.type, FakeFactory(r.type, pane), &old);
            saved[r.type] = std::move(old);
        }
        platform::Manual().RunPending();
    }
    void TearDown() override
    {
        pane.OpenModule(-1);
        platform::Manual().RunPending();
        for (auto& [type, f] : saved) tessarin::InstallModuleFactory(type, std::move(f));
        tessarin::SetModuleHost(previousHost);
    }
    FakeModule* Open() const
    {
        ModuleRecord* r = pane.OpenModuleRecord();
        return r ? dynamic_cast<FakeModule*>(r->m_pDialog) : nullptr;
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    RecordingHost host;
    tessarin::ModuleHost* previousHost = nullptr;
    CModulePane pane;
    std::map<int, tessarin::ModuleFactory> saved;
};

}  // namespace modpanetest
