/*
 * Turns stored contours into index triangles and into the edges that bound them. Adding a contour
 * copies its points into one shared store, each copy carrying its own store index in w.
 * Tessellation first tries the direct triangulation and falls back to the GLU sweep, whose
 * callbacks find their way back to the store through w. An outline must come before its holes, and
 * both before tessellating; vertices, indices and edges are read afterwards. Whether vertices or
 * indices are fetched first matters, because it decides which point order the indices refer to.
 */
#include "main/view/PolyTessellator.h"

#include <GL/glu.h>

#include "main/view/ContourTriangulation.h"
#include "main/view/MeshArrays.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

CPolyTessellator::CPolyTessellator() = default;

CPolyTessellator::~CPolyTessellator() = default;

// Drops the whole polygon. A new outline starts here, and so does running out of memory while
// storing, so a hole that fails to store takes its outline with it and further holes are refused.
void CPolyTessellator::Discard()
{
    m_Store.clear();
    m_ContourSizes.clear();
    m_Reversed.clear();
    m_Triangles.clear();
    m_ContourSides.clear();
    m_InputCount = 0;
    m_bHaveStore = false;
    m_bCrossing = false;
}

bool CPolyTessellator::StoreContour(const CArray<GLPoint>& points, bool wantClockwise)
{
    // Outlines are stored clockwise and holes counter-clockwise. A contour running the other way
    // is copied back to front and flagged, so that GetIndices can translate to the caller's order
    // later.
    const bool reversed = IsClockwise(points) != wantClockwise;
    const int n = points.GetSize();
    const GLPoint* in = points.GetData();
    try {
        int base = static_cast<int>(m_Store.size());
        for (int i = 0; i < n; ++i) {
            const GLPoint& p = in[reversed ? n - 1 - i : i];
            // With base 4 and three points, the copies get w = 4, 5 and 6, their own positions in
            // the store. This must hold for each record, since the sweep recovers indices from w
            // alone.
            m_Store.push_back(GLPoint(p.x, p.y, p.z, static_cast<double>(base + i)));
        }
        m_ContourSizes.push_back(n);
        m_Reversed.push_back(reversed);
    } catch (const std::bad_alloc&) {
        Discard();
        return false;
    }
    m_InputCount += n;
    m_bHaveStore = true;
    return true;
}

bool CPolyTessellator::AddContour(const CArray<GLPoint>& outline)
{
    // Discarding before the size check means that a rejected outline leaves an empty polygon, not
    // the previous one.
    Discard();
    if (outline.GetSize() < 3) return false;
    return StoreContour(outline, true);
}

bool CPolyTessellator::AddHole(const CArray<GLPoint>& contour)
{
    // A hole refused here leaves the polygon already stored as it was.
    if (contour.GetSize() < 3 || !m_bHaveStore) return false;
    return StoreContour(contour, false);
}

void CPolyTessellator::OnBegin(unsigned int type, void* self)
{
    auto* t = static_cast<CPolyTessellator*>(self);
    t->m_PrimType = type;
    t->m_Buffered = 0;
    t->m_bOddStrip = false;
}

// Assembles triangles from the vertex stream of one primitive. The first two indices wait in m_B0
// and m_B1; each later vertex completes a triangle, and the primitive type decides which two stay
// behind.
void CPolyTessellator::OnVertex(void* vertex, void* self)
{
    auto* t = static_cast<CPolyTessellator*>(self);
    // OnCombine leaves a null record when it runs out of memory.
    if (!vertex) return;
    int index = static_cast<int>(static_cast<const GLPoint*>(vertex)->w);
    if (index < 0 || index >= static_cast<int>(t->m_Store.size())) return;
    if (t->m_Buffered < 2) {
        (t->m_Buffered == 0 ? t->m_B0 : t->m_B1) = index;
        ++t->m_Buffered;
        return;
    }
    try {
        switch (t->m_PrimType) {
            case GL_TRIANGLES:
                t->Emit(t->m_B0, t->m_B1, index);
                t->m_Buffered = 0;
                break;
            case GL_TRIANGLE_STRIP:
                // Each odd triangle of a strip has its last two corners swapped to keep the same
                // turning direction: vertices 0, 1, 2, 3 give (0, 1, 2) and then (1, 3, 2).
                if (t->m_bOddStrip) {
                    t->Emit(t->m_B0, index, t->m_B1);
                } else {
                    t->Emit(t->m_B0, t->m_B1, index);
                }
                t->m_B0 = t->m_B1;
                t->m_B1 = index;
                t->m_bOddStrip = !t->m_bOddStrip;
                break;
            case GL_TRIANGLE_FAN:
                t->Emit(t->m_B0, t->m_B1, index);
                // The hub in m_B0 stays for the whole fan; only the rim vertex moves on.
                t->m_B1 = index;
                break;
            default:
                std::printf("Unknown tesselasion enum: %d\n", static_cast<int>(t->m_PrimType));
                break;
        }
    } catch (const std::bad_alloc&) {
        t->m_bError = true;
        t->m_Error = "out of memory";
    }
}

// Makes a store record for a point GLU needs where contours meet or cross. It is appended behind
// the input points, so input indices stay valid, and its w follows the same rule as theirs.
void CPolyTessellator::OnCombine(double coords[3], void* /*data*/[4], float /*weight*/[4],
                                 void** out, void* self)
{
    auto* t = static_cast<CPolyTessellator*>(self);
    *out = nullptr;
    try {
        double index = static_cast<double>(t->m_Store.size());
        t->m_Store.push_back(GLPoint(coords[0], coords[1], coords[2], index));
        *out = &t->m_Store.back();
        t->m_bCrossing = true;
    } catch (const std::bad_alloc&) {
        t->m_bError = true;
        t->m_Error = "out of memory";
    }
}

void CPolyTessellator::OnError(unsigned int code, void* self)
{
    auto* t = static_cast<CPolyTessellator*>(self);
    t->m_bError = true;
    const GLubyte* text = gluErrorString(code);
    t->m_Error = text ? reinterpret_cast<const char*>(text) : "tessellation error";
}

void CPolyTessellator::StartTessellation()
{
    m_Triangles.clear();
    m_PrimType = 1280;
    m_Buffered = 0;
    m_bOddStrip = false;
    m_bError = false;
    m_Error.Empty();
    m_ContourSides.clear();
}

// Fails at once without a contour. A polygon the direct triangulation declines is not an error
// yet; only the sweep's result then counts.
bool CPolyTessellator::Tessellate()
{
    if (m_ContourSizes.empty()) return false;
    StartTessellation();
    if (!m_bSweepOnly &&
        tessarin::TriangulateSimpleContours(m_Store, m_ContourSizes, m_Triangles,
                                            &m_ContourSides)) {
        return true;
    }
    return Sweep();
}

void CPolyTessellator::TessellateBoth(CPolyTessellator& first, CPolyTessellator& second,
                                      bool& firstOk, bool& secondOk)
{
    CPolyTessellator* const t[2] = {&first, &second};
    bool* const ok[2] = {&firstOk, &secondOk};
    bool triangulate[2] = {false, false};
    bool made[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        *ok[k] = false;
        if (t[k]->m_ContourSizes.empty()) continue;
        t[k]->StartTessellation();
        // A remembered result fills the triangles here and needs no work below. It may also be a
        // remembered refusal, with made[k] false, which sends the polygon to the sweep at the end.
        triangulate[k] = !t[k]->m_bSweepOnly &&
                         !tessarin::RecallSimpleContours(t[k]->m_Store, t[k]->m_ContourSizes,
                                                         t[k]->m_Triangles, t[k]->m_ContourSides,
                                                         made[k]);
    }
    auto run = [&](int k) {
        made[k] = tessarin::TriangulateSimpleContoursOnce(t[k]->m_Store, t[k]->m_ContourSizes,
                                                          t[k]->m_Triangles, t[k]->m_ContourSides);
    };
    // The same object passed twice must not be worked on by two threads, so it takes the
    // sequential branch.
    if (triangulate[0] && triangulate[1] && &first != &second) {
        // The helper reads and writes only the second tessellator; the results are
        // kept afterwards, on this thread, in the order two calls would keep them.
        // On a busy machine the helper may not have begun when this thread is done
        // with the first: this thread then takes the second itself.
        std::exception_ptr failed[2];
        std::atomic<bool> taken{false};
        auto takeSecond = [&] {
            // Whoever sets the flag first does the work. A helper that starts late finds it set
            // and returns at once.
            if (taken.exchange(true)) return;
            try {
                run(1);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is carried
                // over to the calling thread.
                failed[1] = std::current_exception();
            }
        };
        std::thread helper;
        try {
            helper = std::thread(takeSecond);
        } catch (const std::system_error&) {
        }
        try {
            run(0);
        } catch (...) {
            failed[0] = std::current_exception();
        }
        if (!failed[0]) takeSecond();
        // The join must come before any rethrow or use of the second result: the helper works on
        // this function's locals, and destroying a joinable thread ends the program.
        if (helper.joinable()) helper.join();
        for (const std::exception_ptr& e : failed) {
            if (e) std::rethrow_exception(e);
        }
        for (int k = 0; k < 2; ++k) {
            tessarin::RememberSimpleContours(t[k]->m_Store, t[k]->m_ContourSizes,
                                             t[k]->m_Triangles, t[k]->m_ContourSides, made[k]);
        }
    } else {
        for (int k = 0; k < 2; ++k) {
            if (!triangulate[k]) continue;
            run(k);
            tessarin::RememberSimpleContours(t[k]->m_Store, t[k]->m_ContourSizes,
                                             t[k]->m_Triangles, t[k]->m_ContourSides, made[k]);
        }
    }
    // The sweeps run one after the other on the calling thread, after both triangulations are
    // finished.
    for (int k = 0; k < 2; ++k) {
        if (t[k]->m_ContourSizes.empty()) continue;
        *ok[k] = (!t[k]->m_bSweepOnly && made[k]) || t[k]->Sweep();
    }
}

// Feeds the stored contours to GLU, which answers through the static callbacks with this object as
// their data.
bool CPolyTessellator::Sweep()
{
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    // With the odd rule, an area inside two contours is left empty whichever way they run, so
    // holes do not depend on their direction here.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(tess, GLU_TESS_TOLERANCE, 0.0);
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    gluTessBeginPolygon(tess, this);
    // Walks the store by contour sizes, so only contour points are fed in, never the crossing
    // points OnCombine appends behind them.
    size_t next = 0;
    for (int size : m_ContourSizes) {
        gluTessBeginContour(tess);
        for (int k = 0; k < size; ++k, ++next) {
            GLPoint& p = m_Store[next];
            GLdouble c[3] = {p.x, p.y, p.z};  // GLU copies the coordinates
            // GLU keeps the record's address and hands it back to OnVertex later, so records must
            // not move before the polygon ends.
            gluTessVertex(tess, c, &p);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    // Triangles emitted before an error are thrown away, so a failed sweep never leaves a partial
    // mesh.
    if (m_bError) {
        m_Triangles.clear();
        return false;
    }
    return true;
}

// Gives the points in store order, crossing points included, with w cleared because it held an
// index. Indices fetched afterwards must match that order, hence the remapping is switched off.
bool CPolyTessellator::GetVertices(CArray<GLPoint>& out)
{
    out.RemoveAll();
    tessarin::ReserveTotal(out, static_cast<long long>(m_Store.size()));
    GLPoint* v = tessarin::AppendRoom(out, m_Store.size());
    for (const GLPoint& p : m_Store) *v++ = GLPoint(p.x, p.y, p.z, 0.0);
    tessarin::NormalGrowth(out);
    m_bRemapIndices = false;
    return true;
}

// Without a preceding GetVertices, the indices are translated to the order in which the caller
// passed the points, contours counted one after another.
bool CPolyTessellator::GetIndices(CArray<int>& out)
{
    if (m_bRemapIndices) {
        std::vector<int> map(m_Store.size());
        for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<int>(i);
        int start = 0;
        for (size_t c = 0; c < m_ContourSizes.size(); ++c) {
            int n = m_ContourSizes[c];
            if (m_Reversed[c]) {
                // A reversed contour of 4 points starting at 3 maps 3, 4, 5, 6 to 6, 5, 4, 3.
                // Crossing points lie past the contours and keep their own index.
                for (int k = 0; k < n; ++k) map[static_cast<size_t>(start + k)] = start + n - 1 - k;
                // The triangles are rewritten in place, so the flag is cleared to stop a second
                // call from turning them back.
                m_Reversed[c] = false;
            }
            start += n;
        }
        for (auto& tri : m_Triangles) {
            for (int& v : tri) v = map[static_cast<size_t>(v)];
        }
    }
    out.RemoveAll();
    tessarin::ReserveTotal(out, 3LL * static_cast<long long>(m_Triangles.size()));
    int* o = tessarin::AppendRoom(out, 3 * m_Triangles.size());
    for (const auto& tri : m_Triangles) o = std::copy(tri.begin(), tri.end(), o);
    tessarin::NormalGrowth(out);
    return true;
}

bool CPolyTessellator::GetContourEdges(const CArray<int>& indices, CArray<MeshEdge>& edges) const
{
    const size_t triangles = m_ContourSides.size();
    if (triangles == 0 || static_cast<size_t>(indices.GetSize()) != 3 * triangles) return false;
    // BuildTriangleEdges' order: sides taken third -> first, first -> second, second ->
    // third; the rising ones (lower index first) of every triangle, then the falling ones.
    static const int kSide[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};  // ends, opposite vertex
    const int* tri = indices.GetData();
    size_t count = 0;
    // Bit k of a mask marks the side opposite corner k. Counting the bits first gives the exact
    // room, in which the two runs below meet without a gap.
    for (unsigned char m : m_ContourSides) count += (m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1);
    edges.RemoveAll();
    tessarin::ReserveTotal(edges, static_cast<long long>(count));
    MeshEdge* const first = tessarin::AppendRoom(edges, count);
    // One pass: the rising sides from the front, the falling ones from the back, whose
    // run is then turned round into the order found.
    MeshEdge* rising = first;
    MeshEdge* falling = first + count;
    for (size_t a = 0; a < triangles; ++a) {
        const unsigned char mask = m_ContourSides[a];
        if (mask == 0) continue;
        for (const auto& s : kSide) {
            if (!(mask & (1 << s[2]))) continue;
            const int i1 = tri[3 * a + static_cast<size_t>(s[0])];
            const int i2 = tri[3 * a + static_cast<size_t>(s[1])];
            const MeshEdge e{i1, i2, static_cast<int>(a), static_cast<int>(a)};
            if (i1 < i2) {
                *rising++ = e;
            } else {
                *--falling = e;
            }
        }
    }
    // Falling sides found as A, B, C were written from the end and lie as C, B, A.
    std::reverse(falling, first + count);
    tessarin::NormalGrowth(edges);
    return true;
}

// Signed area rather than turn counting: a concave outline can have more right than
// left turns and still run counter-clockwise. Zero area counts as clockwise.
bool CPolyTessellator::IsClockwise(const CArray<GLPoint>& points) const
{
    // Too few points count as not clockwise, unlike a zero area.
    int n = points.GetSize();
    if (n < 3) return false;
    // Read through the data, the last side apart: no index check or division per point.
    const GLPoint* p = points.GetData();
    double twiceArea = 0.0;
    for (int i = 0; i + 1 < n; ++i) twiceArea += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    // The square (0,0), (1,0), (1,1), (0,1) sums to 2, twice its area, and is counter-clockwise.
    twiceArea += p[n - 1].x * p[0].y - p[0].x * p[n - 1].y;
    return !(twiceArea > 0.0);
}

// Reverses through m_Scratch, which must be empty on entry and is emptied again on exit.
void CPolyTessellator::AssignReversed(CArray<GLPoint>& points)
{
    for (int i = points.GetSize() - 1; i >= 0; --i) m_Scratch.Add(points[i]);
    points.RemoveAll();
    points.Append(m_Scratch);
    m_Scratch.RemoveAll();
}

// Pairs each falling side with a rising one running the opposite way between the same vertices,
// and returns what stays unpaired. Triangles (0, 1, 2) and (0, 2, 3) share 0-2, which leaves 0-1,
// 1-2, 2-3 and then 3-0.
int BuildTriangleEdges(int vertexCount, const CArray<int>& indices, CArray<MeshEdge>& edges)
{
    const int triangles = indices.GetSize() / 3;
    const size_t vertices = static_cast<size_t>(vertexCount > 0 ? vertexCount : 0);
    std::vector<MeshEdge> made;
    made.reserve(static_cast<size_t>(indices.GetSize()) * 3);

    // A triangle with an index out of range is skipped whole, in both passes; the tables below are
    // indexed by vertex and rely on this.
    auto valid = [&](int a) {
        for (int k = 0; k < 3; ++k) {
            int v = indices[a * 3 + k];
            if (v < 0 || v >= vertexCount) return false;
        }
        return true;
    };
    // Sides taken cyclically, starting with third -> first.
    static const int kSide[3][2] = {{2, 0}, {0, 1}, {1, 2}};

    for (int a = 0; a < triangles; ++a) {
        if (!valid(a)) continue;
        for (const auto& s : kSide) {
            int i1 = indices[a * 3 + s[0]];
            int i2 = indices[a * 3 + s[1]];
            if (i1 >= i2) continue;
            // Equal face numbers mean that no partner has been found yet.
            made.push_back({i1, i2, a, a});
        }
    }
    // The rising sides grouped by their first vertex, each group by second vertex and then
    // in the order made: a falling side finds its partner by binary search, so a vertex
    // shared by thousands of triangles (a fan) costs no walk through all of them.
    const size_t rising = made.size();
    std::vector<int> start(vertices + 1, 0);
    for (size_t e = 0; e < rising; ++e) ++start[static_cast<size_t>(made[e].vertexA) + 1];
    // Running totals turn counts into group starts: first vertices 0, 0, 1 among three vertices
    // give 0, 2, 3, 3, so group v spans start[v] to start[v + 1].
    for (size_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
    std::vector<int> byVertex(rising);
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (size_t e = 0; e < rising; ++e) {
            byVertex[static_cast<size_t>(fill[static_cast<size_t>(made[e].vertexA)]++)] =
                static_cast<int>(e);
        }
    }
    auto second = [&](int e) { return made[static_cast<size_t>(e)].vertexB; };
    for (size_t v = 0; v < vertices; ++v) {
        if (start[v + 1] - start[v] > 1) {
            // The sort must be stable, so that among equal sides the one made first is paired
            // first.
            std::stable_sort(byVertex.begin() + start[v], byVertex.begin() + start[v + 1],
                             [&](int x, int y) { return second(x) < second(y); });
        }
    }

    for (int a = 0; a < triangles; ++a) {
        if (!valid(a)) continue;
        for (const auto& s : kSide) {
            int i1 = indices[a * 3 + s[0]];
            int i2 = indices[a * 3 + s[1]];
            if (i1 <= i2) continue;
            // The partner of a falling side i1 to i2 starts at i2, so only that vertex's group is
            // searched.
            auto end = byVertex.begin() + start[static_cast<size_t>(i2) + 1];
            auto it = std::lower_bound(byVertex.begin() + start[static_cast<size_t>(i2)], end, i1,
                                       [&](int e, int b) { return second(e) < b; });
            bool found = false;
            for (; it != end && second(*it) == i1; ++it) {
                MeshEdge& m = made[static_cast<size_t>(*it)];
                // A rising side takes one partner only. Where several triangles repeat a side,
                // taken ones are passed over for the next free one.
                if (m.faceA == m.faceB) {
                    m.faceB = a;
                    found = true;
                    break;
                }
            }
            // Unpaired falling sides go behind the rising ones. They are not in byVertex, so later
            // sides cannot pair with them.
            if (!found) made.push_back({i1, i2, a, a});
        }
    }
    edges.RemoveAll();
    long long single = 0;
    for (const MeshEdge& m : made) single += m.faceA == m.faceB ? 1 : 0;
    tessarin::ReserveTotal(edges, single);
    std::copy_if(made.begin(), made.end(), tessarin::AppendRoom(edges, static_cast<size_t>(single)),
                 [](const MeshEdge& m) { return m.faceA == m.faceB; });
    tessarin::NormalGrowth(edges);
    return edges.GetSize();
}
