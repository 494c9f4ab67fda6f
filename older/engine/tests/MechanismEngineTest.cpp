// The part lists of the mechanism: clearing, picking along a ray, deleting,
// the placement that a removal ends, look-ups and visibility by name.
#include <gtest/gtest.h>

#include "older/engine/MechanismEngine.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/solid/SolidKernel.h"

namespace {

class PartLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Mechanism.Clear();
        services.calls.clear();
    }
    void TearDown() override { g_Mechanism.Clear(); }

    static GearSolid* Add(CArray<GearSolid*>& list, const char* name, GLPoint at = GLPoint(),
                          unsigned list0 = 0)
    {
        auto* s = new GearSolid;
        s->m_name = name;
        s->m_position = at;
        s->m_lists[0] = list0;
        list.Add(s);
        return s;
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> n;
        for (GearSolid* s : g_Mechanism.m_parts) n.push_back(s->m_name.GetString());
        return n;
    }

    RecordingServices services;
    MechanismEngine& e = g_Mechanism;
};

// After the last test: the engine stops, and no kernel object outlives the parts.
class KernelLeakCheck : public ::testing::Environment {
public:
    void TearDown() override
    {
        FreeMechanismGlobals();
        EXPECT_EQ(platform::SolidLiveObjectsAtLastStop(), 0)
            << "kernel objects outlived their parts";
        InitMechanismGlobals();
    }
};
const auto* const kLeakCheck = ::testing::AddGlobalTestEnvironment(new KernelLeakCheck);

}  // namespace

TEST_F(PartLists, ClearDeletesPartsShaftsThenPlatesAndEndsEverything)
{
    Add(e.m_parts, "A", {}, 101);
    Add(e.m_parts, "B", {}, 102);
    Add(e.m_shafts, "Shaft -1", {}, 201);
    Add(e.m_plates, "Top", {}, 301);
    // A placement under way: New or Load during it must leave nothing behind.
    e.m_mode = 1;
    e.m_activePart = 1;
    e.m_partnerPart = 0;
    e.m_selectedPart = 1;
    e.m_driverPart = 0;
    e.m_unplacedPending = true;
    e.m_unplacedPart = 1;
    e.m_linkPending = true;
    e.m_linkPart = e.m_linkCrankPart = e.m_phasePart = 0;
    services.calls.clear();
    e.Clear();
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"list 101", "list 102", "list 201", "list 301", "refill"}));
    EXPECT_TRUE(e.m_parts.IsEmpty() && e.m_shafts.IsEmpty() && e.m_plates.IsEmpty());
    EXPECT_EQ(e.m_mode, 0);
    for (int i : {e.m_activePart, e.m_partnerPart, e.m_selectedPart, e.m_driverPart,
                  e.m_unplacedPart, e.m_linkPart, e.m_linkCrankPart, e.m_phasePart})
        EXPECT_EQ(i, -1);
    EXPECT_FALSE(e.m_unplacedPending || e.m_linkPending);
}

TEST_F(PartLists, PickingAlongTheRay)
{
    // The ray runs down the z axis.
    const GLPoint far(0, 0, -10), near(0, 0, 10);
    bool onShaft = true;
    e.m_selectedPart = 5;
    e.PickPart(onShaft, far, near);  // empty project: nothing changes
    EXPECT_TRUE(onShaft);
    EXPECT_EQ(e.m_selectedPart, 5);
    onShaft = false;
    e.PickPart(onShaft, far, near);
    EXPECT_FALSE(onShaft);
    EXPECT_EQ(e.m_selectedPart, 5);

    // Both 5 away from the ray: the earlier one wins the tie.
    GearSolid* a = Add(e.m_parts, "A", GLPoint(3, 4, 0));
    GearSolid* b = Add(e.m_parts, "B", GLPoint(-4, 3, 7));
    a->m_shaftDiameter = b->m_shaftDiameter = 9.99;
    e.PickPart(onShaft, far, near);
    EXPECT_EQ(e.m_selectedPart, 0);
    EXPECT_EQ(a->m_selectState, 2);
    EXPECT_EQ(b->m_selectState, 0);
    EXPECT_FALSE(onShaft);
    EXPECT_FALSE(e.m_shaftHit);
    EXPECT_EQ(e.m_selectedPoint, a->m_position);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"select A", "views", "select A"}));

    // Exactly half a shaft diameter away counts as on the shaft.
    a->m_shaftDiameter = 10;
    services.calls.clear();
    e.PickPart(onShaft, far, near);
    EXPECT_EQ(a->m_selectState, 1);
    EXPECT_TRUE(onShaft);
    EXPECT_TRUE(e.m_shaftHit);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"select A now", "views", "select A"}));
    // Same part, same shaft state: no second round. The out flag is never cleared.
    services.calls.clear();
    a->m_shaftDiameter = 1;
    e.m_shaftHit = false;
    e.PickPart(onShaft, far, near);
    EXPECT_TRUE(onShaft);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"select A"}));

    // The nearer part wins.
    Add(e.m_parts, "C", GLPoint(1, 0, 3));
    e.PickPart(onShaft, far, near);
    EXPECT_EQ(e.m_selectedPart, 2);
}

TEST_F(PartLists, DeletingTheActivePartOrEveryUnplacedOne)
{
    for (const char* n : {"A", "P1", "P2", "P3", "B"}) Add(e.m_parts, n)->m_placing = n[0] == 'P';
    e.m_activePart = -1;
    e.DeleteParts();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));

    // An active index equal to the count is no part: the unplaced ones go instead.
    Add(e.m_parts, "P4")->m_placing = true;
    e.m_activePart = e.m_parts.GetSize();
    e.DeleteParts();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(e.m_activePart, -1);

    e.m_activePart = 0;
    e.m_selectedPart = 1;
    e.DeleteParts();
    EXPECT_EQ(Names(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(e.m_selectedPart, -1);
    EXPECT_EQ(e.m_activePart, -1);
}

TEST_F(PartLists, RemovingThePartBeingPlacedEndsThePlacement)
{
    // Escape while a new part follows the mouse round its target: whether the
    // part is the active one or only flagged, the placement ends with it.
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        e.Clear();
        Add(e.m_parts, "Target");
        Add(e.m_parts, "Other");
        Add(e.m_parts, "New")->m_placing = true;
        e.m_mode = 1;
        e.m_activePart = active ? 2 : -1;
        e.m_partnerPart = 0;
        e.m_unplacedPending = !active;
        e.m_unplacedPart = active ? -1 : 2;
        e.m_linkPending = true;
        e.m_linkPart = 2;
        e.m_linkCrankPart = 0;
        e.m_phasePart = 1;
        e.m_driverPart = 0;
        e.DeleteParts();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Target", "Other"}));
        EXPECT_EQ(e.m_mode, 0);
        for (int i : {e.m_activePart, e.m_partnerPart, e.m_unplacedPart, e.m_phasePart,
                      e.m_linkPart, e.m_linkCrankPart})
            EXPECT_EQ(i, -1);
        EXPECT_FALSE(e.m_linkPending || e.m_unplacedPending);
        EXPECT_EQ(e.m_driverPart, 0);  // the master stays the driver
    }
}

TEST_F(PartLists, IndicesBehindARemovedPartMoveDownWithIt)
{
    GearSolid* a = Add(e.m_parts, "A");
    Add(e.m_parts, "B");
    GearSolid* c = Add(e.m_parts, "C");
    GearSolid* d = Add(e.m_parts, "D");
    a->m_linkTarget = 3;  // D
    c->m_linkTarget = 1;  // B, which goes
    d->m_linkTarget = 0;
    e.m_driverPart = 3;
    e.m_partnerPart = 2;  // no placement under way: only moved
    e.m_activePart = 1;
    e.DeleteParts();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(a->m_linkTarget, 2);
    EXPECT_EQ(c->m_linkTarget, -1);
    EXPECT_EQ(d->m_linkTarget, 0);
    EXPECT_EQ(e.m_driverPart, 2);
    EXPECT_EQ(e.m_partnerPart, 1);
    EXPECT_EQ(e.m_mode, 0);
}

TEST_F(PartLists, LookUpsAreCaseSensitive)
{
    Add(e.m_parts, "Gear-001");
    Add(e.m_parts, "Gear-002");
    GearSolid* shaft = Add(e.m_shafts, "Shaft -1");
    EXPECT_EQ(FindSolidByName("Gear-002", e.m_parts), 1);
    EXPECT_EQ(FindSolidByName("gear-002", e.m_parts), -1);
    EXPECT_EQ(FindSolidInList("Gear-001", e.m_parts), e.m_parts[0]);
    EXPECT_EQ(FindSolidInList("Gear-00", e.m_parts), nullptr);
    EXPECT_EQ(FindShaftByName("Shaft -1"), shaft);
    EXPECT_EQ(FindShaftByName("shaft -1"), nullptr);
}

TEST_F(PartLists, HidingByNameReachesPartsShaftsPlatesAndThePlateBoxes)
{
    GearSolid* part = Add(e.m_parts, "Top");
    GearSolid* shaft = Add(e.m_shafts, "Top");
    GearSolid* front = Add(e.m_plates, "Front");
    services.calls.clear();
    SetPartVisible("Top", false);  // no plate of that name: the plates tab stays
    EXPECT_FALSE(part->m_visible);
    EXPECT_FALSE(shaft->m_visible);
    EXPECT_TRUE(front->m_visible);
    EXPECT_TRUE(services.calls.empty());

    GearSolid* top = Add(e.m_plates, "Top");
    SetPartVisible("Top", false);
    EXPECT_FALSE(top->m_visible);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"side Top off"}));
    SetPartVisible("Top", true);
    EXPECT_TRUE(top->m_visible && part->m_visible);
    EXPECT_EQ(services.calls.back(), "side Top on");
}

TEST_F(PartLists, StoppingDeletesEveryPartBeforeTheKernel)
{
    for (int i = 0; i < 40; ++i) {
        GearSolid* s = Add(i % 3 == 0   ? e.m_plates
                           : i % 3 == 1 ? e.m_parts
                                        : e.m_shafts,
                           "X", {}, 100 + i);
        s->m_outline = CircleOutline(10, 60);
        s->m_profile.m_thickness = 2;
        s->m_profile.m_pitchDiameter = 20;
        s->m_shaftDiameter = 2;
        ASSERT_TRUE(s->Build());
    }
    ASSERT_GT(platform::SolidLiveObjects(), 40);
    services.calls.clear();
    FreeMechanismGlobals();
    EXPECT_EQ(platform::SolidLiveObjectsAtLastStop(), 0);
    EXPECT_FALSE(platform::SolidKernelRunning());
    // Plates, then parts, then shafts.
    std::vector<std::string> expected;
    for (int r : {0, 1, 2})
        for (int i = 0; i < 40; ++i)
            if (i % 3 == r) expected.push_back("list " + std::to_string(100 + i));
    EXPECT_EQ(services.calls, expected);
    InitMechanismGlobals();
    EXPECT_TRUE(platform::SolidKernelRunning());
}
