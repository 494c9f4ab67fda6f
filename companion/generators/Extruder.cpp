/*
 * Builds a closed solid from flat contours: the tessellated area becomes the top cap, a reversed
 * copy the bottom, and each boundary edge a wall of two triangles. BuildBoundaryEdges finds those
 * edges by pairing the two directions in which neighbouring triangles run along a shared edge.
 * Extrude has to call it while the index list holds only the cap, before bottom and walls are
 * appended. At the end the indexed mesh is expanded to three vertices per triangle and the index
 * list is emptied.
 */
#include "companion/generators/Extruder.h"

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/generators/PolyTessellator.h"

int BuildBoundaryEdges(int vertexCount, const std::vector<int>& indices, std::vector<Edge>& edges)
{
    const size_t triangles = indices.size() / 3;
    edges.clear();
    edges.reserve(3 * indices.size());
    // Edges are chained by their lower vertex: firstEdge holds the head, nextEdge the link from
    // edge to edge, lastEdge the tail for appending. A partner search then walks one vertex's
    // edges only.
    std::vector<int> firstEdge(static_cast<size_t>(vertexCount), -1);
    std::vector<int> nextEdge;
    nextEdge.reserve(3 * indices.size());
    std::vector<int> lastEdge(static_cast<size_t>(vertexCount), -1);
    auto corners = [&](size_t k, int e, int& i1, int& i2) {
        // (third, first), (first, second), (second, third)
        static constexpr int from[3] = {2, 0, 1};
        static constexpr int to[3] = {0, 1, 2};
        i1 = indices[3 * k + static_cast<size_t>(from[e])];
        i2 = indices[3 * k + static_cast<size_t>(to[e])];
    };
    auto valid = [&](int i) { return i >= 0 && i < vertexCount; };

    // The first pass records edges that run from a lower to a higher index; triangle (0, 1, 2)
    // gives (0, 1) and (1, 2) and leaves (2, 0) to the second pass.
    for (size_t k = 0; k < triangles; ++k)
        for (int e = 0; e < 3; ++e) {
            int i1, i2;
            corners(k, e, i1, i2);
            if (!valid(i1) || !valid(i2) || !(i1 < i2)) continue;
            const int id = static_cast<int>(edges.size());
            edges.push_back({i1, i2, static_cast<int>(k), static_cast<int>(k)});
            nextEdge.push_back(-1);
            int& last = lastEdge[static_cast<size_t>(i1)];
            if (last < 0)
                firstEdge[static_cast<size_t>(i1)] = id;
            else
                nextEdge[static_cast<size_t>(last)] = id;
            last = id;
        }
    // Falling edges look for their rising partner. For triangles (0, 1, 2) and (0, 2, 3), (2, 0)
    // finds (0, 2) and marks it as shared, while (3, 0) finds none and is added, which leaves the
    // square's four sides.
    for (size_t m = 0; m < triangles; ++m)
        for (int e = 0; e < 3; ++e) {
            int i1, i2;
            corners(m, e, i1, i2);
            if (!valid(i1) || !valid(i2) || !(i2 < i1)) continue;
            bool found = false;
            for (int id = firstEdge[static_cast<size_t>(i2)]; id >= 0;
                 id = nextEdge[static_cast<size_t>(id)]) {
                Edge& edge = edges[static_cast<size_t>(id)];
                // Equal faces mean the edge is still unpaired, so a third triangle cannot claim it
                // again.
                if (edge.v2 == i1 && edge.face1 == edge.face2) {
                    edge.face2 = static_cast<int>(m);
                    found = true;
                    break;
                }
            }
            if (!found) {
                edges.push_back({i1, i2, static_cast<int>(m), static_cast<int>(m)});
                // Keeps nextEdge as long as edges; this entry joins no chain, so no search reaches
                // it.
                nextEdge.push_back(-1);
            }
        }
    // Going backwards keeps the positions still to be visited unchanged by the erasures.
    for (size_t i = edges.size(); i-- > 0;)
        if (edges[i].face1 != edges[i].face2) edges.erase(edges.begin() + static_cast<long>(i));
    return static_cast<int>(edges.size());
}

bool CExtruder::Extrude(VCadGroup* group, double thickness, bool /*closedOnly*/)
{
    if (!group || group->contours.empty()) return false;
    group->UpdateBounds();
    group->SortContoursByKey();

    CPolyTessellator tess;
    const GLPoint c = group->box.Center();
    // Stays true until a contour is accepted, so a refused one does not use up the outline's
    // place.
    bool first = true;
    for (VCadContour* contour : group->contours) {
        contour->CollectOutlinePoints(c);
        // A contour of fewer than 3 points is refused and adds nothing.
        if (first)
            first = !tess.SetFirstContour(contour->outline);
        else
            tess.AddContour(contour->outline);
    }
    if (!tess.Tessellate()) {
        group->solidIndices.clear();
        group->solidVertices.clear();
        group->solidChanged = true;
        return false;
    }
    std::vector<GLPoint>& pts = group->solidVertices;
    std::vector<int>& idx = group->solidIndices;
    tess.GetVertices(pts);
    tess.GetIndices(idx);

    std::vector<Edge> edges;
    BuildBoundaryEdges(static_cast<int>(pts.size()), idx, edges);
    group->solidEdges.clear();
    for (const Edge& e : edges)
        group->solidEdges.insert(group->solidEdges.end(), {e.v1, e.v2, e.face1, e.face2});

    const int n = static_cast<int>(pts.size());
    const double h = thickness / 2.0;
    pts.reserve(2 * pts.size());
    // Vertex k becomes the top and its twin k + n the bottom; a thickness of 4 puts them at z = 2
    // and z = -2.
    for (int k = 0; k < n; ++k) {
        GLPoint bottom = pts[static_cast<size_t>(k)];
        bottom.z = -h;
        pts.push_back(bottom);
        pts[static_cast<size_t>(k)].z = h;
    }
    // The count is fixed before the loop because idx grows inside it. The reversed order turns the
    // bottom faces the other way: with n = 4, (0, 1, 2) adds (6, 5, 4).
    const size_t caps = idx.size();
    for (size_t t = 0; t + 2 < caps; t += 3) {
        const int a = idx[t], b = idx[t + 1], cc = idx[t + 2];
        idx.insert(idx.end(), {cc + n, b + n, a + n});
    }
    // Each wall runs along its edge against the cap's direction, which keeps the solid's winding
    // consistent. Edge (0, 1) with n = 4 gives (1, 4, 5) and (1, 0, 4).
    for (const Edge& e : edges)
        idx.insert(idx.end(), {e.v2, e.v1 + n, e.v2 + n, e.v2, e.v1, e.v1 + n});

    if (idx.size() > 3) group->hasOutline = true;
    if (!idx.empty()) {
        std::vector<GLPoint> flat;
        flat.reserve(idx.size());
        for (int i : idx) flat.push_back(pts[static_cast<size_t>(i)]);
        pts.swap(flat);
        idx.clear();
    }
    group->solidChanged = true;
    group->solid.thickness = thickness;
    group->UpdateBounds();
    return true;
}
