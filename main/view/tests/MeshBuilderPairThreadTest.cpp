// Two extrusions built as a pair, their caps triangulated on two threads at once: the
// meshes, results and log lines of two BuildExtrusion calls in a row.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "main/view/MeshBuilder.h"
#include "main/view/tests/MeshFixtures.h"

using namespace meshfix;
using meshcheck::Circle;
using meshcheck::Poly;

namespace {

using Lines = std::vector<std::string>;
using Maker = std::function<std::unique_ptr<C3DObject>()>;

// A gear with a shaft hole and, when `windows` is set, that many decoration holes.
std::unique_ptr<C3DObject> Gear(int teeth, double root, double tip, int windows)
{
    auto obj = Object(GearOutline(teeth, root, tip), 10.0);
    ShaftHole(obj.get()).Copy(Circle(root * 0.1, 24));
    DecoratedFlag(obj.get()) = windows > 0 ? 1 : 0;
    for (int k = 0; k < windows; ++k) {
        const double a = 6.283185307179586 * k / windows;
        Holes(obj.get()).GetPolyline(k)->Copy(
            Circle(root * 0.2, 40, false, root * 0.5 * std::cos(a), root * 0.5 * std::sin(a)));
    }
    return obj;
}

template <class T>
bool SameBytes(const CArray<T>& a, const CArray<T>& b)
{
    return a.GetSize() == b.GetSize() &&
           (a.GetSize() == 0 ||
            std::memcmp(a.GetData(), b.GetData(), sizeof(T) * static_cast<size_t>(a.GetSize())) ==
                0);
}

struct Built {
    std::unique_ptr<C3DObject> first, second;
    bool ok = false;
    Lines log;
};

// The pair built one after the other on a thread of its own, whose kept
// triangulations start empty as the pair's did.
Built OneAfterOther(const Maker& first, const Maker& second)
{
    Built b;
    std::thread([&] {
        b.first = first();
        b.second = second();
        CMeshBuilder builder;
        const bool a = builder.BuildExtrusion(b.first.get(), false);
        b.ok = builder.BuildExtrusion(b.second.get(), false) && a;
        b.log = Log();
    }).join();
    return b;
}

void ExpectSameMeshes(C3DObject* got, C3DObject* want)
{
    EXPECT_TRUE(SameBytes(got->m_Vertices, want->m_Vertices));
    EXPECT_TRUE(SameBytes(got->m_Indices, want->m_Indices));
    EXPECT_TRUE(SameBytes(got->m_Edges, want->m_Edges));
}

}  // namespace

TEST(MeshBuilderPair, BuildsAsTwoCallsInARow)
{
    auto crossing = [] { return Object(Poly({{0, 0}, {4, 4}, {4, 0}, {0, 4}}), 1.0); };
    auto collar = [] {
        auto g = Gear(30, 20, 22, 0);
        CollarRadiusPct(g.get()) = 50.0;
        return g;
    };
    auto empty = [] { return Object(CArray<GLPoint>(), 1.0); };
    struct Case {
        const char* what;
        Maker first, second;
    };
    const Case cases[] = {
        {"wheel and pinion", [] { return Gear(100, 40, 44, 5); }, [] { return Gear(20, 8, 10, 0); }},
        {"the same gear twice", [] { return Gear(40, 16, 18, 3); },
         [] { return Gear(40, 16, 18, 3); }},
        {"an outline that crosses itself first", crossing, [] { return Gear(25, 10, 12, 0); }},
        {"an outline that crosses itself second", [] { return Gear(25, 10, 12, 2); }, crossing},
        {"a collar", [] { return Gear(60, 24, 26, 0); }, collar},
        {"no outline", empty, [] { return Gear(12, 5, 6, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh inputs on a fresh thread each round: nothing of an earlier case is kept.
        Built pair;
        std::thread([&] {
            pair.first = c.first();
            pair.second = c.second();
            CMeshBuilder builder;
            Log();
            pair.ok = builder.BuildExtrusionPair(pair.first.get(), pair.second.get(), false);
            pair.log = Log();
        }).join();
        const Built want = OneAfterOther(c.first, c.second);
        EXPECT_EQ(pair.ok, want.ok);
        EXPECT_EQ(pair.log, want.log);
        ExpectSameMeshes(pair.first.get(), want.first.get());
        ExpectSameMeshes(pair.second.get(), want.second.get());
        // Built twice more on this thread: afresh, then from the kept triangulations.
        CMeshBuilder builder;
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(builder.BuildExtrusionPair(pair.first.get(), pair.second.get(), true),
                      want.ok);
            Log();
            ExpectSameMeshes(pair.first.get(), want.first.get());
            ExpectSameMeshes(pair.second.get(), want.second.get());
        }
    }
}
