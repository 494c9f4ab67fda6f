/*
 * Sets up a bench whose surroundings are under the test's control. The bench asks its services for
 * the database, bench size, origin, clearance and tool state, and the lambdas installed by SetUp
 * answer from one shared Seams object, which also counts the calls the bench makes back to the
 * view. A test changes Seams or the current tool, calls the bench, and then checks its items, the
 * reported lines and the questions asked. SetUp has to install the services before the bench is
 * shown, and TearDown empties the bench while they are still in place.
 */
#pragma once
// A 3-axis bench over a database of plates (outline, shaft hole and three
// cut-outs), with the bench seams, the frame's tool state, scripted answers
// and a sandboxed data folder for the undo files.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "main/cam/BenchItem.h"
#include "main/cam/CncToolState.h"
#include "main/cam/WorkBench.h"
#include "main/cam/tests/ToolLibraryFixture.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"

// Points compared whole in the bench tests, and printed when they differ.
inline bool operator==(const GLPoint& a, const GLPoint& b)
{
    // Built on GLPoint's own !=, so both operators agree on when two points differ.
    return !(a != b);
}
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of GLPoint.
inline void PrintTo(const GLPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ")";
}

namespace benchtest {

// What the bench's services answer and what they were told. The defaults give a 400 by 400 bench
// with its corner at 0, 0 (origin 3), so expected item positions can be written as plain distances
// from zero.
struct Seams {
    C3DDatabase* db = nullptr;
    int origin = 3;
    // Clearance added on every side of an item: a plate 100 wide takes 100 + 2 * 12.5 = 125.
    double clamp = 12.5;
    double benchX = 400, benchY = 400;
    int resets = 0, pans = 0, viewDrags = 0, rotateCursor = 0;
    bool propertyFocus = false;
    CBenchItem* info = nullptr;
    CString hint;
    tessarin::CncToolState state;
};
// A single object for the whole program, reachable from lambdas without captures. SetUp assigns a
// fresh Seams to it, so references to it stay valid.
inline Seams& S()
{
    static Seams s;
    return s;
}

// Four corners, counterclockwise from the lower left. The first corner is not repeated at the end.
inline void Square(CArray<GLPoint>& out, double cx, double cy, double half)
{
    out.RemoveAll();
    out.Add(GLPoint(cx - half, cy - half, 0, 0));
    out.Add(GLPoint(cx + half, cy - half, 0, 0));
    out.Add(GLPoint(cx + half, cy + half, 0, 0));
    out.Add(GLPoint(cx - half, cy + half, 0, 0));
}

class WorkBenchTest : public camtest::ToolLibraryTest {
protected:
    void SetUp() override
    {
        ToolLibraryTest::SetUp();
        // The unit flag is global, so the earlier value is kept and TearDown puts it back.
        m_metric = g_bMetric;
        g_bMetric = 1;
        S() = Seams();
        // Must follow the reset above, which sets the pointer to null.
        S().db = &db;
        auto& b = tessarin::GetBenchServices();
        b.Database = [] { return S().db; };
        b.ClampDist = [] { return S().clamp; };
        b.BenchCorner = [] { return s_bench ? s_bench->m_BenchCorner : GLPoint(); };
        b.SetInfoItem = [](CBenchItem* item) { S().info = item; };
        b.SetHint = [](const CString& t) { S().hint = t; };
        b.PropertyEditHasFocus = [] { return S().propertyFocus; };
        b.BenchSize = [](double& x, double& y) {
            x = S().benchX;
            y = S().benchY;
        };
        b.OriginMode = [] { return S().origin; };
        b.ResetView = [] { ++S().resets; };
        b.ResetPan = [] { ++S().pans; };
        b.ClearViewDrag = [] { ++S().viewDrags; };
        b.ShowRotateCursor = [] { ++S().rotateCursor; };
        // Hands out the address, not a copy, so a later UseTool is seen by the bench at its next
        // call.
        GetCamServices().ToolState = [] { return &S().state; };
        s_bench = &bench;
        m_savedPixel = CPathPoints::s_pfnPixelSize;
        // A fixed pixel size, so nothing here needs a real view to measure one.
        CPathPoints::s_pfnPixelSize = [](double* w, double* h) { *w = *h = 0.5; };
        UseTool(MakeMill("Em6", 3, 6.0));
        // Comes last because it reads the bench size and origin through the services set above.
        bench.ShowBench(true);
    }
    void TearDown() override
    {
        // The items go while the services still answer; after this they are reset, then s_bench,
        // and the base class is torn down last.
        bench.Clear();
        CPathPoints::s_pfnPixelSize = m_savedPixel;
        tessarin::GetBenchServices() = tessarin::BenchServices{};
        s_bench = nullptr;
        g_bMetric = m_metric;
        ToolLibraryTest::TearDown();
    }
    static CTool MakeMill(const char* name, int number, double diameter, int type = 0)
    {
        CTool t = camtest::MakeTool(name, number, true, diameter);
        t.m_ToolType = type;
        // A V bit gets a taper of 30 and no flat at its tip; the other types get no taper and a
        // flat as wide as the diameter.
        t.m_Taper = type == tessarin::kVBit ? 30.0 : 0.0;
        t.m_BottomFlat = type == tessarin::kVBit ? 0.0 : diameter;
        t.m_CornerRadius = 0;
        return t;
    }
    // The tool made current with the ribbon's values.
    void UseTool(const CTool& t, double perPass = 1.0)
    {
        tessarin::CncToolState& s = S().state;
        s.m_CurrentTool = t;
        s.m_Feed = 800;
        s.m_Plunge = 150;
        s.m_Spindle = 18000;
        s.m_DepthPerPass = perPass;
        s.m_StepOver = 2;
    }
    // A plate 2·half wide around pos: outline, shaft hole and three cut-outs.
    C3DObject* Plate(const char* name, GLPoint pos = GLPoint(), double half = 50)
    {
        // The outlines are drawn around 0, 0, while the bounds include the position. With half =
        // 50 the shaft hole and each cut-out are 10 wide, the cut-outs centred at (-25, 25), (25,
        // 25) and (0, -25).
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = 0;
        o->m_Position = pos;
        Square(o->m_Outline, 0, 0, half);
        Square(o->m_Outline2, 0, 0, half / 10);
        Square(*o->m_Contours.GetPolyline(0), -half / 2, half / 2, half / 10);
        Square(*o->m_Contours.GetPolyline(1), half / 2, half / 2, half / 10);
        Square(*o->m_Contours.GetPolyline(2), 0, -half / 2, half / 10);
        o->m_BoundsMin = pos + GLPoint(-half, -half, -1, 0);
        o->m_BoundsMax = pos + GLPoint(half, half, 1, 0);
        db.m_Objects.Add(o);
        return o;
    }
    CBenchItem& Item(int i) { return *bench.m_Items[i]; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (int i = 0; i < bench.m_Items.GetSize(); ++i)
            n.push_back(bench.m_Items[i]->m_ObjectName.GetString());
        return n;
    }
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> t;
        for (const auto& m : prompts.Messages()) t.push_back(m.text.GetString());
        return t;
    }
    static bool Said(const char* text)
    {
        // Compares the whole line with its "view:" prefix, so a part of a message does not count.
        for (const CString& l : camtest::Reported())
            if (l == CString("view:") + text) return true;
        return false;
    }

    static inline CWorkBench* s_bench = nullptr;
    // Declared before the bench, so it is destroyed after it and the items' object pointers do not
    // outlive their objects.
    C3DDatabase db;
    CWorkBench bench;
    platform::ScriptedPrompts prompts;
    CPathPoints::PixelSizeFn m_savedPixel = nullptr;
    BYTE m_metric = 1;
};

}  // namespace benchtest
