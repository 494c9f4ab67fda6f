#include "main/cam/CutPath.h"

#include <cstring>

namespace {

// Field offsets of the stored settings block; everything in between is zero.
template <class T>
void Put(BYTE* block, int offset, const T& v)
{
    std::memcpy(block + offset, &v, sizeof v);
}
template <class T>
void Get(const BYTE* block, int offset, T& v)
{
    std::memcpy(&v, block + offset, sizeof v);
}
void PutPoint(BYTE* block, int offset, const GLPoint& p)
{
    const double d[4] = {p.x, p.y, p.z, p.w};
    std::memcpy(block + offset, d, sizeof d);
}
GLPoint GetPoint(const BYTE* block, int offset)
{
    double d[4];
    std::memcpy(d, block + offset, sizeof d);
    return GLPoint(d[0], d[1], d[2], d[3]);
}

void EncodeSettings(const CutPathSettings& s, BYTE* b)
{
    std::memset(b, 0, CCutPath::kSettingsBytes);
    Put<std::int32_t>(b, 0, s.m_ToolNumber);
    Put<std::int32_t>(b, 4, s.m_Tabs);
    Put(b, 8, s.m_TabLength);
    Put(b, 16, s.m_TabHeight);
    Put(b, 24, s.m_Spindle);
    Put(b, 32, s.m_FeedRate);
    Put(b, 40, s.m_PlungeRate);
    Put(b, 48, s.m_DepthPerPass);
    Put(b, 56, s.m_ToolDiameter);
    b[64] = s.m_bClimb ? 1 : 0;
    Put<std::int32_t>(b, 68, s.m_Profile);
    Put(b, 72, s.m_Depth);
    Put(b, 80, s.m_Top);
    Put(b, 88, s.m_FinalPass);
    Put(b, 96, s.m_SafeZ);
    PutPoint(b, 104, s.m_LastPoint);
    Put(b, 168, s.m_ToolTaper);
    Put(b, 176, s.m_BottomFlat);
    Put<std::int32_t>(b, 328, s.m_Mode);
    Put<std::int32_t>(b, 332, s.m_ToolType);
}

void DecodeSettings(const BYTE* b, CutPathSettings& s)
{
    std::int32_t i = 0;
    Get(b, 0, i);
    s.m_ToolNumber = i;
    Get(b, 4, i);
    s.m_Tabs = i;
    Get(b, 8, s.m_TabLength);
    Get(b, 16, s.m_TabHeight);
    Get(b, 24, s.m_Spindle);
    Get(b, 32, s.m_FeedRate);
    Get(b, 40, s.m_PlungeRate);
    Get(b, 48, s.m_DepthPerPass);
    Get(b, 56, s.m_ToolDiameter);
    s.m_bClimb = b[64] != 0;
    Get(b, 68, i);
    s.m_Profile = i;
    Get(b, 72, s.m_Depth);
    Get(b, 80, s.m_Top);
    Get(b, 88, s.m_FinalPass);
    Get(b, 96, s.m_SafeZ);
    s.m_LastPoint = GetPoint(b, 104);
    Get(b, 168, s.m_ToolTaper);
    Get(b, 176, s.m_BottomFlat);
    Get(b, 328, i);
    s.m_Mode = i;
    Get(b, 332, i);
    s.m_ToolType = i;
}

}  // namespace

GLPoint CCutPath::GetFirstPoint() const
{
    if (m_Points.GetSize() == 0) return GLPoint(0, 0, 0, 0);
    return m_Points[0].m_Position;
}

GLPoint CCutPath::GetLastPoint() const
{
    return m_Points[m_Points.GetSize() - 1].m_Position;
}

void CCutPath::Serialize(CArchive& ar)
{
    BYTE block[kSettingsBytes];
    BYTE point[kPointBytes];
    if (ar.IsStoring()) {
        EncodeSettings(m_Settings, block);
        ar.Write(block, kSettingsBytes);
        ar << static_cast<int>(m_Points.GetSize());
        for (int i = 0; i < m_Points.GetSize(); ++i) {
            const CutPoint& p = m_Points[i];
            std::memset(point, 0, sizeof point);
            Put<std::int32_t>(point, 0, p.m_Kind);
            PutPoint(point, 8, p.m_Position);
            PutPoint(point, 40, p.m_Aux);
            ar.Write(point, kPointBytes);
        }
        return;
    }
    ar.ReadExact(block, kSettingsBytes);
    DecodeSettings(block, m_Settings);
    m_Points.RemoveAll();
    int count = 0;
    ar >> count;
    // A broken count must not make us allocate or read past the file.
    if (count < 0 || static_cast<ULONGLONG>(count) * kPointBytes > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    m_Points.SetSize(count);
    for (int i = 0; i < count; ++i) {
        ar.ReadExact(point, kPointBytes);
        CutPoint& p = m_Points[i];
        std::int32_t kind = 0;
        Get(point, 0, kind);
        p.m_Kind = kind;
        p.m_Position = GetPoint(point, 8);
        p.m_Aux = GetPoint(point, 40);
    }
}
