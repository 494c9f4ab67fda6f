// Placing a second gear in the older program's 3D view with the mouse, as a
// user does: hover and click the master, the gear follows the pointer round
// it at the meshing distance, and a second click fixes it on its own shaft.
#include <cmath>
#include <tuple>

#include "older/frame/tests/ShownWindow.h"

namespace {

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

class OlderPlacementGui : public tessarina::windowtest::ShownWindow {
protected:
    // The creation dialog, scripted through its seam.
    void InstallSeams() override
    {
        tessarina::Dialogs().createSolid = [this](tessarina::CreateOptions& o) {
            o.name.Format("Gear %d", ++created);
            o.faceWidth = 4;
            return IDOK;
        };
    }
    void RemoveSeams() override { tessarina::Dialogs().createSolid = nullptr; }
    // Where a world point shows in the canvas, as the last frame drew it.
    wxPoint OnScreen(double x, double y, double z)
    {
        double wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, view->m_modelview, view->m_projection, view->m_viewport, &wx, &wy, &wz);
        return wxPoint(static_cast<int>(std::lround(wx)),
                       static_cast<int>(std::lround(view->m_viewport[3] - wy)));
    }
    // The pointer to a point of the canvas.
    void MoveTo(const wxPoint& p) { MoveToScreen(canvas->GetScreenRect().GetTopLeft() + p); }
    GearSolid* Added(double r)
    {
        GearSolid* g = Disc(r);
        EXPECT_TRUE(AskCreateOptions(*g, 0));
        g->m_name = g_Mechanism.m_newName;
        StartPartPlacement(g);
        return g;
    }

    int created = 0;
};

}  // namespace

TEST_F(OlderPlacementGui, ASecondGearIsPickedFollowsTheMouseAndIsFixedOnItsShaft)
{
    GearSolid* master = Added(20);
    ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 1);
    EXPECT_EQ(frame->m_wndCaptionBar.GetText(), "Master Gear Placed at 0,0,0");
    EXPECT_EQ(master->m_name, "Gear 1");
    ASSERT_NE(FindShaftByNumber(g_Mechanism, 1), nullptr);

    GearSolid* second = Added(10);
    ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 2);
    EXPECT_TRUE(view->m_awaitingPick);
    ASSERT_TRUE(NextFrames());

    // Hovering over the master's face (off its shaft) picks the master.
    const wxPoint face = OnScreen(8, 6, 0);
    MoveTo(face);
    ASSERT_TRUE(WaitFor([&] { return g_Mechanism.m_selectedPart == 0; })) << "the hover pick";
    EXPECT_EQ(master->m_selectState, 2);
    Click();
    ASSERT_TRUE(WaitFor([&] { return g_Mechanism.m_mode == 1 && !view->m_awaitingPick; }))
        << frame->m_wndCaptionBar.GetText().GetString();
    EXPECT_EQ(g_Mechanism.m_partnerPart, 0);
    EXPECT_EQ(g_Mechanism.m_activePart, 1);
    ASSERT_TRUE(NextFrames());

    // 2 degrees above the master's x axis, well outside it: the gear snaps
    // onto the axis at the two pitch radii.
    MoveTo(OnScreen(45 * std::cos(0.035), 45 * std::sin(0.035), 0));
    ASSERT_TRUE(WaitFor([&] {
        canvas->Refresh();
        return std::fabs(second->m_position.x - 30) < 1e-6 &&
               std::fabs(second->m_position.y) < 1e-6;
    })) << second->m_position.x
        << ", " << second->m_position.y;
    // Round to 45.x degrees below: whole degrees, 45.
    MoveTo(OnScreen(-40 * std::cos(0.7976), 40 * std::sin(0.7976), 0));
    ASSERT_TRUE(WaitFor([&] {
        canvas->Refresh();
        return second->m_position.x < -1 && second->m_position.y > 1;
    }));
    const double angle = std::atan2(second->m_position.y, second->m_position.x);
    EXPECT_NEAR(std::remainder(angle * 180 / M_PI, 1.0), 0.0, 1e-6) << "whole degrees";
    EXPECT_NEAR(std::hypot(second->m_position.x, second->m_position.y), 30, 1e-6);

    Click();
    ASSERT_TRUE(WaitFor([&] { return g_Mechanism.m_mode == 0; }));
    EXPECT_FALSE(second->m_placing);
    EXPECT_EQ(second->m_onMasterShaft, 0);
    EXPECT_EQ(second->m_masterName, "Gear 1");
    GearSolid* shaft = FindShaftByNumber(g_Mechanism, second->m_profile.m_shaftNumber);
    ASSERT_NE(shaft, nullptr);
    EXPECT_EQ(second->m_profile.m_shaftNumber, 2);
    EXPECT_NEAR(shaft->m_position.x, second->m_position.x, 1e-6);
    EXPECT_NEAR(shaft->m_position.y, second->m_position.y, 1e-6);

    const wxRect r = canvas->GetScreenRect();
    wxImage shot;
    ASSERT_TRUE(WaitFor([&] {
        canvas->Refresh();
        shot = platform::testing::ServerPixels(r);
        return shot.IsOk();
    }));
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        shot.SaveFile(wxString::FromUTF8(
                          platform::JoinPath(bin, CString("../older-placement.png")).GetString()),
                      wxBITMAP_TYPE_PNG);
    // The placed gear is drawn where it stands.
    const wxPoint at = OnScreen(second->m_position.x, second->m_position.y, 0);
    ASSERT_TRUE(wxRect(0, 0, r.width, r.height).Contains(at));
    const wxPoint off = OnScreen(0, -45, 0);
    const auto rgb = [&](const wxPoint& p) {
        return std::tuple<int, int, int>(shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y),
                                         shot.GetBlue(p.x, p.y));
    };
    EXPECT_NE(rgb(at), rgb(off)) << "the gear's pixels differ from the background";
}

TEST_F(OlderPlacementGui, ARefusedTargetShowsItsRuleAndTheGearWaits)
{
    GearSolid* master = Added(20);
    master->m_profile.m_internal = true;
    GearSolid* second = Added(10);
    second->m_profile.m_internal = true;
    ASSERT_TRUE(NextFrames());
    MoveTo(OnScreen(8, 6, 0));
    ASSERT_TRUE(WaitFor([&] { return g_Mechanism.m_selectedPart == 0; }));
    Click();
    ASSERT_TRUE(WaitFor([&] {
        return frame->m_wndCaptionBar.GetText() == "Two internals cannot mesh.";
    })) << frame->m_wndCaptionBar.GetText().GetString();
    EXPECT_EQ(frame->m_wndCaptionBar.GetTextColor(), RGB(255, 0, 0));
    EXPECT_TRUE(view->m_awaitingPick);
    EXPECT_TRUE(second->m_placing);
    EXPECT_EQ(g_Mechanism.m_mode, 0);
}

TEST_F(OlderPlacementGui, TheRibbonsClockHandGoesOnTheMastersShaftAndIsDrawn)
{
    GearSolid* master = Added(20);
    ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 1);
    // The clock parts sit on the escapement designer's category.
    CProjectBar& ribbon = frame->m_wndRibbonBar;
    ribbon.UserSelectCategory(ribbon.DesignerCategory(5));
    ASSERT_TRUE(WaitFor([&] { return frame->m_designerMode == 1; }));
    const CMFCRibbonBaseElement* add = nullptr;
    const CMFCRibbonCategory* cat = ribbon.DesignerCategory(5);
    for (int p = 0; p < cat->GetPanelCount(); ++p)
        for (int i = 0; i < cat->GetPanel(p)->GetCount(); ++i)
            if (cat->GetPanel(p)->GetElement(i)->GetText() == "Add Clock Hand")
                add = cat->GetPanel(p)->GetElement(i);
    ASSERT_NE(add, nullptr);
    wxRibbonButtonBar* buttons = nullptr;
    wxRect item;
    ASSERT_TRUE(WaitFor([&] {
        buttons = win.view->ButtonBarOf(add);
        if (buttons) item = buttons->GetItemRect(win.view->ButtonIdOf(add));
        return buttons && buttons->IsShownOnScreen() && !item.IsEmpty();
    })) << "the button on the screen";
    const wxPoint centre =
        buttons->ClientToScreen(item.GetTopLeft()) + wxPoint(item.width / 2, item.height / 2);
    MoveToScreen(centre);
    Click();
    ASSERT_TRUE(WaitFor([] { return g_Mechanism.m_parts.GetSize() == 2; })) << "the hand added";
    GearSolid* hand = g_Mechanism.m_parts[1];
    EXPECT_EQ(hand->m_kind, 7);
    EXPECT_EQ(hand->m_name, "Indicator -1");
    EXPECT_EQ(frame->m_wndCaptionBar.GetText(), "Select Shaft to place new indicator.");
    // The project is in front again for placing it.
    EXPECT_EQ(ribbon.GetActiveCategory(), ribbon.DesignerCategory(0));
    EXPECT_EQ(frame->m_wndTabs.GetActiveTab(), frame->TabOfDesigner(0));
    EXPECT_EQ(frame->m_designerMode, 0);
    EXPECT_TRUE(view->m_awaitingPick);
    ASSERT_TRUE(NextFrames());

    // The master's shaft, then a click: the hand goes on it.
    MoveTo(OnScreen(0, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return g_Mechanism.m_selectedPart == 0 && g_Mechanism.m_shaftHit; }))
        << "the shaft under the mouse";
    EXPECT_EQ(master->m_selectState, 1);
    Click();
    ASSERT_TRUE(WaitFor([&] { return g_Mechanism.m_mode == 1 && !view->m_awaitingPick; }))
        << frame->m_wndCaptionBar.GetText().GetString();
    ASSERT_TRUE(NextFrames());
    // Along the shaft, where the view now shows it from the side: the hand
    // slides with the mouse.
    MoveTo(OnScreen(0, 0, 8));
    ASSERT_TRUE(WaitFor([&] {
        canvas->Refresh();
        return std::fabs(hand->m_position.z) > 2;
    })) << hand->m_position.z;
    Click();
    ASSERT_TRUE(WaitFor([&] { return g_Mechanism.m_mode == 0; }))
        << frame->m_wndCaptionBar.GetText().GetString() << " mode " << g_Mechanism.m_mode << " at "
        << hand->m_position.x << ", " << hand->m_position.y << ", " << hand->m_position.z;
    EXPECT_FALSE(hand->m_placing);
    EXPECT_EQ(hand->m_onMasterShaft, 1);
    EXPECT_EQ(hand->m_profile.m_shaftNumber, master->m_profile.m_shaftNumber);
    EXPECT_EQ(hand->m_masterName, "Gear 1");
    EXPECT_NEAR(hand->m_position.x, 0, 1e-9);
    EXPECT_NEAR(hand->m_position.y, 0, 1e-9);

    // It is drawn: its pointer shows against the same view without it, seen
    // from the corner.
    view->OnViewIso();
    const wxRect r = canvas->GetScreenRect();
    const auto shoot = [&] {
        wxImage shot;
        EXPECT_TRUE(NextFrames());
        EXPECT_TRUE(WaitFor([&] {
            shot = platform::testing::ServerPixels(r);
            return shot.IsOk();
        }));
        return shot;
    };
    const wxImage with = shoot();
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        with.SaveFile(wxString::FromUTF8(
                          platform::JoinPath(bin, CString("../older-clock-hand.png")).GetString()),
                      wxBITMAP_TYPE_PNG);
    hand->m_visible = false;
    const wxImage without = shoot();
    hand->m_visible = true;
    ASSERT_TRUE(with.IsOk() && without.IsOk());
    const auto differ = [&](int x, int y) {
        return with.GetRed(x, y) != without.GetRed(x, y) ||
               with.GetGreen(x, y) != without.GetGreen(x, y) ||
               with.GetBlue(x, y) != without.GetBlue(x, y);
    };
    int changed = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) changed += differ(x, y);
    EXPECT_GT(changed, 300) << "the pointer's pixels";
    // Half way along the arm, beyond the master's rim.
    const double z = hand->m_position.z;
    const wxPoint arm = OnScreen(26, 0, z);
    ASSERT_TRUE(wxRect(0, 0, r.width, r.height).Contains(arm));
    EXPECT_TRUE(differ(arm.x, arm.y)) << "the arm itself";
}
