#pragma once
// A train of gears for the database benchmarks: each meshes with the next and
// every tenth sits on the shaft of the one before. With discs, each gear also
// gets a mesh of 64 indexed triangles to draw.
#include <cmath>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"

namespace bench {

inline void BuildGearTrain(C3DDatabase& db, int count, bool discs)
{
    tessarin::MechSettings() = tessarin::MechanismSettings{};
    C3DObject* prev = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* o = new C3DObject;
        o->m_Name = "Gear";
        o->m_Type = i % 10 == 9 ? 1 : 0;
        o->m_Teeth = 20 + i % 7;
        o->m_PitchRadius = 5;
        o->m_Position = GLPoint((i % 20) * 10.0 - 95.0, (i / 20) * 10.0 - 45.0, 0, 0);
        if (discs) {
            o->m_Vertices.Add(GLPoint(0, 0, 0, 0));
            for (int k = 0; k < 64; ++k) {
                const double a = k * 6.2831853076 / 64;
                o->m_Vertices.Add(GLPoint(5 * std::cos(a), 5 * std::sin(a), 0, 0));
                for (int v : {0, 1 + k, 1 + (k + 1) % 64}) o->m_Indices.Add(v);
            }
        }
        db.AddObject(o);
        if (prev) prev->m_Slaves.Add(o->m_Name, i % 10 == 9 ? 1 : 0, -1);
        prev = o;
    }
    db.m_pSelected = db.m_Objects[0];
}

}  // namespace bench
