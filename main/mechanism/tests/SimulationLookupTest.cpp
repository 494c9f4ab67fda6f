// The simulation step finds slaves through an index of the object names; it
// must drive exactly the objects a linear search by name at every link would,
// also when names, links and the object list change between steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/Simulation.h"

namespace {

// The step as it reads without an index: every link looked up by a linear search.
void PlainPropagate(C3DDatabase& db, C3DObject* master)
{
    if (g_SimBlocked || g_SimDepth > 500) return;
    ++g_SimDepth;
    for (int k = 0; k < master->m_Slaves.GetSize() && !g_SimBlocked; ++k) {
        const int i = db.FindObjectIndex(master->m_Slaves[k].m_Name);
        if (i < 0) continue;
        C3DObject* slave = db.m_Objects[i];
        if (master->m_Slaves[k].m_Kind == 1) {
            slave->m_Angle = slave->m_ShaftCorrection + master->m_Angle;
            slave->m_PeriodRatio = master->m_PeriodRatio;
        } else {
            db.DriveSlave(master, slave);
        }
        PlainPropagate(db, slave);
    }
    --g_SimDepth;
}

void PlainStep(C3DDatabase& db, double step)
{
    C3DObject* sel = db.m_pSelected;
    sel->m_PeriodRatio = 1.0;
    sel->m_Angle += step;
    PlainPropagate(db, sel);
}

// Two databases built alike: one stepped by the database, one by the plain walk.
class SimulationLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_SimBlocked = false;
        g_SimDepth = 0;
        tessarin::MechSettings() = tessarin::MechanismSettings{};
    }

    // Applies the same change to both databases.
    void Both(const std::function<void(C3DDatabase&)>& change)
    {
        change(fast);
        change(plain);
    }
    static C3DObject* Add(C3DDatabase& db, const std::string& name, double teeth)
    {
        auto* o = new C3DObject;
        o->m_Name = name.c_str();
        o->m_Type = 0;
        o->m_Teeth = teeth;
        o->m_PitchRadius = teeth / 2;
        o->m_Position = GLPoint(db.m_Objects.GetSize() * teeth, 0, 0, 0);
        db.AddObject(o);
        return o;
    }
    // A chain of gears, each driving the next; every tenth on the shaft of the one before.
    void Chain(int count)
    {
        Both([count](C3DDatabase& db) {
            C3DObject* prev = nullptr;
            for (int i = 0; i < count; ++i) {
                C3DObject* o = Add(db, "Gear", 20 + i % 7);
                if (prev) prev->m_Slaves.Add(o->m_Name, i % 10 == 9 ? 1 : 0, -1);
                prev = o;
            }
            db.m_pSelected = db.m_Objects[0];
        });
    }
    void StepAndCompare(double step)
    {
        fast.RotateSelected(step);
        PlainStep(plain, step);
        ASSERT_EQ(fast.m_Objects.GetSize(), plain.m_Objects.GetSize());
        for (int i = 0; i < fast.m_Objects.GetSize(); ++i) {
            ASSERT_EQ(fast.m_Objects[i]->m_Angle, plain.m_Objects[i]->m_Angle) << i;
            ASSERT_EQ(fast.m_Objects[i]->m_PeriodRatio, plain.m_Objects[i]->m_PeriodRatio) << i;
        }
    }
    int Moved(const C3DDatabase& db) const
    {
        int moved = 0;
        for (C3DObject* o : db.m_Objects) moved += o->m_Angle != 0.0;
        return moved;
    }

    C3DDatabase fast;
    C3DDatabase plain;
};

}  // namespace

// The propagation stops once it is more than 500 calls deep: of a chain of 1000
// the driver and the 501 gears after it move, the rest stay where they are.
TEST_F(SimulationLookup, AThousandGearChainMovesUpToTheDepthLimit)
{
    Chain(1000);
    for (int step = 0; step < 3; ++step) StepAndCompare(0.1);
    EXPECT_EQ(Moved(fast), 502);
    EXPECT_NE(fast.m_Objects[501]->m_Angle, 0.0);
    EXPECT_EQ(fast.m_Objects[502]->m_Angle, 0.0);
    EXPECT_EQ(g_SimDepth, 0);
}

// A train of 1000 gears that fans out (every gear drives two) stays shallow: all move.
TEST_F(SimulationLookup, AThousandGearTreeMovesEveryGear)
{
    Both([](C3DDatabase& db) {
        for (int i = 0; i < 1000; ++i) Add(db, "G", 20 + i % 5);
        for (int i = 1; i < 1000; ++i)
            db.m_Objects[(i - 1) / 2]->m_Slaves.Add(db.m_Objects[i]->m_Name, 0, -1);
        db.m_pSelected = db.m_Objects[0];
    });
    StepAndCompare(0.1);
    StepAndCompare(-0.05);
    EXPECT_EQ(Moved(fast), 1000);
}

TEST_F(SimulationLookup, NamesLinksAndObjectsChangedBetweenStepsAreFollowed)
{
    Chain(50);
    StepAndCompare(0.1);
    struct Change {
        const char* name;
        std::function<void(C3DDatabase&)> apply;
    };
    const Change changes[] = {
        {"slave renamed without its link: the link names nothing",
         [](C3DDatabase& db) { db.m_Objects[10]->m_Name = "Elsewhere"; }},
        {"a new object takes the vanished name", [](C3DDatabase& db) { Add(db, "Gear-10", 30); }},
        {"an earlier object gets the same name: the first one is driven",
         [](C3DDatabase& db) { db.m_Objects[3]->m_Name = "Gear-20"; }},
        {"a link pointed elsewhere",
         [](C3DDatabase& db) { db.m_Objects[30]->m_Slaves[0].m_Name = "Gear-45"; }},
        {"a link with a stale stored index",
         [](C3DDatabase& db) { db.m_Objects[5]->m_Slaves[0].m_Index = 40; }},
        {"renamed through the database",
         [](C3DDatabase& db) { db.RenameObject(db.m_Objects[12], "Renamed"); }},
        {"an object deleted", [](C3DDatabase& db) { db.DeleteObject(db.m_Objects[25]); }},
        {"objects reordered",
         [](C3DDatabase& db) {
             C3DObject* t = db.m_Objects[7];
             db.m_Objects[7] = db.m_Objects[8];
             db.m_Objects[8] = t;
         }},
        {"renamed in place by Format",
         [](C3DDatabase& db) { db.m_Objects[33]->m_Name.Format("Gear-%d", 99); }},
        {"a name appended to", [](C3DDatabase& db) { db.m_Objects[34]->m_Name += "x"; }},
        {"a link renamed in place",
         [](C3DDatabase& db) { db.m_Objects[35]->m_Slaves[0].m_Name.Format("Gear-%d", 14); }},
        {"two objects swap names",
         [](C3DDatabase& db) { std::swap(db.m_Objects[15]->m_Name, db.m_Objects[16]->m_Name); }},
        {"a link removed, the one after it moves down",
         [](C3DDatabase& db) {
             db.m_Objects[2]->m_Slaves.Add("Gear-40", 0, -1);
             db.m_Objects[2]->m_Slaves.RemoveAt(0);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        Both(c.apply);
        StepAndCompare(0.1);
        StepAndCompare(0.1);
    }
}

// Steps that change nothing let the step skip the name checks; a rename made
// while a short walk ran (from another driver) must still reach the longer
// walk that follows, and a name put back must drive the object again.
TEST_F(SimulationLookup, ARenameIsSeenByEveryLaterWalk)
{
    Chain(50);
    for (int step = 0; step < 3; ++step) StepAndCompare(0.1);
    Both([](C3DDatabase& db) {
        db.m_Objects[40]->m_Name = "Elsewhere";
        db.m_pSelected = db.m_Objects[45];
    });
    StepAndCompare(0.1);
    Both([](C3DDatabase& db) { db.m_pSelected = db.m_Objects[0]; });
    const double cut = fast.m_Objects[40]->m_Angle;
    for (int step = 0; step < 3; ++step) StepAndCompare(0.1);
    EXPECT_EQ(fast.m_Objects[40]->m_Angle, cut);

    Both([](C3DDatabase& db) { db.m_Objects[40]->m_Name = "Gear-40"; });
    for (int step = 0; step < 2; ++step) StepAndCompare(0.1);
    EXPECT_NE(fast.m_Objects[40]->m_Angle, cut);
}
