// The pulley module on screen: the palette opens its page in the module pane
// and the view previews the pulley with one tooth space drawn beside it, up
// and to the right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "main/drives/PulleyDlg.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;
using PulleyDlgGui = frametest::ShownFrame;

// The outlines are drawn black on a light background.
bool Dark(const platform::Image& img, int x, int y)
{
    const BYTE* p = img.Pixel(x, y);
    return p[0] < 70 && p[1] < 70 && p[2] < 70;
}

// The centre and count of the dark pixels of a that are not dark in b.
int DarkCentre(const platform::Image& a, const platform::Image& b, double& x, double& y)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int j = 0; j < a.height; ++j)
        for (int i = 0; i < a.width; ++i) {
            if (!Dark(a, i, j) || Dark(b, i, j)) continue;
            sx += i;
            sy += j;
            ++n;
        }
    if (n > 0) {
        x = sx / n;
        y = sy / n;
    }
    return n;
}

TEST_F(PulleyDlgGui, PreviewShowsOneToothSpaceBesideThePulley)
{
    ClickPalette(1016);  // the palette's "Pulley"
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 13);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Pulleys"));
    auto* module = dynamic_cast<CPulleyDlg*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
    ASSERT_NE(dv, nullptr);
    for (int id : {1018, 1027, 1020, 1021, 1023, 1289}) {
        ASSERT_NE(dv->Widget(id), nullptr) << id;
        EXPECT_TRUE(dv->Widget(id)->IsShownOnScreen()) << id;
    }
    module->UserSetText(1020, "24");
    Settled();
    // Timed messages fade between the shots below; the comparisons want the drawings only.
    view->m_InfoDisplay.m_Messages.RemoveAll();
    const platform::Image shown = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../pulley-preview.png"), shown);

    // The same frames without the tooth space, and without any outline, tell
    // the drawings apart from the info display's text.
    C3DObject& o = *module->m_pObject;
    CArray<GLPoint> outline, bore, space;
    outline.Append(o.m_Outline);
    bore.Append(o.m_Outline2);
    space.Append(o.m_Outline3);
    o.m_Outline3.RemoveAll();
    const platform::Image wheelOnly = Frames(view, 3);
    o.m_Outline.RemoveAll();
    o.m_Outline2.RemoveAll();
    const platform::Image textOnly = Frames(view, 3);
    o.m_Outline.Append(outline);
    o.m_Outline2.Append(bore);
    o.m_Outline3.Append(space);

    // The pulley's outline and bore lie round its centre; the tooth space is
    // the only other outline, at (R, R): right of it and, rows counting down, above.
    double wx = 0, wy = 0, sx = 0, sy = 0;
    const int wheel = DarkCentre(wheelOnly, textOnly, wx, wy);
    const int spacePixels = DarkCentre(shown, wheelOnly, sx, sy);
    ASSERT_GT(wheel, 500) << "the pulley is drawn";
    ASSERT_GT(spacePixels, 20) << "the tooth space is drawn";
    EXPECT_LT(spacePixels, wheel / 10) << "one tooth space, not a second pulley";
    // The outline's rightmost dark column gives R in pixels.
    int right = 0;
    for (int j = 0; j < wheelOnly.height; ++j)
        for (int i = 0; i < wheelOnly.width; ++i)
            if (Dark(wheelOnly, i, j) && !Dark(textOnly, i, j)) right = std::max(right, i);
    const double r = right - wx;
    ASSERT_GT(r, 50);
    EXPECT_NEAR(sx - wx, r, 0.2 * r);
    EXPECT_NEAR(wy - sy, r, 0.2 * r);
}

}  // namespace
