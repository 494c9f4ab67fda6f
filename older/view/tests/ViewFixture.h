/*
 * Gives view tests their surroundings without a real window: a document, a ribbon, a designer that
 * records calls and a host that counts requests. The fixture links them through global setters,
 * and its lambdas read the fixture's members when called, so a test can change m_designerMode at
 * any moment. TearDown has to cut these links before the members are destroyed.
 */
#pragma once
// A view with a document, the ribbon and a recording designer behind it, and
// a host that counts what the view asks of its window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/view/TessarinaView.h"
#include "platform/testing/TempDir.h"

namespace viewtest {

// Answers for designers 1 and 7: what reached them.
struct RecordingDesigner : tessarina::Designer {
    CWnd* Panel() override { return nullptr; }
    void NudgeRotation(int direction) override { nudges.push_back(direction); }
    void TakePickedPoint(const GLPoint& point) override { picks.push_back(point); }
    std::vector<int> nudges;
    std::vector<GLPoint> picks;
};

struct CountingHost : tessarina::ViewHost {
    bool MakeCurrent() override { return false; }
    void ClientSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    void Invalidate() override { ++invalidated; }
    void CaptureMouse() override { ++captured; }
    // captured is a balance: matched calls bring it back to 0, and a release too many makes it
    // negative.
    void ReleaseMouse() override { --captured; }
    platform::Image ReadFrame() override { return {}; }
    int width = 400, height = 300;
    int invalidated = 0;
    int captured = 0;
};

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bar.BuildAll();
        tessarina::SetRibbon(&m_bar);
        tessarina::Hooks().designerMode = [this] { return m_designerMode; };
        tessarina::SetDesignerTable([this](int n) -> tessarina::Designer* {
            return n == 1 || n == 7 ? &m_designer : nullptr;
        });
        // The pick ray is global, so a ray left by an earlier test is cleared here.
        g_pickRay = PickRay();
    }
    void TearDown() override
    {
        tessarina::SetRibbon(nullptr);
        tessarina::Hooks() = tessarina::ProtocolHooks();
        tessarina::ViewHooksOf() = tessarina::ViewHooks();
        tessarina::SetDesignerTable(nullptr);
    }
    platform::testing::SandboxHome m_home;
    CProjectBar m_bar;
    CTessarinaDoc m_doc;
    int m_designerMode = 0;
    RecordingDesigner m_designer;
};

}  // namespace viewtest
