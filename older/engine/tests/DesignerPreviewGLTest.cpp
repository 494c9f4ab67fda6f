// The designer preview of one gear, drawn off screen: placement beside its
// mate, the outline, decoration and escapement parts on pixels, the pawl's
// riding radius, the reference circles in their colours and the column of
// parameter text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "older/engine/DesignerPreview.h"
#include "older/engine/GearProfile.h"
#include "older/engine/Services.h"
#include "older/engine/ToothSystem.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr double kPi = 3.1415926538;
// 240 pixels over 120 units make two pixels per unit, so a search of two pixels reaches about one
// unit.
constexpr int kSide = 240;
constexpr double kHalf = 60.0;  // the frame shows x, y in -60 .. 60

struct Line {
    int line, column;
    std::string text;
    // Needed by EXPECT_EQ, which compares whole lines in the text test.
    bool operator==(const Line& o) const
    {
        return line == o.line && column == o.column && text == o.text;
    }
};

// The view's overlay text written down, and the document's circle options.
struct PreviewServices : tessarina::Services {
    // The object installs itself as the engine's services for its lifetime and takes itself out
    // again on destruction, so no pointer to a dead recorder stays behind between tests.
    PreviewServices() { tessarina::SetServices(this); }
    ~PreviewServices() override { tessarina::SetServices(nullptr); }
    void DrawScreenText(int line, int column, const CString& text) override
    {
        lines.push_back({line, column, text.GetString()});
    }
    PreviewCircles GetPreviewCircles() override { return circles; }
    // Matches the start of a line: rfind with position 0 can find the prefix at index 0 or not at
    // all. The first match wins. The pointer goes into the vector and is invalid once lines is
    // cleared or grows.
    const Line* Find(const std::string& prefix) const
    {
        for (const Line& l : lines)
            if (l.text.rfind(prefix, 0) == 0) return &l;
        return nullptr;
    }
    // Lines pile up over successive draws, so a test that draws again must clear them before it
    // checks rows or counts.
    std::vector<Line> lines;
    PreviewCircles circles;
};

struct Rgb {
    int r, g, b;
};

// GoogleTest builds a new fixture for each test, so recorded lines and circle options start
// afresh. The services are declared after the context and are therefore removed before it is
// destroyed.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is drawn
        // without a current context.
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
    }
    // Clears to mid grey so that black and white lines both stand out, and resets both matrices so
    // that one frame cannot shift the next. The profile is not const because drawing writes its
    // centre distance.
    platform::Image Draw(GearProfile& p)
    {
        glViewport(0, 0, kSide, kSide);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kHalf, kHalf, -kHalf, kHalf, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        DrawGearProfile(p);
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    }
    // A pixel of that colour within two pixels of (x, y).
    static bool Near(const platform::Image& img, double x, double y, Rgb c)
    {
        const int px = static_cast<int>((x + kHalf) / (2 * kHalf) * kSide);
        // Rows are counted from the top of the image, so y is flipped: y = 20 gives (60 - 20) /
        // 120 * 240 = row 80, while y = -20 gives row 160.
        const int py = static_cast<int>((kHalf - y) / (2 * kHalf) * kSide);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int cx = px + dx, cy = py + dy;
                if (cx < 0 || cy < 0 || cx >= kSide || cy >= kSide) continue;
                const unsigned char* q = img.Pixel(cx, cy);
                // The tolerance of 8 per channel absorbs rounding of the colours, such as 0.5 grey
                // stored as 127 or 128. It still keeps the closest pairs apart: pink and white
                // differ by 25 in green and blue, the rod and black by 64 in red.
                if (std::abs(q[0] - c.r) < 8 && std::abs(q[1] - c.g) < 8 &&
                    std::abs(q[2] - c.b) < 8)
                    return true;
            }
        return false;
    }
    // Scans the whole frame, which lets a test claim that a colour appears nowhere; Near can speak
    // for one spot at a time.
    static int Count(const platform::Image& img, Rgb c)
    {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const unsigned char* q = img.Pixel(x, y);
                n += std::abs(q[0] - c.r) < 8 && std::abs(q[1] - c.g) < 8 &&
                     std::abs(q[2] - c.b) < 8;
            }
        return n;
    }
    platform::OffscreenContext m_ctx{kSide, kSide};
    PreviewServices m_services;
};

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGreen{0, 255, 0}, kCyan{0, 255, 255},
    kBlue{0, 0, 255}, kRed{255, 0, 0}, kPink{255, 230, 230}, kRod{64, 0, 0}, kGrey{128, 128, 128};

// Appends to the list without clearing it, so callers that replace an outline call RemoveAll
// first. The first point is (cx + r, cy), and the start is not repeated at the end.
void Circle(CArray<GLPoint>& l, double r, double cx = 0, double cy = 0, int n = 90)
{
    for (int i = 0; i < n; ++i)
        l.Add(GLPoint(cx + r * std::cos(2 * kPi * i / n), cy + r * std::sin(2 * kPi * i / n)));
}

// A 20-tooth involute gear of module 2 with a round outline for the pixels.
void Involute(GearProfile& p)
{
    // The values agree with one another: pitch diameter 20 * 2 = 40, diametral pitch 25.4 / 2 =
    // 12.7, base diameter 40 cos 20 = 37.5877, root diameter 40 - 2 * 2.5 = 35, outside radius 20
    // + 2 = 22. Change one and the expected texts and circles below change too.
    p.m_teeth = 20;
    p.m_module = 2;
    p.m_diametralPitch = 12.7;
    p.m_pressureAngle = 20;
    p.m_pitchDiameter = p.m_refPitchDiameter = 40;
    p.m_baseDiameter = 37.5877;
    p.m_rootDiameter = 35;
    p.m_outsideRadius = 22;
    p.m_addendum = 2;
    p.m_dedendum = 2.5;
    p.m_toothThickness = 3.1416;
    // In degrees here, 360 / 20; the ratchet set-up below overwrites it with radians.
    p.m_angularPitch = 18;
    p.m_thicknessFactor = 0.5;
    p.m_metric = true;
    Circle(p.m_outline, 21);
}

TEST_F(Preview, EmptyOutlineDrawsNothingNotEvenText)
{
    GearProfile p;
    Involute(p);
    p.m_outline.RemoveAll();
    // A value no drawing would produce: finding it unchanged afterwards shows that the empty
    // outline ends the call before the placement is computed. The circle options are on for the
    // same reason.
    p.m_centreDistance = 99;
    m_services.circles = {true, true, true, true};
    const platform::Image img = Draw(p);
    EXPECT_EQ(Count(img, kGrey), kSide * kSide);
    EXPECT_TRUE(m_services.lines.empty());
    EXPECT_EQ(p.m_centreDistance, 99);
}

TEST_F(Preview, GearSitsBesideItsMateAtTheCentreDistance)
{
    struct Case {
        bool fromMate, mateInternal, internalPreview, internal;
        int family;
        double centre;
    } const cases[] = {
        {false, false, false, false, 0, 0.0},
        {true, false, false, false, 0, 20 + 15},       // beside the mate
        {true, false, false, false, 2, 20 + 15 + 20},  // a sprocket adds the roller
        {true, true, false, false, 0, 15 - 20},        // inside an internal mate
        {false, false, true, true, 0, 15 - 20},        // the internal preview
        {false, false, true, false, 0, 0.0},
    };
    // The gear's pitch radius is 20 and the mate's is 15. Beside the mate the distance is their
    // sum, 35; inside an internal mate it is 15 - 20 = -5, to the left of the origin. The last
    // case shows that the internal preview moves a gear only if the gear is itself internal.
    for (const Case& c : cases) {
        GearProfile p;
        Involute(p);
        p.m_outline.RemoveAll();
        Circle(p.m_outline, 5);
        p.m_family = c.family;
        p.m_tableIndex = 3;
        p.m_fromMate = c.fromMate;
        p.m_mateInternal = c.mateInternal;
        p.m_internalPreview = c.internalPreview;
        p.m_internal = c.internal;
        p.m_mateRadius = 15;
        p.m_decorate.BuildOutlines(0, 0, false, 0, 5, 4);
        const platform::Image img = Draw(p);
        EXPECT_DOUBLE_EQ(p.m_centreDistance, c.centre);
        EXPECT_TRUE(Near(img, c.centre + 5, 0, kBlack)) << c.centre;
        EXPECT_TRUE(Near(img, c.centre, 5, kBlack)) << c.centre;
        EXPECT_TRUE(Near(img, c.centre - 2, 0, kBlack)) << "the bore, " << c.centre;
        // The bore has radius 2, four pixels from the centre, and the search reaches two, so the
        // centre must look empty.
        EXPECT_FALSE(Near(img, c.centre, 0, kBlack));
    }
}

TEST_F(Preview, OutlineTurnsByTheStartAngleAndTheRotation)
{
    GearProfile p;
    Involute(p);
    p.m_outline.RemoveAll();
    // A bar along the positive x axis, from 10 to 30, so its direction after turning can be read
    // from a single probe at its far end.
    p.m_outline.Add(GLPoint(10, -1));
    p.m_outline.Add(GLPoint(30, -1));
    p.m_outline.Add(GLPoint(30, 1));
    p.m_outline.Add(GLPoint(10, 1));
    p.m_startAngle = kPi / 4;  // 45 degrees, and 45 more of animation
    // The start angle is in radians and the rotation in degrees. Together they make 90 degrees,
    // which carries the bar's end from (30, 0) to (0, 30).
    p.m_rotation = 45;
    // Its midpoint (-20, -30) is probed below, where it lies only if neither angle is applied to
    // this outline.
    p.m_extraOutline.Add(GLPoint(-30, -30));
    p.m_extraOutline.Add(GLPoint(-10, -30));
    const platform::Image img = Draw(p);
    EXPECT_TRUE(Near(img, 0, 30, kBlack));
    EXPECT_FALSE(Near(img, 30, 0, kBlack));
    EXPECT_TRUE(Near(img, -20, -30, kWhite)) << "the extra outline, as stored";
}

TEST_F(Preview, ReferenceCirclesShowInTheirColoursOnlyWhileTheirOptionsAreOn)
{
    GearProfile p;
    Involute(p);
    p.m_outline.RemoveAll();
    Circle(p.m_outline, 2);
    // The reference circle now has radius 22 against 20 for the working one, so both must appear
    // under the one pitch option.
    p.m_refPitchDiameter = 44;  // the working pitch circle differs
    const platform::Image off = Draw(p);
    for (Rgb c : {kGreen, kCyan, kBlue, kRed, kPink}) EXPECT_EQ(Count(off, c), 0);

    struct Case {
        bool base, pitch, root, outside;
    } const cases[] = {{true, false, false, false},
                       {false, true, false, false},
                       {false, false, true, false},
                       {false, false, false, true}};
    // One option at a time, because the outside circle and the reference pitch circle share radius
    // 22 here and would cover each other. Each probe is compared with its own flag, so a circle
    // shown under the wrong option fails as well.
    for (const Case& c : cases) {
        m_services.circles = {c.base, c.pitch, c.root, c.outside};
        const platform::Image img = Draw(p);
        EXPECT_EQ(Near(img, 0, -37.5877 / 2, kPink), c.base);
        EXPECT_EQ(Near(img, 0, 20, kGreen), c.pitch);
        EXPECT_EQ(Near(img, 0, 22, kCyan), c.pitch) << "the reference pitch circle";
        EXPECT_EQ(Near(img, 0, -17.5, kRed), c.root);
        EXPECT_EQ(Near(img, 0, -22, kBlue), c.outside);
    }
    // With equal diameters the two pitch circles coincide, and only the green one is expected.
    p.m_refPitchDiameter = 40;
    m_services.circles = {false, true, false, false};
    const platform::Image same = Draw(p);
    EXPECT_EQ(Count(same, kCyan), 0);
    EXPECT_TRUE(Near(same, 0, 20, kGreen));
}

// A ratchet of 20 teeth whose pawl pivots on a circle of radius 12 about (25, 10).
void Ratchet(GearProfile& p)
{
    Involute(p);
    p.m_escapementKind = 0;
    // Radians, unlike the degrees set by the involute set-up: 2 pi / 20 is 18 degrees per tooth.
    p.m_angularPitch = 2 * kPi / 20;
    p.m_ratchetFace = 0.5;
    p.m_escapePoint = GLPoint(25, 10);
    p.m_escapeValues560[2] = 12;
}

// Distances from the origin where the line from it at angle a meets that circle.
void Meets(double a, double& nearer, double& farther)
{
    const double ux = std::cos(a), uy = std::sin(a);
    // A point at distance t along the line lies on the circle when t * t - 2 b t + (25 * 25 + 10 *
    // 10 - 144) = 0, so t = b -+ s. At 6 degrees b = 25.908 and s = 9.50, giving 16.41 and 35.41.
    // The line must meet the circle, or the root is of a negative number.
    const double b = 25 * ux + 10 * uy;
    const double s = std::sqrt(b * b - (25 * 25 + 10 * 10 - 144));
    nearer = b - s;
    farther = b + s;
}

TEST_F(Preview, PawlRidesThePitchCircleUntilTheFaceLiftsIt)
{
    // In degrees the pitch is 18, the face 9 and the test turn 12, so the two lines lie at 18 - 12
    // = 6 and 12 - 9 = 3. A turn of 5 stays within the face and leaves the pawl at the pitch
    // radius of 20; a turn of 12 is past it.
    const double ap = 2 * kPi / 20, h = 0.5 * ap, a = 12 * kPi / 180;
    double n1, f1, n2, f2;
    Meets(ap - a, n1, f1);
    Meets(a - h, n2, f2);
    struct Case {
        double relative;  // wheel turn less pawl turn, degrees
        bool optionA, optionB;
        double radius;
    } const cases[] = {
        {5, false, false, 20}, {-12, false, false, 20},     {12, false, false, f1},
        {12, true, false, n1}, {-12, false, true, f2},      {12, false, true, f2},
        {5, false, true, 20},  {12 + 18, false, false, f1},
    };
    for (const Case& c : cases) {
        GearProfile p;
        Ratchet(p);
        // Both turns carry the same extra 3 degrees, so the result is right only if it depends on
        // their difference.
        p.m_rotation = c.relative + 3;
        p.m_pawlRotation = 3;
        p.m_ratchetOptionA = c.optionA;
        p.m_ratchetOptionB = c.optionB;
        EXPECT_NEAR(PawlContactRadius(p), c.radius, 1e-6)
            << c.relative << " " << c.optionA << c.optionB;
    }

    // The pawl is drawn half a turn round, at its riding radius.
    GearProfile p;
    Ratchet(p);
    p.m_outline.RemoveAll();
    Circle(p.m_outline, 2);
    // A bar from x = 0 to 6. Half a turn makes that 0 to -6, and the riding radius of 20 then puts
    // it at -20 to -26, where the probes look.
    for (GLPoint q : {GLPoint(0, -1), GLPoint(6, -1), GLPoint(6, 1), GLPoint(0, 1)})
        p.m_work.Add(q);
    const platform::Image img = Draw(p);
    EXPECT_TRUE(Near(img, -23, -1, kBlack));
    EXPECT_TRUE(Near(img, -26, 0, kBlack));
    EXPECT_FALSE(Near(img, 23, -1, kBlack));
}

TEST_F(Preview, GrasshopperPartsTurnAboutTheirPivotsWithThePendulumRod)
{
    GearProfile p;
    Involute(p);
    p.m_escapementKind = 2;
    p.m_outline.RemoveAll();
    Circle(p.m_outline, 2);
    p.m_outsideRadius = 10;
    // The pivots come from this list: the anchor turns about (0, 40), the first arm about (10, 30)
    // and the second about (-10, 30).
    for (GLPoint q :
         {GLPoint(0, 20), GLPoint(10, 30), GLPoint(0, 40), GLPoint(-10, 30), GLPoint(-2, 20)})
        p.m_work.Add(q);
    // The pivot circle is probed at 11.5, which is the pivot's x of 10 plus half of this 3.
    p.m_grasshopperSizes[4] = 3;
    Circle(p.m_palletOutline3, 1, 8, 40, 12);   // anchor part, 8 right of its pivot
    Circle(p.m_palletOutline1, 1, 18, 30, 12);  // first arm, 8 right of its pivot
    Circle(p.m_palletOutline2, 1, -18, 30, 12);
    // The part at (8, 40) goes to (0, 48), and its radius of 1 puts the top at 49. The first arm's
    // half turn likewise takes (18, 30) to (2, 30), with its left edge at 1.
    p.m_palletAngles[1] = kPi / 2;  // the anchor turned a quarter
    p.m_palletAngles[0] = kPi;      // the first arm a half
    p.m_palletAngles[3] = 0;
    const platform::Image img = Draw(p);
    EXPECT_TRUE(Near(img, 0, 49, kBlack)) << "the anchor, turned about its pivot";
    EXPECT_FALSE(Near(img, 9, 40, kBlack));
    EXPECT_TRUE(Near(img, 1, 30, kBlack)) << "the first arm, turned over";
    EXPECT_TRUE(Near(img, -19, 30, kBlack)) << "the second arm, as built";
    EXPECT_TRUE(Near(img, 11.5, 30, kBlack)) << "the first arm's pivot circle";
    // The rod hangs from the anchor's pivot along the anchor's turn, 30 long.
    EXPECT_TRUE(Near(img, 15, 40, kRod));
    // A rod hanging straight down points along +x after the quarter turn, so it runs at y = 40
    // from x = 0 to 30. The next probe, below the pivot, is where an unturned rod would be.
    EXPECT_TRUE(Near(img, 28, 40, kRod));
    EXPECT_FALSE(Near(img, 0, 25, kRod));
}

TEST_F(Preview, GrahamAnchorSwingsAboutItsArbor)
{
    GearProfile p;
    Involute(p);
    p.m_escapementKind = 1;
    p.m_outline.RemoveAll();
    Circle(p.m_outline, 2);
    // A circle looks the same at any swing, so the probes depend on where the arbor lands: the
    // quarter turn puts it at (0, 30), not (30, 0).
    Circle(p.m_work, 3, 0, 0, 24);
    p.m_escapementCentre = 30;
    p.m_escapeValues560[0] = 0.3;
    p.m_escapeValues560[1] = kPi / 2;
    const platform::Image img = Draw(p);
    EXPECT_TRUE(Near(img, 3, 30, kBlack));
    EXPECT_TRUE(Near(img, 0, 33, kBlack));
    EXPECT_FALSE(Near(img, 33, 0, kBlack));
}

std::vector<std::string> Texts(const std::vector<Line>& lines)
{
    std::vector<std::string> t;
    for (const Line& l : lines) t.push_back(l.text);
    return t;
}

TEST_F(Preview, TextColumnShowsTheLinesEachProfileHas)
{
    GearProfile gear;
    Involute(gear);
    gear.m_pitchInvolute = 0.0149;
    Draw(gear);
    // The tooth space as an angle: half of 18 degrees, 0.15708 rad. Taking off twice the involute
    // of the pressure angle, 0.0298, leaves 0.12728, and the chord of that angle on the base
    // circle is about 2.3905.
    const double s = 18 * kPi / 180 * 0.5;
    // The root lies inside the base circle: the space is taken on the base circle.
    const double mill = 2 * std::sin((s - 2 * 0.0149) / 2) * 37.5877 / 2;
    CString millText;
    millText.Format("Max Mill Dia:   %.4f", mill);
    const std::vector<std::string> expected = {
        "Gear  Diameter: 44.0000",     "Pitch  Diameter:  40.0000", "Base  Diameter:  37.5877",
        "Root  Diameter:  35.0000",    "Addendum    :   2.0000",    "Dedendum    :   2.5000",
        "ToothThick    :   3.1416",    millText.GetString(),        "Min 4th axis length:   3.2062",
        "Teeth         :   20.0000",   "Pressure      :   20.0000", "Module        :   2.0000",
        "Diametric Pitch :   12.7000", "Gear Center :   0.0000",
    };
    EXPECT_EQ(Texts(m_services.lines), expected);
    for (size_t i = 0; i < m_services.lines.size(); ++i) {
        // The column starts at row 4 and runs without gaps, so these 14 lines fill rows 4 to 17.
        EXPECT_EQ(m_services.lines[i].line, static_cast<int>(4 + i));
        EXPECT_EQ(m_services.lines[i].column, 0);
    }

    // A working pitch circle of its own: the ExPitch line, the rest one down.
    m_services.lines.clear();
    // Differs from the reference diameter of 40, which brings in the extra line at index 2, row 6,
    // and moves the last one to row 18.
    gear.m_pitchDiameter = 41;
    Draw(gear);
    ASSERT_EQ(m_services.lines.size(), expected.size() + 1);
    EXPECT_EQ(m_services.lines[2], (Line{6, 0, "ExPitch  Diameter:  41.0000"}));
    EXPECT_EQ(m_services.lines[3], (Line{7, 0, "Base  Diameter:  37.5877"}));
    EXPECT_EQ(m_services.lines.back().line, 4 + static_cast<int>(expected.size()));

    // The mate's gear: everything in the right-hand column.
    m_services.lines.clear();
    gear.m_fromMate = true;
    Draw(gear);
    for (const Line& l : m_services.lines) EXPECT_EQ(l.column, 1) << l.text;
}

TEST_F(Preview, SprocketPulleyAndConjugateTextFollowTheirTables)
{
    struct Case {
        int family, row;
        bool metric, conjugate;
        int kind;
        // Both lists hold prefixes for Find, so an entry may be a whole line or just its label.
        std::vector<std::string> shown, absent;
    };
    const tessarina::ChainRow& chain = tessarina::kChainTable[5];
    auto f = [](const char* fmt, double v) {
        CString t;
        t.Format(fmt, v);
        return std::string(t.GetString());
    };
    // The chain table is in inches, so metric output multiplies by 25.4; the belt table is in
    // millimetres, so inch output divides by it. A row past the end of either table must drop the
    // table's lines and keep the general ones.
    const Case cases[] = {
        {2,
         5,
         true,
         false,
         0,
         {f("Pitch    :   %.4f", chain.pitch * 25.4),
          f("Roller Dia :   %.4f", chain.rollerDiameter * 25.4),
          f("Roller Width:   %.4f", chain.rollerWidth * 25.4),
          f("Sprocket Thickness:   %.4f", chain.sprocketThickness * 25.4)},
         {"Max Mill Dia", "ToothThick", "Pressure", "Min 4th"}},
        {2, 5, false, false, 0, {f("Pitch    :   %.4f", chain.pitch)}, {"Max Mill Dia"}},
        {2, 53, true, false, 0, {"Teeth"}, {"Pitch    :", "Roller", "Sprocket"}},
        {1,
         2,
         false,
         false,
         0,
         {f("Max Mill Dia:   %.4f", tessarina::kBeltTable[2].bottomWidth / 25.4)},
         {"Pitch    :", "ToothThick", "Min 4th"}},
        {1,
         2,
         true,
         false,
         0,
         {f("Max Mill Dia:   %.4f", tessarina::kBeltTable[2].bottomWidth)},
         {}},
        {1, 21, true, false, 0, {"Teeth"}, {"Max Mill Dia"}},  // a row past the belt table
        {0, 0, true, true, 0, {"ToothThick", "Pressure"}, {"Max Mill Dia", "Min 4th"}},
        {0, 0, true, true, 2, {"Teeth"}, {"Escapement Center", "Pendulum Angle", "Addendum"}},
        {0,
         0,
         true,
         false,
         2,
         {"Escapement Center:   30.0000", "Pendulum Angle:   5.0000"},
         {"Base", "Max Mill Dia", "ToothThick", "Pressure"}},
    };
    for (const Case& c : cases) {
        GearProfile p;
        Involute(p);
        p.m_family = c.family;
        p.m_tableIndex = c.row;
        p.m_metric = c.metric;
        p.m_conjugate = c.conjugate;
        p.m_escapementKind = c.kind;
        p.m_escapementCentre = 30;
        // The text shows half of this: 10 gives a pendulum angle of 5.0000.
        p.m_palletAngles[3] = 10;
        m_services.lines.clear();
        Draw(p);
        for (const std::string& t : c.shown)
            EXPECT_NE(m_services.Find(t), nullptr) << c.family << "/" << c.row << ": " << t;
        for (const std::string& t : c.absent)
            EXPECT_EQ(m_services.Find(t), nullptr) << c.family << "/" << c.row << ": " << t;
        // Rows must stay consecutive whichever lines a profile leaves out, so a dropped line may
        // not leave a blank row.
        for (size_t i = 0; i < m_services.lines.size(); ++i)
            EXPECT_EQ(m_services.lines[i].line, static_cast<int>(4 + i));
    }
}

}  // namespace
