#pragma once
// The tooth spaces of one gear cut on a rotary axis: from the gear's tooth
// profile to the cutter path of every space. The frame is the blank's own: x
// along the rotary axis (0 mid-face), y across it (0 on the space's centre
// line), z from the outside circle (negative into the blank), w the blank's
// turn a in radians. The G-code module fills the parameters and runs
// Generate; it then draws and posts m_Path.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class C3DObject;

class CToothPathGen {
public:
    CToothPathGen() = default;
    ~CToothPathGen() = default;
    CToothPathGen(const CToothPathGen&) = delete;
    CToothPathGen& operator=(const CToothPathGen&) = delete;

    // Empties the path and builds it anew; false without an object, a tooth
    // profile or (tangential cutters) enough profile to walk.
    bool Generate();

    double GetProfileBottom() const;
    void BuildProfileNormals();
    void FindFlankEnd();
    // The profile point at a height and its normal angle; the angle is left
    // as it was when no segment spans the height.
    GLPoint ProfilePointAtHeight(double y, double& angle) const;
    void BuildShapedPasses();
    void BuildRootingPasses();
    void BuildShavingPasses();
    void ConvertSpurPasses();
    void ConvertHelicalPasses();
    void ConvertKnucklePasses();
    void ConvertHerringbonePasses();
    void RepeatForAllTeeth();

    // Parameters, set before each run.
    C3DObject* m_pObject = nullptr;  // not owned
    bool m_bRooting = false;
    bool m_bToothing = false;
    double m_ToolDiameter = 1.0;
    bool m_bShaped = false;
    double m_SafeZ = 10.0;
    double m_ClearFraction = 0.1;
    double m_DepthPerPass = 1.0;
    double m_StepOver = 0.5;
    double m_BlankThickness = 10.0;
    int m_Segments = 10;
    bool m_bRootWalls = false;
    bool m_bInvoluteSaw = false;

    // Working state and the result.
    CArray<double> m_Normals;
    int m_FlankEnd = -1;
    double m_ProfileBottom = 0.0;
    CArray<GLPoint> m_Passes;
    bool m_bRootPasses = false;
    CArray<GLPoint> m_Path;

private:
    // The cutter as the helix makes it look across the face.
    double EffectiveDiameter() const;
    // The conversion of the object's tooth form.
    void ConvertPasses();
    // How a sweep across the face runs: straight, turned by the helix, along
    // the knuckle's arc, or in a V to mid-face and back out.
    enum class Trace { Straight, Helix, Arc, Vee };
    void ConvertWith(Trace trace, double thickness, double diameter);
    // One loop over the pass list: the approach, a sweep per pass point (y and
    // a negated when mirrored), the retract; dir is the side the next sweep starts.
    void AppendLoop(Trace trace, double off, bool mirrored, bool& dir);
    double ArcTurn(double x) const;
};
