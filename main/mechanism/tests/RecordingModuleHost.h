/*
 * Stands in for the real frame when a module is tested: its answers are plain fields and the
 * requests made of it leave a trace. A setter such as SetDesignMode writes the field its getter
 * returns, so a module reads back what it set. Other requests raise a counter or append their
 * arguments in call order. Nothing resets the counters, so counts from zero need a fresh host.
 */
#pragma once
// A module host for tests: it keeps the frame's state the modules read back and
// counts or records every request a module makes of frame, view and document.
#include <utility>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/ModuleHost.h"

namespace tessarin::testing {

struct RecordingModuleHost : ModuleHost {
    C3DDatabase db;
    // Points into this same object by default, so a copied host would still refer to the source's
    // db. A database put here is borrowed and must outlive its use.
    C3DDatabase* database = &db;  // a test may hand out a document's database instead
    CString folder;

    int designMode = 0;
    bool outputShown = false;
    bool rotationAllowed = false;
    bool simulating = false;

    int undoSnapshots = 0;
    int projectTabs = 0;
    int toolsTabs = 0;
    int presets = 0;
    int defaultViews = 0;
    int redraws = 0;
    int repaints = 0;
    int reports = 0;
    int infoCleared = 0;
    std::vector<bool> propertiesTabs;
    std::vector<std::pair<int, int>> progress;
    std::vector<double> frameShaftDiameters;
    GLPoint boxMin{-1, -1, -1, 0}, boxMax{-1, -1, -1, 0};
    C3DObject* infoPrimary = nullptr;
    C3DObject* infoSecondary = nullptr;
    CString hint;
    // Starts true so that a call of ClearFrameSpokes shows.
    bool frameSpokes = true;
    std::vector<std::pair<CString, bool>> depthRequests;
    // Only the test changes this; RequestDepthSnapshot records the request without raising it.
    bool depthPending = false;

    C3DDatabase* Database() override { return database; }
    CString ProjectFolder() override { return folder; }
    void SaveUndoSnapshot() override { ++undoSnapshots; }
    // The counter is raised before the comparison, so the first call already reports success.
    bool WriteSummaryReport() override { return ++reports > 0; }
    void ShowToolsTab() override { ++toolsTabs; }
    void ShowProjectTab() override { ++projectTabs; }
    void ShowProgress(int pos, int range) override { progress.emplace_back(pos, range); }
    void SetFrameShaftDiameter(double d) override { frameShaftDiameters.push_back(d); }
    void ClearFrameSpokes() override { frameSpokes = false; }
    int DesignMode() override { return designMode; }
    void SetDesignMode(int m) override { designMode = m; }
    bool OutputModuleShown() override { return outputShown; }
    void SetOutputModuleShown(bool s) override { outputShown = s; }
    bool RotationAllowed() override { return rotationAllowed; }
    void SetRotationAllowed(bool a) override { rotationAllowed = a; }
    bool SimulationRunning() override { return simulating; }
    void SetSimulationRunning(bool r) override { simulating = r; }
    // Drops the hint along with both objects, whereas ClearHint empties the hint alone and is not
    // counted.
    void ClearInfoDisplay() override
    {
        ++infoCleared;
        infoPrimary = infoSecondary = nullptr;
        hint.Empty();
    }
    void SetHint(const CString& text) override { hint = text; }
    void ClearHint() override { hint.Empty(); }
    void SetInfoObjects(C3DObject* a, C3DObject* b) override
    {
        // Both pointers are borrowed; once an object is deleted they may no longer be followed.
        infoPrimary = a;
        infoSecondary = b;
    }
    void DefaultView() override { ++defaultViews; }
    void ViewPreset1() override { ++presets; }
    void Redraw(bool) override { ++redraws; }
    void RepaintNow() override { ++repaints; }
    void ShowPropertiesTab(bool module) override { propertiesTabs.push_back(module); }
    void RequestDepthSnapshot(const CString& path, bool invert) override
    {
        depthRequests.emplace_back(path, invert);
    }
    bool DepthSnapshotPending() override { return depthPending; }
    void SetModuleBox(const GLPoint& mn, const GLPoint& mx) override
    {
        boxMin = mn;
        boxMax = mx;
    }
};

}  // namespace tessarin::testing
