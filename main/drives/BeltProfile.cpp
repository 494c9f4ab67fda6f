/*
 * Turns a belt type and tooth count into pulley outline points around the origin. SetBelt must
 * come first, as it fills the dimensions; BuildToothSpace then picks one of four constructions and
 * fills m_Unit and m_Groove, and BuildFullOutline replaces m_Unit with its copies turned round the
 * wheel. Points in m_Unit run in the direction of rising angle, so the end of one copy leads on to
 * the start of the next. The unit setting is read in both of the first two steps and must not
 * change between them.
 */
#include "main/drives/BeltProfile.h"

#include <cmath>

#include "main/drives/DriveOutline.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/ChordTolerance.h"

namespace {

// The belt geometry is laid out with these rounded constants.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
constexpr double kThreeHalfPi = 4.7123889807;

// Millimetres, with flank in degrees. SetBelt takes offset from the pitch diameter once, but depth
// from the outside diameter twice, as a depth on the radius.
struct BeltRow {
    const char* name;
    double pitch, flank, offset, depth, bottom, r1, r2;
};

// The row order is the belt type number, and BuildToothSpace chooses by ranges of it: 0 to 14
// trapezoids, 15 and 16 arc tables, 17 to 20 three arcs, 21 and 22 point tables. A row put in
// between shifts these limits and the kGT constants.
const BeltRow kRows[tessarin::kBeltTypeCount] = {
    {"T2.5SE", 2.5, 25, 0.6, 0.75, 0.945, 0.3, 0.2},
    {"T2.5N", 2.5, 25, 0.6, 1, 0.801, 0.3, 0.2},
    {"T5SE", 5, 25, 1, 1.25, 1.61, 0.6, 0.4},
    {"T5N", 5, 25, 1, 1.95, 1.35, 0.6, 0.4},
    {"T10SE", 10, 25, 2, 2.6, 3.231, 0.8, 0.6},
    {"T10N", 10, 25, 2, 3.4, 3.051, 0.8, 0.6},
    {"T20SE", 20, 25, 3, 5.2, 6.12, 1.2, 0.8},
    {"T20N", 20, 25, 3, 6, 6.3, 1.2, 0.8},
    {"MXL", 2.032, 20, 0.508, 0.69, 0.54, 0.13, 0.13},
    {"XXL", 3.175, 25, 0.508, 0.84, 1.14, 0.3, 0.35},
    {"XL", 5.08, 25, 0.508, 1.65, 1.29, 0.61, 0.61},
    {"L", 9.525, 20, 0.762, 2.67, 3.05, 1.17, 1.19},
    {"H", 12.7, 20, 1.3716, 3.05, 4.19, 1.6, 1.6},
    {"XH", 22.225, 20, 2.794, 7.14, 7.9, 2.39, 1.98},
    {"XXH", 31.75, 20, 3.048, 10.31, 12.17, 3.18, 3.96},
    {"GT2-5", 5, 20, 0, 1.15, 0.4, 0.9, 0.25},
    {"GT2-8", 8, 20, 0, 1.15, 0.4, 0.9, 0.25},
    {"HTD3mm", 3, 14, 0.762, 1.28, 1.9, 0.3, 0.91},
    {"HTD5mm", 5, 14, 1.143, 2.16, 3.25, 0.48, 1.56},
    {"HTD8mm", 8, 14, 1.397, 3.54, 5.35, 0.8, 2.57},
    {"HTD14mm", 14, 14, 3, 6.2, 9.8, 1.4, 4.65},
    {"GT2-2mm", 2, 20, 0.508, 2, 2, 2, 2},
    {"GT2-3mm", 3, 20, 0.762, 3, 3, 3, 3},
};

constexpr int kGT25 = 15;
constexpr int kGT28 = 16;
constexpr int kGT22mm = 21;

// GT2 arcs in inches: centre, start, end as (radial offset from the pitch
// circle, tangential offset), direction 1 = decreasing angle.
struct TableArc {
    double cx, cy, sx, sy, ex, ey;
    int direction;
};

// Half a tooth space, from its deepest point on the x axis outwards. Each arc starts where the one
// before it ends, so the order of the rows matters.
const TableArc kGT25Arcs[7] = {
    {-0.01904, 0, -0.0758, 0, -0.05295, 0.04553, 1},
    {-0.01879, 0.001483, -0.05295, 0.04553, -0.03615, 0.05445, 1},
    {-0.11087, 0.26282, -0.03615, 0.05445, -0.02098, 0.06053, 0},
    {-0.03811, 0.09769, -0.02098, 0.06053, -0.01378, 0.0648, 0},
    {-0.02914, 0.08374, -0.01378, 0.0648, -0.00552, 0.07766, 0},
    {-0.0374, 0.08434, -0.00552, 0.07766, -0.00476, 0.08672, 0},
    {-0.792, -0.0006, -0.00476, 0.08672, -0.00578, 0.09547, 0},
};

// The third arc ends at (-0.08727, 0.08506) and the fourth starts at (-0.02517, 0.10897); the gap
// becomes a straight piece of flank, since the points are simply joined.
const TableArc kGT28Arcs[7] = {
    {-0.00005, 0, -0.13002, 0, -0.11303, 0.06424, 1},
    {-0.08224, 0.04545, -0.11303, 0.06424, -0.10394, 0.07427, 1},
    {-0.00057, -0.06712, -0.10394, 0.07427, -0.08727, 0.08506, 1},
    {-0.04235, 0.13828, -0.02517, 0.10897, -0.01554, 0.1174, 0},
    {-0.04468, 0.14016, -0.01554, 0.1174, -0.00979, 0.12793, 0},
    {-0.0442, 0.13949, -0.00979, 0.12793, -0.00813, 0.14358, 0},
    {-1.27141, 0.00002, -0.00813, 0.14358, -0.00927, 0.15325, 0},
};

// (depth below the outside circle, tangential offset) in millimetres; the
// halves are not quite symmetric and stay so.
const double kGT22mmPoints[21][2] = {
    {0, -0.747183},        {0.037218, -0.647876}, {0.130528, -0.598311}, {0.238423, -0.578556},
    {0.343077, -0.547158}, {0.443762, -0.504649}, {0.53975, -0.451556},  {0.636924, -0.358229},
    {0.707276, -0.2484},   {0.750044, -0.127259}, {0.76447, 0},          {0.750044, 0.127259},
    {0.707276, 0.2484},    {0.636924, 0.358229},  {0.53975, 0.451556},   {0.443762, 0.504797},
    {0.343077, 0.547291},  {0.238423, 0.578605},  {0.130528, 0.598311},  {0.037218, 0.648009},
    {0, 0.747183},
};

const double kGT23mmPoints[25][2] = {
    {0, -1.155171},       {0.016448, -1.065168}, {0.062001, -0.988924}, {0.130969, -0.932921},
    {0.217664, -0.90364}, {0.408181, -0.863705}, {0.591388, -0.800056}, {0.765004, -0.713587},
    {0.926747, -0.60519}, {1.032548, -0.469751}, {1.108119, -0.320719}, {1.153462, -0.162625},
    {1.168577, 0},        {1.153462, 0.162625},  {1.108119, 0.320719},  {1.032548, 0.469751},
    {0.926747, 0.60519},  {0.765004, 0.713587},  {0.591388, 0.800056},  {0.408181, 0.863705},
    {0.217664, 0.90364},  {0.130969, 0.93297},   {0.062001, 0.989057},  {0.016448, 1.065317},
    {0, 1.155171},
};

}  // namespace

namespace tessarin {

const CString* BeltTypeNames()
{
    // Built on the first call and kept until the program ends, so callers can hold on to the
    // pointer.
    static const CString* names = [] {
        static CString built[kBeltTypeCount];
        for (int i = 0; i < kBeltTypeCount; ++i) built[i] = kRows[i].name;
        return built;
    }();
    return names;
}

// Repeats the pitch column of kRows; the two must stay equal and in the same order.
const double kBeltPitch[kBeltTypeCount] = {2.5,   2.5,   5,    5,     10,   10,     20,    20,
                                           2.032, 3.175, 5.08, 9.525, 12.7, 22.225, 31.75, 5,
                                           8,     3,     5,    8,     14,   2,      3};

}  // namespace tessarin

CBeltProfile::CBeltProfile() = default;

bool CBeltProfile::SetBelt(int beltType, int teeth)
{
    if (beltType < 0 || beltType >= tessarin::kBeltTypeCount || teeth < 4) return false;
    const BeltRow& row = kRows[beltType];
    m_BeltType = beltType;
    m_Teeth = teeth;
    m_FlankAngle = row.flank;
    m_PitchDiameter = teeth * row.pitch / kPi;
    // Both of these rows have offset 0, so after this subtraction the pitch and outside diameters
    // are equal, and the arc tables' radial offsets count from that reduced circle.
    if (beltType == kGT28) m_PitchDiameter -= 1.3716;
    if (beltType == kGT25) m_PitchDiameter -= 1.143;
    m_OutsideDiameter = m_PitchDiameter - row.offset;
    // T5N with 20 teeth: pitch diameter 100 / pi = 31.83, outside 30.83, root 30.83 - 3.9 = 26.93
    // mm.
    m_RootDiameter = m_OutsideDiameter - 2.0 * row.depth;
    m_Depth = row.depth;
    m_BottomWidth = row.bottom;
    m_TopFillet = row.r1;
    m_BottomFillet = row.r2;
    // The lengths above were worked out in millimetres and are converted together here; the flank
    // angle is no length and stays out of the list.
    if (!g_bMetric) {
        for (double* v : {&m_PitchDiameter, &m_OutsideDiameter, &m_RootDiameter, &m_Depth,
                          &m_BottomWidth, &m_TopFillet, &m_BottomFillet})
            *v /= 25.4;
    }
    return true;
}

// Starts from empty arrays, so it can be called again after another SetBelt, and must be called
// again before another BuildFullOutline.
void CBeltProfile::BuildToothSpace()
{
    m_Unit.RemoveAll();
    m_Groove.RemoveAll();
    m_Scratch.RemoveAll();
    if (m_BeltType <= 14)
        BuildTrapezoid();
    else if (m_BeltType <= kGT28)
        BuildTableArcs();
    else if (m_BeltType <= 20)
        BuildThreeArcs();
    else
        BuildPointTable();
}

// Adds the points to both arrays, since for a trapezoid the repeat unit and the groove are the
// same. The angles are in radians, and a negative sweep runs backwards.
void CBeltProfile::AddFilletArcPoints(double radius, double cx, double cy, double start,
                                      double sweep)
{
    // One point per 0.001 radian, held between 2 and 20, so a sweep of 0.02 or more gets 20
    // points. The point at the end of the sweep is not added: with 20 steps the last lies at 95%
    // of it.
    double n = std::fabs(sweep) / 0.001;
    if (n < 2.0) n = 2.0;
    if (n > 20.0) n = 20.0;
    const double step = sweep / n;
    for (int j = 0; j < n; ++j) {
        const double t = start + j * step;
        const GLPoint p(cx + radius * std::cos(t), cy + radius * std::sin(t), 0.0, 0.0);
        m_Unit.Add(p);
        m_Groove.Add(p);
    }
}

void CBeltProfile::BuildTrapezoid()
{
    const double rr = m_RootDiameter / 2.0;
    // Puts the ends of the groove's bottom, p1 and p3, on the root circle with the bottom width as
    // the chord between them. Half that width must not exceed the root radius, or asin has no
    // result.
    const double a = std::asin((m_BottomWidth / 2.0) / rr);
    const GLPoint p1(rr * std::cos(a), -rr * std::sin(a), 0.0, 0.0);
    const GLPoint p3(rr * std::cos(a), rr * std::sin(a), 0.0, 0.0);
    // The flank angle is measured from the groove's centre line, so the groove widens by depth
    // times its tangent on each side. T5SE: 1.25 * 0.466 = 0.583, from 1.61 at the bottom to 2.78
    // at the mouth.
    const double k = std::tan(m_FlankAngle * kPi / 180.0);
    const GLPoint p2(p1.x + m_Depth, p1.y - m_Depth * k, 0.0, 0.0);
    const GLPoint p4(p3.x + m_Depth, p3.y + m_Depth * k, 0.0, 0.0);
    // Five lines enclose the four corners to be rounded. The first and last run along y past the
    // mouth and serve as the second side for the top fillets; their 100-unit ends never reach the
    // outline, which gets arc points and no corner points.
    const GLPoint lines[5][2] = {{GLPoint(p2.x, p2.y - 100.0), p2},
                                 {p2, p1},
                                 {p1, p3},
                                 {p3, p4},
                                 {p4, GLPoint(p4.x, p4.y + 100.0)}};
    const double radii[4] = {m_TopFillet, m_BottomFillet, m_BottomFillet, m_TopFillet};
    for (int i = 0; i < 4; ++i) {
        double cx = 0.0, cy = 0.0, start = 0.0, sweep = 0.0;
        ComputeFilletArc2D(lines[i][0], lines[i][1], lines[i + 1][0], lines[i + 1][1], radii[i],
                           &cx, &cy, &start, &sweep);
        AddFilletArcPoints(radii[i], cx, cy, start, sweep);
    }
}

// The arc is given relative to the reduced pitch circle; half the pitch diameter is added to x at
// the end, after the angles are found.
void CBeltProfile::AddTableArc(GLPoint c, GLPoint s, GLPoint e, int direction)
{
    double a1 = std::atan2(s.y - c.y, s.x - c.x);
    const double a2 = std::atan2(e.y - c.y, e.x - c.x);
    // atan2 jumps by a full turn at the negative x axis; this brings a start angle just above the
    // jump next to an end angle just below it.
    if (std::fabs(a1 - a2) > kPi) a1 -= kTwoPi;
    const double r = std::hypot(s.x - c.x, s.y - c.y);
    const double sweep = std::fabs(a1 - a2);
    // Spaces the points about g_ChordTolerance apart along the arc, within 10 to 50 steps.
    double n = r * sweep / g_ChordTolerance;
    if (n < 10.0)
        n = 10.0;
    else if (n > 50.0)
        n = 50.0;
    double step = sweep / n;
    if (direction == 1) step = -step;
    // Starts at 1 and stops short of n, so neither end is added and the joint between two arcs
    // cannot appear twice. Ten steps give 9 points.
    for (int j = 1; j < n; ++j) {
        const double t = a1 + j * step;
        m_Unit.Add(GLPoint(c.x + r * std::cos(t) + m_PitchDiameter / 2.0, c.y + r * std::sin(t),
                           0.0, 0.0));
    }
}

void CBeltProfile::BuildTableArcs()
{
    const double s = g_bMetric ? 25.4 : 1.0;
    const bool five = m_BeltType == kGT25;
    // Replaces the root diameter from SetBelt with the depth of the table's first point, so for
    // these two types it is final after this call.
    m_RootDiameter = m_PitchDiameter - 2.0 * s * (five ? 0.0758 : 0.13002);
    for (const TableArc& arc : five ? kGT25Arcs : kGT28Arcs)
        AddTableArc(GLPoint(arc.cx * s, arc.cy * s), GLPoint(arc.sx * s, arc.sy * s),
                    GLPoint(arc.ex * s, arc.ey * s), arc.direction);

    const int m = m_Unit.GetSize();
    if (m == 0) return;
    // Turning a point by minus twice its own angle mirrors it in the x axis: one at 5 degrees goes
    // to -5. Walking backwards makes the groove start at its far -y end and meet the unmirrored
    // half at the middle.
    for (int i = m - 1; i >= 0; --i) {
        const GLPoint& p = m_Unit[i];
        m_Groove.Add(tessarin::TurnedXY(p, -2.0 * std::atan2(p.y, p.x)));
    }
    for (int i = 0; i < m; ++i) m_Groove.Add(m_Unit[i]);
    // The far half of the tooth is the near half reflected in the line through
    // the tooth's top point.
    const double last = std::atan2(m_Unit[m - 1].y, m_Unit[m - 1].x);
    // Leaves out the last point, which lies on the mirror line and would be doubled, and the
    // first, whose mirror image falls near the start of the next copy. The point is copied because
    // Add may move the array it is read from.
    for (int i = m - 2; i >= 1; --i) {
        const GLPoint p = m_Unit[i];
        m_Unit.Add(tessarin::TurnedXY(p, 2.0 * (last - std::atan2(p.y, p.x))));
    }
}

void CBeltProfile::BuildThreeArcs()
{
    const double ro = m_OutsideDiameter / 2.0;
    const double e = m_Depth;
    // What is left of the depth after the bottom radius becomes the radius of the two mouth arcs.
    // HTD5mm: 2.16 - 1.56 = 0.6.
    const double len = (m_OutsideDiameter - m_RootDiameter) / 2.0 - m_BottomFillet;
    const double cx = ro - len;
    auto add = [this](double x, double y, double r, double t) {
        m_Unit.Add(GLPoint(x + r * std::cos(t), y + r * std::sin(t), 0.0, 0.0));
    };
    // The arcs meet because the depth is the sum of the two radii: this one runs from (ro, -e)
    // towards (cx, -m_BottomFillet), where the next begins. The middle arc turns through pi and
    // touches the root circle there, and the third mirrors the first.
    for (double t = 0.0; t < kHalfPi; t += 0.1) add(cx, -e, len, t);
    for (double t = kThreeHalfPi; t > kHalfPi; t -= 0.1) add(cx, 0.0, m_BottomFillet, t);
    for (double t = -kHalfPi; t < 0.0; t += 0.1) add(cx, e, len, t);
    m_Groove.Copy(m_Unit);
}

void CBeltProfile::BuildPointTable()
{
    const double s = g_bMetric ? 1.0 : 25.4;
    const bool two = m_BeltType == kGT22mm;
    const double(*table)[2] = two ? kGT22mmPoints : kGT23mmPoints;
    const int count = two ? 21 : 25;
    for (int i = 0; i < count; ++i) {
        // The tables give depth inwards from the outside circle, hence the subtraction, and
        // already run from -y to +y, so both arrays take them in order.
        const GLPoint p(m_OutsideDiameter / 2.0 - table[i][0] / s, table[i][1] / s, 0.0, 0.0);
        m_Groove.Add(p);
        m_Unit.Add(p);
    }
}

// Needs a fresh unit from BuildToothSpace: a second call in a row would turn the whole outline
// m_Teeth times again.
void CBeltProfile::BuildFullOutline()
{
    // Starts inside out, so the first points set real limits. This works because the wheel
    // surrounds the origin and has points on both sides of it in x and y.
    m_BoxMin = GLPoint(1.0, 1.0, 0.0, 0.0);
    m_BoxMax = GLPoint(-1.0, -1.0, 1.0, 0.0);
    m_Scratch.RemoveAll();
    // The unit moves to m_Scratch before m_Unit is emptied for the result; points closer than 1e-6
    // to one another are dropped on the way.
    tessarin::AppendWithoutNearDuplicates(m_Unit, 1e-6, m_Scratch);
    // Room for the whole wheel at once: grown step by step, a 200-tooth
    // outline is copied over a hundred times.
    m_Unit.SetSize(0, m_Teeth * m_Scratch.GetSize());
    double angle = 0.0;
    const double step = 360.0 / m_Teeth;
    for (int k = 0; k < m_Teeth; ++k) {
        const double radians = DegreesToRadians(angle);
        for (int i = 0; i < m_Scratch.GetSize(); ++i) {
            const GLPoint p = tessarin::TurnedXY(m_Scratch[i], radians);
            m_Unit.Add(p);
            tessarin::ExtendBoxXY(m_BoxMin, m_BoxMax, p);
        }
        angle += step;
    }
    m_Unit.SetSize(m_Unit.GetSize(), 0);  // back to the usual growth
    m_Scratch.RemoveAll();
}
