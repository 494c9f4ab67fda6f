#pragma once
// What the mesh builders need of the main frame: its progress bar, the module pane's
// log and the slice settings. The frame fills these when it is built; until then
// progress is ignored and log lines are collected, so tests can read them.
#include <functional>
#include <vector>

#include "main/mechanism/MechanismServices.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

// Slice thicknesses of the twisted and bevel builders ("SliceMM", "SliceInch").
extern double g_SliceMM;
extern double g_SliceInch;
// The program-wide unit flag g_bMetric comes with the mechanism services.

namespace tessarin {

struct MeshServices {
    std::function<void(int pos, int range)> showProgress;  // empty: ignored
    std::function<void(const CString& line)> log;          // empty: collected
};

MeshServices& GetMeshServices();

// CMainFrame::ShowProgress and CModulePane::Log as the builders call them.
void MeshShowProgress(int pos, int range);
void MeshLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The lines collected while no log sink is set; taking them empties the store.
std::vector<CString> TakeMeshLog();

}  // namespace tessarin
