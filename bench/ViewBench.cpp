/*
 * Measures redrawing a view that shows 200 extruded gears and one overlay message, in an offscreen
 * GL context of 1024 by 768. The benchmark fills a local database, points the global drawing and
 * view services at it, and draws one untimed frame so that the display lists exist before the
 * loop. Afterwards it clears the services, which would otherwise refer to a database about to be
 * destroyed.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/MeshBuilder.h"
#include "main/view/ViewFrame.h"
#include "main/view/ViewServices.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kObjects = 200;
// Gives the DrawObjects callback a way to the benchmark's local database; null outside a run.
C3DDatabase* g_db = nullptr;

// 200 extruded gear blanks of 20 teeth on a 20 x 10 grid, a few messages in the overlay.
void BuildProject(C3DDatabase& db)
{
    tessarin::MechSettings() = tessarin::MechanismSettings{};
    auto& s = tessarin::MechSettings();
    s.sceneMin[0] = -100, s.sceneMin[1] = -50, s.sceneMin[2] = 0;
    s.sceneMax[0] = 100, s.sceneMax[1] = 50, s.sceneMax[2] = 3;
    CMeshBuilder builder;
    for (int i = 0; i < kObjects; ++i) {
        auto* o = new C3DObject;
        o->m_Name = "Gear";
        o->m_Type = 0;
        o->m_Thickness = 3;
        o->m_Position = GLPoint((i % 20) * 10.0 - 95.0, (i / 20) * 10.0 - 45.0, 0, 0);
        for (int k = 0; k < 80; ++k) {
            const double a = k * 6.2831853076 / 80;
            // Points go in pairs, two at radius 4.6 and two at 4.0, so 80 points make 20 teeth.
            const double r = (k / 2) % 2 ? 4.0 : 4.6;
            o->m_Outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
        }
        builder.BuildExtrusion(o, true);
        db.AddObject(o);
    }
}

void BM_ViewFrameOf200Objects(benchmark::State& state)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(1024, 768);
    if (!ctx.Ok() || !ctx.MakeCurrent()) {
        state.SkipWithError(ctx.Error());
        return;
    }
    C3DDatabase db;
    g_db = &db;
    BuildProject(db);
    GetMechanismServices().DrawObjects = [] { g_db->DrawObjects(); };
    tessarin::ViewFrame frame;
    tessarin::GetViewServices().clientSize = [] { return CSize(1024, 768); };
    frame.m_Client = CSize(1024, 768);
    frame.m_InfoDisplay.AddMessage("Initializing complete.", 0);
    frame.DocDraw();  // builds the display lists once
    // Waits until GL has finished, so leftover set-up work is not charged to the first timed
    // frame.
    glFinish();
    for (auto _ : state) {
        frame.DocDraw();
        glFinish();
    }
    GetMechanismServices().DrawObjects = nullptr;
    tessarin::GetViewServices() = tessarin::ViewServices{};
    g_db = nullptr;
}
BENCHMARK(BM_ViewFrameOf200Objects)->Unit(benchmark::kMillisecond);

}  // namespace
