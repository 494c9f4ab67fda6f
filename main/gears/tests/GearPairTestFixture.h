#pragma once
// A wheel and a pinion filled as the circular gear module fills them before
// generating, so each test sets only what it is about.
#include <cmath>
#include <memory>

#include "main/gears/GearPair.h"
#include "main/gears/GearPairFields.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace gearpairtest {

namespace f = tessarin::gearfields;

constexpr double kPi = 3.1415926538;

inline double Rad(double degrees)
{
    return degrees * kPi / 180.0;
}
inline double Inv(double a)
{
    return std::tan(a) - a;
}

struct GearSpec {
    double teeth = 20.0;
    double module = 2.0;
    double pressureAngle = 20.0;
    double shift = 0.0;
    int kind = 0;
    int form = 0;
    double helix = 0.0;  // radians; the pitch-cone angle for bevels
    bool planetary = false;
    int bevelType = 0;
    double faceWidthMM = 10.0;
    double widthFactor = 0.5;
    double heightFactor = 1.0;
};

inline std::unique_ptr<C3DObject> MakeGear(const GearSpec& s)
{
    auto g = std::make_unique<C3DObject>();
    g->m_Type = 0;
    C3DObject* o = g.get();
    f::Teeth(o) = s.teeth;
    f::Module(o) = s.module;
    f::PressureAngle(o) = s.pressureAngle;
    f::Shift(o) = s.shift;
    f::GearKind(o) = s.kind;
    f::ToothForm(o) = s.form;
    f::HelixAngle(o) = s.helix;
    f::Planetary(o) = s.planetary ? 1 : 0;
    f::BevelType(o) = s.bevelType;
    f::FaceWidthMM(o) = s.faceWidthMM;
    f::FaceWidth(o) = s.faceWidthMM;
    f::ToothWidthFactor(o) = s.widthFactor;
    f::HeightFactor(o) = s.heightFactor;
    return g;
}

// A pair generated in the module's order: the wheel unswapped, then the pinion
// swapped when the wheel has at least as many teeth.
struct Pair {
    CGearPair gen;
    std::unique_ptr<C3DObject> wheel;
    std::unique_ptr<C3DObject> pinion;

    Pair(const GearSpec& w, const GearSpec& p) : wheel(MakeGear(w)), pinion(MakeGear(p)) {}

    void Generate(bool outlines = false)
    {
        gen.m_bSwap = false;
        gen.GenerateGear(wheel.get(), pinion.get());
        if (outlines) {
            gen.BuildToothProfile();
            gen.ReplicateTeeth();
        }
        gen.m_bSwap = f::Teeth(wheel.get()) >= f::Teeth(pinion.get());
        gen.GenerateGear(pinion.get(), wheel.get());
        if (outlines) {
            gen.BuildToothProfile();
            gen.ReplicateTeeth();
        }
    }
};

// Restores the program's unit flag after a test.
struct MetricScope {
    BYTE saved = g_bMetric;
    explicit MetricScope(BYTE metric) { g_bMetric = metric; }
    ~MetricScope() { g_bMetric = saved; }
};

}  // namespace gearpairtest
