// The rotary bench's tooth operations: profile preparation, the four pass
// lists, their moves by tooth form and the job path over all teeth.
#include <cmath>
#include <vector>

#include "main/cam/tests/Bench4Fixture.h"
#include "platform/core/Prompt.h"

using namespace bench4test;

namespace {

using B = CWorkBench4;
constexpr int P = 0, R = 1, F = 2;  // plunge, rapid, feed

struct Move {
    int kind;
    double x, y, z, a;
};

std::vector<Move> Moves(const CArray<CToothPassMove>& path)
{
    std::vector<Move> out;
    for (int i = 0; i < path.GetSize(); ++i) {
        const CToothPassMove& m = path[i];
        out.push_back({m.m_Kind, m.m_Position.x, m.m_Position.y, m.m_Position.z, m.m_Position.w});
    }
    return out;
}

// The size assert leaves only this helper, not the calling test, and keeps the loop from indexing
// past the shorter list.
void ExpectMoves(const CArray<CToothPassMove>& path, const std::vector<Move>& want)
{
    const std::vector<Move> got = Moves(path);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "move " << i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9);
        EXPECT_NEAR(got[i].z, want[i].z, 1e-9);
        EXPECT_NEAR(got[i].a, want[i].a, 1e-9);
    }
}

// Merges neighbouring passes of equal depth, compared exactly, so the side steps of one level give
// a single entry; a depth that came back after another would be listed again.
std::vector<double> Levels(const CArray<GLPoint>& passes)
{
    std::vector<double> z;
    for (int i = 0; i < passes.GetSize(); ++i)
        if (z.empty() || z.back() != passes[i].z) z.push_back(passes[i].z);
    return z;
}

}  // namespace

// Each test starts with a designed gear mounted. The Make...Paths methods act as switches: a call
// fills an empty pass list and its path, and the next call empties them again, so a test that
// wants a second run has to clear the list first.
class PassTest : public Bench4Test {
protected:
    void SetUp() override
    {
        Bench4Test::SetUp();
        m_gear = MakeDesignedGear();
        Mount(*m_gear);
    }
    // A two-pass list of an operation converted with the 2 mm tool: c = 6.6.
    const CArray<CToothPassMove>& Convert(int op, std::initializer_list<GLPoint> passes)
    {
        // Fills the list by hand, so that only the conversion is under test. The returned
        // reference is to the bench's own path, which the next call for the same operation
        // replaces; copy it with Moves to keep it.
        m_bench.m_PassLists[op].RemoveAll();
        for (const GLPoint& p : passes) m_bench.m_PassLists[op].Add(p);
        m_bench.ConvertPassList(m_bench.m_PassLists[op]);
        return m_bench.m_OpPaths[op];
    }
    std::unique_ptr<C3DObject> m_gear;
};

TEST_F(PassTest, ProfilePreparationDropsRepeatsAndFindsTheFlankEnd)
{
    CArray<GLPoint>& profile = m_gear->m_Outline3;
    const int n = profile.GetSize();
    profile.InsertAt(5, profile[5]);  // a repeat inside
    profile.Add(profile[0]);          // and a last point equal to the first
    const int end = m_bench.PrepareToothProfile();
    EXPECT_EQ(profile.GetSize(), n);
    ASSERT_EQ(m_bench.m_Normals.GetSize(), n);
    EXPECT_EQ(end, m_bench.m_FlankEnd);
    // The involute flank turns steadily up to the flank end, not one point further.
    ASSERT_GT(end, 10);
    ASSERT_LT(end, n - 1);
    for (int i = 1; i <= end; ++i) EXPECT_GT(m_bench.m_Normals[i], m_bench.m_Normals[i - 1]);
    // The flank ends at the point after which the normals stop rising; a rise of up to 3e-7 still
    // counts as none.
    EXPECT_LE(m_bench.m_Normals[end + 1], m_bench.m_Normals[end] + 3e-7);
    double lowest = 0;
    for (int i = 0; i < n; ++i) lowest = std::min(lowest, profile[i].y);
    EXPECT_DOUBLE_EQ(m_bench.m_ProfileBottom, lowest);
    // Each normal is the edge to the next point turned a quarter.
    EXPECT_DOUBLE_EQ(m_bench.m_Normals[3],
                     std::atan2(profile[3].y - profile[4].y, profile[3].x - profile[4].x) +
                         3.141592653589793 / 2);

    // Above the profile the top point with a vertical normal; halfway along an edge
    // the point and normal halfway.
    double angle = 0;
    GLPoint top = m_bench.ProfilePointAtHeight(1.0, angle);
    EXPECT_EQ(top.x, profile[0].x);
    EXPECT_DOUBLE_EQ(angle, 3.141592653589793 / 2);
    const double h = (profile[3].y + profile[4].y) / 2;
    GLPoint mid = m_bench.ProfilePointAtHeight(h, angle);
    EXPECT_NEAR(mid.x, (profile[3].x + profile[4].x) / 2, 1e-9);
    EXPECT_NEAR(angle, (m_bench.m_Normals[3] + m_bench.m_Normals[4]) / 2, 1e-9);

    profile.RemoveAll();
    EXPECT_EQ(m_bench.PrepareToothProfile(), -1);
    EXPECT_EQ(Shown().back(), "Failure in Normals creation");
}

TEST_F(PassTest, SprocketProfileSetsAddendumAndDedendumFromItsBottom)
{
    // A sprocket's roller seat: a half circle of radius 3 below the tip.
    C3DObject sprocket;
    sprocket.m_Type = 14;
    sprocket.m_Teeth = 15;
    sprocket.m_TipRadius = 30;
    for (int i = 0; i <= 18; ++i) {
        // Gives 19 points, 10 degrees apart, from (3, 0) to (-3, 0); the tenth, at 90 degrees, is
        // the bottom, y = -3.
        const double t = i * 3.141592653589793 / 18;
        sprocket.m_Outline3.Add(GLPoint(3 * std::cos(t), -3 * std::sin(t), 0, 0));
    }
    Mount(sprocket);
    m_bench.PrepareToothProfile();
    EXPECT_NEAR(m_bench.m_ProfileBottom, -3, 1e-9);
    EXPECT_NEAR(sprocket.m_Addendum, -1.5, 1e-9);
    EXPECT_NEAR(sprocket.GetRecordValue<double>(1872), -1.5, 1e-9);
    // The shaped cutter takes the clearance into the bottom and halves it the other way.
    m_bench.m_Clearance = 0.5;
    m_bench.MakeShapedToolPaths();
    // The bottom becomes -3 + 0.5 = -2.5. A depth of 1 per pass then gives -1 and -2, and the
    // third level stops at the bottom, not at -3.
    EXPECT_NEAR(m_bench.m_ProfileBottom, -2.5, 1e-9);
    EXPECT_NEAR(sprocket.m_Addendum, 1.25, 1e-9);
    EXPECT_EQ(Levels(m_bench.m_PassLists[B::kShapedCutter]), (std::vector<double>{-1, -2, -2.5}));
    // The sprocket is a local, so the item mounted from it is dropped before the test ends; a null
    // item is what the bench reports as nothing selected.
    delete m_bench.m_pItem;
    m_bench.m_pItem = nullptr;
}

TEST_F(PassTest, RootClearingLevelsEndOnTheBottomOnceAndStepSideways)
{
    const double b = [&] {
        m_bench.PrepareToothProfile();
        return m_bench.m_ProfileBottom;
    }();
    struct Case {
        double finalPass;
        std::vector<double> levels;
    };
    // A final pass splits off the last cut. If the bottom were -4.7, a final pass of 0.8 would put
    // the level before it at -3.9, above -4, so -4 drops out and the list runs -1, -2, -3, -3.9,
    // -4.7.
    const Case cases[] = {{0.0, {-1, -2, -3, -4, b}}, {0.8, {-1, -2, -3, b + 0.8, b}}};
    for (const Case& c : cases) {
        m_bench.m_FinalPass = c.finalPass;
        m_bench.MakeRootingPaths();
        const CArray<GLPoint>& passes = m_bench.m_PassLists[B::kRooting];
        EXPECT_EQ(Levels(passes), c.levels) << c.finalPass;
        m_bench.MakeRootingPaths();  // off again
        EXPECT_EQ(passes.GetSize(), 0);
    }
    // Each level: the middle, then pairs of side steps of 0.4 up to the limit.
    m_bench.m_FinalPass = 0;
    m_bench.MakeRootingPaths();
    const CArray<GLPoint>& passes = m_bench.m_PassLists[B::kRooting];
    double angle = 0;
    const double v = m_bench.ProfilePointAtHeight(-1, angle).x;
    const double limit = v - 1.0;  // half the 2 mm cutter
    // More than two full steps of 0.4 then fit on each side, so the level holds at least the
    // middle and the pairs at 0.4, 0.8 and the limit: the seven entries asked for below.
    ASSERT_GT(limit, 0.8);
    std::vector<double> steps;
    for (int i = 0; i < passes.GetSize() && passes[i].z == -1; ++i) {
        steps.push_back(passes[i].y);
        EXPECT_EQ(passes[i].x, 0);
        EXPECT_EQ(passes[i].w, 0);
    }
    ASSERT_GE(steps.size(), 7u);
    EXPECT_EQ(steps[0], 0);
    EXPECT_NEAR(steps[1], 0.4, 1e-12);
    EXPECT_NEAR(steps[2], -0.4, 1e-12);
    // The last pair sits on the limit itself, not on a multiple of 0.4, so the cutter's edge just
    // reaches the profile.
    EXPECT_NEAR(steps[steps.size() - 2], limit, 1e-12);
    EXPECT_NEAR(steps.back(), -limit, 1e-12);
    EXPECT_EQ(steps.size() % 2, 1u);
}

TEST_F(PassTest, RootClearingRefusalsAndWarnings)
{
    struct Case {
        double depthPerPass, stepOver;
        const char* message;  // the last line shown, "" for none
    };
    const Case cases[] = {
        {0.0, 0.4, ""},                                        // the level would never move
        {-1.0, 0.4, ""},                                       //
        {1.0, 0.0, "Step Over must be above 0 for rooting."},  // nor the side steps
        {1.0, -0.4, "Step Over must be above 0 for rooting."},
        {1.0, 0.01, "Too many passes, diameter of bit too small for rooting"},
    };
    // Steps of 0.01 are refused for their number: going out more than 0.8 to each side would take
    // over 160 passes on the first level alone. A depth of 0 or below is refused without a
    // message.
    for (const Case& c : cases) {
        Shown().clear();
        UseTool(0, c.depthPerPass, c.stepOver);
        m_bench.MakeRootingPaths();
        EXPECT_EQ(m_bench.m_PassLists[B::kRooting].GetSize(), 0) << c.message;
        EXPECT_EQ(m_bench.m_OpPaths[B::kRooting].GetSize(), 0);
        EXPECT_EQ(Shown().empty() ? CString("") : Shown().back(), c.message);
    }
    // A 6 mm cutter is wider than the space near the root: a warning, the work goes on.
    Shown().clear();
    UseTool(0);
    State().m_CurrentTool.m_Diameter = 6;
    m_bench.MakeRootingPaths();
    EXPECT_GT(m_bench.m_PassLists[B::kRooting].GetSize(), 0);
    EXPECT_EQ(Shown().back(),
              "Warning: Diameter too large for final rooting step. Use smaller bit?");

    // Slit saws cut spur gears only.
    auto helical = MakeDesignedGear(1, 15);
    Mount(*helical);
    UseTool(2);
    // Empties the lists the wide cutter left, so the rooting call below is a new start and not a
    // switch-off.
    m_bench.ClearToothPasses();
    Shown().clear();
    for (auto op : {&B::MakeRootingPaths, &B::MakeRootWallPaths, &B::MakeTangentialPaths})
        (m_bench.*op)();
    EXPECT_EQ(Shown(), std::vector<CString>(
                           3, "Sorry, Slitsaws not allowed for helical, knuckle or herring"));
    EXPECT_EQ(m_bench.m_JobPath.GetSize(), 0);
    delete m_bench.m_pItem;
    m_bench.m_pItem = nullptr;
    Shown().clear();
    m_bench.MakeRootingPaths();
    EXPECT_EQ(Shown().back(), "No Object selected");
}

TEST_F(PassTest, RootWallsTurnEachFlankEndToTheTop)
{
    m_bench.m_Clearance = 0.1;
    m_bench.MakeRootWallPaths();
    const CArray<GLPoint>& w = m_bench.m_PassLists[B::kRootWalls];
    ASSERT_EQ(w.GetSize(), 2);
    const GLPoint p = m_gear->m_Outline3[m_bench.m_FlankEnd];
    // p.y + 22 is the flank end's height over the gear centre, so c is its lean from the vertical.
    // A point 2 to the side and 18 up leans by atan(2 / 18), about 6.3 degrees, and that turn
    // brings it to the top.
    const double c = 3.141592653589793 / 2 - std::atan2(p.y + 22, p.x);
    EXPECT_DOUBLE_EQ(w[0].y, -1.1);
    EXPECT_DOUBLE_EQ(w[1].y, 1.1);
    EXPECT_NEAR(w[0].z, -(22 - m_gear->m_Param1776), 1e-12);
    EXPECT_DOUBLE_EQ(w[1].z, w[0].z);
    EXPECT_DOUBLE_EQ(w[0].w, c);
    EXPECT_DOUBLE_EQ(w[1].w, -c);
}

TEST_F(PassTest, TangentialPassesComeInMirroredPairsFromRootOrTip)
{
    struct Case {
        bool reverse, maintain;
        int segments;
    };
    const Case cases[] = {{false, false, 8}, {true, false, 8}, {false, true, 4}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reverse << c.maintain << c.segments);
        m_bench.m_bTangentReverse = c.reverse;
        m_bench.m_bMaintainDepth = c.maintain;
        m_bench.m_Segments = c.segments;
        m_bench.MakeTangentialPaths();
        const CArray<GLPoint>& t = m_bench.m_PassLists[B::kTangential];
        const int n = t.GetSize();
        ASSERT_GT(n, 0);
        ASSERT_EQ(n % 2, 0);
        // The pairs are not neighbours: the second half of the list mirrors the first, so pass i +
        // n / 2 is pass i at the same depth with its side offset and turn negated.
        for (int i = 0; i < n / 2; ++i) {
            EXPECT_DOUBLE_EQ(t[i + n / 2].y, -t[i].y);
            EXPECT_DOUBLE_EQ(t[i + n / 2].z, t[i].z);
            EXPECT_DOUBLE_EQ(t[i + n / 2].w, -t[i].w);
            EXPECT_EQ(t[i].x, 0);
        }
        // A segmentation of 0 counts as 1: the root and the tip at most.
        if (c.segments == 0) EXPECT_LE(n, 4);
        // The blank turns further the nearer the tip: from the root the turns grow.
        if (n >= 4) EXPECT_EQ(t[1].w > t[0].w, !c.reverse);
        m_bench.MakeTangentialPaths();
        EXPECT_EQ(t.GetSize(), 0);
    }
    // A pass checked by hand at the root, where the cutter centre moves along the normal.
    m_bench.m_bTangentReverse = m_bench.m_bMaintainDepth = false;
    m_bench.m_Segments = 8;
    m_bench.MakeTangentialPaths();
    double phi = 0;
    const double r = m_gear->m_Outline3[m_bench.m_FlankEnd].y;
    const GLPoint p = m_bench.ProfilePointAtHeight(r, phi);
    // Turning by q brings the normal from phi to 180 degrees, where it lies level: a normal at 150
    // degrees needs a turn of 30.
    const double q = 3.141592653589793 - phi;
    // The cutter's centre lies its radius of 1 out from the flank along the normal, measured from
    // the gear centre, hence the 22. The checks below rotate it by q and take the 22 off again,
    // since depth counts from the tip.
    const double cx = p.x + std::cos(phi) * 1.0, cy = p.y + 22 + std::sin(phi) * 1.0;
    const GLPoint& first = m_bench.m_PassLists[B::kTangential][0];
    EXPECT_NEAR(first.y, cx * std::cos(q) - cy * std::sin(q), 1e-9);
    EXPECT_NEAR(first.z, cx * std::sin(q) + cy * std::cos(q) - 22, 1e-9);
    EXPECT_NEAR(first.w, q, 1e-12);

    // A negative segmentation gives none.
    m_bench.MakeTangentialPaths();
    // The call above has emptied the hand-checked list. Without it the next call would be a mere
    // switch-off, and an empty list would say nothing about the segmentation.
    m_bench.m_Segments = -2;
    m_bench.MakeTangentialPaths();
    EXPECT_EQ(m_bench.m_PassLists[B::kTangential].GetSize(), 0);
}

TEST_F(PassTest, AProfileWithoutARisingFlankGivesNoWallsOrShaving)
{
    // Normals that fall from the first to the second point: flank end 0.
    m_gear->m_Outline3.RemoveAll();
    // The first edge, from (2, 0) to (1, -1), has its normal at 45 + 90 = 135 degrees; the second,
    // on to (0, -1.5), at about 26.6 + 90 = 116.6. The normals fall at once, so the flank ends at
    // point 0, which is a valid answer and shows no message.
    for (GLPoint p :
         {GLPoint(2, 0, 0, 0), GLPoint(1, -1, 0, 0), GLPoint(0, -1.5, 0, 0), GLPoint(-2, 0, 0, 0)})
        m_gear->m_Outline3.Add(p);
    EXPECT_EQ(m_bench.PrepareToothProfile(), 0);
    m_bench.MakeRootWallPaths();
    m_bench.MakeTangentialPaths();
    EXPECT_EQ(m_bench.m_PassLists[B::kRootWalls].GetSize(), 0);
    EXPECT_EQ(m_bench.m_PassLists[B::kTangential].GetSize(), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PassTest, ShapedCutterLevelsAndItsSilentRefusals)
{
    m_bench.PrepareToothProfile();
    const double b = m_bench.m_ProfileBottom;
    m_bench.m_FinalPass = 0.5;
    m_bench.MakeShapedToolPaths();
    EXPECT_EQ(Levels(m_bench.m_PassLists[B::kShapedCutter]),
              (std::vector<double>{-1, -2, -3, -4, b + 0.5, b}));
    m_bench.MakeShapedToolPaths();
    // A bottom at or above the top, or no depth per pass: nothing, and nothing said.
    m_bench.m_Clearance = 5;
    m_bench.MakeShapedToolPaths();
    EXPECT_EQ(m_bench.m_PassLists[B::kShapedCutter].GetSize(), 0);
    m_bench.m_Clearance = 0;
    UseTool(0, 0.0);
    m_bench.MakeShapedToolPaths();
    EXPECT_EQ(m_bench.m_PassLists[B::kShapedCutter].GetSize(), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PassTest, SpurMovesBothWaysAndOneWay)
{
    const double c = 6.6;
    // The second pass starts on the side where the first ended, so no lift is needed between them;
    // being deeper, it is entered with a plunge.
    ExpectMoves(Convert(B::kRooting, {GLPoint(0, 0.5, -1, 0), GLPoint(0, -0.5, -2, 0)}),
                {{R, c, 0.5, 10, 0},
                 {P, c, 0.5, -1, 0},
                 {F, -c, 0.5, -1, 0},
                 {P, -c, -0.5, -2, 0},
                 {F, c, -0.5, -2, 0},
                 {R, c, -0.5, 10, 0}});
    // Shallower next pass: fed, not plunged; and one way only.
    m_bench.m_bUniDirectional = true;
    // Each pass now lifts to 10 and returns to c before the next one. That is why even the
    // shallower second pass opens with a plunge here: the cutter comes down from 10, not up from
    // -2.
    ExpectMoves(Convert(B::kRooting, {GLPoint(0, 0.5, -2, 0), GLPoint(0, -0.5, -1, 0)}),
                {{R, c, 0.5, 10, 0},
                 {P, c, 0.5, -2, 0},
                 {F, -c, 0.5, -2, 0},
                 {R, -c, 0.5, 10, 0},
                 {R, c, 0.5, 10, 0},
                 {P, c, -0.5, -1, 0},
                 {F, -c, -0.5, -1, 0},
                 {R, -c, -0.5, 10, 0},
                 {R, c, -0.5, 10, 0}});
    for (int i = 0; i < m_bench.m_OpPaths[B::kRooting].GetSize(); ++i)
        EXPECT_EQ(m_bench.m_OpPaths[B::kRooting][i].m_Aux.x, B::kRooting);
}

TEST_F(PassTest, TangentialShavingLiftsOutBeforeCrossingToTheDeeperFlank)
{
    const double c = 6.6;
    const auto passes = {GLPoint(0, 0.5, -3, 0.1), GLPoint(0, -0.5, -3.5, -0.1)};
    // Two rapids stand between the passes: up to z 0 on the old flank, then over to the new flank
    // at its full depth with the blank turned. The plunge that follows has no distance left to go.
    ExpectMoves(Convert(B::kTangential, passes), {{R, c, 0.5, 10, 0.1},
                                                  {P, c, 0.5, -3, 0.1},
                                                  {F, -c, 0.5, -3, 0.1},
                                                  {R, -c, 0.5, 0, 0.1},
                                                  {R, -c, -0.5, -3.5, -0.1},
                                                  {P, -c, -0.5, -3.5, -0.1},
                                                  {F, c, -0.5, -3.5, -0.1},
                                                  {R, c, -0.5, 10, -0.1}});
    // With "Reverse Tangent" the lift comes before a higher pass instead.
    m_bench.m_bTangentReverse = true;
    EXPECT_EQ(Convert(B::kTangential, passes).GetSize(), 6);
    EXPECT_EQ(
        Convert(B::kTangential, {GLPoint(0, 0.5, -3.5, 0), GLPoint(0, -0.5, -3, 0)}).GetSize(), 8);
}

TEST_F(PassTest, HelicalTurnsTheBlankWithTheCutAndHelixZeroIsSpurButForThreeThings)
{
    auto helical = MakeDesignedGear(1, 20);
    Mount(*helical);
    const double c = 6.6;
    // Over a travel of c the helix shifts the tooth by tan(angle) * c around the pitch circle, and
    // dividing by the radius gives the turn. At 20 degrees and a pitch radius of, say, 20 this is
    // 0.364 * 6.6 / 20, about 0.12. It is added at x = c and taken off at -c, whichever way the
    // pass runs.
    const double k = std::tan(helical->m_HelixAngle) * c / helical->m_PitchRadius;
    ASSERT_GT(k, 0.05);
    const auto two = {GLPoint(0, 0.5, -1, 0.1), GLPoint(0, -0.5, -0.5, 0.2)};
    ExpectMoves(Convert(B::kRooting, two), {{R, c, 0.5, 10, 0.1 + k},
                                            {P, c, 0.5, -1, 0.1 + k},
                                            {F, -c, 0.5, -1, 0.1 - k},
                                            {P, -c, -0.5, -0.5, 0.2 - k},
                                            {F, c, -0.5, -0.5, 0.2 + k},
                                            {R, c, -0.5, 10, 0.2 + k}});
    helical->m_Hand = 1;  // left hand: the other way
    EXPECT_NEAR(Convert(B::kRooting, two)[0].m_Position.w, 0.1 - k, 1e-12);

    // Helix 0 against spur: plunges where spur feeds, no lift, the last return at A 0.
    helical->m_HelixAngle = 0;
    const auto three = {GLPoint(0, 0.5, -3, 0.1), GLPoint(0, -0.5, -3.5, -0.1),
                        GLPoint(0, 0.2, -3.2, 0.3)};
    const std::vector<Move> h = Moves(Convert(B::kTangential, three));
    helical->m_GearStyle = 0;
    std::vector<Move> s = Moves(Convert(B::kTangential, three));
    // One rapid in, two moves for each of three passes, two for the lift, and two rapids home
    // because an odd number of passes ends at -c: 1 + 6 + 2 + 2. Once the edits below have dropped
    // moves 3 and 4, move 5 is the entry into the shallower third pass.
    ASSERT_EQ(s.size(), 11u);
    s.erase(s.begin() + 3, s.begin() + 5);  // spur's lift
    s[5].kind = P;                          // spur feeds into the shallower pass
    s.back().a = 0;                         // spur returns at the pass's A
    ASSERT_EQ(h.size(), s.size());
    for (size_t i = 0; i < h.size(); ++i) {
        EXPECT_EQ(h[i].kind, s[i].kind) << i;
        EXPECT_NEAR(h[i].a, s[i].a, 1e-12) << i;
        EXPECT_NEAR(h[i].x, s[i].x, 1e-12) << i;
    }
    delete m_bench.m_pItem;
    m_bench.m_pItem = nullptr;
}

TEST_F(PassTest, KnuckleFollowsItsArcAndKeepsTheEndTurnBeyondIt)
{
    auto knuckle = MakeDesignedGear(2);
    Mount(*knuckle);
    const double c = 6.6, r = 15, pitch = knuckle->m_PitchRadius;
    // The turn that follows an arc of radius r at x. With r = 15 and x = 6.6 the arc falls back by
    // 15 - 13.47 = 1.53, and the turn is atan(1.53 / pitch).
    auto t = [&](double x) { return std::atan((r - r * std::cos(std::asin(x / r))) / pitch); };
    const std::vector<Move> m =
        Moves(Convert(B::kRooting, {GLPoint(0, 0.5, -1, 0.1), GLPoint(0, -0.5, -2, 0)}));
    // 13 segments of 2c / 13: a rapid, per pass a plunge and 14 feeds, the rapid up.
    ASSERT_EQ(m.size(), 1u + 2 * 15 + 1);
    EXPECT_EQ(m[1].kind, P);
    EXPECT_NEAR(m[1].a, 0.1 + t(c), 1e-12);
    // There are 14 feeds for 13 segments because the first one lands on the plunge point itself.
    for (int j = 0; j <= 13; ++j) {
        const Move& f = m[2 + j];
        EXPECT_EQ(f.kind, F);
        EXPECT_NEAR(f.x, c - j * 2 * c / 13, 1e-9);
        EXPECT_NEAR(f.a, 0.1 + t(f.x), 1e-12);
    }
    EXPECT_NEAR(m[16].x, -c, 1e-9);
    EXPECT_EQ(m.back().kind, R);

    // A wide cutter on a thin gear travels past the arc's ends: the turn stays finite
    // and holds its end value there.
    knuckle->m_Thickness = 2;  // r = 3
    m_bench.m_Depth = 2;
    State().m_CurrentTool.m_Diameter = 10;
    const std::vector<Move> wide = Moves(Convert(B::kRooting, {GLPoint(0, 0, -1, 0)}));
    // Beyond 3 to either side asin(x / r) has no value, and the cutter's radius of 5 alone reaches
    // past that. At the arc's end the fall-back equals r, so the turn held from there on is atan(3
    // / pitch).
    const double end = std::atan(3 / pitch);
    ASSERT_GT(wide.size(), 3u);
    for (size_t i = 1; i < wide.size(); ++i) {  // the first rapid has no turn
        ASSERT_TRUE(std::isfinite(wide[i].a));
        if (std::fabs(wide[i].x) >= 3) EXPECT_NEAR(wide[i].a, end, 1e-12);
    }
    delete m_bench.m_pItem;
    m_bench.m_pItem = nullptr;
}

TEST_F(PassTest, HerringboneCutsAVThroughTheMiddle)
{
    auto herring = MakeDesignedGear(3, 20);
    Mount(*herring);
    const double c = 1 + 5;  // no allowance on herringbone travel
    const double k = std::tan(herring->m_HelixAngle) * c / herring->m_PitchRadius;
    // Both ends carry the same added turn k, so without the feed to x = 0, where k is left out,
    // the cut would be straight and not a V. The pass's side offset and turn come out negated: 0.5
    // and 0.1 become -0.5 and -0.1.
    ExpectMoves(Convert(B::kRooting, {GLPoint(0, 0.5, -1, 0.1), GLPoint(0, -0.5, -2, 0.2)}),
                {{R, c, -0.5, 10, -0.1 + k},
                 {P, c, -0.5, -1, -0.1 + k},
                 {F, 0, -0.5, -1, -0.1},
                 {F, -c, -0.5, -1, -0.1 + k},
                 {P, -c, 0.5, -2, -0.2 + k},
                 {F, 0, 0.5, -2, -0.2},
                 {F, c, 0.5, -2, -0.2 + k},
                 {R, c, 0.5, 10, -0.2 + k}});
    // Ending on the far side, the return rapid goes out to 2c at A = k.
    const std::vector<Move> one = Moves(Convert(B::kRooting, {GLPoint(0, 0.5, -1, 0.1)}));
    // A single pass ends at -6; the rapid home goes to 12 and leaves out the pass's own turn of
    // -0.1.
    EXPECT_NEAR(one.back().x, 2 * c, 1e-12);
    EXPECT_NEAR(one.back().a, k, 1e-12);
    delete m_bench.m_pItem;
    m_bench.m_pItem = nullptr;
}

TEST_F(PassTest, AToothFormWithoutAConversionSaysSo)
{
    m_gear->m_GearStyle = 5;
    EXPECT_EQ(Convert(B::kRooting, {GLPoint(0, 0, -1, 0)}).GetSize(), 0);
    EXPECT_EQ(Shown().back(), "Unable to convert this gear type to 4th axis");
}

TEST_F(PassTest, JobPathTurnsByTheToolsTheOperationsShare)
{
    struct Case {
        int rooting, walls, tangential;  // tool-table indices
        int first, second, third;
    };
    const int r = B::kRootingBit, w = B::kRootWallBit, t = B::kTangentialBit;
    // Each turn is a set of operation bits. An operation joins the turn that already uses its
    // tool, even past another operation in between: with tools 0, 1, 0 shaving goes into the first
    // turn with rooting, and the walls get the second.
    const Case cases[] = {
        {0, 1, 2, r, w, t},      // three tools, three turns
        {0, 0, 1, r | w, t, 0},  // walls with the rooting tool: shaving in the second
        {0, 0, 0, r | w | t, 0, 0}, {0, 1, 1, r, w | t, 0}, {0, 1, 0, r | t, w, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rooting << c.walls << c.tangential);
        for (auto [op, tool] :
             {std::pair{B::kRooting, c.rooting}, std::pair{B::kRootWalls, c.walls},
              std::pair{B::kTangential, c.tangential}}) {
            UseTool(tool);
            // Path and pass list are both emptied, so the call below builds anew with the tool
            // just chosen instead of removing the last case's passes.
            m_bench.m_OpPaths[op].RemoveAll();
            m_bench.m_PassLists[op].RemoveAll();
            (m_bench.*(op == B::kRooting     ? &B::MakeRootingPaths
                       : op == B::kRootWalls ? &B::MakeRootWallPaths
                                             : &B::MakeTangentialPaths))();
            ASSERT_GT(m_bench.m_OpPaths[op].GetSize(), 0);
            EXPECT_EQ(m_bench.m_OpToolIndex[op], tool);
        }
        EXPECT_EQ(m_bench.m_TurnFlags[0], c.first);
        EXPECT_EQ(m_bench.m_TurnFlags[1], c.second);
        EXPECT_EQ(m_bench.m_TurnFlags[2], c.third);
        EXPECT_EQ(m_bench.Turns(), 1 + (c.second != 0) + (c.third != 0));
    }
    // Shaving alone is one turn.
    for (auto op : {B::kRooting, B::kRootWalls}) {
        m_bench.m_PassLists[op].RemoveAll();
        m_bench.m_OpPaths[op].RemoveAll();
    }
    // The lists were emptied by hand and not through a Make call, so the job has to be rebuilt
    // here. Shaving then moves up into the first turn.
    m_bench.BuildJobPath();
    EXPECT_EQ(m_bench.m_TurnFlags[0], t);
    EXPECT_EQ(m_bench.Turns(), 1);
}

TEST_F(PassTest, JobPathRepeatsEveryToothWithItsOffsetToolAndLengths)
{
    UseTool(1);
    m_bench.MakeRootingPaths();
    const CArray<CToothPassMove>& one = m_bench.m_OpPaths[B::kRooting];
    const CArray<CToothPassMove>& job = m_bench.m_JobPath;
    const int n = one.GetSize();
    ASSERT_EQ(job.GetSize(), 20 * n);
    double rapid = 0, cut = 0, plunge = 0;
    // Lengths start from the origin, and this point is not reset between teeth, so the link from
    // one tooth to the next counts too.
    GLPoint last(0, 0, 0, 0);
    for (int k = 0; k < 20; ++k)
        for (int i = 0; i < n; ++i) {
            const CToothPassMove& m = job[k * n + i];
            // The shortened value of two pi matters: the exact one would differ by about 2.1e-11
            // at the second tooth, more than the tolerance of 1e-12.
            EXPECT_NEAR(m.m_Position.w, one[i].m_Position.w + k * 6.2831853076 / 20, 1e-12);
            EXPECT_EQ(m.m_Position.y, one[i].m_Position.y);
            EXPECT_EQ(m.m_Aux.w, 1.0);
            EXPECT_EQ(m.m_Aux.x, B::kRooting);
            const GLPoint d = m.m_Position - last;
            // A turn counts as arc length at the radius 22, so 0.1 radians adds 2.2.
            const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * 22 * d.w * 22);
            (m.m_Kind == 1 ? rapid : m.m_Kind == 2 ? cut : plunge) += len;
            last = m.m_Position;
        }
    const double* sums = &m_bench.m_MoveLengths[3];  // the rooting slot
    EXPECT_NEAR(sums[0], rapid, 1e-6);
    EXPECT_NEAR(sums[1], cut, 1e-6);
    EXPECT_NEAR(sums[2], plunge, 1e-6);
    // Rapids run at five times the feed of 300, plunges at 100, and a fifth is added on top.
    // Lengths of 1500, 300 and 100 would give (1 + 1 + 1) * 1.2 = 3.6.
    EXPECT_NEAR(m_bench.m_JobTime, 1.2 * (rapid / (5 * 300) + cut / 300 + plunge / 100), 1e-9);
    const CTool& slot = m_bench.m_OpTools[B::kRooting];
    EXPECT_EQ(slot.m_Name, "Mill 1");
    EXPECT_EQ(slot.m_SpindleSpeed, 9000);
}

TEST_F(PassTest, PressingTwiceRemovesOnlyWhatTheFirstPressAdded)
{
    m_bench.MakeRootingPaths();
    m_bench.MakeRootWallPaths();
    const int rootingOnlyAndWalls = m_bench.m_JobPath.GetSize();
    m_bench.MakeTangentialPaths();
    EXPECT_GT(m_bench.m_JobPath.GetSize(), rootingOnlyAndWalls);
    m_bench.MakeTangentialPaths();
    EXPECT_EQ(m_bench.m_PassLists[B::kTangential].GetSize(), 0);
    EXPECT_EQ(m_bench.m_OpPaths[B::kTangential].GetSize(), 0);
    EXPECT_GT(m_bench.m_PassLists[B::kRooting].GetSize(), 0);
    EXPECT_GT(m_bench.m_PassLists[B::kRootWalls].GetSize(), 0);
    EXPECT_EQ(m_bench.m_JobPath.GetSize(), rootingOnlyAndWalls);
    // The shaped cutter excludes the other three, and they it.
    m_bench.MakeShapedToolPaths();
    EXPECT_EQ(m_bench.m_PassLists[B::kRooting].GetSize(), 0);
    EXPECT_EQ(m_bench.m_TurnFlags[0], B::kFlycutBit);
    // The other operations have left the job as well: its length is the shaped cutter's path for
    // one tooth times the 20 teeth.
    EXPECT_EQ(m_bench.m_JobPath.GetSize(), 20 * m_bench.m_OpPaths[B::kShapedCutter].GetSize());
    m_bench.MakeRootingPaths();
    EXPECT_EQ(m_bench.m_PassLists[B::kShapedCutter].GetSize(), 0);
    EXPECT_EQ(m_bench.m_TurnFlags[0], B::kRootingBit);
    // Rooting is the only operation left, so switching it off empties the job and puts its time
    // back to 0.
    m_bench.MakeRootingPaths();
    EXPECT_EQ(m_bench.m_JobPath.GetSize(), 0);
    EXPECT_EQ(m_bench.m_JobTime, 0);
}
