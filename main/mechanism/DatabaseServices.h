#pragma once
// What the mechanism database and the drawing of its objects ask of the panes,
// the workbench, the exchange modules, the main frame and the 3D view. Those
// subsystems install their own service when they exist; until then the default
// does nothing (and remembers nothing), so the database runs headless.
#include "main/geometry/GLPoint.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class C3DObject;

namespace tessarin {

class DatabaseServices {
public:
    virtual ~DatabaseServices() = default;

    // Project tree and module pane.
    virtual void FillTree(int /*sortType*/) {}
    virtual void DeleteAllTreeItems() {}
    virtual bool ModulePaneExists() { return false; }
    // WM_COMMAND 1027 after an object went, 1026 when a delete is finished.
    virtual void PostModuleCommand(int /*command*/) {}
    // The view's output-module flag: an output module has the view.
    virtual bool OutputModuleShown() { return false; }
    virtual void CloseOutputModule() {}

    // The CAM workbench: drop entries whose objects no longer exist.
    virtual void RemoveMissingObjects() {}

    // An 8-bit image of 1 to 4 channels as a texture with linear filters, its
    // sides resampled as flags and size ask (ImageTexture.h); refills texture
    // when not 0. 0 on failure. A GL context must be current.
    virtual unsigned CreateImageTexture(const BYTE* pixels, int width, int height, int channels,
                                        unsigned texture, int flags, unsigned bindTarget,
                                        unsigned imageTarget);

    // Decoration: the cross-section of obj's shaft (m_ShaftShape, m_ShaftDiameter,
    // turned by m_HoleAngle) into m_Outline2. The default builds the polygon.
    virtual void MakeShaftHole(C3DObject& obj);
    // Mesh builder: extrudes the outline over m_Thickness.
    virtual void BuildExtrusion(C3DObject& /*obj*/) {}

    // Main frame: the document's modified flag and the reference to the
    // current object it keeps.
    virtual void SetModifiedFlag() {}
    virtual void ClearCurrentObject() {}

    // 3D view (its redraw and messages are in MechanismServices.h).
    virtual void ClearInfoDisplay() {}
    virtual bool ViewReady() { return false; }
    virtual void MakeViewContextCurrent() {}
};

DatabaseServices& DbServices();
// Installs a service; null restores the default. Returns the previous one.
DatabaseServices* SetDatabaseServices(DatabaseServices* services);

// The main frame's settings that the mechanism code reads.
struct MechanismSettings {
    int defaultMaterial[25] = {18, 4, 17, 18, 12, 15, 20, 18, 1,  1,  1,  15, 12,
                               24, 4, 16, 1,  18, 19, 20, 21, 18, 23, 24, 0};
    bool autoInc = true;       // "AutoInc"
    double globalAlpha = 0.0;  // "GlobalAlpha": the transparency of solids
    bool markers = false;      // the marker option of the ribbon
    // The document's scene extents, widened as objects are added.
    double sceneMin[3] = {0.0, 0.0, 0.0};
    double sceneMax[3] = {0.0, 0.0, 0.0};

    // Re-reads "DefMat-%d", "AutoInc" and "GlobalAlpha" from "Settings".
    void Load();
};
MechanismSettings& MechSettings();

// The state of the 3D view the database reads every frame.
struct ViewState {
    int mode = 0;  // 0 idle, 1 picking the target, 2 positioning, 6 moving
    GLPoint pickRayFar{0.0, 0.0, 1000.0, 0.0};
    GLPoint pickRayDir{0.0, 0.0, -1.0, 0.0};
};
ViewState& View();

}  // namespace tessarin

// The texture upload of image objects and the engraving module, through the
// installed service.
unsigned CreateImageTexture(const BYTE* pixels, int width, int height, int channels,
                            unsigned texture, int flags, unsigned bindTarget, unsigned imageTarget);
