#pragma once
// Teeth along any pitch curve: a straight-flanked rack cutter rolled without
// slipping along the curve, in both directions from the centre of each tooth
// space, its positions cut from a blank with Clipper; the spaces sit at equal
// arc lengths, the module adjusted so that the teeth fit, and the whole
// outline is trimmed to an offset of the curve at tip height.
#include <polyclipping/clipper.hpp>

#include <functional>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class C3DObject;

class CFunctionalToothing {
public:
    CFunctionalToothing();
    CFunctionalToothing(const CFunctionalToothing&) = delete;
    CFunctionalToothing& operator=(const CFunctionalToothing&) = delete;

    // Replaces the target's outline by its toothed one, the first space x0
    // along the curve. A curve without two samples, a toothed length that is
    // not positive or a tooth count of 0 says "Toothing Failure." and leaves
    // the outline as it was.
    void ToothObject(C3DObject* target, double x0);
    // The three cutter outlines from the current target; writes its addendum.
    void BuildCutterTemplates();

    // Called after each tooth space with the spaces cut so far and their
    // number, so that the teeth appear one by one.
    std::function<void(int done, int count)> m_OnSpaceCut;

    CArray<GLPoint> m_Cutter;       // whole tooth
    CArray<GLPoint> m_LeftCutter;   // rolling forward
    CArray<GLPoint> m_RightCutter;  // rolling backward
    CArray<GLPoint> m_TipCurve;
    CArray<GLPoint> m_Blank;
    CArray<GLPoint> m_PlacedCutter;
    CArray<GLPoint> m_Workpiece;
    CArray<double> m_Positions;
    double m_StartAngle = 0.0;
    double m_EndAngle = 0.0;
    double m_HalfPitch = 0.0;
    double m_ModuleFactor = 1.0;
    ClipperLib::Clipper m_Clipper;
    C3DObject* m_pTarget = nullptr;  // not owned
    double m_CutStepFactor = 0.1;    // cutter positions this many modules apart

private:
    void BuildBlank();
    void GenerateToothSpace(double a, double hp);
    // One roll away from the space's centre: forward +1, backward -1.
    void Roll(ClipperLib::Paths& subject, double a, double hp, int direction);
    void PlaceCutter(const CArray<GLPoint>& cutter, double beta, const GLPoint& offset);
    void FinishToothSpace(const ClipperLib::Paths& solution);
    void BuildTipCurve();
    // The curve's length to the target length, walked on from b; covered
    // carries the length walked so far.
    double Walk(double target, double b, double& covered, int direction) const;
    double Unit() const;
};
