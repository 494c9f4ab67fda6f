/*
 * Stores a toolpath as fixed-size binary records, reads it back, and gives the position of its
 * first and last cut point. ForEachSetting holds the one list of field offsets, and Serialize runs
 * it with Put or with Get, whose overloads pick the stored form by the field's type. The outlines
 * in m_Outlines are neither written nor read here.
 */
#include "main/cam/CutPath.h"

#include <cstring>

namespace {

// The stored forms: ints as 4 bytes, bools as 1 byte, points as four doubles.
void Put(BYTE* block, int offset, int v)
{
    const std::int32_t i = v;
    std::memcpy(block + offset, &i, sizeof i);
}
void Put(BYTE* block, int offset, double v)
{
    std::memcpy(block + offset, &v, sizeof v);
}
void Put(BYTE* block, int offset, bool v)
{
    block[offset] = v ? 1 : 0;
}
void Put(BYTE* block, int offset, const GLPoint& p)
{
    const double d[4] = {p.x, p.y, p.z, p.w};
    std::memcpy(block + offset, d, sizeof d);
}
void Get(const BYTE* block, int offset, int& v)
{
    std::int32_t i = 0;
    std::memcpy(&i, block + offset, sizeof i);
    v = i;
}
void Get(const BYTE* block, int offset, double& v)
{
    std::memcpy(&v, block + offset, sizeof v);
}
void Get(const BYTE* block, int offset, bool& v)
{
    v = block[offset] != 0;
}
void Get(const BYTE* block, int offset, GLPoint& p)
{
    double d[4];
    std::memcpy(d, block + offset, sizeof d);
    p = GLPoint(d[0], d[1], d[2], d[3]);
}

// Every field of the settings block at its offset, for writing and reading
// alike; everything in between is zero.
template <class Settings, class Field>
void ForEachSetting(Settings& s, Field&& f)
{
    f(0, s.m_ToolNumber);
    f(4, s.m_Tabs);
    f(8, s.m_TabLength);
    f(16, s.m_TabHeight);
    f(24, s.m_Spindle);
    f(32, s.m_FeedRate);
    f(40, s.m_PlungeRate);
    f(48, s.m_DepthPerPass);
    f(56, s.m_ToolDiameter);
    // One byte at 64; the next int sits at 68, so bytes 65 to 67 are part of the zero filling.
    f(64, s.m_bClimb);
    f(68, s.m_Profile);
    f(72, s.m_Depth);
    f(80, s.m_Top);
    f(88, s.m_FinalPass);
    f(96, s.m_SafeZ);
    f(104, s.m_LastPoint);
    f(168, s.m_ToolTaper);
    f(176, s.m_BottomFlat);
    f(328, s.m_Mode);
    f(332, s.m_ToolType);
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
        // Put writes only the listed fields, and the buffer is uninitialised stack memory, so the
        // gaps must be cleared before they reach the file.
        std::memset(block, 0, kSettingsBytes);
        ForEachSetting(m_Settings, [&](int offset, const auto& v) { Put(block, offset, v); });
        ar.Write(block, kSettingsBytes);
        ar << static_cast<int>(m_Points.GetSize());
        for (int i = 0; i < m_Points.GetSize(); ++i) {
            const CutPoint& p = m_Points[i];
            std::memset(point, 0, sizeof point);
            Put(point, 0, p.m_Kind);
            Put(point, 8, p.m_Position);
            Put(point, 40, p.m_Aux);
            ar.Write(point, kPointBytes);
        }
        return;
    }
    ar.ReadExact(block, kSettingsBytes);
    ForEachSetting(m_Settings, [&](int offset, auto& v) { Get(block, offset, v); });
    // Emptied before the count is tested, so a rejected count leaves no points. The settings have
    // already been replaced by then.
    m_Points.RemoveAll();
    int count = 0;
    // The test below widens the count to 64 bits before multiplying: 60,000,000 points need
    // 4,320,000,000 bytes, which would wrap in 32 bits and could pass as a small size.
    ar >> count;
    // A broken count must not make us allocate or read past the file.
    if (count < 0 || static_cast<ULONGLONG>(count) * kPointBytes > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    m_Points.SetSize(count);
    for (int i = 0; i < count; ++i) {
        ar.ReadExact(point, kPointBytes);
        CutPoint& p = m_Points[i];
        Get(point, 0, p.m_Kind);
        Get(point, 8, p.m_Position);
        Get(point, 40, p.m_Aux);
    }
}
