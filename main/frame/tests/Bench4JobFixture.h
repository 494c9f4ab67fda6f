#pragma once
// What the rotary bench's posting tests share: a tool table of two metric
// mills in millimetre mode, the designer's 20-tooth spur wheel, and the A
// words of the job's first turn as the controller's interpreter read them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "main/app/AppGlobals.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/tests/Bench4Fixture.h"
#include "main/gears/tests/GearPairTestFixture.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/testing/GCodeCheck.h"

namespace bench4job {

inline CTool Tool(const char* name, int number, double diameter)
{
    CTool t = bench4test::MakeTool(name, number, diameter);
    t.m_DepthPerPass = 1.0;
    t.m_StepOver = 0.4;
    t.m_bMetric = true;
    t.m_bFavourite = true;
    return t;
}

// "Mill 1" (T3, 1 mm) and "Mill 2" (T4, 2 mm) in millimetre mode, with a
// data folder; everything is put back afterwards.
class MetricTools {
public:
    explicit MetricTools(const CString& dataFolder) : m_metric(g_bMetric)
    {
        g_DataFolder = dataFolder;
        platform::CreateFolders(g_DataFolder);
        g_bMetric = 1;
        m_saved.Copy(g_ToolTable);
        g_ToolTable.RemoveAll();
        g_ToolTable.Add(Tool("Mill 1", 3, 1.0));
        g_ToolTable.Add(Tool("Mill 2", 4, 2.0));
    }
    ~MetricTools()
    {
        g_ToolTable.Copy(m_saved);
        g_bMetric = m_metric;
        g_DataFolder.Empty();
    }
    MetricTools(const MetricTools&) = delete;
    MetricTools& operator=(const MetricTools&) = delete;

private:
    BYTE m_metric;
    CArray<CTool> m_saved;
};

// The round-gear designer's 20-tooth wheel with its tooth outline.
inline std::unique_ptr<C3DObject> SpurWheel()
{
    gearpairtest::GearSpec w, p;
    w.teeth = 20;
    p.teeth = 12;
    gearpairtest::Pair pair(w, p);
    pair.Generate(true);
    pair.wheel->m_Name = "Wheel";
    return std::move(pair.wheel);
}

// A job of rooting with one tool, then shaving with another: the first turn
// roots every space, its A words stepping by 360/20 from one space to the
// next, and the second turn starts over with the other tool.
inline void ExpectRootedTurnThenShaving(const platform::testing::Rs274Run& run)
{
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    std::vector<double> a;
    int changes = 0;
    for (const auto& c : run.motion) {
        if (c.name == "CHANGE_TOOL") ++changes;
        if (changes != 1 || (c.name != "STRAIGHT_TRAVERSE" && c.name != "STRAIGHT_FEED")) continue;
        if (a.empty() || std::fabs(a.back() - c.args[3]) > 1e-6) a.push_back(c.args[3]);
    }
    ASSERT_EQ(a.size(), 20u);
    for (int k = 0; k < 20; ++k) EXPECT_NEAR(a[k], 18.0 * k, 1e-3) << k;
    EXPECT_EQ(changes, 2);
}

}  // namespace bench4job
