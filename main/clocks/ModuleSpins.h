#pragma once
// The clock modules set up their spins from one table each: decimals, range,
// step and first position, with trailing zeros trimmed.
#include <initializer_list>

#include "main/controls/NumericSpinCtrl.h"

namespace tessarin {

struct SpinSetup {
    CNumericSpinCtrl* spin;
    int decimals;
    double minimum, maximum, step, position;
};

inline void SetUpSpins(std::initializer_list<SpinSetup> spins)
{
    for (const SpinSetup& s : spins) {
        s.spin->SetDecimalPlaces(s.decimals);
        s.spin->SetRange(s.minimum, s.maximum, s.step);
        s.spin->SetTrimTrailingZeros(true);
        s.spin->SetPos(s.position);
    }
}

}  // namespace tessarin
