// The segmentation engine on small images whose regions are known: colour
// conversion, filtering, labelling, fusion by colour distance, aborts and
// memory running out.
#include "companion/photo/MeanShift.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One byte per pixel, row after row. Column w / 2 is the first with the right value: at width 24,
// columns 0 to 11 are left and 12 to 23 right. An odd width gives the right side the extra column.
std::vector<BYTE> Halves(int w, int h, BYTE left, BYTE right)
{
    std::vector<BYTE> g(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) g[static_cast<size_t>(r) * w + c] = c < w / 2 ? left : right;
    return g;
}

// Returns what GetRegions returns: the number of regions, or -1 when there is no segmentation to
// report, as the refusal tests below expect.
int Regions(msImageProcessor& e)
{
    std::vector<int> labels, counts;
    std::vector<float> modes;
    return e.GetRegions(labels, modes, counts);
}

TEST(ZarnMeanShift, UniformImagesAreOneRegionOfTheirColour)
{
    // 20 x 20 colour (above the minimum region) and 5 x 5 grey (below it).
    {
        std::vector<BYTE> rgb(20 * 20 * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = 200;
            rgb[i + 1] = 40;
            rgb[i + 2] = 90;
        }
        msImageProcessor e;
        e.SetImage(rgb.data(), COLOR, 20, 20);
        e.Segment(5, 6.5f, 100, HIGH_SPEEDUP);
        ASSERT_EQ(e.ErrorStatus, EL_OKAY) << e.ErrorMessage;
        std::vector<int> labels, counts;
        std::vector<float> modes;
        ASSERT_EQ(e.GetRegions(labels, modes, counts), 1);
        EXPECT_EQ(counts[0], 400);
        std::vector<BYTE> out(rgb.size());
        e.GetResults(out.data());
        for (size_t i = 0; i < out.size(); i += 3) {
            // Exact equality with the first pixel shows a single output colour; the check after it
            // allows one step per channel, because the way through LUV floats and back to bytes
            // can round.
            EXPECT_EQ(std::memcmp(&out[i], &out[0], 3), 0) << i;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[i + k], rgb[i + k], 1) << i;
        }
    }
    {
        // 25 pixels are fewer than the minimum of 100, but there is no neighbour to join.
        std::vector<BYTE> grey(25, 77);
        msImageProcessor e;
        e.SetImage(grey.data(), GRAYSCALE, 5, 5);
        e.Segment(3, 5.0f, 100, HIGH_SPEEDUP);
        std::vector<int> labels, counts;
        std::vector<float> modes;
        ASSERT_EQ(e.GetRegions(labels, modes, counts), 1) << "alone, a small region stays";
        EXPECT_EQ(counts[0], 25);
        // For grey input the mode is the pixel value itself, on the 0 to 255 scale.
        EXPECT_FLOAT_EQ(modes[0], 77.0f);
    }
}

TEST(ZarnMeanShift, BlackAndWhiteConvertToTheEndsOfLightness)
{
    const BYTE black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
    float luv[3];
    // Starts at ones so that the zero sum below proves LUVtoRGB wrote black.
    BYTE back[3] = {1, 1, 1};
    // Black is the delicate input: the chromaticity formulas of LUV divide by a sum of X, Y and Z
    // that is 0 here.
    msImageProcessor::RGBtoLUV(black, luv);
    EXPECT_FLOAT_EQ(luv[0], 0.0f);
    msImageProcessor::LUVtoRGB(luv, back);
    EXPECT_EQ(back[0] + back[1] + back[2], 0);
    msImageProcessor::RGBtoLUV(white, luv);
    EXPECT_NEAR(luv[0], 100.0f, 0.01f);
    msImageProcessor::LUVtoRGB(luv, back);
    for (BYTE b : back) EXPECT_GE(b, 254);
}

TEST(ZarnMeanShift, GreyImagesAreFilteredOnTheirValuesAndRoundedBack)
{
    // Two flat halves far apart in value stay two regions of exactly their values.
    const std::vector<BYTE> grey = Halves(24, 12, 50, 200);
    msImageProcessor e;
    // Height comes before width in SetImage, the reverse of Halves. Swapped, the 24 x 12 picture
    // would be read as rows of 12 and the halves would turn into stripes.
    e.SetImage(grey.data(), GRAYSCALE, 12, 24);
    e.Segment(4, 8.0f, 20, HIGH_SPEEDUP);
    ASSERT_EQ(e.ErrorStatus, EL_OKAY) << e.ErrorMessage;
    EXPECT_EQ(Regions(e), 2);
    std::vector<BYTE> out(grey.size());
    e.GetResults(out.data());
    // Exact, unlike the colour test, because grey values do not pass through LUV.
    EXPECT_EQ(out, grey);
}

TEST(ZarnMeanShift, AdjacentRegionsFuseByColourDistance)
{
    // A spatial radius of 1 leaves every pixel as it is, so only fusion decides.
    // At hr = 10 a difference of 3 weighs 0.09, four times over lightness 80.
    const struct {
        BYTE left, right;
        int regions;
    } cases[] = {{85, 88, 2}, {60, 63, 1}, {20, 40, 2}};
    // The weights are (3 / 10)^2 * 4 = 0.36 for 85 and 88, 0.09 for 60 and 63, and (20 / 10)^2 = 4
    // for 20 and 40. The same difference of 3 thus separates in the light pair and fuses in the
    // darker one, which puts the limit between 0.09 and 0.36.
    for (const auto& k : cases) {
        const std::vector<BYTE> grey = Halves(20, 10, k.left, k.right);
        msImageProcessor e;
        e.SetImage(grey.data(), GRAYSCALE, 10, 20);
        // A minimum region of 1 keeps the joining of small regions out of the result.
        e.Segment(1, 10.0f, 1, HIGH_SPEEDUP);
        ASSERT_EQ(e.ErrorStatus, EL_OKAY) << e.ErrorMessage;
        EXPECT_EQ(Regions(e), k.regions) << int(k.left) << "/" << int(k.right);
    }
}

TEST(ZarnMeanShift, SmallRegionsJoinTheirClosestNeighbour)
{
    // A 3 x 3 speck of 120 inside a ground of 100, beside a band of 200.
    std::vector<BYTE> grey = Halves(30, 20, 100, 200);
    for (int r = 8; r < 11; ++r)
        for (int c = 5; c < 8; ++c) grey[static_cast<size_t>(r) * 30 + c] = 120;
    msImageProcessor e;
    e.SetImage(grey.data(), GRAYSCALE, 20, 30);
    // At a colour radius of 4 the speck is (20 / 4)^2 = 25 away from the ground, too far to fuse
    // by colour. It joins because its 9 pixels are below the minimum of 50, and 100 is closer to
    // 120 than 200 is.
    e.Segment(1, 4.0f, 50, HIGH_SPEEDUP);
    std::vector<int> labels, counts;
    std::vector<float> modes;
    ASSERT_EQ(e.GetRegions(labels, modes, counts), 2);
    // Index 9 * 30 + 6 is the middle of the speck, 0 a ground pixel and 29 the end of the first
    // row, inside the band.
    EXPECT_EQ(labels[9 * 30 + 6], labels[0]) << "the speck went to the ground around it";
    EXPECT_NE(labels[9 * 30 + 6], labels[29]);
}

TEST(ZarnMeanShift, AnAbortBeforeTheFirstPixelStillLabelsAndKeepsTheInput)
{
    std::vector<BYTE> grey(16 * 16);
    // Columns hold 0, 9, 18 up to 135, so neighbouring columns differ and the rows are alike.
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<BYTE>(i % 16 * 9);
    // Declared before the engine, which keeps a pointer to it, so the flag outlives the engine.
    std::atomic<bool> abort{true};
    msImageProcessor e;
    e.abortFlag = &abort;
    e.SetImage(grey.data(), GRAYSCALE, 16, 16);
    e.Segment(4, 30.0f, 100, HIGH_SPEEDUP);
    EXPECT_EQ(e.ErrorStatus, EL_ERROR);
    // A column has 16 pixels, well below the minimum of 100. Sixteen regions therefore show that
    // the aborted run did not go on to join small ones.
    EXPECT_EQ(Regions(e), 16) << "one region per column value, labelled as filtered";
    std::vector<BYTE> out(grey.size());
    e.GetResults(out.data());
    EXPECT_EQ(out, grey) << "pixels the filter never reached show their own value";
}

TEST(ZarnMeanShift, RefusalsAreMessagesAndAStatus)
{
    const std::vector<BYTE> grey = Halves(20, 12, 10, 240);
    // Memory running out at each allocation in turn.
    int allocations = 0;
    {
        msImageProcessor e;
        // Grants and counts the requests of a full run; the count sets how far the loop below
        // goes.
        e.allocator = [&](std::size_t) { return ++allocations, true; };
        e.SetImage(grey.data(), GRAYSCALE, 12, 20);
        e.Segment(3, 5.0f, 10, HIGH_SPEEDUP);
        ASSERT_EQ(Regions(e), 2);
    }
    // Guards the loop: with too few allocations it would check next to nothing and still pass.
    ASSERT_GT(allocations, 5);
    for (int refused = 1; refused < allocations; ++refused) {
        int n = 0;
        msImageProcessor e;
        // Refuses the one request whose number is refused and grants the others, so each pass
        // fails at a different point of the run.
        e.allocator = [&](std::size_t) { return ++n != refused; };
        e.SetImage(grey.data(), GRAYSCALE, 12, 20);
        e.Segment(3, 5.0f, 10, HIGH_SPEEDUP);
        EXPECT_EQ(Regions(e), -1) << refused;
        EXPECT_EQ(e.ErrorStatus, EL_ERROR) << refused;
        // Searches within the message, because the text before these words may differ with the
        // place that failed.
        EXPECT_NE(std::strstr(e.ErrorMessage, "Not enough memory"), nullptr) << e.ErrorMessage;
    }
    // Bad sizes, no kernel, no output buffer.
    msImageProcessor flat;
    flat.SetImage(grey.data(), GRAYSCALE, 0, 20);
    EXPECT_STREQ(flat.ErrorMessage,
                 "MeanShift::DefineLInput Error: Lattice defined using zero or "
                 "negative height and/or width.");
    msImageProcessor none;
    // Segment without a SetImage before it must be refused with a message, and afterwards
    // GetRegions has nothing to give.
    none.Segment(3, 5.0f, 10, HIGH_SPEEDUP);
    EXPECT_STREQ(none.ErrorMessage,
                 "msImageProcessor::Segment Error: Kernel corrupt or undefined.");
    EXPECT_EQ(Regions(none), -1);
    msImageProcessor radii;
    radii.SetImage(grey.data(), GRAYSCALE, 12, 20);
    // The image is accepted here, so the refusal comes from the spatial radius of 0 alone.
    radii.Segment(0, 5.0f, 10, HIGH_SPEEDUP);
    EXPECT_STREQ(radii.ErrorMessage,
                 "msImageProcessor::LFilter Error: sigmaS and/or sigmaR is zero or negative.");
    // Called after the refused Segment on the same engine, so the later message must replace the
    // earlier one.
    radii.GetResults(nullptr);
    EXPECT_STREQ(radii.ErrorMessage,
                 "msImageProcessor::GetResults Error: Output image buffer is NULL.");
}

}  // namespace
