#pragma once
// The decoration generator: cuts the shaft hole into a finished gear and either
// rings an internal gear with a solid rim or hollows an external one into rim,
// hub and spokes. Every designer owns one and calls DecorateObject right after
// it has generated the outline; the properties pane and the database call it
// again on a placed object, or MakeShaftHole alone for a shaft's cross-section.
// The object is decorated in place: hole outline (m_Outline2), contour list
// (m_Contours) and, for internal gears, the outline itself.
#include <polyclipping/clipper.hpp>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class C3DObject;

class CDecorate {
public:
    CDecorate();
    ~CDecorate();
    CDecorate(const CDecorate&) = delete;
    CDecorate& operator=(const CDecorate&) = delete;

    // Decorates obj in place and makes it the current object. False, changing
    // nothing, for a shaft (type 4) or a null object; true otherwise.
    bool DecorateObject(C3DObject* obj);
    // Rebuilds the hole outline of the current object (m_pObject): 0 round,
    // 1 square, 2 pentagon, 3 hexagon, 4 octagon, any other value square.
    // Callers that need only the polygon set m_pObject themselves first.
    void MakeShaftHole(int shaftType);
    // The rim, hub and spoke windows of the current object into its contour list.
    void BuildSpokes();
    // Offsets a closed outline in place (negative distance = inward).
    void OffsetContour(CArray<GLPoint>& outline, double distance);

    // The spoke generators: each adds clip polygons to m_Clipper, which
    // BuildSpokes has loaded with the rim's inner edge and the hub.
    void SpokesStandard();
    void SpokesCircle1();
    void SpokesCircle2();
    void SpokesTriangle();
    void SpokesDamper();
    void SpokesStraight();
    void SpokesTaper();
    void SpokesCurved();
    void SpokesFoam();
    void SpokesFromShape();

    // Foam helpers over the bubble table.
    GLPoint RandomFoamPoint(double inner, double outer);
    double FoamClearance(const GLPoint& p);
    bool FoamFits(const GLPoint& p, double radius);

    struct FoamBubble {
        GLPoint centre;
        double radius = 0.0;
    };
    static constexpr int kMaxBubbles = 100;

    CArray<GLPoint> m_ShapeOutline;  // scratch of the shape spokes
    int m_SpokeCount = 0;
    FoamBubble m_Bubbles[kMaxBubbles] = {};
    int m_BubbleCount = 0;
    double m_CurveSize = 0.0;
    double m_Eccentricity = 0.0;
    double m_LobeCount = 0.0;
    double m_Dedendum = 0.0;
    bool m_Internal = false;
    double m_RimWidth = 0.0;
    double m_BossWidth = 0.0;
    double m_LegWidth = 0.0;
    double m_ShaftDiameter = 0.0;
    bool m_NonCircular = false;
    double m_BossRatio = 0.0;
    double m_LegRatio = 0.0;
    double m_RimRatio = 0.0;
    ClipperLib::Clipper m_Clipper;
    C3DObject* m_pObject = nullptr;  // not owned
};
