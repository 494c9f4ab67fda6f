/*
 * Checks how bench items take their place, size and name from a database object, and how the flat
 * bench and the fourth-axis bench add, order, replace and drop them. BenchTest puts its own
 * database and fixed answers behind the bench services, and the callbacks write to globals that
 * the tests read back. A test changes an object, the database or a bench, calls one bench
 * operation and then compares items, paths and the overlay's item. The ordering test works without
 * the fixture, since its items have only a name and a position.
 */
#include "main/cam/BenchItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/cam/WorkBench.h"
#include "main/cam/WorkBench4.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"

namespace {

std::vector<CString>& Shown()
{
    static std::vector<CString> lines;
    return lines;
}
C3DDatabase* g_db = nullptr;
// The value 0x1 is a marker that must never be dereferenced. It differs from null, so a test can
// tell that the overlay's item was really cleared and not just left unset.
CBenchItem* g_infoItem = reinterpret_cast<CBenchItem*>(0x1);

// A database behind the bench seams, a clearance of 12.5 and a bench corner.
class BenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_db = &db;
        Shown().clear();
        auto& s = tessarin::GetBenchServices();
        // Reads g_db at each call, so a test can take the database away halfway by setting the
        // pointer to null.
        s.Database = [] { return g_db; };
        s.ClampDist = [] { return 12.5; };
        s.BenchCorner = [] { return GLPoint(-200, -100, 0, 0); };
        s.SetInfoItem = [](CBenchItem* item) { g_infoItem = item; };
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Shown().push_back(t);
        };
        g_infoItem = reinterpret_cast<CBenchItem*>(0x1);
    }
    void TearDown() override
    {
        tessarin::GetBenchServices() = tessarin::BenchServices{};
        GetMechanismServices().ShowMessage = nullptr;
        g_db = nullptr;
    }
    // An object at pos whose box is lo..hi around it.
    C3DObject* Add(const char* name, GLPoint pos, GLPoint lo, GLPoint hi, int type = 0)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_Position = pos;
        // The box is stored in world coordinates: with pos.x 40 and lo.x -50 the lower bound is
        // -10. An item has to subtract the position again to get the size around its centre.
        o->m_BoundsMin = pos + lo;
        o->m_BoundsMax = pos + hi;
        db.m_Objects.Add(o);
        return o;
    }
    C3DDatabase db;
};

TEST_F(BenchTest, ItemStartsOnTheBenchCornerWithTheClearanceAround)
{
    // A 100 mm wide box around its own position: extents 125 wide, their lower
    // left corner on the bench corner.
    C3DObject* o =
        Add("Gear", GLPoint(40, 30, 5, 0), GLPoint(-50, -20, -1, 0), GLPoint(50, 20, 1, 0));
    CBenchItem item(*o);
    EXPECT_EQ(item.m_pObject, o);
    EXPECT_STREQ(item.m_ObjectName, "Gear");
    EXPECT_EQ(item.m_SelectedProfile, -1);
    EXPECT_EQ(item.m_Paths.GetSize(), 0);
    // Half of the widened box is 62.5 by 32.5, so the centre goes to (-137.5, -67.5) for the lower
    // left corner to meet the bench corner at (-200, -100).
    EXPECT_DOUBLE_EQ(item.m_Position.x, -200 + 62.5);
    EXPECT_DOUBLE_EQ(item.m_Position.y, -100 + 32.5);
    EXPECT_DOUBLE_EQ(item.m_SavedPosition.x, 40);
    EXPECT_DOUBLE_EQ(item.m_ExtentsMin.x, -200);
    EXPECT_DOUBLE_EQ(item.m_ExtentsMin.y, -100);
    EXPECT_DOUBLE_EQ(item.m_ExtentsMax.x - item.m_ExtentsMin.x, 125);
    EXPECT_DOUBLE_EQ(item.m_ExtentsMax.y - item.m_ExtentsMin.y, 65);
    EXPECT_DOUBLE_EQ(item.m_ExtentsMax.z, item.m_Position.z + 1);  // z not widened

    // A move and a new extents computation; the handles sit on the relative corners.
    item.m_Position = GLPoint(10, 20, 0, 0);
    item.UpdateExtents();
    EXPECT_DOUBLE_EQ(item.m_ExtentsMin.x, 10 - 62.5);
    EXPECT_DOUBLE_EQ(item.m_ExtentsMax.y, 20 + 32.5);
    ASSERT_EQ(item.m_Handles.m_Grips.GetSize(), 4);
    // The grips are found by id and not by index, so their order in the list does not matter.
    // Their points are relative to the item: the lower left one stays at -62.5 although the item
    // now stands at x 10.
    for (const PathPoint& h : item.m_Handles.m_Grips) {
        EXPECT_GE(h.id, 9);
        EXPECT_LE(h.id, 12);
        if (h.id == CBenchItem::kLowerLeft) {
            EXPECT_DOUBLE_EQ(h.point.x, -62.5);
        }
        if (h.id == CBenchItem::kUpperRight) {
            EXPECT_DOUBLE_EQ(h.point.y, 32.5);
        }
    }

    // Type 28 boxes are already relative to the world origin.
    C3DObject* mesh =
        Add("Mesh", GLPoint(40, 30, 0, 0), GLPoint(-50, -20, 0, 0), GLPoint(50, 20, 0, 0), 28);
    // The object's position is not subtracted for this type: the bound is 40 - 50 = -10, and the
    // clearance makes it -22.5. Any other type with this box would give -62.5.
    CBenchItem m(*mesh);
    m.m_Position = GLPoint(0, 0, 0, 0);
    m.UpdateExtents();
    EXPECT_DOUBLE_EQ(m.m_ExtentsMin.x, 40 - 50 - 12.5);
}

TEST_F(BenchTest, ObjectExistsFollowsTheDatabaseByName)
{
    C3DObject* o = Add("Gear", GLPoint(), GLPoint(-1, -1, 0, 0), GLPoint(1, 1, 0, 0));
    CBenchItem item(*o);
    EXPECT_TRUE(item.ObjectExists());
    db.DeleteObject(o);
    EXPECT_FALSE(item.ObjectExists());
    // A different object under the old name is enough: the answer depends on the name, not on the
    // object the item was made from.
    Add("Gear", GLPoint(), GLPoint(), GLPoint());
    EXPECT_TRUE(item.ObjectExists());
    g_db = nullptr;  // no document: nothing exists
    EXPECT_FALSE(item.ObjectExists());
    EXPECT_FALSE(CBenchItem().ObjectExists());
}

TEST_F(BenchTest, BenchClearsDropTheOverlayItem)
{
    C3DObject* o = Add("Gear", GLPoint(), GLPoint(-1, -1, 0, 0), GLPoint(1, 1, 0, 0));
    // The fourth-axis bench refuses an object with an empty m_Outline3, so SendObject below needs
    // this one point.
    o->m_Outline3.Add(GLPoint(0, 0, 0, 0));
    CWorkBench bench;
    bench.m_Items.Add(new CBenchItem(*o));
    bench.m_Items[0]->m_Paths.Add(new CCutPath);
    // The overlay's item still holds the marker here, so the null found afterwards comes from
    // Clear itself.
    bench.Clear();
    EXPECT_EQ(bench.m_Items.GetSize(), 0);
    EXPECT_EQ(g_infoItem, nullptr);

    CWorkBench4 bench4;
    bench4.SendObject(*o);
    ASSERT_NE(bench4.m_pItem, nullptr);
    // The overlay has to show the item first, or the null left by the first half of the test would
    // prove nothing.
    g_infoItem = bench4.m_pItem;
    bench4.Clear();
    EXPECT_EQ(bench4.m_pItem, nullptr);
    EXPECT_EQ(g_infoItem, nullptr);
}

// The first three objects each fail for one reason: the shaft by its type 4, the bevel by its gear
// style 4 and the bare gear by its empty m_Outline3. The later part sends one accepted gear three
// times to go through the first mounting, a refused replacement and a confirmed one.
TEST_F(BenchTest, FourthAxisTakesGearsOnlyAndAsksBeforeReplacing)
{
    C3DObject* shaft = Add("Shaft", GLPoint(), GLPoint(), GLPoint(), 4);
    shaft->m_Outline3.Add(GLPoint(0, 0, 0, 0));
    C3DObject* bevel = Add("Bevel", GLPoint(), GLPoint(), GLPoint(), 0);
    bevel->m_GearStyle = 4;
    bevel->m_Outline3.Add(GLPoint(0, 0, 0, 0));
    C3DObject* bare = Add("Bare", GLPoint(), GLPoint(), GLPoint(), 0);
    CWorkBench4 bench;
    bench.m_JobTime = 12;
    for (C3DObject* o : {shaft, bevel, bare}) bench.SendObject(*o);
    EXPECT_EQ(bench.m_pItem, nullptr);
    EXPECT_EQ(Shown(), std::vector<CString>(3, "Object ignored as non-4th axis objects"));
    // The job time is reset even though all three objects were refused.
    EXPECT_EQ(bench.m_JobTime, 0);

    C3DObject* gear =
        Add("Gear", GLPoint(7, 8, 0, 0), GLPoint(-20, -20, -3, 0), GLPoint(20, 20, 3, 0));
    gear->m_Outline3.Add(GLPoint(0, 0, 0, 0));
    gear->m_TipRadius = 20;
    gear->m_Thickness = 6;
    // The bench is still empty, so this call asks nothing; the prompts are scripted only further
    // down.
    bench.SendObject(*gear);
    ASSERT_NE(bench.m_pItem, nullptr);
    // The item goes to the origin whatever the object's own position, here (7, 8), and not to the
    // bench corner as on the flat bench.
    EXPECT_EQ(bench.m_pItem->m_Position.Length4(), 0.0);
    EXPECT_DOUBLE_EQ(bench.m_pItem->m_ExtentsMin.x, -32.5);  // relative to the origin
    EXPECT_DOUBLE_EQ(bench.m_Depth, 6);
    const C3DObject& stock = *bench.m_pStock;
    EXPECT_STREQ(stock.m_Name, "Stock");
    // The stock is a 100-point outline that starts at the gear's tip radius on the x axis. Its
    // thickness is slightly below the gear's, 5.94 for 6.
    ASSERT_EQ(stock.m_Outline.GetSize(), 100);
    EXPECT_DOUBLE_EQ(stock.m_Outline[0].x, 20);
    EXPECT_DOUBLE_EQ(stock.m_TipRadius, 20);
    EXPECT_DOUBLE_EQ(stock.m_Thickness, 5.94);
    EXPECT_EQ(stock.m_Type, 15);

    // No keeps the item and its passes; Yes replaces both.
    CBenchItem* first = bench.m_pItem;
    // One move in an operation's list and one in the job's list, so that both the refusal and the
    // replacement have something to keep or to drop.
    bench.m_OpPaths[CWorkBench4::kRooting].Add(CToothPassMove{});
    bench.m_JobPath.Add(CToothPassMove{});
    platform::ScriptedPrompts prompts;
    prompts.Answer(IDNO);
    prompts.Answer(IDYES);
    bench.SendObject(*gear);
    EXPECT_EQ(bench.m_pItem, first);
    EXPECT_EQ(bench.m_JobPath.GetSize(), 1);
    g_infoItem = first;  // the overlay shows the item that is replaced
    bench.SendObject(*gear);
    EXPECT_EQ(g_infoItem, nullptr);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>(2, "Replace current 4th object? "));
    EXPECT_EQ(bench.m_OpPaths[CWorkBench4::kRooting].GetSize(), 0);
    EXPECT_EQ(bench.m_JobPath.GetSize(), 0);
    // The old item is gone by now, so first may no longer be followed; the new item is checked by
    // its name.
    EXPECT_STREQ(bench.m_pItem->m_ObjectName, "Gear");
}

// The draw callback captures nothing and reports through these globals. It has to copy the values
// while it runs, because the object gets its own placement back afterwards.
C3DObject* g_drawn = nullptr;
GLPoint g_drawnAt, g_drawnAxis;
double g_drawnAngle = 0, g_drawnExtra = 0;

TEST_F(BenchTest, RotaryAxisDrawingTurnsTheOutlineAndRestoresThePlacement)
{
    struct Case {
        bool upright;
        double teeth;
        int type;
        double rotation;
    };
    const double pi = 3.1415926538;
    // An upright gear starts from pi, a flat one from -pi/2 and a flat one of type 13 from pi/2.
    // An even tooth count adds half a pitch, pi / teeth: 16 teeth give pi/16 and 15 give nothing.
    // Type 13 gets this extra only when upright.
    const Case cases[] = {
        {true, 15, 0, pi},       {true, 16, 0, pi + pi / 16},
        {false, 15, 0, -pi / 2}, {false, 16, 0, -pi / 2 + pi / 16},
        {false, 16, 13, pi / 2}, {true, 16, 13, pi + pi / 16},
        {false, 0, 0, -pi / 2},  // no teeth: no half-pitch turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upright << " " << c.teeth << " " << c.type);
        C3DObject* o =
            Add("Gear", GLPoint(5, 6, 7, 0), GLPoint(-1, -1, 0, 0), GLPoint(1, 1, 0, 0), c.type);
        o->m_Teeth = c.teeth;
        o->m_Angle = 0.25;
        o->m_AngleOffset = 0.5;
        o->m_Axis = GLPoint(0, 1, 0, 0);
        CBenchItem item(*o);
        item.m_Position = GLPoint(1, 2, 3, 0);
        // Cleared for each case, or the pointer of the case before could hide that nothing was
        // drawn.
        g_drawn = nullptr;
        item.DrawOnRotaryAxis(GLPoint(10, 20, 30, 0), 0.7, c.upright, [](C3DObject& d) {
            g_drawn = &d;
            g_drawnAt = d.m_Position;
            g_drawnAxis = d.m_Axis;
            g_drawnAngle = d.m_Angle;
            g_drawnExtra = d.m_AngleOffset;
        });
        ASSERT_EQ(g_drawn, o);
        EXPECT_NEAR(g_drawnAngle, c.rotation, 1e-9);
        EXPECT_EQ(g_drawnExtra, 0.7);
        // The item's position and the given point add up in x and y, 1 + 10 and 2 + 20. In z both
        // are dropped, so 3 and 30 give 0.
        EXPECT_EQ(g_drawnAt.x, 11);
        EXPECT_EQ(g_drawnAt.y, 22);
        EXPECT_EQ(g_drawnAt.z, 0);
        EXPECT_EQ(g_drawnAxis.z, -1);
        // From here on the object itself is checked: position, angle, offset and axis must be back
        // at the values set before the call.
        EXPECT_EQ(o->m_Position.z, 7);
        EXPECT_EQ(o->m_Position.x, 5);
        EXPECT_EQ(o->m_Angle, 0.25);
        EXPECT_EQ(o->m_AngleOffset, 0.5);
        EXPECT_EQ(o->m_Axis.y, 1);
    }
}

}  // namespace

namespace {

// The item has no object behind it, which will do for sorting by position.
CBenchItem* ItemAt(const char* name, double x, double y, double z = 0)
{
    auto* i = new CBenchItem;
    i->m_ObjectName = name;
    i->m_Position = GLPoint(x, y, z, 0);
    return i;
}

// Names in list order as std::string, so that the whole order can be compared with one expected
// list.
std::vector<std::string> Order(const CWorkBench& bench)
{
    std::vector<std::string> names;
    for (int i = 0; i < bench.m_Items.GetSize(); ++i)
        names.push_back(bench.m_Items[i]->m_ObjectName.GetString());
    return names;
}

}  // namespace

TEST(WorkBenchOrder, NearestFirstFromTheOriginTheFirstOfEqualOnes)
{
    CWorkBench bench;
    bench.m_Items.Add(ItemAt("far", 100, 0));
    bench.m_Items.Add(ItemAt("high", 0, 0, 30));
    bench.m_Items.Add(ItemAt("left", -10, 0));
    bench.m_Items.Add(ItemAt("right", 10, 0));
    bench.m_Items.Add(ItemAt("next", 40, 0));
    // Each step goes to the nearest item not yet taken, measured from the last one and not from
    // the origin. After next at 40 the item high is 50 away and far is 60, so high comes first.
    bench.SortByNearest();
    // left and right tie from the origin: the first in the list wins. From
    // right, next (30) comes before high (31.6): distances are in 3D.
    EXPECT_EQ(Order(bench), (std::vector<std::string>{"left", "right", "next", "high", "far"}));
    // The helper list must be empty again, with every item back in m_Items.
    EXPECT_EQ(bench.m_Scratch.GetSize(), 0);
    CWorkBench empty;
    empty.SortByNearest();
    EXPECT_EQ(empty.m_Items.GetSize(), 0);
}

TEST_F(BenchTest, ItemsOfObjectsThatAreGoneLeaveTheBench)
{
    C3DObject* gear = Add("Gear", GLPoint(), GLPoint(-1, -1, 0, 0), GLPoint(1, 1, 0, 0));
    C3DObject* plate = Add("Plate", GLPoint(), GLPoint(-2, -2, 0, 0), GLPoint(2, 2, 0, 0));
    C3DObject* disc = Add("Disc", GLPoint(), GLPoint(-3, -3, 0, 0), GLPoint(3, 3, 0, 0));
    CWorkBench bench;
    for (C3DObject* o : {gear, plate, disc}) bench.m_Items.Add(new CBenchItem(*o));
    bench.m_Items[2]->m_SelectedProfile = 102;
    // The current item is the last of three. Once the gear's item goes, index 2 lies past the end
    // of the list, so a kept value would point at nothing.
    bench.m_CurrentItem = 2;
    bench.m_Items[0]->m_Paths.Add(new CCutPath);
    g_infoItem = bench.m_Items[0];
    bench.m_Items[1]->m_Paths.Add(new CCutPath);
    db.DeleteObject(gear);
    // A renamed object keeps its item, its paths and takes the new name.
    plate->m_Name = "Renamed";
    // The name alone cannot decide here: no object is called Plate any more, and yet its item has
    // to stay.
    bench.RemoveMissingObjects();
    ASSERT_EQ(bench.m_Items.GetSize(), 2);
    EXPECT_EQ(std::string(bench.m_Items[0]->m_ObjectName.GetString()), "Renamed");
    EXPECT_EQ(bench.m_Items[0]->m_Paths.GetSize(), 1);
    EXPECT_EQ(std::string(bench.m_Items[1]->m_ObjectName.GetString()), "Disc");
    // The disc's item survives but loses its selected profile, in step with the bench's current
    // item.
    EXPECT_EQ(bench.m_Items[1]->m_SelectedProfile, -1);
    EXPECT_EQ(bench.m_CurrentItem, -1);
    EXPECT_EQ(g_infoItem, nullptr);
}
