#pragma once
// Turns a mechanism object's 2D data into the triangle mesh it holds: straight and
// collar extrusions, twisted and bevel gears, solids of revolution, tool shapes.
// Triangles are counter-clockwise seen from outside the material. The builder keeps
// nothing from one call to the next; its arrays are scratch space.
#include "main/cam/Tool.h"
#include "main/geometry/GLPoint.h"
#include "main/view/MeshEdge.h"
#include "platform/core/Array.h"

class C3DObject;
class CPolyTessellator;

class CMeshBuilder {
public:
    CMeshBuilder();
    ~CMeshBuilder();

    // Straight prism with caps, holes and walls (a collar goes to BuildCollarExtrusion).
    bool BuildExtrusion(C3DObject* obj, bool quiet);
    // BuildExtrusion for two objects, the meshes and log lines two calls in a row
    // give; the caps of two plain extrusions are triangulated at the same time. True
    // when both are built.
    bool BuildExtrusionPair(C3DObject* first, C3DObject* second, bool quiet);
    // Walls only, for the round-gear dialog's preview.
    void BuildExtrusionNoCaps(C3DObject* obj);
    bool BuildCollarExtrusion(C3DObject* obj);

    // Helical, knuckle and herringbone gears, stacked slice by slice.
    bool BuildTwistedExtrusion(C3DObject* obj);
    void BuildTwistedExtrusionNoCaps(C3DObject* obj);
    double TwistAngle(C3DObject* obj, double z);
    GLPoint TwistOutlinePoint(C3DObject* obj, int i, double angle, double scale);
    GLPoint TwistScratchPoint(int i, double angle, double scale);

    void BuildBevelGear(C3DObject* obj);
    void BuildBevelBody(C3DObject* obj);
    void BuildBevelProfile(C3DObject* obj, double scale);
    double SpiralAngle(C3DObject* obj, double psi, int k, int n);

    // Solids of revolution for bearings.
    void BuildLatheMeshes(C3DObject* obj, int segments);
    bool BuildLatheMesh(C3DObject* obj, int contour, int segments);
    void AppendCylinder(C3DObject* obj, double r, double w, int segments, int bands,
                        const GLPoint& offset);
    void AppendSphere(C3DObject* obj, double r, int rows, int columns, const GLPoint& offset);

    // CNC tool shapes.
    bool BuildToolMesh(C3DObject* obj, double diameter, double taper, double fluteLength,
                       double bottomFlat, double cornerRadius);
    bool BuildSawMesh(C3DObject* obj, double diameter, double thickness);
    void BuildCutterMesh(C3DObject* obj, CTool tool);
    bool BuildToolFootprint(C3DObject* obj, double tipScale, const CTool& tool);
    void MakeToolFootprintOutline(C3DObject* obj, double tipScale, const CTool& tool);

    CArray<GLPoint> m_Points1;
    CArray<GLPoint> m_Points2;
    CArray<GLPoint> m_Points3;
    CArray<int> m_Ints1;
    CArray<int> m_Ints2;
    CArray<MeshEdge> m_Edges1;
    CArray<MeshEdge> m_Edges2;

private:
    bool BuildPlainExtrusion(C3DObject* obj, bool quiet);
    int StartPlainExtrusion(C3DObject* obj, CPolyTessellator& tess);
    bool FinishPlainExtrusion(C3DObject* obj, bool quiet, CPolyTessellator& tess,
                              bool tessellated, int holes);
    bool BuildToolBody(C3DObject* obj, double diameter, double taper, double fluteLength,
                       double bottomFlat, double cornerRadius, bool turned);
    void BuildBevel(C3DObject* obj, bool collar);
};
