/*
 * Gives each test a sandboxed home, an empty message list and a recording host, and afterwards
 * puts back the previous host, the message hook and metric units. What the module says through the
 * mechanism services lands in Overlay(), where Said() counts exact matches. A test calls Open()
 * before it works on loaded settings, then drives the controls by their ids.
 */
#pragma once
// The functional module as the module pane creates it, without a display: its
// own settings and data folders, scripted prompts and a recording host.
#include <gtest/gtest.h>

#include "main/gears/Functional.h"
#include "main/gears/FunctionalFields.h"
#include "main/gears/tests/RoundDlgFixture.h"

namespace functest {

using roundtest::Overlay;

class FunctionalTest : public ::testing::Test {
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
    void Open()
    {
        ASSERT_TRUE(dlg.Create("", nullptr, TRUE, tessarin::FunctionalTemplate(), WS_CHILD, 1));
        dlg.LoadSettings();
    }
    int Said(const char* text) const
    {
        int n = 0;
        for (const CString& l : Overlay()) n += l == text;
        return n;
    }
    double EditValue(int id) { return platform::ParseDouble(dlg.Control(id).text.GetString()); }
    void Type(int id, const char* text) { dlg.SetDlgItemText(id, text); }
    C3DObject* Wheel() { return dlg.m_pWheel; }
    C3DObject* Pinion() { return dlg.m_pPinion; }

    // Members are destroyed in reverse order, so the dialog goes first, while the host, the
    // prompts and the home folder still exist.
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    roundtest::RecordingHost host;
    tessarin::ModuleHost* previous = nullptr;
    CFunctional dlg;
};

}  // namespace functest
