#pragma once
// Teeth on any closed pitch curve, cut as a hob would: a reference wheel of
// one tooth system rolls without slipping along the curve, and at a series of
// depths from the tip curve to the root curve the samples it cuts are told
// from those it leaves. The crossings between the two are chained into the
// toothed outline.
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"

struct InCheck {
    bool m_inside = false;
    GLPoint m_sample;
    int m_record = 0;   // the rolling record at which the test ended
    GLPoint m_contact;  // nearest flank point of the wheel, in the curve's frame
    double m_penetration = 0.0;
};

struct GData {
    GLPoint m_point;
    GLPoint m_normal;
    GLPoint m_centre;  // the reference wheel's centre
    double m_rollAngle = 0.0;
    double m_normalAngle = 0.0;
};

struct keys {
    GLPoint m_previousContact;
    GLPoint m_sample;
    GLPoint m_crossing;
};

class ToothGenerator {
public:
    static constexpr int kMaxPasses = 100;

    ToothGenerator();
    ~ToothGenerator();
    ToothGenerator(const ToothGenerator&) = delete;
    ToothGenerator& operator=(const ToothGenerator&) = delete;

    // pitch: the module when metric, else the diametral pitch; the pressure
    // angle in degrees. Lengths come out in inches when not metric.
    void Setup(double pitch, double pressureAngle, int teeth, double shift, bool metric);
    // False, with the output untouched, for an empty curve, a tooth count
    // below 1 or a cancel; true otherwise, the output possibly empty.
    bool Generate(int partTeeth, double phase, CArray<GLPoint>* curve, bool reverse,
                  CArray<GLPoint>* output);

    // The reference wheel of each tool form, for the designer's preview.
    void BuildWheelForm0(CArray<GLPoint>& outline) const;
    void BuildRoundToothWheel(CArray<GLPoint>& outline) const;
    void BuildWheelForm2(CArray<GLPoint>& outline) const;

    // Whether the wheel point at radius rho and polar angle phi lies inside a
    // tooth; contact receives the nearest flank point when the form finds one.
    bool InsideForm0(double rho, double phi, GLPoint& contact, double& penetration) const;
    bool InsideForm1(double rho, double phi, GLPoint& contact, double& penetration) const;
    bool InsideForm2(double rho, double phi, GLPoint& contact, double& penetration) const;

    // The steps of Generate, for the tests.
    bool BuildRollingPath();
    void RunPass(int k);
    void ChainOutput();
    // Sample against the wheel at rolling record t.
    bool TestSample(const GLPoint& sample, int t, GLPoint& contact, double& penetration) const;

    CArray<InCheck> m_checks;
    CArray<GData> m_records;
    CArray<keys> m_keys[kMaxPasses];
    CArray<GLPoint>* m_curve = nullptr;   // not owned
    CArray<GLPoint>* m_output = nullptr;  // not owned
    bool m_reverse = false;
    int m_pointCount = 0;
    double m_passes = 40;
    int m_partTeeth = 0;
    double m_phase = 0.0;
    double m_lastPenetration = 0.0;
    GLPoint m_contact;
    int m_toolForm = 0;   // 0 involute, 1 round teeth, 2 cycloidal
    int m_curveKind = 0;  // 3: the finer search with more passes

    double m_teeth = 0.0;
    double m_diametralPitch = 0.0;
    double m_module = 0.0;
    double m_pressureAngle = 0.0;
    double m_circularPitch = 0.0;
    double m_wholeDepth = 0.0;
    double m_pitchDiameter = 0.0;
    double m_rootDiameter = 0.0;
    double m_baseDiameter = 0.0;
    double m_outsideDiameter = 0.0;
    double m_tipRadius = 0.0;
    double m_addendum = 0.0;
    double m_dedendum = 0.0;
    double m_shift = 0.0;
    double m_angularPitch = 0.0;
    bool m_metric = true;
    GLPoint m_second;

    // The search window and step of the last pass, in curve points.
    int m_window = 0;
    int m_step = 1;
};
