// One project frame of the mechanism off screen: entries far from the eye ray
// first, the plates drawn with the parts and taken out again, the part being
// placed drawn last and its target first; and the animation's step.
#include <cmath>
#include <string>
#include <vector>

#include "older/engine/MechanismEngine.h"
#include "older/engine/Simulation.h"
#include "older/view/MechanismDraw.h"
#include "older/view/tests/ViewFixture.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/ui/RibbonBar.h"

namespace {

// The parts live in the global g_Mechanism, so it is emptied both before and after each test.
class MechanismDrawGL : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ViewFixture::SetUp();
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        g_Mechanism.Clear();
        // Looking down -z from above the origin.
        g_pickRay.nearPoint = GLPoint(0, 0, 100, 0);
        g_pickRay.farPoint = GLPoint(0, 0, -100, 0);
    }
    void TearDown() override
    {
        g_Mechanism.Clear();
        // The test made these plates with new; the list is emptied after deleting them so that the
        // global keeps no dangling pointers.
        for (GearSolid* p : g_Mechanism.m_plates) delete p;
        g_Mechanism.m_plates.RemoveAll();
        ViewFixture::TearDown();
    }
    // Makes a part at z = 0 and hands its pointer to the list. The eye ray runs along the z axis,
    // so the part's distance from it is the length of (x, y).
    GearSolid* Part(const char* name, double x, double y, CArray<GearSolid*>& list)
    {
        auto* p = new GearSolid;
        p->m_name = name;
        p->m_position = GLPoint(x, y, 0, 0);
        list.Add(p);
        return p;
    }
    // Replaces the drawing of each part by a callback that records its name, which gives the draw
    // order without looking at pixels.
    std::vector<std::string> Drawn()
    {
        std::vector<std::string> order;
        tessarina::DrawMechanism(g_Mechanism,
                                 [&](GearSolid& p) { order.push_back(p.m_name.GetString()); });
        return order;
    }
    platform::OffscreenContext m_ctx{200, 150};
};

TEST_F(MechanismDrawGL, FarthestFromTheEyeRayFirstWithThePlatesForTheFrameOnly)
{
    MechanismEngine& e = g_Mechanism;
    Part("near", 5, 0, e.m_parts);
    Part("far", 0, -50, e.m_parts);
    Part("middle", 20, 0, e.m_parts);
    GearSolid* plate = Part("plate", 0, 30, e.m_plates);
    plate->m_kind = 11;
    // The distances from the ray are 50, 30, 20 and 5, whatever the order in which the entries
    // were added.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"far", "plate", "middle", "near"}));
    EXPECT_EQ(e.m_parts.GetSize(), 3);
    EXPECT_EQ(e.m_plates.GetSize(), 1);

    // A rack is drawn alone.
    e.m_parts[1]->m_kind = 12;
    e.m_parts[1]->m_profile.m_subStyle = 3;
    // Puts the rack at index 0. Only it is recorded, although two more parts and the plate are
    // still listed.
    std::swap(e.m_parts[0], e.m_parts[1]);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"far"}));
}

TEST_F(MechanismDrawGL, PlacementDrawsItsTargetFirstAndTheWaitingPartLast)
{
    MechanismEngine& e = g_Mechanism;
    Part("target", 1, 0, e.m_parts);
    Part("other", 10, 0, e.m_parts);
    GearSolid* placing = Part("placing", 40, 0, e.m_parts);
    placing->m_placing = true;
    // At distance 40 the waiting part would come first by the distance rule, but m_placing moves
    // it to the end.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"other", "target", "placing"}));
    e.m_mode = 1;
    e.m_activePart = 2;
    e.m_partnerPart = 0;
    // With a placement active, the target at index 0 is drawn ahead of the rest and once more in
    // its turn by distance.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"target", "other", "target", "placing"}));
    e.EndPlacement();
}

TEST_F(MechanismDrawGL, RealDrawingLoadsThePartTextureOnceAndLeavesNoGLError)
{
    MechanismEngine& e = g_Mechanism;
    GearSolid* p = Part("disc", 0, 0, e.m_parts);
    // 60 steps of 0.10472 radians, about 6 degrees each, close a circle of radius 10.
    for (int i = 0; i < 60; ++i)
        p->m_outline.Add(GLPoint(10 * std::cos(i * 0.10472), 10 * std::sin(i * 0.10472), 0, 0));
    p->m_profile.m_thickness = 3;
    ASSERT_TRUE(p->Build());
    tessarina::DrawMechanism(e);
    // A failed texture load yields -1, so a value from 0 up means that the picture was found and
    // loaded.
    EXPECT_GE(e.m_textureId, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MechanismDrawGL, AnimationStepsBySpeedTimesTwoPiOver600WithZeroAsOne)
{
    std::vector<double> steps;
    // The hook catches the step angles instead of moving the mechanism.
    tessarina::Hooks().stepMechanism = [&](double s) { steps.push_back(s); };
    m_doc.m_simulating = true;
    for (int speed : {0, 1, 5}) {
        m_bar.m_pSpeedSlider->SetPos(speed);
        AnimateActiveDesigner();
    }
    ASSERT_EQ(steps.size(), 3u);
    // One step is about 0.010472 radians. Speed 0 is treated as 1, and speed 5 gives about
    // 0.05236.
    const double one = 2 * 3.1415926538 / 600;
    EXPECT_NEAR(steps[0], one, 1e-12);
    EXPECT_NEAR(steps[1], one, 1e-12);
    EXPECT_NEAR(steps[2], 5 * one, 1e-12);
    m_doc.m_simulating = false;
    // The swing range comes from the ribbon's edit.
    m_bar.m_pPeriodicAngle->SetEditText("60");
    EXPECT_EQ(tessarina::RibbonSwingDegrees(), 60.0);
}

}  // namespace
