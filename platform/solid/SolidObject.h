#pragma once
// Kernel objects: the base every object the kernel hands out derives from,
// and the 2D ones the outlines are made of (lines and contours).
#include <vector>

#include "platform/solid/SolidKernel.h"

// Attribute ids of GetAttribute.
enum SG_OBJ_ATTR_ID { SG_ATTR_COLOR = 0, SG_ATTR_LAYER = 1, SG_ATTR_THICKNESS = 2 };

class sgCObject {
public:
    sgCObject(const sgCObject&) = delete;
    sgCObject& operator=(const sgCObject&) = delete;

    // Frees an object the kernel made; null is ignored.
    static void DeleteObject(sgCObject* obj);

    // Objects of this kernel are never grouped: no parent.
    sgCObject* GetParent() const { return nullptr; }
    // 0 for every attribute (line thickness 0 draws one pixel wide).
    double GetAttribute(int id) const;

protected:
    sgCObject();
    virtual ~sgCObject();
};

class sgCContour;

class sgC2DObject : public sgCObject {
public:
    // The contour check: true when non-adjacent segments cross or touch, a
    // segment doubles back on its neighbour, or the object encloses no area.
    virtual bool IsSelfIntersecting() const = 0;

    // 1 when the object turns counter-clockwise about the normal (right-hand
    // rule), 0 otherwise (also for an object that encloses nothing).
    int GetOrient(const SG_VECTOR& normal) const;
    // Reverses the direction of travel; false when it has none to reverse.
    virtual bool ChangeOrient() { return false; }
    // The closed contour at the distance from this one, to the right of its
    // travel when positive, with round joins (both distances are expected
    // equal; the flag asks for arcs, which this kernel draws as lines). Null
    // when nothing is left or the object is not closed.
    sgCContour* GetEquidistantContour(double distance1, double distance2, bool arcs) const;

    // The corner points of the object in travel order (a closed object does
    // not repeat its first point); the writers and the offset read them.
    virtual std::vector<SG_POINT> TravelPoints() const = 0;
    virtual bool IsClosedPath() const = 0;
};

class sgCLine : public sgC2DObject {
public:
    // Null when the ends coincide or a coordinate is not finite.
    static sgCLine* Create(double x1, double y1, double z1, double x2, double y2, double z2);

    const SG_POINT& Start() const { return m_start; }
    const SG_POINT& End() const { return m_end; }
    // A single segment encloses nothing.
    bool IsSelfIntersecting() const override { return true; }
    std::vector<SG_POINT> TravelPoints() const override { return {m_start, m_end}; }
    bool IsClosedPath() const override { return false; }

    struct Geometry {
        SG_POINT p1;
        SG_POINT p2;
    };
    Geometry GetGeometry() const { return {m_start, m_end}; }

private:
    sgCLine(const SG_POINT& a, const SG_POINT& b) : m_start(a), m_end(b) {}
    SG_POINT m_start;
    SG_POINT m_end;
};

class sgCContour : public sgC2DObject {
public:
    // Joins lines and contours end to end in the given order into one contour
    // and takes every object over (also on failure, when they are deleted).
    // Null when fewer than three lines are given in all, or when one object
    // does not start where the one before ends (within 1e-9).
    static sgCContour* CreateContour(sgCObject** objects, int count);

    // The corner points: the first start and every end; a closed contour
    // does not repeat its first point.
    const std::vector<SG_POINT>& Points() const { return m_points; }
    bool IsClosed() const { return m_closed; }
    int SegmentCount() const;
    bool IsSelfIntersecting() const override;
    bool ChangeOrient() override;
    std::vector<SG_POINT> TravelPoints() const override { return m_points; }
    bool IsClosedPath() const override { return m_closed; }
    // A closed contour through the points (at least three).
    static sgCContour* FromPoints(std::vector<SG_POINT> points);

private:
    sgCContour() = default;
    std::vector<SG_POINT> m_points;
    bool m_closed = false;
};
