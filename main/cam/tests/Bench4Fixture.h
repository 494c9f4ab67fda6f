/*
 * Gives every test built on Bench4Test a metric setup with three tools, an empty bench and
 * recorders for messages and hints. SetUp points the service callbacks at function-local statics,
 * so what the bench reports is read back through Shown and Hint, and the tool it works with comes
 * from State. These statics outlive a test, so SetUp clears the two recorders and loads the first
 * tool anew. TearDown takes the callbacks out and puts the saved tool table and unit back.
 */
#pragma once
// A rotary bench with a gear from the round-gear designer on it, the frame's
// tool state, a tool table and the overlay's lines, as the tests of the
// bench's operations, simulation and keys need them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench4.h"
#include "main/gears/tests/GearPairTestFixture.h"
#include "main/mechanism/MechanismServices.h"

namespace bench4test {

inline std::vector<CString>& Shown()
{
    static std::vector<CString> lines;
    return lines;
}
inline CString& Hint()
{
    static CString hint;
    return hint;
}
inline tessarin::CncToolState& State()
{
    static tessarin::CncToolState state;
    return state;
}

inline CTool MakeTool(const char* name, int number, double diameter, int type = 0)
{
    CTool t;
    t.m_Name = name;
    t.m_ToolNumber = number;
    t.m_Diameter = diameter;
    t.m_ToolType = type;
    t.m_FluteLength = 1.5;
    t.m_FeedRate = 300;
    t.m_PlungeRate = 100;
    t.m_SpindleSpeed = 9000;
    return t;
}

// A gear of the round-gear designer: 20 teeth of module 2, 10 wide, in millimetres.
inline std::unique_ptr<C3DObject> MakeDesignedGear(int form = 0, double helixDegrees = 0,
                                                   double teeth = 20)
{
    // The designer works on a pair, so the wheel gets a 12-tooth partner with the same helix
    // value; only the wheel is handed out.
    gearpairtest::GearSpec w;
    w.teeth = teeth;
    w.form = 0;
    w.kind = form;
    w.helix = gearpairtest::Rad(helixDegrees);
    gearpairtest::GearSpec p;
    p.teeth = 12;
    p.kind = form;
    p.helix = w.helix;
    gearpairtest::Pair pair(w, p);
    pair.Generate(true);
    pair.wheel->m_Name = "Wheel";
    // The wheel is a member of the local pair, so it has to be moved out explicitly before the
    // pair is destroyed.
    return std::move(pair.wheel);
}

class Bench4Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bMetric = 1;
        Shown().clear();
        Hint() = "";
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Shown().push_back(t);
        };
        GetCamServices().ToolState = [] { return &State(); };
        tessarin::GetBenchServices().SetHint = [](const CString& t) { Hint() = t; };
        // The table is global: its entries are saved before it is emptied, or TearDown would have
        // nothing to put back.
        m_savedTable.Copy(g_ToolTable);
        g_ToolTable.RemoveAll();
        g_ToolTable.Add(MakeTool("Mill 2", 1, 2.0));
        g_ToolTable.Add(MakeTool("Mill 1", 2, 1.0));
        g_ToolTable.Add(MakeTool("Saw", 3, 20.0, tessarin::kSlitSaw));
        UseTool(0);
        m_bench.m_SafeZ = 10;
        m_bench.m_Depth = 10;
    }
    void TearDown() override
    {
        delete m_bench.m_pItem;
        m_bench.m_pItem = nullptr;
        GetMechanismServices().ShowMessage = nullptr;
        GetCamServices().ToolState = nullptr;
        tessarin::GetBenchServices() = tessarin::BenchServices{};
        g_ToolTable.Copy(m_savedTable);
        g_bMetric = m_metric;
    }
    // The table tool as the current tool with the ribbon's values.
    void UseTool(int index, double depthPerPass = 1.0, double stepOver = 0.4)
    {
        tessarin::CncToolState& s = State();
        // The state is shared by all tests: a field not set here keeps what an earlier test left
        // in it.
        s.m_CurrentTool = g_ToolTable[index];
        s.m_Feed = 300;
        s.m_Plunge = 100;
        s.m_Spindle = 9000;
        s.m_DepthPerPass = depthPerPass;
        s.m_StepOver = stepOver;
    }
    void Mount(C3DObject& obj)
    {
        // The item points at obj and does not copy it, so obj must stay alive as long as the item
        // is used.
        delete m_bench.m_pItem;
        m_bench.m_pItem = new CBenchItem(obj);
    }

    CWorkBench4 m_bench;
    CArray<CTool> m_savedTable;
    // Read while the fixture is constructed, before SetUp switches to metric, so it holds the unit
    // from before the test.
    BYTE m_metric = g_bMetric;
};

}  // namespace bench4test
