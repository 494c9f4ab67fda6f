/*
 * Gives each test its own home folder and scripted prompts, and resets the globals that earlier
 * tests may have changed. A derived fixture that overrides SetUp or TearDown must call the base
 * version, as the settings key, data folder and working folder are handled there.
 */
#pragma once
// A sandboxed home (settings, lock, data folder) and scripted answers for the
// start-up and document tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriApp.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiLoop.h"

namespace apptest {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buf[4096];
        m_cwd = getcwd(buf, sizeof buf) ? buf : ".";
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        g_DataFolder = home.File("TessarinData");
        g_bFirstNewProject = true;
        g_bMetric = 0;
        tessarin::SetKeepUndoFiles(false);
        platform::ClearModalScripts();
        platform::Manual().RunPending();
    }
    void TearDown() override
    {
        // Work still posted to the loop runs now, while home and prompts exist.
        platform::Manual().RunPending();
        platform::ClearModalScripts();
        g_DataFolder.Empty();
        if (chdir(m_cwd.c_str()) != 0) ADD_FAILURE() << "cwd not restored";
    }
    platform::SettingsStore& Settings() { return platform::SettingsStore::Current(); }
    // The default -7 tells a flag that was never written from a stored 0 or 1.
    int Running() { return Settings().GetInt("Settings", "ProgramRunning", -7); }
    CString Undo(const char* name)
    {
        return platform::JoinPath(g_DataFolder, CString("TempData/") + name);
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;

private:
    std::string m_cwd;
};

}  // namespace apptest
