#pragma once
// The Celtic fill engine.

class CPocket {
public:
    // Smooth step of the cords' modulation: 0 at t = 0 rising to 1 at t = 1,
    // then back to 0 at t = 2, or with asymmetric set dropping to 0 just after
    // 1 and rising again. Reads no state.
    static double Sigmoid(double t, int asymmetric);
};
