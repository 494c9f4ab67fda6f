/*
 * Hands popup creation to the installed factory, a pointer not owned here; without one the painter
 * is dropped unused.
 */
#include "platform/ui/Popup.h"

#include <utility>

namespace platform {

namespace {
PopupFactory* g_factory = nullptr;
}

std::unique_ptr<PopupWindow> CreatePopup(PopupPainter painter)
{
    if (g_factory) return g_factory->Create(std::move(painter));
    return std::make_unique<RecordedPopup>();
}

PopupFactory* SetPopupFactory(PopupFactory* factory)
{
    return std::exchange(g_factory, factory);
}

}  // namespace platform
