#include "main/mechanism/3DObject.h"

#include <cmath>

C3DObject::C3DObject() = default;

C3DObject::~C3DObject()
{
    // The display list and texture go only through the redraw path.
    delete[] m_pPixels;
    delete[] m_pAux;
}

unitquaternion C3DObject::AxisRotation(bool* hasRotation)
{
    m_Axis.Normalize();
    *hasRotation = false;
    // w is no part of the direction: an axis of -z with a count in w must not be
    // taken for +z and turned over.
    const bool minusZ = m_Axis.x == 0.0 && m_Axis.y == 0.0 && m_Axis.z == -1.0;
    if (minusZ) return unitquaternion();
    *hasRotation = true;
    const vector3 axis(m_Axis);
    const vector3 down(0.0f, 0.0f, -1.0f);
    vector3 c = Cross(axis, down);
    if (c.Length() < 5e-8f) return unitquaternion(3.1415927f, g_vYAxis);  // the axis is +z
    c.Normalize();
    float angle = static_cast<float>(std::acos(static_cast<double>(Dot(axis, down))));
    return unitquaternion(angle, c);
}

unitquaternion C3DObject::SpinRotation() const
{
    return unitquaternion(static_cast<float>(m_Angle + m_AngleOffset), vector3(0.0f, 0.0f, -1.0f));
}

const BYTE* C3DObject::RecordBytes(int offset, size_t width) const
{
    auto in = [&](auto& block) -> const BYTE* {
        using B = std::remove_cvref_t<decltype(block)>;
        if (offset < B::kOffset || offset + static_cast<long>(width) > B::kOffset + B::kSize)
            return nullptr;
        return reinterpret_cast<const BYTE*>(&block) + (offset - B::kOffset);
    };
    if (auto p = in(static_cast<const ObjectBlock392&>(*this))) return p;
    if (auto p = in(static_cast<const ObjectBlock1760&>(*this))) return p;
    if (auto p = in(static_cast<const ObjectBlock4384&>(*this))) return p;
    if (auto p = in(static_cast<const ObjectBlock5816&>(*this))) return p;
    if (auto p = in(static_cast<const ObjectDecorationBlock&>(*this))) return p;
    return nullptr;
}
