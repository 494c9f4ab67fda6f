/*
 * Keeps one placement per template id in a function-local map, built on first use, so calls made
 * during static initialisation work; a later setting replaces the earlier.
 */
#include "platform/ui/DialogPlace.h"

#include <map>

namespace platform {
namespace {
std::map<UINT, DialogPlace>& Places()
{
    static std::map<UINT, DialogPlace> places;
    return places;
}
}  // namespace

void SetDialogPlace(UINT templateId, DialogPlace place)
{
    Places()[templateId] = place;
}

DialogPlace DialogPlaceOf(UINT templateId)
{
    auto it = Places().find(templateId);
    return it == Places().end() ? DialogPlace::Centred : it->second;
}

}  // namespace platform
