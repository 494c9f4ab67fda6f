#pragma once
// The decoration builder of a gear body: the bore circle and the window
// outlines that spokes leave between rim and boss, as plain loops in the
// gear's plane. The outlines are built by the gear-outline code.
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"

struct FoamCircle {
    GLPoint m_centre;
    double m_radius = 0.0;
};

class CDecorate {
public:
    CDecorate() = default;
    ~CDecorate();
    CDecorate(const CDecorate&) = delete;
    CDecorate& operator=(const CDecorate&) = delete;

    // Empties the bore and every window outline, releasing their memory;
    // the foam records and the values of the last build stay.
    void Clear();
    // Builds the outlines for the settings; true always. The first call on a
    // new object never matches the stored values of a last build.
    bool BuildOutlines(int spokeCount, int spokeType, bool internalGear, int mode, double radius,
                       double boreDiameter);

    CArray<GLPoint> m_boreOutline;
    CArray<GLPoint> m_outlines[200];
    int m_outlineCount = 0;
    FoamCircle m_foamCircles[100];
    int m_foamCount = 0;
    double m_pitchA = 0.0;
    double m_lastPitchA = -1.0;
    double m_lastOrder = -1.0;
    double m_eccentricity = 0.0;
    double m_order = 0.0;
    double m_toothAllowance = 0.0;
    unsigned char m_internal = 0;
    unsigned char m_asymmetric = 0;
    double m_asymmetry = 0.0;
    double m_rimWidth = 0.0;
    double m_bossWidth = 0.0;
    double m_legWidth = 0.0;
    double m_radius = -1.0;
    double m_boreDiameter = -1.0;
    unsigned char m_nonCircular = 0;
    int m_spokeType = -1;
    int m_spokeCount = -1;
    double m_lastBossRatio = -1.0;
    double m_lastLegRatio = -1.0;
    double m_lastRimRatio = -1.0;
    void* m_body = nullptr;  // the working body polygon, alive only during a build
};
