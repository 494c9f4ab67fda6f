// A print job at true scale through the toolkit's PostScript printing,
// rendered by Ghostscript: the outline on paper is the size it is in the model.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/exchange/PrintGear.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/WxGuiTest.h"

using exchangetest::AddPoints;

TEST(PrintPostScriptGui, SquareOfOneHundredMillimetresIsThatOnPaper)
{
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::TempDir dir;
    const std::string ps = dir.path() + "/job.ps", png = dir.path() + "/job.png";
    auto previous = platform::SetPrinterChooser(
        [&] { return platform::PostScriptFileSurface(ps, 600, 5100, 6600); });
    g_bMetric = 1;
    C3DObject o;
    o.m_Name = "Square";
    AddPoints(o.m_Outline, {{50, 50}, {-50, 50}, {-50, -50}, {50, -50}});
    o.m_BoundsMin = GLPoint(-50, -50, 0, 0);
    o.m_BoundsMax = GLPoint(50, 50, 0, 0);
    {
        CPrintGear gear;
        ASSERT_TRUE(gear.AcquirePrinter());
        EXPECT_EQ(gear.XDPI, 600);
        gear.m_bHeader = false;  // the outline alone in black
        gear.PrintObject(&o);
    }
    platform::SetPrinterChooser(previous);

    std::string report;
    ASSERT_EQ(
        platform::testing::RunCapture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                       "-sDEVICE=pnggray", "-r100", "-sOutputFile=" + png, ps},
                                      report),
        0)
        << report;
    platform::Image img;
    ASSERT_TRUE(platform::LoadImage(CString(png.c_str()), img, 1)) << report;
    // The black outline's extent; the grey guides stay above the threshold.
    int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.Pixel(x, y)[0] < 64) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, 0) << "nothing black on the page";
    const double mm = 100.0 / 25.4;  // pixels per millimetre at 100 dpi
    EXPECT_NEAR(x1 - x0, 100 * mm, 3.0);
    EXPECT_NEAR(y1 - y0, 100 * mm, 3.0);
    // centred on the sheet's printable area: 4.25 by 5.5 inches in
    EXPECT_NEAR((x0 + x1) / 2.0, 425, 3.0);
    EXPECT_NEAR((y0 + y1) / 2.0, 550, 3.0);
}
