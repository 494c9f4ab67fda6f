#pragma once
// The modules of the module pane by type: what the pane needs to create, load,
// show and draw each one, and whether the view's mouse reaches it. The rows are
// data; a row's factory makes the module's dialog object and binds the module's
// own loader, preview and view-mouse methods to it. A row without a factory
// (its module has not landed, or a test took it away) opens nothing.
#include <functional>
#include <memory>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/view/ViewServices.h"
#include "platform/core/Types.h"

class C3DObject;
class CPaneDialog;

namespace tessarin {

// When the settings loader runs against tab 2's creation.
enum class ModuleOrder {
    TabFirst,
    LoaderFirst,
    // Loader, tab with the gripper off, the dialog invalidated, then tab 2 activated.
    LoaderThenInvalidate,
};

// The open module's own methods, bound to its dialog object.
struct ModuleCalls {
    std::function<void()> load;
    std::function<void()> drawPreview;
    // Only for the types the view forwards its mouse to (1, 11, 27, 31).
    std::function<void(tessarin::ViewMouse event, const GLPoint& p)> viewMouse;
    // A project object handed over from the tree (the slicing module builds
    // its slice model from it).
    std::function<void(C3DObject* object)> takeObject;
};

// What a factory makes: the dialog object (no window yet) and its calls.
struct ModuleInstance {
    std::unique_ptr<CPaneDialog> dialog;
    ModuleCalls calls;
};
using ModuleFactory = std::function<ModuleInstance()>;

struct ModuleRow {
    int type;
    const char* className;
    UINT templateId;
    const char* caption;
    const char* loader;
    ModuleOrder order;
    bool grid;
    // g_TraceCode stored before the grid (0: none), before the preview and after it.
    int traceBeforeGrid;
    int traceBeforePreview;
    int traceAfterPreview;
    const char* perFrame;
    // Closed by CModulePane::CloseOutputModule (types 19 to 22).
    bool outputModule;
    bool viewMouse;
};

// The row of a type, null for a type without a module (3, 4, 5, 8 ... and
// everything outside 0 to 33).
const ModuleRow* FindModuleRow(int type);
// Every row, by type.
const std::vector<ModuleRow>& ModuleRows();

// The factory of a row's type; empty when its module is not there.
const ModuleFactory& FactoryFor(int type);
// Installs a factory for a row (an empty one removes it) and returns the
// previous one; false for a type without a row.
bool InstallModuleFactory(int type, ModuleFactory factory, ModuleFactory* previous = nullptr);

// A factory for a module class: default-constructs it and binds its loader and
// per-frame drawing.
template <class Dialog>
ModuleFactory FactoryOf(void (Dialog::*load)(), void (Dialog::*draw)())
{
    return [load, draw] {
        auto dialog = std::make_unique<Dialog>();
        Dialog* d = dialog.get();
        ModuleInstance m;
        m.calls.load = [d, load] { (d->*load)(); };
        m.calls.drawPreview = [d, draw] { (d->*draw)(); };
        m.dialog = std::move(dialog);
        return m;
    };
}

}  // namespace tessarin
