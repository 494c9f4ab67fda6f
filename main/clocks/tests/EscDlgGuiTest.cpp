// The escapement module on screen: the palette's "Lever / Chronometer" button
// opens it in the module pane, its page fits, and the view draws the
// chronometer's wheel, roller and detent over the grid.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/clocks/EscDlg.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::DarkPixels;
using frametest::Frames;

class EscDlgGui : public frametest::ShownFrame {
protected:
    void BeforeOpen() override { WriteProfileInt("Settings", "LastEscape", 2); }
};

TEST_F(EscDlgGui, PaletteOpensTheModuleAndTheViewDrawsAChronometer)
{
    const platform::Image project = Frames(view, 2);

    ClickPalette(1020);
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 9);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Lever Escapements"));
    auto* module = dynamic_cast<CEscDlg*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->m_pWheel->m_SubType, 5);
    ASSERT_FALSE(module->m_pThird->m_Outline.IsEmpty()) << "the detent";
    auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
    ASSERT_NE(dv, nullptr);
    for (int id : {1015, 1149, 1297, 1172, 1166})
        EXPECT_TRUE(dv->Widget(id) && dv->Widget(id)->IsShownOnScreen()) << id;
    // Each unit stands right of its field and its spin, on the field's row.
    const struct {
        int label, field, spin;
    } units[] = {{tessarin::kDegDrop, 1160, 1161}, {tessarin::kDegLock, 1162, 1163},
                 {tessarin::kDegTip, 1159, 1158},  {tessarin::kDegForward, 1154, 1167},
                 {tessarin::kDegBack, 1153, 1168}, {tessarin::kChronoPercent, 1173, 1174}};
    for (const auto& u : units) {
        wxWindow* label = dv->Widget(u.label);
        ASSERT_TRUE(label && label->IsShownOnScreen()) << u.label;
        const wxRect l = label->GetScreenRect(), f = dv->Widget(u.field)->GetScreenRect(),
                     sp = dv->Widget(u.spin)->GetScreenRect();
        EXPECT_GE(l.x, sp.GetRight()) << u.label;
        EXPECT_GE(sp.x, f.GetRight()) << u.label;
        EXPECT_TRUE(l.y < f.GetBottom() && f.y < l.GetBottom()) << u.label;
    }

    const platform::Image preview = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../escapement-chrono-preview.png"), preview);
    EXPECT_GT(DarkPixels(preview), DarkPixels(project) + 1500)
        << "the wheel's teeth, the roller and the detent";
}

}  // namespace
