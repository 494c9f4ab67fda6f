/*
 * Lays out the six plates of a box with interlocking edges. PlaceBoxPlate sets a plate's axis and
 * position; SetBox stores the box for the BuildPlate calls that follow, and BuildPlate uses the
 * plate's m_SubType to find its corners and neighbours before BuildOutline walks the edges. Front
 * and rear cover the ends of the other four, the sides have the full height, and top and bottom
 * fit between the sides. Slots and tabs line up because mating edges get the same feature count,
 * centred on the edge.
 */
#include "main/drives/BoxPlateGenerator.h"

#include <cmath>

#include "main/mechanism/3DObject.h"

namespace tessarin {
const char* BoxPlateName(int plate)
{
    static const char* const kNames[kBoxPlateCount] = {"Plate-Front", "Plate-Rear", "Plate-Left",
                                                       "Plate-Right", "Plate-Top",  "Plate-Bottom"};
    return plate >= 0 && plate < kBoxPlateCount ? kNames[plate] : "";
}

// An index out of range leaves the plate as it was. Front and rear lie outside z, the others
// inside x and y: with x 200, z 100 and t 5, the front is centred at z 52.5 and the left plate at
// x -97.5.
void PlaceBoxPlate(C3DObject& plate, int index, const GLPoint& centre, double x, double y, double z,
                   double t)
{
    static const GLPoint kAxes[kBoxPlateCount] = {{0, 0, -1, 0}, {0, 0, -1, 0}, {-1, 0, 0, 0},
                                                  {1, 0, 0, 0},  {0, 1, 0, 0},  {0, -1, 0, 0}};
    const GLPoint offsets[kBoxPlateCount] = {
        {0, 0, (z + t) / 2.0, 0},     {0, 0, -z / 2.0 - t / 2.0, 0}, {t / 2.0 - x / 2.0, 0, 0, 0},
        {x / 2.0 - t / 2.0, 0, 0, 0}, {0, y / 2.0 - t / 2.0, 0, 0},  {0, t / 2.0 - y / 2.0, 0, 0}};
    if (index < 0 || index >= kBoxPlateCount) return;
    plate.m_Axis = kAxes[index];
    const GLPoint& d = offsets[index];
    plate.m_Position = GLPoint(centre.x + d.x, centre.y + d.y, centre.z + d.z, 0.0);
}
}  // namespace tessarin

namespace {
double PlanarDistance(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Whole features of pitch p on a length, 0 where there is no usable pitch.
int FeatureCount(double length, double pitch)
{
    // Written as a negated comparison so that a NaN pitch is also turned away.
    if (!(pitch > 0.0) || !std::isfinite(pitch)) return 0;
    const double n = std::trunc(length / (2.0 * pitch));
    return n > 0.0 ? static_cast<int>(n) : 0;
}
}  // namespace

// Keeps the enables pointer without copying the flags, so the array must outlive the BuildPlate
// calls and have an entry for each plate. The longest side sets one pitch for the whole box: 200
// with 11 tabs gives 10 intervals of 20.
void CBoxPlateGenerator::SetBox(int tabCount, bool archedTop, double x, double y, double z,
                                double thickness, const int* enables)
{
    m_X = x;
    m_Y = y;
    m_Z = z;
    m_Thickness = thickness;
    m_ArchedTop = archedTop;
    m_Enables = enables;
    m_TabIntervals = tabCount - 1;
    // Without intervals no edge carries features, so no pitch is needed.
    m_Pitch = m_TabIntervals >= 1 ? std::fmax(x, std::fmax(y, z)) / m_TabIntervals : 0.0;
}

bool CBoxPlateGenerator::Enabled(int plate) const
{
    // Without an array no neighbour counts as enabled, and the edges come out straight.
    return m_Enables && m_Enables[plate] != 0;
}

void CBoxPlateGenerator::BuildPlate(C3DObject* plate)
{
    using namespace tessarin;
    if (!plate) return;
    const int sub = plate->m_SubType;
    if (sub < 0 || sub >= kBoxPlateCount) return;
    plate->m_Name = BoxPlateName(sub);
    const double X = m_X, Y = m_Y, Z = m_Z, t = m_Thickness;
    auto corners = [this](double halfW, double left, double halfH) {
        m_P0 = GLPoint(left, halfH, 0.0, 0.0);
        m_P1 = GLPoint(halfW, halfH, 0.0, 0.0);
        m_P2 = GLPoint(halfW, -halfH, 0.0, 0.0);
        m_P3 = GLPoint(left, -halfH, 0.0, 0.0);
    };
    // The plate each edge meets: top, bottom, left, right.
    int meets[4] = {kPlateTop, kPlateBottom, kPlateLeft, kPlateRight};
    Kind kind = Kind::FrontRear;
    switch (sub) {
        case kPlateFront:
        case kPlateRear:
            corners(X / 2.0, -X / 2.0, Y / 2.0);
            break;
        case kPlateLeft:
        case kPlateRight:
            corners(Z / 2.0, -Z / 2.0, Y / 2.0);
            // Left and right plates face opposite ways, so front and rear change places on their
            // outlines; top and bottom do the same below.
            meets[2] = sub == kPlateLeft ? kPlateFront : kPlateRear;
            meets[3] = sub == kPlateLeft ? kPlateRear : kPlateFront;
            kind = Kind::Side;
            break;
        default:
            corners(X / 2.0 - t, t - X / 2.0, Z / 2.0);
            meets[0] = sub == kPlateTop ? kPlateFront : kPlateRear;
            meets[1] = sub == kPlateTop ? kPlateRear : kPlateFront;
            kind = Kind::TopBottom;
            break;
    }
    m_Top = Enabled(meets[0]);
    m_Bottom = Enabled(meets[1]);
    m_Left = Enabled(meets[2]);
    m_Right = Enabled(meets[3]);
    // An arched front and rear leave the top plate nothing to join there.
    if (sub == kPlateTop && m_ArchedTop) m_Top = m_Bottom = false;
    BuildOutline(plate->m_Outline, kind);
}

void CBoxPlateGenerator::AddFeatures(CArray<GLPoint>& out, const GLPoint& corner,
                                     const GLPoint& dir, double length, int n, bool tabs) const
{
    const double p = m_Pitch, t = m_Thickness;
    // Inward is the walking direction turned a quarter clockwise.
    const double sign = tabs ? -1.0 : 1.0;
    const GLPoint across(sign * dir.y * t, -sign * dir.x * t, 0.0, 0.0);
    for (int k = 0; k < n; ++k) {
        // Features and gaps are both one pitch wide, and the row is centred. Length 200, pitch 20
        // and 5 features: the first runs from 10 to 30, the last from 170 to 190, leaving 10 at
        // both ends.
        const double o = length / 2.0 - (n - 0.5) * p + 2.0 * k * p;
        const GLPoint a(corner.x + dir.x * o, corner.y + dir.y * o, 0.0, 0.0);
        const GLPoint b(corner.x + dir.x * (o + p), corner.y + dir.y * (o + p), 0.0, 0.0);
        out.Add(a);
        out.Add(GLPoint(a.x + across.x, a.y + across.y, 0.0, 0.0));
        out.Add(GLPoint(b.x + across.x, b.y + across.y, 0.0, 0.0));
        out.Add(b);
    }
}

void CBoxPlateGenerator::BuildOutline(CArray<GLPoint>& out, Kind kind)
{
    const double t = m_Thickness;
    const double lh = PlanarDistance(m_P1, m_P0);
    const double lv = PlanarDistance(m_P1, m_P2);
    // Side and top/bottom plates sit inside their neighbours: the neighbour's
    // material makes up 2t of the mating edge's length.
    const double extraH = kind == Kind::FrontRear ? 0.0 : 2.0 * t;
    const double extraV = kind == Kind::TopBottom ? 2.0 * t : 0.0;
    // Counts come from the full length, positions from the plate's own edge. For x 200 and t 5 the
    // top plate's edge is 190 long but still gets 5 features; its first starts 5 from its corner,
    // which is 10 from the box's edge, the same place as on the front plate.
    const int nh = m_TabIntervals >= 1 ? FeatureCount(lh + extraH, m_Pitch) : 0;
    const int nv = m_TabIntervals >= 1 ? FeatureCount(lv + extraV, m_Pitch) : 0;
    if (nh == 0) m_Top = m_Bottom = false;
    if (nv == 0) m_Right = m_Left = false;

    // Top and bottom have tabs on all four edges, front and rear slots on all four; the sides have
    // tabs towards front and rear and slots for top and bottom.
    const bool horizontalTabs = kind == Kind::TopBottom;
    const bool verticalTabs = kind != Kind::FrontRear;
    if (kind == Kind::FrontRear) out.RemoveAll();
    out.Add(m_P0);
    if (m_Top) {
        AddFeatures(out, m_P0, GLPoint(1, 0, 0, 0), lh, nh, horizontalTabs);
        out.Add(GLPoint(m_P0.x + lh, m_P0.y, 0.0, 0.0));
    } else {
        out.Add(m_P1);
    }
    // The arch replaces the top edge gathered so far with a half circle as wide as the plate, so
    // it rises by half the width: a plate 200 wide and 100 high peaks at y 150. The angle falls,
    // so the walk still goes left to right and continues down the right edge.
    if (kind == Kind::FrontRear && m_ArchedTop) {
        out.RemoveAll();
        const double rho = lh / 2.0;
        const double cx = m_P0.x + rho, cy = m_P0.y;
        for (double a = 3.110176727262; a > 0.0; a -= 0.05)
            out.Add(GLPoint(cx + rho * std::cos(a), cy + rho * std::sin(a), 0.0, 0.0));
    }
    if (m_Right) AddFeatures(out, m_P1, GLPoint(0, -1, 0, 0), lv, nv, verticalTabs);
    out.Add(m_P2);
    if (m_Bottom)
        AddFeatures(out, m_P2, GLPoint(-1, 0, 0, 0), PlanarDistance(m_P2, m_P3), nh,
                    horizontalTabs);
    out.Add(m_P3);
    if (m_Left)
        AddFeatures(out, m_P3, GLPoint(0, 1, 0, 0), PlanarDistance(m_P3, m_P0), nv, verticalTabs);
    // Repeats the first corner to close the outline; under an arch it joins the left edge to the
    // arch's start.
    out.Add(m_P0);
}
