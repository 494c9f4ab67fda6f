#pragma once
// The round-gear fields of a mechanism object under the names the gear code
// uses, mapped onto the object record in this one place. Named members are
// returned by reference; fields that sit in the record's unnamed bytes come
// back as a small reference object that reads and writes the record.
#include "main/mechanism/3DObject.h"

namespace tessarin::gearfields {

// Record offsets of the gear values kept in the unnamed bytes. The first group
// is shared with the summaries (main/view/SummaryFields.h).
constexpr int kDiametralPitch = 1816;
constexpr int kDedendum = 1872;
constexpr int kReferencePressureAngle = 1880;  // degrees
constexpr int kPressureAngle = 1888;           // degrees; the working angle after generation
constexpr int kClearance = 1896;
constexpr int kReferencePitchRadius = 1904;
constexpr int kShift = 1912;
constexpr int kHeightFactor = 1920;
constexpr int kToothWidthFactor = 1928;
constexpr int kMaxToolDiameter = 1936;
constexpr int kShaftAngle = 1944;      // degrees
constexpr int kPitchConeAngle = 1952;  // radians, the cone angle copy
constexpr int kOutsideDiameter = 1960;
constexpr int kInnerOutsideDiameter = 1968;
constexpr int kAxialFaceWidth = 1976;
constexpr int kFaceAngle = 1984;      // radians
constexpr int kDedendumAngle = 1992;  // radians
constexpr int kGleasonFlag = 2004;    // byte
// Gear-pair values only the gear designers read.
constexpr int kCentreDistanceModification = 2088;
constexpr int kCircularPitch = 2096;
constexpr int kToothThickness = 2104;
constexpr int kRootGapWidth = 2112;
constexpr int kFaceWidthMM = 2120;
constexpr int kSpiralAngle = 2128;    // degrees
constexpr int kAddendumAngle = 2136;  // radians
constexpr int kRootAngle = 2144;      // radians

// A field in the record's unnamed bytes, used like a plain variable.
template <class T>
class RecordField {
public:
    RecordField(C3DObject* o, int offset) : m_pObject(o), m_Offset(offset) {}
    operator T() const { return m_pObject->GetRecordValue<T>(m_Offset); }
    RecordField& operator=(T v)
    {
        m_pObject->SetRecordValue<T>(m_Offset, v);
        return *this;
    }
    RecordField& operator=(const RecordField& o) { return *this = static_cast<T>(o); }
    RecordField& operator*=(T v) { return *this = static_cast<T>(*this) * v; }
    RecordField& operator/=(T v) { return *this = static_cast<T>(*this) / v; }
    RecordField& operator+=(T v) { return *this = static_cast<T>(*this) + v; }
    RecordField& operator-=(T v) { return *this = static_cast<T>(*this) - v; }

private:
    C3DObject* m_pObject;
    int m_Offset;
};

using DoubleField = RecordField<double>;

// Named members of the record.
inline BYTE& Metric(C3DObject* o)
{
    return o->m_Metric;
}
inline BYTE& Planetary(C3DObject* o)
{
    return o->m_Internal;
}
inline BYTE& LeftHand(C3DObject* o)
{
    return o->m_Hand;
}
inline double& Teeth(C3DObject* o)
{
    return o->m_Teeth;
}
inline double& Module(C3DObject* o)
{
    return o->m_Module;
}
inline int& GearKind(C3DObject* o)
{
    return o->m_GearStyle;
}
inline int& ToothForm(C3DObject* o)
{
    return o->m_ToothType;
}
inline int& BevelType(C3DObject* o)
{
    return o->m_BevelType;
}
// Radians; for bevels the pitch-cone angle.
inline double& HelixAngle(C3DObject* o)
{
    return o->m_HelixAngle;
}
// The extrusion depth in the current unit.
inline double& FaceWidth(C3DObject* o)
{
    return o->m_Thickness;
}
// The working pitch radius.
inline double& PitchRadius(C3DObject* o)
{
    return o->m_PitchRadius;
}
inline double& RootRadius(C3DObject* o)
{
    return o->m_Param1776;
}
inline double& TipRadius(C3DObject* o)
{
    return o->m_TipRadius;
}
inline double& BaseRadius(C3DObject* o)
{
    return o->m_SpiralBaseRadius;
}
inline double& Addendum(C3DObject* o)
{
    return o->m_Addendum;
}
inline double& ConeDistance(C3DObject* o)
{
    return o->m_ConeDistance;
}
// Degrees: the placement of a bevel reads it so.
inline double& ConeAngleDegrees(C3DObject* o)
{
    return o->m_ConeAngle;
}
inline GLPoint& ExtentMin(C3DObject* o)
{
    return o->m_BoundsMin;
}
inline GLPoint& ExtentMax(C3DObject* o)
{
    return o->m_BoundsMax;
}
inline CArray<GLPoint>& Outline(C3DObject* o)
{
    return o->m_Outline;
}
inline CArray<GLPoint>& ToothProfile(C3DObject* o)
{
    return o->m_Outline3;
}

// Fields in the unnamed bytes.
inline DoubleField DiametralPitch(C3DObject* o)
{
    return {o, kDiametralPitch};
}
inline DoubleField Dedendum(C3DObject* o)
{
    return {o, kDedendum};
}
inline DoubleField ReferencePressureAngle(C3DObject* o)
{
    return {o, kReferencePressureAngle};
}
inline DoubleField PressureAngle(C3DObject* o)
{
    return {o, kPressureAngle};
}
inline DoubleField Clearance(C3DObject* o)
{
    return {o, kClearance};
}
inline DoubleField ReferencePitchRadius(C3DObject* o)
{
    return {o, kReferencePitchRadius};
}
inline DoubleField Shift(C3DObject* o)
{
    return {o, kShift};
}
inline DoubleField HeightFactor(C3DObject* o)
{
    return {o, kHeightFactor};
}
inline DoubleField ToothWidthFactor(C3DObject* o)
{
    return {o, kToothWidthFactor};
}
inline DoubleField MaxToolDiameter(C3DObject* o)
{
    return {o, kMaxToolDiameter};
}
inline DoubleField ShaftAngle(C3DObject* o)
{
    return {o, kShaftAngle};
}
inline DoubleField PitchConeAngle(C3DObject* o)
{
    return {o, kPitchConeAngle};
}
inline DoubleField OutsideDiameter(C3DObject* o)
{
    return {o, kOutsideDiameter};
}
inline DoubleField InnerOutsideDiameter(C3DObject* o)
{
    return {o, kInnerOutsideDiameter};
}
inline DoubleField AxialFaceWidth(C3DObject* o)
{
    return {o, kAxialFaceWidth};
}
inline DoubleField FaceAngle(C3DObject* o)
{
    return {o, kFaceAngle};
}
inline DoubleField DedendumAngle(C3DObject* o)
{
    return {o, kDedendumAngle};
}
inline RecordField<BYTE> Gleason(C3DObject* o)
{
    return {o, kGleasonFlag};
}
inline DoubleField CentreDistanceModification(C3DObject* o)
{
    return {o, kCentreDistanceModification};
}
inline DoubleField CircularPitch(C3DObject* o)
{
    return {o, kCircularPitch};
}
inline DoubleField ToothThickness(C3DObject* o)
{
    return {o, kToothThickness};
}
inline DoubleField RootGapWidth(C3DObject* o)
{
    return {o, kRootGapWidth};
}
inline DoubleField FaceWidthMM(C3DObject* o)
{
    return {o, kFaceWidthMM};
}
inline DoubleField SpiralAngle(C3DObject* o)
{
    return {o, kSpiralAngle};
}
inline DoubleField AddendumAngle(C3DObject* o)
{
    return {o, kAddendumAngle};
}
inline DoubleField RootAngle(C3DObject* o)
{
    return {o, kRootAngle};
}

}  // namespace tessarin::gearfields
