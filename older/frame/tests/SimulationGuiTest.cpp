// "Rotate on/off" on Tessarina's ribbon, pressed with the mouse as a user
// does: the view's timer then turns a placed 20/40 pair frame by frame, the
// 40-tooth wheel at half the master's angle the other way round.
#include <cmath>

#include "older/engine/Simulation.h"
#include "older/frame/tests/ShownWindow.h"

namespace {

using tessarina::windowtest::Changed;
using tessarina::windowtest::WaitFor;

// A round gear of that pitch radius, its body built.
GearSolid* Disc(double r)
{
    auto* s = new GearSolid;
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * M_PI * i / 200;
        s->m_outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
    }
    s->m_profile.m_thickness = 4;
    s->m_profile.m_module = 1;
    s->m_profile.m_pitchDiameter = 2 * r;
    s->m_profile.m_outsideRadius = r + 1;
    s->m_shaftDiameter = 3;
    s->Build();
    return s;
}

class OlderSimulationGui : public tessarina::windowtest::ShownWindow {
protected:
    // Short enough to keep the whole ribbon and the view on the screen.
    wxSize WindowSize() const override { return {1280, 740}; }
    // The screen centre of the project category's button of that command.
    wxPoint ButtonCentre(UINT id)
    {
        return RibbonButton(id, frame->m_wndRibbonBar.DesignerCategory(0));
    }
    wxImage Shot()
    {
        wxImage shot;
        WaitFor([&] {
            shot = platform::testing::ServerPixels(canvas->GetScreenRect());
            return shot.IsOk();
        });
        return shot;
    }
};

}  // namespace

TEST_F(OlderSimulationGui, RotateOnTheRibbonTurnsAPlacedPairByItsRatio)
{
    // A placed pair: a 20-tooth master and a 40-tooth wheel meshing with it,
    // both with spokes so that a turn shows.
    GearSolid* master = Disc(10);
    master->m_profile.m_teeth = 20;
    master->m_name = "Gear 1";
    for (int i = 0; i < 3; ++i)
        master->m_outline[i * 60] =
            GLPoint(4 * std::cos(i * 2.0944), 4 * std::sin(i * 2.0944), 0, 0);
    master->Build();
    StartPartPlacement(master);
    ASSERT_EQ(g_Mechanism.m_driverPart, 0);
    GearSolid* wheel = Disc(20);
    wheel->m_profile.m_teeth = 40;
    wheel->m_name = "Gear 2";
    wheel->m_masterName = "Gear 1";
    wheel->m_onMasterShaft = 0;
    for (int i = 0; i < 3; ++i)
        wheel->m_outline[i * 60] =
            GLPoint(8 * std::cos(i * 2.0944), 8 * std::sin(i * 2.0944), 0, 0);
    wheel->Build();
    wheel->m_position = GLPoint(30, 0, 0, 0);
    g_Mechanism.m_parts.Add(wheel);
    wheel->m_profile.m_shaftNumber = CreateShaftFor(g_Mechanism, *wheel);
    AttachToShaft(*wheel, g_Mechanism);
    UpdateMechanismExtents(g_Mechanism);
    ASSERT_TRUE(WaitFor([&] {
        canvas->Refresh();
        return canvas->FrameCount() > 3;
    }));

    const wxPoint rotate = ButtonCentre(ID_ROTATE);
    ASSERT_GE(rotate.x, 0) << "the Rotate on/off button is on the screen";
    ClickAt(rotate);
    ASSERT_TRUE(WaitFor([&] { return doc->m_simulating && master->m_angle > 0; }))
        << "the first simulated frame";

    // Two readings ten frames apart, each taken when its frame has been drawn.
    const long first = canvas->FrameCount();
    const double a1 = master->m_angle, b1 = wheel->m_angle;
    const wxImage shot1 = Shot();
    ASSERT_TRUE(
        WaitFor([&] { return canvas->FrameCount() >= first + 10 && master->m_angle > a1 + 0.05; }));
    const double a2 = master->m_angle, b2 = wheel->m_angle;
    const wxImage shot2 = Shot();
    const double turned = a2 - a1;
    EXPECT_GT(turned, 0.0);
    // One step a frame: the ribbon's speed (1 when at 0) times 2 pi / 600.
    EXPECT_NEAR(std::remainder(turned / (2 * M_PI / 600), 1.0), 0.0, 1e-6);
    EXPECT_NEAR(b2 - b1, -0.5 * turned, 1e-9);
    EXPECT_NEAR(wheel->m_angle, -0.5 * master->m_angle, 1e-9);
    ASSERT_TRUE(shot1.IsOk() && shot2.IsOk());
    EXPECT_GT(Changed(shot1, shot2), 20) << "the turned spokes show";
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR")) {
        shot1.SaveFile(wxString::FromUTF8(
                           platform::JoinPath(bin, CString("../older-rotate-1.png")).GetString()),
                       wxBITMAP_TYPE_PNG);
        shot2.SaveFile(wxString::FromUTF8(
                           platform::JoinPath(bin, CString("../older-rotate-2.png")).GetString()),
                       wxBITMAP_TYPE_PNG);
    }

    // Pressed again, it stops.
    ClickAt(ButtonCentre(ID_ROTATE));
    ASSERT_TRUE(WaitFor([&] { return !doc->m_simulating; }));
    const double stopped = master->m_angle;
    const long frames = canvas->FrameCount();
    ASSERT_TRUE(WaitFor([&] {
        canvas->Refresh();
        return canvas->FrameCount() > frames + 3;
    }));
    EXPECT_EQ(master->m_angle, stopped);

    // CCW and CW step the train by a degree each (nothing selected: the master).
    const double degree = 0.01745329252111111;
    ClickAt(ButtonCentre(32843));
    ASSERT_TRUE(WaitFor([&] { return master->m_angle != stopped; }));
    EXPECT_NEAR(master->m_angle, stopped + degree, 1e-9);
    EXPECT_NEAR(wheel->m_angle, -0.5 * master->m_angle, 1e-9);
    ClickAt(ButtonCentre(32841));
    ASSERT_TRUE(WaitFor([&] { return std::fabs(master->m_angle - stopped) < 1e-9; }));
    EXPECT_NEAR(wheel->m_angle, -0.5 * stopped, 1e-9);
}
