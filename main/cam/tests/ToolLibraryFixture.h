/*
 * Gives each tool library test its own data folder and turns reported text into a list it can
 * check. SetUp hooks the services so that log lines and overlay messages land in Reported() in
 * call order, told apart by a "log:" or "view:" prefix. The folder, the lines and g_ToolTable are
 * process-wide state, so SetUp and TearDown both empty the table and the lines.
 */
#pragma once
// A sandboxed data folder for the tool library, with the overlay and log lines
// the CAM code reports collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/cam/CamServices.h"
#include "main/cam/ToolLibrary.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/testing/TempDir.h"

namespace camtest {

inline CString& DataFolderForTest()
{
    static CString folder;
    return folder;
}
inline std::vector<CString>& Reported()
{
    static std::vector<CString> lines;
    return lines;
}

class ToolLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataFolderForTest() = m_home.File("TessarinData");
        platform::CreateFolders(DataFolderForTest());
        GetCamServices().DataFolder = [] { return DataFolderForTest(); };
        GetCamServices().Log = [](const CString& line) { Reported().push_back("log:" + line); };
        GetMechanismServices().ShowMessage = [](const CString& text, COLORREF) {
            Reported().push_back("view:" + text);
        };
        // On a fresh folder this load may bring in the shipped tools and may report lines, so the
        // table and the lines are cleared after it, not before.
        CToolLibrary::LoadToolTable();  // no file yet: clears the damaged-file mark
        // The tests start from an empty crib, not the shipped tools.
        g_ToolTable.RemoveAll();
        Reported().clear();
    }
    void TearDown() override
    {
        GetCamServices() = CamServices();
        GetMechanismServices().ShowMessage = nullptr;
        g_ToolTable.RemoveAll();
        Reported().clear();
    }
    static std::string FileBytes(const CString& path)
    {
        std::string b;
        platform::ReadWholeFile(path, b);
        return b;
    }

    platform::testing::SandboxHome m_home;
};

// Derives fields from the number so records differ: number 2 gives type 2, feed 602, plunge 202,
// taper 30 and no favourite; number 3 gives type 3, feed 603, taper 0 and a favourite.
inline CTool MakeTool(const char* name, int number, bool metric = true, double diameter = 6.0)
{
    CTool t;
    t.m_bMetric = metric;
    t.m_Name = name;
    t.m_ToolType = number % 4;
    t.m_FeedUnits = metric ? 1 : 2;
    t.m_Diameter = diameter;
    t.m_FeedRate = 600 + number;
    t.m_PlungeRate = 200 + number;
    t.m_SpindleSpeed = 12000;
    t.m_ToolNumber = number;
    t.m_CornerRadius = 0.5;
    t.m_BottomFlat = 5.0;
    t.m_Taper = number % 4 == 2 ? 30.0 : 0.0;
    t.m_FluteLength = 20;
    t.m_StepOver = 2.5;
    t.m_DepthPerPass = 1.25;
    t.m_bFavourite = number % 2 == 1;
    return t;
}

}  // namespace camtest
