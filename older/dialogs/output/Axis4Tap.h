#pragma once
// Rotary (4th, A) axis milling of involute gears: the tooth spaces cut tooth
// by tooth, the blank turned by A and the tool moved along and across it.
#include "older/engine/GLPoint.h"
#include "platform/core/String.h"

class GearSolid;
class COutputMan;
class TapFile;

class Gear4thAxisWriter {
public:
    void Setup(bool involuteCutter, double stepOver, double feed, double plungeFeed,
               double toolRadius, double cutPerPass, double safeZ, double segments,
               bool chuckMinus, bool knuckle, bool xParallel);
    // 0 when written; 1 with nothing written when the tool is too large for
    // the tooth space (or the gear's values give no tool angle at all).
    int WriteGear(TapFile* file, const GearSolid& gear);

    const CString& AlongWord() const { return m_along; }
    const CString& CrossWord() const { return m_cross; }

private:
    void IndexTooth(int tooth);
    void SweepForward();
    void SweepBack();
    void Sweep();
    void ReturnToToothAngle(double offset, double cross);
    void CutRightFlankStep(int n);
    void CutLeftFlankStep(int n);
    void Flank(bool right);
    double Offset() const { return m_aOffsetOn ? m_aOffset : 0.0; }

    const GearSolid* m_gear = nullptr;
    bool m_knuckle = false;
    double m_cutPerPass = 0, m_toolRadius = 0, m_safeZ = 0;
    double m_involuteCutter = 0, m_segments = 0;
    bool m_aOffsetOn = false;
    double m_feed = 0, m_plungeFeed = 0, m_aOffset = 0;
    TapFile* m_file = nullptr;
    bool m_xParallel = false;
    CString m_cross, m_along;
    double m_stepOver = 0.5;
    bool m_chuckMinus = false;
    double m_spaceAngle = 0, m_pitchInvolute = 0, m_halfAngle = 0, m_startOffset = 0,
           m_rootOffset = 0, m_rollStep = 0, m_rollStart = 0, m_helixTwist = 0, m_currentA = 0,
           m_toothAngle = 0, m_currentZ = 0;
    int m_tooth = 0, m_segment = 0;
};

// Rotary-axis milling of bevel gears: the blank tilted by the pitch angle,
// every tooth space cleared at the root and its flanks shaved segment by
// segment; curved teeth follow the cutter arc with A.
class Bevel4thAxisWriter {
public:
    void Setup(bool involuteCutter, double stepOver, double feed, double plungeFeed,
               double toolRadius, double cutPerPass, double safeZ, double segments,
               bool chuckMinus, bool knuckle, bool xParallel);
    // 0 when written; 1 after the (closed) refusal comment when the tool is
    // too large for the inner end of the tooth space.
    int WriteBevel(TapFile* file, const GearSolid& gear);

private:
    bool Curved() const;
    void IndexTooth(int tooth);
    void CutPass(int kind, double rotation);
    // False when no rotation brings the flank to the cut.
    bool SolveFlankRotation(int n, int flank, double& angle, double& correction) const;
    void ShaveFlank(int flank);
    GLPoint RotateAboutConeAxis(const GLPoint& p, double angle) const;
    GLPoint RotateAboutBlankPoint(const GLPoint& p, double angle) const;
    double SpiralCorrection(int i, int n) const;
    void WritePlunge(double z);

    const GearSolid* m_gear = nullptr;
    double m_cutPerPass = 0, m_toolRadius = 0, m_safeZ = 0, m_involuteCutter = 0, m_segments = 0;
    double m_feed = 0, m_plungeFeed = 0;
    TapFile* m_file = nullptr;
    bool m_xParallel = false, m_knuckle = false;
    CString m_cross, m_along;
    double m_stepOver = 0.5;
    bool m_chuckMinus = false;
    int m_tooth = 0;
    double m_toolDiameter = 0;
    double m_sweepStart = 0, m_sweepEnd = 0;
    GLPoint m_coneAxis, m_blankPoint;
    double m_apex = 0, m_spaceAngle = 0, m_pitchInvolute = 0, m_halfAngle = 0;
    double m_flankOffset[3] = {};
    double m_rollStep = 0, m_rollStart = 0, m_currentA = 0, m_toothAngle = 0, m_currentZ = 0;
};

namespace tessarina {
// The "-4th.tap" program of an involute spur, helical or knuckle gear; other
// parts get none.
void Write4thAxisTap(GearSolid& part, COutputMan& manager);
// The "-4thBevel.tap" program of a bevel gear.
void Write4thAxisBevelTap(GearSolid& part, COutputMan& manager);
// " (Thursday, December 17, 2026 , 12:00 )\n"
CString TapDateTimeLine();
}  // namespace tessarina
