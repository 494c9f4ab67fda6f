// The laser job's files: the motion text of the four patterns (golden lines,
// the raster rows stepped to before their pass), the image file's header as
// bytes, the stem rule, and every pattern through LinuxCNC's interpreter with
// its arcs starting and ending on one radius.
#include "main/exchange/LaserJob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"

namespace {

// The newline at the end of the text adds no empty entry, so the size is the number of lines
// written and back() is the closing M5M30.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

// s is taken by value because LaserMotionText may write a repaired step-over back into its
// argument. The change ends in this copy, so literals can be passed.
std::string Motion(int pattern, double w, double h, double s, double r = 10.0)
{
    return tessarin::LaserMotionText(pattern, w, h, s, r);
}

TEST(LaserJob, RasterPassesRunOnEveryRowAfterSteppingToIt)
{
    // Rows lie at 0, 0.2 and 0.4; the next, 0.6, would be beyond the height of 0.5. With a ramp of
    // 1 the passes run between -1 and 11.
    EXPECT_EQ(Motion(tessarin::kRasterXY, 10, 0.5, 0.2, 1),
              "G1X-1.000\nY 0.00  \nG1X11.000\nY 0.20  \nG1X-1.000\nY 0.40  \nG1X11.000\n"
              "M5M30 \n");
    EXPECT_EQ(Motion(tessarin::kRasterYX, 0.5, 10, 0.2, 1),
              "G1Y-1.000\nX 0.00  \nG1Y11.000\nX 0.20  \nG1Y-1.000\nX 0.40  \nG1Y11.000\n"
              "M5M30 \n");

    const std::vector<std::string> l = Lines(Motion(tessarin::kRasterXY, 100, 50, 0.2, 10));
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 6),
              (std::vector<std::string>{"G1X-10.000", "Y 0.00  ", "G1X110.000", "Y 0.20  ",
                                        "G1X-10.000", "Y 0.40  "}));
    int rows = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // the lines that step to a row.
    for (const std::string& s : l) rows += s.rfind("Y ", 0) == 0;
    EXPECT_EQ(rows, 250);
    // One lead-in, a step and a pass for each of the 50 / 0.2 = 250 rows, and the closing line.
    ASSERT_EQ(l.size(), 1u + 2u * 250u + 1u);
    EXPECT_EQ(l[l.size() - 3], "Y 49.80  ");
    EXPECT_EQ(l[l.size() - 2], "G1X-10.000") << "the last row is engraved too";
    EXPECT_EQ(l.back(), "M5M30 ");

    // No height: the lead-in alone.
    EXPECT_EQ(Motion(tessarin::kRasterXY, 100, 0, 0.2, 10), "G1X-10.000\nM5M30 \n");
}

TEST(LaserJob, TheSpiralStartsAtTheCentreAndTheCirclesStopBeforeTheCorner)
{
    double s = 0.2;
    const std::vector<std::string> spiral = Lines(Motion(tessarin::kSpiral, 100, 50, s));
    ASSERT_GE(spiral.size(), 3u);
    EXPECT_EQ(spiral[0], "G0X50.000Y25.000 G90.1");
    // The arc's centre (50.025, 25.043) is about 0.05 from both (50, 25) and (50.050, 25), so
    // start and end lie on one circle.
    EXPECT_EQ(spiral[1], "G3X50.050 Y25.000 I50.025 J25.043 ");
    EXPECT_EQ(spiral.back(), "M5M30 ");

    // A step-over of 0 is taken as 0.1, and handed back.
    s = 0.0;
    // Called directly, since Motion would keep the repaired value in its own copy.
    tessarin::LaserMotionText(tessarin::kSpiral, 10, 10, s, 0.0);
    EXPECT_DOUBLE_EQ(s, 0.1);

    s = 1.0;
    const std::vector<std::string> c = Lines(Motion(tessarin::kCircles, 10, 10, s));
    // Radii start at 0.05 and grow by the step-over of 1. The corner is hypot(5, 5) = 7.07 from
    // the centre, so 7.05 is the last of eight. Each circle takes three lines, a move to its right
    // side and two half arcs.
    ASSERT_EQ(c.size(), 1u + 8u * 3u + 1u);
    EXPECT_EQ(c[0], "G0X5.000Y5.000 G90.1");
    EXPECT_EQ(c[1], "G0X5.050 Y5.000 ");
    EXPECT_EQ(c[2], "G3X4.950 Y5.000 I5.000 J5.000 ");
    EXPECT_EQ(c[3], "G3X5.050 Y5.000 I5.000 J5.000 ");
    for (int k = 0; k < 8; ++k) {
        char want[64];
        std::snprintf(want, sizeof want, "G0X%.3f Y5.000 ", 5.0 + 0.05 + k);
        EXPECT_EQ(c[1 + 3 * k], want) << k;
    }
    EXPECT_EQ(c[22], "G0X12.050 Y5.000 ") << "radius 7.05, the last below 7.07";
    EXPECT_EQ(c.back(), "M5M30 ");

    // An unknown pattern gives no text at all, not even the closing line.
    EXPECT_EQ(Motion(-1, 10, 10, s), "");
}

TEST(LaserJob, TheImageFileHasItsHeaderThenThePicture)
{
    const BYTE picture[2] = {7, 9};
    const std::string bytes = tessarin::DimFileBytes(picture, 2, 1, 100.0, 50.0, 3);
    // Little-endian throughout: width and height in 4 bytes each, the two output sizes as 8-byte
    // doubles, then the pattern. The picture starts at byte 36.
    const unsigned char want[] = {2, 0, 0, 0, 1, 0, 0,    0,                             // 2 x 1
                                  0, 0, 0, 0, 0, 0, 0x59, 0x40,                          // 100.0
                                  0, 0, 0, 0, 0, 0, 0x49, 0x40,                          // 50.0
                                  3, 0, 0, 0, 0, 0, 0,    0,    0x77, 0x77, 0x77, 0x77,  // pattern
                                  7, 9};
    // The length is passed because the header has zero bytes, and a plain C string would end at
    // the first of them.
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(want), sizeof want));
    EXPECT_EQ(tessarin::kDimHeaderBytes, 36u);
}

TEST(LaserJob, TheStemLosesOnlyAnExtensionOfTheFileItself)
{
    // Only the last dot after the last slash starts an extension: D.1/job keeps its folder's dot,
    // and a.b.c loses just .c.
    const struct {
        const char* path;
        const char* stem;
    } cases[] = {{"D/job.nc", "D/job"},
                 {"D/job", "D/job"},
                 {"D.1/job", "D.1/job"},
                 {"D.1/job.tap", "D.1/job"},
                 {"/home/m/a.b.c", "/home/m/a.b"}};
    for (const auto& c : cases) EXPECT_EQ(tessarin::JobStem(c.path), CString(c.stem)) << c.path;
}

// Each G3 in absolute-centre mode ends where it starts: on one circle around I J.
void ExpectArcsOnOneRadius(const std::string& text)
{
    // The position is carried from line to line, because an arc's start is written nowhere but in
    // the move before it.
    double x = 0, y = 0;
    int arcs = 0;
    for (const std::string& l : Lines(text)) {
        double nx = x, ny = y, i = 0, j = 0;
        if (std::sscanf(l.c_str(), "G3X%lf Y%lf I%lf J%lf", &nx, &ny, &i, &j) == 4) {
            const double r0 = std::hypot(x - i, y - j), r1 = std::hypot(nx - i, ny - j);
            // Coordinates have three decimals, so each can be off by 0.0005 and the two radii may
            // differ slightly even for a correct arc.
            EXPECT_NEAR(r0, r1, 0.002) << l;
            ++arcs;
        } else {
            // A line that does not match leaves nx and ny at the old position.
            std::sscanf(l.c_str(), "G0X%lf Y%lf", &nx, &ny);  // with or without the space
        }
        x = nx;
        y = ny;
    }
    // Without this, a text with no arcs would pass unchecked.
    EXPECT_GT(arcs, 0);
}

// The step-overs include the repaired 0.1 and the inch default 0.01, whose
// first spiral chords are longer than the radius they are to run on.
TEST(LaserJob, Rs274AcceptsEveryPatternWithAFeedInFront)
{
    platform::testing::TempDir dir;
    const struct {
        int pattern;
        double s;
    } jobs[] = {{tessarin::kRasterXY, 0.2}, {tessarin::kRasterYX, 0.2}, {tessarin::kSpiral, 0.2},
                {tessarin::kSpiral, 0.1},   {tessarin::kSpiral, 0.01},  {tessarin::kCircles, 0.2}};
    for (const auto& job : jobs) {
        const int pattern = job.pattern;
        double s = job.s;
        std::string text = Motion(pattern, 40, 20, s);
        // The raster patterns are left out because they have no arcs.
        if (pattern >= tessarin::kSpiral) ExpectArcsOnOneRadius(text);
        std::string crlf;
        // Turns the line ends into CR LF, as in the file the module writes.
        for (char ch : text) {
            if (ch == '\n') crlf += '\r';
            crlf += ch;
        }
        const std::string path = dir.path() + "/job.tap";
        ASSERT_TRUE(platform::WriteWholeFileAtomic(path.c_str(), crlf));
        // The job carries no feed: the machine's own comes first.
        const platform::testing::Rs274Run run = platform::testing::RunRs274(path, {"F1000"});
        ASSERT_EQ(run.exitCode, 0) << pattern << ": " << run.messages;
        int moves = 0;
        for (const auto& call : run.motion)
            moves += call.name == "STRAIGHT_FEED" || call.name == "ARC_FEED";
        // Accepting the file is not enough: a job whose moves were skipped would also end with
        // exit code 0.
        EXPECT_GT(moves, 10) << pattern;
    }
}

}  // namespace
