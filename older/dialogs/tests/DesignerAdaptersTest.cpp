// The lantern, ratchet and variable-pitch designers as the frame holds them:
// the ribbon commands only each knows, and the picked points the dispatcher
// hands on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/PinSpurdlg.h"
#include "older/dialogs/RatchetBar.h"
#include "older/dialogs/VarPitchdlg.h"
#include "older/engine/MechanismEngine.h"
#include "platform/core/CrtRand.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FrameWnd.h"

namespace {

// The tests act as the frame does: they set a global flag or type into the project bar, call a
// designer's adapter or OnPointPicked, and then read the page behind it through its global
// pointer. The fixture registers the bar and the view before it makes the designers, then
// publishes them by number in the designer table. The view's pick state, mouse point and pick
// radius come from hooks that read the fixture's own members, so a test sets those members to
// steer a pick.
constexpr double kPi = 3.1415926538;

class DesignerAdapters : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_internalLantern = g_internalPinion = g_escapement = false;
        g_Mechanism.Clear();
        // A fixed seed makes the generated shapes the same on every run.
        platform::CrtSrand(5);
        // A failed ASSERT in SetUp keeps the test body from running on null panels.
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        tessarina::SetDocumentView(&view);
        pin = tessarina::MakePinDesigner(nullptr);
        ratchet = tessarina::MakeRatchetDesigner(nullptr);
        pitch = tessarina::MakeVarPitchDesigner(nullptr);
        ASSERT_TRUE(pin->Panel() && ratchet->Panel() && pitch->Panel());
        // The table hands out plain pointers; the fixture keeps ownership, so TearDown clears the
        // table before the designers go.
        tessarina::SetDesignerTable([this](int n) -> tessarina::Designer* {
            return n == 2 ? pin.get() : n == 5 ? ratchet.get() : n == 4 ? pitch.get() : nullptr;
        });
        tessarina::Hooks().pickMode = [this] { return viewPickMode; };
        tessarina::Hooks().setPickMode = [this](int m) { viewPickMode = m; };
        tessarina::Hooks().mouseWorld = [this] { return mouse; };
        tessarina::Hooks().pickRadius = [] { return 20.0; };
    }
    void TearDown() override
    {
        // These hooks capture the fixture and must not be called once it is gone.
        tessarina::Hooks().pickMode = nullptr;
        tessarina::Hooks().setPickMode = nullptr;
        tessarina::Hooks().mouseWorld = nullptr;
        tessarina::Hooks().pickRadius = nullptr;
        tessarina::SetDesignerTable(nullptr);
        tessarina::SetDocumentView(nullptr);
        tessarina::SetRibbon(nullptr);
        g_internalLantern = g_internalPinion = g_escapement = false;
    }

    // Must stay above config, which takes its path while being built.
    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    CFrameWnd frame;
    CProjectBar bar;
    tessarina::DocumentView view;
    CTessarinaDoc doc;
    // Declared after the frame and the bar, so the designers are destroyed before them.
    std::unique_ptr<tessarina::Designer> pin, ratchet, pitch;
    int viewPickMode = 0;
    GLPoint mouse;
};

TEST_F(DesignerAdapters, RibbonCommandsReachTheirDesigner)
{
    PinSpurdlg& p = *g_pPinSpurdlg;
    bar.GetEdit(2, 32860)->SetEditText("20");
    bar.GetEdit(2, 32865)->SetEditText("8");
    pin->TakeControlValues();
    // As the document's commands toggle the flag, then tell the designer.
    g_internalLantern = true;
    // The command carries no value: the designer reads the global flag, and both the wheel and the
    // pinion's mate flag must follow it.
    pin->RibbonCommand(32809);
    EXPECT_TRUE(p.wheel.internal);
    EXPECT_TRUE(p.pinion.m_mateInternal);
    g_internalLantern = false;
    pin->RibbonCommand(32809);
    EXPECT_FALSE(p.wheel.internal);
    g_internalPinion = true;  // the cage has more pins: refused
    pin->RibbonCommand(32775);
    EXPECT_FALSE(p.pinion.m_internal);
    // A refusal also takes the global flag back, so flag and part stay in step.
    EXPECT_FALSE(g_internalPinion);

    CRatchetBar& r = *g_pRatchetBar;
    g_escapement = true;
    ratchet->RibbonCommand(611);
    EXPECT_EQ(r.escapement, 1);
    EXPECT_EQ(r.wheel.m_escapementKind, 1);
    g_escapement = false;
    ratchet->RibbonCommand(611);
    EXPECT_EQ(r.wheel.m_escapementKind, 0);

    CVarPitchdlg& v = *g_pVarPitchdlg;
    pitch->Generate();
    // Generating makes only the master wheel; the pinion waits for its own command.
    ASSERT_TRUE(v.pinion.m_outline.IsEmpty());
    pitch->RibbonCommand(32795);
    EXPECT_FALSE(v.pinion.m_outline.IsEmpty());
}

TEST_F(DesignerAdapters, PickedPointsGoToTheDesignerWaitingForOne)
{
    PinSpurdlg& p = *g_pPinSpurdlg;
    p.UserClick(444);
    const unsigned start = p.ToothMask();
    const double cx = p.pinion.m_pitchDiameter / 2 + p.wheel.pitchDiameter / 2;
    // Tooth 2 of 10 lies at 2 * 36 - 180 = -108 degrees about the driver's centre, which is half
    // the sum of the pitch diameters away from the origin.
    const GLPoint onTooth2(cx + 10 * std::cos(2 * 2 * kPi / 10 - kPi),
                           10 * std::sin(2 * 2 * kPi / 10 - kPi));
    // Without the tooth mode a pick leaves the driver alone.
    OnPointPicked(onTooth2);
    EXPECT_EQ(p.ToothMask(), start);
    p.UserClick(636);
    OnPointPicked(onTooth2);
    // Bit 2 stands for tooth 2, and the pick flips it.
    EXPECT_EQ(p.ToothMask(), start ^ 4u);

    // The view's pick state 3: the variable-pitch designer takes the mouse point.
    CVarPitchdlg& v = *g_pVarPitchdlg;
    pitch->Generate();
    const int before = v.wheel.m_outline.GetSize();
    // Losing the focus ends the lantern's wait; the unchanged mask at the end proves the next pick
    // passed it by.
    p.SendMessage(WM_KILLFOCUS, 0, 0);
    viewPickMode = 3;
    mouse = GLPoint(0.0, 24.0);
    // The point passed in is a decoy: the angle must come from the mouse hook, (0, 24), which
    // gives a quarter turn.
    OnPointPicked(GLPoint(99, 99));
    EXPECT_EQ(viewPickMode, 4);
    EXPECT_EQ(v.pickAngle, std::atan2(24.0, 0.0));
    EXPECT_EQ(v.pickBaseRadius, 20.0);
    EXPECT_NE(v.wheel.m_outline.GetSize(), before);
    EXPECT_EQ(p.ToothMask(), start ^ 4u);  // the lantern no longer waits
}

}  // namespace
