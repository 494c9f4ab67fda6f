#include "main/exchange/DXFImportAdapter.h"

#include <dl_dxf.h>

#include <cmath>
#include <exception>
#include <sstream>
#include <string>

#include "platform/core/DxfPreScan.h"
#include "platform/core/File.h"
#include "platform/core/String.h"

namespace {

const double kArcStep = 0.031415926538;

}  // namespace

void CDXFImportAdapter::addPolyline(const DL_PolylineData& /*data*/)
{
    m_bInPolyline = true;
    m_bPolylineOpen = true;
    m_Bulge = 0.0;
}

void CDXFImportAdapter::addVertex(const DL_VertexData& data)
{
    AddVertex(data, false);
}

void CDXFImportAdapter::AddVertex(const DL_VertexData& data, bool closing)
{
    // A stray VERTEX entity outside a polyline is not part of any contour.
    if (!m_bInPolyline || !m_bPolylineOpen || !m_pTarget) return;
    CArray<GLPoint>& contour = *m_pTarget->GetPolyline(m_nContour);
    const double b = m_Bulge;
    m_Bulge = data.bulge;
    const GLPoint vertex(data.x, data.y, data.z, 0.0);
    if (b == 0.0 || contour.IsEmpty()) {
        contour.Add(vertex);
        return;
    }
    const GLPoint p = contour[contour.GetUpperBound()];
    const double x1 = p.x, y1 = p.y, x2 = data.x, y2 = data.y;
    const double included = std::fabs(4.0 * std::atan(b));
    const double k = (1.0 / b - b) / 2.0;
    const double cx = ((x1 + x2) - (y2 - y1) * k) / 2.0;
    const double cy = ((y1 + y2) + (x2 - x1) * k) / 2.0;
    // The radius in the plane: an elevated polyline must not widen its arcs.
    const double r = std::hypot(x1 - cx, y1 - cy);
    const double a = std::atan2(y1 - cy, x1 - cx);
    const double step = b > 0.0 ? kArcStep : -kArcStep;
    // The start is already there; the arc ends on the vertex itself, so the
    // next segment starts where the file says. A step that lands on the end
    // (within rounding) is the end.
    for (int i = 1; i * kArcStep < included - 1e-9; ++i)
        contour.Add(
            GLPoint(cx + r * std::cos(a + i * step), cy + r * std::sin(a + i * step), 0.0, 0.0));
    // The closing arc ends on the contour's first point, which is there already.
    if (!closing) contour.Add(vertex);
}

void CDXFImportAdapter::endEntity()
{
    if (!m_bInPolyline || !m_bPolylineOpen) return;
    if (m_Bulge != 0.0 && m_pTarget) {
        const CArray<GLPoint>& contour = *m_pTarget->GetPolyline(m_nContour);
        if (!contour.IsEmpty()) {
            const GLPoint first = contour[0];
            AddVertex(DL_VertexData(first.x, first.y, first.z, 0.0), true);
        }
    }
    m_Bulge = 0.0;
    m_bPolylineOpen = false;
    ++m_nContour;
}

namespace tessarin {

bool ReadDxfPolylines(const CString& path, CPolylineList& into)
{
    into.RemoveAll();
    CDXFImportAdapter adapter;
    adapter.m_pTarget = &into;
    bool read = false;
    std::string bytes;
    // dxflib would trust the polyline counts of a damaged drawing: look first.
    if (!platform::ReadWholeFile(path, bytes) || !platform::DxfGroupsAreSound(bytes)) return false;
    try {
        DL_Dxf dxf;
        std::istringstream stream(bytes);
        read = dxf.in(stream, &adapter);
    } catch (const std::exception&) {
        // dxflib sizes its arrays from the file's counts: a damaged count throws.
        read = false;
    }
    if (!read || into.GetSize() == 0) {
        into.RemoveAll();
        return false;
    }
    return true;
}

}  // namespace tessarin
