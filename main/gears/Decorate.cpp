#include "main/gears/Decorate.h"

#include <algorithm>
#include <cmath>

#include "main/gears/DecorateFields.h"
#include "main/gears/DecorateServices.h"
#include "main/geometry/ClipperBridge.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/MotionRules.h"

namespace df = tessarin::decofields;

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr double kScale = 16384.0;
// Clipper's integer range, with room for the offset.
constexpr double kLimit = 1.0e18;
// Rim and hub polygons are sampled at a hundredth of a turn, internal rims at 0.05 rad.
constexpr double kRimStep = 0.062831853076;
constexpr double kInternalRimStep = 0.05;

bool IsNonCircular(const C3DObject& o)
{
    return o.m_Type == 2 || o.m_Type == 12;
}

}  // namespace

CDecorate::CDecorate() : m_Clipper(0) {}

CDecorate::~CDecorate()
{
    m_SpokeCount = 0;
}

bool CDecorate::DecorateObject(C3DObject* obj)
{
    if (!obj || obj->m_Type == 4) return false;

    m_pObject = obj;
    C3DObject& o = *obj;
    m_CurveSize = df::CurveSize(o);
    m_Dedendum = df::Dedendum(o);
    m_Eccentricity = df::Eccentricity(o);
    m_LobeCount = df::LobeCount(o);
    m_RimRatio = df::RimRatio(o);
    m_LegRatio = df::LegRatio(o);
    m_BossRatio = df::BossRatio(o);

    o.m_Outline2.RemoveAll();
    for (int i = 0; i < o.m_Contours.GetSize(); ++i) {
        CArray<GLPoint>* c = o.m_Contours.GetPolyline(i);
        if (c->GetSize() == 0) break;
        c->RemoveAll();
    }

    m_Internal = df::Internal(o) != 0;
    m_SpokeCount = df::SpokeCount(o);
    m_ShaftDiameter = df::ShaftDiameter(o);

    // Small gears and bevels carry no spokes; the object remembers that.
    const bool metric = g_bMetric != 0;
    if (tessarin::MinSpokeRadius(metric) > df::PitchRadius(o)) df::SpokeCount(o) = 0;
    if (df::GearForm(o) == 4) df::SpokeCount(o) = 0;

    if (m_ShaftDiameter / 2.0 != 0.0 && (!m_Internal || o.m_Type == 3))
        MakeShaftHole(df::ShaftType(o));

    if (m_Internal) {
        // The teeth become a hole in a solid ring.
        m_RimWidth = m_RimRatio / 100.0 * df::RootRadius(o);
        m_SpokeCount = 0;
        double r = df::OuterRadius(o) + m_RimWidth;
        CArray<GLPoint>* teeth = o.m_Contours.GetPolyline(0);
        for (int i = 0; i < o.m_Outline.GetSize(); ++i) teeth->Add(o.m_Outline[i]);
        o.m_Outline.RemoveAll();
        m_NonCircular = IsNonCircular(o);
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double a = 0.0; a < kTwoPi; a += kInternalRimStep) {
            if (m_NonCircular)
                r = PitchRadiusAtAngle(&o, a, std::trunc(m_LobeCount), m_CurveSize, false) +
                    2.0 * m_RimWidth;
            o.m_Outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0));
        }
    } else if (df::SpokeCount(o) > 0) {
        BuildSpokes();
    }
    return true;
}

void CDecorate::MakeShaftHole(int shaftType)
{
    if (!m_pObject) return;
    C3DObject& o = *m_pObject;
    o.m_Outline2.RemoveAll();

    static const int kSides[5] = {100, 4, 5, 6, 8};
    const int n = shaftType >= 0 && shaftType < 5 ? kSides[shaftType] : 4;
    const double r = df::ShaftDiameter(o) / 2.0;
    if (!(r > 0.0)) return;

    // Every side gets the same number of points, so the round hole is a 100-gon
    // and the others carry points along their flats for the mesh.
    const int k = 100 / n;
    const double turn = df::HoleAngle(o);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    for (int side = 0; side < n; ++side) {
        const double a0 = side * kTwoPi / n;
        const double a1 = a0 + kTwoPi / n;
        const GLPoint p0(r * std::cos(a0), r * std::sin(a0));
        const GLPoint p1(r * std::cos(a1), r * std::sin(a1));
        for (int j = 0; j < k; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(k);
            const double x = p0.x + (p1.x - p0.x) * t;
            const double y = p0.y + (p1.y - p0.y) * t;
            o.m_Outline2.Add(GLPoint(x * c - y * s, x * s + y * c, 0.0, 0.0));
        }
    }
}

void CDecorate::BuildSpokes()
{
    if (!m_pObject) return;
    C3DObject& o = *m_pObject;
    if (!df::SpokeEnable(o)) return;

    m_NonCircular = IsNonCircular(o);
    const double root = df::RootRadius(o);
    m_RimWidth = m_RimRatio / 100.0 * root;
    m_LegWidth = m_LegRatio / 100.0 * root;
    m_BossWidth = m_BossRatio / 100.0 * root;

    m_SpokeCount = df::SpokeCount(o);
    const double collar = root * df::CollarRadiusPct(o) / 98.0;
    if (df::CollarRadiusPct(o) > 75.0) {
        // A collar that large leaves no room for spokes.
        m_SpokeCount = 0;
        df::SpokeCount(o) = 0;
        return;
    }

    // A dedendum out of range would throw the rim of a pitch-curve gear far
    // outside the gear; the spokes read the same corrected value.
    if (m_Dedendum < 0.0 || m_Dedendum > 1000.0 || !std::isfinite(m_Dedendum)) {
        m_Dedendum = 0.0;
        df::SetDedendum(o, 0.0);
    }

    CArray<GLPoint> rim;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double a = 0.0; a <= kTwoPi; a += kRimStep) {
        double r = root;
        if (m_NonCircular)
            r = PitchRadiusAtAngle(&o, a, std::trunc(m_LobeCount), m_CurveSize, false) - m_Dedendum;
        else if (o.m_Type == 31)
            r = tessarin::FunctionalPitchRadius(o, a) - m_Dedendum;
        rim.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0));
    }
    OffsetContour(rim, -m_RimWidth);

    const double hubRadius = std::max(collar, 0.6 * m_ShaftDiameter + m_BossWidth);
    CArray<GLPoint> hub;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double a = 0.0; a <= kTwoPi; a += kRimStep)
        hub.Add(GLPoint(hubRadius * std::cos(a), hubRadius * std::sin(a), 0.0, 0.0));

    m_Clipper.Clear();
    ClipperFromPoints(m_Clipper, rim, ClipperLib::ptSubject, true);
    ClipperFromPoints(m_Clipper, hub, ClipperLib::ptClip, false);

    tessarin::DecorateShowProgress(0, m_SpokeCount);
    switch (df::SpokeType(o)) {
        case 0:
            SpokesStandard();
            break;
        case 1:
            SpokesCircle1();
            break;
        case 2:
            SpokesCircle2();
            break;
        case 3:
            SpokesTriangle();
            break;
        case 4:
            SpokesDamper();
            break;
        case 5:
            SpokesStraight();
            break;
        case 6:
            SpokesTaper();
            break;
        case 7:
            if (df::BeltWheel(o))
                SpokesCurved();
            else
                SpokesTaper();
            break;
        case 8:
            SpokesFoam();
            break;
        default:
            SpokesFromShape();
            break;
    }
    tessarin::DecorateShowProgress(0, -1);

    ClipperLib::Paths windows;
    try {
        m_Clipper.Execute(ClipperLib::ctDifference, windows, ClipperLib::pftNonZero,
                          ClipperLib::pftNonZero);
    } catch (const ClipperLib::clipperException&) {
        windows.clear();
    }
    // A window that runs all the way round the hub (no spoke material, or
    // spokes of no width) would cut the hub free of the gear: the window list
    // keeps only outer edges, so the hub would go with it. Cut none instead.
    for (const ClipperLib::Path& w : windows) {
        if (ClipperLib::Area(w) < 0.0 &&
            ClipperLib::PointInPolygon(ClipperLib::IntPoint(0, 0), w)) {
            windows.clear();
            break;
        }
    }
    PolylinesFromClipper(windows, o.m_Contours);
    m_Clipper.Clear();
}

void CDecorate::OffsetContour(CArray<GLPoint>& outline, double distance)
{
    if (outline.GetSize() == 0) return;
    // A distance without an integer form would leave Clipper guessing.
    if (!(std::fabs(distance * kScale) < kLimit)) {
        outline.RemoveAll();
        return;
    }

    ClipperLib::Path path;
    path.reserve(static_cast<size_t>(outline.GetSize()));
    for (int i = 0; i < outline.GetSize(); ++i) {
        const double x = outline[i].x * kScale;
        const double y = outline[i].y * kScale;
        // A value without an integer form cannot be offset; leave nothing to cut.
        if (!(std::fabs(x) < kLimit) || !(std::fabs(y) < kLimit)) {
            outline.RemoveAll();
            return;
        }
        path.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);

    double tolerance = distance * kScale / 10.0;
    if (std::fabs(tolerance) < 0.25) tolerance = 0.25;
    ClipperLib::ClipperOffset offsetter(2.0, tolerance);
    ClipperLib::Paths result;
    try {
        offsetter.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        offsetter.Execute(result, distance * kScale);
    } catch (const ClipperLib::clipperException&) {
        result.clear();
    }

    outline.RemoveAll();
    for (const ClipperLib::Path& p : result) {
        for (const ClipperLib::IntPoint& q : p)
            outline.Add(GLPoint(static_cast<double>(q.X) / kScale,
                                static_cast<double>(q.Y) / kScale, 0.0, 0.0));
    }
}
