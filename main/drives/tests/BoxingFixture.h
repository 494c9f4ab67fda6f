#pragma once
// The box module as the module pane creates it, without a display: its own
// settings folder, a database of its own, a host that records what the module
// asks and stands in for the view's drag, and the overlay's lines.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "main/drives/Boxing.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace boxtest {

inline std::vector<CString>& Overlay()
{
    static std::vector<CString> lines;
    return lines;
}

struct DragHost : tessarin::testing::RecordingModuleHost {
    bool dragging = false;
    GLPoint start, current;
    bool BoxDrag(GLPoint& s, GLPoint& c) override
    {
        s = start;
        c = current;
        return dragging;
    }
};

class BoxingTest : public ::testing::Test {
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
        dlg.reset();
        tessarin::SetModuleHost(previous);
        GetMechanismServices().ShowMessage = nullptr;
        g_bMetric = 1;
    }
    // A fresh module, created and loaded as the module pane does it.
    CBoxing& Open()
    {
        dlg = std::make_unique<CBoxing>();
        EXPECT_TRUE(dlg->Create("", nullptr, TRUE, tessarin::BoxingTemplate(), WS_CHILD, 1));
        dlg->LoadSettings();
        // The user comes into the page before typing: its focus handler runs first.
        dlg->UserFocus(1083);
        return *dlg;
    }
    // The project's plate of an index, null when there is none.
    C3DObject* Plate(int index) const
    {
        for (C3DObject* o : host.database->m_Objects)
            if (o->m_Type == 11 && o->m_SubType == index) return o;
        return nullptr;
    }
    int PlateCount() const
    {
        int n = 0;
        for (C3DObject* o : host.database->m_Objects) n += o->m_Type == 11;
        return n;
    }
    void TickAll()
    {
        for (int id : {1083, 1267, 1268, 1269, 1270, 1271})
            if (!dlg->Control(id).check) dlg->UserClick(id);
    }
    // A shaft of diameter d at p along axis, as the project holds it.
    C3DObject* AddShaft(const GLPoint& p, const GLPoint& axis, double d)
    {
        auto* s = new C3DObject;
        s->m_Type = 4;
        s->m_Name = "Shaft";
        s->m_Position = p;
        s->m_Axis = axis;
        s->m_ShaftDiameter = d;
        host.database->AddObject(s);
        return s;
    }
    int Said(const char* text) const
    {
        int n = 0;
        for (const CString& l : Overlay()) n += l == text;
        return n;
    }
    double Value(int id) { return platform::ParseDouble(dlg->Control(id).text.GetString()); }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    DragHost host;
    tessarin::ModuleHost* previous = nullptr;
    std::unique_ptr<CBoxing> dlg;
};

}  // namespace boxtest
