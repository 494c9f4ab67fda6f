#pragma once
// Roller-chain sprocket outlines of the ANSI tooth form (seating, working and
// topping curves). Built in inches, handed out in millimetres when g_bMetric is set.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

namespace tessarin {

struct ChainRow {
    const char* text;  // the list's text
    int number;        // names the sprocket, "Sprocket-#%d"
    double pitch;      // inches
    double roller;     // roller diameter, inches
};

inline constexpr int kChainCount = 54;
extern const ChainRow kChains[kChainCount];

}  // namespace tessarin

class CSprocketProfile {
public:
    CSprocketProfile();

    // False, changing nothing, for an index outside the table or fewer than 4 teeth.
    bool SetChain(int chain, int teeth);
    void BuildToothSpace();
    void BuildFullOutline();

    GLPoint m_BoxMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_BoxMax{-9999.0, -9999.0, -9999.0, 0.0};
    CArray<GLPoint> m_Profile;  // one tooth space; the whole outline after BuildFullOutline
    CArray<GLPoint> m_Scratch;  // empty between calls
    int m_Teeth = 0;
    double m_Pitch = 0.0;
    double m_Roller = 0.0;
    double m_PitchDiameter = 0.0;
    double m_OutsideDiameter = 0.0;
    double m_RootDiameter = 0.0;
    bool m_bPointed = false;
};
