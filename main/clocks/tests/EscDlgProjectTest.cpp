// "Add to Project" of the three families: what reaches the database, on which
// shafts and linked how; the refusals; and the added escapement running in the
// database's simulation.
#include <cmath>
#include <vector>

#include "main/clocks/tests/EscDlgFixture.h"
#include "main/mechanism/MotionRules.h"

using escdlgtest::EscDlgTest;
using escdlgtest::Overlay;
namespace ef = tessarin::escfields;

namespace {

// One row for each part an add must produce. Thickness and z are factors of the dialog's
// m_Thickness: at the default 25, a row with 0.5 and 0.8 expects 12.5 and 20. A false ownShaft
// means the row makes no claim about the shaft; it does not mean there is none.
struct Part {
    const char* name;
    int type, subType;
    double thickness;    // of T
    double z;            // of T
    const char* master;  // "" for the driving wheel
    bool ownShaft;
};

class AddTest : public EscDlgTest {
protected:
    C3DDatabase& Db() { return host.db; }
    C3DObject* Find(const char* name) { return Db().FindObject(name); }
    // The master whose slave list names obj, and the link's kind.
    C3DObject* MasterOf(const C3DObject* obj, int* kind = nullptr)
    {
        // Links are matched by name and the first hit ends the search. Without a hit, kind keeps
        // the caller's value, so the -1 set in Check stands for no link.
        for (C3DObject* o : Db().m_Objects)
            for (int i = 0; i < o->m_Slaves.GetSize(); ++i)
                if (o->m_Slaves[i].m_Name == obj->m_Name) {
                    if (kind) *kind = o->m_Slaves[i].m_Kind;
                    // A link holds an index beside the name, and the index has to match the
                    // slave's present place in the object list.
                    EXPECT_EQ(o->m_Slaves[i].m_Index, Db().FindObjectIndex(obj->m_Name));
                    return o;
                }
        return nullptr;
    }
    int Shafts()
    {
        // Shafts are list entries of their own, told by type 4, so they count in m_Objects as
        // well.
        int n = 0;
        for (C3DObject* o : Db().m_Objects) n += o->m_Type == 4;
        return n;
    }
    // Compares the rows with the database right after an add, while dlg.m_Thickness still holds
    // the value the parts were built from. A failed ASSERT leaves this helper but not the test
    // that called it.
    void Check(const std::vector<Part>& parts, int shafts)
    {
        const double t = dlg.m_Thickness;
        for (const Part& p : parts) {
            C3DObject* o = Find(p.name);
            ASSERT_NE(o, nullptr) << p.name;
            EXPECT_EQ(o->m_Type, p.type) << p.name;
            EXPECT_EQ(o->m_SubType, p.subType) << p.name;
            EXPECT_DOUBLE_EQ(o->m_Thickness, p.thickness * t) << p.name;
            EXPECT_NEAR(o->m_Position.z, p.z * t, 1e-9) << p.name;
            EXPECT_EQ(o->m_Metric, 1) << p.name;
            EXPECT_FALSE(o->m_Vertices.IsEmpty()) << p.name << " extruded";
            int kind = -1;
            C3DObject* m = MasterOf(o, &kind);
            if (*p.master) {
                ASSERT_NE(m, nullptr) << p.name;
                EXPECT_EQ(m->m_Name, CString(p.master)) << p.name;
                EXPECT_EQ(kind, 3) << p.name;
            } else {
                EXPECT_EQ(m, nullptr) << p.name;
            }
            if (p.ownShaft) {
                EXPECT_GE(o->m_ShaftId, 0) << p.name;
                C3DObject* s = Db().FindShaftOf(o);
                ASSERT_NE(s, nullptr) << p.name;
            }
        }
        EXPECT_EQ(Shafts(), shafts);
        C3DObject* wheel = Find("Ratchet");
        ASSERT_NE(wheel, nullptr);
        // The selection must rest on the wheel however many parts follow it, because
        // RotateSelected drives the simulation through the selected object.
        EXPECT_EQ(Db().m_pSelected, wheel);
        EXPECT_EQ(Db().m_SelectedIndex, Db().FindObjectIndex("Ratchet"));
        EXPECT_FALSE(wheel->m_Position != GLPoint());
    }
};

}  // namespace

TEST_F(AddTest, LeverEscapementsGoInAsWheelAndPalletAndAwaitPositioning)
{
    for (int radio : {1171, 1055}) {
        // The second round needs an empty project again, since an escapement already in the
        // database makes the add refuse.
        Db().RemoveAllObjects();
        Open();
        dlg.UserClick(radio);
        // Pivot and wheel pointer are taken before the click, because adding replaces the dialog's
        // working objects.
        const GLPoint pivot = ef::ConstructionPoints(dlg.m_pWheel)[0];
        C3DObject* designed = dlg.m_pWheel;
        const int subType = radio == 1171 ? 3 : 4;
        dlg.UserClick(1015);
        Check({{"Ratchet", 9, subType, 1, 0, "", true},
               {"Esc-Pallet", 16, 11, 1, 0, "Ratchet", true}},
              2);
        // Two parts and their two shafts.
        EXPECT_EQ(Db().m_Objects.GetSize(), 4);
        C3DObject* pallet = Find("Esc-Pallet");
        EXPECT_NEAR(pallet->m_Position.x, pivot.x, 1e-9);
        EXPECT_NEAR(pallet->m_Position.y, pivot.y, 1e-9);
        // Fresh working objects, regenerated; the view moves the new mechanism.
        EXPECT_NE(dlg.m_pWheel, designed);
        EXPECT_GT(dlg.m_pWheel->m_Outline.GetSize(), 100);
        EXPECT_EQ(tessarin::View().mode, 6);
        EXPECT_EQ(Db().m_pMoving, Db().m_Objects[0]);
        EXPECT_EQ(host.undoSnapshots, 1);
        EXPECT_EQ(host.projectTabs, 1);
        ASSERT_EQ(host.propertiesTabs.size(), 1u);
        EXPECT_FALSE(host.propertiesTabs[0]);
        // The host lives through both rounds, so its counters go back to zero for the next round
        // to expect one of each again.
        host.undoSnapshots = host.projectTabs = 0;
        host.propertiesTabs.clear();
        // Closes the window so that Open can create the same dialog object again for the other
        // radio.
        dlg.DestroyWindow();
    }
}

// Seven rows are checked: the driving wheel and the six parts linked below it. Two of them hang
// one level deeper, the pin on the trigger pallet and the tooth lock on the chrono lock.
TEST_F(AddTest, ChronometerGoesInWithItsSixParts)
{
    for (int radio : {1172, 1175}) {
        Db().RemoveAllObjects();
        Open();
        dlg.UserClick(radio);
        // The points are copied out before the click swaps the working wheel, as they are compared
        // with the added parts further down.
        const CArray<GLPoint> points = [&] {
            CArray<GLPoint> a;
            a.Copy(ef::ConstructionPoints(dlg.m_pWheel));
            return a;
        }();
        const double pinDiameter = ef::PinDiameter(dlg.m_pPallet);
        dlg.UserClick(1015);
        const int subType = radio == 1172 ? 5 : 6;
        Check({{"Ratchet", 9, subType, 1, 0, "", true},
               {"Chrono Impulse", 16, 9, 0.5, -0.25, "Ratchet", true},
               {"Trigger Pallet", 16, 7, 0.5, 0.25, "Ratchet", false},
               {"Pin", 16, 20, 0.5, 0.5, "Trigger Pallet", false},
               {"Chrono Lock", 16, 8, 0.5, 0.8, "Ratchet", true},
               {"Spring", 16, 10, 0.5, 0.8, "Ratchet", false},
               {"Tooth Lock", 16, 7, 0.5, 0.3, "Chrono Lock", false}},
              3);
        // Seven parts and three shafts; the wheel, the impulse roller and the lock bring the
        // shafts.
        EXPECT_EQ(Db().m_Objects.GetSize(), 10);
        // The trigger pallet rides on the impulse roller's shaft.
        C3DObject* impulse = Find("Chrono Impulse");
        C3DObject* trigger = Find("Trigger Pallet");
        EXPECT_EQ(trigger->m_ShaftId, impulse->m_ShaftId);
        EXPECT_EQ(trigger->m_Outline.GetSize(), 100) << "the discharging roller";
        C3DObject* pin = Find("Pin");
        EXPECT_DOUBLE_EQ(ef::OutsideRadius(pin), pinDiameter / 2);
        // The greatest distance of an outline point from points[6] must equal the pin's radius. An
        // outline left about the origin would give a far larger value.
        double far = 0;
        for (const GLPoint& p : pin->m_Outline)
            far = std::max(far, std::hypot(p.x - points[6].x, p.y - points[6].y));
        EXPECT_NEAR(far, pinDiameter / 2, 1e-9) << "a circle about the pin centre";
        C3DObject* lock = Find("Chrono Lock");
        EXPECT_TRUE(lock->m_Contours.GetPolyline(0)->IsEmpty())
            << "the spring is a part of its own";
        // The trigger pallet and the tooth lock share type 16 and subtype 7, so the number of
        // outline points tells them apart: 100 against 60.
        EXPECT_EQ(Find("Tooth Lock")->m_Outline.GetSize(), 60);
        C3DObject* spring = Find("Spring");
        // The spring's outside radius is measured from the origin, the wheel's centre, and reaches
        // as far as points[4].
        EXPECT_NEAR(ef::OutsideRadius(spring), std::hypot(points[4].x, points[4].y), 1e-9);
        ASSERT_EQ(spring->m_Outline.GetSize(), 4);
        EXPECT_EQ(tessarin::View().mode, 0) << "placed where it stands";
        dlg.DestroyWindow();
    }
}

TEST_F(AddTest, OnlyAProjectOfPlatesTakesAnEscapement)
{
    auto* plate = new C3DObject;
    plate->m_Name = "Plate";
    plate->m_Type = 11;
    Db().AddObject(plate);
    Open();
    dlg.UserClick(1015);
    ASSERT_NE(Find("Ratchet"), nullptr);
    EXPECT_EQ(Db().m_SelectedIndex, 1) << "its own index behind the plate";
    // A second one finds the first: only the snapshot is written.
    const int count = Db().m_Objects.GetSize();
    // Drops messages of the first add, so the size of one below belongs to the refusal alone.
    Overlay().clear();
    dlg.UserClick(1015);
    EXPECT_EQ(Db().m_Objects.GetSize(), count);
    // The snapshot is taken before the project is checked, so a refused add counts too: one add
    // and one refusal make two, and the gear case below makes three.
    EXPECT_EQ(host.undoSnapshots, 2);
    ASSERT_EQ(Overlay().size(), 1u);
    EXPECT_EQ(Overlay()[0], CString("Project must be empty to place an escapement!"));

    Db().RemoveAllObjects();
    auto* gear = new C3DObject;
    gear->m_Name = "Spur";
    gear->m_Type = 0;
    Db().AddObject(gear);
    dlg.UserClick(1015);
    EXPECT_EQ(Db().m_Objects.GetSize(), 1);
    EXPECT_EQ(host.undoSnapshots, 3);
}

TEST_F(AddTest, AddedDeadBeatRunsToothByToothInTheSimulation)
{
    Open();
    dlg.UserClick(1015);
    // The motion rule keeps state between steps outside the objects, so it is reset before the
    // first rotation. The view mode is set back too, because the lever add left it at 6.
    tessarin::ResetEscapementState();
    tessarin::View().mode = 0;
    C3DObject* wheel = Find("Ratchet");
    C3DObject* pallet = Find("Esc-Pallet");
    const double pitch = 2 * 3.1415926538 / 30;
    double low = 0, high = 0, last = 0;
    bool monotone = true;
    for (int i = 0; i < 4000; ++i) {
        Db().RotateSelected(0.025);
        // The wheel turns towards negative angles. Standing still is allowed, as the wheel rests
        // while a pallet holds it; the 1e-12 absorbs rounding.
        monotone = monotone && wheel->m_Angle <= last + 1e-12;
        last = wheel->m_Angle;
        low = std::min(low, pallet->m_Angle);
        high = std::max(high, pallet->m_Angle);
    }
    EXPECT_TRUE(monotone) << "the wheel only goes forward";
    // 4000 steps of 12 x 0.025: 19 cycles of the phase, a tooth each.
    EXPECT_NEAR(last, -std::trunc(4000 * 0.3 / (2 * 3.1415926538)) * pitch, pitch);
    // The swing is lopsided about zero. With 30 teeth Swing is pi / 30 / 4, or 1.5 degrees, so the
    // pallet runs from +1.5 to -4.5 degrees, 6 in all, which is half the 12 degree pitch.
    const double a = ef::Swing(wheel);
    EXPECT_NEAR(high, a, 1e-3);
    EXPECT_NEAR(low, -3 * a, 1e-3);
}
