/*
 * Ties a real document and view to a host that only records, so repaints, timers and posted calls
 * have no effect until the test acts on them. ViewFixture points the work folder into the sandbox
 * and clears the dialog hooks before it builds the two, and takes them down before it puts the
 * folder back. A derived fixture must call this SetUp first, since doc and view are null until
 * then.
 */
#pragma once
// A view on a scripted window: client size, repaint requests, timers, a clock
// the test sets and posted work the test runs, with an off-screen context when
// the test draws. A sandboxed home (settings, work folder) and scripted answers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"
#include "companion/view/ViewHost.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/testing/TempDir.h"

namespace viewtest {

class ScriptedHost : public zarn::ViewHost {
public:
    // Without a context this is false, which is the normal state for tests that do not draw.
    bool MakeCurrent() override { return gl && gl->MakeCurrent(); }
    void ClientSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    void Invalidate(bool) override { ++invalidations; }
    void StartTimer(int id, int ms) override { timers[id] = ms; }
    void StopTimers() override { timers.clear(); }
    unsigned long TickCount() const override { return now; }
    void PostAfterPaint(std::function<void()> fn) override { posted.push_back(std::move(fn)); }
    CRect UncoveredClientRect() const override
    {
        return uncovered.IsRectEmpty() ? CRect(0, 0, width, height) : uncovered;
    }
    void RunPosted()
    {
        // The list is moved out first, so a function that posts again adds to a fresh list and
        // waits for the next RunPosted instead of disturbing this loop.
        auto run = std::move(posted);
        posted.clear();
        for (auto& f : run) f();
    }
    // The size of the client and of the context's framebuffer.
    void Resize(int w, int h)
    {
        width = w;
        height = h;
        // An empty client is recorded, but the framebuffer keeps its last size.
        if (gl && w > 0 && h > 0) gl->Resize(w, h);
    }

    // Not owned: the test that sets it keeps the context alive.
    platform::OffscreenContext* gl = nullptr;
    int width = 800, height = 600;
    // What other windows leave of the client; empty: all of it.
    CRect uncovered;
    int invalidations = 0;
    std::map<int, int> timers;
    unsigned long now = 1000;
    std::vector<std::function<void()>> posted;
};

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedFolder = g_PlumoWorkFolder;
        g_PlumoWorkFolder = home.File("Zarn");
        platform::CreateFolders(g_PlumoWorkFolder);
        platform::SettingsStore::SetCurrentKey("Radez");
        // The hooks are global, so one left by another test would answer here.
        GetPlumoDialogs() = PlumoDialogs();
        doc = std::make_unique<CPlumoDoc>();
        view = std::make_unique<CPlumoView>(&host);
    }
    void TearDown() override
    {
        view.reset();
        doc.reset();
        GetPlumoDialogs() = PlumoDialogs();
        g_PlumoWorkFolder = m_savedFolder;
    }
    void SetProjectBox(double x0, double y0, double x1, double y1)
    {
        GLBounds b;
        b.min = GLPoint(x0, y0, 0.0, 0.0);
        b.max = GLPoint(x1, y1, 0.0, 0.0);
        doc->m_Drawing.SetProjectBox(b);
    }
    void AddLine(double x0, double y0, double x1, double y1)
    {
        // Contour and element are handed to the drawing and not deleted here.
        auto* c = new VCadContour;
        auto* e = new VCadObject;
        e->SetLine(GLPoint(x0, y0), GLPoint(x1, y1));
        c->AddObject(e, false, false);
        doc->m_Drawing.AddContour(c, false);
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    // Declared before the view, which holds its address, so it is destroyed after it.
    ScriptedHost host;
    std::unique_ptr<CPlumoDoc> doc;
    std::unique_ptr<CPlumoView> view;

private:
    CString m_savedFolder;
};

}  // namespace viewtest
