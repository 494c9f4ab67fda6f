// The 1:1 print through the toolkit's PostScript printing, rendered by
// Ghostscript: an asymmetric outline comes out at true size and upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "older/dialogs/output/OutputMan.h"
#include "older/dialogs/output/PrintGear.h"
#include "older/engine/GearSolid.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"

namespace {

// A binary PGM as Ghostscript writes it.
struct Grey {
    int width = 0, height = 0;
    std::string pixels;
    bool Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int max = 0;
        if (!(in >> magic) || magic != "P5") return false;
        // Ghostscript names itself in a comment line.
        auto number = [&in](int& v) {
            while (in >> std::ws && in.peek() == '#') in.ignore(1 << 16, '\n');
            return static_cast<bool>(in >> v);
        };
        if (!number(width) || !number(height) || !number(max)) return false;
        in.get();
        pixels.resize(static_cast<size_t>(width) * height);
        return static_cast<bool>(
            in.read(pixels.data(), static_cast<std::streamsize>(pixels.size())));
    }
    bool Dark(int x, int y) const
    {
        return static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]) < 64;
    }
};

TEST(OlderPrintPostScriptGui, FlagComesOutTrueSizeAndUpright)
{
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::TempDir dir;
    const std::string ps = dir.path() + "/job.ps", pgm = dir.path() + "/job.pgm";
    auto previous = platform::SetPrinterChooser(
        [&] { return platform::PostScriptFileSurface(ps, 600, 5100, 6600); });
    {
        COutputMan manager;
        GearSolid flag;
        flag.m_name = "Flag";
        flag.m_profile.m_metric = true;
        // A pole 100 mm tall, its pennant 80 mm to the right at the top.
        for (const GLPoint& p :
             {GLPoint(-40, -50), GLPoint(-40, 50), GLPoint(40, 50), GLPoint(-40, 0)})
            flag.m_outline.Add(p);
        flag.m_boxMinX = -40, flag.m_boxMaxX = 40, flag.m_boxMinY = -50, flag.m_boxMaxY = 50;
        tessarina::PrintPart(flag, manager);
        EXPECT_FALSE(manager.m_printRefused);
    }
    platform::SetPrinterChooser(previous);

    std::string report;
    ASSERT_EQ(platform::testing::RunCapture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                             "-sDEVICE=pgmraw", "-r100", "-sOutputFile=" + pgm, ps},
                                            report),
              0)
        << report;
    Grey img;
    ASSERT_TRUE(img.Load(pgm)) << report;
    // The outline's extent, below the page map and the part's name.
    const int top = 100;
    int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
    for (int y = top; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.Dark(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, 0) << "nothing black on the page";
    const double mm = 100.0 / 25.4;
    EXPECT_NEAR(x1 - x0, 80 * mm, 3.0);
    EXPECT_NEAR(y1 - y0, 100 * mm, 3.0);
    EXPECT_NEAR((x0 + x1) / 2.0, 425, 3.0);
    EXPECT_NEAR((y0 + y1) / 2.0, 550, 3.0);
    // The pennant's tip is at the top right: dark near (x1, y0), light near (x1, y1).
    bool tipAtTop = false, tipAtFoot = false;
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
            tipAtTop = tipAtTop || img.Dark(x1 - dx, y0 + dy);
            tipAtFoot = tipAtFoot || img.Dark(x1 - dx, y1 - dy);
        }
    EXPECT_TRUE(tipAtTop);
    EXPECT_FALSE(tipAtFoot);
}

}  // namespace
