// The image-engraving, slicing and photometric modules keep the view's flags
// as the other designers do: rotation as their kind has it while they hold
// the focus, and back on, with the simulation stopped, once they lose it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "main/exchange/ImageSpect.h"
#include "main/exchange/PhotoMetrics.h"
#include "main/exchange/SliceModule.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "platform/ui/Wnd.h"

namespace {

class ModuleFocus : public exchangetest::ExchangeTest {};

template <class Module>
std::unique_ptr<CWnd> Make(const platform::DialogTemplate& tpl)
{
    auto m = std::make_unique<Module>();
    if (!m->Create("", nullptr, TRUE, tpl, WS_CHILD | WS_VISIBLE, 1)) return nullptr;
    return m;
}

TEST_F(ModuleFocus, LeavingTurnsRotationBackOnAndStopsTheSimulation)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CWnd>()> make;
        bool rotationWhileFocused;
    } cases[] = {
        {"image engraving", [] { return Make<ImageSpect>(tessarin::ImageSpectTemplate()); }, false},
        {"slicing", [] { return Make<CSliceModule>(tessarin::SliceModuleTemplate()); }, true},
        {"photometric", [] { return Make<CPhotoMetrics>(tessarin::PhotoMetricsTemplate()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CWnd> module = c.make();
        ASSERT_TRUE(module);
        host.rotationAllowed = !c.rotationWhileFocused;
        platform::MoveFocus(module.get(), 0);
        EXPECT_EQ(host.rotationAllowed, c.rotationWhileFocused);

        host.rotationAllowed = false;
        host.simulating = true;
        platform::MoveFocus(nullptr, 0);
        EXPECT_TRUE(host.rotationAllowed);
        EXPECT_FALSE(host.simulating);
        module->DestroyWindow();
    }
}

}  // namespace
