// The pendulum calculator on screen: it fits the screen, a period typed into
// the toolkit's field rewrites the length beside it, and the diagram shows the
// pendulum with its two side masses.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/textctrl.h>

#include "main/clocks/PendCalc.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/testing/ServerPixels.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"

namespace {

int Dark(const wxImage& img, int x0, int x1)
{
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = x0; x < x1; ++x)
            n += img.GetRed(x, y) < 90 && img.GetGreen(x, y) < 90 && img.GetBlue(x, y) < 90;
    return n;
}

TEST(PendCalcGui, ATypedPeriodRewritesTheLengthAndTheDiagramShowsTheMasses)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::SandboxHome home;
    g_bMetric = 1;

    CPendCalc calc;
    ASSERT_TRUE(calc.Create(CPendCalc::Template()));
    auto* view = dynamic_cast<platform::WxDialogView*>(calc.View());
    ASSERT_NE(view, nullptr);
    view->Window()->Move(100, 100);
    view->Show(true);
    ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));
    const wxSize size = view->Window()->GetSize();
    EXPECT_LE(size.x, 1366);
    EXPECT_LE(size.y, 768);

    auto* period = dynamic_cast<wxTextCtrl*>(view->Widget(1410));
    auto* length = dynamic_cast<wxTextCtrl*>(view->Widget(1089));
    ASSERT_TRUE(period && length);
    EXPECT_EQ(length->GetValue(), "248.49");
    period->SetValue("2");
    platform::testing::WaitFor([&] { return length->GetValue() == "993.96"; });
    EXPECT_EQ(length->GetValue(), "993.96") << "a period of 2 s";

    wxWindow* diagram = view->Widget(392);
    ASSERT_TRUE(diagram && diagram->IsShownOnScreen());
    const wxImage shot = platform::testing::ServerPixels(diagram->GetScreenRect());
    const int w = shot.GetWidth();
    EXPECT_GT(Dark(shot, 0, w / 3), 40) << "the left mass";
    EXPECT_GT(Dark(shot, w / 3, 2 * w / 3), 100) << "the rod and the bob";
    EXPECT_GT(Dark(shot, 2 * w / 3, w), 40) << "the right mass";

    // The "d" above the bar lies whole inside the diagram: its top rows are
    // clear and the glyph is in the band below them.
    const wxRect inside(diagram->ClientToScreen(wxPoint(0, 0)), diagram->GetClientSize());
    const wxImage area = platform::testing::ServerPixels(inside);
    const int th = diagram->GetCharHeight(), aw = area.GetWidth();
    int edge = 0, glyph = 0;
    for (int x = aw / 2 + 4; x < aw * 4 / 5 - 4; ++x) {
        for (int y = 0; y < 2; ++y) edge += area.GetRed(x, y) < 90;
        for (int y = 2; y < th + 4; ++y) glyph += area.GetRed(x, y) < 90;
    }
    EXPECT_EQ(edge, 0) << "a label cut by the top edge";
    EXPECT_GT(glyph, 5) << "the d label";

    // The compound period shows all its digits, inside the dialog and clear
    // of its "Seconds".
    auto* compound = dynamic_cast<wxTextCtrl*>(view->Widget(1414));
    wxWindow* seconds = view->Widget(1419);
    ASSERT_TRUE(compound && seconds);
    EXPECT_EQ(compound->GetValue().length(), 16u) << compound->GetValue();
    const wxRect field = compound->GetScreenRect(), unit = seconds->GetScreenRect();
    EXPECT_GE(field.width, compound->GetTextExtent(compound->GetValue()).x);
    EXPECT_LE(field.GetRight(), unit.x);
    EXPECT_EQ(platform::testing::VisiblePart(compound), field) << "the period cut";
    EXPECT_EQ(platform::testing::VisiblePart(seconds), unit) << "its unit cut";

    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::testing::ServerPixels(view->Window()->GetScreenRect())
            .SaveFile(platform::JoinPath(bin, "../pendulum-calculator.png").GetString(),
                      wxBITMAP_TYPE_PNG);
    view->Show(false);
    calc.DestroyWindow();
    platform::testing::Settle();
}

}  // namespace
