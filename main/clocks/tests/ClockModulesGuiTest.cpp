// The ratchet and grasshopper modules on screen: the palette's buttons open
// them in the module pane with every button in sight, and the view draws each
// preview over the grid (screenshots beside the test programs).
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/clocks/GrassHopper.h"
#include "main/clocks/RatchetDlg.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::DarkPixels;
using frametest::Frames;

class ClockModulesGui : public frametest::ShownFrame {
protected:
    // Opens the module behind a palette button and checks its page.
    template <class Dlg>
    Dlg* OpenFromPalette(int button, int type, const char* caption, std::initializer_list<int> ids)
    {
        ClickPalette(button);
        CModulePane& pane = frame->m_wndModulePane;
        EXPECT_EQ(pane.OpenModuleType(), type);
        EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString(caption));
        auto* module = dynamic_cast<Dlg*>(pane.m_wndTabs.GetTabWnd(2));
        if (!module) return nullptr;
        auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
        EXPECT_NE(dv, nullptr);
        if (!dv) return module;
        for (int id : ids) EXPECT_TRUE(dv->Widget(id) && dv->Widget(id)->IsShownOnScreen()) << id;
        return module;
    }
    void Shoot(const platform::Image& img, const char* name)
    {
        if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
            platform::SaveImage(platform::JoinPath(bin, CString("../") + name), img);
    }
};

TEST_F(ClockModulesGui, RatchetButtonOpensTheModuleAndTheViewDrawsTheGenevaDrive)
{
    const platform::Image project = Frames(view, 2);
    auto* module = OpenFromPalette<CRatchetDlg>(1018, 6, "Ratchets",
                                                {1180, 1063, 1023, 1166, 1181, 1184, 1186});
    ASSERT_NE(module, nullptr);
    ASSERT_FALSE(module->m_pPinion->m_Outline.IsEmpty()) << "the cross";
    const platform::Image preview = Frames(view, 3);
    Shoot(preview, "ratchet-geneva-preview.png");
    EXPECT_GT(DarkPixels(preview), DarkPixels(project) + 1000) << "the driver and the cross";
}

TEST_F(ClockModulesGui, GrassHopperButtonOpensTheModuleAndTheViewDrawsWheelAndPallets)
{
    const platform::Image project = Frames(view, 2);
    auto* module = OpenFromPalette<CGrassHopper>(1277, 26, "GrassHopper",
                                                 {1015, 1149, 1297, 1166, 1279, 1278});
    ASSERT_NE(module, nullptr);
    const platform::Image preview = Frames(view, 3);
    Shoot(preview, "grasshopper-preview.png");
    const int withPallets = DarkPixels(preview);
    EXPECT_GT(withPallets, DarkPixels(project) + 1500) << "the wheel, the frame and both arms";
    // Without its frame and arms the preview is the wheel alone.
    module->m_Geometry.m_Frame.RemoveAll();
    module->m_Geometry.m_LeftArm.RemoveAll();
    module->m_Geometry.m_RightArm.RemoveAll();
    const platform::Image wheelOnly = Frames(view, 3);
    EXPECT_GT(withPallets, DarkPixels(wheelOnly) + 300) << "the pallets were drawn";
}

}  // namespace
