#pragma once
// A sandboxed home (settings, lock, desktop data, work folder), scripted
// answers, and small drawings of named groups for the frame and pane tests.
#include <gtest/gtest.h>

#include <initializer_list>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace frametest {

class PlumoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedFolder = g_PlumoWorkFolder;
        g_PlumoWorkFolder = home.File("Zarn");
        platform::CreateFolders(g_PlumoWorkFolder);
        platform::SettingsStore::SetCurrentKey("Radez");
        platform::ClearModalScripts();
        GetPlumoDialogs() = PlumoDialogs();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        GetPlumoDialogs() = PlumoDialogs();
        g_PlumoWorkFolder = m_savedFolder;
    }
    CString DataHome() const { return home.File("data"); }

    platform::testing::SandboxHome home;
    platform::testing::ScopedEnv data{"XDG_DATA_HOME", home.dir().path() + "/data"};
    platform::ScriptedPrompts prompts;

private:
    CString m_savedFolder;
};

// A closed square contour at (x, y) in its own group of that name; empty
// groups (no contour) when size is 0.
inline VCadGroup* AddGroup(CDrawing& d, const char* name, double x, double size = 1.0)
{
    auto* g = new VCadGroup;
    g->name = name;
    d.m_Groups.push_back(g);
    if (size <= 0) return g;
    auto* c = new VCadContour;
    const GLPoint pts[] = {GLPoint(x, 0), GLPoint(x + size, 0), GLPoint(x + size, size),
                           GLPoint(x, size), GLPoint(x, 0)};
    for (int i = 0; i < 4; ++i) {
        auto* e = new VCadObject;
        e->SetLine(pts[i], pts[i + 1]);
        c->AddObject(e, false, false);
    }
    d.AddContour(c, false);
    g->contours.push_back(c);
    c->groups.push_back(g);
    return g;
}

inline GroupLink LinkTo(const char* name, double ratio = 1.0)
{
    GroupLink l;
    l.nameCrc = CPlumoDoc::NameCrc(name);
    l.ratio = ratio;
    return l;
}

}  // namespace frametest
