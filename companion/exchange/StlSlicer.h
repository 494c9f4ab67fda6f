#pragma once
// Cuts a mesh group into horizontal layers (written to the slice stack
// TempData/Sliced.dat) or into concentric cylinders about an axis parallel to
// y (ring contours kept in memory). The cut segments of each layer are
// chained into closed contours.
#include <string>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/String.h"

class VCadGroup;

struct LineSeg {
    GLPoint a;
    GLPoint b;
    double key = 0.0;
};

struct Intnode {
    int triangle = 0;
    double zmin = 0.0;
    double zmax = 0.0;
};

bool CompareIntnodeZmin(const Intnode& a, const Intnode& b);
bool CompareLineSegKey(const LineSeg& a, const LineSeg& b);
// Two unit vectors completing the unit vector w to an orthonormal frame.
void ComplementBasis(const GLPoint& w, GLPoint& u, GLPoint& v);
double InvSqrt(double x);

class CStlSlicer {
public:
    static constexpr const char* kCanceled = "Slice Canceled at user request.";
    static constexpr const char* kComplete = "Slicing Operation Complete";
    static constexpr const char* kNotCreated = "Slice file could not be created.";

    explicit CStlSlicer(VCadGroup* group);
    CStlSlicer(const CStlSlicer&) = delete;
    CStlSlicer& operator=(const CStlSlicer&) = delete;

    // Mode 1 cuts cylinders, any other mode planes.
    void Slice(double step, int mode);
    void SliceCylinders(double step);

    // "<work folder>/TempData/Sliced.dat".
    static CString SliceFilePath();

    // Number of parameters (0, 1 or 2, ascending) where the line p + t·u
    // meets the finite cylinder about the axis through c along unit w.
    static int IntersectLineCylinder(const GLPoint& p, const GLPoint& u, const GLPoint& c,
                                     const GLPoint& w, double radius, double halfLength,
                                     double t[2]);

    // The current edge (start, direction) against the current cylinder;
    // true when a hit lies on the edge. Public for the tests of the cut.
    bool IntersectEdgeCylinder();
    void SetCylinder(const GLPoint& centre, double radius, double length)
    {
        m_AxisPoint = centre;
        m_dRadius = radius;
        m_dCylinderLength = length;
    }
    void SetEdge(const GLPoint& start, const GLPoint& direction)
    {
        m_EdgeStart = start;
        m_EdgeDir = direction;
    }
    int HitKind() const { return m_nHitKind; }
    const GLPoint& Hit(int k) const { return m_Hit[k]; }

    const std::vector<std::vector<GLPoint>>& RingContours() const { return m_RingContours; }
    int LayerCount() const { return m_nLayers; }
    const std::vector<double>& PlaneHeights() const { return m_Planes; }
    int Cylinders() const { return m_nCylinders; }

private:
    void IndexTriangles();
    void SliceLayers();
    void CutLayer(double z, double next, int layer);
    void LoadTriangle(double z, const Intnode& node);
    int CutTriangle(double z);
    double PlaneDistance(const GLPoint& p, double z) const;
    void ChainAndWrite();
    void EmitContour();
    void AddCrossingSegment(std::vector<GLPoint>& first, std::vector<GLPoint>& second, double key);
    void Triangle(size_t i, GLPoint& a, GLPoint& b, GLPoint& c) const;

    VCadGroup* m_pGroup;
    std::string m_Out;  // the slice stack of a planar run
    std::vector<LineSeg> m_Segments;
    std::vector<GLPoint> m_Contour;
    int m_nLayers = 0;
    double m_dZmin = 0.0, m_dZmax = 0.0, m_dStep = 0.0;
    int m_nMode = 0;
    std::vector<std::vector<GLPoint>> m_RingContours;
    GLPoint m_Normal{0.0, 0.0, -1.0, 0.0};
    double m_dRunMin = 9999.0, m_dRunMax = -9999.0;
    double m_dPlane = 0.0;
    bool m_bFirstSegment = true;
    GLPoint m_RefDir;
    GLPoint m_V[3];
    bool m_bIndexed = false;
    int m_nFirstCandidate = 0;
    std::vector<Intnode> m_Triangles;
    std::vector<double> m_Planes;

    // Cylindrical mode.
    GLPoint m_AxisPoint;
    GLPoint m_AxisDir{0.0, 1.0, 0.0, 0.0};
    double m_dRadius = 0.0;
    double m_dCylinderLength = 0.0;
    GLPoint m_EdgeStart, m_EdgeDir;
    double m_dHits = 0.0;
    GLPoint m_Hit[2];
    int m_nHitKind = 0;
    int m_nCylinders = 0;
};
