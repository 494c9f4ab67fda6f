// Parts drawn off screen: body lists, edges, selection colours, the helical
// list, the part kinds, the plates and the lights.
#include <gtest/gtest.h>

#include "platform/gl/OffscreenContext.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simplify.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/solid/Kinematic.h"

namespace {

// Renders parts into a small off-screen OpenGL context and judges them by sampled pixels and by
// the state the draw leaves on the part. A test makes a part with Disc, adjusts it, calls Build,
// draws it with Frame and then probes chosen world points with At, White and Count. Build comes
// before the draw because it makes the bodies that drawing compiles into display lists. The
// drawing mode, textures and plate box come from the recording services, so a test changes those
// fields between frames. Plates go through the shared g_Mechanism, and a test that adds some takes
// them out again before they are destroyed.
constexpr int kSide = 96;
// With 96 pixels over 60 units, one unit is 1.6 pixels, so probe points need to sit about a unit
// clear of an edge.
constexpr double kHalf = 30.0;  // x, y in -30 .. 30

class PartDraw : public testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the context is created, so that the context cannot depend on an X
        // display.
        unsetenv("DISPLAY");
        ctx = std::make_unique<platform::OffscreenContext>(kSide, kSide);
        // ASSERT ends the set-up at once and GoogleTest then skips the test body, so no GL call
        // runs without a current context.
        ASSERT_TRUE(ctx->Ok() && ctx->MakeCurrent()) << ctx->Error();
    }

    // One frame of the parts as the view draws them: white background, the
    // depth test of the mechanism's lights.
    platform::Image Frame(const std::vector<GearSolid*>& parts, bool plates = false)
    {
        glViewport(0, 0, kSide, kSide);
        glClearColor(1, 1, 1, 1);
        glClearDepth(0.0);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Near and far are swapped, so depth grows with z: z = 0 lands at 0.5 and z = 9999 at 1.
        // The clear value of 0 set above is therefore the far end, which suits a test that lets
        // the greater depth win.
        glOrtho(-kHalf, kHalf, -kHalf, kHalf, 9999, -9999);
        glMatrixMode(GL_MODELVIEW);
        // The modelview matrix must be the identity before the lights are set, because OpenGL
        // transforms a light's position by the matrix current at that moment. LightsReadBack
        // relies on this to read the positions back unchanged.
        glLoadIdentity();
        SetupMechanismLights();
        for (GearSolid* p : parts) g_Mechanism.DrawPart(*p);
        if (plates) g_Mechanism.DrawPlates();
        // All drawing has to be complete before the pixels are read.
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    }

    // Maps a world point to its pixel, truncating to whole pixels: (12, 0) gives column 42 / 60 x
    // 96 = 67 and row 48. x must stay below 30 and y above -30, since either limit would give
    // index 96, one past the last.
    static const unsigned char* At(const platform::Image& img, double x, double y)
    {
        return img.Pixel(static_cast<int>((x + kHalf) / (2 * kHalf) * kSide),
                         static_cast<int>((kHalf - y) / (2 * kHalf) * kSide));  // top row first
    }
    // Allows a little rounding below 255, while a lit surface is expected to fall under the limit
    // in at least one channel.
    static bool White(const unsigned char* p) { return p[0] > 250 && p[1] > 250 && p[2] > 250; }
    // The test is a plain function pointer, so White or a lambda without captures can be passed.
    static int Count(const platform::Image& img, bool (*test)(const unsigned char*))
    {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) n += test(img.Pixel(x, y)) ? 1 : 0;
        return n;
    }

    // Declared before the context and so destroyed after it. Parts local to a test body go earlier
    // still, while both the services and the current context exist.
    RecordingServices services;
    std::unique_ptr<platform::OffscreenContext> ctx;
};

// Makes a round part of radius r that is not built yet, so a test can still change its kind,
// outline or shaft before calling Build. The shaft diameter of 6 gives a bore of radius 3, which
// is why probes at the centre expect white and probes on the body stay more than 3 away from it.
std::unique_ptr<GearSolid> Disc(int kind, double r)
{
    auto s = std::make_unique<GearSolid>();
    s->m_kind = kind;
    s->m_outline = CircleOutline(r, 200);
    s->m_profile.m_thickness = 4;
    s->m_profile.m_pitchDiameter = 2 * r;
    s->m_profile.m_outsideRadius = r;
    s->m_shaftDiameter = 6;
    return s;
}

}  // namespace

// The probe at (12, 0) lies between the bore at 3 and the rim at 20, and (25, 25) is about 35 from
// the centre, well outside.
TEST_F(PartDraw, ExtrudedBodySolidAndEdgesAndSelectionColours)
{
    auto gear = Disc(0, 20);
    ASSERT_TRUE(gear->Build());
    platform::Image img = Frame({gear.get()});
    const unsigned list = gear->m_lists[0];
    EXPECT_NE(list, 0u);
    EXPECT_FALSE(White(At(img, 12, 0)));  // the disc
    EXPECT_TRUE(White(At(img, 0, 0)));    // its bore
    EXPECT_TRUE(White(At(img, 25, 25)));
    img = Frame({gear.get()});
    EXPECT_EQ(gear->m_lists[0], list);  // compiled once

    // The selection states are those PickPart sets: 2 for a part that was picked and 1 for a hit
    // on its shaft. The colour has to change at the next draw without another Build.
    gear->m_selectState = 2;
    img = Frame({gear.get()});
    const unsigned char* red = At(img, 12, 0);
    EXPECT_GT(red[0], red[1] + 40) << int(red[0]) << " " << int(red[1]);
    EXPECT_GT(red[0], red[2] + 40);
    gear->m_selectState = 1;
    img = Frame({gear.get()});
    const unsigned char* magenta = At(img, 12, 0);
    EXPECT_GT(magenta[0], magenta[1] + 40);
    EXPECT_GT(magenta[2], magenta[1] + 40);
    gear->m_selectState = 0;

    // An extruded part follows the mode at the next draw with no call to ApplyPlacement, unlike
    // the helical part tested further down.
    services.solid = false;
    img = Frame({gear.get()});
    // A rim of radius 20 is about 126 units round, or 200 pixels, so 40 dark pixels is a loose
    // lower bound that does not depend on exact line rasterising.
    const int dark = Count(img, [](const unsigned char* p) { return p[0] < 60 && p[1] < 60; });
    EXPECT_GT(dark, 40);                 // the outline and bore edges
    EXPECT_TRUE(White(At(img, 12, 0)));  // nothing filled
}

TEST_F(PartDraw, AFailedBodyDrawsNothingInEitherMode)
{
    auto gear = Disc(0, 20);
    // An empty outline makes Build fail. Drawing the part afterwards must still be harmless in
    // both modes, and DrawSlot must report false for the first slot as well as for a higher one.
    gear->m_outline.RemoveAll();
    EXPECT_FALSE(gear->Build());
    for (bool solid : {true, false}) {
        services.solid = solid;
        const platform::Image img = Frame({gear.get()});
        EXPECT_EQ(Count(img, White), kSide * kSide) << solid;
        EXPECT_FALSE(gear->DrawSlot(0));
        EXPECT_FALSE(gear->DrawSlot(7));
    }
}

TEST_F(PartDraw, HelicalListCompiledAtDrawAndAgainOnceAfterAModeSwitch)
{
    auto gear = Disc(0, 20);
    gear->m_helical = true;
    gear->m_helixAngle = 20;
    // Disc fills in only the part's own shaft diameter. The profile has a separate one, set here
    // to match, and the probe at the centre below expects the bore.
    gear->m_profile.m_shaftDiameter = 6;
    ASSERT_TRUE(gear->Build());  // no context needed for this
    // Build leaves the list number at 0, and the first draw compiles the list. The second frame
    // must then reuse the same number.
    EXPECT_EQ(gear->m_lists[0], 0u);
    platform::Image img = Frame({gear.get()});
    const unsigned first = gear->m_lists[0];
    EXPECT_NE(first, 0u);
    EXPECT_FALSE(gear->m_listMissing);
    EXPECT_FALSE(White(At(img, 12, 0)));
    EXPECT_TRUE(White(At(img, 0, 0)));
    Frame({gear.get()});
    EXPECT_EQ(gear->m_lists[0], first);

    // ApplyPlacement compares the current mode with the one the list was compiled in and only
    // marks the list as missing. The next frame compiles it and records the new mode, so the
    // second ApplyPlacement finds nothing to mark.
    services.solid = false;
    gear->ApplyPlacement();
    EXPECT_TRUE(gear->m_listMissing);  // marked, compiled at the draw
    img = Frame({gear.get()});
    EXPECT_FALSE(gear->m_listMissing);
    EXPECT_FALSE(gear->m_listSolidMode);
    const int dark = Count(img, [](const unsigned char* p) { return p[0] < 60 && p[1] < 60; });
    EXPECT_GT(dark, 40);
    gear->ApplyPlacement();
    EXPECT_FALSE(gear->m_listMissing);  // same mode: no second compile
}

TEST_F(PartDraw, InvisiblePartsAndPlates)
{
    auto gear = Disc(0, 20);
    ASSERT_TRUE(gear->Build());
    gear->m_visible = false;
    // An arbitrary starting value: an invisible part must return before the draw touches the
    // checkpoint, while a visible one leaves it at 902.
    tessarina::g_checkpoint = 5;
    platform::Image img = Frame({gear.get()});
    EXPECT_EQ(tessarina::g_checkpoint, 5);
    EXPECT_EQ(Count(img, White), kSide * kSide);
    gear->m_visible = true;
    Frame({gear.get()});
    EXPECT_EQ(tessarina::g_checkpoint, 902);

    auto plate = Disc(11, 28);
    plate->m_shaftDiameter = 0;
    ASSERT_TRUE(plate->Build());
    // The list holds a bare pointer to a plate that the unique_ptr still owns. It has to be
    // emptied before the plate is destroyed, or g_Mechanism would keep a dangling pointer.
    g_Mechanism.m_plates.Add(plate.get());
    services.plateBox[0] = services.plateBox[1] = 50;
    services.plateBox[2] = 0;  // a zero depth hides the plates
    img = Frame({}, true);
    EXPECT_FALSE(plate->m_visible);
    EXPECT_EQ(Count(img, White), kSide * kSide);
    // Drawing with a zero depth cleared the plate's own flag, so it is set again before the box
    // gets its depth back.
    plate->m_visible = true;
    services.plateBox[2] = 40;
    img = Frame({}, true);
    EXPECT_TRUE(plate->m_visible);
    EXPECT_FLOAT_EQ(plate->m_material.m_transparency, 0.85f);
    // This point is about 20.6 from the centre, inside the plate's radius of 28. The first plate
    // in the list is coloured as the front one.
    const unsigned char* p = At(img, 20, 5);
    EXPECT_FALSE(White(p));
    EXPECT_GT(p[0], p[2] + 30);  // front and back plates glow red
    g_Mechanism.m_plates.RemoveAll();
}

TEST_F(PartDraw, LightsReadBack)
{
    // An empty frame is enough, because Frame sets up the lights before it draws any part.
    Frame({});
    const float where[4][3] = {{0, 999, 999}, {0, -999, 999}, {0, 999, -999}, {0, -999, -999}};
    for (int i = 0; i < 4; ++i) {
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        EXPECT_TRUE(glIsEnabled(light));
        float v[4];
        glGetLightfv(light, GL_POSITION, v);
        EXPECT_FLOAT_EQ(v[0], where[i][0]);
        EXPECT_FLOAT_EQ(v[1], where[i][1]);
        EXPECT_FLOAT_EQ(v[2], where[i][2]);
        // A fourth component of 0 makes the light directional, so the position is a direction and
        // distance does not weaken it.
        EXPECT_FLOAT_EQ(v[3], 0.0f);
        glGetLightfv(light, GL_DIFFUSE, v);
        EXPECT_FLOAT_EQ(v[0], 0.215f);
        glGetLightfv(light, GL_SPECULAR, v);
        EXPECT_FLOAT_EQ(v[2], 0.214f);
        glGetLightfv(light, GL_AMBIENT, v);
        EXPECT_FLOAT_EQ(v[0], 0.0f);
        EXPECT_FLOAT_EQ(v[3], 1.0f);
    }
    // OpenGL guarantees at least eight lights, so these queries are valid, and lights four to
    // seven must stay off.
    for (int i = 4; i < 8; ++i) EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + static_cast<GLenum>(i)));
}

namespace {

// A body of radius r, taken out of a part of its own.
sgC3DObject* RoundBody(double r)
{
    auto s = Disc(0, r);
    s->m_shaftDiameter = 0.0;
    s->m_kind = 3;  // keeps its outline, no bore
    if (!s->Build()) return nullptr;
    sgC3DObject* body = s->m_solid;
    s->m_solid = nullptr;
    return body;
}

}  // namespace

// Each case starts from a wheel of radius 8 with a pitch diameter of 20. Bodies placed on the
// pitch circle at radius 10 therefore lie outside the wheel, and a coloured pixel there cannot
// come from the wheel itself.
TEST_F(PartDraw, EachKindDrawsItsBodies)
{
    struct Spot {
        double x, y;
        bool drawn;
        bool dark = false;  // every channel low: a black texel, not the lit colour
    };
    struct Case {
        const char* what;
        // Runs before Build, so it can change outlines and kinds as well as the services.
        std::function<void(GearSolid&)> setUp;
        std::vector<Spot> spots;
    };
    const double q = M_PI / 2;
    const Case cases[] = {
        {"pin wheel",
         [&](GearSolid& s) {
             // Four pins a quarter turn apart fall on the axes at radius 10, and the 45 degree
             // point between two of them stays white. The probe at (0, 4) hits the wheel between
             // its bore and rim.
             s.m_kind = 3;
             s.m_profile.m_teeth = 4;
             s.m_profile.m_angularPitch = q;
             s.m_solid2 = RoundBody(1.5);
         },
         {{10, 0, true}, {0, 10, true}, {7.07, 7.07, false}, {0, 4, true}}},
        {"pin wheel half a pitch on",
         [&](GearSolid& s) {
             s.m_kind = 3;
             s.m_profile.m_teeth = 4;
             s.m_profile.m_angularPitch = q;
             // Half of the 90 degree pitch turns the pins by 45 degrees, to 10 x cos 45 = 7.07 on
             // both axes, and leaves (10, 0) empty.
             s.m_profile.m_subStyle = 1;
             s.m_solid2 = RoundBody(1.5);
         },
         {{10, 0, false}, {7.07, 7.07, true}, {-7.07, -7.07, true}}},
        {"pin wheel without pins",
         [&](GearSolid& s) {
             // The tooth count keeps its default here, so no pin may appear even though a pin body
             // exists.
             s.m_kind = 3;
             s.m_profile.m_angularPitch = q;
             s.m_solid2 = RoundBody(1.5);
         },
         {{10, 0, false}, {0, 4, true}}},
        {"ratchet with two pawls",
         [&](GearSolid& s) {
             // The two pawls sit opposite each other at (10, 0) and (-10, 0), and the white point
             // at (0, 10) rules out a pawl a quarter turn away.
             s.m_kind = 6;
             s.m_profile.m_teeth = 12;
             s.m_profile.m_angularPitch = M_PI / 6;
             s.m_profile.m_ratchetFace = 1.0;
             s.m_profile.m_escapeGeometry[10] = 2;
             s.m_pawlOutline = CircleOutline(1.5, 40);
         },
         {{10, 0, true}, {-10, 0, true}, {0, 10, false}}},
        {"Graham wheel, its pawl where the wheel is not",
         [&](GearSolid& s) {
             s.m_kind = 9;
             s.m_profile.m_escapementKind = 1;
             s.m_profile.m_escapementCentre = 12;
             s.m_profile.m_escapeValues560[1] = q;
             s.m_profile.m_escapeGeometry[9] = 1;
             s.m_profile.m_escapeGeometry[10] = 2;
             s.m_pawlOutline = CircleOutline(1.5, 40);
             // Moving the wheel to x = 6 separates the two placements: (10, 0) is 4 from the new
             // wheel centre and so on the wheel, while the pawl stays over x = 0. A pawl that
             // moved with the wheel would cover the area round (6, 12).
             s.m_position = GLPoint(6, 0, 0);
         },
         {{1, 12, true}, {0, 12, false}, {6, 12, false}, {10, 0, true}}},  // and its pivot hole
        {"master with its texture, black on the left half",
         [&](GearSolid& s) {
             s.m_isMaster = true;
             // The flag must be on when the list is compiled, and the texture made below stays
             // bound until then.
             services.textures = true;
             GLuint texture = 0;
             glGenTextures(1, &texture);
             glBindTexture(GL_TEXTURE_2D, texture);
             const unsigned char texels[2][3] = {{0, 0, 0}, {255, 255, 255}};
             glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
             // The default minifying filter needs mipmaps, and with only one level loaded the
             // texture would be incomplete and not applied. Nearest filtering also keeps the black
             // and white halves from blending.
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         },
         {{-5, 0, true, true}, {5, 0, true, false}}},
        {"grasshopper: rocker, foot and claw about their pivots",
         [&](GearSolid& s) {
             s.m_kind = 9;
             s.m_profile.m_escapementKind = 2;
             s.m_profile.m_escapeGeometry[9] = 1;
             s.m_profile.m_escapeGeometry[10] = 2;
             // Five pivots are supplied, and the bodies under test turn about those at indices 1,
             // 2 and 3. The outlines below are given relative to their pivots.
             for (const GLPoint& p : {GLPoint(0, 0), GLPoint(-12, 18), GLPoint(0, 18),
                                      GLPoint(12, 18), GLPoint(0, 26)})
                 s.m_pivots.Add(p);
             auto box = [](double x0, double x1, double y0, double y1) {
                 CArray<GLPoint> c;
                 for (const GLPoint& p :
                      {GLPoint(x0, y0), GLPoint(x1, y0), GLPoint(x1, y1), GLPoint(x0, y1)})
                     c.Add(p);
                 return c;
             };
             // About (0, 18) the rocker covers y from 16.5 to 19.5. The foot and claw reach down
             // to y = 10, so the probes at y = 12 can only hit them, and (0, 12) between them
             // stays white.
             s.m_rockerOutline = box(-14, 14, -1.5, 1.5);  // round pivot 2, over 1 and 3
             s.m_footOutline = box(-1, 1, -8, 1);          // hanging from pivot 1
             s.m_clawOutline = box(-1, 1, -8, 1);          // and from pivot 3
         },
         {{6, 18, true}, {-12, 12, true}, {12, 12, true}, {0, 12, false}, {5, 0, true}}},
        {"crank link from the rocker pin towards the crank pin",
         [&](GearSolid& s) {
             s.m_profile.m_teeth = 20;
             s.m_hasLink = true;
             s.m_linkLength = 15;
             s.m_linkTarget = -1;
             s.m_rockerRadius = 5;
             // With a rocker radius of 5, a link from (5, 0) towards this crank pin points
             // straight up and, at 15 long, ends at y = 15. The probe at (5, 12) is 13 from the
             // centre, so the wheel cannot cover it.
             s.m_crankPin = GLPoint(5, 30);
         },
         {{5, 12, true}, {-5, 12, false}, {12, 5, false}}},
        {"pendulum: rod and bob",
         [&](GearSolid& s) {
             // The bob probes (0, -15) and (5, -10) are each 5 from (0, -10), and the white one at
             // (10, -10) is 10 away, which fits the outline of radius 8 hanging there. The rod is
             // narrow enough to miss x = 3.
             s.m_kind = 10;
             s.m_profile.m_escapeGeometry[9] = 2;
         },
         {{0, 5, true}, {3, 5, false}, {0, -15, true}, {5, -10, true}, {10, -10, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Disc(0, 8);
        s->m_profile.m_pitchDiameter = 20;
        c.setUp(*s);
        ASSERT_TRUE(s->Build());
        const platform::Image img = Frame({s.get()});
        // Switched off once the image has been read, so that the texture case does not affect the
        // cases after it.
        services.textures = false;
        // The pawls and the crank link share one body pointer, which must stay null for the other
        // kinds.
        const bool pawl = s->m_kind == 6 || s->m_profile.m_escapementKind == 1 || s->m_hasLink;
        EXPECT_EQ(s->m_pawlSolid != nullptr, pawl) << "the pawl or link body";
        if (s->m_profile.m_escapementKind == 2) {
            EXPECT_TRUE(s->m_rockerSolid && s->m_rockerSolid2 && s->m_footSolid && s->m_clawSolid);
        }
        if (s->m_kind == 10) {
            EXPECT_NE(s->m_lists[0], 0u) << "the pendulum's list";
        }
        for (const Spot& p : c.spots) {
            const unsigned char* px = At(img, p.x, p.y);
            EXPECT_EQ(!White(px), p.drawn) << p.x << " " << p.y;
            // Darkness is checked only where something is drawn, as a white background pixel has
            // no texel to compare.
            if (p.drawn) {
                EXPECT_EQ(px[0] < 60 && px[1] < 60 && px[2] < 60, p.dark)
                    << p.x << " " << p.y << ": " << int(px[0]) << " " << int(px[1]) << " "
                    << int(px[2]);
            }
        }
    }
}

TEST_F(PartDraw, GrasshopperShortOfPivotPointsDrawsItsWheelAndSaysSoOnce)
{
    auto s = Disc(9, 8);
    s->m_profile.m_escapementKind = 2;
    s->m_profile.m_escapeGeometry[9] = 1;
    s->m_profile.m_escapeGeometry[10] = 2;
    s->m_clawOutline = CircleOutline(2, 40);
    // Two pivots are fewer than the indices 1 to 3 that the rocker, foot and claw need. Their
    // bodies must then not be made, while the wheel still draws.
    s->m_pivots.Add(GLPoint(0, 0));
    s->m_pivots.Add(GLPoint(0, 0));
    ASSERT_TRUE(s->Build());
    platform::Image img = Frame({s.get()});
    // The second frame shows that the alert is not repeated at every draw.
    img = Frame({s.get()});
    EXPECT_FALSE(White(At(img, 5, 0)));  // the wheel
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(),
                         "alert Escapement pivot points missing."),
              1);
    EXPECT_EQ(s->m_footSolid, nullptr);
    EXPECT_EQ(s->m_rockerSolid, nullptr);
    EXPECT_EQ(s->m_pawlSolid, nullptr);  // no pawl for a grasshopper
    EXPECT_EQ(tessarina::g_checkpoint, 902);
}

TEST_F(PartDraw, BodyListsKeepWhatTheyCompiledSaveThePawlsAndEdgesFollowTheFeatureFlags)
{
    // A master compiled while textures were off keeps its plain list: with
    // the split texture on, both halves still look alike.
    auto master = Disc(0, 20);
    master->m_isMaster = true;
    ASSERT_TRUE(master->Build());
    // This frame compiles the list while textures are off, so it must come before the texture flag
    // is set.
    Frame({master.get()});
    const unsigned plain = master->m_lists[0];
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char texels[2][3] = {{0, 0, 0}, {255, 255, 255}};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    services.textures = true;
    platform::Image img = Frame({master.get()});
    services.textures = false;
    EXPECT_EQ(master->m_lists[0], plain);
    const unsigned char* left = At(img, -12, 0);
    const unsigned char* right = At(img, 12, 0);
    // If the list were compiled again, the left half would be black. The margin of 8 leaves room
    // for small lighting differences.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(left[c], right[c], 8) << c;
    glDeleteTextures(1, &texture);

    // The wheel's list is made once, the pawls' at every draw: new bodies
    // show only for the pawls.
    auto ratchet = Disc(6, 8);
    ratchet->m_profile.m_pitchDiameter = 20;
    ratchet->m_profile.m_teeth = 12;
    ratchet->m_profile.m_angularPitch = M_PI / 6;
    ratchet->m_profile.m_ratchetFace = 1.0;
    ratchet->m_profile.m_escapeGeometry[10] = 2;
    ratchet->m_pawlOutline = CircleOutline(1.5, 40);
    ASSERT_TRUE(ratchet->Build());
    img = Frame({ratchet.get()});
    EXPECT_FALSE(White(At(img, 5, 0)));
    // The point is 3 from the pawl centre at (10, 0), outside its radius of 1.5 but inside the
    // radius of 4 used below.
    EXPECT_TRUE(White(At(img, 10, 3)));
    // The old body is deleted before its pointer is replaced, since the part owns it. The new
    // wheel of radius 2 would leave (5, 0) white, so colour there proves the old list is still in
    // use. The larger pawl, reaching in only to x = 6, does not cover that point either.
    sgCObject::DeleteObject(ratchet->m_solid);
    ratchet->m_solid = RoundBody(2);
    sgCObject::DeleteObject(ratchet->m_pawlSolid);
    ratchet->m_pawlSolid = RoundBody(4);
    img = Frame({ratchet.get()});
    EXPECT_FALSE(White(At(img, 5, 0))) << "the wheel's first list";
    EXPECT_FALSE(White(At(img, 10, 3))) << "the larger pawl";
    EXPECT_FALSE(White(At(img, -10, 3))) << "both of them";

    // Edges: only those the body flags as features. A square of two
    // triangles with its left side flagged draws that side alone.
    sgC3DObject::Mesh mesh;
    const SG_POINT a{-10, -10, 0}, b{10, -10, 0}, c{10, 10, 0}, d{-10, 10, 0};
    mesh.vertices = {a, b, c, a, c, d};
    mesh.normals.assign(6, SG_POINT{0, 0, 1});
    // The one feature edge runs from (-10, 10) down to (-10, -10). The diagonal a to c is shared
    // by both triangles and must not show.
    mesh.features = {{d, a}};
    sgC3DObject* square = sgC3DObject::FromMesh(mesh);
    square->Triangulate(1);
    square->SetUp(4, true);
    auto flat = Disc(0, 20);
    // The body is put straight into the part without Build, so the disc outline plays no role, and
    // the part now owns the square.
    flat->m_solid = square;
    services.solid = false;
    img = Frame({flat.get()});
    int leftDark = 0, rightDark = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const unsigned char* p = img.Pixel(x, y);
            // Column 44 divides the counts, at x = -2.5. The left side falls near column 32 and is
            // about 32 pixels tall, hence the bound of 20. Much of the diagonal and the whole
            // right side would land in the other count, which must stay at zero.
            if (p[0] < 60 && p[1] < 60) ++(x < kSide / 2 - 4 ? leftDark : rightDark);
        }
    EXPECT_GT(leftDark, 20) << "the flagged side";
    EXPECT_EQ(rightDark, 0) << "the diagonal and the other sides";
}

TEST_F(PartDraw, PlatesInTheirThreeColourPairs)
{
    // Front and back glow red, left and right green, top and bottom blue
    // and green, all seen through the plates' transparency.
    std::vector<std::unique_ptr<GearSolid>> plates;
    for (int i = 0; i < 6; ++i) {
        auto plate = Disc(11, 5);
        plate->m_shaftDiameter = 0;
        // Pairs share a column at x = -20, 0 or 20, with the even index at y = 10 and the odd one
        // at -10. Neighbours are 20 apart and have a radius of 5, so no plate tints another.
        plate->m_position = GLPoint(-20 + 20 * (i / 2), i % 2 == 0 ? 10 : -10, 0);
        ASSERT_TRUE(plate->Build());
        g_Mechanism.m_plates.Add(plate.get());
        // Moving the unique_ptr leaves the plate at the same address, so the pointer already in
        // the mechanism's list stays valid.
        plates.push_back(std::move(plate));
    }
    services.plateBox[0] = services.plateBox[1] = services.plateBox[2] = 40;
    const platform::Image img = Frame({}, true);
    // Emptied before the checks, because a failing ASSERT below returns from the test and destroys
    // the plates.
    g_Mechanism.m_plates.RemoveAll();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const unsigned char* p = At(img, -20 + 20 * (i / 2), i % 2 == 0 ? 10 : -10);
        ASSERT_FALSE(White(p));
        const int r = p[0], g = p[1], b = p[2];
        // Indices 0 and 1 are front and back, 2 and 3 left and right, 4 and 5 top and bottom. The
        // margins are small because the white background shows through and brings the channels
        // close together.
        switch (i / 2) {
            case 0:
                EXPECT_GT(r, g + 10);
                EXPECT_GT(r, b + 10);
                break;
            case 1:
                EXPECT_GT(g, r + 10);
                EXPECT_GT(g, b + 10);
                break;
            default:
                EXPECT_GT(g, r + 10);
                EXPECT_GT(b, r + 10);
                break;
        }
        EXPECT_FLOAT_EQ(plates[static_cast<std::size_t>(i)]->m_material.m_transparency, 0.85f);
    }
}
