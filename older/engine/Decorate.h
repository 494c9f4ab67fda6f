#pragma once
// The decoration builder of a gear body: the bore circle and the window
// outlines that spokes leave between rim and boss, as plain loops in the
// gear's plane, cut by the program's own polygon clipper.
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"

struct ClipPolygon;

namespace tessarina {

// The shared decoration settings, whole percentages of the body radius; the
// document sets them from the ribbon.
extern double g_legRatio;
extern double g_rimRatio;
extern double g_bossRatio;

}  // namespace tessarina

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
    // new object never matches the stored values of a last build. A negative
    // spoke count builds as none. When the clipper runs out of memory the
    // outlines of the last build stay and "Solid Creation Failed." is shown.
    bool BuildOutlines(int spokeCount, int spokeType, bool internalGear, int mode, double radius,
                       double boreDiameter);
    // GL lines of the outlines at the position, turned by angle (radians);
    // needs a current context, outside glBegin/glEnd.
    void Draw(GLPoint position, double angle) const;
    // The non-circular pitch curve of n lobes at angle.
    double PitchRadiusAt(int n, double angle, double a, double e) const;
    double AsymmetricPitchRadiusAt(int n, double angle, double a, double e) const;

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
    ClipPolygon* m_body = nullptr;  // the working body polygon, alive only during a build

private:
    // False when the clipper failed.
    bool BuildSpokeWindows();
    bool MakeStandardSpokes();
    bool MakeCircle1Spokes();
    bool MakeCircle2Spokes();
    bool MakeTriangleSpokes();
    bool MakeDamperSpokes();
    bool MakeStraightSpokes();
    bool MakeTaperSpokes();
    bool MakeCurvedSpokes();
    bool MakeFoamSpokes();
    bool MakeQuadSpokes(int type);
    bool MakeRingSpokes(bool larger);
    void PolygonToOutlines(const ClipPolygon& polygon);
    // m_body := m_body minus shape; shape is released.
    bool Subtract(ClipPolygon* shape);
    double Rho(double theta) const;
    GLPoint RandomFoamPoint(double a, double b) const;
    double FoamClearance(const GLPoint& p) const;
    bool FoamFits(const GLPoint& p, double r) const;
};

// A new polygon of one contour from the outline's x and y.
ClipPolygon* PolygonFromOutline(const CArray<GLPoint>& outline);
// The outline's x and y as a further contour of polygon.
void AddOutlineToPolygon(const CArray<GLPoint>& outline, ClipPolygon* polygon);
