#pragma once
// The gear-cutting module as the module pane creates it, without a display:
// its own settings folder, scripted prompts, a database of its own and a host
// that records what the module asks of frame, view and document.
#include <gtest/gtest.h>

#include <vector>

#include "main/gcodemod/GCodeModule.h"
#include "main/gcodemod/tests/GearCutFixture.h"
#include "main/gears/RoundDlg.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiLoop.h"

namespace gcodetest {

inline std::vector<CString>& Overlay()
{
    static std::vector<CString> lines;
    return lines;
}

using Host = tessarin::testing::RecordingModuleHost;

class GCodeModuleTest : public ::testing::Test {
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
        host.folder = CString(home.dir().path() + "/");
        previous = tessarin::SetModuleHost(&host);
    }
    void TearDown() override
    {
        tessarin::SetModuleHost(previous);
        GetMechanismServices().ShowMessage = nullptr;
        g_bMetric = 1;
    }
    void Open(CGCodeModule& m)
    {
        ASSERT_TRUE(
            m.Create("", nullptr, TRUE, tessarin::GCodeModuleTemplate(), WS_CHILD | WS_VISIBLE, 1));
        m.LoadSettings();
    }
    int Said(const char* text) const
    {
        int n = 0;
        for (const CString& l : Overlay()) n += l == text;
        return n;
    }
    // The last object selected in the project, as the tree posts it.
    void Select(C3DObject* obj)
    {
        for (int i = 0; i < host.db.m_Objects.GetSize(); ++i)
            host.db.m_Objects[i]->m_Selected = host.db.m_Objects[i] == obj;
        m.PostMessage(WM_COMMAND, 1026);
        platform::Manual().RunPending();
    }
    // A gear of the circular designer (type radio 1061 spur ... 1067 bevel), in the project.
    C3DObject* DesignedGear(int typeRadio)
    {
        CRoundDlg dlg;
        EXPECT_TRUE(
            dlg.Create("", nullptr, TRUE, tessarin::RoundDlgTemplate(), WS_CHILD | WS_VISIBLE, 1));
        dlg.LoadSettings();
        for (int r : {1061, 1036, 1081, 1037, 1067}) dlg.CheckDlgButton(r, r == typeRadio ? 1 : 0);
        dlg.UserClick(1064);
        C3DObject* gear = host.db.m_pPending;
        host.db.m_pPending = nullptr;
        host.db.m_Objects.Add(gear);
        return gear;
    }
    // A plate of half size a x b about its position, 6 thick, its box h high.
    C3DObject* Plate(double a, double b, double h = 6.0)
    {
        auto* o = new C3DObject;
        o->m_Type = 0;
        // Names are unique in a project: the module finds its object by name.
        o->m_Name.Format("Plate%d", host.db.m_Objects.GetSize());
        o->m_Thickness = 6.0;
        o->m_Position = GLPoint(30, 40, 0, 0);
        for (const auto& p : {GLPoint(-a, -b), GLPoint(a, -b), GLPoint(a, b), GLPoint(-a, b)})
            o->m_Outline.Add(p);
        o->m_BoundsMin = GLPoint(30 - a, 40 - b, 0, 0);
        o->m_BoundsMax = GLPoint(30 + a, 40 + b, h, 0);
        host.db.m_Objects.Add(o);
        return o;
    }
    double Value(int id) { return platform::ParseDouble(m.Control(id).text.GetString()); }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    Host host;
    tessarin::ModuleHost* previous = nullptr;
    CGCodeModule m;
};

}  // namespace gcodetest
