#pragma once
// The sea shell sweep: a section contour swept along a logarithmic spiral
// about the drawing's y axis, shrinking as it winds, optionally morphing into
// a second shape and back, rolling about its centre and swelling in growth
// rings; an inner lip at the mouth. Rings for the preview, a closed mesh
// (capped at both ends) for "Create".
#include <vector>

#include "companion/kernel/GLPoint.h"

class VCadContour;

struct SeaShellParams {
    double turns = 10.0;       // N, "Helical Turn ratio"
    double hornShell = 10.0;   // h, percent
    double probability = 2.0;  // chance in 10 that a growth ring starts
    double maxDensity = 5.0;
    double rollRate = 0.0;
    double morphs = 1.0;  // per half turn
    bool growthRings = false;
    bool shapeRoll = false;
};

class CSeaShellSweep {
public:
    static constexpr const char* kOnAxis = "Section must not lie on the spiral's axis.";
    static constexpr int kSamples = 200;

    enum Pass { mainPass, lipPass };

    // The section (and a second shape to morph into) sampled about their box
    // centres; the second list starts at the sample facing the section's
    // second one and runs the section's way round.
    void SetSection(VCadContour* section, VCadContour* second);
    // False, leaving the rings alone, for a section centred on the y axis.
    bool Sweep(bool preview);
    void GenerateShell(Pass pass);
    // Two triangles per quadrilateral between neighbouring rings, with a fan
    // closing each end; empty with fewer than two rings.
    std::vector<GLPoint> BuildShellMesh() const;

    SeaShellParams params;
    std::vector<GLPoint> sectionPoints, secondPoints;
    GLPoint centre;  // P, the section's box centre
    bool morph = false;
    bool preview = false;
    std::vector<std::vector<GLPoint>> rings;
    int mainRings = 0, lipRings = 0;
};

// The growth rings' bump factor at an angle, at least 1; -1 resets it.
double GrowthRingFactor(double angle, const SeaShellParams& params);
