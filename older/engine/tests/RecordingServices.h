/*
 * Stands in for the window side in engine tests and helps measure what the engine builds.
 * Constructing RecordingServices installs it as the engine's services. Requests then go as short
 * strings into one list in the order they came, apart from a counter of modifications, while
 * questions are answered from public fields the test can set. CircleOutline makes input outlines;
 * OutlineArea and BodyVolume reduce a result to one number to compare.
 */
#pragma once
// Services that write down what the engine asked of the window side, and
// put the defaults back when the test ends.
#include <cmath>
#include <string>
#include <vector>

#include "older/engine/GLPoint.h"
#include "older/engine/Services.h"
#include "platform/core/Array.h"
#include "platform/solid/SolidBody.h"

// Keep one alive at a time: the destructor passes null and does not bring back services installed
// before it.
struct RecordingServices : tessarina::Services {
    RecordingServices() { tessarina::SetServices(this); }
    ~RecordingServices() override { tessarina::SetServices(nullptr); }

    void UpdateAllViews() override { calls.push_back("views"); }
    void SetModified() override { ++modified; }
    bool IsDesignerActive() override { return designer; }
    void DeleteDisplayList(unsigned list) override
    {
        calls.push_back("list " + std::to_string(list));
    }
    void RefillTree() override { calls.push_back("refill"); }
    void SelectTreeItem(const CString& name, bool now) override
    {
        calls.push_back(std::string("select ") + name.GetString() + (now ? " now" : ""));
    }
    void SetPlateSide(const CString& side, bool visible) override
    {
        calls.push_back(std::string("side ") + side.GetString() + (visible ? " on" : " off"));
    }
    void SetStatusText(const CString& text, bool alert) override
    {
        calls.push_back(std::string(alert ? "alert " : "status ") + text.GetString());
    }
    bool IsSolidMode() override { return solid; }
    bool TexturesOn() override { return textures; }
    void GetPlateBox(double& w, double& h, double& d) override
    {
        w = plateBox[0];
        h = plateBox[1];
        d = plateBox[2];
    }

    std::vector<std::string> calls;
    int modified = 0;
    bool designer = false;
    bool solid = true;
    bool textures = false;
    double plateBox[3] = {};
};

inline CArray<GLPoint> CircleOutline(double r, int n, bool clockwise = false, double cx = 0.0,
                                     double cy = 0.0)
{
    CArray<GLPoint> c;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -1.0 : 1.0) * 2.0 * 3.141592653589793 * i / n;
        c.Add(GLPoint(cx + r * std::cos(a), cy + r * std::sin(a), 0.0, 0.0));
    }
    return c;
}

inline double OutlineArea(const CArray<GLPoint>& l)
{
    // Shoelace sum, with % joining the last point to the first. CircleOutline(2, 4) gives four
    // terms of 4, so an area of 8 for either direction.
    double a = 0.0;
    for (int i = 0; i < l.GetSize(); ++i) {
        const GLPoint& p = l[i];
        const GLPoint& q = l[(i + 1) % l.GetSize()];
        a += p.x * q.y - p.y * q.x;
    }
    return std::fabs(a) / 2.0;
}

// By the divergence theorem over the body's triangles.
inline double BodyVolume(const sgC3DObject& body)
{
    const SG_ALL_TRIANGLES* t = body.GetTriangles();
    double v = 0.0;
    for (int i = 0; t && i < t->nTr; ++i) {
        const SG_POINT* p = &t->allVertex[3 * i];
        const double ux = p[1].x - p[0].x, uy = p[1].y - p[0].y, uz = p[1].z - p[0].z;
        const double wx = p[2].x - p[0].x, wy = p[2].y - p[0].y, wz = p[2].z - p[0].z;
        // Signed volume of the tetrahedron from the origin to this triangle. Parts outside the
        // body cancel, and a negative total means that the triangles face inwards.
        v += (p[0].x * (uy * wz - uz * wy) + p[0].y * (uz * wx - ux * wz) +
              p[0].z * (ux * wy - uy * wx)) /
             6.0;
    }
    return v;
}
