#pragma once
// Shared set-up of the pocketing library's tests: the initial tolerances, an
// allocation gate that fails the n-th allocation, and item helpers.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketUtil.h"

namespace pockettest {

using namespace tessarina;

// Every test states the scale it relies on: a computation leaves its last
// scale in force.
inline void SetInitialTolerances()
{
    PocketSetScale(1e-12);
    PocketSetEpsilonFactor(10.0);
}

class PocketTest : public ::testing::Test {
protected:
    void SetUp() override { SetInitialTolerances(); }
    void TearDown() override
    {
        PocketSetAllocHook(nullptr);
        SetInitialTolerances();
    }
};

// Counts allocations; the one numbered failAt (from 1) fails, 0 lets all pass.
struct AllocGate {
    static inline int count = 0;
    static inline int failAt = 0;
    static int Allow(std::size_t)
    {
        ++count;
        return failAt == 0 || count != failAt;
    }
    static void Arm(int n)
    {
        count = 0;
        failAt = n;
        PocketSetAllocHook(&Allow);
    }
    static void Disarm() { PocketSetAllocHook(nullptr); }
};

// An arc element p0..p1 with that bulge on the range a..b.
inline PocketElement* ArcElement(PocketPoint p0, PocketPoint p1, double w, double a = 0.0,
                                 double b = 1.0)
{
    PocketElement* e = PocketNewElement();
    e->kind = PocketKindArc;
    auto* arc = PocketAllocArc();
    PocketArcSetUnflagged(&p0, &p1, w, arc);
    e->geometry = arc;
    e->start = {a, static_cast<int>(a)};
    e->end = {b, static_cast<int>(b)};
    PocketElementUpdateBox(e);
    return e;
}

inline void* Item(std::intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

inline std::intptr_t Value(const void* item)
{
    return reinterpret_cast<std::intptr_t>(item);
}

}  // namespace pockettest
