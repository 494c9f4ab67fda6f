#pragma once
// A cut-simulation map over a 64 x 32 stock (blocks 2 x 1) on the real off-screen renderer,
// with the log lines collected and a clock the test drives.
#include <gtest/gtest.h>

#include <vector>

#include "main/cam/CamServices.h"
#include "main/cam/CutSimMap.h"
#include "main/cam/ToolLibrary.h"
#include "main/exchange/ZMapper.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"

namespace camtest {

inline std::vector<CString>& SimLog()
{
    static std::vector<CString> lines;
    return lines;
}

class CutSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarin::InstallCutSimServices();
        GetCamServices().Log = [](const CString& line) { SimLog().push_back(line); };
        SimLog().clear();
        g_bMetric = 1;
        g_ToolTable.RemoveAll();
        map.m_Clock = [this] { return now; };
        map.m_ResolutionType = 1;
        map.m_Resolution = 1024;
    }
    void TearDown() override
    {
        map.Reset();
        tessarin::GetCutSimServices() = tessarin::CutSimServices();
        GetCamServices() = CamServices();
        g_ToolTable.RemoveAll();
        g_bMetric = 1;
        SimLog().clear();
    }
    // An end mill (or another type) in the table, made the simulated tool.
    void UseTool(int type, double diameter, double taper = 0.0, double corner = 0.0)
    {
        CTool t;
        t.m_Name = "T";
        t.m_ToolType = type;
        t.m_Diameter = diameter;
        t.m_Taper = taper;
        t.m_CornerRadius = corner;
        // As the Tool Crib leaves them: a V bit's flat is its tip, the others' their bottom.
        t.m_BottomFlat = type == tessarin::kVBit ? 0.0 : diameter - 2 * corner;
        t.m_FluteLength = 10.0;
        g_ToolTable.Add(t);
        map.SetTool(g_ToolTable.GetSize() - 1);
    }
    void InitStock() { map.Init(GLPoint(0, 0, -5, 0), GLPoint(64, 32, 0, 0)); }

    platform::ScriptedPrompts prompts;
    unsigned long now = 1000;
    CCutSimMap map;
};

}  // namespace camtest
