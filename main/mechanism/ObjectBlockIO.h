#pragma once
// Field-by-field encoding of the parameter blocks: one list of fields per
// block, walked by the encoder on writing and the decoder on reading, so the
// two can never disagree about the order.
#include <cstring>
#include <type_traits>
#include <vector>

#include "main/mechanism/ObjectBlocks.h"

// Appends little-endian values to a byte buffer (the host is little-endian,
// like the file format; Archive.cpp asserts it).
class ObjectBlockEncoder {
public:
    explicit ObjectBlockEncoder(std::vector<BYTE>& out) : m_out(out) {}

    template <class T>
    void operator()(const T& v)
    {
        if constexpr (std::is_array_v<T>) {
            if constexpr (std::is_same_v<std::remove_extent_t<T>, BYTE>) {
                m_out.insert(m_out.end(), v, v + sizeof v);
            } else {
                for (const auto& e : v) (*this)(e);
            }
        } else {
            static_assert(std::is_arithmetic_v<T>);
            BYTE b[sizeof(T)];
            std::memcpy(b, &v, sizeof v);
            m_out.insert(m_out.end(), b, b + sizeof b);
        }
    }
    // A slot that held a pointer or GL id: always 0 in the file.
    void Slot(const DWORD&) { (*this)(DWORD{0}); }

private:
    std::vector<BYTE>& m_out;
};

// Reads the values back from a buffer the caller has already read whole.
class ObjectBlockDecoder {
public:
    ObjectBlockDecoder(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    template <class T>
    void operator()(T& v)
    {
        if constexpr (std::is_array_v<T>) {
            if constexpr (std::is_same_v<std::remove_extent_t<T>, BYTE>) {
                Take(v, sizeof v);
            } else {
                for (auto& e : v) (*this)(e);
            }
        } else {
            static_assert(std::is_arithmetic_v<T>);
            Take(&v, sizeof v);
        }
    }
    // Whatever a slot holds is a leftover of the run that wrote the file.
    void Slot(DWORD& v)
    {
        DWORD stale;
        Take(&stale, sizeof stale);
        v = 0;
    }
    size_t Position() const { return m_pos; }

private:
    void Take(void* dst, size_t n)
    {
        // The caller sizes the buffer from the block sizes; running past it is a bug here.
        if (m_pos + n > m_size) n = m_size > m_pos ? m_size - m_pos : 0;
        std::memcpy(dst, m_data + m_pos, n);
        m_pos += n;
    }
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

template <class IO>
void ExchangeBlock(IO& io, ObjectBlock392& b)
{
    io(b.m_ImportFlag);
    io(b.m_Raw393);
    io(b.m_Material);
    io(b.m_ShaftId);
    io(b.m_Flag404);
    io(b.m_Metric);
    io(b.m_Raw406);
    io(b.m_Param440);
    io(b.m_Raw444);
    io(b.m_Transparency);
    io(b.m_Raw496);
    io(b.m_Flag544);
    io(b.m_Raw545);
    io.Slot(b.m_ListIdSlot);
    io(b.m_Wireframe);
    io(b.m_Selected);
    io(b.m_Hidden);
    io(b.m_Opaque);
    io.Slot(b.m_TextureIdSlot);
    io(b.m_Partial);
    io(b.m_PlaceFlag);
    io(b.m_Raw562);
    io.Slot(b.m_PixelsSlot);
    io(b.m_PixelBytes);
    io(b.m_ImageKind);
    io(b.m_ImageWidth);
    io(b.m_ImageHeight);
    io(b.m_Raw584);
    io(b.m_PinDiameter);
    io(b.m_ToothAngle);
    io(b.m_Param976);
    io(b.m_Param984);
    io(b.m_NewTransparency);
    io(b.m_Raw1000);
    io(b.m_BeltLength);
    io(b.m_Raw1016);
    io(b.m_HoleAngle);
    io(b.m_Raw1032);
    io(b.m_TextureOn);
    io(b.m_Raw1364);
}

template <class IO>
void ExchangeBlock(IO& io, ObjectBlock1760& b)
{
    io(b.m_Flag1760);
    io(b.m_Internal);
    io(b.m_Hand);
    io(b.m_Raw1763);
    io(b.m_PitchRadius);
    io(b.m_Param1776);
    io(b.m_TipRadius);
    io(b.m_SpiralBaseRadius);
    io(b.m_Teeth);
    io(b.m_Module);
    io(b.m_Raw1816);
    io(b.m_GearStyle);
    io(b.m_ToothType);
    io(b.m_HelixAngle);
    io(b.m_Thickness);
    io(b.m_BeltPitch);
    io(b.m_Addendum);
    io(b.m_Raw1872);
    io(b.m_Eccentricity);
    io(b.m_LobeAsymmetry);
    io(b.m_CurveScale);
    io(b.m_Raw3176);
}

template <class IO>
void ExchangeBlock(IO& io, ObjectBlock4384& b)
{
    io(b.m_ConeAngle);
    io(b.m_Raw4392);
    io(b.m_ConeDistance);
    io(b.m_Raw4408);
    io(b.m_BevelType);
    io(b.m_Flag4500);
    io(b.m_Raw4501);
}

template <class IO>
void ExchangeBlock(IO& io, ObjectBlock5816& b)
{
    io(b.m_Param5816);
    io(b.m_Param5824);
    io(b.m_AngleOffset);
    io(b.m_Angle);
    io(b.m_Phase);
    io(b.m_OrbitRadius);
    io(b.m_LobeCount);
    io(b.m_OutputAngle);
    io(b.m_Param5880);
    io(b.m_ToothMask);
    io(b.m_SubType);
    io(b.m_MotionParams);
    io(b.m_Param6056);
    io(b.m_Param6060);
    io(b.m_Raw6064);
    io(b.m_PrevPawlAngle);
    io(b.m_PeriodRatio);
    io(b.m_Param6472);
    io(b.m_MarkerAngles);
    io(b.m_MarkerColours);
    io(b.m_Raw6540);
    io(b.m_ShaftCorrection);
}

template <class IO>
void ExchangeBlock(IO& io, ObjectDecorationBlock& b)
{
    io(b.m_Raw7256);
    io(b.m_ShaftDiameter);
    io(b.m_Param7296);
    io(b.m_Raw7300);
    io(b.m_ShaftShape);
    io(b.m_Received);
    io(b.m_Raw7312);
}
