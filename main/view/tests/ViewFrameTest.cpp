#include "main/view/ViewFrame.h"

#include <gtest/gtest.h>

#include "main/mechanism/DatabaseServices.h"
#include "main/view/ViewServices.h"

namespace {

// Which box the projection is fitted to, by what the view shows.
TEST(ViewFrameFit, ModuleAndBenchBoxesTakeOverFromTheDocument)
{
    auto& ms = tessarin::MechSettings();
    ms = tessarin::MechanismSettings{};
    for (int i = 0; i < 3; ++i) {
        ms.sceneMin[i] = -10;
        ms.sceneMax[i] = 10;
    }
    int module = -1;
    bool milling = false;
    double benchX = 200;
    auto& vs = tessarin::GetViewServices();
    vs = tessarin::ViewServices{};
    vs.openModuleType = [&] { return module; };
    vs.moduleBox = [](GLPoint& mn, GLPoint& mx) {
        mn = GLPoint(100, 0, 0, 0);
        mx = GLPoint(120, 10, 1, 0);
    };
    vs.is3AxisMode = [&] { return milling; };
    vs.benchBox = [&](bool fourth, GLPoint& mn, GLPoint& mx) {
        EXPECT_FALSE(fourth);
        mn = GLPoint(benchX - 10, 0, 0, 0);
        mx = GLPoint(benchX + 10, 10, 1, 0);
    };
    struct Case {
        int module, viewMode;
        bool milling;
        double bench, centreX;
    } cases[] = {
        {-1, 1, false, 0, 0},      // no module open: the document
        {6, 0, false, 0, 0},       // a module open, its preview not shown
        {6, 1, false, 0, 110},     // its preview shown
        {6, 1, true, 200, 200},    // the bench wins in a milling mode
        {-1, 0, true, 200000, 0},  // a bench box beyond reach: the document again
    };
    for (const Case& c : cases) {
        tessarin::ViewFrame f;
        module = c.module;
        f.m_ModuleViewMode = c.viewMode;
        milling = c.milling;
        benchX = c.bench;
        f.FitSceneExtents();
        EXPECT_DOUBLE_EQ(f.m_Camera.m_CenterX, c.centreX) << c.module << " " << c.viewMode;
    }
    vs = tessarin::ViewServices{};
    ms = tessarin::MechanismSettings{};
}

}  // namespace
