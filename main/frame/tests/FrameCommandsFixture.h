#pragma once
// A headless main frame over a fresh document, in a sandboxed home with its
// own resource folder, scripted answers and the frame's own bench fields.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/BenchCommands.h"
#include "main/frame/MainFrame.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "shared/ZarData.h"

namespace frametest {

// Each test process links with a segment of its own.
inline const bool g_ownSegment = [] {
    const std::string name = "TessarinFrameTest" + std::to_string(getpid());
    return setenv(zardata::kSegmentNameEnv, name.c_str(), 0) == 0;
}();

class FrameCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        platform::CreateFolders(resources.File("Spokes"));
        g_DataFolder = home.File("TessarinData");
        g_bMetric = 0;
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        g_DataFolder.Empty();
        g_bMetric = 0;
        tessarin::Benches().Bench3() = {};
        tessarin::Benches().Bench4() = {};
    }
    // Builds the frame once the test has stored what it should read.
    CMainFrame& Frame()
    {
        frame.reset();
        doc.reset();
        doc = std::make_unique<CTessarinMentriDoc>();
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->LoadFrame(doc.get()));
        return *frame;
    }
    platform::SettingsStore& Settings() { return platform::SettingsStore::Current(); }
    CString Get(const char* entry) { return Settings().GetString("Settings", entry, "unset"); }

    platform::testing::SandboxHome home;
    platform::testing::TempDir resources;
    platform::testing::ScopedEnv resourceEnv{"TESSARIN_RESOURCE_DIR", resources.path()};
    platform::ScriptedPrompts prompts;
    std::unique_ptr<CTessarinMentriDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

// The element of the frame's ribbon with the id, in the category given.
template <class T>
T* Element(CMainFrame& f, UINT id, CMFCRibbonCategory* in = nullptr)
{
    for (CMFCRibbonBaseElement* e : f.m_wndRibbonBar.GetElementsByID(id))
        if (!in || e->Category() == in) return dynamic_cast<T*>(e);
    return nullptr;
}

}  // namespace frametest
