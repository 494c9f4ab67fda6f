/*
 * Turns the tooth counts of a one- to three-pair train into shaft positions on one line, then into
 * rectangles, lines and circles in pixels. ComputeGearTrainLayout must run first, because
 * GearTrainSchematic reads the radii, shafts and extent it leaves in the layout. Both clamp the
 * pair mode the same way, so they agree on which pairs are in use.
 */
#include "main/mechanism/GearTrainLayout.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

double TeethToRadius(int teeth)
{
    return 0.5 * teeth;
}

void ComputeGearTrainLayout(GearTrainLayout& l)
{
    const int k = std::clamp(l.pairMode, 0, 2);
    for (int i = 0; i <= k; ++i) {
        l.wheelRadius[i] = 0.5 * l.wheelTeeth[i];
        l.pinionRadius[i] = 0.5 * l.pinionTeeth[i];
    }
    double y[4];
    y[0] = l.wheelRadius[0];
    // Wheel i sits on shaft i and meshes with pinion i on shaft i + 1, so neighbouring shafts lie
    // the sum of two radii apart. Pairs 60/20 and 50/10 put the shafts at 30, 70 and 100, with an
    // extent of 105.
    y[1] = y[0] + l.wheelRadius[0] + l.pinionRadius[0];
    y[2] = y[1] + l.wheelRadius[1] + l.pinionRadius[1];
    y[3] = y[2] + l.wheelRadius[2] + l.pinionRadius[2];
    for (int s = 0; s < 4; ++s) l.shaft[s] = GLPoint(0.0, y[s], 0.0, 0.0);
    l.extent = y[k + 1] + l.pinionRadius[k];
    l.maxRadius = 0.0;
    for (int i = 0; i <= k; ++i)
        l.maxRadius = std::max({l.maxRadius, l.wheelRadius[i], l.pinionRadius[i]});
}

std::vector<SchematicOp> GearTrainSchematic(const GearTrainLayout& l, int W, int H, bool frontView)
{
    std::vector<SchematicOp> ops;
    const int k = std::clamp(l.pairMode, 0, 2);
    // A train of no length (all counts 0) has no scale: draw nothing rather
    // than divide by zero into pixel positions.
    if (W <= 0 || H <= 0 || !(l.extent > 0.0) || !std::isfinite(l.extent)) return ops;
    auto px = [](double v) { return static_cast<int>(v); };  // truncates towards zero
    if (frontView) {
        // Layout units per pixel, taken from the height alone. The width only centres the circles,
        // so large ones can run past the sides of a narrow window.
        const double s = l.extent / H;
        const int cx = W / 2;
        auto circle = [&](int shaft, double radius) {
            const int cy = px(l.shaft[shaft].y / s);
            const int r = px(radius / s);
            SchematicOp op;
            op.kind = SchematicOp::Ellipse;
            op.x0 = cx - r;
            op.y0 = cy - r;
            op.x1 = cx + r;
            op.y1 = cy + r;
            op.colour = RGB(255, 255, 255);
            op.hollow = true;
            ops.push_back(op);
        };
        for (int i = 0; i <= k; ++i) {
            circle(i, l.wheelRadius[i]);
            circle(i + 1, l.pinionRadius[i]);
        }
        return ops;
    }
    const double s = l.extent / W;
    // The shafts come first so that the bodies, added later, are painted over them.
    for (int sh = 0; sh <= k + 1; ++sh) {
        SchematicOp op;
        op.kind = SchematicOp::Line;
        op.x0 = op.x1 = px(l.shaft[sh].y / s);
        op.y0 = 1;
        op.y1 = H - 1;
        op.colour = RGB(0, 255, 0);
        op.penWidth = 6;
        ops.push_back(op);
    }
    static const COLORREF kWheel[3] = {RGB(255, 100, 100), RGB(200, 255, 200), RGB(200, 200, 255)};
    static const COLORREF kPinion[3] = {RGB(200, 200, 200), RGB(200, 140, 200), RGB(155, 155, 200)};
    const int h = H / 5;
    auto body = [&](int shaft, double radius, int band, COLORREF colour) {
        SchematicOp op;
        op.kind = SchematicOp::FillRect;
        // Both edges are scaled before truncation, so a wheel and its pinion meet at the same
        // pixel, give or take rounding. Pair i takes band i + 1: at H = 100 the first pair fills
        // rows 20 to 40.
        op.x0 = px(l.shaft[shaft].y / s - radius / s);
        op.x1 = px(l.shaft[shaft].y / s + radius / s);
        op.y0 = band * h;
        op.y1 = (band + 1) * h;
        op.colour = colour;
        ops.push_back(op);
    };
    for (int i = 0; i <= k; ++i) {
        body(i, l.wheelRadius[i], i + 1, kWheel[i]);
        body(i + 1, l.pinionRadius[i], i + 1, kPinion[i]);
    }
    return ops;
}

}  // namespace tessarin
