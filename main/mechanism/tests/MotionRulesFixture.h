/*
 * Gives every motion rule test a known start and a way to see side effects. SetUp resets the
 * globals and installs hooks that record into Messages and Stops, and TearDown takes the hooks out
 * again. Tests build their mechanism with Add and Link, drive it through db and then read the
 * objects' fields and the records.
 */
#pragma once
// A database with the rule globals, messages, stops and sounds of one test.
#include <gtest/gtest.h>

#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/MotionRules.h"
#include "main/mechanism/Simulation.h"
#include "platform/core/SoundSink.h"

namespace rulestest {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// A pitch curve that is a circle of radius r.
inline void CircleCurve(C3DObject* o, double r)
{
    // Equal radii at angles 0 and pi describe the circle; Rebuild follows once both samples are in
    // place.
    o->m_PitchCurve.m_Samples.SetSize(2);
    o->m_PitchCurve.m_Samples[0] = {0.0, r};
    o->m_PitchCurve.m_Samples[1] = {kPi, r};
    o->m_PitchCurve.Rebuild();
}

// The static lives outside the fixture so that the hooks, which capture nothing, can reach it; it
// therefore outlasts a test and SetUp has to clear it.
inline std::vector<CString>& Messages()
{
    static std::vector<CString> m;
    return m;
}
inline int& Stops()
{
    static int n = 0;
    return n;
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_SimBlocked = false;
        g_SimReverse = false;
        g_StopCond = 0;
        g_SimDepth = 0;
        g_SoundOn = true;
        g_RatchetLastA = g_RatchetLastB = 0.0;
        tessarin::ResetEscapementState();
        Messages().clear();
        Stops() = 0;
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Messages().push_back(t);
        };
        tessarin::RuleServices().StopSimulation = [] { ++Stops(); };
    }
    void TearDown() override
    {
        GetMechanismServices().ShowMessage = nullptr;
        tessarin::RuleServices().StopSimulation = nullptr;
        g_StopCond = 0;
        g_SimReverse = false;
        g_SimBlocked = false;
    }

    C3DObject* Add(const CString& name, int type, double teeth = 20.0)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_Teeth = teeth;
        db.AddObject(o);
        return o;
    }
    // The slave is recorded by name, not by pointer, so names within one test should differ. The
    // default index -1 is no list position; tests pass others to imitate stale links.
    static void Link(C3DObject* m, C3DObject* s, int kind = 0, int index = -1)
    {
        m->m_Slaves.Add(s->m_Name, kind, index);
    }

    // GoogleTest constructs a new fixture for each test, so these two members need no reset in
    // SetUp.
    C3DDatabase db;
    platform::CountingSoundSink sounds;
};

// A ratchet pair with a pawl of the designer's four tip points.
class RatchetRules : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        wheel = Add("GravRatchet", 24, 10);
        pawl = Add("GravPawl", 24);
        // All four points are needed: with three, the rules leave the pawl where it is.
        pawl->m_PitchPoints.Add(GLPoint(12.0, 0.0, 0.0, 0.0));
        pawl->m_PitchPoints.Add(GLPoint(14.0, 1.0, 0.0, 0.0));
        pawl->m_PitchPoints.Add(GLPoint(10.0, 1.0, 0.0, 0.0));
        pawl->m_PitchPoints.Add(GLPoint(10.0, -1.0, 0.0, 0.0));
        // The distance of the pawl's pivot from the wheel's centre; a carried pawl ends at 15 cos
        // a, 15 sin a.
        wheel->m_MotionParams[3] = 15.0;
    }
    C3DObject* wheel = nullptr;
    C3DObject* pawl = nullptr;
};

}  // namespace rulestest
