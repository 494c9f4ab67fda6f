#pragma once
// A clock designer module as the module pane creates it, without a display:
// its own settings folder, scripted prompts, a database of its own and a host
// that records what the module asks of frame, view and document.
#include <gtest/gtest.h>

#include <memory>

#include "main/gears/DecorateServices.h"
#include "main/gears/tests/RoundDlgFixture.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace clockmodtest {

using roundtest::Overlay;

template <class Dlg, const platform::DialogTemplate& (*Template)()>
class ClockModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        platform::ClearModalScripts();
        Overlay().clear();
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Overlay().push_back(t);
        };
        g_bMetric = 1;
        tessarin::View().mode = 0;
        previous = tessarin::SetModuleHost(&host);
    }
    void TearDown() override
    {
        dlg.reset();
        tessarin::SetModuleHost(previous);
        GetMechanismServices().ShowMessage = nullptr;
        tessarin::GetDecorateServices().currentSettings = nullptr;
        g_bMetric = 1;
        tessarin::View().mode = 0;
    }
    // A fresh module, created and loaded as the module pane does it.
    Dlg& Open()
    {
        dlg = std::make_unique<Dlg>();
        EXPECT_TRUE(dlg->Create("", nullptr, TRUE, Template(), WS_CHILD, 1));
        dlg->LoadSettings();
        return *dlg;
    }
    double Value(int id) { return platform::ParseDouble(dlg->Control(id).text.GetString()); }
    CString Setting(const char* key) { return GetProfileString("Settings", key, "none"); }
    int Said(const char* text) const
    {
        int n = 0;
        for (const CString& l : Overlay()) n += l == text;
        return n;
    }
    // A project that already holds a driving gear.
    C3DObject* AddGear()
    {
        auto* gear = new C3DObject;
        gear->m_Type = 0;
        gear->m_Name = "Gear";
        host.db.AddObject(gear);
        host.db.m_pSelected = gear;
        return gear;
    }
    CString NameAt(int i) const { return host.db.m_Objects[i]->m_Name; }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    tessarin::testing::RecordingModuleHost host;
    tessarin::ModuleHost* previous = nullptr;
    std::unique_ptr<Dlg> dlg;
};

}  // namespace clockmodtest
