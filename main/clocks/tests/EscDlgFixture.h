#pragma once
// The escapement module as the module pane creates it, without a display: its
// own settings folder, scripted prompts, a database of its own and a host that
// records what the module asks of frame, view and document.
#include <gtest/gtest.h>

#include <vector>

#include "main/clocks/EscDlg.h"
#include "main/clocks/EscapementFields.h"
#include "main/gears/DecorateServices.h"
#include "main/gears/tests/RoundDlgFixture.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace escdlgtest {

using roundtest::Overlay;

// The circular module's recording host, with the view's simulation, rotation
// and default view kept too.
struct Host : roundtest::RecordingHost {
    bool simulating = false;
    bool rotation = true;
    int defaultViews = 0;

    bool SimulationRunning() override { return simulating; }
    void SetSimulationRunning(bool on) override { simulating = on; }
    void SetRotationAllowed(bool on) override { rotation = on; }
    void DefaultView() override { ++defaultViews; }
};

class EscDlgTest : public ::testing::Test {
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
        tessarin::ResetEscapementPreview();
        previous = tessarin::SetModuleHost(&host);
    }
    void TearDown() override
    {
        tessarin::SetModuleHost(previous);
        GetMechanismServices().ShowMessage = nullptr;
        tessarin::GetDecorateServices().currentSettings = nullptr;
        g_bMetric = 1;
        tessarin::View().mode = 0;
    }
    void Open()
    {
        ASSERT_TRUE(dlg.Create("", nullptr, TRUE, tessarin::EscDlgTemplate(), WS_CHILD, 1));
        dlg.LoadSettings();
    }
    // A typed value and "Regen".
    void Type(int id, const char* text)
    {
        dlg.UserSetText(id, text);
        dlg.UserClick(1149);
    }
    double Value(int id) { return platform::ParseDouble(dlg.Control(id).text.GetString()); }
    CString Setting(const char* key) { return GetProfileString("Settings", key, "none"); }
    int Said(const char* text) const
    {
        int n = 0;
        for (const CString& l : Overlay()) n += l == text;
        return n;
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    Host host;
    tessarin::ModuleHost* previous = nullptr;
    CEscDlg dlg;
};

}  // namespace escdlgtest
