/*
 * Triangulates an outer contour with holes through the GLU tessellator. Contours are turned to a
 * fixed direction and stored as records whose fourth number is their index; GLU hands the records
 * back to the callbacks, which rebuild index triangles from them. Records and triangles live in
 * file-level variables shared by all instances, so only one polygon can be worked on at a time.
 * SetFirstContour comes first, then AddContour for holes, then Tessellate. Whether GetVertices is
 * called before GetIndices decides which point order the indices refer to.
 */
#include "companion/generators/PolyTessellator.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cstdio>
#include <deque>
#include <numeric>

namespace {

// Records live in a deque: GLU keeps pointers to them while combine appends.
std::deque<std::array<double, 4>> TessVertices;
int TessVertexCount = 0;
int TessVertexCapacity = 0;
int TessContourCount = 0;
std::vector<int> TessContourSizes;
std::vector<std::array<int, 3>> TessTriangles;
int TessTriangleCount = 0;
GLenum TessPrimitive = 1280;
int TessPending[2] = {0, 0};
int TessPendingCount = 0;
bool TessStripOdd = false;
std::string TessError;
bool TessErrorSet = false;

void EmitTriangle(int a, int b, int c)
{
    TessTriangles.push_back({a, b, c});
    ++TessTriangleCount;
}

void TessBeginCallback(GLenum type)
{
    TessPrimitive = type;
    TessPendingCount = 0;
    TessStripOdd = false;
}

void TessVertexCallback(void* data)
{
    const auto* record = static_cast<const double*>(data);
    const int index = static_cast<int>(record[3]);
    if (index < 0 || index >= TessVertexCount) return;
    // Two indices are held back until a third completes a triangle.
    if (TessPendingCount < 2) {
        TessPending[TessPendingCount++] = index;
        return;
    }
    const int a = TessPending[0], b = TessPending[1], c = index;
    switch (TessPrimitive) {
        case GL_TRIANGLES:
            EmitTriangle(a, b, c);
            TessPendingCount = 0;
            break;
        case GL_TRIANGLE_FAN:
            EmitTriangle(a, b, c);
            TessPending[1] = c;
            break;
        // Every second triangle of a strip runs the other way, so two corners are swapped: 0, 1,
        // 2, 3 gives (0, 1, 2) and (1, 3, 2).
        case GL_TRIANGLE_STRIP:
            if (TessStripOdd)
                EmitTriangle(a, c, b);
            else
                EmitTriangle(a, b, c);
            TessPending[0] = b;
            TessPending[1] = c;
            TessStripOdd = !TessStripOdd;
            break;
        default:
            std::printf("Unknown tesselasion enum: %d\n", static_cast<int>(TessPrimitive));
            break;
    }
}

void TessCombineCallback(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4],
                         void** out)
{
    // A point created where edges cross or meet takes the next index after the contour points, so
    // RestoreOrder leaves it as it is.
    TessVertices.push_back({coords[0], coords[1], coords[2], static_cast<double>(TessVertexCount)});
    ++TessVertexCount;
    if (TessVertexCount > TessVertexCapacity) TessVertexCapacity = TessVertexCount;
    *out = TessVertices.back().data();
}

void TessErrorCallback(GLenum code)
{
    const GLubyte* text = gluErrorString(code);
    TessError = text ? reinterpret_cast<const char*>(text) : "GLU tessellation error";
    TessErrorSet = true;
}

void StoreRecords(const std::vector<GLPoint>& points)
{
    // Numbering runs on across contours, so the index of a record is also its place in
    // TessVertices.
    for (const GLPoint& p : points)
        TessVertices.push_back({p.x, p.y, p.z, static_cast<double>(TessVertexCount++)});
}

}  // namespace

CPolyTessellator::CPolyTessellator()
{
    TessContourCount = 0;
    TessTriangleCount = 0;
    TessVertexCount = 0;
    TessVertexCapacity = 0;
}

CPolyTessellator::~CPolyTessellator()
{
    TessVertices.clear();
    TessVertices.shrink_to_fit();
    TessTriangles.clear();
    TessTriangles.shrink_to_fit();
}

// Decides by counting left and right turns, not by area. An anticlockwise L shape has five left
// turns and one right, so count is 4 and the answer is false. A tie or a fully straight outline
// counts as clockwise.
bool CPolyTessellator::IsClockwise(const std::vector<GLPoint>& p)
{
    const size_t n = p.size();
    if (n < 3) return false;
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const GLPoint& a = p[i];
        const GLPoint& b = p[(i + 1) % n];
        const GLPoint& c = p[(i + 2) % n];
        const double z = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (z > 0.0)
            ++count;
        else if (z < 0.0)
            --count;
    }
    return count < 1;
}

void CPolyTessellator::AssignReversed(std::vector<GLPoint>& points)
{
    m_Scratch.assign(points.rbegin(), points.rend());
    points.swap(m_Scratch);
    m_Scratch.clear();
}

// The outer contour is stored anticlockwise. Fewer than three points leaves TessContourCount at 0,
// so AddContour and Tessellate then refuse.
bool CPolyTessellator::SetFirstContour(const std::vector<GLPoint>& points)
{
    TessVertexCapacity = 0;
    TessContourCount = 0;
    if (points.size() < 3) return false;
    std::vector<GLPoint> p = points;
    m_Reversed.assign(1, false);
    if (IsClockwise(p)) {
        AssignReversed(p);
        m_Reversed[0] = true;
    }
    TessVertices.clear();
    TessVertexCount = 0;
    StoreRecords(p);
    TessVertexCapacity = 2 * TessVertexCount;
    TessContourSizes.assign(1, static_cast<int>(p.size()));
    TessContourCount = 1;
    VerticesPending = true;
    return true;
}

// Holes are stored clockwise, opposite to the outer contour.
bool CPolyTessellator::AddContour(const std::vector<GLPoint>& points)
{
    if (points.size() < 3 || TessContourCount < 1) return false;
    std::vector<GLPoint> p = points;
    bool reversed = false;
    if (!IsClockwise(p)) {
        AssignReversed(p);
        reversed = true;
    }
    m_Reversed.push_back(reversed);
    StoreRecords(p);
    TessVertexCapacity = 2 * TessVertexCount;
    TessContourSizes.push_back(static_cast<int>(p.size()));
    ++TessContourCount;
    return true;
}

bool CPolyTessellator::Tessellate()
{
    if (TessContourCount < 1) return false;
    TessTriangles.clear();
    // Only a reservation. One square gives a capacity of 8 and room for 2 * (8 + 2 - 4) = 12
    // triangles; max keeps a negative value out of the cast.
    TessTriangles.reserve(
        static_cast<size_t>(std::max(0, 2 * (TessVertexCapacity + 2 * TessContourCount - 4))));
    TessPrimitive = 1280;
    TessPendingCount = 0;
    TessTriangleCount = 0;
    TessError.clear();
    TessErrorSet = false;

    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        TessError = "out of memory";
        return false;
    }
    using Fn = _GLUfuncptr;
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<Fn>(&TessCombineCallback));
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<Fn>(&TessBeginCallback));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<Fn>(&TessVertexCallback));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<Fn>(&TessErrorCallback));
    // With the odd rule an area enclosed twice, by the outer contour and by a hole, stays empty.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(tess, GLU_TESS_TOLERANCE, 0.0);
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    gluTessBeginPolygon(tess, nullptr);
    size_t at = 0;
    for (int c = 0; c < TessContourCount; ++c) {
        gluTessBeginContour(tess);
        for (int j = 0; j < TessContourSizes[c]; ++j, ++at) {
            double* record = TessVertices[at].data();
            gluTessVertex(tess, record, record);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    if (!TessErrorSet) return true;
    // Triangles emitted before the error may not cover the polygon, so none are kept.
    TessTriangles.clear();
    TessTriangleCount = 0;
    return false;
}

bool CPolyTessellator::GetVertices(std::vector<GLPoint>& out)
{
    out.clear();
    out.reserve(static_cast<size_t>(TessVertexCount));
    for (int i = 0; i < TessVertexCount; ++i) {
        const auto& r = TessVertices[static_cast<size_t>(i)];
        out.emplace_back(r[0], r[1], r[2], 0.0);
    }
    // From here on GetIndices leaves the stored order alone, so its indices fit the vertices just
    // returned.
    VerticesPending = false;
    return true;
}

// Mirrors indices within each reversed contour back to the caller's order: in a contour of 4
// starting at 4, index 5 becomes 4 + 4 - 1 - 1 = 6. Clearing the flags keeps a second call from
// mirroring again.
void CPolyTessellator::RestoreOrder()
{
    std::vector<int> map(static_cast<size_t>(TessVertexCount));
    std::iota(map.begin(), map.end(), 0);
    int start = 0;
    for (int c = 0; c < TessContourCount; ++c) {
        const int size = TessContourSizes[static_cast<size_t>(c)];
        if (c < static_cast<int>(m_Reversed.size()) && m_Reversed[static_cast<size_t>(c)])
            for (int k = 0; k < size; ++k)
                map[static_cast<size_t>(start + k)] = start + size - 1 - k;
        start += size;
    }
    for (auto& t : TessTriangles)
        for (int& i : t) i = map[static_cast<size_t>(i)];
    m_Reversed.assign(m_Reversed.size(), false);
}

bool CPolyTessellator::GetIndices(std::vector<int>& out)
{
    // Without a prior GetVertices the indices are mapped back to the points as the caller passed
    // them.
    if (VerticesPending) RestoreOrder();
    out.clear();
    out.reserve(TessTriangles.size() * 3);
    for (const auto& t : TessTriangles) out.insert(out.end(), t.begin(), t.end());
    return true;
}

// False for an index outside the contours, and for all contours once RestoreOrder has run.
bool CPolyTessellator::IsContourReversed(int contour) const
{
    return contour >= 0 && contour < static_cast<int>(m_Reversed.size()) &&
           m_Reversed[static_cast<size_t>(contour)];
}

int CPolyTessellator::ContourCount() const
{
    return TessContourCount;
}
int CPolyTessellator::VertexCount() const
{
    return TessVertexCount;
}
int CPolyTessellator::TriangleCount() const
{
    return TessTriangleCount;
}
std::string CPolyTessellator::LastError()
{
    return TessError;
}
