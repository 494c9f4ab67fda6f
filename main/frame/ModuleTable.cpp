/*
 * Keeps a constant table of module rows and, beside it, a changeable map from module type to the
 * factory that makes that module's dialog. The two are joined only by the type number:
 * FindModuleRow gives the description, FactoryFor gives the factory, and running the factory
 * yields a fresh dialog with its calls bound. InstallModuleFactory swaps or removes entries in the
 * same map that FactoryFor reads, so later lookups see the change. Plain modules use FactoryOf
 * directly, while those that take scene mouse events or a project object wrap it and add the extra
 * callback.
 */
#include "main/frame/ModuleTable.h"

#include <map>

#include "main/clocks/EscDlg.h"
#include "main/clocks/GrassHopper.h"
#include "main/clocks/IndicatorDlg.h"
#include "main/clocks/RatchetDlg.h"
#include "main/drives/BearingDlg.h"
#include "main/drives/Boxing.h"
#include "main/drives/CelticDlg.h"
#include "main/drives/PulleyDlg.h"
#include "main/drives/SprocketDlg.h"
#include "main/exchange/DXFModule.h"
#include "main/exchange/ImageSpect.h"
#include "main/exchange/PaperOutDlg.h"
#include "main/exchange/PhotoMetrics.h"
#include "main/exchange/SliceModule.h"
#include "main/exchange/StlModule.h"
#include "main/gcodemod/GCodeModule.h"
#include "main/gears/Functional.h"
#include "main/gears/HypoDlg.h"
#include "main/gears/NonCirc.h"
#include "main/gears/RoundDlg.h"

namespace tessarin {

namespace {
using O = ModuleOrder;

// type, class, dialog, caption, loader, order, grid, traces, per-frame call, output, mouse
const std::vector<ModuleRow> kRows = {
    {0, "CRoundDlg", 322, "Circular Gear Module", "LoadSettings", O::TabFirst, true, 843, 844, 845,
     "DrawPreview", false, false},
    {1, "CHypoDlg", 350, "Hypocycloids", "LoadSettings", O::TabFirst, true, 831, 832, 833,
     "DrawPreview", false, true},
    {2, "CNonCirc", 346, "NonCircular Gears", "LoadSettings", O::TabFirst, true, 841, 842, 843,
     "DrawPreview", false, false},
    {6, "CRatchetDlg", 342, "Ratchets", "LoadSettings", O::TabFirst, true, 0, 849, 850,
     "DrawPreview", false, false},
    {7, "CIndicatorDlg", 334, "Indicator", "LoadSettings", O::LoaderFirst, true, 846, 847, 848,
     "DrawPreview", false, false},
    {9, "CEscDlg", 338, "Lever Escapements", "LoadSettings", O::TabFirst, true, 946, 947, 948,
     "DrawPreview", false, false},
    {11, "CBoxing", 351, "Boxing", "LoadSettings", O::LoaderFirst, false, 0, 847, 848,
     "DrawPreview", false, true},
    {13, "CPulleyDlg", 321, "Pulleys", "LoadSettings", O::TabFirst, true, 831, 832, 833,
     "DrawPreview", false, false},
    {14, "CSprocketDlg", 323, "Sprockets", "LoadSettings", O::TabFirst, true, 834, 835, 836,
     "DrawPreview", false, false},
    {18, "CBearingDlg", 348, "Bearings", "LoadSettings", O::LoaderFirst, true, 846, 847, 848,
     "DrawPreview", false, false},
    {19, "CPaperOutDlg", 324, "Print Module", "InitModule", O::LoaderFirst, false, 0, 837, 838,
     "DrawModuleScene", true, false},
    {20, "CStlModule", 325, "STL Output Module", "InitModule", O::LoaderFirst, false, 0, 839, 840,
     "DrawModuleScene", true, false},
    {21, "CDXFModule", 332, "Dxf 2d Export Module", "InitModule", O::LoaderFirst, false, 0, 841,
     842, "DrawModuleScene", true, false},
    {22, "CGCodeModule", 335, "GCode Processing", "LoadSettings", O::LoaderFirst, false, 0, 849,
     850, "DrawPreview", true, false},
    {25, "ImageSpect", 349, "Image->DXF", "InitModule", O::LoaderThenInvalidate, false, 0, 432, 433,
     "DrawModuleScene", false, false},
    {26, "CGrassHopper", 352, "GrassHopper", "LoadSettings", O::TabFirst, true, 2946, 2947, 2948,
     "DrawPreview", false, false},
    {27, "CCelticDlg", 353, "Knots", "InitModule", O::TabFirst, false, 0, 2432, 2433, "DrawPreview",
     false, true},
    {31, "CFunctional", 386, "Functional", "LoadSettings", O::TabFirst, true, 4831, 4832, 4833,
     "DrawPreview", false, true},
    {32, "CSliceModule", 387, "STL Slicing", "InitModule", O::TabFirst, false, 0, 4832, 4833,
     "DrawModuleScene", false, false},
    {33, "CPhotoMetrics", 388, "Stereo Photometrics", "InitModule", O::TabFirst, false, 0, 4832,
     4833, "DrawModuleScene", false, false},
};

// Each module's issue adds its class here, with its view-mouse adapter where it has one.
std::map<int, ModuleFactory> DefaultFactories()
{
    std::map<int, ModuleFactory> f;
    // The loader and drawing methods bound here are also named as text in the row of the same
    // type, and nothing ties the two together. Changing a method here means changing its name in
    // kRows as well.
    f[0] = FactoryOf<CRoundDlg>(&CRoundDlg::LoadSettings, &CRoundDlg::DrawPreview);
    f[19] = FactoryOf<CPaperOutDlg>(&CPaperOutDlg::InitModule, &CPaperOutDlg::DrawModuleScene);
    f[20] = FactoryOf<CStlModule>(&CStlModule::InitModule, &CStlModule::DrawModuleScene);
    f[21] = FactoryOf<CDXFModule>(&CDXFModule::InitModule, &CDXFModule::DrawModuleScene);
    f[2] = FactoryOf<CNonCirc>(&CNonCirc::LoadSettings, &CNonCirc::DrawPreview);
    f[6] = FactoryOf<CRatchetDlg>(&CRatchetDlg::LoadSettings, &CRatchetDlg::DrawPreview);
    f[7] = FactoryOf<CIndicatorDlg>(&CIndicatorDlg::LoadSettings, &CIndicatorDlg::DrawPreview);
    f[9] = FactoryOf<CEscDlg>(&CEscDlg::LoadSettings, &CEscDlg::DrawPreview);
    f[13] = FactoryOf<CPulleyDlg>(&CPulleyDlg::LoadSettings, &CPulleyDlg::DrawPreview);
    f[14] = FactoryOf<CSprocketDlg>(&CSprocketDlg::LoadSettings, &CSprocketDlg::DrawPreview);
    f[1] = [] {
        // The trailing call runs the factory at once, so m already owns a new dialog with load and
        // drawPreview set, and only the mouse callback is left to add.
        ModuleInstance m = FactoryOf<CHypoDlg>(&CHypoDlg::LoadSettings, &CHypoDlg::DrawPreview)();
        // The cast back to the derived class holds because FactoryOf created exactly that class
        // one line earlier. The lambda keeps this plain pointer, so the calls must not be used
        // after the dialog is destroyed.
        auto* d = static_cast<CHypoDlg*>(m.dialog.get());
        // Teeth are taken off the spur by a left click in the scene.
        m.calls.viewMouse = [d](tessarin::ViewMouse e, const GLPoint& p) {
            if (e == tessarin::ViewMouse::LButtonDown) d->OnViewLButtonDown(p);
        };
        // Returning m moves the unique_ptr but leaves the dialog where it is on the heap, so the
        // pointers captured by the callbacks stay valid.
        return m;
    };
    f[11] = [] {
        ModuleInstance m = FactoryOf<CBoxing>(&CBoxing::LoadSettings, &CBoxing::DrawPreview)();
        auto* d = static_cast<CBoxing*>(m.dialog.get());
        // The whole box follows a drag in the scene.
        m.calls.viewMouse = [d](tessarin::ViewMouse e, const GLPoint& p) {
            // Press and release are passed on but movement is not, so the dialog gets only the two
            // end points of a drag.
            if (e == tessarin::ViewMouse::LButtonDown) d->OnViewLButtonDown(p);
            if (e == tessarin::ViewMouse::LButtonUp) d->OnViewLButtonUp(p);
        };
        return m;
    };
    f[18] = FactoryOf<CBearingDlg>(&CBearingDlg::LoadSettings, &CBearingDlg::DrawPreview);
    f[26] = FactoryOf<CGrassHopper>(&CGrassHopper::LoadSettings, &CGrassHopper::DrawPreview);
    f[31] = [] {
        ModuleInstance m =
            FactoryOf<CFunctional>(&CFunctional::LoadSettings, &CFunctional::DrawPreview)();
        auto* d = static_cast<CFunctional*>(m.dialog.get());
        // Knots are dragged and the bump pushed over the wheel's pitch curve.
        m.calls.viewMouse = [d](tessarin::ViewMouse e, const GLPoint& p) {
            if (e == tessarin::ViewMouse::LButtonDown) d->OnViewLButtonDown(p);
            // Movement is forwarded whether or not a button is down; telling a drag from a plain
            // hover is left to the dialog.
            if (e == tessarin::ViewMouse::MouseMove) d->OnViewMouseMove(p);
            if (e == tessarin::ViewMouse::LButtonUp) d->OnViewLButtonUp(p);
        };
        return m;
    };
    // This module pairs InitModule with DrawPreview, where the other InitModule modules draw
    // through DrawModuleScene. Its row names the same pair.
    f[27] = [] {
        ModuleInstance m =
            FactoryOf<CCelticDlg>(&CCelticDlg::InitModule, &CCelticDlg::DrawPreview)();
        auto* d = static_cast<CCelticDlg*>(m.dialog.get());
        // Walls are drawn by dragging between grid nodes.
        m.calls.viewMouse = [d](tessarin::ViewMouse e, const GLPoint& p) {
            if (e == tessarin::ViewMouse::LButtonDown) d->OnViewLButtonDown(p);
            if (e == tessarin::ViewMouse::MouseMove) d->OnViewMouseMove(p);
            if (e == tessarin::ViewMouse::LButtonUp) d->OnViewLButtonUp(p);
        };
        return m;
    };
    // Type 22 is marked as an output module like 19 to 21, yet it binds LoadSettings and
    // DrawPreview instead of their InitModule and DrawModuleScene.
    f[22] = FactoryOf<CGCodeModule>(&CGCodeModule::LoadSettings, &CGCodeModule::DrawPreview);
    f[25] = FactoryOf<ImageSpect>(&ImageSpect::InitModule, &ImageSpect::DrawModuleScene);
    f[33] = FactoryOf<CPhotoMetrics>(&CPhotoMetrics::InitModule, &CPhotoMetrics::DrawModuleScene);
    // Here takeObject is added instead of viewMouse. It stays empty in the other modules' calls,
    // so a caller has to test it before handing over an object.
    f[32] = [] {
        ModuleInstance m =
            FactoryOf<CSliceModule>(&CSliceModule::InitModule, &CSliceModule::DrawModuleScene)();
        auto* d = static_cast<CSliceModule*>(m.dialog.get());
        // The project tree hands over the object to slice.
        m.calls.takeObject = [d](C3DObject* o) { d->CreateSliceObject(o); };
        return m;
    };
    return f;
}

std::map<int, ModuleFactory>& Factories()
{
    // Built on the first call and kept until the program ends. The reference is not const because
    // InstallModuleFactory edits this very map.
    static std::map<int, ModuleFactory> factories = DefaultFactories();
    return factories;
}
}  // namespace

const std::vector<ModuleRow>& ModuleRows()
{
    return kRows;
}

// Scans the rows in turn and returns the address of the match. The pointer stays good for the
// whole run because kRows is constant. Type 6 gives the ratchet row, while type 3 matches nothing
// and gives null.
const ModuleRow* FindModuleRow(int type)
{
    for (const ModuleRow& r : kRows)
        if (r.type == type) return &r;
    return nullptr;
}

const ModuleFactory& FactoryFor(int type)
{
    // One shared empty function stands in for a missing entry, so a reference can be returned in
    // both cases. Calling an empty std::function throws, so callers test it first.
    static const ModuleFactory none;
    auto& f = Factories();
    auto it = f.find(type);
    // The result refers to the map's own entry, not to a copy. Removing that type's factory ends
    // the reference, and installing another changes what it refers to.
    return it == f.end() ? none : it->second;
}

bool InstallModuleFactory(int type, ModuleFactory factory, ModuleFactory* previous)
{
    // Checked before the map is touched, because f[type] below would otherwise create an entry for
    // a type that has no row.
    if (!FindModuleRow(type)) return false;
    auto& f = Factories();
    // For a type without a factory, f[type] first adds an empty one, so the caller gets an empty
    // previous. Passing that empty value back later erases the entry again, which makes swap and
    // restore work for missing factories too.
    if (previous) *previous = f[type];
    if (factory)
        f[type] = std::move(factory);
    else
        f.erase(type);
    return true;
}

}  // namespace tessarin
