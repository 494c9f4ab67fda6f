// The stored form of a mechanism object in project files.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ObjectBlockIO.h"

namespace {

// Records up to version 2000 hold this many contours with no count in front, so the reader has to
// supply the number.
constexpr int kContoursOfVersion2000 = 250;
constexpr ULONGLONG kMaxFirstCount = 100000;
// Four doubles: x, y, z and w.
constexpr size_t kPointBytes = 32;
// Four 32-bit integers: two vertex and two face numbers.
constexpr size_t kEdgeBytes = 16;
// Smallest stored link entry: a one-byte string length, kind and index.
constexpr size_t kMinLinkBytes = 1 + 4 + 4;

constexpr size_t kBlockABytes =
    ObjectBlock392::kSize + ObjectBlock1760::kSize + ObjectBlock4384::kSize;
constexpr size_t kBlockBBytes = ObjectBlock5816::kSize + ObjectDecorationBlock::kSize;
// The blocks must stay at 5312 and 2696 bytes. A field added or resized without keeping the total
// would shift everything behind it in existing project files, so the build stops here.
static_assert(kBlockABytes == 5704 - 392 && kBlockBBytes == 8512 - 5816);

// A broken record: the reader drops it whole.
struct BadRecord {};

// Uses the same encoder as the parameter blocks. Callers name std::int32_t explicitly where the
// stored width must not depend on the argument's type.
template <class T>
void Put(std::vector<BYTE>& out, T v)
{
    ObjectBlockEncoder enc(out);
    enc(v);
}

void PutPoint(std::vector<BYTE>& out, const GLPoint& p)
{
    Put(out, p.x);
    Put(out, p.y);
    Put(out, p.z);
    Put(out, p.w);
}

// Writes the count and then the raw doubles, growing the buffer once for the whole array: 3 points
// take 4 + 96 = 100 bytes. RecordReader::Points reads the same layout.
void PutPoints(std::vector<BYTE>& out, const CArray<GLPoint>& a)
{
    Put<std::int32_t>(out, a.GetSize());
    size_t pos = out.size();
    out.resize(pos + static_cast<size_t>(a.GetSize()) * kPointBytes);
    BYTE* dst = out.data() + pos;
    for (int i = 0; i < a.GetSize(); ++i) {
        const GLPoint& p = a[i];
        for (double v : {p.x, p.y, p.z, p.w}) {
            std::memcpy(dst, &v, sizeof v);
            dst += sizeof v;
        }
    }
}

void PutInts(std::vector<BYTE>& out, const CArray<int>& a)
{
    Put<std::int32_t>(out, a.GetSize());
    for (int i = 0; i < a.GetSize(); ++i) Put<std::int32_t>(out, a[i]);
}

// Bytes waiting in buf must go out before anything is written straight to the archive, or the two
// would change order in the file. Clearing keeps the capacity for the next part.
void Flush(CArchive& ar, std::vector<BYTE>& buf)
{
    if (!buf.empty()) ar.Write(buf.data(), static_cast<UINT>(buf.size()));
    buf.clear();
}

// A name goes directly to the archive while the numbers go through buf, hence the flush before
// each name. The numbers of the last link stay in buf for the caller to flush.
void PutLinks(CArchive& ar, std::vector<BYTE>& buf, const CSlaveLinkArray& links)
{
    Put<std::int32_t>(buf, links.GetSize());
    for (int i = 0; i < links.GetSize(); ++i) {
        Flush(ar, buf);
        ar << links[i].m_Name;
        Put<std::int32_t>(buf, links[i].m_Kind);
        Put<std::int32_t>(buf, links[i].m_Index);
    }
}

// ---- reading ----

class RecordReader {
public:
    explicit RecordReader(CArchive& ar) : m_ar(ar) {}

    // Reads n bytes, refusing any that the file does not hold.
    std::vector<BYTE> Bytes(ULONGLONG n)
    {
        // Tested before the vector is created, so a damaged length cannot cause a huge allocation.
        if (n > m_ar.BytesLeft()) throw BadRecord{};
        std::vector<BYTE> b(static_cast<size_t>(n));
        if (n) m_ar.ReadExact(b.data(), static_cast<UINT>(n));
        return b;
    }
    std::int32_t Int()
    {
        std::int32_t v;
        m_ar >> v;
        return v;
    }
    double Double()
    {
        double v;
        m_ar >> v;
        return v;
    }
    GLPoint Point()
    {
        GLPoint p;
        p.x = Double();
        p.y = Double();
        p.z = Double();
        p.w = Double();
        return p;
    }
    // A count of items of at least itemBytes each; negative reads nothing.
    int Count(size_t itemBytes)
    {
        std::int32_t n = Int();
        if (n <= 0) return 0;
        // A claim of 1000 points needs 32000 bytes; with 20000 left the record is refused before
        // any array grows. The product is formed in 64 bits, so a large count cannot wrap round
        // and pass.
        if (static_cast<ULONGLONG>(n) * itemBytes > m_ar.BytesLeft()) throw BadRecord{};
        return n;
    }
    // Appends n points behind those already in the array. The bytes are fetched and checked before
    // the array is enlarged.
    void Points(CArray<GLPoint>& a, int n)
    {
        std::vector<BYTE> b = Bytes(static_cast<ULONGLONG>(n) * kPointBytes);
        ObjectBlockDecoder dec(b.data(), b.size());
        int base = a.GetSize();
        a.SetSize(base + n);
        for (int i = 0; i < n; ++i) {
            GLPoint& p = a[base + i];
            dec(p.x);
            dec(p.y);
            dec(p.z);
            dec(p.w);
        }
    }
    void Points(CArray<GLPoint>& a) { Points(a, Count(kPointBytes)); }
    void Ints(CArray<int>& a)
    {
        int n = Count(4);
        std::vector<BYTE> b = Bytes(static_cast<ULONGLONG>(n) * 4);
        ObjectBlockDecoder dec(b.data(), b.size());
        a.SetSize(a.GetSize() + n);
        for (int i = a.GetSize() - n; i < a.GetSize(); ++i) {
            std::int32_t v;
            dec(v);
            a[i] = v;
        }
    }
    // The four fields must be decoded in the order WriteRecord puts them.
    void Edges(CArray<MeshEdge>& a)
    {
        int n = Count(kEdgeBytes);
        std::vector<BYTE> b = Bytes(static_cast<ULONGLONG>(n) * kEdgeBytes);
        ObjectBlockDecoder dec(b.data(), b.size());
        a.SetSize(a.GetSize() + n);
        for (int i = a.GetSize() - n; i < a.GetSize(); ++i) {
            dec(a[i].vertexA);
            dec(a[i].vertexB);
            dec(a[i].faceA);
            dec(a[i].faceB);
        }
    }
    // Names vary in length, so links are read one at a time. The count is checked only against the
    // smallest possible entry; the reads themselves find a file that ends too early.
    void Links(CSlaveLinkArray& a)
    {
        int n = Count(kMinLinkBytes);
        for (int i = 0; i < n; ++i) {
            CSlaveLink link;
            CString name;
            m_ar >> name;
            link.m_Name = name;
            link.m_Kind = Int();
            link.m_Index = Int();
            a.Add(link);
        }
    }
    void Contour(CPolylineList& list, int index) { Points(*list.GetPolyline(index)); }
    CArchive& Archive() { return m_ar; }

private:
    CArchive& m_ar;
};

// Decodes one block at pos and moves pos past it. The calls must follow the order of the blocks in
// the file, and bytes must hold at least kSize more from pos.
template <class Block>
void DecodeBlock(Block& block, const std::vector<BYTE>& bytes, size_t& pos)
{
    ObjectBlockDecoder dec(bytes.data() + pos, Block::kSize);
    ExchangeBlock(dec, block);
    pos += Block::kSize;
}

}  // namespace

// ReadRecord takes the fields back in exactly this order, and no tags mark them. A field added,
// removed or moved here needs the same change there, with a new file version to tell old records
// apart.
void C3DObject::WriteRecord(CArchive& ar)
{
    // Has to happen before m_PitchPoints is written below. The service is optional; without it the
    // points go out as they are.
    if (m_Type == 31) {
        if (auto store = GetMechanismServices().StorePitchCurve) store(*this);
    }
    m_SavedBounds[0] = m_BoundsMin.x;
    m_SavedBounds[1] = m_BoundsMax.x;
    m_SavedBounds[2] = m_BoundsMin.y;
    m_SavedBounds[3] = m_BoundsMax.y;
    m_SavedBounds[4] = m_BoundsMin.z;
    m_SavedBounds[5] = m_BoundsMax.z;

    // Encoded in memory first, so a large record reaches the file in few writes;
    // the scratch buffer is kept between records.
    thread_local std::vector<BYTE> buf;
    buf.clear();
    ObjectBlockEncoder enc(buf);
    ExchangeBlock(enc, static_cast<ObjectBlock392&>(*this));
    ExchangeBlock(enc, static_cast<ObjectBlock1760&>(*this));
    ExchangeBlock(enc, static_cast<ObjectBlock4384&>(*this));
    enc(m_SavedBounds);
    ExchangeBlock(enc, static_cast<ObjectBlock5816&>(*this));
    ExchangeBlock(enc, static_cast<ObjectDecorationBlock&>(*this));
    // The name is written straight to the archive, so the blocks must be out first.
    Flush(ar, buf);

    ar << m_Name;
    PutPoint(buf, m_Axis);
    PutPoint(buf, m_Position);
    Put<std::int32_t>(buf, m_Type);
    // The third outline comes before the second; the reader's list has the same order.
    for (const CArray<GLPoint>* a : {&m_Outline, &m_Outline3, &m_Outline2, &m_PitchPoints,
                                     &m_Vertices, &m_Normals, &m_ExtraPoints})
        PutPoints(buf, *a);
    Put<std::int32_t>(buf, m_Edges.GetSize());
    for (int i = 0; i < m_Edges.GetSize(); ++i) {
        const MeshEdge& e = m_Edges[i];
        for (int v : {e.vertexA, e.vertexB, e.faceA, e.faceB}) Put<std::int32_t>(buf, v);
    }
    PutInts(buf, m_Indices);
    PutInts(buf, m_AuxIndices);
    // Each contour starts with its own 4-byte count even when empty, which is why the reader
    // checks this number against 4 bytes per contour.
    Put<std::int32_t>(buf, m_Contours.GetSize());
    for (int i = 0; i < m_Contours.GetSize(); ++i) PutPoints(buf, *m_Contours.GetPolyline(i));
    PutLinks(ar, buf, m_Slaves);
    PutLinks(ar, buf, m_AuxLinks);

    // Without a buffer there are no pixels to write, whatever the count says.
    int pixelBytes = (m_pPixels && m_PixelBytes > 0) ? m_PixelBytes : 0;
    // Zero is written for an object without an image, so the reader finds the image kind right
    // behind it.
    Put<std::int32_t>(buf, pixelBytes);
    if (pixelBytes) buf.insert(buf.end(), m_pPixels, m_pPixels + pixelBytes);
    Put<std::int32_t>(buf, m_ImageKind);
    Flush(ar, buf);
    // clear() would keep the memory for the life of the thread; swapping with an empty vector
    // releases a buffer above 16 MiB.
    if (buf.capacity() > (std::size_t{16} << 20)) std::vector<BYTE>().swap(buf);  // one huge mesh
}

// The object belongs to the unique_ptr until the record is complete, so both error paths delete
// the half-filled object. On success the caller takes ownership.
C3DObject* C3DObject::ReadRecord(CArchive& ar, int fileVersion)
{
    auto obj = std::make_unique<C3DObject>();
    RecordReader in(ar);
    try {
        // The six bounds, 48 bytes, follow the first three blocks directly, so 5312 + 48 = 5360
        // bytes are taken in one read.
        std::vector<BYTE> a = in.Bytes(kBlockABytes + sizeof obj->m_SavedBounds);
        size_t pos = 0;
        DecodeBlock(static_cast<ObjectBlock392&>(*obj), a, pos);
        DecodeBlock(static_cast<ObjectBlock1760&>(*obj), a, pos);
        DecodeBlock(static_cast<ObjectBlock4384&>(*obj), a, pos);
        ObjectBlockDecoder bounds(a.data() + pos, sizeof obj->m_SavedBounds);
        bounds(obj->m_SavedBounds);
        const double* sb = obj->m_SavedBounds;
        // The stored order pairs min and max per axis, so the even entries form the lower corner
        // and the odd ones the upper.
        obj->m_BoundsMin = GLPoint(sb[0], sb[2], sb[4], 0.0);
        obj->m_BoundsMax = GLPoint(sb[1], sb[3], sb[5], 0.0);

        std::vector<BYTE> b = in.Bytes(kBlockBBytes);
        pos = 0;
        DecodeBlock(static_cast<ObjectBlock5816&>(*obj), b, pos);
        DecodeBlock(static_cast<ObjectDecorationBlock&>(*obj), b, pos);
        // A NaN would spread through every calculation that uses the correction.
        if (std::isnan(obj->m_ShaftCorrection)) obj->m_ShaftCorrection = 0.0;
        // The raw pixel count belongs to the buffer of the run that wrote the file.
        obj->m_PixelBytes = 0;

        CString name;
        ar >> name;
        obj->m_Name = name;
        obj->m_Axis = in.Point();
        obj->m_Position = in.Point();
        obj->m_Type = in.Int();

        std::int32_t first = in.Int();
        // The cast turns a negative count into a very large one, -1 into 4294967295, so one
        // comparison refuses both. Unlike the later counts, which treat a negative number as
        // empty, this one rejects the record.
        if (static_cast<std::uint32_t>(first) > kMaxFirstCount) throw BadRecord{};
        if (static_cast<ULONGLONG>(first) * kPointBytes > ar.BytesLeft()) throw BadRecord{};
        in.Points(obj->m_Outline, first);
        for (CArray<GLPoint>* p : {&obj->m_Outline3, &obj->m_Outline2, &obj->m_PitchPoints,
                                   &obj->m_Vertices, &obj->m_Normals, &obj->m_ExtraPoints})
            in.Points(*p);
        in.Edges(obj->m_Edges);
        in.Ints(obj->m_Indices);
        in.Ints(obj->m_AuxIndices);

        // The old form differs in two places: its contours have no count, and the record ends
        // after the links, without pixels or image kind.
        const bool oldForm = fileVersion <= 2000;
        int contours = oldForm ? kContoursOfVersion2000 : in.Count(4);
        for (int i = 0; i < contours; ++i) in.Contour(obj->m_Contours, i);
        in.Links(obj->m_Slaves);
        in.Links(obj->m_AuxLinks);

        if (!oldForm) {
            int n = in.Count(1);
            // Read even when the image is then rejected, because the image kind and the next
            // record lie behind these bytes.
            std::vector<BYTE> pixels = in.Bytes(static_cast<ULONGLONG>(n));
            obj->m_ImageKind = in.Int();
            // An image object carries one grey byte per pixel: a count that
            // disagrees with the sizes gets no image at all. Bounded by the
            // count first, so the product cannot overflow.
            const long long w = obj->m_ImageWidth, h = obj->m_ImageHeight;
            // For 640 x 480 with n = 307200, n / w is 480, so h passes and the product matches
            // exactly. With one byte missing, n / w is 479 and the image is dropped while the
            // object is kept.
            if (n > 0 && w > 0 && h > 0 && w <= n && h <= n / w && w * h == n) {
                obj->m_pPixels = new BYTE[static_cast<size_t>(n)];
                std::memcpy(obj->m_pPixels, pixels.data(), pixels.size());
                obj->m_PixelBytes = n;
            }
        }
    } catch (BadRecord) {
        ShowViewMessage("Project File Error", RGB(143, 0, 0));
        return nullptr;
    } catch (CArchiveException* e) {
        e->Delete();
        ShowViewMessage("Project File Error", RGB(143, 0, 0));
        return nullptr;
    }

    // Counterpart of the store step in WriteRecord; it waits until the type and the pitch points
    // have been read.
    if (obj->m_Type == 31) {
        if (auto load = GetMechanismServices().LoadPitchCurve) load(*obj);
    }
    return obj.release();
}
