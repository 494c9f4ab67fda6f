#pragma once
// A cycloidal reducer's geometry: the rotor discs rolling inside the pin
// ring, the fixed outer ring of the differential layout, the parts written
// as contours and the simulation's input steps. No window.
#include <vector>

#include "companion/kernel/GLPoint.h"

// What the reducer dialog's controls hold.
struct ReducerInputs {
    double ringDiameter = 100.0;
    double pinDiameter = 10.0;
    double drivePinDiameter = 5.0;
    int pins = 6;
    double eccentricityPercent = 45.0;
    double secondEccentricityPercent = 35.0;
    bool dualRotor = false;
    bool differential = false;
};

struct CircleSpec {
    GLPoint centre;
    double radius = 0.0;
};

// One group of the output: an optional closed profile, then its circles.
struct ReducerPart {
    std::vector<GLPoint> profile;
    std::vector<CircleSpec> circles;
};

class CCycloidalReducer {
public:
    // Derives the parameters and corrects those that would make the rotor
    // undercut or the pins overlap.
    void UpdateParameters(const ReducerInputs& in);

    GLPoint RotorPoint(double x) const;
    GLPoint SecondRotorPoint(double x) const;
    GLPoint OuterRingPoint(double x) const;

    enum Profile { rotor1, rotor2, outerRing };
    // K samples at the angles 2 pi k / K, k = 0 .. K - 1.
    std::vector<GLPoint> SampleProfile(Profile which, int samples) const;
    // The samples as drawn: the first, then each one farther than minStep from
    // the last kept, and the first again to close the loop.
    static std::vector<GLPoint> ThinProfile(const std::vector<GLPoint>& samples, double minStep);
    // The groups written: rotor 1, rotor 2 (dual), the ring pins, the outer
    // ring (differential) and the output flange.
    std::vector<ReducerPart> Parts(double minStep) const;

    // Output rotations per input rotation: 1 / N, doubled in the differential.
    double Ratio() const;
    // The status line for an input angle.
    static double OutputAngle(double inputAngle, double ratio) { return -inputAngle * ratio; }

    // The input angle one simulation tick adds at the speed: the shared
    // accumulator pays 0.03 rad for every 10 it gathers.
    static double Tick(double speed);
    static double s_SpeedAccumulator;

    int N = 10;
    double R = 25.0, Rr = 2.5, E = 1.5, E2 = 1.5, Dd = 5.0;
    bool dual = false, differential = false;
};
