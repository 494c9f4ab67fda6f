#pragma once
// Small drawings for the document tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"

namespace zarn_test {

constexpr double kPi = 3.141592653589793;

inline void ExpectPoint(const GLPoint& got, double x, double y, const char* what, double tol = 1e-9)
{
    EXPECT_NEAR(got.x, x, tol) << what;
    EXPECT_NEAR(got.y, y, tol) << what;
}

// Loose elements, for a test to chain into contours itself.
inline VCadObject* NewLine(const GLPoint& a, const GLPoint& b)
{
    auto* e = new VCadObject;
    e->SetLine(a, b);
    return e;
}

inline VCadObject* NewBezier(const std::vector<GLPoint>& controls)
{
    auto* e = new VCadObject;
    e->SetBezier(controls);
    return e;
}

// A chain of lines through the points (closed when the last equals the first).
inline VCadContour* Polygon(std::initializer_list<GLPoint> pts)
{
    auto* c = new VCadContour;
    const GLPoint* prev = nullptr;
    for (const GLPoint& p : pts) {
        if (prev) {
            auto* e = new VCadObject;
            e->SetLine(*prev, p);
            c->AddObject(e, false, false);
        }
        prev = &p;
    }
    return c;
}

inline VCadContour* Line(double x0, double y0, double x1, double y1)
{
    return Polygon({GLPoint(x0, y0), GLPoint(x1, y1)});
}

}  // namespace zarn_test
