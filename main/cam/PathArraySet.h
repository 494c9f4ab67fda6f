#pragma once
// Cuts the teeth of a gear on any closed pitch curve the way a generating
// wheel would: a reference wheel of the chosen tooth system and tooth form
// rolls without slipping along the curve (outside, or inside with the side
// flag), the blank is tested at a number of depth levels for points that some
// wheel position covers, and the boundary crossings of all levels are chained
// into one tooth outline. The reference wheel and its tooth test are here too.
#include <functional>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class CPathArraySet {
public:
    // The rolling wheel at one pitch-curve point.
    struct GData {
        GLPoint pitch;
        GLPoint normal;  // unit, towards the wheel
        GLPoint centre;  // the wheel centre touching the curve here
        double roll = 0.0;
        double normalAngle = 0.0;  // atan2 of the normal
    };
    // One blank point of one level with the last wheel position tried for it.
    struct InCheck {
        bool inside = false;
        GLPoint point;
        int frame = 0;
        GLPoint flank;
        double distance = 0.0;
    };
    // One boundary crossing of a level.
    struct keys {
        GLPoint previous;
        GLPoint point;
        GLPoint envelope;  // the flank point of whichever of the two is inside
    };

    static constexpr double kPi = 3.1415926538;
    static constexpr double kTwoPi = 6.2831853076;
    static constexpr int kMaxLevels = 100;

    CPathArraySet();
    CPathArraySet(const CPathArraySet&) = delete;
    CPathArraySet& operator=(const CPathArraySet&) = delete;

    // The tooth system: a module (metric) or a diametral pitch, the pressure
    // angle in degrees, the tooth count and the profile shift as a share of the
    // addendum. Lengths come out in millimetres, or in inches without metric.
    void Setup(double pitch, double pressureAngle, double teeth, bool metric, double shift);
    // 0 involute, 1 round, 2 involute flank with a sine-law tip.
    void SetToothForm(int form) { m_ToothForm = form; }

    // Fills output with the chained tooth outline of the gear on the closed
    // pitch curve; false, with output as it was, for an empty curve, a window
    // divisor below 1 or a cancel. At most kMaxLevels depth levels are cut.
    bool Generate(CArray<GLPoint>& pitchCurve, CArray<GLPoint>& output, int divisor, double levels,
                  double phase, bool inside);

    // The reference wheel of the current form: for forms 0 and 2 two flank
    // points per tooth on each of 40 radius levels (a point set, not a
    // polygon); for form 1 the tooth and gap semicircles in turn.
    void BuildReferenceWheel(CArray<GLPoint>& output);
    void BuildWheelForm0(CArray<GLPoint>& output);
    void BuildRoundToothWheel(CArray<GLPoint>& output);
    void BuildWheelForm2(CArray<GLPoint>& output);

    // Whether the point at radius r and polar angle v of the wheel lies in a
    // tooth. A hit leaves the flank point at the same radius in m_LastFlank
    // and, for forms 0 and 2, its angular distance in m_LastDistance.
    bool IsInsideTooth(double r, double v);
    bool IsInsideInvoluteTooth(double r, double v);
    bool IsInsideRoundTooth(double r, double v);
    // Half the tooth's angular width at radius r for form 0 or 2; the form-2
    // tip signed for the outline (its pair swaps above the pitch circle), or
    // its size for the inside test.
    double HalfToothAngle(int form, double r, bool signedTip = false) const;
    // The involute flank point nearest a world point at one wheel position;
    // the zero point when no tooth holds it.
    GLPoint FlankPointAt(const GLPoint& point, int frame);

    bool BuildFrames();
    bool TestPoint(const GLPoint& point, int frame);
    // One level's blank points, each tested against the wheel positions in
    // its window, into m_InCheck.
    void CheckLevel(int level);
    void GeneratePass(int level);
    void ChainEnvelope();

    // True when generation is to stop at the next frame or level; by default
    // the view's abort flag or the Escape key held now.
    std::function<bool()> m_CancelPoll;

    CArray<InCheck> m_InCheck;
    CArray<GData> m_GData;
    CArray<keys> m_Keys[kMaxLevels];
    CArray<GLPoint>* m_pPitchCurve = nullptr;  // the caller's
    CArray<GLPoint>* m_pOutput = nullptr;      // the caller's
    bool m_bInside = false;                    // the wheel rolls inside the curve
    int m_nFrames = 0;
    double m_Levels = 0.0;
    int m_Divisor = 1;
    double m_Phase = 0.0;  // where the first tooth sits, in circular pitches
    double m_LastDistance = 0.0;
    GLPoint m_LastFlank;
    int m_ToothForm = 0;

    int m_PassKind = 0;
    double m_Teeth = 0.0;
    double m_DiametralPitch = 0.0;
    double m_Module = 0.0;
    double m_PressureAngle = 0.0;  // degrees
    double m_CircularPitch = 0.0;
    double m_CircularPitchCopy = 0.0;
    double m_WholeDepth = 0.0;
    double m_PitchDiameter = 0.0;
    double m_PitchDiameterMM = 0.0;
    double m_RootDiameter = 0.0;
    double m_BaseDiameter = 0.0;
    double m_OutsideDiameter = 0.0;
    double m_OutsideRadius = 0.0;
    double m_Addendum = 0.0;
    double m_Dedendum = 0.0;
    double m_ProfileShift = 0.0;
    double m_AngularPitch = 0.0;
    bool m_bMetric = true;
    GLPoint m_Zero;

private:
    // Set by the tooth tests when they leave a new flank point.
    bool m_bFlankSet = false;
    void Progress(int pos, int range) const;
    bool Cancelled() const;
    // The wheel's turn at a frame, as the world-to-wheel rotation uses it.
    double WheelTurn(int frame) const;
    // The wheel's own frame at one pitch point: into it from the world and
    // back out, the centre's z and w added on the way out.
    struct WheelFrame {
        double cs, sn;
        GLPoint centre;
        GLPoint Into(const GLPoint& world) const;
        GLPoint Out(const GLPoint& p) const;
    };
    WheelFrame FrameOf(int frame) const;
};
