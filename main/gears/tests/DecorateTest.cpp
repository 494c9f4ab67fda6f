// The decoration of whole objects: shaft holes, the spoke gates, internal
// rims, repeat runs and the inward offset of the rim.
#include <cmath>

#include "main/gears/tests/DecorateFixture.h"

namespace df = tessarin::decofields;
using namespace decotest;

namespace {

TEST_F(DecorateTest, ShaftIsRefusedAndKeepsItsOutlines)
{
    auto o = Gear();
    o->m_Type = 4;
    o->m_Outline2.Add(GLPoint(1.0, 2.0));
    o->m_Contours.GetPolyline(0)->Add(GLPoint(3.0, 4.0));
    EXPECT_FALSE(m_Decorate.DecorateObject(o.get()));
    EXPECT_FALSE(m_Decorate.DecorateObject(nullptr));
    EXPECT_EQ(o->m_Outline2.GetSize(), 1);
    EXPECT_EQ(o->m_Contours.GetPolyline(0)->GetSize(), 1);
    EXPECT_EQ(o->m_Outline.GetSize(), 100);
}

struct HoleCase {
    int shaftType;
    int points;
    int sides;
};

TEST_F(DecorateTest, ShaftHolePolygonsPerType)
{
    const HoleCase cases[] = {{0, 100, 100}, {1, 100, 4}, {2, 100, 5}, {3, 96, 6},
                              {4, 96, 8},    {7, 100, 4}, {-1, 100, 4}};
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.shaftType);
        auto o = Gear();
        o->m_ShaftDiameter = 10.0;
        o->m_HoleAngle = 0.3;
        m_Decorate.m_pObject = o.get();
        m_Decorate.MakeShaftHole(c.shaftType);
        const CArray<GLPoint>& h = o->m_Outline2;
        ASSERT_EQ(h.GetSize(), c.points);
        double rMin = 1e9, rMax = 0.0;
        for (int i = 0; i < h.GetSize(); ++i) {
            rMin = std::fmin(rMin, Radius(h[i]));
            rMax = std::fmax(rMax, Radius(h[i]));
            EXPECT_EQ(h[i].z, 0.0);
        }
        // Corners on the circle of the shaft; the point nearest the middle of
        // a flat is as far in as the flat puts it.
        const int k = c.points / c.sides;
        const double t = (k / 2) / static_cast<double>(k);
        const double half = 3.1415926538 / c.sides;
        EXPECT_NEAR(rMax, 5.0, 1e-9);
        EXPECT_NEAR(rMin, 5.0 * std::hypot(std::cos(half), (1.0 - 2.0 * t) * std::sin(half)), 1e-6);
        // The first corner sits at the hole angle.
        EXPECT_NEAR(std::atan2(h[0].y, h[0].x), 0.3, 1e-9);
    }
}

TEST_F(DecorateTest, NoShaftHoleWithoutAPositiveDiameter)
{
    for (double d : {0.0, -6.0, std::nan("")}) {
        SCOPED_TRACE(d);
        auto o = Gear();
        o->m_ShaftDiameter = d;
        o->m_Outline2.Add(GLPoint(1.0, 1.0));
        EXPECT_TRUE(m_Decorate.DecorateObject(o.get()));
        EXPECT_EQ(o->m_Outline2.GetSize(), 0);
    }
}

TEST_F(DecorateTest, WindowsLieBetweenHubAndRim)
{
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        auto o = Gear(type);
        // Foam bubbles are 3 to 6 leg widths across: thinner legs give a foam
        // whose walls hold the hub.
        if (type == 8) df::SetLegRatio(*o, 6.0);
        ASSERT_TRUE(m_Decorate.DecorateObject(o.get()));
        const auto w = Windows(*o);
        EXPECT_GE(w.size(), 1u);
        for (const CArray<GLPoint>* p : w) {
            for (int i = 0; i < p->GetSize(); ++i) {
                // 0.6 x shaft + boss, as far in as the flats of the hub's 100-gon.
                EXPECT_GE(Radius((*p)[i]), 8.8 * std::cos(3.1415926538 / 100) - 1e-3);
                EXPECT_LE(Radius((*p)[i]), 36.0 + 1e-3);  // root radius - rim
            }
        }
        EXPECT_EQ(o->m_Outline2.GetSize(), 100);
    }
}

struct GateCase {
    const char* what;
    void (*change)(C3DObject&);
    int spokesLeft;  // the object's spoke count afterwards
};

TEST_F(DecorateTest, GatesLeaveTheShaftHoleButCutNoWindows)
{
    const GateCase cases[] = {
        {"pitch radius below the minimum", [](C3DObject& o) { df::PitchRadius(o) = 25.0; }, 0},
        {"bevel", [](C3DObject& o) { df::GearForm(o) = 4; }, 0},
        {"large collar", [](C3DObject& o) { df::CollarRadiusPct(o) = 76.0; }, 0},
        {"spokes switched off", [](C3DObject& o) { df::SetSpokeEnable(o, false); }, 4},
        {"no spokes", [](C3DObject& o) { df::SpokeCount(o) = 0; }, 0},
        {"negative spoke count", [](C3DObject& o) { df::SpokeCount(o) = -3; }, -3},
        {"rim wider than the gear", [](C3DObject& o) { df::SetRimRatio(o, 120.0); }, 4},
        {"hub beyond the rim", [](C3DObject& o) { df::SetBossRatio(o, 95.0); }, 4},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = Gear();
        c.change(*o);
        EXPECT_TRUE(m_Decorate.DecorateObject(o.get()));
        EXPECT_TRUE(Windows(*o).empty());
        EXPECT_EQ(o->m_Outline2.GetSize(), 100);
        EXPECT_EQ(df::SpokeCount(*o), c.spokesLeft);
    }
}

TEST_F(DecorateTest, CollarAtTheLimitStillGetsSpokesAndWidensTheHub)
{
    auto o = Gear(5);
    df::CollarRadiusPct(*o) = 75.0;  // collar radius 40 x 75 / 98 = 30.61
    m_Decorate.DecorateObject(o.get());
    const auto w = Windows(*o);
    ASSERT_EQ(w.size(), 4u);
    for (const CArray<GLPoint>* p : w)
        for (int i = 0; i < p->GetSize(); ++i)
            EXPECT_GE(Radius((*p)[i]), 40.0 * 75.0 / 98.0 * std::cos(3.1415926538 / 100) - 1e-3);
}

TEST_F(DecorateTest, InchGateUsesItsOwnMinimum)
{
    g_bMetric = 0;
    auto o = Gear();
    df::RootRadius(*o) = 0.9;
    df::PitchRadius(*o) = 0.95;  // below "MinSpokeInch"
    m_Decorate.DecorateObject(o.get());
    EXPECT_EQ(df::SpokeCount(*o), 0);

    auto big = Gear();  // pitch radius 42 > 1.0
    m_Decorate.DecorateObject(big.get());
    EXPECT_EQ(df::SpokeCount(*big), 4);
    EXPECT_FALSE(Windows(*big).empty());
}

TEST_F(DecorateTest, RepeatedRunsGiveTheSameWindows)
{
    auto o = Gear(1);
    m_Decorate.DecorateObject(o.get());
    const auto first = Windows(*o);
    std::vector<std::vector<GLPoint>> before;
    for (const CArray<GLPoint>* p : first)
        before.emplace_back(p->GetData(), p->GetData() + p->GetSize());
    CDecorate other;
    other.DecorateObject(o.get());
    m_Decorate.DecorateObject(o.get());
    const auto again = Windows(*o);
    ASSERT_EQ(again.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k) {
        ASSERT_EQ(again[k]->GetSize(), static_cast<int>(before[k].size()));
        for (int i = 0; i < again[k]->GetSize(); ++i) {
            EXPECT_EQ((*again[k])[i].x, before[k][i].x);
            EXPECT_EQ((*again[k])[i].y, before[k][i].y);
        }
    }
    EXPECT_EQ(o->m_Outline2.GetSize(), 100);
}

TEST_F(DecorateTest, DedendumOutOfRangeIsStoredAsZeroAndTheRimFollowsIt)
{
    // A functional gear's rim runs at its pitch curve less the dedendum: with
    // 1200 left in, the rim would lie far outside the gear.
    auto o = Gear(5, 4, 31);
    o->m_PitchCurve.m_Samples.SetSize(2);
    o->m_PitchCurve.m_Samples[0] = {0.0, 84.0};
    o->m_PitchCurve.m_Samples[1] = {3.1415926538, 84.0};
    o->m_PitchCurve.m_Scale = 2.0;  // the decorations read the scaled radius
    o->m_PitchCurve.Rebuild();
    df::SetDedendum(*o, 1200.0);
    m_Decorate.DecorateObject(o.get());
    EXPECT_EQ(df::Dedendum(*o), 0.0);
    const auto w = Windows(*o);
    ASSERT_EQ(w.size(), 4u);
    double rMax = 0.0;
    for (const CArray<GLPoint>* p : w)
        for (int i = 0; i < p->GetSize(); ++i) rMax = std::fmax(rMax, Radius((*p)[i]));
    EXPECT_NEAR(rMax, 42.0 - 4.0, 1e-2);

    df::SetDedendum(*o, 2.0);
    m_Decorate.DecorateObject(o.get());
    EXPECT_EQ(df::Dedendum(*o), 2.0);
}

TEST_F(DecorateTest, InternalGearBecomesARingWithTheTeethAsHole)
{
    auto o = Gear();
    df::Internal(*o) = 1;
    o->m_Outline[0].w = 7.0;  // every coordinate moves across
    m_Decorate.DecorateObject(o.get());

    CArray<GLPoint>* teeth = o->m_Contours.GetPolyline(0);
    ASSERT_EQ(teeth->GetSize(), 100);
    EXPECT_EQ((*teeth)[0].w, 7.0);
    EXPECT_NEAR((*teeth)[0].x, 44.0, 1e-12);
    EXPECT_EQ(o->m_Contours.GetSize() > 1 ? o->m_Contours.GetPolyline(1)->GetSize() : 0, 0);

    // 126 samples at 0.05 rad on outer radius + rim width (44 + 4).
    ASSERT_EQ(o->m_Outline.GetSize(), 126);
    for (int i = 0; i < o->m_Outline.GetSize(); ++i) {
        EXPECT_NEAR(Radius(o->m_Outline[i]), 48.0, 1e-9);
        EXPECT_NEAR(std::remainder(std::atan2(o->m_Outline[i].y, o->m_Outline[i].x) - 0.05 * i,
                                   6.283185307179586),
                    0.0, 1e-9);
    }
    EXPECT_EQ(o->m_Outline2.GetSize(), 0);  // a ring gear gets no shaft hole
    EXPECT_EQ(m_Decorate.m_SpokeCount, 0);
}

TEST_F(DecorateTest, InternalCageStillGetsItsShaftHole)
{
    auto o = Gear(0, 4, 3);
    df::Internal(*o) = 1;
    m_Decorate.DecorateObject(o.get());
    EXPECT_EQ(o->m_Outline2.GetSize(), 100);
    EXPECT_EQ(o->m_Outline.GetSize(), 126);
}

// An elliptical gear: pitch radius 36.4 / (1 + 0.3 cos t), from 28 to 52.
std::unique_ptr<C3DObject> Elliptical(std::unique_ptr<C3DObject> o)
{
    o->m_Type = 12;
    df::LobeCount(*o) = 1.0;
    df::Eccentricity(*o) = 0.3;
    df::CurveSize(*o) = 40.0;
    o->m_LobeAsymmetry = 1.0;
    return o;
}

double EllipseRadius(double t)
{
    return 36.4 / (1.0 + 0.3 * std::cos(t));
}

TEST_F(DecorateTest, NonCircularRimFollowsThePitchCurve)
{
    auto o = Elliptical(Gear(5));
    m_Decorate.DecorateObject(o.get());
    const auto w = Windows(*o);
    ASSERT_EQ(w.size(), 4u);
    double rMax = 0.0;
    for (const CArray<GLPoint>* p : w) {
        for (int i = 0; i < p->GetSize(); ++i) {
            const GLPoint& q = (*p)[i];
            // Inside the pitch curve less dedendum (2) and rim (4).
            EXPECT_LE(Radius(q), EllipseRadius(std::atan2(q.y, q.x)) - 6.0 + 0.05);
            rMax = std::fmax(rMax, Radius(q));
        }
    }
    EXPECT_GT(rMax, 45.0);  // far beyond the root circle's 36 on the long side

    auto ring = Elliptical(Gear());
    df::Internal(*ring) = 1;
    m_Decorate.DecorateObject(ring.get());
    ASSERT_EQ(ring->m_Outline.GetSize(), 126);
    for (int i = 0; i < ring->m_Outline.GetSize(); ++i)
        EXPECT_NEAR(Radius(ring->m_Outline[i]), EllipseRadius(0.05 * i) + 8.0, 1e-6);
}

// A functional gear's spokes and rim follow its pitch curve, not its root circle.
TEST_F(DecorateTest, FunctionalGearRimFollowsItsPitchCurve)
{
    auto o = Gear(5, 4, 31);
    CPitchCurve& c = o->m_PitchCurve;
    for (int i = 0; i < 12; ++i) {
        PitchSample s;
        s.angle = i * 3.1415926538 / 6.0;
        s.value = 44.0 + 10.0 * std::cos(s.angle);
        c.m_Samples.Add(s);
    }
    c.Rebuild();
    m_Decorate.DecorateObject(o.get());
    const auto w = Windows(*o);
    ASSERT_EQ(w.size(), 4u);
    double rMax = 0.0;
    for (const CArray<GLPoint>* p : w)
        for (int i = 0; i < p->GetSize(); ++i) {
            const GLPoint& q = (*p)[i];
            // Inside the pitch curve less dedendum (2) and rim (4).
            EXPECT_LE(Radius(q), c.RadiusAt(std::atan2(q.y, q.x), true) - 6.0 + 0.05);
            rMax = std::fmax(rMax, Radius(q));
        }
    EXPECT_GT(rMax, 44.0);  // the root circle alone would keep them inside 40 - 4
}

TEST_F(DecorateTest, OffsetContourOfCircles)
{
    struct Case {
        double distance;
        double radius;
    };
    for (const Case& c : {Case{-2.0, 8.0}, Case{3.0, 13.0}, Case{-0.5, 9.5}}) {
        SCOPED_TRACE(c.distance);
        CArray<GLPoint> circle;
        for (int i = 99; i >= 0; --i)  // clockwise: the offset orients it first
            circle.Add(GLPoint(10.0 * std::cos(i * 0.0628318530718),
                               10.0 * std::sin(i * 0.0628318530718), 0.0, 0.0));
        m_Decorate.OffsetContour(circle, c.distance);
        ASSERT_GT(circle.GetSize(), 50);
        for (int i = 0; i < circle.GetSize(); ++i) {
            EXPECT_NEAR(Radius(circle[i]), c.radius, 0.02);
            EXPECT_EQ(circle[i].z, 0.0);
        }
        EXPECT_GT(Area(circle), 0.0);
    }
}

TEST_F(DecorateTest, OffsetContourOfNothingOrBeyondReach)
{
    CArray<GLPoint> empty;
    m_Decorate.OffsetContour(empty, -1.0);
    EXPECT_EQ(empty.GetSize(), 0);

    // Shrunk past its centre, or by a distance that has no value, nothing is left.
    for (double d : {-20.0, std::nan(""), -1e300}) {
        CArray<GLPoint> circle;
        for (int i = 0; i < 100; ++i)
            circle.Add(GLPoint(10.0 * std::cos(i * 0.0628), 10.0 * std::sin(i * 0.0628)));
        m_Decorate.OffsetContour(circle, d);
        EXPECT_EQ(circle.GetSize(), 0) << d;
    }
}

TEST_F(DecorateTest, SettingsBlockRoundTripsThroughTheObject)
{
    tessarin::DecorationSettings s;
    s.spokeEnable = false;
    s.legRatio = 12.0;
    s.rimRatio = 7.0;
    s.bossRatio = 21.0;
    s.shaftDiameter = 6.35;
    s.spokeCount = 9;
    s.spokeType = 11;
    s.shaftType = 3;
    C3DObject o;
    tessarin::SetObjectDecoration(o, s);
    const tessarin::DecorationSettings r = tessarin::ObjectDecoration(o);
    EXPECT_EQ(r.spokeEnable, false);
    EXPECT_EQ(r.legRatio, 12.0);
    EXPECT_EQ(r.rimRatio, 7.0);
    EXPECT_EQ(r.bossRatio, 21.0);
    EXPECT_EQ(r.shaftDiameter, 6.35);
    EXPECT_EQ(r.spokeCount, 9);
    EXPECT_EQ(r.spokeType, 11);
    EXPECT_EQ(r.shaftType, 3);
    // The fields other code reads by name sit where it reads them.
    EXPECT_EQ(o.m_ShaftDiameter, 6.35);
    EXPECT_EQ(o.m_ShaftShape, 3);
    EXPECT_EQ(o.m_Param7296, 9);
    EXPECT_EQ(o.m_Raw7256[0], 0);
}

}  // namespace
