/*
 * Synthetic photo sets, uniform, patterned or of a lit dome, go through ComputeGradientField,
 * which turns four grey images into one record per grid cell: slopes in x and y, and a weight in
 * z. Further checks feed such records to CGradientIntegrator for heights or to MakeNormalMapPixels
 * for grey maps. The grid size and the projection matrix are tested on their own. Each test builds
 * its own input, so they share no state and can run in any order.
 */
#include "main/exchange/PhotometricNormals.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "main/exchange/GradientIntegrator.h"
#include "main/exchange/tests/LitDome.h"

namespace {

using tessarin::ComputeGradientField;
using tessarin::NormalOptions;

// Owns the pixels that Set() merely points into. A Photos must outlive each PhotoSet taken from
// it, and refilling px calls for a new Set().
struct Photos {
    int w, h;
    std::array<std::vector<BYTE>, 4> px;
    tessarin::PhotoSet Set() const
    {
        return {px[0].data(), px[1].data(), px[2].data(), px[3].data()};
    }
};

// Four photos, each one grey level all over, or a pattern repeated in all four.
Photos Uniform(int w, int h, std::array<int, 4> levels)
{
    Photos p{w, h, {}};
    for (size_t k = 0; k < 4; ++k)
        p.px[k].assign(static_cast<size_t>(w) * h, static_cast<BYTE>(levels[k]));
    return p;
}

Photos Identical(int w, int h)
{
    Photos p{w, h, {}};
    for (auto& im : p.px) {
        im.resize(static_cast<size_t>(w) * h);
        // Values run from 20 to 219, clear of black and full white: pixel 1 gives 57, pixel 6
        // gives 222 % 200 + 20 = 42. Neighbours differ strongly, so brightness changes inside a
        // photo must not be taken for slope.
        for (size_t i = 0; i < im.size(); ++i) im[i] = static_cast<BYTE>((i * 37) % 200 + 20);
    }
    return p;
}

TEST(PhotometricNormals, GridFollowsResolutionAndAspect)
{
    // Without the full flag the grid is 150 wide and the height follows the aspect, cut to a whole
    // number: 480 * 150 / 640 = 112.5 gives 112, and 400 * 150 / 200 gives 300.
    struct Case {
        int w, h;
        bool full;
        int gw, gh;
    } cases[] = {{640, 480, false, 150, 112},
                 {640, 480, true, 640, 480},
                 {300, 300, false, 150, 150},
                 {200, 400, false, 150, 300}};
    for (const Case& c : cases) {
        tessarin::GridSize g = tessarin::ProcessingGrid(c.w, c.h, c.full);
        EXPECT_EQ(g.width, c.gw) << c.w << "x" << c.h;
        EXPECT_EQ(g.height, c.gh) << c.w << "x" << c.h;
    }
}

TEST(PhotometricNormals, IdenticalPhotosAreFlatTrustedAndConsistent)
{
    Photos p = Identical(64, 48);
    // The photos are twice as wide and high as the grid, so reduction to cells is covered as well.
    auto field = ComputeGradientField(p.Set(), 64, 48, {32, 24}, NormalOptions{});
    ASSERT_EQ(field.records.size(), 32u * 24u);
    for (const GLPoint& g : field.records) {
        EXPECT_NEAR(g.x, 0.0, 1e-9);
        EXPECT_NEAR(g.y, 0.0, 1e-9);
        EXPECT_EQ(g.z, 1.0);
    }
    EXPECT_EQ(tessarin::PhotoConsistency(p.Set(), 64, 48), 0.0);
    // Flat slopes integrate to a flat field.
    CGradientIntegrator integ;
    std::vector<double> heights;
    // The records carry no dimensions, so the width and height passed here must multiply to their
    // count.
    integ.Integrate(field.records, heights, 32, 24);
    for (double v : heights) EXPECT_NEAR(v, 0.0, 1e-6);
}

TEST(PhotometricNormals, FacingComponentAddsThePhotosWhicheverSignItCameWith)
{
    // Each row belongs to one photo and each column to one component; the columns are orthonormal,
    // as the components of a decomposition are.
    Eigen::Matrix4d v;
    // Columns: facing, photo 1 over photo 3, photo 4 over photo 2, the rest.
    v << 0.5, 0.5, 0.5, 0.5,   //
        0.5, 0.5, -0.5, -0.5,  //
        0.5, -0.5, -0.5, 0.5,  //
        0.5, -0.5, 0.5, -0.5;
    tessarin::ComponentSigns signs, negatedSigns;
    const Eigen::Matrix4d p = tessarin::ProjectionFromComponents(v, signs);
    Eigen::Matrix4d negated = v;
    // A decomposition may return a component with either sign, so a flipped first column has to
    // lead to the same projection.
    negated.col(0) = -negated.col(0);
    const Eigen::Matrix4d q = tessarin::ProjectionFromComponents(negated, negatedSigns);
    EXPECT_TRUE(p.isApprox(q, 1e-12));
    // A positive sum means that the four photos add up in the facing row instead of being
    // subtracted.
    EXPECT_GT(p.row(0).sum(), 0.0);
    EXPECT_TRUE(signs.flipRight);
    EXPECT_TRUE(signs.flipTop);
}

TEST(PhotometricNormals, SaturatedShadingStaysWhite)
{
    // Four white photos project to a length of 2: 256 would wrap to black in a byte.
    Photos p = Uniform(16, 16, {255, 255, 255, 255});
    auto field = ComputeGradientField(p.Set(), 16, 16, {16, 16}, NormalOptions{false});
    for (BYTE b : field.shading) EXPECT_EQ(b, 255);
    p = Uniform(16, 16, {0, 0, 0, 0});
    // Assigning p replaced its buffers, hence the fresh Set(). Black photos project to a zero
    // vector, which has no direction, and the cells must still come out with shading 0 and full
    // weight.
    field = ComputeGradientField(p.Set(), 16, 16, {16, 16}, NormalOptions{});
    for (size_t i = 0; i < field.records.size(); ++i) {
        EXPECT_EQ(field.shading[i], 0);
        EXPECT_EQ(field.records[i].z, 1.0);
    }
}

TEST(PhotometricNormals, ThresholdDampsOrDropsSteepCells)
{
    exchangetest::LitDome dome = exchangetest::MakeLitDome(96, 72);
    const tessarin::GridSize grid{96, 72};
    // A threshold of 10 lies above every slope of the dome, so nothing changes. At 0.1 the steep
    // cells are either dropped, with zeroNoise, or damped without it.
    struct Case {
        double threshold;
        bool zeroNoise;
    } cases[] = {{10.0, true}, {0.1, true}, {0.1, false}};
    for (const Case& c : cases) {
        NormalOptions o;
        o.threshold = c.threshold;
        o.zeroNoise = c.zeroNoise;
        auto field = ComputeGradientField(dome.Set(), 96, 72, grid, o);
        int dropped = 0, damped = 0, kept = 0;
        for (const GLPoint& g : field.records) {
            const double m = std::hypot(g.x, g.y);
            // The weight alone sorts the cells: 0 is dropped, between 0 and 1 is damped, 1 is
            // kept. A dropped cell must also have lost its slopes.
            if (g.z == 0.0) {
                EXPECT_EQ(m, 0.0);
                ++dropped;
            } else if (g.z < 1.0) {
                EXPECT_GT(m, c.threshold);
                // The weight falls as the slope exceeds the threshold: at 0.1, a slope of 0.6
                // gives 1 / 1.5, about 0.67. At the threshold itself the formula gives 1, so there
                // is no jump between kept and damped cells.
                EXPECT_NEAR(g.z, 1.0 / (m + 1.0 - c.threshold), 1e-12);
                ++damped;
            } else {
                EXPECT_LE(m, c.threshold);
                ++kept;
            }
        }
        if (c.threshold == 10.0) {
            EXPECT_EQ(dropped + damped, 0);
        } else if (c.zeroNoise) {
            EXPECT_GT(dropped, 0);
            EXPECT_EQ(damped, 0);
        } else {
            EXPECT_EQ(dropped, 0);
            EXPECT_GT(damped, 0);
        }
        // Even the low threshold has to leave some cells untouched, or the checks on kept cells
        // would pass without testing anything.
        EXPECT_GT(kept, 0);
    }
}

TEST(PhotometricNormals, FisheyeSlidersBendTowardsTheEdgesOnlyWhenRaised)
{
    // The four levels differ from each other but not across the picture, so the slope is the same
    // in each cell and a later difference can come from the sliders alone.
    Photos p = Uniform(40, 30, {140, 90, 60, 110});
    NormalOptions o;
    auto flat = ComputeGradientField(p.Set(), 40, 30, {40, 30}, o);
    for (const GLPoint& g : flat.records) {
        EXPECT_DOUBLE_EQ(g.x, flat.records[0].x);
        EXPECT_DOUBLE_EQ(g.y, flat.records[0].y);
    }
    o.fisheyeX = 60.0;
    o.fisheyeY = 60.0;
    auto bent = ComputeGradientField(p.Set(), 40, 30, {40, 30}, o);
    // Records 0 and 39 are the two ends of the first row; record 40 * 29 below starts the last
    // row, so each slider is checked along its own axis.
    EXPECT_NE(bent.records[0].x, bent.records[39].x);
    EXPECT_NE(bent.records[0].y, bent.records[40 * 29].y);
}

TEST(PhotometricNormals, NormalMapsStretchEachSideAndLeaveEmptyOnesBlack)
{
    // No record has a positive y: map 2 gets nothing.
    const std::vector<GLPoint> records = {
        {-1, 0, 1, 0}, {-0.5, 0, 1, 0}, {0.25, -0.25, 1, 0}, {0, -2, 1, 0}, {0, 0, 0, 0}};
    // The maps take, in order, negative x, positive y, positive x and negative y. Each is scaled
    // by its own largest value, which is why 0.25 reaches 255 in maps[2] just as -2 does in
    // maps[3].
    auto maps = tessarin::MakeNormalMapPixels(records);
    EXPECT_EQ(*std::max_element(maps[0].begin(), maps[0].end()), 255);
    EXPECT_EQ(maps[0][0], 255);
    EXPECT_GT(maps[0][1], 0);
    EXPECT_LT(maps[0][1], 255);
    // A side without values has a maximum of 0 and must stay black instead of being scaled by it.
    EXPECT_EQ(*std::max_element(maps[1].begin(), maps[1].end()), 0);
    EXPECT_EQ(maps[2][2], 255);
    EXPECT_EQ(maps[3][3], 255);
    EXPECT_GT(maps[3][2], 0);
    for (const auto& m : maps) EXPECT_EQ(m[4], 0);
}

TEST(PhotometricNormals, LitDomeIntegratesToARaisedMiddle)
{
    exchangetest::LitDome dome = exchangetest::MakeLitDome(160, 120);
    const tessarin::GridSize grid = tessarin::ProcessingGrid(160, 120, false);
    auto field = ComputeGradientField(dome.Set(), 160, 120, grid, NormalOptions{});
    CGradientIntegrator integ;
    std::vector<double> h;
    integ.Integrate(field.records, h, grid.width, grid.height);
    // Heights are stored row by row, so a cell is found at row * width + column.
    const double middle = h[static_cast<size_t>(grid.height / 2) * grid.width + grid.width / 2];
    // Two cells in from both edges, not the outermost cell.
    const double corner = h[static_cast<size_t>(2) * grid.width + 2];
    EXPECT_GT(middle - corner, 2.0);
    // The top need not be exactly central: with a peak of 20, a middle of 18 still passes.
    EXPECT_GE(middle, 0.9 * *std::max_element(h.begin(), h.end()));
    EXPECT_GT(tessarin::PhotoConsistency(dome.Set(), 160, 120), 10.0);
}

}  // namespace
