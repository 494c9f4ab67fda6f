#pragma once
// The hypocycloid module without a display: its own settings folder, scripted
// prompts, a recording host with a database, the overlay's lines, and the
// decorations' rim ratio under the test's control.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/gears/DecorateServices.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/HypoDlg.h"
#include "main/gears/tests/RoundDlgFixture.h"

namespace hypotest {

constexpr double kTwoPi = 6.283185307179586;

inline double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

// The polar angle in [0, 2 pi).
inline double Angle(const GLPoint& p)
{
    const double a = std::atan2(p.y, p.x);
    return a < 0 ? a + kTwoPi : a;
}

struct Host : roundtest::RecordingHost {
    int redraws = 0;
    int defaultViews = 0;
    bool simulation = false;
    bool rotationAllowed = false;
    void Redraw(bool) override { ++redraws; }
    void DefaultView() override { ++defaultViews; }
    bool SimulationRunning() override { return simulation; }
    void SetSimulationRunning(bool on) override { simulation = on; }
    void SetRotationAllowed(bool on) override { rotationAllowed = on; }
};

class HypoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        platform::ClearModalScripts();
        roundtest::Overlay().clear();
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            roundtest::Overlay().push_back(t);
        };
        tessarin::GetDecorateServices().currentSettings = [this] { return deco; };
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
    // Creates the window as the module pane does and runs the loader.
    void Open(CHypoDlg& d)
    {
        ASSERT_TRUE(d.Create("", nullptr, TRUE, tessarin::HypoDlgTemplate(), WS_CHILD, 1));
        d.LoadSettings();
    }
    static int Said(const char* text)
    {
        int n = 0;
        for (const CString& l : roundtest::Overlay()) n += l == text;
        return n;
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    Host host;
    tessarin::ModuleHost* previous = nullptr;
    tessarin::DecorationSettings deco;
};

}  // namespace hypotest
