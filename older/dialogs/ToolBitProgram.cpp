/*
 * Checks the wizard's values and turns a tooth outline into the text of a G-code program in two
 * stages: round stock is milled to a flat bar, then the tilted outline is shaved out at growing
 * depth. CheckToolBit has to pass first, since ToolBitProgram reads the outline's first point and
 * takes an arcsine without testing either. CentreProfile puts the outline astride the axis
 * beforehand, and EquidistantContour supplies the path of the mill's centre for the second stage.
 */
#include "older/dialogs/ToolBitProgram.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <clocale>
#include <locale.h>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace tessarina {

namespace {

constexpr double kPi = 3.141592653589793;

class Writer {
public:
    // The format counts as argument 2 because the hidden object is argument 1. One call adds at
    // most 511 characters; longer text is cut.
    void operator()(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        char buf[512];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, args);
        va_end(args);
        text += buf;
    }
    std::string text;
};

}  // namespace

ProfileBounds ComputeBounds(const CArray<GLPoint>& profile)
{
    ProfileBounds b;
    for (const GLPoint& p : profile) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

void CentreProfile(CArray<GLPoint>& profile)
{
    ProfileBounds b = ComputeBounds(profile);
    if (b.minY != 0) {
        for (GLPoint& p : profile) p.y -= b.minY;
        b = ComputeBounds(profile);
    }
    // The middle of the extent, wherever the profile lies.
    if (b.minX + b.maxX != 0) {
        const double shift = (b.maxX + b.minX) / 2;
        for (GLPoint& p : profile) p.x -= shift;
    }
}

CString CheckToolBit(const ToolBitValues& v, const CArray<GLPoint>& profile)
{
    // A step of 0 or less never reaches the final depth or the collar.
    const struct {
        double value;
        const char* field;
    } steps[] = {{v.roughDepth, "Depth Per Pass ( rough)"},
                 {v.finishDepth, "Depth Per Pass (finish)"},
                 {v.stepoverRatio, "StepOver Ratio"},
                 {v.millDiameter, "Mill Diameter"}};
    for (const auto& s : steps)
        if (!(s.value > 0) || !std::isfinite(s.value)) {
            CString text;
            text.Format("%s must be above 0.", s.field);
            return text;
        }
    if (profile.IsEmpty()) return "There is no tooth profile to make a tool from.";
    // ToolBitProgram takes the arcsine of this quotient, defined only from -1 to 1. A thickness of
    // 6 over a first x of 4 gives 0.75 and passes; over 2 it gives 1.5 and is refused, as is an x
    // of 0.
    const double ratio = (v.endToolThickness / 2) / profile[0].x;
    if (!(std::fabs(ratio) <= 1.0))
        return "End Tool Thickness does not fit the profile: make it smaller.";
    return CString();
}

std::vector<GLPoint> EquidistantContour(const std::vector<GLPoint>& closed, double distance)
{
    // Clipper works on integers: 1.25 becomes 125000, and detail finer than five decimals is
    // rounded away.
    constexpr double kScale = 100000.0;
    ClipperLib::Path path;
    for (const GLPoint& p : closed)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kScale)),
                          static_cast<ClipperLib::cInt>(std::llround(p.y * kScale)));
    if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
    ClipperLib::Paths result;
    ClipperLib::ClipperOffset offset(2.0, 0.001 * kScale);
    try {
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        offset.Execute(result, distance * kScale);
    } catch (const ClipperLib::clipperException&) {
        result.clear();
    }
    std::vector<GLPoint> out;
    if (result.empty()) return out;
    // The largest piece is the contour round the whole profile.
    const auto largest = std::max_element(result.begin(), result.end(), [](auto& a, auto& b) {
        return std::fabs(ClipperLib::Area(a)) < std::fabs(ClipperLib::Area(b));
    });
    for (const ClipperLib::IntPoint& q : *largest) out.emplace_back(q.X / kScale, q.Y / kScale);
    return out;
}

std::string ToolBitProgram(const ToolBitValues& v, CArray<GLPoint>& profile, std::time_t now)
{
    // Numbers and the date in the C locale, whatever the program's.
    const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    // uselocale changes this thread alone. A decimal comma in a coordinate would break the G-code
    // words.
    const locale_t previous = uselocale(c);
    struct Restore {
        locale_t previous, c;
        ~Restore()
        {
            // The order counts: a locale must not be freed while the thread still uses it.
            uselocale(previous);
            freelocale(c);
        }
    } restore{previous, c};
    Writer w;
    const ProfileBounds bounds = ComputeBounds(profile);
    const double m = v.millDiameter, ms = v.millDiameter * v.stepoverRatio;
    const double R = v.stockDiameter / 2, t = v.endToolThickness;
    const double sign = v.negative ? -1.0 : 1.0;
    // An along and an across value onto the X and Y words.
    auto xy = [&](double along, double across) {
        // Only the along value is mirrored. Along -3 and across 2, with axis 1 and negative set,
        // come out as X2 Y3.
        along *= sign;
        return v.axis == 1 ? std::pair{across, along} : std::pair{along, across};
    };
    auto move = [&](const char* fmt, double along, double across) {
        const auto [x, y] = xy(along, across);
        w(fmt, x, y);
    };

    w("  ( Warning : new module, use with caution till fully verified. ) \n ");
    w("  ( Tessarin Toolbit Wizard GCode ) \n ");
    char date[128];
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, " (%A, %B %d, %Y , %H:%M )\n\n", &local);
    w("%s", date);
    w(" ( Mill Diam: %.4f      Stepover: %.2f  )\n", m, v.stepoverRatio);
    w(" ( Depth Per Pass: %.4f   Parallel Axis: %s  )\n", v.roughDepth, v.axis == 1 ? "Y" : "X");
    w(" ( Stock Diameter : %.4f  )\n", v.stockDiameter);
    w(" ( End Tool Thickness : %.4f  )\n", t);
    w(" (*********Zero all axis with tool on top and hanging half off furthest end of round "
      "stock in 4th axis chuck.  )\n");
    // The units word: the controller may have been left in the other unit.
    w(" G49 G90 %s S%d M3 \n", v.metric ? "G21" : "G20", v.spindleSpeed);
    w(" T%d M6 \n", v.toolNumber);

    // Step 1: the stock down to a bar.
    const double collar = (bounds.maxY - bounds.minY) * (1 + v.collarRatio);
    w("  ( Tool should be at least %.4f away from chuck jaws ) \n\n ", collar + m / 2);
    w("  ( Step1 : Reduce stock to Bar ) \n\n\n ");
    const double limit = ms - collar;
    for (int side = 0; side < 2; ++side) {
        w("  G0 Z%.4f \n", v.safeZ);
        w(side == 0 ? "   (Top of bar) \n\n" : "   (Bottom of bar) \n\n");
        w(side == 0 ? "    G0A0 \n" : "    G0A180 \n");
        double z = -v.roughDepth;
        for (;;) {
            w("  ( Clearing at depth : %.2f ) \n\n ", z);
            // Half the chord of the round stock at depth z: radius 10 at -2 gives 6. Below the
            // centre the inner max keeps h at the full radius, as the stock's widest part lies
            // above.
            const double h = std::sqrt(std::max(R * R - std::pow(std::max(R + z, 0.0), 2), 0.0));
            w("  G0 Z%.4f \n", v.safeZ);
            move("  G0 X%.4f Y%.4f  \n", -ms, -h - m);
            w("  G1 Z%.4f  F%.4f \n", z, v.plungeFeed);
            w("            F%.2f   \n", v.feed);
            double a = -ms, across = h;
            move("  G1 X%.4f Y%.4f  \n", a, across);
            for (;;) {
                a = std::max(a - ms, limit);
                move("  G1 X%.4f Y%.4f  \n", a, across);
                across = -across;
                move("  G1 X%.4f Y%.4f  \n", a, across);
                // std::max hands back limit itself, so the exact comparison ends the loop: with
                // steps of 2 and a limit of -23, a goes from -22 to -23.
                if (a == limit) break;
            }
            // The last flat lies t / 2 from the stock's axis, so the two sides leave a bar t
            // thick. Radius 10, t 8 and passes of 4 give depths of -4 and -6.
            if (std::fabs(z + R - t / 2) < 0.01) break;
            z = std::max(z - v.roughDepth, -(R - t / 2));
        }
    }
    w("   (Reduction to Bar complete) \n\n");
    w("  G0 Z%.4f \n", v.safeZ);
    const int relief = v.ReliefAngle();
    w("    G0A%i \n", relief);

    // The cutting profile, run up into the collar and tilted by the relief.
    const double D = (bounds.maxY - bounds.minY) * v.collarRatio;
    std::vector<GLPoint> run(profile.begin(), profile.end());
    // Both ends are raised by D, so the flanks run on into the collar: height 10 and ratio 1.5 add
    // 15.
    run.insert(run.begin(), GLPoint(run.front().x, run.front().y + D));
    run.emplace_back(run.back().x, run.back().y + D);
    const double theta0 = std::asin((t / 2) / profile[0].x);
    const double theta = (relief + theta0 * 180 / kPi) * kPi / 180;
    std::vector<GLPoint> tilted;
    // Height becomes the along value and width the across value, shortened by the tilt: at 39
    // degrees to 0.777 of itself.
    for (const GLPoint& p : run) tilted.emplace_back(p.y, p.x * std::cos(theta));

    // The mill's centre a radius outside the tilted profile.
    const std::vector<GLPoint> contour = EquidistantContour(tilted, m / 2);
    std::vector<GLPoint> path;
    // The mill's edge, not its centre, stops at the collar: collar 25 and mill 3 give 23.5.
    const double xLimit = collar - m / 2;
    double lowY = 1e300, highY = -1e300;
    for (const GLPoint& p : contour) {
        path.emplace_back(std::min(p.x, xLimit), p.y);
        lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
    }
    // Opens the closed contour at the collar on its positive side. Clamped points equal xLimit
    // exactly, so == finds them.
    const auto start = std::find_if(path.begin(), path.end(),
                                    [&](const GLPoint& p) { return p.x == xLimit && p.y > 0; });
    if (start != path.end()) std::rotate(path.begin(), start, path.end());
    const double k = v.stockDiameter - (highY - lowY);
    // An empty contour leaves k huge, so the test for points is needed before front() and back().
    // Otherwise both ends are drawn outwards by k, the stock's excess over the contour's span.
    if (!path.empty() && k > 0) {
        const GLPoint first = path.front(), last = path.back();
        path.insert(path.begin(), GLPoint(first.x, first.y + k));
        path.emplace_back(last.x, last.y - k);
    }

    w("   (Shave tooth at relief angle) \n\n");
    const double r = relief * kPi / 180;
    const double F = t / std::cos(r) * -1.6;
    double d = 0;
    for (;;) {
        w("\n\n                            (Depth at %.4f of %.4f ) \n\n ", d, F);
        for (size_t i = 0; i < path.size(); ++i) {
            const GLPoint& p = path[i];
            // Z is zero at the top of the stock, which puts its axis at -R. The tan term makes the
            // mill follow the relief slope, taken at its edge m / 2 to the positive side, and d
            // lowers the whole pass.
            const double Z = (t / 2) / std::cos(r) + std::tan(r) * (m / 2 + p.y) + d - R;
            if (i == 0) {
                w("  G0 Z%.4f \n", v.safeZ);
                move("  G1 X%.4f Y%.4f  \n", -p.x, p.y);
            }
            const auto [x, y] = xy(-p.x, p.y);
            w("  G1 X%.4f Y%.4f Z%.4f \n", x, y, Z);
        }
        if (d == F) break;
        // Depths are negative and max stops at F itself: with F at -8 and passes of 3, d runs 0,
        // -3, -6, -8, and d == F then holds.
        d = std::max(d - v.finishDepth, F);
        w("  G0 Z%.4f \n", v.safeZ);
    }
    w("  G0 Z%.4f \n", v.safeZ);
    move("  G1 X%.4f Y%.4f  \n", 0.0, 0.0);
    w("G0A0\n");
    w("M30\n\n");
    w(" \n\n  (File Complete) \n\n");
    return w.text;
}

}  // namespace tessarina
