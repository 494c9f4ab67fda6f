// The receiver's header variables, layers, lines, arcs, circles, blocks and
// inserts.
#include "companion/exchange/DXFReader.h"

#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"

namespace {

// dxflib passes arc angles in degrees, while cos and sin take radians.
constexpr double kDegToRad = 0.017453293;

bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

CDXFReader::~CDXFReader()
{
    ClearBlocks();
}

void CDXFReader::ClearBlocks()
{
    for (CDrawing* block : m_Blocks) delete block;
    // m_pCurrentBlock is not cleared here and may point to a deleted block; BeginImport sets it to
    // null right after this call.
    m_Blocks.RemoveAll();
    m_PendingInserts.RemoveAll();
}

void CDXFReader::BeginImport(CDrawing* target)
{
    ClearBlocks();
    m_pTarget = target;
    m_pCurrentBlock = nullptr;
    m_bInBlock = 0;
    m_Scale = 1.0;
    m_Vertices.RemoveAll();
    m_StraightRun.RemoveAll();
    m_bInPolyline = 0;
    m_bClosed = 0;
    m_LastBulge = 0.0;
    m_bPolylineBad = false;
    m_LayerName.clear();
    // The cached index belongs to the previous drawing's layers, and -1 forces a new lookup for
    // the first entity.
    m_nLayer = -1;
    ResetSpline();
}

void CDXFReader::EndImport()
{
    if (m_bInPolyline) {
        m_Vertices.RemoveAll();
        m_bInPolyline = 0;
        m_bClosed = 0;
    }
    if (m_Vertices.GetSize() > 0) FlushPolyline();
}

GLPoint CDXFReader::Scaled(double x, double y, double z) const
{
    return GLPoint(x * m_Scale, y * m_Scale, z * m_Scale, 0.0);
}

CDrawing* CDXFReader::CurrentTarget() const
{
    return m_bInBlock && m_pCurrentBlock ? m_pCurrentBlock : m_pTarget;
}

int CDXFReader::EntityLayer()
{
    // Layers are looked up in the import target even while a block is being read. Block contours
    // thus carry indices of the target's layers, and InsertBlock can copy them unchanged.
    if (!m_pTarget) return 0;
    const std::string name = getAttributes().getLayer();
    if (m_nLayer < 0 || name != m_LayerName) {
        m_pTarget->FindOrAddLayer(name.c_str());
        m_LayerName = name;
        m_nLayer = m_pTarget->FindLayer(name.c_str());
    }
    return m_nLayer;
}

void CDXFReader::TagContours(CDrawing* drawing, int before, int layer)
{
    // Covers just the contours added from index before onwards. An element joined to an existing
    // contour adds none, which is why callers set the element's own layer as well.
    for (int i = before; i < drawing->GetContourCount(); ++i) {
        VCadContour* c = drawing->GetContour(i);
        c->layer = layer;
        for (int k = 0; k < c->GetCount(); ++k) c->GetObject(k)->layer = layer;
    }
}

void CDXFReader::Place(VCadObject* e, int layer)
{
    CDrawing* target = CurrentTarget();
    if (!target) {
        // Place owns the element it is given, so without a target it has to delete it.
        delete e;
        return;
    }
    const int before = target->GetContourCount();
    target->AddObject(e, !m_bInBlock, false);
    // The element is written to after AddObject, so this relies on the drawing keeping that same
    // object.
    e->layer = layer;
    TagContours(target, before, layer);
}

void CDXFReader::addLayer(const DL_LayerData& data)
{
    if (m_pTarget) m_pTarget->FindOrAddLayer(data.name.c_str());
}

void CDXFReader::addArc(const DL_ArcData& data)
{
    // A waiting chain of short lines goes in first, so elements enter the drawing in the file's
    // order.
    if (m_Vertices.GetSize() > 0) FlushPolyline();
    const double a1 = data.angle1 * kDegToRad, a2 = data.angle2 * kDegToRad;
    const double r = data.radius;
    const GLPoint start = Scaled(data.cx + r * std::cos(a1), data.cy + r * std::sin(a1), data.cz);
    const GLPoint end = Scaled(data.cx + r * std::cos(a2), data.cy + r * std::sin(a2), data.cz);
    const GLPoint centre = Scaled(data.cx, data.cy, data.cz);
    // The negated comparisons also reject a radius that is not a number. The distance test catches
    // one lost in rounding: 1e-20 around x = 1000 puts the start on the centre.
    if (!(r > 0.0) || !Finite(start) || !Finite(end) || !Finite(centre) ||
        !(start.Distance2D(centre) > 0.0))
        return;
    auto* e = new VCadObject;
    e->SetArc(start, centre, end, 0.0, true);
    // CalcSweep works from the points just stored, so SetArc has to come first with a placeholder
    // sweep of 0.
    e->arc.sweep = e->CalcSweep();
    Place(e, EntityLayer());
}

void CDXFReader::addCircle(const DL_CircleData& data)
{
    if (m_Vertices.GetSize() > 0) FlushPolyline();
    const GLPoint centre = Scaled(data.cx, data.cy, data.cz);
    const GLPoint on = Scaled(data.cx + data.radius, data.cy, data.cz);
    if (!(data.radius > 0.0) || !Finite(centre) || !Finite(on)) return;
    // Measured between scaled points, so the radius is in drawing units: 2 at a factor of 25.4
    // becomes 50.8.
    const double radius = centre.Distance2D(on);
    if (!(radius > 0.0)) return;
    auto* e = new VCadObject;
    e->SetCircle(centre, radius);
    Place(e, EntityLayer());
}

void CDXFReader::addBlock(const DL_BlockData& data)
{
    if (m_Vertices.GetSize() > 0) FlushPolyline();
    auto* block = new CDrawing(0);
    block->ClearSearchDatabases();
    block->m_Name = data.name.c_str();
    m_Blocks.Add(block);
    // From here until endBlock, CurrentTarget returns this block, so the entities that follow land
    // in it rather than in the drawing.
    m_pCurrentBlock = block;
    m_bInBlock = 1;
}

void CDXFReader::endBlock()
{
    if (m_Vertices.GetSize() > 0) FlushPolyline();
    // An end without its block (dxflib drops a block without a name) closes nothing.
    if (!m_bInBlock || m_Blocks.IsEmpty()) return;
    CDrawing* block = m_Blocks[m_Blocks.GetUpperBound()];
    m_bInBlock = 0;
    for (int i = 0; i < m_PendingInserts.GetSize();) {
        // A copy, because the entry is removed from the array before it is used. After a removal
        // the index stays, since the next entry has moved into its place.
        const dxfinsert waiting = m_PendingInserts[i];
        if (waiting.name != block->m_Name) {
            ++i;
            continue;
        }
        m_PendingInserts.RemoveAt(i);
        InsertBlock(waiting.point, waiting.scale, waiting.angle, block, waiting.target);
    }
}

void CDXFReader::addInsert(const DL_InsertData& data)
{
    if (m_Vertices.GetSize() > 0) FlushPolyline();
    const GLPoint at = Scaled(data.ipx, data.ipy, data.ipz);
    // The insert's factors are not multiplied by m_Scale: the block's elements were converted when
    // read, and a second conversion would count the unit twice.
    const GLPoint scale(data.sx, data.sy, data.sz, 0.0);
    if (!Finite(at) || !Finite(scale) || !std::isfinite(data.angle) || !m_pTarget) return;
    const CString name = data.name.c_str();
    for (CDrawing* block : m_Blocks) {
        if (block->m_Name != name) continue;
        InsertBlock(at, scale, data.angle, block, m_pTarget);
        return;
    }
    // The block is not defined yet, so the insert waits until endBlock closes one of that name.
    dxfinsert waiting;
    waiting.scale = scale;
    waiting.point = at;
    waiting.angle = data.angle;
    waiting.name = name;
    waiting.target = m_pTarget;
    m_PendingInserts.Add(waiting);
}

void CDXFReader::InsertBlock(const GLPoint& at, const GLPoint& scale, double, CDrawing* block,
                             CDrawing* target)
{
    // Inserting a drawing into itself would add contours to the list being walked.
    if (!block || !target || block == target) return;
    for (int c = 0; c < block->GetContourCount(); ++c) {
        const VCadContour* source = block->GetContour(c);
        for (int k = 0; k < source->GetCount(); ++k) {
            const VCadObject* e = source->GetObject(k);
            // Each insert gets its own copies, which leaves the block unscaled for the next one.
            auto* copy = new VCadObject;
            copy->CopyFrom(*e);
            copy->ScaleAndOffset(at, scale);
            const int before = target->GetContourCount();
            target->AddObject(copy, true, false);
            copy->layer = e->layer;
            TagContours(target, before, source->layer);
        }
    }
}

void CDXFReader::setVariableInt(const std::string& key, int value, int)
{
    const bool metric = g_bPlumoMetric;
    if (key == "$MEASUREMENT") {
        // Both variables set the same factor, so the one later in the file wins: in a metric
        // drawing $MEASUREMENT 0 gives 25.4, and a following $INSUNITS 4 sets it back to 1.
        // Unlisted values leave the factor as it was.
        if (value == 0) m_Scale = metric ? 25.4 : 1.0;
        if (value == 1) m_Scale = metric ? 1.0 : 0.03937008;
        return;
    }
    if (key != "$INSUNITS") return;
    const struct {
        int code;
        double metric, inch;
    } units[] = {
        {1, 25.4, 1.0}, {2, 304.8, 12.0}, {4, 1.0, 0.03937}, {5, 10.0, 0.3937}, {6, 1000.0, 39.37},
    };
    for (const auto& u : units)
        if (u.code == value) m_Scale = metric ? u.metric : u.inch;
}

// "$ANGDIR", "$LUNITS" and every other variable given in these forms change nothing.
void CDXFReader::setVariableVector(const std::string&, double, double, double, int) {}
void CDXFReader::setVariableString(const std::string&, const std::string&, int) {}
void CDXFReader::setVariableDouble(const std::string&, double, int) {}
