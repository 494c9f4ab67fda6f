#include "companion/document/RefNodes.h"

#include <lz4.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Archive.h"
#include "platform/core/Paths.h"

namespace {

flann::IndexParams TreeParams()
{
    flann::KDTreeIndexParams params(1);
    // Without it FLANN saves the tree alone, which cannot be loaded again
    // over the one-point dataset.
    params["save_dataset"] = true;
    return params;
}

CString NodeFilePath()
{
    return platform::JoinPath(platform::JoinPath(g_PlumoWorkFolder, "TempData"), "Node.tree");
}

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const CString& path, std::vector<char>& bytes)
{
    std::ifstream in(static_cast<const char*>(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Whether a stored block is what FLANN's save writes for a two-column double
// k-d tree of rows points: its header, then LZ4 blocks that decompress whole,
// then the 0 that ends them at the block's end. Nothing in it is handed to FLANN.
bool PlausibleIndexBlock(const std::vector<char>& block, int rows)
{
    flann::IndexHeaderStruct head;
    if (block.size() < sizeof head) return false;
    std::memcpy(&head, block.data(), sizeof head);
    if (std::strncmp(head.signature, "FLANN_INDEX_v", 13) != 0) return false;
    // The two kinds are compared as the stored numbers: a damaged block may
    // hold a value no enumerator has, which must not be loaded as the enum.
    std::underlying_type_t<flann::flann_datatype_t> dataType;
    std::underlying_type_t<flann::flann_algorithm_t> indexType;
    static_assert(sizeof dataType == sizeof head.data_type && sizeof indexType == sizeof head.index_type);
    std::memcpy(&dataType, block.data() + offsetof(flann::IndexHeaderStruct, data_type), sizeof dataType);
    std::memcpy(&indexType, block.data() + offsetof(flann::IndexHeaderStruct, index_type), sizeof indexType);
    if (dataType != flann::FLANN_FLOAT64 || indexType != flann::FLANN_INDEX_KDTREE ||
        head.rows != static_cast<size_t>(rows) || head.cols != 2 || head.compression != 1)
        return false;
    size_t at = sizeof head;
    size_t compressed = head.first_block_size;
    constexpr int kBlockBytes = 64 * 1024;
    std::vector<char> buffers(2 * kBlockBytes);
    LZ4_streamDecode_t stream;
    LZ4_setStreamDecode(&stream, nullptr, 0);
    for (int half = 0;; half ^= 1) {
        if (compressed > block.size() - at ||
            compressed > static_cast<size_t>(LZ4_compressBound(kBlockBytes)))
            return false;
        const int made = LZ4_decompress_safe_continue(&stream, block.data() + at,
                                                      buffers.data() + half * kBlockBytes,
                                                      static_cast<int>(compressed), kBlockBytes);
        if (made <= 0) return false;
        at += compressed;
        // Each later block has its size in front; a size of 0 ends the blocks.
        if (block.size() - at < sizeof compressed) return false;
        std::memcpy(&compressed, block.data() + at, sizeof compressed);
        at += sizeof compressed;
        if (compressed == 0) return at == block.size();
    }
}

}  // namespace

const zarn::RuntimeClass CRefNodes::classCRefNodes("CRefNodes", 1, &CRefNodes::CreateObject);

zarn::SerialObject* CRefNodes::CreateObject()
{
    return new CRefNodes;
}

CRefNodes::CRefNodes() : m_Dataset(m_DatasetData, 1, 2), m_Query(m_QueryData, 1, 2) {}

CRefNodes::~CRefNodes()
{
    FreeIndex();
}

int CRefNodes::RebuildIndex()
{
    BuildIndex();
    return 0;
}

void CRefNodes::BuildIndex()
{
    FreeIndex();
    try {
        m_pIndex = new Index(m_Dataset, TreeParams());
        m_pIndex->buildIndex();
    } catch (const std::exception&) {
        delete m_pIndex;
        m_pIndex = nullptr;
        return;
    }
    m_SlotPoints.assign(m_DatasetData, m_DatasetData + 2);
    RefNode origin(GLPoint(), nodeOrigin);
    origin.onElement = false;
    AppendNode(origin);
}

void CRefNodes::ExactIndexStale()
{
    delete m_pExact;
    m_pExact = nullptr;
}

bool CRefNodes::EnsureExactIndex()
{
    if (m_pExact) return true;
    const size_t rows = m_SlotPoints.size() / 2;
    if (!m_pIndex || rows != m_pIndex->size()) return false;
    // Not reordered: FLANN's indices stay the slots, and the points stay in
    // m_SlotPoints, which only changes after the index is let go.
    try {
        m_pExact = new Index(flann::Matrix<double>(m_SlotPoints.data(), rows, 2),
                             flann::KDTreeSingleIndexParams(10, false));
        m_pExact->buildIndex();
    } catch (const std::exception&) {
        ExactIndexStale();
        return false;
    }
    return true;
}

int CRefNodes::AddNode(const GLPoint& p, int id)
{
    RefNode node(p, nodeFree);
    node.contourIndex = id;
    node.elementIndex = -1;
    node.onElement = false;
    return AddPointNode(node);
}

int CRefNodes::AddPointNode(const RefNode& node)
{
    if (!m_pIndex) return -1;
    flann::Matrix<double> row(new double[2]{node.point.x, node.point.y}, 1, 2);
    try {
        m_pIndex->addPoints(row, 2.0f);
    } catch (const std::exception&) {
        delete[] row.ptr();
        return -1;
    }
    m_PointBuffers.push_back(row);
    ExactIndexStale();
    m_SlotPoints.push_back(node.point.x);
    m_SlotPoints.push_back(node.point.y);
    const int slot = static_cast<int>(m_pIndex->size()) - 1;
    if (slot >= m_Nodes.GetSize())
        AppendNode(node);
    else
        m_Nodes[slot] = node;
    return slot;
}

void CRefNodes::AppendNode(const RefNode& node)
{
    const int position = m_Nodes.Add(node);
    if (VCadObject* e = node.element) {
        // A loaded node was registered as it was resolved: once is enough.
        if (e->extraInts.empty() || e->extraInts.back() != position)
            e->extraInts.push_back(position);
        m_Nodes[position].contourIndex = e->contourIndex;
        m_Nodes[position].elementIndex = e->elementIndex;
    }
}

std::vector<RefNode> CRefNodes::FindNearest(const GLPoint& p, int k)
{
    std::vector<RefNode> result;
    if (!m_pIndex || k <= 0) return result;
    m_QueryData[0] = p.x;
    m_QueryData[1] = p.y;
    if (!EnsureExactIndex()) return result;
    const size_t points = m_pExact->size();
    const size_t kk = static_cast<size_t>(k) < points ? static_cast<size_t>(k) : points;
    if (kk == 0) return result;
    // Nodes at the same distance come in slot order: which of them the search
    // meets first must not decide which one a snap takes, nor differ between
    // a built and a loaded index. A tie at the k-th place therefore asks for
    // more until the tie is wholly inside.
    size_t asked = kk < points ? kk + 1 : points;
    for (;;) {
        try {
            m_pExact->knnSearch(m_Query, m_ResultIndices, m_ResultDistances, asked,
                                flann::SearchParams(flann::FLANN_CHECKS_UNLIMITED, 0, true));
        } catch (const std::exception&) {
            return result;
        }
        if (m_ResultIndices.empty() || m_ResultDistances.empty()) return result;
        const std::vector<double>& d = m_ResultDistances[0];
        if (asked >= points || d.size() < asked || d[asked - 1] > d[kk - 1]) break;
        asked = asked * 2 < points ? asked * 2 : points;
    }
    const std::vector<int>& hits = m_ResultIndices[0];
    const std::vector<double>& dists = m_ResultDistances[0];
    std::vector<size_t> order;
    for (size_t h = 0; h < hits.size() && h < dists.size(); ++h) order.push_back(h);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return dists[a] != dists[b] ? dists[a] < dists[b] : hits[a] < hits[b];
    });
    if (order.size() > kk) order.resize(kk);
    for (const size_t h : order) {
        const int i = hits[h];
        if (i < 0 || i >= m_Nodes.GetSize()) continue;
        RefNode& n = m_Nodes[i];
        // An element the drawing no longer holds has no place in the answer,
        // though the refresh has unbound the node.
        const bool bound = n.onElement && n.element && n.type != nodeOrigin && m_pDrawing;
        RefreshNode(n);
        if (bound && !n.onElement) continue;
        n.distance = dists[h] > 0.0 ? std::sqrt(dists[h]) : 0.0;
        if (n.onElement) {
            if (!ResolveNode(n, i)) continue;
            const int layer = n.element->layer;
            if (layer > 254 || layer < 0) continue;
            if (m_pDrawing && !m_pDrawing->IsLayerEnabled(layer)) continue;
            if (!n.element->owner) continue;
        }
        if (n.type == nodeJoint && DocumentToolMode() != 0) continue;
        result.push_back(n);
    }
    return result;
}

void CRefNodes::FreeIndex()
{
    ExactIndexStale();
    m_SlotPoints.clear();
    for (flann::Matrix<double>& m : m_PointBuffers) delete[] m.ptr();
    m_PointBuffers.clear();
    delete m_pIndex;
    m_pIndex = nullptr;
    m_Nodes.RemoveAll();
}

bool CRefNodes::ResolveNode(RefNode& node, int position)
{
    if (node.element) return true;
    if (!m_pDrawing) return false;
    VCadContour* c = m_pDrawing->GetContour(node.contourIndex);
    if (!c || node.elementIndex < 0 || node.elementIndex >= c->GetCount()) return false;
    VCadObject* e = c->GetObject(node.elementIndex);
    if (!e) return false;
    node.element = e;
    e->owner = c;
    e->extraInts.push_back(position);
    return true;
}

void CRefNodes::RefreshNode(RefNode& node)
{
    if (node.type == nodeOrigin || !node.onElement || !node.element || !m_pDrawing) return;
    VCadObject* e = node.element;
    if (node.contourIndex < 0 || node.contourIndex >= m_pDrawing->GetContourCount())
        node.contourIndex = 0;
    if (m_pDrawing->GetContour(node.contourIndex) != e->owner) {
        node.contourIndex = m_pDrawing->IndexOfContour(e->owner);
        e->contourIndex = node.contourIndex;
        if (node.contourIndex == -1) node.onElement = false;
    }
    // Without an owner there is no element list to look in.
    if (!e->owner) return;
    if (node.elementIndex < 0 || node.elementIndex >= e->owner->GetCount()) node.elementIndex = 0;
    if (e->owner->GetObject(node.elementIndex) != e) {
        node.elementIndex = m_pDrawing->FindObjectIndex(e->owner, e);
        e->elementIndex = node.elementIndex;
        if (node.elementIndex == -1) node.onElement = false;
    }
}

void CRefNodes::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CRefNodes::Store(CArchive& ar)
{
    std::vector<char> saved;
    if (m_pIndex) {
        const CString path = NodeFilePath();
        platform::CreateFolders(platform::FolderOf(path));
        bool ok = true;
        try {
            m_pIndex->save(static_cast<const char*>(path));
        } catch (const std::exception&) {
            ok = false;
        }
        ok = ok && ReadWholeFile(path, saved);
        std::remove(static_cast<const char*>(path));
        // Nothing goes into the archive unless the whole block can.
        if (!ok || saved.empty()) AfxThrowArchiveException(CArchiveException::genericException);
    }
    ar << static_cast<int>(saved.size());
    ar.Write(saved.data(), static_cast<UINT>(saved.size()));
    ar << m_Nodes.GetSize();
    unsigned char record[kRefNodeRecordSize];
    for (int i = 0; i < m_Nodes.GetSize(); ++i) {
        RefNode copy = m_Nodes[i];
        if (copy.onElement) RefreshNode(copy);
        PackRefNode(copy, record);
        ar.Write(record, kRefNodeRecordSize);
    }
}

void CRefNodes::Load(CArchive& ar)
{
    // Everything is read and checked before the database changes.
    int length = 0;
    ar >> length;
    if (length < 0 || static_cast<ULONGLONG>(length) + 4 > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::vector<char> saved(static_cast<size_t>(length));
    ar.ReadExact(saved.data(), static_cast<UINT>(length));
    int count = 0;
    ar >> count;
    if (count < 0 || static_cast<ULONGLONG>(count) * kRefNodeRecordSize > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::vector<RefNode> nodes;
    nodes.reserve(static_cast<size_t>(count));
    unsigned char record[kRefNodeRecordSize];
    for (int i = 0; i < count; ++i) {
        ar.ReadExact(record, kRefNodeRecordSize);
        nodes.push_back(UnpackRefNode(record));
    }
    // No index was stored: only an empty node list goes with that.
    if (length == 0) {
        if (count != 0) AfxThrowArchiveException(CArchiveException::badIndex);
        FreeIndex();
        return;
    }

    // FLANN's loader trusts its file: the block is checked here instead, and
    // the index is built again from the nodes' own points.
    if (count < 1 || !PlausibleIndexBlock(saved, count))
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<double> points;
    for (const RefNode& n : nodes) {
        if (!std::isfinite(n.point.x) || !std::isfinite(n.point.y))
            AfxThrowArchiveException(CArchiveException::badIndex);
        points.push_back(n.point.x);
        points.push_back(n.point.y);
    }

    // A fresh index over the origin with the other points added as one block.
    Index* fresh = nullptr;
    flann::Matrix<double> rest;
    try {
        fresh = new Index(m_Dataset, TreeParams());
        fresh->buildIndex();
        if (count > 1) {
            rest = flann::Matrix<double>(new double[2 * static_cast<size_t>(count - 1)],
                                         static_cast<size_t>(count - 1), 2);
            std::copy(points.begin() + 2, points.end(), rest.ptr());
            fresh->addPoints(rest, 2.0f);
        }
    } catch (const std::exception&) {
        delete fresh;
        delete[] rest.ptr();
        AfxThrowArchiveException(CArchiveException::badIndex);
    }

    FreeIndex();
    m_pIndex = fresh;
    if (rest.ptr()) m_PointBuffers.push_back(rest);
    m_SlotPoints.assign(m_DatasetData, m_DatasetData + 2);
    m_SlotPoints.insert(m_SlotPoints.end(), points.begin() + 2, points.end());
    for (RefNode& n : nodes) {
        n.element = nullptr;
        ResolveNode(n, m_Nodes.GetSize());
        AppendNode(n);
    }
}
