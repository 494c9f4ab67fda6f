#include "companion/kernel/SimplifyPoints.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

using Points = std::vector<GLPoint>;

TEST(ZarnSimplifyPoints, DropsTheFirstPointAndKeepsTheOrder)
{
    struct Case {
        const char* what;
        Points in;
        double tol;
        Points out;
    } cases[] = {
        {"nearly straight", {{0, 0}, {1, 0.001}, {2, 0}}, 0.01, {{2, 0}}},
        {"a peak", {{0, 0}, {1, 1}, {2, 0}}, 0.5, {{1, 1}, {2, 0}}},
        {"two points", {{0, 0}, {5, 5}}, 1.0, {{0, 0}, {5, 5}}},
        {"one point", {{4, 4}}, 1.0, {{4, 4}}},
        {"closed: measured from the common end",
         {{0, 0}, {3, 0}, {0, 0.2}, {0, 0}},
         0.5,
         {{3, 0}, {0, 0}}},
        {"both sides of a kept point",
         {{0, 0}, {1, 0.5}, {2, 0}, {3, 3}, {4, 0}, {5, -0.5}, {6, 0}},
         0.1,
         {{1, 0.5}, {2, 0}, {3, 3}, {4, 0}, {5, -0.5}, {6, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SimplifyPoints(c.in, c.tol, false), c.out) << c.what;
        EXPECT_EQ(SimplifyPoints(c.in, c.tol, true), c.out) << c.what;
    }
    // A zigzag keeps every point.
    Points zig;
    for (int i = 0; i < 3000; ++i) zig.emplace_back(i, i % 2);
    EXPECT_EQ(SimplifyPoints(zig, 0.1, false).size(), zig.size() - 1);
}

// The subdivision written the plain recursive way, to hold the result against.
void Reference(const Points& p, size_t first, size_t last, double s, Points& out)
{
    double largest = s;
    size_t chosen = 0;
    for (size_t i = first + 1; i < last; ++i) {
        const GLPoint &a = p[first], &b = p[last];
        const double dx = b.x - a.x, dy = b.y - a.y;
        GLPoint n = a;
        if (dx != 0 || dy != 0) {
            const double t = ((p[i].x - a.x) * dx + (p[i].y - a.y) * dy) / (dx * dx + dy * dy);
            if (t > 1)
                n = b;
            else if (t > 0)
                n = GLPoint(a.x + t * dx, a.y + t * dy);
        }
        const double d = (p[i].x - n.x) * (p[i].x - n.x) + (p[i].y - n.y) * (p[i].y - n.y);
        if (d > largest) {
            largest = d;
            chosen = i;
        }
    }
    if (chosen == 0) return;
    if (chosen > first + 1) Reference(p, first, chosen, s, out);
    out.push_back(p[chosen]);
    if (last > chosen + 1) Reference(p, chosen, last, s, out);
}

TEST(ZarnSimplifyPoints, MatchesTheRecursiveSubdivision)
{
    std::mt19937 rng(63);
    std::uniform_real_distribution<double> coord(-10.0, 10.0), tol(0.01, 3.0);
    std::uniform_int_distribution<int> size(3, 300);
    for (int round = 0; round < 200; ++round) {
        Points run(static_cast<size_t>(size(rng)));
        for (GLPoint& p : run) p = GLPoint(coord(rng), coord(rng));
        if (round % 5 == 0) run.back() = run.front();
        const double t = tol(rng);
        Points expected;
        Reference(run, 0, run.size() - 1, t * t, expected);
        expected.push_back(run.back());
        ASSERT_EQ(SimplifyPoints(run, t, round % 2 == 0), expected) << "round " << round;
        // The same thinning into a buffer of its own, and over the run itself
        // at its start and one past it, where the first point stays.
        Points buffer(run.size());
        const size_t kept = SimplifyPointsInto(run.data(), run.size(), t, buffer.data());
        ASSERT_EQ(Points(buffer.begin(), buffer.begin() + static_cast<long>(kept)), expected)
            << "round " << round;
        for (long shift : {0, 1}) {
            Points room = run;
            const size_t n = SimplifyPointsInto(room.data(), room.size(), t, room.data() + shift);
            ASSERT_EQ(Points(room.begin() + shift, room.begin() + shift + static_cast<long>(n)),
                      expected)
                << "round " << round << " shift " << shift;
            if (shift == 1) {
                EXPECT_EQ(room.front(), run.front()) << "round " << round;
            }
        }
    }
    // A run too short to thin is left to the caller.
    Points two{{0, 0}, {1, 1}};
    EXPECT_EQ(SimplifyPointsInto(two.data(), two.size(), 0.1, two.data() + 1), 0u);
    EXPECT_EQ(two, (Points{{0, 0}, {1, 1}}));
}

// Runs on a grid, where distances tie exactly and feet fall on, before and
// past the segment's ends, two neighbours often on different sides of one:
// the first of equally far points is the one kept.
TEST(ZarnSimplifyPoints, TiesAndFeetAtTheEndsMatchTheSubdivision)
{
    Points teeth, overhang, mixed;
    for (int i = 0; i <= 40; ++i) teeth.emplace_back(i, i % 2);
    for (int i = 0; i <= 17; ++i)
        overhang.emplace_back(i % 3 == 0 ? -2 - i : i, i % 4 == 0 ? 1 : 0);
    overhang.emplace_back(10, 0);
    for (int i = 0; i <= 30; ++i)
        mixed.emplace_back(i % 7 == 0 ? 0 : (i % 5 == 0 ? 12 : i % 13), (i % 3) - 1);
    mixed.emplace_back(12, 0);
    const std::vector<Points> runs = {teeth, overhang, mixed};
    for (size_t r = 0; r < runs.size(); ++r) {
        for (double t : {0.25, 0.5, 0.999, 1.0, 2.0}) {
            Points expected;
            Reference(runs[r], 0, runs[r].size() - 1, t * t, expected);
            expected.push_back(runs[r].back());
            EXPECT_EQ(SimplifyPoints(runs[r], t, false), expected) << "run " << r << " tol " << t;
        }
    }
}

// Runs f on a thread whose stack is far too small for a recursion as deep as
// the kept points.
void OnSmallStack(std::function<void()> f)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* arg) -> void* {
                      (*static_cast<std::function<void()>*>(arg))();
                      return nullptr;
                  },
                  &f),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(ZarnSimplifyPoints, KeepsLongRunsWithoutDeepRecursion)
{
    // Each span's farthest point is the one before its end: a spiral turning
    // by 60 degrees and growing by 1.17 a step. The subdivision is as deep as
    // the run is long.
    Points chain{{0, 0}};
    for (int i = 1; i < 3800; ++i) {
        const double r = std::pow(1.17, i - 1900), a = i * M_PI / 3;
        chain.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    // A million points on a wide arc, every one of them outside the tolerance.
    Points arc;
    const int n = 1000000;
    for (int i = 0; i < n; ++i) {
        const double a = M_PI * i / (n - 1);
        arc.emplace_back(1e6 * std::cos(a), 1e6 * std::sin(a));
    }
    Points chainOut, arcOut;
    OnSmallStack([&] {
        chainOut = SimplifyPoints(chain, 0.0, false);
        arcOut = SimplifyPoints(arc, 1e-7, false);
    });
    EXPECT_EQ(chainOut, Points(chain.begin() + 1, chain.end()));
    ASSERT_EQ(arcOut.size(), arc.size() - 1);
    EXPECT_TRUE(std::equal(arcOut.begin(), arcOut.end(), arc.begin() + 1));
}

}  // namespace
