// The 1:1 print on a recording printer: pages, the tile map, the scale and
// the way the outlines lie on the paper, and the printer asked once a run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "older/dialogs/output/OutputMan.h"
#include "older/dialogs/output/PrintGear.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/ui/PrintSurface.h"

namespace {

using Surface = platform::RecordingPrintSurface;
using Op = Surface::Op;

constexpr double kPi = 3.14159265358979323846;
// 600 dpi, a sheet of 8.5 by 11 inches; printable 4800 by 6400 dots.
const platform::PrintGeometry kPrinter{600, 600, 5100, 6600, 150, 100};

class PrintGearTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = platform::SetPrinterChooser([this]() -> std::unique_ptr<platform::PrintSurface> {
            ++asked;
            if (cancel) return nullptr;
            auto s = std::make_unique<Surface>(kPrinter);
            surface = s.get();
            return s;
        });
    }
    void TearDown() override { platform::SetPrinterChooser(previous); }

    std::unique_ptr<GearSolid> Part(const char* name, double x0, double y0, double x1, double y1,
                                    bool metric = false)
    {
        auto g = std::make_unique<GearSolid>();
        g->m_name = name;
        g->m_profile.m_metric = metric;
        g->m_boxMinX = x0, g->m_boxMinY = y0, g->m_boxMaxX = x1, g->m_boxMaxY = y1;
        // A flag: a pole up the left side, its pennant to the right at the top.
        for (const GLPoint& p :
             {GLPoint(x0, y0), GLPoint(x0, y1), GLPoint(x1, y1), GLPoint(x0, (y0 + y1) / 2)})
            g->m_outline.Add(p);
        return g;
    }
    const Surface::Doc& LastDoc() const { return surface->docs.back(); }
    static std::vector<Op> Lines(const Surface::Page& page, COLORREF colour)
    {
        std::vector<Op> out;
        for (const Op& op : page.ops)
            if (op.kind == Op::Line && op.colour == colour) out.push_back(op);
        return out;
    }
    static bool HasLine(const std::vector<Op>& lines, int x1, int y1, int x2, int y2)
    {
        for (const Op& l : lines)
            if (l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2) return true;
        return false;
    }
    static bool HasCorner(const std::vector<Op>& lines, int x, int y)
    {
        for (const Op& l : lines)
            if ((std::abs(l.x1 - x) <= 1 && std::abs(l.y1 - y) <= 1) ||
                (std::abs(l.x2 - x) <= 1 && std::abs(l.y2 - y) <= 1))
                return true;
        return false;
    }

    COutputMan manager;
    platform::PrinterChooser previous;
    Surface* surface = nullptr;
    int asked = 0;
    bool cancel = false;
};

TEST_F(PrintGearTest, SmallPartOnOnePageTrueSizeAndUpright)
{
    auto g = Part("Flag", -1, -0.5, 1, 0.5);
    tessarina::PrintPart(*g, manager);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->docs.size(), 1u);
    EXPECT_EQ(LastDoc().name, "Flag");
    ASSERT_EQ(LastDoc().pages.size(), 1u);
    const Surface::Page& page = LastDoc().pages[0];
    // The map: one cell of an eighth of an inch, crossed.
    const std::vector<Op> map = Lines(page, 128);
    EXPECT_EQ(map.size(), 6u);
    EXPECT_TRUE(HasLine(map, 150, 100, 225, 175));
    EXPECT_TRUE(HasLine(map, 225, 100, 150, 175));
    // 600 dots an inch; the centre in the middle of the printable area, the
    // part's top up the page (smaller device y).
    const std::vector<Op> ink = Lines(page, 0);
    const int cx = 150 + 2400, cy = 100 + 3200;
    EXPECT_TRUE(HasCorner(ink, cx - 600, cy - 300));  // top of the pole
    EXPECT_TRUE(HasCorner(ink, cx + 600, cy - 300));  // the pennant's tip, top right
    EXPECT_TRUE(HasCorner(ink, cx - 600, cy + 300));  // foot of the pole
    EXPECT_FALSE(HasCorner(ink, cx + 600, cy + 300));
}

TEST_F(PrintGearTest, MetricPartScalesByTheMillimetre)
{
    auto g = Part("Metric", -25.4, -10, 25.4, 10, true);
    tessarina::PrintPart(*g, manager);
    const std::vector<Op> ink = Lines(LastDoc().pages.at(0), 0);
    EXPECT_TRUE(HasCorner(ink, 150 + 2400 + 600, 100 + 3200 - 236));
    EXPECT_TRUE(HasCorner(ink, 150 + 2400 - 600, 100 + 3200 + 236));
}

TEST_F(PrintGearTest, WidePartTilesOverTwoPagesEachCrossingItsCell)
{
    // 1.5 printable widths (8 inches each) by 0.5 printable heights.
    auto g = Part("Wide", -6, -2.5, 6, 2.5);
    tessarina::PrintPart(*g, manager);
    ASSERT_EQ(LastDoc().pages.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const std::vector<Op> map = Lines(LastDoc().pages[static_cast<size_t>(k)], 128);
        EXPECT_EQ(map.size(), 7u);  // two rows of lines, three columns, two diagonals
        EXPECT_TRUE(HasLine(map, 150, 100, 300, 100));  // the grid two cells wide
        EXPECT_TRUE(HasLine(map, 150 + 75 * k, 100, 225 + 75 * k, 175)) << k;
    }
    // The left edge on the first page, the right edge on the second, each
    // where the other page leaves off.
    const int centre = 4800;  // of the two pages' width
    EXPECT_TRUE(HasCorner(Lines(LastDoc().pages[0], 0), 150 + centre - 3600, 100 + 3200 - 1500));
    EXPECT_TRUE(
        HasCorner(Lines(LastDoc().pages[1], 0), 150 + centre + 3600 - 4800, 100 + 3200 - 1500));
}

TEST_F(PrintGearTest, PartAwayFromTheOriginIsPrintedOnItsTiles)
{
    // A plate whose box lies at positive coordinates only.
    auto g = Part("Plate", 10, 5, 12, 6);
    tessarina::PrintPart(*g, manager);
    ASSERT_EQ(LastDoc().pages.size(), 1u);
    for (const Op& l : Lines(LastDoc().pages[0], 0)) {
        EXPECT_GE(l.x1, 150);
        EXPECT_LE(l.x1, 150 + 4800);
        EXPECT_GE(l.y1, 100);
        EXPECT_LE(l.y1, 100 + 6400);
    }
    EXPECT_TRUE(HasCorner(Lines(LastDoc().pages[0], 0), 150 + 2400 - 600, 100 + 3200 - 300));
}

TEST_F(PrintGearTest, LanternPinsAndPlateHoles)
{
    auto g = Part("Lantern", -2.2, -2.2, 2.2, 2.2);
    g->m_outline.RemoveAll();
    g->m_kind = 3;
    g->m_profile.m_teeth = 8;
    g->m_profile.m_pinDiameter = 0.2;
    g->m_profile.m_pitchDiameter = 4;
    tessarina::PrintPart(*g, manager);
    std::set<int> octants;
    for (const Op& l : Lines(LastDoc().pages.at(0), 0)) {
        const double dx = l.x2 - (150 + 2400), dy = (100 + 3200) - l.y2;
        ASSERT_NEAR(std::hypot(dx, dy), 1200, 61);
        const double deg = std::atan2(dy, dx) * 180 / kPi;
        const int oct = static_cast<int>(std::lround(deg / 45.0));
        EXPECT_NEAR(deg, oct * 45.0, 3.0);
        octants.insert((oct + 8) % 8);
    }
    EXPECT_EQ(octants.size(), 8u);

    // Hole mode: hole centres and radii from the part's reference point.
    auto plate = Part("Front", 0, 0, 4, 2);
    plate->m_position = GLPoint(1, 1, 0.5);
    plate->m_pivots.Add(GLPoint(2, 1, 0.75));  // centre (1, 0), radius 0.25
    tessarina::PrintPlate(*plate, manager);
    const int cx = 150 + 2400 - 1200, cy = 100 + 3200 + 600;  // the plate's (0, 0)
    int onHole = 0;
    for (const Op& l : Lines(LastDoc().pages.at(0), 0))
        if (std::fabs(std::hypot(l.x2 - (cx + 600), l.y2 - cy) - 150) < 2) ++onHole;
    EXPECT_GT(onHole, 90);
    EXPECT_EQ(asked, 1);
}

TEST_F(PrintGearTest, EscapementPartsPrintTheirPawlPages)
{
    struct Case {
        int subKind;
        int pivots;
        size_t pages;
    };
    for (const Case c : {Case{1, 0, 2}, Case{2, 4, 4}, Case{2, 3, 1}}) {
        auto g = Part("Escape", -1, -1, 1, 1);
        g->m_kind = 9;
        g->m_profile.m_escapementKind = c.subKind;
        g->m_profile.m_escapeGeometry[9] = 0.25;
        for (int i = 0; i < c.pivots; ++i) g->m_pivots.Add(GLPoint(i, 0.5 * i));
        g->m_pawlOutline.Copy(g->m_outline);
        tessarina::PrintPart(*g, manager);
        EXPECT_EQ(LastDoc().pages.size(), c.pages) << c.subKind << " " << c.pivots;
    }
}

TEST_F(PrintGearTest, PrinterAskedOnceAndACancelSkipsEveryLaterPrint)
{
    auto a = Part("A", -1, -1, 1, 1), b = Part("B", -1, -1, 1, 1);
    tessarina::PrintPart(*a, manager);
    tessarina::PrintPart(*b, manager);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(surface->docs.size(), 2u);

    COutputMan other;
    cancel = true;
    tessarina::PrintPart(*a, other);
    tessarina::PrintPlate(*b, other);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(other.m_printRefused);
    EXPECT_FALSE(other.m_printGear.HasPrinter());
}

}  // namespace
