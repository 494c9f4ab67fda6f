// One simulation step of a gear train, as the view's timer runs it every 10 ms,
// against a floor: the same links driven by the same rule through indices
// resolved once into a plain array.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/GearTrain.h"
#include "bench/RatioReport.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/Simulation.h"

namespace {

void BuildTrain(C3DDatabase& db, int count)
{
    bench::BuildGearTrain(db, count, false);
}

void Step(benchmark::State& state, int count)
{
    C3DDatabase db;
    BuildTrain(db, count);
    for (auto _ : state) {
        db.RotateSelected(0.025);
        benchmark::DoNotOptimize(db.m_Objects[count - 1]->m_Angle);
    }
}

// The floor: each object's links as object indices, resolved before the run,
// walked depth first with the same depth limit and the same rules.
struct Floor {
    C3DDatabase& db;
    std::vector<C3DObject*> objects;
    std::vector<std::vector<std::pair<int, int>>> links;  // slave index, kind

    explicit Floor(C3DDatabase& d) : db(d)
    {
        for (int i = 0; i < db.m_Objects.GetSize(); ++i) objects.push_back(db.m_Objects[i]);
        links.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            for (int k = 0; k < objects[i]->m_Slaves.GetSize(); ++k)
                links[i].emplace_back(db.FindObjectIndex(objects[i]->m_Slaves[k].m_Name),
                                      objects[i]->m_Slaves[k].m_Kind);
    }
    void Drive(int m, int depth)
    {
        if (depth > 500) return;
        C3DObject* master = objects[static_cast<size_t>(m)];
        for (const auto& [s, kind] : links[static_cast<size_t>(m)]) {
            C3DObject* slave = objects[static_cast<size_t>(s)];
            if (kind == 1) {
                slave->m_Angle = slave->m_ShaftCorrection + master->m_Angle;
                slave->m_PeriodRatio = master->m_PeriodRatio;
            } else {
                db.DriveSlave(master, slave);
            }
            Drive(s, depth + 1);
        }
    }
};

void PlainArray(benchmark::State& state, int count)
{
    C3DDatabase db;
    BuildTrain(db, count);
    Floor floor(db);
    for (auto _ : state) {
        C3DObject* driver = floor.objects[0];
        driver->m_PeriodRatio = 1.0;
        driver->m_Angle += 0.025;
        floor.Drive(0, 0);
        benchmark::DoNotOptimize(db.m_Objects[count - 1]->m_Angle);
    }
}

const bool registered = [] {
    for (int count : {50, 200, 1000}) {
        const std::string n = "SimulationStep_" + std::to_string(count);
        benchmark::RegisterBenchmark((n + "/Database").c_str(), Step, count);
        benchmark::RegisterBenchmark((n + "/PlainArray").c_str(), PlainArray, count);
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"PlainArray"});
}
