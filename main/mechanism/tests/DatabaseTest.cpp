/*
 * Exercises the object database: unique names, materials, shafts, deletion, renaming, lookups,
 * bounds, frames and visibility, and at the end the loading of the settings. The fixture installs
 * a service that records calls and scripted prompts that supply the answers, so a test can check
 * which questions were asked and what was refreshed. Objects are created with new and handed to
 * AddObject; the tests go on using the raw pointers, which hold only until the object is deleted.
 * Links name their slaves, so an object must have its final name before it is linked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/Materials.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

// Stands in for the tree and the module pane. Posted commands are kept in order, so a test can
// look at the first and the last of them.
struct RecordingServices : tessarin::DatabaseServices {
    int fillTree = 0;
    int removeMissing = 0;
    std::vector<int> posted;
    void FillTree(int) override { ++fillTree; }
    void RemoveMissingObjects() override { ++removeMissing; }
    bool ModulePaneExists() override { return true; }
    void PostModuleCommand(int c) override { posted.push_back(c); }
};

class Database : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        // With auto-increment off, materials come from the table by type; tests that need the
        // running numbers switch it on themselves.
        tessarin::MechSettings().autoInc = false;
        g_bLoading = false;
        // The recorder is a member of the fixture and dies with it, so TearDown must put the
        // previous service back or the global would point at a destroyed object.
        previous = tessarin::SetDatabaseServices(&services);
    }
    void TearDown() override { tessarin::SetDatabaseServices(previous); }

    // AddObject may change the name: a second "Gear" becomes "Gear-1". Tests therefore hold on to
    // the returned pointer or read m_Name instead of relying on the name they passed.
    C3DObject* Add(const char* name, int type, int shaftId = -1)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_ShaftId = shaftId;
        db.AddObject(o);
        return o;
    }
    static void Link(C3DObject* master, C3DObject* slave, int kind = 0)
    {
        // Takes the slave's name as it stands now, so the slave must already have been added. The
        // index -1 means not recorded, which lets a test see whether the database fills it in
        // later.
        master->m_Slaves.Add(slave->m_Name, kind, -1);
    }

    RecordingServices services;
    tessarin::DatabaseServices* previous = nullptr;
    platform::ScriptedPrompts prompts;
    // Declared last and so destroyed first, while the prompts and the recorder still exist.
    C3DDatabase db;
};

TEST_F(Database, NamesAreMadeUniqueByCountingNamesThatBeginWithIt)
{
    struct Case {
        std::vector<const char*> existing;
        const char* added;
        const char* expected;
    };
    // The suffix is the number of names that begin with the wanted one: "Gear" and "Gear-1" make
    // two, hence "Gear-2". In the third case "Gear" itself is free and still changes; "Gear-1-1"
    // is what counting twice gives, first one name beginning with "Gear", then one beginning with
    // "Gear-1". "MyGear" contains the name but does not begin with it, so it does not count.
    const Case cases[] = {
        {{"Gear"}, "Gear", "Gear-1"},
        {{"Gear", "Gear-1"}, "Gear", "Gear-2"},
        {{"Gear-1"}, "Gear", "Gear-1-1"},
        {{"MyGear"}, "Gear", "Gear"},
        {{}, "Gear", "Gear"},
    };
    for (const Case& c : cases) {
        // Each case gets its own database, otherwise the names of the earlier cases would be
        // counted too.
        C3DDatabase local;
        for (const char* n : c.existing) {
            auto* o = new C3DObject;
            o->m_Name = n;
            local.AddObject(o);
        }
        auto* o = new C3DObject;
        o->m_Name = c.added;
        local.AddObject(o);
        EXPECT_EQ(o->m_Name, c.expected) << c.added << " after " << c.existing.size();
        EXPECT_EQ(local.FindObject(c.expected), o);
    }
}

TEST_F(Database, MaterialsFollowTheTypeTableUnlessLoadingAndAutoIncCounts)
{
    // Indexed by object type, 0 to 24.
    const int defaults[25] = {18, 4, 17, 18, 12, 15, 20, 18, 1,  1,  1,  15, 12,
                              24, 4, 16, 1,  18, 19, 20, 21, 18, 23, 24, 0};
    for (int type = 0; type < 25; ++type) {
        C3DObject* o = Add("Part", type);
        EXPECT_EQ(o->m_Material, defaults[type]) << "type " << type;
    }
    // Type 3 would get material 18 from the table; while loading, the stored 7 has to survive. The
    // flag is global, so it is cleared again before the next ordinary add.
    g_bLoading = true;
    auto* loaded = new C3DObject;
    loaded->m_Type = 3;
    loaded->m_Material = 7;
    db.AddObject(loaded);
    EXPECT_EQ(loaded->m_Material, 7);
    g_bLoading = false;

    tessarin::MechSettings().autoInc = true;
    C3DObject* a = Add("Spur", 1);
    C3DObject* b = Add("Rack", 17);
    C3DObject* c = Add("Cage", 3);  // not an auto-increment type
    // The spur and the rack draw on one running number although their types differ, and it wraps
    // after 15: a spur with 15 would be followed by a rack with 0.
    EXPECT_EQ(b->m_Material, (a->m_Material + 1) % 16);
    EXPECT_LT(a->m_Material, 16);
    EXPECT_EQ(c->m_Material, 18);

    auto* image = new C3DObject;
    image->m_Type = 28;
    image->m_ImageKind = 29;
    image->m_TextureOn = 0;
    tessarin::MechSettings().sceneMax[2] = 12.0;
    image->m_BoundsMin.z = 1.0;
    image->m_BoundsMax.z = 3.0;
    db.AddObject(image);
    EXPECT_EQ(image->m_Material, tessarin::kReliefMaterial);
    // The image ends up 2 above the scene limit of 12, which equals its own height of 3 - 1.
    EXPECT_DOUBLE_EQ(image->m_Position.z, 14.0);

    // A plate read from a project keeps its stored height: save, load, save is stable.
    auto* stored = new C3DObject;
    stored->m_Type = 28;
    stored->m_Position.z = 5.5;
    stored->m_BoundsMax.z = 2.0;
    g_bLoading = true;
    db.AddObject(stored);
    g_bLoading = false;
    EXPECT_DOUBLE_EQ(stored->m_Position.z, 5.5);
}

TEST_F(Database, ShaftsTakeTheNextIdAndLinkBackToTheirObject)
{
    C3DObject* g1 = Add("Gear", 0);
    g1->m_ShaftDiameter = 4.0;
    g1->m_ShaftShape = 1;
    g1->m_Thickness = 5.0;
    db.CreateShaftFor(g1);
    C3DObject* s1 = db.FindObject("Shaft");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->m_Type, 4);
    EXPECT_EQ(s1->m_ShaftId, 1);
    EXPECT_EQ(s1->m_Material, 12);  // AddObject gives it the shaft default
    EXPECT_EQ(g1->m_ShaftId, 1);
    EXPECT_EQ(s1->m_Outline.GetSize(), 4);  // square cross-section
    // Half the diameter of 4.
    EXPECT_NEAR(s1->m_Outline[0].x, 2.0, 1e-9);
    EXPECT_TRUE(s1->m_Outline2.IsEmpty());
    ASSERT_EQ(g1->m_Slaves.GetSize(), 1);
    EXPECT_EQ(g1->m_Slaves[0].m_Name, "Shaft");
    EXPECT_EQ(g1->m_Slaves[0].m_Kind, 1);
    // The gear stands at 0 and the new shaft was appended behind it, so the link, written from
    // gear to shaft, records 1.
    EXPECT_EQ(g1->m_Slaves[0].m_Index, 1);

    C3DObject* g2 = Add("Gear", 0);
    db.CreateShaftFor(g2);
    // Both names were taken, so the second gear is "Gear-1" and its shaft "Shaft-1". The shaft id
    // is counted separately and is one above the highest in use.
    C3DObject* s2 = db.FindObject("Shaft-1");
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->m_ShaftId, 2);
    EXPECT_EQ(db.MaxShaftId(), 2);

    // For these types the call must leave the list as it was, with no shaft added.
    for (int type : {4, 7, 8, 11, 15, 16, 17, 19, 20}) {
        C3DObject* o = Add("NoShaft", type);
        const int before = db.m_Objects.GetSize();
        db.CreateShaftFor(o);
        EXPECT_EQ(db.m_Objects.GetSize(), before) << type;
        EXPECT_FALSE(C3DDatabase::NeedsShaft(o));
    }
    C3DObject* forced = Add("Handle", 8);
    forced->m_ForceShaft = 1;
    db.CreateShaftFor(forced);
    // Type 8 was refused in the loop above; the force flag overrides that. The id is 3 because the
    // refused calls used none up.
    EXPECT_EQ(forced->m_ShaftId, 3);
}

TEST_F(Database, FitShaftLengthSpansTheObjectsOnIt)
{
    C3DObject* shaft = Add("Shaft", 4, 1);
    shaft->m_Axis = GLPoint(0, 0, -1, 0);
    C3DObject* a = Add("A", 0, 1);
    a->m_Position = GLPoint(0, 0, 0, 0);
    a->m_Thickness = 2.0;
    db.FitShaftLength(shaft);
    // An object is centred on its position, so A covers z from +1 to -1 and the shaft needs just
    // that length.
    EXPECT_DOUBLE_EQ(shaft->m_Thickness, 2.0);

    C3DObject* b = Add("B", 0, 1);
    b->m_Position = GLPoint(0, 0, -10, 0);
    b->m_Thickness = 4.0;
    db.FitShaftLength(shaft);
    // From the near face of A (z = +1) to the far face of B (z = -12).
    EXPECT_DOUBLE_EQ(shaft->m_Thickness, 13.0);
    // The shaft is centred on the span it covers: (1 - 12) / 2 = -5.5.
    EXPECT_DOUBLE_EQ(shaft->m_Position.z, -5.5);
    EXPECT_EQ(shaft->m_Rebuild, 1);
}

TEST_F(Database, DeletingTheLastGearOnAShaftOffersTheShaft)
{
    for (int answer : {IDNO, IDYES}) {
        C3DDatabase local;
        auto add = [&](const char* n, int type, int id) {
            auto* o = new C3DObject;
            o->m_Name = n;
            o->m_Type = type;
            o->m_ShaftId = id;
            local.AddObject(o);
            return o;
        };
        C3DObject* shaft = add("Shaft", 4, 1);
        C3DObject* gear = add("Gear", 0, 1);
        // The prompts belong to the fixture and are shared by both rounds; without clearing, the
        // second round would count the question of the first.
        prompts.Clear();
        prompts.Answer(answer);
        local.DeleteObject(gear);
        ASSERT_EQ(prompts.Texts().size(), 1u);
        EXPECT_EQ(prompts.LastText(), " Shaft no longer used, remove it?");
        EXPECT_EQ(local.FindObject("Shaft") != nullptr, answer == IDNO);
        // After a yes the list is empty and the shaft freed, so there is no element 0 to compare.
        if (answer == IDNO) EXPECT_EQ(local.m_Objects[0], shaft);
    }
}

TEST_F(Database, DeletingAShaftFreesItsObjectsWithoutAQuestion)
{
    C3DObject* shaft = Add("Shaft", 4, 1);
    C3DObject* a = Add("A", 0, 1);
    C3DObject* b = Add("B", 1, 1);
    db.DeleteObject(shaft);
    EXPECT_TRUE(prompts.Texts().empty());
    // The id -1 means on no shaft. Keeping the old id would tie these objects to whichever shaft
    // is given 1 next.
    EXPECT_EQ(a->m_ShaftId, -1);
    EXPECT_EQ(b->m_ShaftId, -1);
}

// Only a real shaft id is looked at, and only a shaft is offered for removal.
TEST_F(Database, DeleteAsksAboutShaftsOnlyForAShaft)
{
    C3DObject* plate = Add("Plate", 11);
    C3DObject* gear = Add("Gear", 0);  // on no shaft: id -1, like the plate
    db.DeleteObject(gear);
    EXPECT_TRUE(prompts.Texts().empty());
    EXPECT_EQ(db.FindObject("Plate"), plate);

    C3DObject* rack = Add("Rack", 17, 5);  // a rack that carries the id
    C3DObject* g2 = Add("Gear", 0, 5);
    db.DeleteObject(g2);
    EXPECT_TRUE(prompts.Texts().empty());
    EXPECT_EQ(db.FindObject("Rack"), rack);

    C3DObject* lone = Add("Lone", 0, 9);  // nothing else carries 9
    db.DeleteObject(lone);
    EXPECT_TRUE(prompts.Texts().empty());
    // The plate and the rack are left.
    EXPECT_EQ(db.m_Objects.GetSize(), 2);
}

TEST_F(Database, SlavesOfType16AreDeletedWithTheirMasterOnYes)
{
    C3DObject* cage = Add("Cage", 3);
    C3DObject* pin1 = Add("Pin", 16);
    C3DObject* pin2 = Add("Pin", 16);
    C3DObject* gear = Add("Gear", 0);
    // The second pin was renamed "Pin-1" when added, and Link picks that up. The gear is linked
    // between the two pins, so handling the pins has to step over a slave that must stay.
    Link(cage, pin1, 3);
    Link(cage, gear, 0);
    Link(cage, pin2, 3);

    // No: asked once per pin, nothing goes but the cage.
    prompts.Answer(IDNO);
    prompts.Answer(IDNO);
    C3DDatabase* d = &db;
    d->DeleteObject(cage);
    EXPECT_EQ(prompts.Texts().size(), 2u);
    EXPECT_EQ(prompts.LastText(), "Cage contains slaves..Delete them?");
    // Both pins and the gear.
    EXPECT_EQ(db.m_Objects.GetSize(), 3);

    // The first cage is gone, so its name is free again and this one keeps "Cage". The pins
    // survived the two refusals and can be linked once more.
    C3DObject* cage2 = Add("Cage", 3);
    Link(cage2, pin1, 3);
    Link(cage2, gear, 0);
    Link(cage2, pin2, 3);
    prompts.Clear();
    // One answer is enough here: a yes covers all the pins, while a no is asked again for the next
    // one.
    prompts.Answer(IDYES);
    db.DeleteObject(cage2);
    EXPECT_EQ(prompts.Texts().size(), 1u);
    ASSERT_EQ(db.m_Objects.GetSize(), 1);
    // The gear was a slave as well, but it is neither of type 16 nor linked as a pin.
    EXPECT_EQ(db.m_Objects[0], gear);
}

TEST_F(Database, AGravityRatchetPartTakesItsPartnerAlong)
{
    C3DObject* wheel = Add("GravRatchet", 24);
    C3DObject* pawl = Add("GravPawl", 24);
    C3DObject* other = Add("Gear", 0);
    // The pawl has no link of its own, and the gear is linked to neither, so it must stay.
    Link(wheel, pawl);
    db.DeleteObject(pawl);  // the partner is found through the wheel's links
    ASSERT_EQ(db.m_Objects.GetSize(), 1);
    EXPECT_EQ(db.m_Objects[0], other);
}

// Every working pointer that named a deleted object is cleared; the workbench
// is told to drop what went.
TEST_F(Database, DeleteAndRemoveAllLeaveNoPointerToFreedObjects)
{
    // Deleting one object and clearing the whole database have to meet the same rule, so both run
    // through the same checks.
    for (bool removeAll : {false, true}) {
        C3DDatabase local;
        auto* target = new C3DObject;
        target->m_Name = "Target";
        local.AddObject(target);
        auto* keep = new C3DObject;
        keep->m_Name = "Keep";
        local.AddObject(keep);
        // Never handed to AddObject, so neither path may touch it: m_pPending and the group entry
        // that name it must survive both.
        auto* pending = new C3DObject;
        local.m_pPending = pending;
        local.m_pSelected = target;
        local.m_pPlaceTarget = target;
        local.m_pLinkMaster = target;
        local.m_pMoving = target;
        local.m_pMoveTarget = target;
        local.m_Candidates.Add(keep);
        local.m_Candidates.Add(target);
        local.m_Group.Add(target);
        local.m_Group.Add(pending);
        // The recorder outlives the round, so a count left from the first would satisfy the check
        // in the second. Resetting it here also leaves out calls made while the objects were
        // added.
        services.removeMissing = 0;
        if (removeAll)
            local.RemoveAllObjects();
        else
            local.DeleteObject(target);
        EXPECT_EQ(local.m_pSelected, nullptr);
        EXPECT_EQ(local.m_pPlaceTarget, nullptr);
        EXPECT_EQ(local.m_pLinkMaster, nullptr);
        EXPECT_EQ(local.m_pMoving, nullptr);
        EXPECT_EQ(local.m_pMoveTarget, nullptr);
        EXPECT_EQ(local.m_pPending, pending);
        ASSERT_EQ(local.m_Group.GetSize(), 1);
        EXPECT_EQ(local.m_Group[0], pending);
        // After a single delete Keep is still alive and stays a candidate; after RemoveAllObjects
        // it has been freed too, so the list must be empty.
        EXPECT_EQ(local.m_Candidates.GetSize(), removeAll ? 0 : 1);
        EXPECT_GE(services.removeMissing, 1) << removeAll;
    }
}

TEST_F(Database, DeleteRemovesLinksToTheObjectAndReindexesTheRest)
{
    C3DObject* a = Add("A", 0);
    C3DObject* b = Add("B", 0);
    C3DObject* c = Add("C", 0);
    Link(a, b);
    Link(a, c);
    db.DeleteObject(b);
    ASSERT_EQ(a->m_Slaves.GetSize(), 1);
    EXPECT_EQ(a->m_Slaves[0].m_Name, "C");
    // Link wrote -1, so the 1 can only come from the delete, which moved C from place 2 to place 1
    // and brought the link up to date.
    EXPECT_EQ(a->m_Slaves[0].m_Index, 1);
    EXPECT_EQ(db.FindObjectIndex("C"), 1);
    // Commands pile up from the first Add on, so these two lines check the very first and the very
    // last of the whole sequence so far.
    EXPECT_EQ(services.posted.front(), 1027);
    EXPECT_EQ(services.posted.back(), 1026);

    // Lives on the stack, so the database must not try to free it.
    C3DObject stranger;
    const int before = services.fillTree;
    db.DeleteObject(&stranger);  // not in the database: only the tree is refreshed
    EXPECT_EQ(db.m_Objects.GetSize(), 2);
    EXPECT_EQ(services.fillTree, before + 1);
}

TEST_F(Database, RenameMovesTheObjectLastAndReindexesEveryLink)
{
    C3DObject* a = Add("A", 0);
    C3DObject* b = Add("B", 0);
    C3DObject* c = Add("C", 0);
    C3DObject* d = Add("D", 0);
    Link(a, b);
    Link(c, d);  // names neither A nor B, but D moves down when B leaves its place
    Link(b, d);
    // Link leaves -1, so the true places of B and D are written by hand to start from correct
    // indices that the rename then makes stale.
    a->m_Slaves[0].m_Index = 1;
    c->m_Slaves[0].m_Index = 3;
    db.RenameObject(b, "A");  // taken: becomes A-1
    EXPECT_EQ(b->m_Name, "A-1");
    // The list now reads A, C, D, A-1: taking B out moves D from 3 to 2, and the renamed object
    // goes to the end.
    EXPECT_EQ(db.m_Objects[3], b);
    EXPECT_EQ(a->m_Slaves[0].m_Name, "A-1");
    EXPECT_EQ(a->m_Slaves[0].m_Index, 3);
    EXPECT_EQ(c->m_Slaves[0].m_Index, 2);
    // The renamed object's own links are brought up to date as well; this one still held -1.
    EXPECT_EQ(b->m_Slaves[0].m_Index, 2);
    EXPECT_GE(services.removeMissing, 1);

    // The re-add gives it no new material, units or height.
    tessarin::MechSettings().autoInc = true;
    b->m_Material = 7;
    b->m_Metric = 1;
    // Set against the object's own value, so that taking the units from the global during the
    // re-add would show.
    g_bMetric = 0;
    auto* image = new C3DObject;
    image->m_Type = 28;
    db.AddObject(image);
    // Set after the add, because adding outside loading may compute a height for an image of this
    // type and overwrite it.
    image->m_Position.z = 3.0;
    image->m_BoundsMax.z = 2.0;
    image->m_BoundsMin.z = 0.0;
    db.RenameObject(b, "Renamed");
    db.RenameObject(image, "Picture");
    EXPECT_EQ(b->m_Material, 7);
    EXPECT_EQ(b->m_Metric, 1);
    EXPECT_EQ(image->m_Position.z, 3.0);

    C3DObject stranger;
    stranger.m_Name = "Nobody";
    db.RenameObject(&stranger, "X");
    EXPECT_EQ(prompts.LastText(), "Name change failure. Index not found.");
    EXPECT_EQ(stranger.m_Name, "Nobody");
}

// The stored index follows the driving object through deletes and renames;
// without one it is out of range but never negative.
TEST_F(Database, SelectedIndexForSaveFollowsTheDrivingObject)
{
    C3DObject* a = Add("A", 0);
    C3DObject* b = Add("B", 0);
    Add("C", 0);
    db.m_pSelected = b;
    EXPECT_EQ(db.SelectedIndexForSave(), 1);
    db.DeleteObject(a);
    EXPECT_EQ(db.SelectedIndexForSave(), 0);
    db.RenameObject(b, "B2");
    // The delete left B, C; the rename puts B2 behind C, so its place goes from 0 to 1.
    EXPECT_EQ(db.SelectedIndexForSave(), 1);
    // The call also stores the index in the database, not just returns it.
    EXPECT_EQ(db.m_SelectedIndex, 1);
    db.DeleteObject(b);
    // Only C is left, so 0 is the one valid index and 1 lies just past it.
    EXPECT_EQ(db.SelectedIndexForSave(), 1);
    EXPECT_EQ(db.m_Objects.GetSize(), 1);
}

TEST_F(Database, LookupsAndBounds)
{
    GLPoint lo, hi;
    // An empty database counts as holding only plates.
    EXPECT_TRUE(db.OnlyPlates());
    EXPECT_EQ(db.FindObjectIndex("X"), -1);
    C3DObject* plate = Add("Plate", 11);
    plate->m_Vertices.Add(GLPoint(1, 1, 1, 0));
    db.ComputeObjectBounds(plate);
    EXPECT_TRUE(db.OnlyPlates());
    db.GetBounds(lo, hi);
    // The plate has a vertex and bounds of its own but is left out of the total. With nothing else
    // to measure, the limits stay inverted, low above high, and a caller has to expect that.
    EXPECT_EQ(lo.x, 9999999.0);
    EXPECT_EQ(hi.z, -9999999.0);

    C3DObject* shaft = Add("Shaft", 4, 7);
    C3DObject* gear = Add("Gear", 0, 7);
    EXPECT_EQ(db.FindShaftOf(gear), nullptr);  // id 7 is not below the object count
    Add("G2", 0);
    Add("G3", 0);
    Add("G4", 0);
    Add("G5", 0);
    Add("G6", 0);
    // There are eight objects now, so id 7 is below the count and the same gear finds its shaft.
    EXPECT_EQ(db.FindShaftOf(gear), shaft);
    gear->m_ShaftId = -1;
    EXPECT_EQ(db.FindShaftOf(gear), nullptr);

    gear->m_Position = GLPoint(10, 0, 0, 0);
    gear->m_Vertices.Add(GLPoint(-1, -2, -3, 0));
    gear->m_Vertices.Add(GLPoint(1, 2, 3, 0));
    db.ComputeObjectBounds(gear);
    // Bounds include the object's position: 10 plus the vertex's -1 gives 9.
    EXPECT_EQ(gear->m_BoundsMin.x, 9.0);
    EXPECT_EQ(gear->m_BoundsMax.z, 3.0);
    db.ComputeObjectBounds(shaft);
    // The shaft has no vertices, so its lower bound stays at 999 instead of taking on its
    // position.
    EXPECT_EQ(shaft->m_BoundsMin.x, 999.0);

    C3DObject* spur = Add("Spur", 0);
    C3DObject* other = Add("Other", 1);
    Link(gear, other);
    Link(gear, spur);
    // Gives Other two masters. The shaft stands at 1 and the gear at 2, so a plain search in list
    // order meets the shaft first.
    Link(shaft, other);
    // The link to Other was made first but is passed over, since its type 1 differs from the
    // gear's 0.
    EXPECT_EQ(db.FindMeshPartner(gear), spur);   // same type, kind 0
    EXPECT_EQ(db.FindMeshPartner(other), gear);  // its master, not the shaft
    EXPECT_EQ(db.FindMasterOf(other), shaft);    // the first in list order
    EXPECT_EQ(db.FindMasterOf(gear), nullptr);
}

TEST_F(Database, FramesTurnLocalMinusZOntoTheAxisAndBack)
{
    C3DObject o;
    o.m_Position = GLPoint(1, 2, 3, 0);
    // All three are unit vectors: a turn onto a main axis, a slanted one, and local minus z
    // itself, where nothing has to be turned.
    for (GLPoint axis : {GLPoint(1, 0, 0, 0), GLPoint(0, 0.6, 0.8, 0), GLPoint(0, 0, -1, 0)}) {
        o.m_Axis = axis;
        GLPoint w = db.ObjectToWorld(&o, GLPoint(0, 0, -1, 0));
        // Taking the position off leaves only the turned direction, which must equal the axis.
        EXPECT_NEAR(w.x - 1, axis.x, 1e-6);
        EXPECT_NEAR(w.y - 2, axis.y, 1e-6);
        EXPECT_NEAR(w.z - 3, axis.z, 1e-6);
        // Three different sizes and mixed signs, so a swapped axis or a lost sign cannot go
        // unnoticed on the way back.
        GLPoint p(4, -5, 6, 0);
        GLPoint back = db.WorldToObject(&o, db.ObjectToWorld(&o, p));
        EXPECT_NEAR(back.x, 4, 1e-5);
        EXPECT_NEAR(back.y, -5, 1e-5);
        EXPECT_NEAR(back.z, 6, 1e-5);
    }
}

TEST_F(Database, VisibilityAndStartMoveAll)
{
    C3DObject* a = Add("A", 0);
    C3DObject* b = Add("B", 0);
    a->m_Position = GLPoint(1, 0, 0, 0);
    db.HideAllObjects();
    EXPECT_TRUE(a->m_Hidden && b->m_Hidden);
    db.ShowObject(a);
    EXPECT_FALSE(a->m_Hidden);
    C3DObject stranger;
    // An object that is not in the database is ignored and keeps its state.
    db.HideObject(&stranger);
    EXPECT_FALSE(stranger.m_Hidden);
    db.ShowAllObjects();
    EXPECT_FALSE(b->m_Hidden);
    a->m_Selected = 1;
    db.DeselectAll();
    EXPECT_FALSE(a->m_Selected);

    db.StartMoveAll();
    // The first object in the list serves both as the one being moved and as the target, and the
    // positions are saved in list order, so entry 0 belongs to A.
    EXPECT_EQ(db.m_pMoving, a);
    EXPECT_EQ(db.m_pMoveTarget, a);
    ASSERT_EQ(db.m_SavedPositions.GetSize(), 2);
    EXPECT_EQ(db.m_SavedPositions[0].x, 1.0);
    EXPECT_EQ(tessarin::View().mode, 6);
    // The view state is global and the fixture does not reset it, so the mode is put back by hand
    // for the tests that follow.
    tessarin::View().mode = 0;
}

TEST(MechanismSettings, LoadReadsTheMainFramesValues)
{
    platform::testing::SandboxHome home;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
    WriteProfileInt("Settings", "DefMat-3", 9);
    WriteProfileInt("Settings", "AutoInc", 0);
    WriteProfileString("Settings", "GlobalAlpha", "0.4");
    // A local object instead of the shared settings, so the values loaded here do not reach other
    // tests.
    tessarin::MechanismSettings s;
    s.Load();
    EXPECT_EQ(s.defaultMaterial[3], 9);
    // No value was written for type 4, so its built-in default of 12 stays.
    EXPECT_EQ(s.defaultMaterial[4], 12);
    EXPECT_FALSE(s.autoInc);
    EXPECT_DOUBLE_EQ(s.globalAlpha, 0.4);
    // C number parsing accepts "nan" as a valid number, so checking only that the text converts
    // would let it through; the value itself has to be tested.
    WriteProfileString("Settings", "GlobalAlpha", "nan");
    s.Load();
    EXPECT_DOUBLE_EQ(s.globalAlpha, 0.4);  // a broken value keeps the one before
}

}  // namespace
