/*
 * Points two process-wide hooks at the running test: the message service, whose lines land in one
 * static list, and the module host, replaced by a recording one whose project folder is a
 * temporary directory. SetUp installs both and TearDown undoes them, so a derived fixture with its
 * own SetUp must call this one as well.
 */
#pragma once
// What the exchange tests share: a host with its own project folder and
// database, the overlay's lines, and small objects to write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace exchangetest {

struct Shown {
    CString text;
    COLORREF kind;
};

inline std::vector<Shown>& Overlay()
{
    // The list outlives each test, so SetUp has to clear it; being static, it can be reached by a
    // hook that captures nothing.
    static std::vector<Shown> lines;
    return lines;
}

using RecordingHost = tessarin::testing::RecordingModuleHost;

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Overlay().clear();
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF kind) {
            Overlay().push_back({t, kind});
        };
        g_bMetric = 1;
        host.folder = CString(dir.path() + "/");
        previous = tessarin::SetModuleHost(&host);
    }
    void TearDown() override
    {
        // The host is a member and dies with the fixture, so the global pointer must leave it
        // first.
        tessarin::SetModuleHost(previous);
        GetMechanismServices().ShowMessage = nullptr;
        g_bMetric = 1;
    }
    std::string Path(const std::string& name) const { return dir.path() + "/" + name; }
    std::string Read(const std::string& name) const
    {
        std::string text;
        platform::ReadWholeFile(Path(name).c_str(), text);
        return text;
    }
    std::vector<CString> Texts() const
    {
        std::vector<CString> t;
        for (const Shown& s : Overlay()) t.push_back(s.text);
        return t;
    }
    // An object handed to the database (which owns it), its name kept as given.
    C3DObject* AddObject(const char* name)
    {
        auto* obj = new C3DObject;
        obj->m_Name = name;
        host.db.m_Objects.Add(obj);
        return obj;
    }

    // Members are destroyed in reverse order, so the host and its database go before the
    // directory.
    platform::testing::TempDir dir;
    RecordingHost host;
    tessarin::ModuleHost* previous = nullptr;
};

inline void AddPoints(CArray<GLPoint>& to, std::initializer_list<std::pair<double, double>> pts)
{
    // Points are appended, so a second call extends the same outline.
    for (const auto& p : pts) to.Add(GLPoint(p.first, p.second, 0.0, 0.0));
}

inline CString TestData(const char* name)
{
    const char* dir = std::getenv("TESSARIN_TEST_DATA");
    return CString(std::string(dir ? dir : ".") + "/" + name);
}

}  // namespace exchangetest
