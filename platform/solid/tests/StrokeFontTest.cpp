// The kernel font: strokes of the Roman Simplex glyphs at the style's height.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/solid/StrokeFont.h"
#include "platform/testing/TempDir.h"

TEST(StrokeFont, TextIsHandedOverStrokeByStroke)
{
    sgCFont* font = sgCFont::LoadFont("./romans.shx");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(sgCFont::LoadFont("./italic.shx"), nullptr);

    struct Seg {
        SG_POINT a, b;
    };
    std::vector<Seg> segs;
    auto collect = [&](const SG_POINT& a, const SG_POINT& b) { segs.push_back({a, b}); };
    SG_TEXT_STYLE style;
    style.height = 10.0;

    // "H" is three strokes: two uprights from baseline to cap height, one bar.
    ASSERT_TRUE(sgCText::Draw(font, style, nullptr, "H", collect));
    ASSERT_EQ(segs.size(), 3u);
    double top = -1e9, bottom = 1e9;
    for (const Seg& s : segs) {
        top = std::max({top, s.a.y, s.b.y});
        bottom = std::min({bottom, s.a.y, s.b.y});
    }
    EXPECT_DOUBLE_EQ(bottom, 0.0);
    EXPECT_DOUBLE_EQ(top, 10.0);

    // "H1": the 1 comes after the H's own width, as its strokes show.
    segs.clear();
    ASSERT_TRUE(sgCText::Draw(font, style, nullptr, "H1", collect));
    ASSERT_EQ(segs.size(), 3u + 3u);
    const double hRight = std::max(segs[0].a.x, segs[1].a.x);
    for (size_t k = 3; k < segs.size(); ++k) EXPECT_GT(std::min(segs[k].a.x, segs[k].b.x), hRight);

    // A character the font lacks is skipped and moves nothing on.
    std::vector<Seg> plain = segs;
    segs.clear();
    ASSERT_TRUE(sgCText::Draw(font, style, nullptr,
                              "H\x01"
                              "1",
                              collect));
    ASSERT_EQ(segs.size(), plain.size());
    for (size_t k = 0; k < segs.size(); ++k) EXPECT_DOUBLE_EQ(segs[k].a.x, plain[k].a.x);
    sgCFont::UnloadFont(font);
}

TEST(StrokeFont, TheResourceFolderComesFirstAndTheCurrentFolderNever)
{
    platform::testing::TempDir resources, current;
    // A one-glyph font: 'H' is a single upright 10 units tall.
    {
        std::ofstream f(resources.path() + "/rowmans.jhf");
        for (int c = ' '; c < 'H'; ++c) f << "  699  1JZ\n";
        f << "  508  3G]KFKP\n";
    }
    {
        std::ofstream f(current.path() + "/romans.shx");
        f << "not a font\n";
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(current.path());
    {
        platform::testing::ScopedEnv env("TESSARIN_RESOURCE_DIR", resources.path());
        sgCFont* font = sgCFont::LoadFont("C:\\Fonts\\romans.shx");
        ASSERT_NE(font, nullptr);
        int segments = 0;
        sgCText::Draw(font, SG_TEXT_STYLE{}, nullptr, "H",
                      [&](const SG_POINT&, const SG_POINT&) { ++segments; });
        EXPECT_EQ(segments, 1);
        sgCFont::UnloadFont(font);
    }
    {
        // Without it, the system's font: the file in the current folder is never read.
        platform::testing::ScopedEnv env("TESSARIN_RESOURCE_DIR", current.path());
        sgCFont* font = sgCFont::LoadFont("./romans.shx");
        ASSERT_NE(font, nullptr);
        int segments = 0;
        sgCText::Draw(font, SG_TEXT_STYLE{}, nullptr, "H",
                      [&](const SG_POINT&, const SG_POINT&) { ++segments; });
        EXPECT_EQ(segments, 3);
        sgCFont::UnloadFont(font);
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(sgCFont::FromFile((current.path() + "/missing.jhf").c_str()), nullptr);
    EXPECT_EQ(sgCFont::FromFile((current.path() + "/romans.shx").c_str()), nullptr);
}
