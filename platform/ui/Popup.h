#pragma once
// A borderless popup above every window that never takes the focus or the
// mouse: only its shape shows, and clicks go through to what lies below. Its
// owner paints it into a graphics record. Headless it only keeps its state.
#include <functional>
#include <memory>

#include "platform/ui/Graphics.h"

namespace platform {

class PopupWindow {
public:
    virtual ~PopupWindow() = default;
    virtual void Place(const CRect& screen) = 0;
    // The visible part; the rest shows the windows below.
    virtual void SetShape(const GraphicsPath& outline) = 0;
    virtual void Show(bool show) = 0;
    virtual void Refresh() = 0;
};

using PopupPainter = std::function<void(Graphics&)>;

class PopupFactory {
public:
    virtual ~PopupFactory() = default;
    // Null when the window cannot be made.
    virtual std::unique_ptr<PopupWindow> Create(PopupPainter painter) = 0;
};

// Through the installed factory, or a headless one.
std::unique_ptr<PopupWindow> CreatePopup(PopupPainter painter);
PopupFactory* SetPopupFactory(PopupFactory* factory);

// The headless popup's state, for tests.
class RecordedPopup : public PopupWindow {
public:
    void Place(const CRect& screen) override { rect = screen; }
    void SetShape(const GraphicsPath& outline) override { shape = outline; }
    void Show(bool show) override { shown = show; }
    void Refresh() override { ++refreshes; }
    CRect rect;
    GraphicsPath shape;
    bool shown = false;
    int refreshes = 0;
};

}  // namespace platform
