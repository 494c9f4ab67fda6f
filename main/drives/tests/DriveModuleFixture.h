#pragma once
// A pulley or sprocket module as the module pane creates it, without a
// display: its own settings folder, a database of its own, a host that
// records what the module asks of frame, view and document, and the ribbon's
// decoration settings under the test's hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/PlacementServices.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace drivetest {

using RecordingHost = tessarin::testing::RecordingModuleHost;

template <class Dialog>
class DriveModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        platform::ClearModalScripts();
        g_bMetric = 1;
        tessarin::GetDecorateServices().currentSettings = [this] { return deco; };
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        tessarin::MechSettings().autoInc = false;
        tessarin::View() = tessarin::ViewState{};
        tessarin::Tracking() = tessarin::TrackingState{};
        previous = tessarin::SetModuleHost(&host);
    }
    void TearDown() override
    {
        tessarin::SetModuleHost(previous);
        tessarin::GetDecorateServices().currentSettings = nullptr;
        platform::ClearModalScripts();
        tessarin::View() = tessarin::ViewState{};
        tessarin::Tracking() = tessarin::TrackingState{};
        g_bMetric = 1;
    }
    // Creates the window as the module pane does and runs the loader.
    void Open(const platform::DialogTemplate& t)
    {
        ASSERT_TRUE(dlg.Create("", nullptr, TRUE, t, WS_CHILD | WS_VISIBLE, 1));
        dlg.LoadSettings();
    }
    // Another dialog of the module, opened the same way (a fresh start each time).
    static std::unique_ptr<Dialog> OpenAnother(const platform::DialogTemplate& t)
    {
        auto d = std::make_unique<Dialog>();
        EXPECT_TRUE(d->Create("", nullptr, TRUE, t, WS_CHILD | WS_VISIBLE, 1));
        d->LoadSettings();
        return d;
    }
    static CString Stored(const char* key) { return GetProfileString("Settings", key, "none"); }
    static int StoredInt(const char* key)
    {
        return static_cast<int>(GetProfileInt("Settings", key, -99));
    }
    CString Text(int id) { return dlg.Control(id).text; }
    // The distance question answered: a typed distance and OK, or Esc.
    static void AnswerDistance(const char* distance)
    {
        platform::ScriptModal(339, [distance](CDialog& d) {
            if (distance) {
                d.UserSetText(1089, distance);
                d.UserClick(IDOK);
            } else {
                d.UserKey(1089, VK_ESCAPE);
            }
        });
    }
    // A shaft standing in the project: every later wheel is asked for its distance.
    void ProjectWithAShaft()
    {
        auto* shaft = new C3DObject;
        shaft->m_Type = 4;
        shaft->m_Name = "Shaft";
        host.db.AddObject(shaft);
    }
    // The pending object, taken back from the database (the test owns it now).
    std::unique_ptr<C3DObject> TakePending()
    {
        std::unique_ptr<C3DObject> p(host.db.m_pPending);
        host.db.m_pPending = nullptr;
        return p;
    }

    platform::testing::SandboxHome home;
    RecordingHost host;
    tessarin::ModuleHost* previous = nullptr;
    tessarin::DecorationSettings deco;
    Dialog dlg;
};

// The largest distance of a point from the origin in the plane.
inline double LargestRadius(const CArray<GLPoint>& pts)
{
    double r = 0;
    for (int i = 0; i < pts.GetSize(); ++i) r = std::max(r, std::hypot(pts[i].x, pts[i].y));
    return r;
}

}  // namespace drivetest
