// The DXF module's preview in real pixels: the outline form draws lines, the
// solid form fills the part, the options add their marks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/exchange/DXFModule.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/PreviewFrame.h"
#include "platform/gl/OffscreenContext.h"

using exchangetest::AddPoints;

namespace {

constexpr int kSize = 64;

class DXFModulePreview : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ExchangeTest::SetUp();
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        ASSERT_TRUE(ctx.MakeCurrent());
    }
    // A square plate of side 16 about its own origin, placed far away: the
    // preview draws it at the origin all the same.
    C3DObject* Plate()
    {
        C3DObject* o = AddObject("Plate");
        o->m_Selected = 1;
        o->m_OutlineColour = 0xFFFFFF;
        o->m_Position = GLPoint(500, 500, 0, 0);
        AddPoints(o->m_Outline, {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}});
        for (const auto& p : {GLPoint(-8, -8, 0, 0), GLPoint(8, -8, 0, 0), GLPoint(8, 8, 0, 0),
                              GLPoint(-8, -8, 0, 0), GLPoint(8, 8, 0, 0), GLPoint(-8, 8, 0, 0)})
            o->m_Vertices.Add(p);
        o->m_Opaque = 1;
        return o;
    }
    // Lit pixels after one preview frame over -10 .. 10.
    platform::Image Frame()
    {
        return exchangetest::PreviewFrame(kSize, 0.0f, 10.0, [this] {
            glColor3d(1, 1, 1);
            m.DrawModuleScene();
        });
    }
    static int Lit(const platform::Image& img, int x0 = 0, int y0 = 0, int x1 = kSize,
                   int y1 = kSize)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.pixels[(y * img.width + x) * img.channels] > 60) ++n;
        return n;
    }

    platform::OffscreenContext ctx{kSize, kSize};
    CDXFModule m;
};

TEST_F(DXFModulePreview, OutlineThenSolidAtTheOrigin)
{
    Plate();
    ASSERT_TRUE(m.Create("", nullptr, TRUE, tessarin::DxfModuleTemplate(), WS_CHILD, 1));
    m.InitModule();
    EXPECT_GT(Lit(Frame()), 0);  // the selected plate is listed and chosen at once
    m.UserSelect(1094, 0);

    const platform::Image outline = Frame();
    // the square's border at x = +-8 (pixels 6 and 57), its inside dark
    EXPECT_GT(Lit(outline, 4, 20, 9, 44), 10);
    EXPECT_EQ(Lit(outline, 16, 16, 48, 48), 0);
    EXPECT_EQ(host.infoPrimary, host.db.m_Objects[0]);

    m.UserClick(1056);
    const platform::Image solid = Frame();
    EXPECT_GT(Lit(solid, 16, 16, 48, 48), 32 * 32 * 9 / 10);

    // The crosshair through the middle of the outline.
    m.UserClick(1097);
    host.db.m_Objects[0]->m_ShaftDiameter = 10.0;
    m.UserClick(1083);
    EXPECT_GT(Lit(Frame(), 30, 30, 34, 34), 0);
}

}  // namespace
