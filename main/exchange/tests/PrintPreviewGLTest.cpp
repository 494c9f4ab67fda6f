// The print module's preview in real pixels: the sheets an object needs and,
// with more than one, the alignment rings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/exchange/PaperOutDlg.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/PreviewFrame.h"
#include "platform/core/SettingsStore.h"
#include "platform/gl/OffscreenContext.h"

using exchangetest::AddPoints;

namespace {

constexpr int kSize = 128;

class PrintPreview : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ExchangeTest::SetUp();
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        ASSERT_TRUE(ctx.MakeCurrent());
    }
    void Part(double w)
    {
        C3DObject* o = AddObject("Part");
        o->m_Selected = 1;
        AddPoints(o->m_Outline, {{w / 2, 10}, {-w / 2, 10}, {-w / 2, -10}, {w / 2, -10}});
        o->m_BoundsMin = GLPoint(-w / 2, -10, 0, 0);
        o->m_BoundsMax = GLPoint(w / 2, 10, 0, 0);
    }
    // One preview frame over -210 .. 210 by -210 .. 210 mm, white paper.
    platform::Image Frame(CPaperOutDlg& m)
    {
        return exchangetest::PreviewFrame(kSize, 1.0f, 210.0, [&m] { m.DrawModuleScene(); });
    }
    // Dark pixels in a window about a point given in millimetres.
    static int DarkNear(const platform::Image& img, double x, double y, int r = 2)
    {
        const int px = static_cast<int>((x + 210) / 420 * kSize);
        const int py = kSize - 1 - static_cast<int>((y + 210) / 420 * kSize);
        int n = 0;
        for (int j = py - r; j <= py + r; ++j)
            for (int i = px - r; i <= px + r; ++i)
                if (i >= 0 && j >= 0 && i < kSize && j < kSize && img.Pixel(i, j)[0] < 128) ++n;
        return n;
    }

    platform::testing::SandboxHome home;
    platform::OffscreenContext ctx{kSize, kSize};
};

TEST_F(PrintPreview, SheetsAndRingsOfTheLastPrinter)
{
    struct Case {
        const char* name;
        double width;
        bool join;  // two sheets across: a border along x = 0 and rings
    } cases[] = {{"one sheet", 100, false}, {"two sheets", 210, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.db.m_Objects.RemoveAll();
        Part(c.width);
        CPaperOutDlg m;
        ASSERT_TRUE(m.Create("", nullptr, TRUE, tessarin::PaperOutTemplate(), WS_CHILD, 1));
        m.InitModule();
        const platform::Image img = Frame(m);
        // 600 dpi letter: 203.2 by 270.9 mm a sheet
        const double halfW = c.join ? 203.2 : 101.6;
        EXPECT_GT(DarkNear(img, -halfW, 100), 0);  // the left edge of the grid
        EXPECT_EQ(DarkNear(img, 0, 100) > 0, c.join);
        EXPECT_EQ(DarkNear(img, 135.47, 0, 1) > 0, c.join);  // the outer ring crosses y = 0
        EXPECT_GT(DarkNear(img, 0, 10), 0);                  // the part itself, at the origin
        EXPECT_NEAR(host.boxMax.x, halfW, 0.01);
        EXPECT_NEAR(host.boxMax.y, 135.47, 0.01);
        host.db.m_Objects[0]->m_Selected = 0;
        delete host.db.m_Objects[0];
        host.db.m_Objects.RemoveAll();
    }
}

}  // namespace
