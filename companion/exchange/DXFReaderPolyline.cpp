// Polylines (bulges as arcs, straight runs through the curve converter) and
// chains of very short lines gathered into one run.
#include <cmath>
#include <vector>

#include "companion/document/CadObject.h"
#include "companion/document/ConvertCurves.h"
#include "companion/document/Drawing.h"
#include "companion/exchange/DXFReader.h"

namespace {

bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

void CDXFReader::addLine(const DL_LineData& data)
{
    const double dx = data.x2 - data.x1, dy = data.y2 - data.y1, dz = data.z2 - data.z1;
    // The squared length, in file units before scaling. With the limit of 0.3 a line of 0.5 (0.25)
    // is gathered, while one of 0.6 (0.36) is placed as it is.
    const double d2 = dx * dx + dy * dy + dz * dz;
    const GLPoint s = Scaled(data.x1, data.y1, data.z1);
    const GLPoint e = Scaled(data.x2, data.y2, data.z2);
    if (!Finite(s) || !Finite(e)) return;
    const double shortest = g_bPlumoMetric ? 0.3 : 0.2;
    const int pending = m_Vertices.GetSize();
    // A short line joins the chain when it starts exactly at the chain's last point. One that
    // starts elsewhere ends the chain and is placed as a line of its own.
    if (d2 < shortest && !m_bInPolyline && (pending == 0 || s == m_Vertices[pending - 1].point)) {
        if (pending == 0) {
            // The chain takes the layer of its first line; later lines do not change it.
            m_nPolylineLayer = EntityLayer();
            m_Vertices.Add({s, 0.0});
        }
        m_Vertices.Add({e, 0.0});
        return;
    }
    if (pending > 0) FlushPolyline();
    auto* line = new VCadObject;
    line->SetLine(s, e);
    Place(line, EntityLayer());
}

void CDXFReader::addPolyline(const DL_PolylineData& data)
{
    // The pending chain is flushed before the fields below change, as FlushPolyline reads both
    // m_bClosed and m_nPolylineLayer. Afterwards the chain would be closed or put on the layer of
    // this polyline.
    if (m_Vertices.GetSize() > 0) FlushPolyline();
    m_bClosed = (data.flags & 1) ? 1 : 0;
    m_bInPolyline = 1;
    m_bPolylineBad = false;
    m_LastBulge = 0.0;
    m_nPolylineLayer = EntityLayer();
}

void CDXFReader::addVertex(const DL_VertexData& data)
{
    if (!m_bInPolyline) return;
    const GLPoint p = Scaled(data.x, data.y, data.z);
    if (!Finite(p) || !std::isfinite(data.bulge)) {
        // The vertex is not stored, but the mark makes endEntity drop the whole polyline.
        m_bPolylineBad = true;
        return;
    }
    m_LastBulge = data.bulge;
    const int n = m_Vertices.GetSize();
    // Repeats are dropped from the third vertex on. A second vertex equal to the first is kept,
    // and FlushPolyline steps over it.
    if (n >= 2 && p == m_Vertices[n - 1].point) return;
    m_Vertices.Add({p, data.bulge});
}

void CDXFReader::endEntity()
{
    // Outside a polyline the call changes nothing, so a chain gathered by addLine survives it.
    if (!m_bInPolyline) return;
    m_bInPolyline = 0;
    m_StraightRun.RemoveAll();
    // A polyline with a vertex that is no number is left out whole.
    if (m_bPolylineBad) {
        m_Vertices.RemoveAll();
        m_bClosed = 0;
        m_bPolylineBad = false;
        return;
    }
    FlushPolyline();
    m_Vertices.RemoveAll();
}

void CDXFReader::FlushPolyline()
{
    const int count = m_Vertices.GetSize();
    if (count < 2) {
        m_Vertices.RemoveAll();
        return;
    }
    // Splits the vertices into straight runs and arcs. With bulges 0, 1, 0, 0 on A, B, C, D it
    // converts the run A to B, adds an arc from B to C, then converts the run C to D.
    m_StraightRun.RemoveAll();
    GLPoint prev = m_Vertices[0].point;
    bool lastWasArc = true;
    if (m_Vertices[0].bulge == 0.0) {
        m_StraightRun.Add(prev);
        lastWasArc = false;
    }
    for (int i = 1; i < count; ++i) {
        const GLPoint cur = m_Vertices[i].point;
        if (cur == prev) continue;
        // The bulge is stored with the vertex where the segment starts, hence the index i - 1.
        const double b = m_Vertices[i - 1].bulge;
        if (b != 0.0) {
            // The run before the arc is converted first, which keeps the pieces in drawing order.
            FlushStraightRun();
            AddBulgeArc(prev, cur, b);
            lastWasArc = true;
        } else {
            // After an arc the run is empty and needs the arc's end as its first point.
            if (lastWasArc) m_StraightRun.Add(prev);
            lastWasArc = false;
            m_StraightRun.Add(cur);
        }
        prev = cur;
    }
    if (m_StraightRun.GetSize() >= 2) FlushStraightRun();
    // Adds the segment from the last vertex back to the first, using the last vertex's bulge.
    // Nothing is added when the two already coincide.
    if (m_bClosed) {
        const GLPoint last = m_Vertices[count - 1].point, first = m_Vertices[0].point;
        const double b = m_Vertices[count - 1].bulge;
        if (last != first) {
            if (b != 0.0) {
                AddBulgeArc(last, first, b);
            } else {
                auto* line = new VCadObject;
                line->SetLine(last, first);
                Place(line, m_nPolylineLayer);
            }
        }
        // It belonged to that polyline, never to a later chain of short lines.
        m_bClosed = 0;
    }
    m_Vertices.RemoveAll();
    m_StraightRun.RemoveAll();
}

void CDXFReader::FlushStraightRun()
{
    const int n = m_StraightRun.GetSize();
    if (n < 2) return;
    const bool closed = m_StraightRun[0] == m_StraightRun[n - 1];
    CDrawing* target = CurrentTarget();
    if (target) {
        CConvertCurves converter;
        converter.SetPoints(std::vector<GLPoint>(m_StraightRun.begin(), m_StraightRun.end()));
        converter.SetClosed(closed);
        // The converter adds its results to the drawing directly, so the count taken beforehand is
        // what lets TagContours find the new contours.
        const int before = target->GetContourCount();
        converter.Convert(target);
        TagContours(target, before, m_nPolylineLayer);
    }
    m_StraightRun.RemoveAll();
    // The run has returned to its own start, so FlushPolyline must not add a closing segment.
    if (closed) m_bClosed = 0;
}

void CDXFReader::AddBulgeArc(const GLPoint& p1, const GLPoint& p2, double b)
{
    m_LastBulge = b;
    // The bulge is the tangent of a quarter of the arc's angle, and k moves the centre off the
    // chord's midpoint, to the left for small positive bulges. From (0,0) to (2,0), a bulge of 1
    // gives a half circle, k = 0 and centre (1,0); 0.41421 gives 90 degrees, k = 1 and centre
    // (1,1). The bulge must not be zero, which both callers check.
    const double a = 4.0 * std::atan(b);
    const double k = (1.0 / b - b) / 2.0;
    const GLPoint centre(((p1.x + p2.x) - (p2.y - p1.y) * k) / 2.0,
                         ((p1.y + p2.y) + (p2.x - p1.x) * k) / 2.0, 0.0, 0.0);
    // A bulge too small for its reciprocal is a straight segment.
    if (!Finite(centre)) {
        auto* line = new VCadObject;
        line->SetLine(p1, p2);
        Place(line, m_nPolylineLayer);
        return;
    }
    // The sweep is passed as a magnitude, and the sign of the bulge becomes the direction.
    AddArcElement(p1, p2, centre, std::fabs(a), b > 0.0);
}

void CDXFReader::AddArcElement(const GLPoint& start, const GLPoint& end, const GLPoint& centre,
                               double sweep, bool counterClockwise)
{
    auto* e = new VCadObject;
    e->SetArc(start, centre, end, sweep, counterClockwise);
    Place(e, m_nPolylineLayer);
}
