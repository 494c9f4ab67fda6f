#pragma once
// The kernel's scene, its circles, meshes made of triangles and the file
// writers the older program's exchange outputs call: the 2D DXF writer (the
// kernel's own form, which the program post-processes), a 3D DXF writer
// (one 3DFACE per triangle) and a binary STL writer.
#include <vector>

#include "platform/solid/SolidBody.h"
#include "platform/solid/SolidObject.h"

struct SG_CIRCLE {
    SG_POINT center{0, 0, 0};
    SG_VECTOR normal{0, 0, 1};
    double radius = 0;
    // False for a radius that is not positive and finite or a zero normal.
    bool FromCenterRadiusNormal(const SG_POINT& c, double r, const SG_VECTOR& n);
};

class sgCCircle : public sgC2DObject {
public:
    // Null when the circle is not valid.
    static sgCCircle* Create(const SG_CIRCLE& geometry);
    const SG_CIRCLE& GetGeometry() const { return m_geometry; }

    bool IsSelfIntersecting() const override { return false; }
    // A circle has no start to reverse about: it keeps its normal.
    bool ChangeOrient() override { return false; }
    // The circle as a fine polygon, counter-clockwise about its normal.
    std::vector<SG_POINT> TravelPoints() const override;
    bool IsClosedPath() const override { return true; }

private:
    explicit sgCCircle(const SG_CIRCLE& g) : m_geometry(g) {}
    SG_CIRCLE m_geometry;
};

// The one scene. It does not own what is attached: the caller detaches and
// deletes its objects.
class sgCScene {
public:
    static sgCScene* GetScene();
    bool AttachObject(sgCObject* obj);
    bool DetachObject(sgCObject* obj);
    const std::vector<sgCObject*>& Objects() const { return m_objects; }

private:
    std::vector<sgCObject*> m_objects;
};

class sgFileManager {
public:
    // 2D objects go in as the kernel writes them (polylines and circles of
    // extrusion (0, 0, -1), no HEADER), bodies as one 3DFACE per triangle.
    // Each writes the scene into the file through a temporary beside it, so
    // an older file stays when writing fails; false then.
    static bool ExportDXF(const sgCScene* scene, const char* path);
    // name: written into the 80-byte header (cut to fit).
    static bool ExportSTL(const sgCScene* scene, const char* path, const char* name = "");
    // A body of the index triangles (three vertex indices each into vertices
    // of three doubles). Null when no triangle is usable.
    static sgC3DObject* ObjectFromTriangles(const double* vertices, int vertexCount,
                                            const int* triangles, int triangleCount, double scale,
                                            bool solidCheck);
};
