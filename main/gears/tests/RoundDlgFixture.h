#pragma once
// The circular gear module as the module pane creates it, without a display:
// its own settings folder, scripted prompts, a database of its own and a host
// that records what the module asks of frame, view and document.
#include <gtest/gtest.h>

#include <vector>

#include "main/gears/DecorateServices.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/RoundDlg.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace roundtest {

inline std::vector<CString>& Overlay()
{
    static std::vector<CString> lines;
    return lines;
}

using RecordingHost = tessarin::testing::RecordingModuleHost;

class RoundDlgTest : public ::testing::Test {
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
        previous = tessarin::SetModuleHost(&host);
    }
    void TearDown() override
    {
        tessarin::SetModuleHost(previous);
        GetMechanismServices().ShowMessage = nullptr;
        g_bMetric = 1;
    }
    // Creates the window as the module pane does and runs the loader.
    void Open()
    {
        ASSERT_TRUE(
            dlg.Create("", nullptr, TRUE, tessarin::RoundDlgTemplate(), WS_CHILD | WS_VISIBLE, 1));
        dlg.LoadSettings();
    }
    // One radio of the "Type" group checked, as a click leaves it (without the click's handler).
    void SelectType(int id)
    {
        for (int r : {1061, 1036, 1081, 1037, 1067}) dlg.CheckDlgButton(r, r == id ? 1 : 0);
    }
    static double Number(const CString& text) { return platform::ParseDouble(text.GetString()); }
    double EditValue(int id) { return Number(dlg.Control(id).text); }
    bool Said(const char* text) const
    {
        for (const CString& l : Overlay())
            if (l == text) return true;
        return false;
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    RecordingHost host;
    tessarin::ModuleHost* previous = nullptr;
    CRoundDlg dlg;
};

}  // namespace roundtest
