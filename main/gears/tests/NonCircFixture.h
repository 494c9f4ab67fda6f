#pragma once
// The non-circular module as the module pane creates it, without a display:
// its own settings folder, scripted prompts, a database of its own and a host
// that records what the module asks of frame, view and document.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "main/gears/NonCirc.h"
#include "main/gears/NonCircFields.h"
#include "main/gears/tests/RoundDlgFixture.h"

namespace noncirctest {

// The overlay's lines with their kinds.
inline std::vector<std::pair<CString, COLORREF>>& Messages()
{
    static std::vector<std::pair<CString, COLORREF>> lines;
    return lines;
}

struct Host : roundtest::RecordingHost {
    int repaints = 0;
    int resets = 0;
    void RepaintNow() override { ++repaints; }
    void ResetSimulation() override { ++resets; }
};

class NonCircTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        platform::ClearModalScripts();
        Messages().clear();
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF kind) {
            Messages().emplace_back(t, kind);
        };
        g_bMetric = 1;
        previous = tessarin::SetModuleHost(&host);
    }
    void TearDown() override
    {
        tessarin::SetModuleHost(previous);
        GetMechanismServices().ShowMessage = nullptr;
        tessarin::GetDecorateServices().currentSettings = nullptr;
        g_bMetric = 1;
    }
    void Open()
    {
        ASSERT_TRUE(dlg.Create("", nullptr, TRUE, tessarin::NonCircTemplate(), WS_CHILD, 1));
        dlg.LoadSettings();
    }
    // The form radio checked and the module regenerated, as a click does.
    void Form(int id) { dlg.UserClick(id); }
    int Said(const char* text) const
    {
        int n = 0;
        for (const auto& m : Messages()) n += m.first == text;
        return n;
    }
    double EditValue(int id) { return platform::ParseDouble(dlg.Control(id).text.GetString()); }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    Host host;
    tessarin::ModuleHost* previous = nullptr;
    CNonCirc dlg;
};

}  // namespace noncirctest
