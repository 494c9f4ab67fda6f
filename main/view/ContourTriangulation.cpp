#include "main/view/ContourTriangulation.h"

#include "main/view/OrientationSign.h"

#include <CGAL/Constrained_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_face_base_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace tessarin {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The kernel's orientation, exact as it is, with a cheaper exact stage: points
// resampled along straight sides are nearly collinear, and the kernel settles those
// through interval and then big-number arithmetic.
struct ExactOrientation {
    using result_type = CGAL::Orientation;
    CGAL::Orientation operator()(const Kernel::Point_2& p, const Kernel::Point_2& q,
                                 const Kernel::Point_2& r) const
    {
        int sign = 0;
        if (OrientationSign(p.x(), p.y(), q.x(), q.y(), r.x(), r.y(), sign))
            return static_cast<CGAL::Orientation>(sign);
        return Kernel().orientation_2_object()(p, q, r);
    }
};

struct Traits : Kernel {
    using Orientation_2 = ExactOrientation;
    Orientation_2 orientation_2_object() const { return {}; }
};

using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Traits>;

// A face with its nesting depth, -1 (not reached yet) from the moment the face
// is made: the nesting walk needs no pass of its own to clear every face first.
template <class Gt, class Fb = CGAL::Triangulation_face_base_2<Gt>>
class DepthFaceBase : public Fb {
    int m_depth = -1;

public:
    using Vertex_handle = typename Fb::Vertex_handle;
    using Face_handle = typename Fb::Face_handle;

    template <class Tds2>
    struct Rebind_TDS {
        using Fb2 = typename Fb::template Rebind_TDS<Tds2>::Other;
        using Other = DepthFaceBase<Gt, Fb2>;
    };

    DepthFaceBase() : Fb() {}
    DepthFaceBase(Vertex_handle v0, Vertex_handle v1, Vertex_handle v2) : Fb(v0, v1, v2) {}
    DepthFaceBase(Vertex_handle v0, Vertex_handle v1, Vertex_handle v2, Face_handle n0,
                  Face_handle n1, Face_handle n2)
        : Fb(v0, v1, v2, n0, n1, n2)
    {
    }

    int& info() { return m_depth; }
    int info() const { return m_depth; }
};

using FaceBase = CGAL::Constrained_triangulation_face_base_2<Traits, DepthFaceBase<Traits>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Throws instead of adding points where constraints meet other than end to end.
using Base = CGAL::Constrained_triangulation_2<Traits, Tds, CGAL::No_constraint_intersection_tag>;

class Triangulation : public Base {
public:
    // The library's insertion of a point, where `start` is a face to walk from.
    // A point outside the hull is joined to the hull's sides it sees with the
    // library's steps over vectors kept from point to point: its lists cost an
    // allocation per face. The sides round a new point take their marks in one
    // turn round it instead of the library's two.
    Vertex_handle InsertPoint(const Point& p, Face_handle start)
    {
        Locate_type lt;
        int li = 0;
        const Face_handle loc = locate(p, lt, li, start);
        if (dimension() != 2 || (lt != Base::FACE && lt != Base::OUTSIDE_CONVEX_HULL))
            return Base::insert(p, lt, loc, li);
        Vertex_handle v;
        if (lt == Base::FACE) {
            v = tds().insert_in_face(loc);
            v->set_point(p);
        } else {
            v = InsertOutsideHull(p, loc);
        }
        MarkSidesRound(v);
        return v;
    }

    // The contour's side a-b, where `fresh` (a or b) was inserted last and has
    // few neighbours: most often the side is an edge already, found among its
    // faces. The library's own search walks round a, which can be a fan of
    // thousands, and sets up its work stack for every side. The edge found is
    // marked exactly as the library marks it; any other side goes to it.
    void InsertContourSide(Vertex_handle a, Vertex_handle b, Vertex_handle fresh)
    {
        if (dimension() == 2) {
            const Vertex_handle other = fresh == a ? b : a;
            Face_circulator f = incident_faces(fresh), done = f;
            do {
                int i = 0;
                if (f->has_vertex(other, i)) {
                    const int side = 3 - i - f->index(fresh);
                    if (f->is_constrained(side)) throw Intersection_of_constraints_exception();
                    mark_constraint(f, side);
                    return;
                }
            } while (++f != done);
            InsertCrossingSide(a, b);
            return;
        }
        insert_constraint(a, b);
    }

private:
    // The library's insert_outside_convex_hull_2 for `f`, an infinite face whose
    // hull side p sees.
    Vertex_handle InsertOutsideHull(const Point& p, Face_handle f)
    {
        const Vertex_handle inf = infinite_vertex();
        auto sees = [&](Face_handle g) {
            const int i = g->index(inf);
            return orientation(p, g->vertex(ccw(i))->point(), g->vertex(cw(i))->point()) ==
                   CGAL::LEFT_TURN;
        };
        m_ccwHull.clear();
        m_cwHull.clear();
        Face_circulator fc = incident_faces(inf, f);
        while (sees(--fc)) m_ccwHull.push_back(fc);
        fc = incident_faces(inf, f);
        while (sees(++fc)) m_cwHull.push_back(fc);
        const Vertex_handle v = tds().insert_in_face(f);
        v->set_point(p);
        for (const Face_handle h : m_ccwHull) tds().flip(h, ccw(h->index(inf)));
        for (const Face_handle h : m_cwHull) tds().flip(h, cw(h->index(inf)));
        fc = incident_faces(v);
        while (!is_infinite(fc)) ++fc;
        inf->set_face(fc);
        return v;
    }

    // The library's clear_constraints_incident and update_constraints_opposite for a
    // point just inserted in a face or outside the hull: its own sides are no
    // contour's, and each side facing it keeps the mark the face across has.
    void MarkSidesRound(Vertex_handle v)
    {
        const Face_handle start = v->face();
        Face_handle f = start;
        do {
            const int i = f->index(v);
            f->set_constraint(ccw(i), false);
            f->set_constraint(cw(i), false);
            f->set_constraint(i, f->neighbor(i)->is_constrained(mirror_index(f, i)));
            f = f->neighbor(ccw(i));
        } while (f != start);
    }

    // The library's insert_constraint for a side that is no edge yet, step for
    // step, without its work stack: with constraints that may not cross, each
    // step leaves at most the one piece from a point on the side to b, so the
    // pieces are taken in a loop instead of set up on a deque for every side.
    void InsertCrossingSide(Vertex_handle a, Vertex_handle b)
    {
        Vertex_handle from = a;
        while (true) {
            Vertex_handle on;
            Face_handle f;
            int i = 0;
            if (includes_edge(from, b, on, f, i)) {
                if (f->is_constrained(i)) throw Intersection_of_constraints_exception();
                mark_constraint(f, i);
            } else {
                FindCrossedFaces(from, b, on);
                FillCrossedFaces();
            }
            if (on == b) return;
            from = on;
        }
    }

    // The library's find_intersected_faces into vectors kept from side to side: its
    // lists cost an allocation per face crossed. `m_right` holds the right-hand
    // boundary in the reverse of the library's order, the crossed faces in the order
    // they were met.
    void FindCrossedFaces(Vertex_handle a, Vertex_handle b, Vertex_handle& on)
    {
        m_crossed.clear();
        m_left.clear();
        m_right.clear();
        const Point& pa = a->point();
        const Point& pb = b->point();
        Line_face_circulator current(a, this, pb);
        int ind = current->index(a);
        if (current->is_constrained(ind)) throw Intersection_of_constraints_exception();
        Face_handle lf = current->neighbor(ccw(ind));
        Face_handle rf = current->neighbor(cw(ind));
        m_left.push_back(Edge(lf, lf->index(current)));
        m_right.push_back(Edge(rf, rf->index(current)));
        m_crossed.push_back(current);
        Face_handle previous = current;
        ++current;
        ind = current->index(previous);
        Vertex_handle v = current->vertex(ind);
        while (v != b) {
            const CGAL::Orientation turn = orientation(pa, pb, v->point());
            if (turn == CGAL::COLLINEAR) break;  // v ends this piece of the side
            const int crossed = turn == CGAL::LEFT_TURN ? ccw(ind) : cw(ind);
            const int kept = turn == CGAL::LEFT_TURN ? cw(ind) : ccw(ind);
            if (current->is_constrained(crossed)) throw Intersection_of_constraints_exception();
            lf = current->neighbor(kept);
            m_crossed.push_back(current);
            (turn == CGAL::LEFT_TURN ? m_left : m_right).push_back(Edge(lf, lf->index(current)));
            previous = current;
            ++current;
            ind = current->index(previous);
            v = current->vertex(ind);
        }
        on = v;
        m_crossed.push_back(current);
        lf = current->neighbor(cw(ind));
        m_left.push_back(Edge(lf, lf->index(current)));
        rf = current->neighbor(ccw(ind));
        m_right.push_back(Edge(rf, rf->index(current)));
    }

    // The library's triangulate_hole over the faces found: the same faces made in
    // the same order, and the crossed ones deleted in its order, so that later faces
    // reuse the same places and the triangles come out in the same order.
    void FillCrossedFaces()
    {
        std::reverse(m_right.begin(), m_right.end());
        const Edge left = FillHalfHole(m_left);
        const Edge right = FillHalfHole(m_right);
        const Face_handle fl = left.first, fr = right.first;
        fl->set_neighbor(2, fr);
        fr->set_neighbor(2, fl);
        fl->set_constraint(2, true);
        fr->set_constraint(2, true);
        for (auto f = m_crossed.rbegin(); f != m_crossed.rend(); ++f) delete_face(*f);
    }

    // The library's triangulate_half_hole with its list as a stack of the edges
    // behind the current one and the rest of `edges` ahead: each new face takes the
    // current edge and the next and leaves its own edge in their place. Gives the
    // first edge of the list as the library leaves it.
    Edge FillHalfHole(std::vector<Edge>& edges)
    {
        m_behind.clear();
        const Vertex_handle va = edges[0].first->vertex(ccw(edges[0].second));
        m_behind.push_back(edges[0]);
        size_t next = 1;
        while (next < edges.size()) {
            // Either edge's face may have been replaced by a new one: then the edge
            // is found across the new face.
            auto current = [this](Edge e) {
                Face_handle n1 = e.first;
                int i1 = e.second;
                if (n1->neighbor(i1) != Face_handle()) {
                    const Face_handle n = n1->neighbor(i1);
                    const int ind = cw(n->index(n1->vertex(cw(i1))));
                    n1 = n->neighbor(ind);
                    i1 = mirror_index(n, ind);
                }
                return Edge(n1, i1);
            };
            const Edge e1 = current(m_behind.back());
            const Edge e2 = current(edges[next]);
            const Face_handle n1 = e1.first, n2 = e2.first;
            const int ind1 = e1.second, ind2 = e2.second;
            const Vertex_handle v0 = n1->vertex(ccw(ind1));
            const Vertex_handle v1 = n1->vertex(cw(ind1));
            const Vertex_handle v2 = n2->vertex(cw(ind2));
            if (orientation(v0->point(), v1->point(), v2->point()) != CGAL::RIGHT_TURN) {
                m_behind.push_back(edges[next++]);
                continue;
            }
            const Face_handle made = create_face(v0, v2, v1);
            made->set_neighbor(1, n1);
            made->set_neighbor(0, n2);
            n1->set_neighbor(ind1, made);
            n2->set_neighbor(ind2, made);
            if (n1->is_constrained(ind1)) made->set_constraint(1, true);
            if (n2->is_constrained(ind2)) made->set_constraint(0, true);
            v0->set_face(made);
            v1->set_face(made);
            v2->set_face(made);
            m_behind.pop_back();
            if (v0 != va) {
                edges[next] = Edge(made, 2);  // the next edge, after the one behind it
            } else {
                m_behind.push_back(Edge(made, 2));
                ++next;
            }
        }
        return m_behind.front();
    }

    std::vector<Face_handle> m_ccwHull, m_cwHull;
    std::vector<Face_handle> m_crossed;
    std::vector<Edge> m_left, m_right, m_behind;
};
using Vertex = Triangulation::Vertex_handle;
using Face = Triangulation::Face_handle;

// Each face's nesting depth: 0 outside every contour, one more across each
// constrained edge.
void MarkNesting(Triangulation& ct)
{
    std::vector<Face> front;
    std::vector<Face> across;
    front.reserve(ct.number_of_faces());
    front.push_back(ct.infinite_face());
    ct.infinite_face()->info() = 0;
    for (int depth = 0; !front.empty(); ++depth) {
        across.clear();
        while (!front.empty()) {
            Face f = front.back();
            front.pop_back();
            for (int i = 0; i < 3; ++i) {
                Face g = f->neighbor(i);
                if (g->info() != -1) continue;
                if (ct.is_constrained(Triangulation::Edge(f, i))) {
                    across.push_back(g);
                } else {
                    g->info() = depth;
                    front.push_back(g);
                }
            }
        }
        for (Face g : across) {
            if (g->info() != -1) continue;
            g->info() = depth + 1;
            front.push_back(g);
        }
    }
}

bool Triangulate(const std::deque<GLPoint>& points, const std::vector<int>& sizes,
                 std::vector<std::array<int, 3>>& out, std::vector<unsigned char>* contourSides)
{
    out.clear();
    if (contourSides) contourSides->clear();
    for (const GLPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    try {
        Triangulation ct;
        int next = 0;
        Vertex last;
        for (int size : sizes) {
            Vertex first;
            for (int k = 0; k < size; ++k, ++next) {
                const GLPoint& p = points[static_cast<size_t>(next)];
                const auto before = ct.number_of_vertices();
                // Located from the last point: faces change under each insertion.
                Vertex v = ct.InsertPoint(Kernel::Point_2(p.x, p.y),
                                          last != Vertex() ? last->face() : Face());
                // GLU keeps each copy of a repeated point and its zero-area triangles.
                if (ct.number_of_vertices() == before) return false;
                v->info() = next;
                if (k == 0) {
                    first = v;
                } else {
                    ct.InsertContourSide(last, v, v);
                }
                last = v;
            }
            if (size > 1) ct.InsertContourSide(last, first, last);
        }
        if (ct.dimension() != 2) return false;
        MarkNesting(ct);
        out.reserve(ct.number_of_faces());
        if (contourSides) contourSides->reserve(ct.number_of_faces());
        for (Face f : ct.finite_face_handles()) {
            if (f->info() % 2 == 1) {
                out.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
                if (contourSides) {
                    // Every point ends an even number of contour sides, so the depth's
                    // parity changes across exactly the constrained edges: an inside
                    // face's outside neighbours are those across its own marked sides,
                    // read without visiting the neighbours.
                    unsigned char mask = 0;
                    for (int k = 0; k < 3; ++k) {
                        if (f->is_constrained(k)) mask |= static_cast<unsigned char>(1 << k);
                    }
                    contourSides->push_back(mask);
                }
            }
        }
    } catch (const Triangulation::Intersection_of_constraints_exception&) {
        out.clear();
        if (contourSides) contourSides->clear();
        return false;
    } catch (const std::bad_alloc&) {
        out.clear();
        if (contourSides) contourSides->clear();
        return false;
    }
    return true;
}

// The last few triangulations and the contours they came from. The designers
// regenerate every gear on each keystroke, and most keystrokes leave a gear's
// outline and holes as they were: its caps need not be triangulated again. The
// result depends only on the points' x and y and the contour sizes, compared bit
// for bit.
struct Remembered {
    std::vector<double> xy;
    std::vector<int> sizes;
    std::vector<std::array<int, 3>> triangles;
    std::vector<unsigned char> sides;
    bool ok = false;
};

constexpr size_t kRemembered = 4;
// Larger inputs are triangulated every time: four of them would hold tens of megabytes.
constexpr size_t kLargestRemembered = 60000;

bool SameInput(const Remembered& r, const std::deque<GLPoint>& points,
               const std::vector<int>& sizes)
{
    if (r.sizes != sizes || r.xy.size() != 2 * points.size()) return false;
    const double* q = r.xy.data();
    for (const GLPoint& p : points) {
        if (std::memcmp(&p.x, q, sizeof(double)) != 0 ||
            std::memcmp(&p.y, q + 1, sizeof(double)) != 0) {
            return false;
        }
        q += 2;
    }
    return true;
}

// Most recent first.
std::deque<Remembered>& RememberedHere()
{
    thread_local std::deque<Remembered> remembered;
    return remembered;
}

}  // namespace

bool RecallSimpleContours(const std::deque<GLPoint>& points, const std::vector<int>& sizes,
                          std::vector<std::array<int, 3>>& out,
                          std::vector<unsigned char>& contourSides, bool& ok)
{
    std::deque<Remembered>& remembered = RememberedHere();
    for (auto it = remembered.begin(); it != remembered.end(); ++it) {
        if (!SameInput(*it, points, sizes)) continue;
        try {
            out = it->triangles;
            contourSides = it->sides;
        } catch (const std::bad_alloc&) {
            out.clear();
            contourSides.clear();
            ok = false;
            return true;
        }
        ok = it->ok;
        if (it != remembered.begin()) {
            Remembered hit = std::move(*it);
            remembered.erase(it);
            remembered.push_front(std::move(hit));
        }
        return true;
    }
    return false;
}

bool TriangulateSimpleContoursOnce(const std::deque<GLPoint>& points,
                                   const std::vector<int>& sizes,
                                   std::vector<std::array<int, 3>>& out,
                                   std::vector<unsigned char>& contourSides)
{
    return Triangulate(points, sizes, out, &contourSides);
}

void RememberSimpleContours(const std::deque<GLPoint>& points, const std::vector<int>& sizes,
                            const std::vector<std::array<int, 3>>& out,
                            const std::vector<unsigned char>& contourSides, bool ok)
{
    if (points.size() > kLargestRemembered) return;
    std::deque<Remembered>& remembered = RememberedHere();
    // Two polygons triangulated side by side may be one and the same: one after the
    // other, the second would have found the first's result.
    if (!remembered.empty() && SameInput(remembered.front(), points, sizes)) return;
    try {
        Remembered r;
        r.xy.reserve(2 * points.size());
        for (const GLPoint& p : points) {
            r.xy.push_back(p.x);
            r.xy.push_back(p.y);
        }
        r.sizes = sizes;
        r.triangles = out;
        r.sides = contourSides;
        r.ok = ok;
        remembered.push_front(std::move(r));
        if (remembered.size() > kRemembered) remembered.pop_back();
    } catch (const std::bad_alloc&) {
        remembered.clear();  // only a cache: the result stands
    }
}

bool TriangulateSimpleContours(const std::deque<GLPoint>& points, const std::vector<int>& sizes,
                               std::vector<std::array<int, 3>>& out,
                               std::vector<unsigned char>* contourSides)
{
    std::vector<unsigned char> sides;
    bool ok = false;
    if (RecallSimpleContours(points, sizes, out, sides, ok)) {
        if (contourSides) *contourSides = std::move(sides);
        return ok;
    }
    ok = Triangulate(points, sizes, out, &sides);
    RememberSimpleContours(points, sizes, out, sides, ok);
    if (contourSides) *contourSides = std::move(sides);
    return ok;
}

}  // namespace tessarin
