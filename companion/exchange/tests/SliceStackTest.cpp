// What is read back of a slice stack: records to the end marker and no
// further than the bytes hold, the layers counted, the overlay's choice of
// contours, unwrapped rings, and the CLI text written from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "companion/exchange/SliceStack.h"
#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace {

// Builds slice stacks byte by byte and checks what ReadSliceStack, OverlayContours, UnwrapRings
// and the CLI writer make of them. Record and kEnd are joined into files that are whole, cut short
// or carry bad numbers, and the reader must keep the records before the first bad one. UnitSquare
// supplies the contour for both the reading and the text tests, so its five points, the last
// repeating the first, appear in the expected counts. The tests share no state and can run in any
// order.
std::string Record(double z, const std::vector<GLPoint>& pts)
{
    // A record is the height in 8 bytes, the point count in 4, then the points as they lie in
    // memory. With 32 bytes a point, a unit square takes 12 + 5 × 32 = 172 bytes.
    std::string s(8, '\0');
    std::memcpy(s.data(), &z, 8);
    const std::int32_t n = static_cast<std::int32_t>(pts.size());
    s.append(reinterpret_cast<const char*>(&n), 4);
    s.append(reinterpret_cast<const char*>(pts.data()), pts.size() * sizeof(GLPoint));
    return s;
}

// The length must be given: the literal begins with a zero byte, and a string built without it
// would end there and be empty.
const std::string kEnd("\x00\x00\x00\x00\x00\x38\x8f\xc0", 8);

std::vector<GLPoint> UnitSquare(double z, bool clockwise = false)
{
    std::vector<GLPoint> p = {{0, 0, z, 0}, {1, 0, z, 0}, {1, 1, z, 0}, {0, 1, z, 0}, {0, 0, z, 0}};
    if (clockwise) std::reverse(p.begin(), p.end());
    return p;
}

TEST(SliceStackRead, RecordsLayersAndWhereAFileStopsBeingTrusted)
{
    // The heights run 1, 1, 2, 1, 3. A layer is counted whenever the height differs from the
    // record before, which gives 4, and the record without points still counts.
    const std::string good = Record(1, UnitSquare(1)) + Record(1, UnitSquare(1)) +
                             Record(2, UnitSquare(2)) + Record(1, UnitSquare(1)) + Record(3, {}) +
                             kEnd + "trailing bytes not read";
    SliceStack s = ReadSliceStack(good);
    EXPECT_TRUE(s.complete);
    ASSERT_EQ(s.records.size(), 5u);
    EXPECT_EQ(s.layers, 4) << "a repeated height is one layer, a returning one counts again";
    EXPECT_EQ(s.records[2].points, UnitSquare(2));

    EXPECT_TRUE(ReadSliceStack(kEnd).records.empty());
    EXPECT_TRUE(ReadSliceStack(kEnd).complete);
    EXPECT_EQ(ReadSliceStack(kEnd).layers, 0);

    std::string hugeCount = Record(1, UnitSquare(1)) + Record(2, {});
    const std::int32_t n = 0x7fffffff;
    // The count is the last four bytes of an empty record, so this claims 0x7fffffff points with
    // no bytes behind them.
    std::memcpy(hugeCount.data() + hugeCount.size() - 4, &n, 4);
    const double nan = std::nan("");
    std::string nanHeight = Record(1, UnitSquare(1)) + Record(nan, UnitSquare(1)) + kEnd;
    std::string inf = Record(1, UnitSquare(1)) + Record(INFINITY, {}) + kEnd;
    // 200 bytes hold the first record's 172, then the second one's 12-byte head and only half of
    // its first point.
    const std::string cut = (Record(1, UnitSquare(1)) + Record(2, UnitSquare(2))).substr(0, 200);
    for (const std::string& bad : {hugeCount, nanHeight, inf, cut}) {
        s = ReadSliceStack(bad);
        EXPECT_FALSE(s.complete);
        ASSERT_EQ(s.records.size(), 1u) << "what came before stays";
        EXPECT_EQ(s.records[0].points, UnitSquare(1));
    }
    platform::testing::TempDir dir;
    EXPECT_TRUE(ReadSliceStackFile(dir.File("missing.dat")).records.empty());
}

TEST(SliceStackOverlay, AtMostAboutThreeHundredContoursFirstIncluded)
{
    const struct {
        size_t n;
        size_t drawn;
    } cases[] = {{1, 1}, {250, 250}, {300, 300}, {3000, 300}, {301, 300}};
    for (const auto& c : cases) {
        const std::vector<int> counts(c.n, 5);
        const std::vector<int> drawn = OverlayContours(counts);
        EXPECT_EQ(drawn.size(), c.drawn) << c.n;
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0], 0);
    }
    // The picks are spread evenly: 300 out of 3000 is every tenth, so index 1 is contour 10 and
    // index 299 is contour 2990.
    const std::vector<int> spread = OverlayContours(std::vector<int>(3000, 5));
    EXPECT_EQ(spread[1], 10);
    EXPECT_EQ(spread.back(), 2990);
    EXPECT_TRUE(OverlayContours({}).empty());
    EXPECT_EQ(OverlayContours({0, 0, 4}), std::vector<int>{2}) << "empty contours are not drawn";
}

TEST(SliceStackUnwrap, RingsBecomeFlatLayers)
{
    const double r = 10.0;
    const std::vector<std::vector<GLPoint>> rings = {
        {{0, 1, -r, 0}, {r, 2, 0, 0}, {-r, 3, 0, 0}, {0, 4, r, 0}},
        {{0, 0, -10.0000003, 0}},  // within the tolerance: the same layer
        {{0, 0, -10.000001, 0}},   // beyond it: a new layer
        {},
    };
    // Each point turns into arc length, height along y and radius. The angle starts at -z and
    // grows toward +x, so (r, 2, 0) lands at a quarter turn, π/2 × 10, and (-r, 3, 0) at minus
    // that. An empty ring keeps its place in the list but adds no layer.
    const UnwrappedRings u = UnwrapRings(rings);
    ASSERT_EQ(u.contours.size(), 4u);
    EXPECT_EQ(u.layers, 2);
    EXPECT_NEAR(u.maxCircumference, 2 * std::numbers::pi * 10.000001, 1e-9);
    const auto& flat = u.contours[0];
    ASSERT_EQ(flat.size(), 4u);
    const double q = std::numbers::pi / 2 * r;
    const GLPoint expected[4] = {{0, 1, r, 0}, {q, 2, r, 0}, {-q, 3, r, 0}, {2 * q, 4, r, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(flat[i].x, expected[i].x, 1e-12) << i;
        EXPECT_EQ(flat[i].y, expected[i].y);
        EXPECT_EQ(flat[i].z, r);
        EXPECT_EQ(flat[i].w, 0.0);
    }
    EXPECT_TRUE(u.contours[3].empty());
}

TEST(CliFile, GoldenTextOfSquares)
{
    const std::vector<GLPoint> ccw = UnitSquare(1), cw = UnitSquare(1, true);
    const std::string head =
        "$$HEADERSTART\r\n   $$ASCII\r\n$$UNITS / 1.0 \r\n   $$DATE / 010118 \r\n"
        "$$LAYERS / 1 \r\n$$HEADEREND\r\n$$GEOMETRYSTART\r\n";
    // The third argument picks the unit line, 1.0 for true and 25.4 for false. In the polyline
    // line come the contour's number, 1 for counter-clockwise or 0 for clockwise, and the point
    // count.
    EXPECT_EQ(CliText({{1.0, &ccw}}, 1, true, false),
              head +
                  "$$LAYER / 1.0000 \r\n$$POLYLINE / 1,1,5, 0.0000, 0.0000, 1.0000, 0.0000, "
                  "1.0000, 1.0000, 0.0000, 1.0000, 0.0000, 0.0000\r\n$$GEOMETRYEND \r\n");
    const std::vector<GLPoint> none;
    const std::string two = CliText({{1.0, &ccw}, {1.0, &cw}, {1.0, &none}}, 1, false, false);
    EXPECT_NE(two.find("$$UNITS / 25.4 \r\n"), std::string::npos);
    EXPECT_EQ(two.find("$$LAYER /"), two.rfind("$$LAYER /")) << "one layer line for both";
    EXPECT_NE(two.find("$$POLYLINE / 2,0,5, 0.0000, 0.0000, 0.0000, 1.0000"), std::string::npos);
    EXPECT_EQ(two.find("$$POLYLINE / 3"), std::string::npos) << "no line for an empty contour";

    // Cylindrical layers change only past the ring tolerance.
    const std::string rings =
        CliText({{10.0, &ccw}, {10.0000003, &ccw}, {10.000001, &ccw}}, 2, true, true);
    size_t layers = 0;
    // Searching again from one past the last match keeps the loop from finding the same line
    // forever.
    for (size_t at = rings.find("$$LAYER /"); at != std::string::npos;
         at = rings.find("$$LAYER /", at + 1))
        ++layers;
    EXPECT_EQ(layers, 2u);

    platform::testing::TempDir dir;
    const CString path = dir.File("out.cli");
    ASSERT_TRUE(WriteCliFile(path, two));
    std::string back;
    ASSERT_TRUE(platform::ReadWholeFile(path, back));
    EXPECT_EQ(back, two);
}

}  // namespace
