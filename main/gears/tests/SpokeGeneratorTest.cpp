// The spoke generators, seen through the windows they leave: the spoke
// material is where its shape puts it, the windows repeat with the spokes,
// and degenerate spokes never cut the hub free.
#include <cmath>
#include <functional>

#include "main/app/TessarinMentriDoc.h"
#include "main/exchange/DXFImportAdapter.h"
#include "main/gears/tests/DecorateFixture.h"
#include "main/geometry/PolylineList.h"
#include "platform/core/Paths.h"

namespace df = tessarin::decofields;
using namespace decotest;

namespace {

constexpr double kTurn = 6.283185307179586;

// Spoke 0's material in its own frame: inside some covering polygon and not
// inside a cancelling one.
struct Material {
    std::vector<Polygon> cover;
    std::vector<Polygon> cancel;

    bool Contains(const GLPoint& p) const
    {
        bool in = false;
        for (const Polygon& c : cover) in = in || Inside(c, p);
        for (const Polygon& c : cancel) in = in && !Inside(c, p);
        return in;
    }
    double Boundary(const GLPoint& p) const
    {
        double d = 1e300;
        for (const Polygon& c : cover) d = std::fmin(d, DistanceToEdges(c, p));
        for (const Polygon& c : cancel) d = std::fmin(d, DistanceToEdges(c, p));
        return d;
    }
};

struct SpokeCase {
    const char* name;
    int spokeType;
    Material spoke;
};

// The gear of the fixture: rho 40, rim 4, boss 4, legs 6, shaft 8, four spokes.
std::vector<SpokeCase> Cases()
{
    return {
        {"Standard", 0, {{{{37.8687, 3.1557}, {37.8687, -3.1557}, {0, -7.5992}, {0, 7.5992}}}, {}}},
        {"Straight", 5, {{{{37.8687, 3.1557}, {37.8687, -3.1557}, {0, -3}, {0, 3}}}, {}}},
        {"Taper", 6, {{{{37.8687, 3.1557}, {37.8687, -3.1557}, {0, -6.3246}, {0, 6.3246}}}, {}}},
        {"Circle1", 1, {{CirclePolygon(22, 0, 17)}, {CirclePolygon(22, 0, 11)}}},
        {"Circle2", 2, {{CirclePolygon(42, 0, 37)}, {CirclePolygon(42, 0, 31)}}},
        {"Triangle",
         3,
         {{{{5, 0}, {57.3259, 52.3259}, {57.3259, -52.3259}}},
          {{{11, 0}, {63.3259, 52.3259}, {63.3259, -52.3259}}}}},
    };
}

TEST_F(DecorateTest, SpokeMaterialIsWhereItsShapePutsIt)
{
    for (const SpokeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto o = Gear(c.spokeType);
        m_Decorate.DecorateObject(o.get());
        const auto w = Windows(*o);
        ASSERT_FALSE(w.empty());
        int onSpoke[4] = {};
        for (const CArray<GLPoint>* p : w) {
            for (int i = 0; i < p->GetSize(); ++i) {
                // Vertices and edge midpoints: a window may not reach into any spoke.
                const GLPoint& a = (*p)[i];
                const GLPoint& b = (*p)[(i + 1) % p->GetSize()];
                for (const GLPoint& q : {a, GLPoint((a.x + b.x) / 2, (a.y + b.y) / 2)}) {
                    for (int s = 0; s < 4; ++s) {
                        const GLPoint local = Turn(q, -kTurn / 4 * s);
                        const double edge = c.spoke.Boundary(local);
                        EXPECT_FALSE(c.spoke.Contains(local) && edge > 0.01)
                            << "spoke " << s << " at " << q.x << ", " << q.y;
                        if (edge < 0.01) ++onSpoke[s];
                    }
                }
            }
        }
        // ... and every spoke's flanks bound some window.
        for (int s = 0; s < 4; ++s) EXPECT_GT(onSpoke[s], 4) << "spoke " << s;
    }
}

TEST_F(DecorateTest, WindowsRepeatWithTheSpokes)
{
    struct Case {
        int spokeType;
        int spokes;
        int windows;  // 0: any multiple of the spoke count
    };
    const Case cases[] = {{5, 3, 3}, {5, 4, 4}, {5, 7, 7}, {0, 5, 5}, {6, 6, 6}, {1, 4, 0},
                          {2, 5, 0}, {3, 4, 0}, {4, 3, 0}, {4, 6, 0}, {7, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.spokeType << ", " << c.spokes);
        auto o = Gear(c.spokeType, c.spokes);
        m_Decorate.DecorateObject(o.get());
        const auto w = Windows(*o);
        ASSERT_FALSE(w.empty());
        if (c.windows)
            EXPECT_EQ(static_cast<int>(w.size()), c.windows);
        else
            EXPECT_EQ(w.size() % c.spokes, 0u);
        // Each window turned by one spoke pitch lands on a window of the same area.
        for (const CArray<GLPoint>* p : w) {
            const GLPoint turned = Turn(Centroid(*p), kTurn / c.spokes);
            bool found = false;
            for (const CArray<GLPoint>* q : w) {
                const GLPoint cq = Centroid(*q);
                if (std::hypot(cq.x - turned.x, cq.y - turned.y) < 0.05 &&
                    std::fabs(Area(*q) - Area(*p)) < 0.01 * std::fabs(Area(*p)))
                    found = true;
            }
            EXPECT_TRUE(found) << "window at " << Centroid(*p).x << ", " << Centroid(*p).y;
        }
    }
}

TEST_F(DecorateTest, CurvedSpokesOnlyOnBeltWheels)
{
    auto taper = Gear(6);
    auto curvedOnGear = Gear(7);
    m_Decorate.DecorateObject(taper.get());
    m_Decorate.DecorateObject(curvedOnGear.get());
    const auto a = Windows(*taper);
    const auto b = Windows(*curvedOnGear);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k]->GetSize(), b[k]->GetSize());
        EXPECT_EQ(Area(*a[k]), Area(*b[k]));
    }

    // On a pulley the spokes sweep: the windows are no longer mirror images
    // of themselves about the middle between two spokes.
    auto pulley = Gear(7, 4, 13);
    m_Decorate.DecorateObject(pulley.get());
    const auto c = Windows(*pulley);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_GT(std::fabs(Area(*c[0]) - Area(*a[0])), 1.0);
    const GLPoint centre = Centroid(*c[0]);
    const double offMiddle = std::remainder(std::atan2(centre.y, centre.x) - kTurn / 8, kTurn / 4);
    EXPECT_GT(std::fabs(offMiddle), 0.02);
}

TEST_F(DecorateTest, CurvedSpokesWiderThanTheirHubShareMeetThere)
{
    auto o = Gear(7, 12, 13);
    df::SetLegRatio(*o, 40.0);  // 12 x 8 / 8.756 > pi
    m_Decorate.DecorateObject(o.get());
    for (const CArray<GLPoint>* p : Windows(*o))
        for (int i = 0; i < p->GetSize(); ++i) EXPECT_GE(Radius((*p)[i]), 8.79 - 1e-3);
}

TEST_F(DecorateTest, FoamIsTheSameOnEveryRunAndItsBubblesDoNotOverlap)
{
    auto o = Gear(8);
    df::SetLegRatio(*o, 6.0);
    m_Decorate.DecorateObject(o.get());
    const int count = m_Decorate.m_BubbleCount;
    ASSERT_GT(count, 4);
    std::vector<CDecorate::FoamBubble> first(m_Decorate.m_Bubbles, m_Decorate.m_Bubbles + count);
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const double d = std::hypot(first[i].centre.x - first[j].centre.x,
                                        first[i].centre.y - first[j].centre.y);
            EXPECT_GE(d, first[i].radius + first[j].radius - 1e-9);
        }
    }
    CDecorate other;
    auto again = Gear(8);
    df::SetLegRatio(*again, 6.0);
    other.DecorateObject(again.get());
    ASSERT_EQ(other.m_BubbleCount, count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(other.m_Bubbles[i].centre.x, first[i].centre.x);
        EXPECT_EQ(other.m_Bubbles[i].radius, first[i].radius);
    }
}

TEST_F(DecorateTest, FoamStopsWhenItsTableIsFull)
{
    auto o = Gear(8, 300);
    df::RootRadius(*o) = 4000.0;  // room for far more bubbles than the table holds
    df::SetLegRatio(*o, 0.2);
    m_Decorate.DecorateObject(o.get());
    EXPECT_EQ(m_Decorate.m_BubbleCount, CDecorate::kMaxBubbles);
}

class ShapeSpokes : public DecorateTest {
protected:
    void SetUp() override
    {
        DecorateTest::SetUp();
        tessarin::GetDecorateServices().spokeShape = [this] { return &m_Shape; };
        m_Current.legRatio = 10.0;  // the shape keeps its drawn proportions
    }
    CPolylineList m_Shape;
};

TEST_F(ShapeSpokes, ShapeSpansHubToRimAndIsClosedOnce)
{
    // An open bar 2 wide and 10 high, and a three-point scrap that is ignored.
    CArray<GLPoint>* bar = m_Shape.GetPolyline(0);
    for (GLPoint p : {GLPoint(-1, 0), GLPoint(1, 0), GLPoint(1, 10), GLPoint(-1, 10)}) bar->Add(p);
    CArray<GLPoint>* scrap = m_Shape.GetPolyline(1);
    for (GLPoint p : {GLPoint(0, 2), GLPoint(0.5, 3), GLPoint(0, 4)}) scrap->Add(p);

    auto o = Gear(9);
    m_Decorate.DecorateObject(o.get());
    EXPECT_EQ(bar->GetSize(), 5);
    EXPECT_EQ(scrap->GetSize(), 3);
    m_Decorate.DecorateObject(o.get());
    EXPECT_EQ(bar->GetSize(), 5);

    // Span 36 - 8 = 28 at 105 %: the bar is 2 x 2.94 wide and runs from the hub
    // past the rim along theta + 90 degrees.
    const auto w = Windows(*o);
    ASSERT_EQ(w.size(), 4u);
    for (const CArray<GLPoint>* p : w) {
        for (int i = 0; i < p->GetSize(); ++i) {
            for (int s = 0; s < 4; ++s) {
                const GLPoint local = Turn((*p)[i], -kTurn / 4 * s);
                EXPECT_FALSE(local.y > 9 && std::fabs(local.x) < 2.94 - 0.01)
                    << local.x << ", " << local.y;
            }
        }
    }
    double edge = 1e9;
    for (int i = 0; i < w[0]->GetSize(); ++i) {
        const GLPoint& q = (*w[0])[i];
        for (int s = 0; s < 4; ++s) {
            const GLPoint local = Turn(q, -kTurn / 4 * s);
            if (local.y > 8 && local.y < 37)
                edge = std::fmin(edge, std::fabs(std::fabs(local.x) - 2.94));
        }
    }
    EXPECT_LT(edge, 0.01);
}

TEST_F(ShapeSpokes, HubIsNeverCutFreeOfTheGear)
{
    // Without spoke material the window would run all the way round the hub
    // and take it with it: the gear keeps all its material instead.
    struct Case {
        const char* what;
        int spokeType;
        double legRatio;
    };
    for (const Case& c : {Case{"no shape loaded", 9, 15.0}, Case{"legs of no width", 5, 0.0}}) {
        SCOPED_TRACE(c.what);
        auto o = Gear(c.spokeType);
        df::SetLegRatio(*o, c.legRatio);
        EXPECT_TRUE(m_Decorate.DecorateObject(o.get()));
        EXPECT_TRUE(Windows(*o).empty());
        EXPECT_EQ(o->m_Outline2.GetSize(), 100);
    }
    // Without the service there is no shape either.
    tessarin::GetDecorateServices().spokeShape = nullptr;
    auto o = Gear(12);
    m_Decorate.DecorateObject(o.get());
    EXPECT_TRUE(Windows(*o).empty());
}

// The drawings the program ships, read as the document reads them: each gives
// the four spokes their windows, and the windows stay inside the gear.
TEST_F(ShapeSpokes, ShippedDrawingsGiveEverySpokeItsWindows)
{
    for (const char* name : {"Scroll", "Lyre", "Tulip"}) {
        SCOPED_TRACE(name);
        const CString path = platform::JoinPath(
            platform::JoinPath(platform::ResourceFolder(), "Spokes"), CString(name) + ".dxf");
        ASSERT_TRUE(tessarin::ReadDxfPolylines(path, m_Shape)) << path.GetString();
        m_Shape.RemoveEmpty();
        tessarin::JoinSpokePolylines(m_Shape);
        auto o = Gear(9);
        ASSERT_TRUE(m_Decorate.DecorateObject(o.get()));
        const auto w = Windows(*o);
        EXPECT_GE(w.size(), 4u);
        for (const CArray<GLPoint>* p : w)
            for (int i = 0; i < p->GetSize(); ++i)
                EXPECT_LT(std::hypot((*p)[i].x, (*p)[i].y), 40.0);
    }
}

TEST_F(ShapeSpokes, FlatDrawingAddsNothing)
{
    CArray<GLPoint>* line = m_Shape.GetPolyline(0);
    for (GLPoint p : {GLPoint(0, 1), GLPoint(1, 1), GLPoint(2, 1), GLPoint(3, 1)}) line->Add(p);
    auto o = Gear(9);
    EXPECT_TRUE(m_Decorate.DecorateObject(o.get()));
    EXPECT_TRUE(Windows(*o).empty());
}

}  // namespace
