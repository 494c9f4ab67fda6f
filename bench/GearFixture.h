#pragma once
// Spur gears as the circular gear module fills them, regenerated as it does
// after each change, for the benchmarks of the designer and its meshes.
#include <memory>

#include "main/gears/GearPair.h"
#include "main/gears/GearPairFields.h"
#include "main/mechanism/3DObject.h"

namespace bench {

inline std::unique_ptr<C3DObject> Gear(double teeth, double module)
{
    namespace f = tessarin::gearfields;
    auto g = std::make_unique<C3DObject>();
    C3DObject* o = g.get();
    o->m_Type = 0;
    f::Teeth(o) = teeth;
    f::Module(o) = module;
    f::PressureAngle(o) = 20.0;
    f::FaceWidthMM(o) = 10.0;
    f::FaceWidth(o) = 10.0;
    f::ToothWidthFactor(o) = 0.5;
    f::HeightFactor(o) = 1.0;
    o->m_Thickness = 10.0;
    return g;
}

// What the designer does for one gear after the user's change.
inline void Regenerate(CGearPair& gen, C3DObject* gear, C3DObject* partner, bool swap)
{
    gen.m_bSwap = swap;
    gen.GenerateGear(gear, partner);
    gen.BuildToothProfile();
    gen.ReplicateTeeth();
}

}  // namespace bench
