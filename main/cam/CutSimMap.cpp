/*
 * Simulates milling a rectangular stock by drawing the tool into a depth renderer and turning the
 * depths it reads into the surface heights of a 32 by 32 grid of blocks. Init sets up the stock
 * and the renderer and starts PrepareGrid, which builds the blocks in time slices. CutAt carries
 * the preparation on until the grid is complete; after that it cuts at the given positions and
 * marks the blocks it touched. Draw rebuilds the display lists of marked blocks and replays the
 * rest. Lists of deleted blocks wait in m_StaleLists until the next Draw.
 */
#include "main/cam/CutSimMap.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "main/cam/CamServices.h"
#include "main/cam/ToolLibrary.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/gl/Glew.h"

namespace tessarin {

// One shared set of hooks, created on the first call. A hook may be unset and is tested before
// use: without CreateRenderer, Init stops before any block is made, and without BuildCutterMesh
// the tool body has no vertices.
CutSimServices& GetCutSimServices()
{
    static CutSimServices services;
    return services;
}

}  // namespace tessarin

namespace {

void Log(const CString& line)
{
    if (auto f = GetCamServices().Log) f(line);
}

unsigned long SteadyMilliseconds()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so a time slice keeps its
    // length.
    return static_cast<unsigned long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Block column or row of a coordinate. Limited to -1 ... 32 before truncation: a position far
// off the stock stays outside the grid instead of overflowing the int, and int(-0.4) is 0 as
// before.
int GridIndex(double offset, double extent)
{
    // An offset of 25 on an extent of 100 gives 8. A NaN ends up as 32, outside the grid, because
    // fmin returns its other argument. The caller makes sure that the extent is above zero.
    const double v = offset / extent * CCutSimMap::kGrid;
    return static_cast<int>(std::fmax(-1.0, std::fmin(double(CCutSimMap::kGrid), v)));
}

void ComputeBounds(C3DObject& o)
{
    GLPoint lo(1e300, 1e300, 1e300, 0.0), hi(-1e300, -1e300, -1e300, 0.0);
    for (const GLPoint& v : o.m_Vertices) {
        lo = GLPoint(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z), 0.0);
        hi = GLPoint(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z), 0.0);
    }
    // An empty mesh would otherwise keep the inverted start values; its box shrinks to the
    // object's position instead.
    if (o.m_Vertices.IsEmpty()) lo = hi = GLPoint();
    o.m_BoundsMin = lo + o.m_Position;
    o.m_BoundsMax = hi + o.m_Position;
    o.m_BoundsMin.w = o.m_BoundsMax.w = 0.0;
}

// The stock box as a triangle soup, top at z = 0.
void BuildStockMesh(C3DObject& s, const GLPoint& m, const GLPoint& M, double thickness)
{
    s.m_Vertices.RemoveAll();
    s.m_Indices.RemoveAll();
    const double z0 = -thickness, z1 = 0.0;
    // Corners 0 to 3 are the bottom and 4 to 7 the top, both counter-clockwise seen from above and
    // starting at the minimum corner.
    const GLPoint c[8] = {{m.x, m.y, z0, 0}, {M.x, m.y, z0, 0}, {M.x, M.y, z0, 0},
                          {m.x, M.y, z0, 0}, {m.x, m.y, z1, 0}, {M.x, m.y, z1, 0},
                          {M.x, M.y, z1, 0}, {m.x, M.y, z1, 0}};
    // Every triangle is wound counter-clockwise seen from outside, so the normals point out of the
    // stock.
    static const int faces[12][3] = {{4, 5, 6}, {4, 6, 7}, {0, 2, 1}, {0, 3, 2},
                                     {0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5},
                                     {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& f : faces)
        for (int k : f) s.m_Vertices.Add(c[k]);
}

void AddTriangle(CArray<GLPoint>& out, const GLPoint& a, const GLPoint& b, const GLPoint& c)
{
    out.Add(a);
    out.Add(b);
    out.Add(c);
}

GLPoint AtFloor(GLPoint p, double zf)
{
    p.z = zf;
    return p;
}

}  // namespace

CCutSimMap::CCutSimMap() : m_Clock(SteadyMilliseconds) {}

CCutSimMap::~CCutSimMap()
{
    m_pMapper.reset();
}

// Any other type gives the coarsest mesh. A block has the square of this number as vertices: type
// 3 means 4096 vertices and 63 * 63 * 2 = 7938 triangles.
int CCutSimMap::SamplesPerEdge(int resolutionType)
{
    switch (resolutionType) {
        case 1:
            return 16;
        case 2:
            return 32;
        case 3:
            return 64;
        default:
            return 8;
    }
}

// Takes the stock's minimum and maximum corner. The old renderer and blocks go before the size is
// checked, so a stock without width or height leaves an empty simulation. Without a working
// renderer no grid is started either.
void CCutSimMap::Init(GLPoint m, GLPoint M)
{
    Log("Initializing Map Blocks.!");
    m_Stock.m_Outline.RemoveAll();
    m_Stock.m_Outline.Add(GLPoint(m.x, m.y, 0, 0));
    m_Stock.m_Outline.Add(GLPoint(m.x, M.y, 0, 0));
    m_Stock.m_Outline.Add(GLPoint(M.x, M.y, 0, 0));
    m_Stock.m_Outline.Add(GLPoint(M.x, m.y, 0, 0));
    m_Stock.m_Axis = GLPoint(0, 0, -1, 0);
    m_Stock.m_Position = GLPoint();
    m_Width = M.x - m.x;
    m_Height = M.y - m.y;
    double thickness = M.z - m.z;
    // The negated test also catches a NaN thickness.
    if (!(thickness > 0.0)) thickness = 5.0;
    m_Min = m;
    m_Max = M;
    m_pMapper.reset();
    DeleteBlocks();
    m_bPreparing = false;
    m_Progress = 0.0;
    // Every block index divides by the stock's width and height.
    if (!(m_Width > 0.0) || !(m_Height > 0.0) || !std::isfinite(m_Width) ||
        !std::isfinite(m_Height)) {
        Log("Simulation stock has no width or height.");
        return;
    }
    // The mesh and its bounds have to be ready before the renderer is opened on the stock below.
    BuildStockMesh(m_Stock, m, M, thickness);
    ComputeBounds(m_Stock);
    m_Stock.MarkForRebuild();

    auto create = tessarin::GetCutSimServices().CreateRenderer;
    if (!create) return;
    m_pMapper = create();
    if (!m_pMapper) return;
    m_pMapper->OpenChannel(&m_Stock, GLPoint(0, 0, -1, 0), m_Resolution);
    if (!m_pMapper->IsOpen()) {
        m_pMapper.reset();
        return;
    }
    m_pMapper->ReleaseCurrent();
    // The tool body's display list belonged to the renderer before this one.
    m_ToolBody.m_ListId = 0;
    m_ToolBody.MarkForRebuild();
    Log("Completed Init!");
    // Runs the first time slice at once; later calls of CutAt do the remaining ones.
    PrepareGrid(true);
    Log("Grid Prep Begins.");
}

// Builds blocks row by row for about 100 ms per call and remembers the next row and column.
// UpdateBlocksAround finds a block by row * kGrid + column, so blocks must be added in exactly
// this order.
void CCutSimMap::PrepareGrid(bool restart)
{
    if (restart) m_PrepRow = m_PrepColumn = 0;
    m_bPreparing = true;
    const unsigned long start = m_Clock();
    // The unsigned difference stays right even when the millisecond count wraps round between the
    // two readings.
    auto sliceOver = [&] { return m_Clock() - start > 100; };
    // Asked before every row and every block, so switching the simulation off during the
    // preparation drops the partial grid instead of finishing it.
    auto switchedOff = [&] {
        if (SimulationOn()) return false;
        DeleteBlocks();
        m_bPreparing = false;
        m_Progress = 0.0;
        return true;
    };
    const double bw = (m_pMapper ? m_pMapper->ExtentX() : m_Width) / kGrid;
    const double bh = (m_pMapper ? m_pMapper->ExtentY() : m_Height) / kGrid;
    while (m_PrepRow < kGrid) {
        if (switchedOff()) return;
        if (sliceOver()) {
            // The row is built again from its first column: what it already has goes, so
            // the grid stays row-major.
            const size_t rowStart = static_cast<size_t>(m_PrepRow) * kGrid;
            if (m_Blocks.size() > rowStart) {
                for (size_t i = rowStart; i < m_Blocks.size(); ++i)
                    if (m_Blocks[i]->m_ListId) m_StaleLists.push_back(m_Blocks[i]->m_ListId);
                m_Blocks.resize(rowStart);
                m_Progress = static_cast<double>(m_Blocks.size()) / kBlocks;
            }
            m_PrepColumn = 0;
            return;
        }
        for (int col = m_PrepColumn; col < kGrid; ++col) {
            if (switchedOff()) return;
            auto block = std::make_unique<CSimBlock>();
            // Counted from the stock's minimum corner, not in world coordinates; Draw moves the
            // whole grid to m_Min.
            block->m_Origin = GLPoint(col * bw, m_PrepRow * bh, 0, 0);
            CString line;
            line.Format("BlockSize %.2f %d", bw, col);
            Log(line);
            BuildBlockMesh(*block, m_ResolutionType, bw, bh);
            // Tells BlockTriangles which sides lie on the grid's border and need a wall. A corner
            // block gets two flags, an inner block none.
            WORD flags = 0;
            if (col == 0) flags |= CSimBlock::kFirstColumn;
            if (col == kGrid - 1) flags |= CSimBlock::kLastColumn;
            if (m_PrepRow == 0) flags |= CSimBlock::kFirstRow;
            if (m_PrepRow == kGrid - 1) flags |= CSimBlock::kLastRow;
            block->m_EdgeFlags = flags;
            m_Blocks.push_back(std::move(block));
            m_Progress = static_cast<double>(m_Blocks.size()) / kBlocks;
            if (sliceOver()) {
                // Resumes behind the block just built. After column 31 that is column 0 of the
                // next row, and after the last row the preparation ends here without another call.
                m_PrepColumn = col + 1;
                if (m_PrepColumn == kGrid) {
                    ++m_PrepRow;
                    m_PrepColumn = 0;
                }
                if (m_PrepRow == kGrid) m_bPreparing = false;
                return;
            }
        }
        ++m_PrepRow;
        m_PrepColumn = 0;
    }
    m_bPreparing = false;
}

void CCutSimMap::BuildBlockMesh(CSimBlock& block, int resolutionType, double bw, double bh)
{
    // Dividing by e - 1 puts the last sample on the block's far edge, where the next block starts.
    // With 8 samples and a width of 14 the step is 2 and sample 7 lies at 14, so neighbours share
    // their border positions.
    const int e = SamplesPerEdge(resolutionType);
    block.m_Vertices.SetSize(e * e);
    block.m_Triangles.RemoveAll();
    for (int i = 0; i < e; ++i)
        for (int j = 0; j < e; ++j)
            block.m_Vertices[i * e + j] =
                block.m_Origin + GLPoint(bw / (e - 1) * j, bh / (e - 1) * i, 0, 0);
    block.m_Triangles.SetSize(0, 6 * (e - 1) * (e - 1));
    for (int i = 0; i < e - 1; ++i) {
        for (int j = 0; j < e - 1; ++j) {
            const int f = i * e + j;
            // Two triangles per cell, split along the diagonal from f to f + e + 1 and both
            // counter-clockwise from above, so their normals point up.
            for (int k : {f + e, f, f + e + 1, f + e + 1, f, f + 1}) block.m_Triangles.Add(k);
        }
    }
}

// An index outside the table keeps the present tool.
void CCutSimMap::SetTool(int index)
{
    if (index < 0 || index >= g_ToolTable.GetSize()) return;
    m_Tool = g_ToolTable[index];
    m_ToolIndex = index;
    // Only lengths are scaled; the taper is an angle. Each call starts again from the table's
    // record, so the factor is not applied twice.
    const double f = tessarin::ToolSizeFactor(m_Tool.m_bMetric, g_bMetric != 0);
    for (double* v : {&m_Tool.m_CornerRadius, &m_Tool.m_BottomFlat, &m_Tool.m_Diameter,
                      &m_Tool.m_FluteLength, &m_Tool.m_StepOver, &m_Tool.m_DepthPerPass})
        *v *= f;
    m_ToolBody.m_Vertices.RemoveAll();
    m_ToolBody.m_Indices.RemoveAll();
    m_ToolBody.m_Normals.RemoveAll();
    m_ToolBody.m_Edges.RemoveAll();
    if (auto build = tessarin::GetCutSimServices().BuildCutterMesh) build(&m_ToolBody, m_Tool);
    m_ToolBody.m_Position = GLPoint();
    // The bounds include the object's position, which is why that is reset first.
    ComputeBounds(m_ToolBody);
    m_ToolBody.MarkForRebuild();
}

// While the grid is being prepared, each call does one time slice and leaves the positions in the
// list, so the caller can pass them again. They are removed only after they were cut.
void CCutSimMap::CutAt(CArray<GLPoint>& positions)
{
    if (m_bPreparing) {
        PrepareGrid(false);
        return;
    }
    if (!m_pMapper) return;
    m_pMapper->SetOrtho();
    const GLPoint own = m_ToolBody.m_Position;
    // All positions are drawn before the depth is read, so one reading serves the whole batch, and
    // the blocks are sampled only after it.
    for (const GLPoint& p : positions) {
        m_ToolBody.m_Position = p;
        m_pMapper->DrawObjectFlat(&m_ToolBody, nullptr);
    }
    m_ToolBody.m_Position = own;
    m_pMapper->ReadDepth();
    m_pMapper->ReleaseCurrent();
    for (const GLPoint& p : positions) UpdateBlocksAround(p);
    positions.RemoveAll();
}

void CCutSimMap::UpdateBlocksAround(const GLPoint& p)
{
    // The stock's top is at z = 0, so a tool tip at or above it cuts nothing. A NaN height is
    // turned away as well.
    if (!m_pMapper || !(p.z < 0.0)) return;
    if (!(m_Width > 0.0) || !(m_Height > 0.0)) return;
    const double half = m_Tool.m_Diameter / 2;
    const double flank = std::fabs(std::tan(m_Tool.m_Taper * 3.1415926538 / 180) * p.z);
    // Radius of the tool where it passes the stock's top. With a taper of 30 degrees, z at -4 and
    // diameter 6, the flank adds 2.31: a V bit without corner radius gets 2.31, never more than
    // its half diameter of 3, and another tapered tool gets 5.31.
    double r = half;
    if (m_Tool.m_ToolType == tessarin::kVBit)
        r = std::min(flank + m_Tool.m_CornerRadius, half);
    else if (m_Tool.m_Taper > 0.0)
        r = flank + half;
    // One depth pixel more: a block whose border samples stand on the tool's edge shares them
    // with the block beside it, and both must read them again or the solid cracks there.
    if (m_Resolution > 0) r += std::max(m_Width, m_Height) / m_Resolution;
    // On a stock 320 wide a block is 10 wide. A tool 100 from the edge with r = 4 reaches from 96
    // to 104, which is columns 9 to 10.
    const int c0 = GridIndex(p.x - r - m_Min.x, m_Width);
    const int c1 = GridIndex(p.x + r - m_Min.x, m_Width);
    const int r0 = GridIndex(p.y - r - m_Min.y, m_Height);
    const int r1 = GridIndex(p.y + r - m_Min.y, m_Height);
    // The limits bring indices of -1 and 32 back to the grid; a tool wholly beyond one side leaves
    // an empty range.
    for (int row = std::max(r0, 0); row <= std::min(r1, kGrid - 1); ++row) {
        for (int col = std::max(c0, 0); col <= std::min(c1, kGrid - 1); ++col) {
            const size_t i = static_cast<size_t>(row) * kGrid + col;
            if (i >= m_Blocks.size()) continue;
            CSimBlock& b = *m_Blocks[i];
            m_pMapper->SampleCell(col, row, b.m_Vertices.GetData(), b.m_Vertices.GetSize(),
                                  m_ResolutionType);
            b.m_bDirty = 1;
        }
    }
}

void CCutSimMap::Reset()
{
    m_pMapper.reset();
    DeleteBlocks();
    m_bPreparing = false;
    m_Progress = 0.0;
    m_PrepRow = m_PrepColumn = 0;
}

// Makes no OpenGL calls: the list ids are set aside for Draw, so blocks can be dropped from places
// where the view is not being drawn.
void CCutSimMap::DeleteBlocks()
{
    for (const auto& b : m_Blocks)
        if (b->m_ListId) m_StaleLists.push_back(b->m_ListId);
    m_Blocks.clear();
}

void CCutSimMap::DeleteStaleLists()
{
    for (UINT id : m_StaleLists) glDeleteLists(id, 1);
    m_StaleLists.clear();
}

void CCutSimMap::Draw()
{
    DeleteStaleLists();
    if (m_Blocks.size() < kBlocks && m_bPreparing) {
        CString line;
        line.Format("Grid preparation %d of 1024 blocks", BlockCount());
        Log(line);
    }
    // Covers the blending, depth and material state changed below, so the view gets its own
    // settings back at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT);
    glPushMatrix();
    glTranslated(m_Min.x, m_Min.y, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
    // The view tracks the current colour as material; the stock has its own.
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    // Larger depth values win here, the opposite of OpenGL's default.
    glDepthFunc(GL_GREATER);
    const float ambient[4] = {0, 0, 0, 1}, diffuse[4] = {0.02f, 0.02f, 0.02f, 1};
    const float specular[4] = {0.4f, 0.4f, 0.4f, 1}, emission[4] = {0.01f, 0.01f, 0.01f, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glMaterialf(GL_FRONT, GL_SHININESS, 9.984f);
    for (const auto& b : m_Blocks) {
        // Either branch draws the block once, since BuildBlockList also calls the list it has just
        // made.
        if (!b->m_bHasList || b->m_bDirty || !b->m_ListId)
            BuildBlockList(*b);
        else
            glCallList(b->m_ListId);
    }
    glPopMatrix();
    glPopAttrib();
}

// Turns the block's height field into a closed solid down to the floor zf. Samples below the floor
// are lifted to it.
void CCutSimMap::BlockTriangles(const CSimBlock& block, double zf, CArray<GLPoint>& out)
{
    const CArray<GLPoint>& v = block.m_Vertices;
    const CArray<int>& t = block.m_Triangles;
    const int n = v.GetSize();
    auto raised = [&](int i) {
        GLPoint p = v[i];
        if (p.z <= zf) p.z = zf;
        return p;
    };
    // Top; a triangle wholly at the floor is where the tool cut through.
    CArray<GLPoint> top;
    for (int k = 0; k + 2 < t.GetSize(); k += 3) {
        if (t[k] < 0 || t[k + 1] < 0 || t[k + 2] < 0 || t[k] >= n || t[k + 1] >= n || t[k + 2] >= n)
            continue;
        const GLPoint a = raised(t[k]), b = raised(t[k + 1]), c = raised(t[k + 2]);
        // The exact comparison works because raised() assigns zf itself to such points.
        if (a.z == zf && b.z == zf && c.z == zf) continue;
        AddTriangle(top, a, b, c);
    }
    out.Append(top);

    // Walls where the block meets the grid's border.
    const int e = static_cast<int>(std::lround(std::sqrt(double(n))));
    if (e >= 2 && e * e == n) {
        // Walks one border from sample first in the given step: 1 along a row, e along a column.
        // Direction forward sets the winding so that the wall faces outwards. A triangle whose
        // upper corner is already on the floor would have no area and is left out.
        auto wall = [&](int first, int step, bool forward) {
            for (int k = 0; k + 1 < e; ++k) {
                const GLPoint p = raised(first + k * step), q = raised(first + (k + 1) * step);
                const GLPoint pf = AtFloor(p, zf), qf = AtFloor(q, zf);
                if (forward) {
                    if (p.z > zf) AddTriangle(out, p, pf, qf);
                    if (q.z > zf) AddTriangle(out, p, qf, q);
                } else {
                    if (p.z > zf) AddTriangle(out, pf, p, qf);
                    if (q.z > zf) AddTriangle(out, qf, p, q);
                }
            }
        };
        if (block.m_EdgeFlags & CSimBlock::kFirstRow) wall(0, 1, true);
        if (block.m_EdgeFlags & CSimBlock::kLastRow) wall((e - 1) * e, 1, false);
        if (block.m_EdgeFlags & CSimBlock::kFirstColumn) wall(0, e, false);
        if (block.m_EdgeFlags & CSimBlock::kLastColumn) wall(e - 1, e, true);
    }

    // Bottom: the top again, flat and turned over.
    for (int k = 0; k + 2 < top.GetSize(); k += 3)
        AddTriangle(out, AtFloor(top[k + 1], zf), AtFloor(top[k], zf), AtFloor(top[k + 2], zf));
}

void CCutSimMap::BuildBlockList(CSimBlock& block)
{
    // With a floor at 0 the uncut surface at z = 0 would count as cut through and disappear.
    if (m_FloorDepth == 0.0) m_FloorDepth = -1.0;
    // An existing id is used again and glNewList replaces its content. If glGenLists fails, the id
    // stays 0 and Draw comes back here on the next frame.
    if (!block.m_ListId) block.m_ListId = glGenLists(1);
    block.m_bDirty = 0;
    block.m_bHasList = 1;
    CArray<GLPoint> tris;
    BlockTriangles(block, m_FloorDepth, tris);
    glNewList(block.m_ListId, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (int k = 0; k + 2 < tris.GetSize(); k += 3) {
        // One flat normal per triangle; its direction follows from the winding chosen in
        // BlockTriangles.
        GLPoint n = Cross(tris[k + 1] - tris[k], tris[k + 2] - tris[k]);
        n.Normalize();
        glNormal3d(n.x, n.y, n.z);
        for (int i = 0; i < 3; ++i) glVertex3d(tris[k + i].x, tris[k + i].y, tris[k + i].z);
    }
    glEnd();
    glEndList();
    // GL_COMPILE only records the list, so the block still has to be drawn for this frame.
    glCallList(block.m_ListId);
}
