// The "Imaginary Gears" page on the screen: a click in the view measures the
// base radius of a new tooth from the master's centre, the next click places
// its tip there, and the preview shows the inserted tooth.
#include <algorithm>
#include <cmath>
#include <vector>

#include "older/dialogs/VarPitchdlg.h"
#include "older/frame/VarPitchTab.h"
#include "older/frame/tests/ShownWindow.h"

namespace {

using tessarina::windowtest::SaveShot;
using tessarina::windowtest::WaitFor;

class VarPitchPickGui : public tessarina::windowtest::ShownWindow {
protected:
    void InstallSeams() override { tessarina::InstallVarPitchTab(); }
    void RemoveSeams() override { tessarina::SetDesignerFactory(4, nullptr); }

    // Where a point of the preview's plane is on the screen, by the view's
    // own matrices of its last frame.
    wxPoint ScreenOf(double x, double y) const
    {
        double wx = 0, wy = 0, wz = 0;
        gluProject(x, y, 0, view->m_modelview, view->m_projection, view->m_viewport, &wx, &wy, &wz);
        const wxRect r = canvas->GetScreenRect();
        return {r.x + static_cast<int>(std::lround(wx)),
                r.y + view->m_viewport[3] - static_cast<int>(std::lround(wy))};
    }
    std::vector<GLPoint> Outline(const CVarPitchdlg& d) const
    {
        return {d.wheel.m_outline.begin(), d.wheel.m_outline.end()};
    }
};

TEST_F(VarPitchPickGui, AMeasuringClickAndATipClickInsertAToothThatShows)
{
    CProjectBar& bar = frame->m_wndRibbonBar;
    bar.UserSelectCategory(bar.DesignerCategory(4));
    ASSERT_TRUE(WaitFor([] { return g_activeDesigner == 4; })) << g_activeDesigner;
    ASSERT_NE(g_pVarPitchdlg, nullptr);
    CVarPitchdlg& d = *g_pVarPitchdlg;
    ASSERT_TRUE(WaitFor([&] { return !d.wheel.m_outline.IsEmpty(); }));
    const std::vector<GLPoint> master = Outline(d);
    const wxImage before = Preview();
    SaveShot(before, "tessarina-imaginary-before.png");

    const double R = d.wheel.m_pitchDiameter / 2;
    ASSERT_GT(R, 0.0);
    const double base = 0.9 * R, tip = 1.15 * R;
    // One pixel of the screen in the preview's units, for the rounding of a click.
    const wxPoint at = ScreenOf(0, base);
    const double pixel = std::fabs(base - tip) / std::abs(at.y - ScreenOf(0, tip).y);
    ASSERT_TRUE(std::isfinite(pixel));

    ClickAt(at);
    ASSERT_TRUE(WaitFor([&] { return view->m_pickMode == 3; })) << view->m_pickMode;
    EXPECT_NEAR(view->m_pickRadius, base, 2 * pixel);
    EXPECT_EQ(Outline(d), master) << "measuring alone changes nothing";

    ClickAt(ScreenOf(0, tip));
    ASSERT_TRUE(WaitFor([&] { return view->m_pickMode == 4; })) << view->m_pickMode;
    EXPECT_DOUBLE_EQ(d.pickBaseRadius, view->m_pickRadius);
    EXPECT_NEAR(d.pickTipRadius, tip, 2 * pixel);
    EXPECT_NE(Outline(d), master);
    // The tooth's tip stands where the second click was.
    double best = 1e9;
    for (const GLPoint& q : Outline(d))
        if (std::hypot(q.x, q.y) > tip - 4 * pixel)
            best = std::min(best, std::fabs(std::atan2(q.y, q.x) - 1.5707963));
    EXPECT_LT(best, 0.05);

    const wxImage after = Preview();
    EXPECT_GT(tessarina::windowtest::Changed(before, after), 50) << "the new tooth shows";
    SaveShot(after, "tessarina-imaginary-tooth.png");
}

}  // namespace
