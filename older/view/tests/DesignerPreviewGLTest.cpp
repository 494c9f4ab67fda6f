// A designer's preview as the view draws it in designer mode: an involute
// pair side by side with base, pitch, outside and root circles and both text
// columns, through the view's own overlay text. The frame is kept as a
// picture beside the test programs.
#include <cstdlib>

#include "older/app/TessarinaDoc.h"
#include "older/engine/DesignerPreview.h"
#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/Simplify.h"
#include "older/view/ScreenText.h"
#include "older/view/ViewServices.h"
#include "older/view/tests/ViewFixture.h"
#include "platform/core/Paths.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/media/ImageIO.h"

namespace {

// Lets the view draw into an off-screen context. Invalidate does nothing, so a frame is drawn only
// when the test calls RenderFrame itself.
struct OffscreenHost : tessarina::ViewHost {
    explicit OffscreenHost(platform::OffscreenContext& c) : ctx(c) {}
    bool MakeCurrent() override { return ctx.MakeCurrent(); }
    void ClientSize(int& w, int& h) const override
    {
        w = ctx.Width();
        h = ctx.Height();
    }
    void Invalidate() override {}
    platform::Image ReadFrame() override
    {
        // Completes the pending drawing commands before the pixels are read back.
        glFinish();
        return platform::ReadFramebuffer(0, 0, ctx.Width(), ctx.Height(), 3);
    }
    platform::OffscreenContext& ctx;
};

// The involute designer's tick: its two gears in the preview's projection.
struct PairDesigner : tessarina::Designer {
    CWnd* Panel() override { return nullptr; }
    void AnimateStep() override
    {
        // The projection comes from the view, and the identity modelview leaves the outlines in
        // the projection's own coordinates. The view pointer must be set before the first frame.
        view->SetViewProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        DrawGearProfile(gear);
        DrawGearProfile(pinion);
    }
    CTessarinaView* view = nullptr;
    GearProfile gear, pinion;
};

// Connects a real view to the off-screen host and makes m_pair the active designer. The globals
// set here are needed before RenderFrame, which reaches the designer through them.
class DesignerPreviewGL : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ViewFixture::SetUp();
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        m_view = std::make_unique<CTessarinaView>();
        m_view->SetHost(&m_host);
        m_view->OnCreate();
        tessarina::SetServices(&m_services);
        // The mode, the active tab and the table entry all have to say 1, or the frame would not
        // find m_pair.
        m_designerMode = 1;
        tessarina::Hooks().activeTab = [] { return 1; };
        tessarina::SetDesignerTable(
            [this](int n) -> tessarina::Designer* { return n == 1 ? &m_pair : nullptr; });
        m_pair.view = m_view.get();
    }
    void TearDown() override
    {
        // The circle flags are globals, so they are cleared to keep them out of later tests.
        g_showBaseCircle = g_showPitchCircle = g_showRootCircle = g_showTipCircle = false;
        tessarina::SetServices(nullptr);
        // The view is destroyed while its host and context still exist, and before the base
        // fixture goes.
        m_view.reset();
        ViewFixture::TearDown();
    }
    // The order of these members matters: m_host keeps a reference to m_ctx, and m_view is given a
    // pointer to m_host. Members are destroyed in reverse order.
    platform::OffscreenContext m_ctx{1000, 700};
    OffscreenHost m_host{m_ctx};
    std::unique_ptr<CTessarinaView> m_view;
    tessarina::ViewServices m_services;
    PairDesigner m_pair;
};

// Counts the matching pixels of a half-open rectangle: x1 and y1 are excluded, so neighbouring
// halves share no pixel.
int Count(const platform::Image& img, int x0, int x1, int y0, int y1, bool (*match)(const BYTE*))
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += match(img.Pixel(x, y));
    return n;
}

TEST_F(DesignerPreviewGL, InvolutePairShowsItsCirclesAndBothTextColumns)
{
    // The tolerance is global; both outlines are built with 0.01 before the old value returns.
    const double savedTolerance = tessarina::g_tolerance;
    tessarina::g_tolerance = 0.01;
    GearProfile& g = m_pair.gear;
    GearProfile& p = m_pair.pinion;
    g.m_thicknessFactor = p.m_thicknessFactor = 0.5;
    ASSERT_EQ(BuildGearProfile(true, &g, false, 2.0, 30, 20.0), 0);
    ASSERT_EQ(BuildGearProfile(true, &p, false, 2.0, 15, 20.0), 0);
    tessarina::g_tolerance = savedTolerance;
    ASSERT_GT(g.m_outline.GetSize(), 30);
    p.m_fromMate = true;
    p.m_mateRadius = g.m_pitchDiameter / 2;
    // The sum of the two pitch radii: pitch diameters of 60 and 30 would give 30 + 15 = 45.
    const double c = p.m_pitchDiameter / 2 + p.m_mateRadius;
    // The gear sits at the origin and the pinion to its right, so the right bound reaches past the
    // centre distance plus the pinion's outside radius. The factor 1.2 leaves a margin around the
    // pair.
    m_doc.m_minX = -1.2 * g.m_outsideRadius, m_doc.m_maxX = 1.2 * (c + p.m_outsideRadius);
    m_doc.m_minY = -1.2 * g.m_outsideRadius, m_doc.m_maxY = 1.2 * g.m_outsideRadius;
    m_doc.m_minZ = -1, m_doc.m_maxZ = 1;
    auto black = [](const BYTE* q) { return q[0] < 40 && q[1] < 40 && q[2] < 40; };
    m_view->m_scale = 1.2;
    m_view->RenderFrame();
    // The first frame has the circle flags off, so its dark pixels can be checked without the
    // reference circles.
    const platform::Image plain = m_host.ReadFrame();
    EXPECT_GT(Count(plain, 0, plain.width, 0, plain.height, black), 1000) << "the outlines";

    g_showBaseCircle = g_showPitchCircle = g_showRootCircle = g_showTipCircle = true;
    m_view->RenderFrame();
    const platform::Image img = m_host.ReadFrame();
    // The pinion learned the mate's radius only after its profile was built, so this distance has
    // to come from drawing the preview.
    EXPECT_DOUBLE_EQ(p.m_centreDistance, c);
    // The picture is written only when the variable is set, one folder above the one it names.
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../designer-preview.png"), img);

    const int w = img.width, h = img.height;
    auto green = [](const BYTE* q) { return q[1] > 200 && q[0] < 60 && q[2] < 60; };
    auto blue = [](const BYTE* q) { return q[2] > 200 && q[0] < 60 && q[1] < 60; };
    auto red = [](const BYTE* q) { return q[0] > 200 && q[1] < 60 && q[2] < 60; };
    // Green and blue must both lie from 216 to 244, which keeps pure white text at 255 and the red
    // circle out of this count.
    auto pink = [](const BYTE* q) {
        return q[0] > 240 && q[1] > 215 && q[1] < 245 && q[2] > 215 && q[2] < 245;
    };
    auto white = [](const BYTE* q) { return q[0] > 200 && q[1] > 200 && q[2] > 200; };
    EXPECT_GT(Count(img, 0, w, 0, h, green), 500) << "both pitch circles";
    EXPECT_GT(Count(img, 0, w, 0, h, blue), 500);
    EXPECT_GT(Count(img, 0, w, 0, h, red), 500);
    EXPECT_GT(Count(img, 0, w, 0, h, pink), 300);
    // Both columns of text over the top of the frame.
    EXPECT_GT(Count(img, 0, w / 2, 0, h / 2, white), 200) << "the gear's column";
    // Rows run top-down, so in the 1000 by 700 frame this is x from 500 to 999 and y from 0 to
    // 349.
    EXPECT_GT(Count(img, w / 2, w, 0, h / 2, white), 200) << "the pinion's column";
}

}  // namespace
