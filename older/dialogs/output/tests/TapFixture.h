#pragma once
// What the .tap tests share: the project "Clock" in a temporary data folder,
// the time fixed at noon UTC on Thu 17 Dec 2026, no controller command, and
// the shell's opener recorded instead of run. Each test sets its own tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/output/GearTap.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/core/Process.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace tessarina::taptest {

// The alerts of the status line, kept while the object lives.
struct AlertServices : tessarina::Services {
    AlertServices() { tessarina::SetServices(this); }
    ~AlertServices() override { tessarina::SetServices(nullptr); }
    void SetStatusText(const CString& text, bool alert) override
    {
        if (alert) alerts.push_back(text.str());
    }
    std::vector<std::string> alerts;
};

// The files handed to the shell.
inline std::vector<std::string> g_opened;
inline platform::ShellResult RecordOpen(const CString& path)
{
    g_opened.push_back(path.str());
    return platform::ShellResult::Opened;
}

inline void Box(CArray<GLPoint>& out, double x0, double y0, double w, double h)
{
    out.RemoveAll();
    out.Add(GLPoint(x0, y0));
    out.Add(GLPoint(x0 + w, y0));
    out.Add(GLPoint(x0 + w, y0 + h));
    out.Add(GLPoint(x0, y0 + h));
}

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        platform::SettingsStore::Current().Reload();
        platform::SettingsStore::Current().WriteString("Setup", "ControllerCommand", "");
        tessarina::DocHooks().dataFolder = [this] { return CString(dir.path().c_str()); };
        tessarina::SetTapClock([] { return std::time_t(1797508800); });
        m.m_projectName = "Clock";
        std::filesystem::create_directories(dir.path() + "/Clock");
        g_opened.clear();
        previousOpener = platform::SetShellOpener(RecordOpen);
    }
    void TearDown() override
    {
        platform::SetShellOpener(previousOpener);
        platform::SettingsStore::Current().WriteString("Setup", "ControllerCommand", "");
        tessarina::DocHooks().dataFolder = nullptr;
        tessarina::SetTapClock(nullptr);
    }

    platform::testing::TempDir dir;
    COutputMan m;
    platform::ShellOpener previousOpener = nullptr;
};

}  // namespace tessarina::taptest
