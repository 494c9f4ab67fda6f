#pragma once
// The flat outlines of the six plates of a finger-jointed box. Every edge that
// meets another existing plate carries notches or tabs one pitch wide and one
// material thickness deep; mating edges get the same count at the same places,
// so the plates slot together when cut from sheet of that thickness.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class C3DObject;

namespace tessarin {
// Plate indices, also the plates' sub-types.
enum BoxPlate { kPlateFront, kPlateRear, kPlateLeft, kPlateRight, kPlateTop, kPlateBottom };
inline constexpr int kBoxPlateCount = 6;
// "Plate-Front" ... by plate index.
const char* BoxPlateName(int plate);
// Turns and moves a plate into its place around the box centre: front and rear
// outside the sides in depth, the sides inside them, top and bottom between the sides.
void PlaceBoxPlate(C3DObject& plate, int index, const GLPoint& centre, double x, double y, double z,
                   double thickness);
}  // namespace tessarin

class CBoxPlateGenerator {
public:
    CBoxPlateGenerator() = default;

    // enables: six ints by plate index, non-zero for a plate that exists; the
    // caller's array, read again by every BuildPlate.
    void SetBox(int tabCount, bool archedTop, double x, double y, double z, double thickness,
                const int* enables);
    // Names the plate by its sub-type and rebuilds its outline; a sub-type
    // outside 0 to 5 leaves the object as it is.
    void BuildPlate(C3DObject* plate);

    double m_X = 0.0, m_Y = 0.0, m_Z = 0.0;
    double m_Thickness = 0.0;
    int m_TabIntervals = 0;
    double m_Pitch = 0.0;
    bool m_ArchedTop = false;
    const int* m_Enables = nullptr;
    bool m_Top = false, m_Bottom = false, m_Right = false, m_Left = false;
    GLPoint m_P0, m_P1, m_P2, m_P3;  // top-left, top-right, bottom-right, bottom-left

private:
    enum class Kind { FrontRear, Side, TopBottom };
    bool Enabled(int plate) const;
    void BuildOutline(CArray<GLPoint>& out, Kind kind);
    // n features on the edge from corner along dir; notches go inward, tabs outward.
    void AddFeatures(CArray<GLPoint>& out, const GLPoint& corner, const GLPoint& dir, double length,
                     int n, bool tabs) const;
};
