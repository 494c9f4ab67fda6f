/*
 * Turns a view preset or a surface normal into a unit quaternion, without keeping any state. A
 * preset is looked up in a fixed table and its three turns are multiplied; a normal gives the axis
 * and angle that carry a reference direction onto it.
 */
#include "main/view/ViewPresets.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {
constexpr double kPi = 3.1415926538;

struct Turn {
    char axis;
    double degrees;
};
struct PresetRow {
    int number;
    Turn a, b, c;
};

// The enum value is the row index, so the rows must keep the order of ViewPreset. The number
// column cannot serve as a key, since 3 and 5 occur twice.
const PresetRow& Row(ViewPreset p)
{
    static const PresetRow rows[] = {
        {5, {'Z', 0}, {'X', 0}, {'Y', 0}},    {0, {'Z', 180}, {'X', 180}, {'Y', 0}},
        {1, {'Z', 0}, {'Y', 30}, {'X', 45}},  {2, {'Z', 0}, {'X', -90}, {'Y', 0}},
        {3, {'Z', 0}, {'Y', -15}, {'X', 25}}, {3, {'Z', 0}, {'Y', -30}, {'X', 45}},
        {4, {'Z', 0}, {'X', 0}, {'Y', -90}},  {5, {'Z', 0}, {'X', -20}, {'Y', -25}},
        {6, {'Z', 0}, {'X', 0}, {'Y', 90}},   {7, {'Z', 0}, {'Y', 30}, {'X', -45}},
        {8, {'Z', 0}, {'X', 90}, {'Y', 0}},   {9, {'Z', 15}, {'Y', -30}, {'X', -45}},
    };
    return rows[static_cast<int>(p)];
}

unitquaternion R(const Turn& t)
{
    const vector3 axis = t.axis == 'X' ? g_vXAxis : (t.axis == 'Y' ? g_vYAxis : g_vZAxis);
    return unitquaternion(static_cast<float>(t.degrees * kPi / 180.0), axis);
}
}  // namespace

int PresetNumber(ViewPreset p)
{
    return Row(p).number;
}

unitquaternion PresetRotation(ViewPreset p)
{
    const PresetRow& row = Row(p);
    quaternion q = R(row.c) * R(row.b) * R(row.a);
    return unitquaternion(q);
}

bool AlongNormalRotation(double nx, double ny, double nz, bool yVariant, unitquaternion& out)
{
    const vector3 r = yVariant ? vector3(0.0f, -1.0f, 0.0f) : vector3(0.0f, 0.0f, -1.0f);
    const vector3 n(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz));
    vector3 a = Cross(r, n);
    // Parallel and opposite vectors both leave no axis. In the Y variant n = (0, 1, 0) then turns
    // 180 degrees about X.
    if (a.Length() < 1e-7f) {
        if (!yVariant) return false;
        a = g_vXAxis;
    }
    // A unit normal in float can give a dot product a hair beyond 1: acos would be NaN.
    const double d = std::clamp(static_cast<double>(Dot(r, n)), -1.0, 1.0);
    out = unitquaternion(static_cast<float>(std::acos(d)), a);
    return true;
}

}  // namespace tessarin
