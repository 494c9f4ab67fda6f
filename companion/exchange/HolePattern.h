#pragma once
// The laser hole pattern: a square grid over the first selected contour's
// box, the points inside it (or on its outline) as holes, fired farthest
// first against the last shots, one rapid move and one timed shot each.
#include <string>
#include <vector>

#include "companion/kernel/GLPoint.h"

class VCadContour;

struct HoleRecord {
    double nearest = 99999.0;
    GLPoint position;
};

class CHolePattern {
public:
    static constexpr int kMaxGridPoints = 1000000;
    // Shots that count for the choice of the next.
    static constexpr size_t kWindow = 15;

    enum class Result { ok, distanceDoesNotFit, noHoleInside };

    // The holes of the contour in grid order (x outer, y inner) and the
    // first to fire: the box centre when it is a hole, else the first.
    static Result BuildHoles(const std::vector<VCadContour*>& selected, double distance,
                             std::vector<HoleRecord>& holes, size_t& first);
    // The holes in firing order, the first one first.
    static std::vector<GLPoint> FiringOrder(std::vector<HoleRecord> holes, size_t first);
    // "G0X..Y.. " and "G04P.. R.. " per hole, then "M30 "; "\n" line ends.
    static std::string Program(const std::vector<GLPoint>& order, double shotMs, double power);
};
