#pragma once
// Timing-belt pulley outlines: one tooth space on +x, the unit repeated round
// the pulley, and the whole outline. Lengths are millimetres when g_bMetric is
// set, inches otherwise.
#include "main/geometry/GLPoint.h"
#include "main/mechanism/PointArrayPair.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

namespace tessarin {

inline constexpr int kBeltTypeCount = 23;
// The belt types in list order ("T2.5SE" ... "GT2-3mm").
const CString* BeltTypeNames();
// Pitch of each belt type in millimetres.
extern const double kBeltPitch[kBeltTypeCount];

}  // namespace tessarin

class CBeltProfile {
public:
    CBeltProfile();

    // False, changing nothing, for a type outside the table or fewer than 4 teeth.
    bool SetBelt(int beltType, int teeth);
    void BuildToothSpace();
    void BuildFullOutline();

    GLPoint m_BoxMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_BoxMax{-9999.0, -9999.0, -9999.0, 0.0};
    CPointArrayPair m_Pair;
    CArray<GLPoint> m_Unit;     // the repeat unit; the whole outline after BuildFullOutline
    CArray<GLPoint> m_Scratch;  // empty between calls
    CArray<GLPoint> m_Groove;   // one tooth space, -y side to +y side
    int m_BeltType = 0;
    int m_Teeth = 0;
    double m_FlankAngle = 0.0;
    double m_PitchDiameter = 0.0;
    double m_BottomWidth = 0.0;
    double m_Depth = 0.0;
    double m_OutsideDiameter = 0.0;
    double m_RootDiameter = 0.0;
    double m_TopFillet = 0.0;
    double m_BottomFillet = 0.0;

private:
    void BuildTrapezoid();
    void BuildTableArcs();
    void BuildThreeArcs();
    void BuildPointTable();
    void AddFilletArcPoints(double radius, double cx, double cy, double start, double sweep);
    void AddTableArc(GLPoint c, GLPoint s, GLPoint e, int direction);
};
