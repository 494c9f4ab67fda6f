#pragma once
// The properties page in a frame, on a real mechanism database, with every
// service it calls recorded: view messages, snapshots, redraws and the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/panes/3dPropDlg.h"
#include "main/panes/PropsServices.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"

struct PropsFixture : ::testing::Test {
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    C3DDatabase db;
    CFrameWnd frame;
    C3dPropDlg page;
    std::vector<CString> messages;
    std::vector<std::string> calls;
    bool grid = false;
    bool shaders = false;
    bool recording = false;

    void SetUp() override
    {
        auto& s = tessarin::GetPropsServices();
        s = tessarin::PropsServices{};
        s.database = [this] { return &db; };
        s.showMessage = [this](const CString& t) { messages.push_back(t); };
        s.saveUndoSnapshot = [this] { calls.push_back("snapshot"); };
        s.redraw = [this](bool) { calls.push_back("redraw"); };
        s.fillTree = [this](int) { calls.push_back("fill"); };
        s.resetSimulation = [this] { calls.push_back("reset"); };
        s.get3dGrid = [this] { return grid; };
        s.set3dGrid = [this](bool on) { grid = on; };
        s.shadersAvailable = [this] { return shaders; };
        s.isRecording = [this] { return recording; };
        ASSERT_TRUE(frame.Create("Main"));
        ASSERT_TRUE(page.Create("", &frame, TRUE, C3dPropDlg::IDD, 0x50300100, 1));
        page.Init();
    }
    void TearDown() override
    {
        tessarin::GetPropsServices() = tessarin::PropsServices{};
        platform::ClearModalScripts();
        platform::MoveFocus(nullptr, 0);
    }

    // A new object of the type, added to the database (which names it uniquely).
    C3DObject* Add(const char* name, int type)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        db.m_Objects.Add(o);
        return o;
    }
    // gear driven by shaft through a shaft link, as placing it on the shaft does.
    C3DObject* ShaftDrivenGear()
    {
        C3DObject* shaft = Add("Shaft", 4);
        shaft->m_ShaftId = 1;
        C3DObject* gear = Add("Wheel", 0);
        gear->m_ShaftId = 1;
        shaft->m_Slaves.Add("Wheel", 1, 1);
        db.m_pSelected = shaft;
        return gear;
    }
    CString Text(int id) { return page.Control(id).text; }
    bool Called(const char* what) const
    {
        for (const auto& c : calls)
            if (c == what) return true;
        return false;
    }
};
