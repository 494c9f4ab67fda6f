/*
 * Drives the placement of new objects through a database: the first object becomes the master, and
 * later ones need a target, a step and a click. StartPlaceObject takes the pending object,
 * PlacementStep places a master or moves from choosing a target to tracking, and
 * PlacePendingObject is the click that links the object and gives it a shaft. The tests set
 * m_pPlaceTarget by hand between start and step, in place of a mouse pick. Results are read from
 * the object list, the slave links, the view mode and the recorded messages. Settings, view and
 * message hook are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"

namespace {

// Global because the message hook is set to a plain function, which has no way to reach the
// fixture. SetUp empties it, and tests clear it again before a step whose messages they count.
std::vector<std::pair<std::string, COLORREF>> g_Messages;

void Record(const CString& text, COLORREF colour)
{
    g_Messages.emplace_back(text.GetString(), colour);
}

// Holds a fresh database per test and puts the global state into a known condition. Mode 0 is
// idle, 1 is choosing a target and 2 is tracking until the click.
class Place : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        tessarin::MechSettings().autoInc = false;
        g_bLoading = false;
        g_Messages.clear();
        GetMechanismServices().ShowMessage = &Record;
        tessarin::View() = tessarin::ViewState{};
    }
    void TearDown() override
    {
        // Unhooks the recorder so that code running after this test no longer writes into the
        // list.
        GetMechanismServices().ShowMessage = nullptr;
        tessarin::View() = tessarin::ViewState{};
    }

    // Returns an object that nobody owns yet. Handing it to AddObject, StartPlaceObject or m_Group
    // passes it to the database; a test that sets m_pPending directly has to delete it itself.
    static C3DObject* Make(const char* name, int type)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_Thickness = 2.0;
        o->m_ShaftDiameter = 1.0;
        return o;
    }
    // Puts the object straight into the list without the placement steps. Tests that need a shaft
    // for it call CreateShaftFor themselves.
    C3DObject* Add(const char* name, int type)
    {
        C3DObject* o = Make(name, type);
        db.AddObject(o);
        return o;
    }
    // A master gear on its shaft, so the next object needs a target.
    C3DObject* Master()
    {
        // With no master in the database a single step places the object, so no target and no
        // second click are needed.
        db.StartPlaceObject(Make("Master", 0));
        db.PlacementStep();
        return db.FindObject("Master");
    }
    bool Said(const std::string& text) const
    {
        for (auto& m : g_Messages)
            if (m.first == text) return true;
        return false;
    }
    // Finds the link by the slave's name and returns its kind: 0 for a mesh, 1 for a seat on a
    // shaft, 3 for a cage pin. A result of -1 means there is no link.
    static int LinkKind(const C3DObject* master, const CString& slave)
    {
        for (int k = 0; k < master->m_Slaves.GetSize(); ++k)
            if (master->m_Slaves[k].m_Name == slave) return master->m_Slaves[k].m_Kind;
        return -1;
    }

    C3DDatabase db;
};

TEST_F(Place, FirstObjectBecomesMasterAtOriginWithItsShaft)
{
    // A type 11 object already in the list does not count as a master, so the gear still becomes
    // one. It also moves the gear to index 1.
    Add("Plate", 11);
    C3DObject* gear = Make("Gear", 0);
    // Position and axis start away from the expected result, so the zeros and the -z axis below
    // can only come from the placement.
    gear->m_Position = GLPoint(5, 6, 7, 0);
    gear->m_Axis = GLPoint(1, 0, 0, 0);
    db.StartPlaceObject(gear);
    EXPECT_EQ(tessarin::View().mode, 1);
    ASSERT_FALSE(g_Messages.empty());
    EXPECT_EQ(g_Messages[0], std::make_pair(std::string("Select Gear or shaft to place object."),
                                            COLORREF(RGB(0, 143, 0))));
    db.PlacementStep();
    EXPECT_TRUE(Said("Master Gear Placed at 0,0,0"));
    EXPECT_EQ(db.m_pSelected, gear);
    EXPECT_EQ(db.m_SelectedIndex, 1);
    // The gear now belongs to the object list, so the pending pointer must be gone or two owners
    // would hold it.
    EXPECT_EQ(db.m_pPending, nullptr);
    EXPECT_EQ(tessarin::View().mode, 0);
    EXPECT_EQ(gear->m_Position.x, 0.0);
    EXPECT_EQ(gear->m_Axis.z, -1.0);
    // The shaft stands where the master ended up, not where the designer left it.
    C3DObject* shaft = db.FindShaftById(gear);
    ASSERT_NE(shaft, nullptr);
    EXPECT_EQ(shaft->m_Position.x, 0.0);
    EXPECT_EQ(shaft->m_Position.y, 0.0);
    EXPECT_EQ(shaft->m_Position.z, 0.0);
    EXPECT_EQ(shaft->m_Axis.z, -1.0);
}

TEST_F(Place, KindsThatCannotDriveAreRefusedAsMaster)
{
    // The subtype matters for type 3: with 1 it is refused here, while the cage test below places
    // a type 3 object with its default subtype as master.
    struct Case {
        int type, subType;
        const char* message;
    } cases[] = {{3, 1, "Geneva Driven Gears cannot be Masters."},
                 {7, 0, "Indicators cannot be Masters."},
                 {17, 0, "Racks cannot be used as Masters."},
                 {8, 0, "Handles cannot be Masters."}};
    for (const Case& c : cases) {
        g_Messages.clear();
        C3DObject* o = Make("X", c.type);
        o->m_SubType = c.subType;
        db.StartPlaceObject(o);
        db.PlacementStep();
        EXPECT_TRUE(Said(c.message)) << c.message;
        // A refusal leaves no pending object, no list entry and no shaft, and returns to idle.
        // That is why the next case can reuse the same database.
        EXPECT_EQ(db.m_pPending, nullptr);
        EXPECT_EQ(db.m_Objects.GetSize(), 0);
        EXPECT_EQ(tessarin::View().mode, 0);
    }
}

TEST_F(Place, RulesTable)
{
    // One row is a pair of types plus a setup that changes fields on fresh objects. The setup is a
    // plain function pointer, so its lambdas cannot capture anything.
    struct Case {
        int target, pending;
        void (*setup)(C3DObject* t, C3DObject* p);
        bool accept;
        const char* message;  // the last message, or null
    };
    auto none = [](C3DObject*, C3DObject*) {};
    // Neighbouring rows often differ in one field, so that the field alone decides. Types 0 and 17
    // mesh, for example, until the target's m_GearStyle becomes 1. The order of types counts too:
    // 3 on 1 and 1 on 3 are separate rows.
    const Case cases[] = {
        {4, 24, [](C3DObject*, C3DObject* p) { p->m_PlaceFlag = 1; }, false,
         "Pawls Cannot be placed on shafts "},
        {17, 17, none, true, nullptr},
        {0, 17, none, true, nullptr},
        {0, 17, [](C3DObject* t, C3DObject*) { t->m_GearStyle = 1; }, false,
         "Racks may only be placed on round Gears."},
        {17, 0, none, true, nullptr},
        {1, 3, none, true, nullptr},
        {3, 1, none, true, nullptr},
        {3, 1, [](C3DObject*, C3DObject* p) { p->m_ToothMask = 5; }, false,
         "It is a driver, not a driven gear type."},
        {3, 3, none, false, "Same..but not compatable for mesh."},
        {16, 1, none, false, "Same..but not compatable for mesh."},
        {4, 0, none, true, nullptr},
        {16, 0, none, false, "No Master found for that slave."},
        {24, 24, [](C3DObject*, C3DObject* p) { p->m_Slaves.Add("Any", 0, -1); }, false,
         "Gravity Ratchets may only be placed on shafts."},
        {24, 0, none, false, "Differing Basic Types."},
        {0, 1, none, false, "Differing Basic Types."},
        {18, 18, none, false, "Bearings may only be placed on shafts."},
        {0, 24, [](C3DObject*, C3DObject* p) { p->m_PlaceFlag = 1; }, false,
         "Cannot locate Shaft for placement."},
        {12, 12, none, true, nullptr},
        {0, 0, [](C3DObject* t, C3DObject*) { t->m_GearStyle = 1; }, false, "Differing SubTypes."},
        {0, 0, [](C3DObject* t, C3DObject*) { t->m_ToothType = 1; }, false,
         "Differing ToothTypes."},
        {0, 0, [](C3DObject* t, C3DObject* p) { t->m_GearStyle = p->m_GearStyle = 1; }, true,
         nullptr},
        {0, 0, [](C3DObject* t, C3DObject* p) { t->m_GearStyle = p->m_GearStyle = 3; }, false,
         "Need differing Handedness."},
        {0, 0,
         [](C3DObject* t, C3DObject* p) {
             // Equal styles with different hands pass. The row above uses style 3 with equal hands
             // and is refused.
             t->m_GearStyle = p->m_GearStyle = 2;
             p->m_Hand = 1;
         },
         true, nullptr},
        {0, 0,
         [](C3DObject* t, C3DObject* p) {
             // Only the target gets a bevel type, so the two differ and that rule answers before
             // the hands are considered.
             t->m_GearStyle = p->m_GearStyle = 4;
             t->m_BevelType = 1;
         },
         false, "Differing Bevel Types."},
        {0, 0,
         [](C3DObject* t, C3DObject* p) {
             // Equal bevel types get past the check of the previous row. The hands were left
             // equal, so the refusal now comes from handedness.
             t->m_GearStyle = p->m_GearStyle = 4;
             t->m_BevelType = p->m_BevelType = 2;
         },
         false, "Need differing Handedness."},
        {0, 0, none, true, nullptr},
    };
    int row = 0;
    for (const Case& c : cases) {
        C3DDatabase local;
        g_Messages.clear();
        C3DObject* t = Make("Target", c.target);
        local.AddObject(t);
        C3DObject* p = Make("New", c.pending);
        c.setup(t, p);
        // Setting both pointers directly skips the start and the step, so their prompts do not mix
        // with the messages of the rules.
        local.m_pPending = p;
        local.m_pPlaceTarget = t;
        EXPECT_EQ(local.CheckPlacementRules(), c.accept) << "row " << row;
        if (c.message) {
            ASSERT_FALSE(g_Messages.empty()) << "row " << row;
            EXPECT_EQ(g_Messages.back().first, c.message) << "row " << row;
        } else {
            // An accepted row must also be silent; a stray message counts as a failure.
            EXPECT_TRUE(g_Messages.empty()) << "row " << row;
        }
        // The object was never placed, so the row frees it. The pointer is cleared before the
        // local database is destroyed, so that it does not hold a freed object.
        delete p;
        local.m_pPending = nullptr;
        ++row;
    }
}

TEST_F(Place, RulesReplaceTheTarget)
{
    // A pin's owner, a ratchet part's shaft and a gravity pawl's shaft by id.
    C3DObject* cage = Add("Cage", 3);
    C3DObject* pin = Add("Pin", 16);
    // Kind 3 marks the pin as part of the cage, and 1 is the pin's index in the list. This link is
    // what leads from the picked pin to its owner.
    cage->m_Slaves.Add("Pin", 3, 1);
    C3DObject* p = Make("New", 0);
    db.m_pPending = p;
    db.m_pPlaceTarget = pin;
    EXPECT_TRUE(db.CheckPlacementRules());
    EXPECT_EQ(db.m_pPlaceTarget, cage);
    EXPECT_TRUE(Said("Selecting owner of Slave selected."));

    C3DObject* ratchet = Add("Ratchet", 24);
    db.CreateShaftFor(ratchet);
    db.m_pPlaceTarget = ratchet;
    EXPECT_TRUE(db.CheckPlacementRules());
    EXPECT_EQ(db.m_pPlaceTarget, db.FindShaftOf(ratchet));
    // The target has moved from the ratchet to its shaft, so m_pLinkMaster keeps the part that was
    // actually picked.
    EXPECT_EQ(db.m_pLinkMaster, ratchet);

    C3DObject* gear = Add("Gear", 0);
    db.CreateShaftFor(gear);
    // The pending object is reused as a type 24 part with the flag set. In the table the same pair
    // is refused because the gear there has no shaft.
    p->m_Type = 24;
    p->m_PlaceFlag = 1;
    // Cleared so that the value checked below must come from this call and not from the ratchet
    // case.
    db.m_pLinkMaster = nullptr;
    db.m_pPlaceTarget = gear;
    EXPECT_TRUE(db.CheckPlacementRules());
    EXPECT_EQ(db.m_pPlaceTarget, db.FindShaftById(gear));
    EXPECT_EQ(db.m_pLinkMaster, gear);
    delete p;
    db.m_pPending = nullptr;
}

TEST_F(Place, SecondClickLinksAndShafts)
{
    C3DObject* master = Master();
    ASSERT_NE(master, nullptr);
    C3DObject* shaft = db.FindShaftById(master);

    // On a shaft: kind 1 and the shaft's id.
    C3DObject* onShaft = Make("OnShaft", 0);
    db.StartPlaceObject(onShaft);
    // The target is set after the start and before the step, because the step needs it to go on to
    // mode 2.
    db.m_pPlaceTarget = shaft;
    db.PlacementStep();
    EXPECT_EQ(tessarin::View().mode, 2);
    db.PlacePendingObject();
    // The link goes into the shaft's slave list, not the master's, and both objects end up with
    // the same shaft id.
    EXPECT_EQ(LinkKind(shaft, "OnShaft"), 1);
    EXPECT_EQ(onShaft->m_ShaftId, shaft->m_ShaftId);
    EXPECT_EQ(tessarin::View().mode, 0);

    // In mesh, away from every shaft: kind 0 and a shaft of its own.
    C3DObject* meshing = Make("Meshing", 0);
    // The master's shaft stands at the origin. At 50 units away the new gear cannot be taken as
    // sitting on it and needs its own.
    meshing->m_Position = GLPoint(50, 0, 0, 0);
    db.StartPlaceObject(meshing);
    db.m_pPlaceTarget = master;
    db.PlacementStep();
    db.PlacePendingObject();
    EXPECT_EQ(LinkKind(master, "Meshing"), 0);
    C3DObject* own = db.FindShaftById(meshing);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shaft);

    // A rack: kind 0, no shaft.
    C3DObject* rack = Make("Rack", 17);
    db.StartPlaceObject(rack);
    db.m_pPlaceTarget = master;
    db.PlacementStep();
    db.PlacePendingObject();
    EXPECT_EQ(LinkKind(master, "Rack"), 0);
    EXPECT_EQ(rack->m_ShaftId, -1);
    // The rack is still the last object in the list, so no shaft was appended behind it.
    EXPECT_EQ(db.FindObjectIndex("Rack"), db.m_Objects.GetSize() - 1);
}

TEST_F(Place, ClickWithNonFiniteTrackingIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    C3DObject* master = Master();
    // Each function spoils one tracked value, so position, axis, phase and belt length must each
    // be checked by the click in its own right.
    void (*spoil[])(C3DObject*, double) = {
        [](C3DObject* o, double v) { o->m_Position.x = v; },
        [](C3DObject* o, double v) { o->m_Axis.z = v; },
        [](C3DObject* o, double v) { o->m_Phase = v; },
        [](C3DObject* o, double v) { o->m_BeltLength = v; },
    };
    for (auto f : spoil) {
        const int before = db.m_Objects.GetSize();
        C3DObject* p = Make("Bad", 0);
        f(p, nan);
        db.StartPlaceObject(p);
        db.m_pPlaceTarget = master;
        db.PlacementStep();
        g_Messages.clear();
        db.PlacePendingObject();
        // A refused click keeps the object pending in mode 2, so the user can move the mouse and
        // click again.
        EXPECT_EQ(db.m_pPending, p);
        EXPECT_EQ(db.m_Objects.GetSize(), before);
        EXPECT_EQ(tessarin::View().mode, 2);
        ASSERT_EQ(g_Messages.size(), 1u);
        EXPECT_EQ(g_Messages[0].second, COLORREF(RGB(143, 0, 0)));
        f(p, inf);
        db.PlacePendingObject();
        EXPECT_EQ(db.m_pPending, p);
        // A finite value in the same field is enough for the click to succeed, which shows that
        // nothing else was blocking it. The list may grow by more than one, as a shaft can be
        // added too.
        f(p, 1.0);
        db.PlacePendingObject();
        EXPECT_GT(db.m_Objects.GetSize(), before);
        EXPECT_EQ(db.m_pPending, nullptr);
    }
}

TEST_F(Place, CagePinsOnePerToothAndBounded)
{
    C3DObject* cage = Make("Cage", 3);
    cage->m_Teeth = 12;
    cage->m_PitchRadius = 10;
    cage->m_PinDiameter = 1;
    // One twelfth of a turn, about 0.5236 rad. The pins take phases from 0 up to 11 * 0.5236 =
    // 5.76.
    cage->m_ToothAngle = 6.2831853076 / 12;
    db.StartPlaceObject(cage);
    db.PlacementStep();
    int pins = 0;
    for (int k = 0; k < cage->m_Slaves.GetSize(); ++k) {
        const CSlaveLink& l = cage->m_Slaves[k];
        // The cage's list may hold links of other kinds, so they are passed over and do not
        // disturb the pin count used for the phase.
        if (l.m_Kind != 3) continue;
        ++pins;
        C3DObject* pin = db.FindObject(l.m_Name);
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->m_Type, 16);
        EXPECT_EQ(l.m_Index, db.FindObjectIndex(l.m_Name));
        EXPECT_NEAR(pin->m_Phase, cage->m_ToothAngle * (pins - 1), 1e-12);
    }
    EXPECT_EQ(pins, 12);
    // The first pin has no suffix, so twelve pins end at Pin-11.
    EXPECT_NE(db.FindObject("Pin"), nullptr);
    EXPECT_NE(db.FindObject("Pin-11"), nullptr);

    // Absurd tooth counts must not make millions of objects.
    C3DDatabase other;
    C3DObject* huge = Make("Huge", 3);
    huge->m_Teeth = 5e7;
    other.StartPlaceObject(huge);
    g_Messages.clear();
    other.PlacementStep();
    EXPECT_EQ(other.m_Objects.GetSize(), 2);  // the cage and its shaft
    EXPECT_EQ(g_Messages.back().second, COLORREF(RGB(143, 0, 0)));
}

TEST_F(Place, TrainsOfOneTwoAndThreePairs)
{
    // The companions alternate between pinion and wheel and must end with a pinion, so their count
    // is odd: 1, 3 or 5 make one, two or three pairs.
    for (int n : {1, 3, 5}) {
        C3DDatabase local;
        local.StartPlaceObject(Make("W1", 0));
        const char* names[] = {"P1", "W2", "P2", "W3", "P3"};
        for (int i = 0; i < n; ++i) local.m_Group.Add(Make(names[i], 0));
        // The flag makes the step treat the group as a gear train. After the step both flag and
        // group must be reset, since the objects now belong to the list.
        local.m_Flag = 1;
        local.PlacementStep();
        EXPECT_EQ(local.m_Flag, 0);
        EXPECT_EQ(local.m_Group.GetSize(), 0);
        C3DObject* w1 = local.FindObject("W1");
        ASSERT_NE(w1, nullptr);
        EXPECT_EQ(LinkKind(w1, "P1"), 0);
        // Shafts: W1, and one per pinion; each further wheel shares its pinion's.
        int shafts = 0;
        for (C3DObject* o : local.m_Objects) shafts += o->m_Type == 4;
        EXPECT_EQ(shafts, 1 + (n + 1) / 2) << n;
        // Visits each wheel between two pinions. For n = 3 it runs once with P1, W2 and P2; for n
        // = 1 it does not run, as there is no second wheel.
        for (int pair = 1; pair + 1 <= n; pair += 2) {
            C3DObject* pinion = local.FindObject(names[pair - 1]);
            C3DObject* wheel = local.FindObject(names[pair]);
            C3DObject* next = local.FindObject(names[pair + 1]);
            ASSERT_TRUE(pinion && wheel && next);
            EXPECT_EQ(wheel->m_ShaftId, pinion->m_ShaftId);
            EXPECT_EQ(LinkKind(local.FindShaftById(pinion), wheel->m_Name), 1);
            EXPECT_EQ(LinkKind(wheel, next->m_Name), 0);
            EXPECT_NE(next->m_ShaftId, pinion->m_ShaftId);
        }
    }
}

TEST_F(Place, TrainWithAnEvenCompanionCountIsRefusedAndFreed)
{
    db.StartPlaceObject(Make("W1", 0));
    db.m_Group.Add(Make("P1", 0));
    // Two companions leave W2 without a pinion to drive, so the train cannot be paired up.
    db.m_Group.Add(Make("W2", 0));
    db.m_Flag = 1;
    db.PlacementStep();
    EXPECT_EQ(db.m_Flag, 0);
    EXPECT_EQ(db.FindObject("P1"), nullptr);
    EXPECT_EQ(g_Messages.back().second, COLORREF(RGB(143, 0, 0)));
    // Not placed, still handed over: the database frees them on the way to idle.
    EXPECT_EQ(db.m_Group.GetSize(), 0);
}

TEST_F(Place, ReplacedPlacementKeepsTheNewDesignersCompanions)
{
    Master();
    // A ratchet designer's first placement, with its pawl in the group.
    db.StartPlaceObject(Make("Wheel", 24));
    db.m_Group.Add(Make("OldPawl", 24));
    db.PlacementStep();  // a frame: still choosing a target
    // The user starts another ratchet: the second part goes in before the call.
    C3DObject* newPawl = Make("NewPawl", 24);
    // The group briefly holds parts of two placements. The start has to drop OldPawl and keep
    // NewPawl, even though both were added before it was called.
    db.m_Group.Add(newPawl);
    db.StartPlaceObject(Make("Wheel2", 24));
    ASSERT_EQ(db.m_Group.GetSize(), 1);
    EXPECT_EQ(db.m_Group[0], newPawl);
    db.SetIdle();  // frees the pending wheel and the unplaced pawl (LSan checks)
    EXPECT_EQ(db.m_Group.GetSize(), 0);
    EXPECT_EQ(db.m_pPending, nullptr);
    EXPECT_TRUE(Said("Engine in Idle State."));
}

TEST_F(Place, ReplacedTrainDropsItsFlag)
{
    Master();
    db.StartPlaceObject(Make("W1", 0));
    db.m_Group.Add(Make("P1", 0));
    db.m_Flag = 1;
    // A master already exists, so this step does not place the train; flag and companion are still
    // waiting when the next placement starts.
    db.PlacementStep();
    C3DObject* single = Make("Single", 0);
    db.StartPlaceObject(single);
    EXPECT_EQ(db.m_Flag, 0);
    EXPECT_EQ(db.m_Group.GetSize(), 0);
    db.m_pPlaceTarget = db.FindObject("Master");
    db.PlacementStep();
    g_Messages.clear();
    db.PlacePendingObject();
    EXPECT_NE(db.FindObject("Single"), nullptr);
    // A flag left over from the train would make this click handle a single gear as a train, which
    // would show up in the messages.
    for (auto& m : g_Messages) EXPECT_EQ(m.first.find("gear train"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Place, TrainWhosePinionGotNoShaftStillPlacesTheRest)
{
    db.StartPlaceObject(Make("W1", 0));
    db.m_Group.Add(Make("Linked", 16));  // a type that gets no shaft of its own
    db.m_Group.Add(Make("W2", 0));
    db.m_Group.Add(Make("P2", 0));
    db.m_Flag = 1;
    db.PlacementStep();
    C3DObject* w2 = db.FindObject("W2");
    ASSERT_NE(w2, nullptr);
    // W2 would normally share the shaft of the companion before it. That one has none, so W2 must
    // get its own and the chain goes on to P2.
    EXPECT_NE(db.FindShaftById(w2), nullptr);
    EXPECT_NE(db.FindObject("P2"), nullptr);
}

}  // namespace
