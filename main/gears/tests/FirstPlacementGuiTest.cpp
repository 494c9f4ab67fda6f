// The first object of an empty project in the real frame: handed over by the
// circular gear module, or as a train by the gear-train calculator, it goes
// to the origin as the driving object without a click, while the palette
// still has the focus and the view shows the module's preview.
#include <gtest/gtest.h>

#include <chrono>

#include "main/gears/RoundDlg.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/traincalc/TrainCalc.h"
#include "platform/ui/Dialog.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

class FirstPlacementGui : public frametest::ShownFrame {
protected:
    CRoundDlg* OpenCircular()
    {
        ClickPalette(1017);
        EXPECT_EQ(view->m_ModuleViewMode, 1) << "the palette has the focus";
        return g_pRoundDlg;
    }
    // Waits, without any input, until nothing is pending any more.
    bool Placed()
    {
        platform::testing::WaitFor([&] { return !Db().m_pPending; });
        return !Db().m_pPending && tessarin::View().mode == 0;
    }
    C3DDatabase& Db() { return doc->m_Database; }
};

TEST_F(FirstPlacementGui, WheelFromTheDesignerGoesToTheOriginAtOnce)
{
    CRoundDlg* dlg = OpenCircular();
    ASSERT_NE(dlg, nullptr);
    C3DObject* wheel = dlg->m_pWheel;
    dlg->UserClick(1064);  // "Add Wheel to Proj"
    ASSERT_TRUE(Placed());
    EXPECT_EQ(Db().m_pSelected, wheel);
    EXPECT_EQ(Db().FindObjectIndex(wheel->m_Name), 0);
    EXPECT_FALSE(wheel->m_Position != GLPoint(0, 0, 0, 0));
    EXPECT_EQ(wheel->m_Axis.z, -1.0);
    EXPECT_NE(Db().FindShaftOf(wheel), nullptr) << "on a shaft of its own";

    // Run from the ribbon, the view turns it on its own timer, the pointer still.
    EXPECT_EQ(view->m_ModuleViewMode, 0) << "the view shows the project";
    ClickRibbon(ID_SIMULATE);
    ASSERT_TRUE(view->m_bSimulating);
    const double angle = wheel->m_Angle;
    const int before = view->FrameCount();
    // Frames the timer draws, the test asking for none.
    platform::testing::WaitFor(
        [&] { return view->FrameCount() - before >= 50 && wheel->m_Angle != angle; },
        std::chrono::seconds(20));
    EXPECT_GE(view->FrameCount() - before, 50);
    EXPECT_NE(wheel->m_Angle, angle);
    ClickRibbon(ID_SIMULATE);
    EXPECT_FALSE(view->m_bSimulating);
}

TEST_F(FirstPlacementGui, TrainFromTheCalculatorGoesInWithItsCompanions)
{
    CRoundDlg* dlg = OpenCircular();
    ASSERT_NE(dlg, nullptr);
    platform::ScriptModal(344, [](CDialog& d) {
        auto& calc = static_cast<CTrainCalc&>(d);
        tessarin::GearTrainResult train;
        train.A[0] = 60;
        train.B[0] = 12;
        train.A[1] = 48;
        train.B[1] = 10;
        calc.m_Results = {train};
        calc.m_nSelected = 0;
        calc.m_nPairMode = 1;
        calc.UserClick(1015);  // "Add to Project"
    });
    dlg->UserClick(1201);  // "AutoTrain"
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    ASSERT_TRUE(Placed());
    C3DObject* first = Db().m_pSelected;
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->m_Position != GLPoint(0, 0, 0, 0));
    int gears = 0;
    for (C3DObject* o : Db().m_Objects) gears += o->m_Type == 0;
    EXPECT_EQ(gears, 4) << "two pairs";
    EXPECT_TRUE(Db().m_Group.IsEmpty());
}

}  // namespace
