#pragma once
// What the parameter library and the gear calculators need of the involute
// designer. The designer installs the entries when it is made; a missing
// entry reads the designer's start values and takes nothing.
#include <functional>

#include "older/dialogs/ParamSet.h"

namespace tessarina {

struct InvoluteAccess {
    // The designer's values as a set (the flags as 0 or 1).
    std::function<ParamSet()> values;
    // A loaded set into the designer's members: the wheel count truncated, the
    // metric flag into its own flag only (the program's unit stays), its wheel
    // tooth width kept.
    std::function<void(const ParamSet&)> apply;
    // A chosen pair into the designer's members and its controls, no rebuild.
    std::function<void(int wheelTeeth, int pinionTeeth, double pitchValue)> setPair;
    // The designer's ribbon category and tab in front.
    std::function<void()> show;
};
InvoluteAccess& Involute();

}  // namespace tessarina
