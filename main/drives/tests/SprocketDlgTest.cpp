// The sprocket module by control id: first start, the stored chain's fallback,
// the chain stored only on "Add To Project", pointed teeth, duplex and triplex
// names, the bore kept inside the root and the hand-over to the project.
#include "main/drives/SprocketDlg.h"

#include "main/drives/DriveModule.h"
#include "main/drives/tests/DriveModuleFixture.h"
#include "platform/ui/WinMessages.h"

namespace {

using Fixture = drivetest::DriveModuleTest<CSprocketDlg>;
// Drives the sprocket dialog by control id in the same way as the pulley tests. The main
// difference is in what is stored and when: the pointed-teeth flag is stored at once, the chain
// only on "Add To Project" and the tooth count not at all.
class SprocketDlgTest : public Fixture {
protected:
    void Open() { Fixture::Open(tessarin::SprocketDlgTemplate()); }
    C3DObject& Obj() { return *dlg.m_pObject; }
};

TEST_F(SprocketDlgTest, FirstStartIsATenToothNumber25InEitherUnit)
{
    struct Case {
        BYTE metric;
        const char* width;
        double thickness;
    };
    for (const Case& c : {Case{1, "5.0", 5.0}, Case{0, ".25", 0.25}}) {
        SCOPED_TRACE(c.width);
        g_bMetric = c.metric;
        auto dp = OpenAnother(tessarin::SprocketDlgTemplate());
        CSprocketDlg& d = *dp;
        EXPECT_EQ(d.m_ChainList.GetCount(), 54);
        EXPECT_EQ(d.m_ChainList.GetCurSel(), 0);
        EXPECT_EQ(d.Control(1038).text, CString("10"));
        EXPECT_EQ(d.Control(1040).text, CString(c.width));
        EXPECT_EQ(d.m_PointedBox.GetCheck(), 0);
        C3DObject& o = *d.m_pObject;
        EXPECT_EQ(o.m_Name, CString("Sprocket-#25"));
        EXPECT_EQ(o.m_Type, 14);
        EXPECT_EQ(o.m_Material, 18);
        EXPECT_EQ(o.m_SubType, 0);
        EXPECT_DOUBLE_EQ(o.m_Teeth, 10);
        EXPECT_DOUBLE_EQ(o.m_Thickness, c.thickness);
        // Pitch 0.25 in: the pitch diameter is 0.25 / sin(18 degrees).
        const double unit = c.metric ? 25.4 : 1.0;
        // The radius is half the pitch over sin(pi / teeth): 0.125 / sin(18 degrees) is about
        // 0.4045 in, or 10.27 mm.
        EXPECT_NEAR(o.m_PitchRadius, 0.125 / std::sin(3.1415926538 / 10) * unit, 1e-6);
        EXPECT_NEAR(o.m_TipRadius, d.m_Profile.m_OutsideDiameter / 2, 1e-12);
        EXPECT_NEAR(o.m_Param1776, d.m_Profile.m_RootDiameter / 2, 1e-12);
        // The outline has to reach the tip circle, not merely stay inside it.
        EXPECT_NEAR(drivetest::LargestRadius(o.m_Outline), o.m_TipRadius, 1e-9);
        EXPECT_GT(o.m_Outline3.GetSize(), 2);
        EXPECT_EQ(StoredInt("LastSprocketPoint"), 0);
        EXPECT_EQ(host.infoPrimary, &o);
        d.DestroyWindow();
    }
    // StoredInt gives -99 for a key that was not written, so this tells "never stored" apart from
    // a stored row 0.
    EXPECT_EQ(StoredInt("LastSprocket"), -99) << "opening stores no chain";
}

TEST_F(SprocketDlgTest, StoredChainAndPointedTeethAreTakenOrFallBack)
{
    struct Case {
        int stored;
        int point;
        int row;
        const char* name;
        int checked;
    };
    // -1 and 54 lie just outside rows 0 to 53 and fall back to row 0; 53 is the last valid row.
    // The second case shows that the pointed flag is still taken when the chain falls back, and
    // the last that a flag of 7 does not count as checked.
    const Case cases[] = {
        {-1, 0, 0, "Sprocket-#25", 0},
        {54, 1, 0, "Sprocket-#25", 1},
        {2, 1, 2, "Sprocket-#40", 1},
        {53, 7, 53, "Sprocket-#82", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfileInt("Settings", "LastSprocket", c.stored);
        WriteProfileInt("Settings", "LastSprocketPoint", c.point);
        auto dp = OpenAnother(tessarin::SprocketDlgTemplate());
        CSprocketDlg& d = *dp;
        EXPECT_EQ(d.m_ChainList.GetCurSel(), c.row);
        EXPECT_EQ(d.m_pObject->m_Name, CString(c.name));
        EXPECT_EQ(d.m_PointedBox.GetCheck(), c.checked);
        EXPECT_EQ(d.m_Profile.m_bPointed, c.checked == 1);
        d.DestroyWindow();
    }
}

TEST_F(SprocketDlgTest, ChainChoiceRegeneratesButOnlyAddToProjectStoresIt)
{
    Open();
    struct Case {
        int row;
        const char* name;
    };
    // Simplex, duplex and triplex British chains of one pitch.
    for (const Case& c : {Case{17, "Sprocket-#51"}, Case{29, "Sprocket-#52"},
                          Case{41, "Sprocket-#53"}, Case{2, "Sprocket-#40"}}) {
        SCOPED_TRACE(c.row);
        dlg.UserSelect(1039, c.row);
        EXPECT_EQ(Obj().m_Name, CString(c.name));
        EXPECT_EQ(Obj().m_SubType, c.row);
        EXPECT_EQ(tessarin::WheelTableIndex(Obj()), c.row);
    }
    EXPECT_EQ(StoredInt("LastSprocket"), -99);
    // The hand-over is what stores the chain; four selections before it have left the key
    // unwritten.
    dlg.UserClick(1041);
    EXPECT_EQ(StoredInt("LastSprocket"), 2);
    std::unique_ptr<C3DObject> added = TakePending();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_Name, CString("Sprocket-#40"));
}

TEST_F(SprocketDlgTest, PointedTeethChangeTheOutlineAndAreStored)
{
    Open();
    dlg.UserSelect(1039, 2);
    const double plain = Obj().m_TipRadius;
    dlg.UserClick(1044);
    EXPECT_EQ(StoredInt("LastSprocketPoint"), 1);
    EXPECT_TRUE(dlg.m_Profile.m_bPointed);
    EXPECT_NE(Obj().m_TipRadius, plain);
    // The second click must bring back exactly the first radius, so switching back and forth
    // leaves no trace on the profile.
    dlg.UserClick(1044);
    EXPECT_EQ(StoredInt("LastSprocketPoint"), 0);
    EXPECT_DOUBLE_EQ(Obj().m_TipRadius, plain);
}

TEST_F(SprocketDlgTest, TeethTypedOrSteppedNeverFallBelowFourAndAreNotStored)
{
    Open();
    dlg.UserSetText(1038, "2");
    EXPECT_DOUBLE_EQ(Obj().m_Teeth, 4);
    dlg.UserSetText(1038, "31");
    EXPECT_DOUBLE_EQ(Obj().m_Teeth, 31);
    // Steps from the typed 31 to 30.
    dlg.UserSpin(1024, false);  // the down arrow of the default range sends delta 1
    EXPECT_DOUBLE_EQ(Obj().m_Teeth, 30);
    NMUPDOWN nm;
    nm.hdr.idFrom = 1024;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = -1;
    dlg.NotifyParent(1024, nm.hdr);
    EXPECT_EQ(Text(1038), CString("31"));
    EXPECT_DOUBLE_EQ(Obj().m_Teeth, 31);
    nm.iDelta = 1;
    // At the lower limit another step down must leave both the text and the object at 4.
    dlg.SetDlgItemText(1038, "4");
    dlg.NotifyParent(1024, nm.hdr);
    EXPECT_EQ(Text(1038), CString("4"));
    // The pulley module stores its tooth count; this one must leave the key unwritten.
    EXPECT_EQ(StoredInt("LastSprocketTeeth"), -99);
}

TEST_F(SprocketDlgTest, BoreWiderThanTheRootAllowsIsReducedOnTheRibbonToo)
{
    Open();
    // A diameter of 40 needs a radius of 20, which the check below shows is more than the root
    // radius, so the bore can't fit.
    deco.shaftDiameter = 40;
    dlg.UserClick(1042);  // ReGen
    const double root = Obj().m_Param1776;
    ASSERT_LT(root, 20);
    ASSERT_EQ(host.frameShaftDiameters.size(), 1u);
    // The limit is a diameter of 1.6 times the root radius, so the bore reaches 0.8 of the way to
    // the root. The reduced value goes to the ribbon as well as the object, and only once.
    EXPECT_NEAR(host.frameShaftDiameters[0], 1.6 * root, 1e-12);
    EXPECT_NEAR(Obj().m_ShaftDiameter, 1.6 * root, 1e-12);
    // A bore that fits is left alone.
    deco.shaftDiameter = 1.5 * root;
    dlg.SendMessage(WM_COMMAND, 1025);
    EXPECT_EQ(host.frameShaftDiameters.size(), 1u);
    EXPECT_DOUBLE_EQ(Obj().m_ShaftDiameter, 1.5 * root);
}

TEST_F(SprocketDlgTest, AddToProjectKeepsTheLastRegenerationAndTheBeltDistance)
{
    // The shaft has to be in the project before the click, since the distance is only asked for
    // when something there can drive. The answer is queued beforehand because the question runs
    // inside the click.
    ProjectWithAShaft();
    AnswerDistance("42.5");
    Open();
    dlg.UserSetText(1040, "9");  // not yet regenerated
    C3DObject* designed = &Obj();
    dlg.UserClick(1041);
    std::unique_ptr<C3DObject> added = TakePending();
    ASSERT_EQ(added.get(), designed);
    // The object handed over keeps the 5.0 it was built with; the typed 9 is read and stored when
    // the next sprocket is regenerated.
    EXPECT_DOUBLE_EQ(added->m_Thickness, 5.0);
    EXPECT_DOUBLE_EQ(added->m_MotionParams[0], 42.5);
    EXPECT_GT(added->m_Vertices.GetSize(), 0);
    EXPECT_EQ(host.undoSnapshots, 1);
    EXPECT_EQ(host.db.m_Objects.GetSize(), 1) << "no chain, no shaft";
    // The dialog has given up the designed object, so it must hold a new one rather than go on
    // editing what the project now has.
    ASSERT_NE(dlg.m_pObject, designed);
    EXPECT_DOUBLE_EQ(Obj().m_Thickness, 9.0);
    EXPECT_EQ(Stored("LastSprocketWidth"), CString("9"));
    EXPECT_EQ(host.propertiesTabs.back(), false);
    EXPECT_EQ(host.projectTabs, 1);
}

}  // namespace
