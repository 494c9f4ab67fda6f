// The rotary bench's four tooth operations: pass lists in the cross-section of
// one tooth space, their moves by tooth form, and the job path over all teeth.
#include <algorithm>
#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/ToothProfilePoint.h"
#include "main/cam/WorkBench4.h"
#include "main/geometry/Geom3D.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/gl/Glew.h"

namespace {

// Turns the outline of one tooth space into the moves that cut the whole gear on the rotary axis.
// A Make command passes BeginOperation, fills its pass list in the cross-section (Y, Z and blank
// turn A) and hands it to ConvertPassList. The converter for the gear style sweeps each pass along
// the axis into one tooth's moves, then calls BuildJobPath, which repeats them for the teeth and
// sums lengths and time. Pass heights count from the outer radius: 0 at the tip, negative into the
// blank. The steps share m_Width, m_Normals and m_CurrentOperation, which must be set before the
// code that reads them.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = 6.2831853076;
// Values stored in CToothPassMove::m_Kind. The length sums use another order (rapid, cut, plunge),
// so AddMoveLength maps between the two.
constexpr int kPlunge = 0, kRapid = 1, kFeed = 2;
constexpr int kSprocket = 14;
// The dedendum has no named field of its own in the object record.
constexpr int kDedendumOffset = 1872;
// The tool index a job move carries, and the slot of its length sums.
constexpr int kSlotOf[4] = {0, 3, 1, 2};  // by operation code

void Say(const char* text)
{
    ShowViewMessage(text, 0);
}

bool RightHanded(const C3DObject& o)
{
    // The designers keep the hand as a left-hand flag.
    return o.m_Hand == 0;
}

// Writes one value to both heights. The second goes by its offset in the object record, so
// kDedendumOffset must follow any change of that record's layout.
void SetAddendumDedendum(C3DObject& o, double v)
{
    o.m_Addendum = v;
    o.SetRecordValue<double>(kDedendumOffset, v);
}

}  // namespace

// ---- the four commands ----

bool CWorkBench4::BeginOperation(int op)
{
    ToggleSimulation(true);
    SaveSettings();
    // Shaped cutting and the three tooth operations exclude each other. BuildJobPath returns after
    // the shaped part, so tooth passes left beside it would never reach the job.
    if (op == kShapedCutter)
        ClearToothPasses();
    else
        ClearShapedPasses();
    if (m_PassLists[op].GetSize() > 0) {
        m_PassLists[op].RemoveAll();
        m_OpPaths[op].RemoveAll();
        m_JobPath.RemoveAll();
        DropJobList();
        // The remaining tooth operations still need their job. After a shaped removal nothing is
        // left to rebuild, because the tooth passes were cleared above.
        if (op != kShapedCutter) BuildJobPath();
        RedrawView(false);
        return false;
    }
    C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    if (!obj) {
        Say("No Object selected");
        return false;
    }
    tessarin::CncToolState& state = tessarin::CamToolState();
    const CTool& current = state.m_CurrentTool;
    if (op != kShapedCutter && current.m_ToolType == tessarin::kSlitSaw && obj->m_GearStyle != 0) {
        Say("Sorry, Slitsaws not allowed for helical, knuckle or herring");
        return false;
    }
    // The operation keeps its own copy of the tool with the rates in force now. The time estimate
    // and the grouping into turns use this record, so choosing another current tool later does not
    // alter passes already made.
    CTool& slot = m_OpTools[op];
    slot = current;
    slot.m_FeedRate = state.m_Feed;
    slot.m_PlungeRate = state.m_Plunge;
    slot.m_SpindleSpeed = state.m_Spindle;
    m_OpToolIndex[op] = state.FindToolByName(current);
    m_Width = OperationWidth(op);
    return true;
}

// A slit saw cuts with its thickness, held in m_FluteLength; other tools cut with their diameter.
// On a helical gear the width grows with the helix angle: for d = 10 at 30 degrees, c = 0.866,
// rooting gets 10 / 0.866 = 11.55 and the two flank operations get 10 + 1.55 * 0.866 = 11.34.
double CWorkBench4::OperationWidth(int op) const
{
    const CTool& t = tessarin::CamToolState().m_CurrentTool;
    const double d = t.m_ToolType == tessarin::kSlitSaw ? t.m_FluteLength : t.m_Diameter;
    const C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    if (!obj || obj->m_GearStyle != 1) return d;
    const double c = std::cos(obj->m_HelixAngle);
    if (op == kRooting) return d / c;
    if (op == kRootWalls || op == kTangential) return d + (d / c - d) * c;
    return d;
}

// Clears the space level by level, each level being a centre pass followed by pairs of side passes
// out to the profile. The profile must be prepared first, since ProfilePointAtHeight reads the
// normals built there.
void CWorkBench4::MakeRootingPaths()
{
    if (!BeginOperation(kRooting)) return;
    if (PrepareToothProfile() == -1) return;
    CArray<GLPoint>& passes = m_PassLists[kRooting];
    passes.RemoveAll();
    const tessarin::CncToolState& state = tessarin::CamToolState();
    const double perPass = state.m_DepthPerPass, stepOver = state.m_StepOver;
    // A level that does not move, or side steps that do not advance, would
    // never end.
    if (!(perPass > 0)) return;
    if (!(stepOver > 0)) {
        Say("Step Over must be above 0 for rooting.");
        return;
    }
    const double R = OuterRadius();
    const double b = m_ProfileBottom;
    // Levels go down by the depth per pass, stop at the final-pass height f, then take the bottom
    // b. With b = -5, clearance 0.1, final pass 0.5 and 2 per pass they are -2, -4, -4.5 and -5.
    double L = std::max(-perPass, b + m_Clearance);
    while (L >= b) {
        double angle = 0.0;
        double v = ProfilePointAtHeight(L, angle).x;
        // Bounds the number of side steps per level. The whole list is dropped, including the
        // levels above, so no half-finished rooting is converted.
        if (v / stepOver > 100) {
            Say("Too many passes, diameter of bit too small for rooting");
            passes.RemoveAll();
            return;
        }
        if (m_Width > std::fabs(2 * v))
            Say("Warning: Diameter too large for final rooting step. Use smaller bit?");
        // The side steps may not go past the outer circle, whose half width at this height is the
        // root term: for R = 50 and L = -2 it is sqrt(2500 - 2304) = 14.
        v = std::min(v, SafeSqrt(R * R - (R + L) * (R + L)));
        passes.Add(GLPoint(0, 0, L, 0));
        // The cutter centre stays half a width plus the clearance inside the flank. With a limit
        // of 5 and a step of 2 the offsets are 2, 4 and 5, each cut on both sides; the last is
        // shortened to land on the limit. A negative limit becomes 0, so a cutter too wide for the
        // space stays on the centre line.
        const double limit = v - (m_Width / 2 + m_Clearance);
        for (double g = 0.0;;) {
            g += stepOver;
            const bool last = g >= limit;
            if (last) g = std::max(limit, 0.0);
            passes.Add(GLPoint(0, g, L, 0));
            passes.Add(GLPoint(0, -g, L, 0));
            if (last) break;
        }
        if (L <= b) break;
        const double f = b + m_FinalPass;
        // The exact comparison holds because L was assigned f itself when it was clamped below.
        if (L == f) {
            L = b;
        } else {
            L -= perPass;
            if (L < f) L = f;
        }
    }
    ConvertPassList(passes);
    RedrawView(false);
}

void CWorkBench4::MakeRootWallPaths()
{
    if (!BeginOperation(kRootWalls)) return;
    CArray<GLPoint>& passes = m_PassLists[kRootWalls];
    passes.RemoveAll();
    const int end = PrepareToothProfile();
    // An end of 0 means the normals do not rise even once from the first segment, so there is no
    // flank whose end could be used.
    if (end <= 0) return;
    const C3DObject& obj = *m_pItem->m_pObject;
    const double R = OuterRadius();
    const GLPoint& P = obj.m_Outline3[end];
    // Angle between the vertical and the line from the rotary axis to the flank's end; R is added
    // because outline heights count from the outer radius. For P = (3, -5) and R = 50 it is 90 -
    // atan2(45, 3) = 3.8 degrees. Turning the blank by it brings that line upright, so a vertical
    // cutter side can run along it.
    const double c = kHalfPi - std::atan2(P.y + R, P.x);
    const double z = -(R - obj.m_Param1776);  // the root radius
    const double e = -(m_Width / 2 + m_Clearance);
    // One pass per wall, mirrored in both offset and turn. The cutter centre lies half a width
    // plus the clearance off the upright line, leaving the clearance as stock.
    passes.Add(GLPoint(0, e, z, c));
    passes.Add(GLPoint(0, -e, z, -c));
    ConvertPassList(passes);
    RedrawView(false);
}

// Shaves the flank as a row of straight facets. At each height the blank is turned until the flank
// stands upright beside the cutter, so more segments give a smoother curve.
void CWorkBench4::MakeTangentialPaths()
{
    if (!BeginOperation(kTangential)) return;
    const int end = PrepareToothProfile();
    if (end <= 0) return;
    CArray<GLPoint>& passes = m_PassLists[kTangential];
    passes.RemoveAll();
    const C3DObject& obj = *m_pItem->m_pObject;
    const CTool& tool = tessarin::CamToolState().m_CurrentTool;
    const double R = OuterRadius();
    const double t = obj.m_Outline3[0].y, r = obj.m_Outline3[end].y;
    // No segmentation counts as one segment; a negative one gives no passes.
    const int n = m_Segments == 0 ? 1 : m_Segments;
    // n segments give n + 1 heights, both ends included. From a top of 0 to a flank end of -4 with
    // n = 4 the step is 1 and the heights are -4, -3, -2, -1 and 0, or the reverse when cutting
    // from tip to root.
    const double s = (t - r) / n;
    double phi = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double h = m_bTangentReverse ? t - i * s : r + i * s;
        const GLPoint P = ProfilePointAtHeight(h, phi);
        // A normal of exactly a right angle ends the row, while one beyond pi only drops its own
        // height.
        if (phi == kHalfPi) break;
        if (phi > kPi) continue;
        // Adding q to the normal's angle gives pi, so the normal lies horizontal and the flank
        // upright. A normal at 160 degrees needs a turn of 20.
        const double q = kPi - phi;
        double w = m_Width;
        // A tapered cutter counts with its bottom flat. When the root depth is kept, the width it
        // has at the flank's full depth is used instead: flat 2, taper 10 degrees and r = -5 give
        // 2 + 0.176 * 5 = 2.88.
        if (tool.m_Taper > 0) {
            w = tool.m_BottomFlat;
            if (m_bMaintainDepth) w = tool.m_BottomFlat + std::tan(tool.m_Taper * kPi / 180.0) * -r;
        }
        const double o = w / 2 + m_Clearance;
        // Cutter centre measured from the rotary axis: the profile point moved along its normal by
        // half the width plus the clearance. It must be relative to the axis, since the next step
        // rotates it about the origin.
        const GeomVec C{P.x + std::cos(phi) * o, P.y + R + std::sin(phi) * o, 0.0};
        if (C.x < 0 && i == 0) {
            Say("Tool Appears too large for operation?");
            Say("Please check tool size carefully?");
        }
        // A centre outside the outer circle yields no pass, so the row can hold fewer than n + 1
        // passes, or none.
        if (SafeSqrt(C.x * C.x + C.y * C.y) > R) continue;
        const GeomVec turned = RotatePointXY(GeomVec{0, 0, 0}, C, q * 180.0 / kPi);
        const double z = m_bMaintainDepth ? std::cos(q) * turned.y - R : turned.y - R;
        passes.Add(GLPoint(0, turned.x, z, q));
    }
    // The other flank repeats the passes with offset and turn negated. The count is taken
    // beforehand because the list grows inside the loop. ConvertSpurPasses relies on this order,
    // one whole flank and then the other.
    const int built = passes.GetSize();
    for (int i = 0; i < built; ++i) {
        const GLPoint p = passes[i];
        passes.Add(GLPoint(0, -p.y, p.z, -p.w));
    }
    if (passes.GetSize() == 0) return;
    ConvertPassList(passes);
    RedrawView(false);
}

// The cutter carries the form of the space, so the passes only step down the centre line. With b =
// -5, a final pass of 0.5 and 3 per pass the levels are -3, -4.5 and -5.
void CWorkBench4::MakeShapedToolPaths()
{
    if (!BeginOperation(kShapedCutter)) return;
    CArray<GLPoint>& passes = m_PassLists[kShapedCutter];
    passes.RemoveAll();
    C3DObject& obj = *m_pItem->m_pObject;
    const double b = GetProfileBottom() + m_Clearance;
    m_ProfileBottom = b;
    // Nothing lies below the outer radius once the clearance is added, so there is nothing to cut.
    if (b >= 0) return;
    if (obj.m_Type == kSprocket) SetAddendumDedendum(obj, -b / 2);
    const double perPass = tessarin::CamToolState().m_DepthPerPass;
    if (!(perPass > 0)) return;
    const double f = b + m_FinalPass;
    double L = std::max(-perPass, f);
    while (L >= b) {
        passes.Add(GLPoint(0, 0, L, 0));
        if (L <= b) break;
        if (L == f) {
            L = b;
        } else {
            L -= perPass;
            if (L < f) L = f;
        }
    }
    ConvertPassList(passes);
    RedrawView(false);
}

// ---- the tooth profile ----

double CWorkBench4::GetProfileBottom() const
{
    const C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    if (!obj || obj->m_Outline3.GetSize() == 0) return 0.0;
    double bottom = 999.0;
    for (int i = 0; i < obj->m_Outline3.GetSize(); ++i)
        bottom = std::min(bottom, obj->m_Outline3[i].y);
    return bottom;
}

// Leaves one angle per outline point, that of the segment to the next point, with the last segment
// closing to the first. A segment from (3, 0) to (2, -5) gives atan2(5, 1) + 90 = 168.7 degrees.
// Coinciding neighbours are removed from the object's own outline, because a segment without
// length has no direction; indices taken before this call may no longer fit.
void CWorkBench4::BuildProfileNormals()
{
    m_Normals.RemoveAll();
    C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    if (!obj) return;
    CArray<GLPoint>& p = obj->m_Outline3;
    for (int i = 0; i < p.GetSize() && p.GetSize() > 1;) {
        const int n = p.GetSize();
        const int j = (i + 1) % n;
        if ((p[j] - p[i]).Length() < 1e-7) {
            // The later one goes; the last point counts as followed by the first.
            p.RemoveAt(j == 0 ? i : j);
            // The index stays, so the same point is compared with its new neighbour and a run of
            // duplicates disappears completely.
            continue;
        }
        ++i;
    }
    const int n = p.GetSize();
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        m_Normals.Add(std::atan2(p[i].y - p[j].y, p[i].x - p[j].x) + kHalfPi);
    }
}

int CWorkBench4::PrepareToothProfile()
{
    m_FlankEnd = -1;
    m_ProfileBottom = GetProfileBottom();
    C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    if (!obj) return -1;
    if (obj->m_Type == kSprocket) SetAddendumDedendum(*obj, m_ProfileBottom / 2);
    BuildProfileNormals();
    const int n = m_Normals.GetSize();
    if (n == 0) {
        Say("Failure in Normals creation");
        return -1;
    }
    // The flank lasts as long as each normal exceeds the one before by more than a rounding
    // margin. Normals 2.0, 2.1, 2.2, 2.1 stop the scan at 3 and give the end index 2.
    int i = 1;
    while (i < n && m_Normals[i] > m_Normals[i - 1] + 3e-7) ++i;
    m_FlankEnd = i - 1;
    return m_FlankEnd;
}

GLPoint CWorkBench4::ProfilePointAtHeight(double h, double& angle) const
{
    const C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    if (!obj) return GLPoint(0, 0, 0, 0);
    return tessarin::ToothProfilePoint(obj->m_Outline3, m_Normals, h, kHalfPi, angle);
}

// ---- conversion into one tooth's moves ----

double CWorkBench4::OuterRadius() const
{
    const C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    return obj ? obj->m_TipRadius : m_pStock->m_TipRadius;
}

// Half the sweep along the axis, so the cutter starts and ends beyond the face. With d = 10, face
// width 20 and clearance 1 it is 5 + 10 + 1 = 16 for style 3 and 15 * 1.1 + 1 = 17.5 for the
// others.
double CWorkBench4::AxialTravel() const
{
    const double d = tessarin::CamToolState().m_CurrentTool.m_Diameter;
    const C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    if (obj && obj->m_GearStyle == 3) return d / 2 + m_Depth / 2 + m_Clearance;
    return (d / 2 + m_Depth / 2) * 1.1 + m_Clearance;
}

void CWorkBench4::AddMove(CArray<CToothPassMove>& path, int kind, double x, double y, double z,
                          double a) const
{
    CToothPassMove m;
    m.m_Kind = kind;
    m.m_Position = GLPoint(x, y, z, a);
    m.m_Aux = GLPoint(m_CurrentOperation, 0, 0, 0);
    path.Add(m);
}

// Finds the operation by the address of the list, so callers must pass the member of m_PassLists
// itself; a copy would be taken for shaped cutting. The converters rebuild the job path at their
// end.
void CWorkBench4::ConvertPassList(const CArray<GLPoint>& passes)
{
    const C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    if (!obj) {
        Say("No Object selected");
        return;
    }
    int op = kShapedCutter;
    for (int i = 0; i < 4; ++i)
        if (&passes == &m_PassLists[i]) op = i;
    m_CurrentOperation = op;
    CArray<CToothPassMove>& path = m_OpPaths[op];
    path.RemoveAll();
    if (passes.GetSize() == 0) return;
    switch (obj->m_GearStyle) {
        case 0:
            ConvertSpurPasses(passes, path);
            break;
        case 1:
            ConvertHelicalPasses(passes, path);
            break;
        case 2:
            ConvertKnucklePasses(passes, path);
            break;
        case 3:
            ConvertHerringbonePasses(passes, path);
            break;
        default:
            Say("Unable to convert this gear type to 4th axis");
            break;
    }
}

// Cuts alternate in direction along the axis unless one direction is asked for; then the cutter
// lifts and returns to +c after each cut.
void CWorkBench4::ConvertSpurPasses(const CArray<GLPoint>& passes, CArray<CToothPassMove>& path)
{
    const double c = AxialTravel(), safe = m_SafeZ;
    AddMove(path, kRapid, c, passes[0].y, safe, passes[0].w);
    double side = c, prevZ = safe;
    const bool tangential = m_CurrentOperation == kTangential;
    for (int i = 0; i < passes.GetSize(); ++i) {
        const GLPoint& p = passes[i];
        // Within one flank the heights run one way only, so a step against that direction marks
        // the start of the other flank. Cutting root to tip, -5, -3, -1 and then -5 shows the
        // crossing at the last value.
        const bool deeper = m_bTangentReverse ? p.z > prevZ : p.z < prevZ;
        if (tangential && !m_bUniDirectional && prevZ < safe && deeper) {
            // Out of the space before crossing to the other flank.
            const GLPoint& last = path[path.GetSize() - 1].m_Position;
            AddMove(path, kRapid, side, last.y, 0, last.w);
            AddMove(path, kRapid, side, p.y, p.z, p.w);
        }
        AddMove(path, p.z < prevZ ? kPlunge : kFeed, side, p.y, p.z, p.w);
        side = -side;
        AddMove(path, kFeed, side, p.y, p.z, p.w);
        prevZ = p.z;
        if (m_bUniDirectional) {
            AddMove(path, kRapid, side, p.y, safe, p.w);
            AddMove(path, kRapid, c, p.y, safe, p.w);
            side = c;
            prevZ = safe;
        }
    }
    const GLPoint& last = passes[passes.GetSize() - 1];
    // The tooth must end at +c and the safe height, because the next tooth's moves start there
    // with the blank turned. An odd number of two-way passes ends at -c and needs the second
    // rapid.
    if (prevZ != safe) AddMove(path, kRapid, side, last.y, safe, last.w);
    if (side != c) AddMove(path, kRapid, c, last.y, safe, last.w);
    BuildJobPath();
}

void CWorkBench4::ConvertHelicalPasses(const CArray<GLPoint>& passes, CArray<CToothPassMove>& path)
{
    const C3DObject& obj = *m_pItem->m_pObject;
    const double c = AxialTravel(), safe = m_SafeZ;
    // Blank turn in radians over the axial distance c: the helix advances tan(angle) * c along the
    // pitch circle. At 30 degrees, c = 17.5 and pitch radius 50 it is 0.202, so a full cut turns
    // the blank by 0.404.
    double k = obj.m_PitchRadius != 0 ? std::tan(obj.m_HelixAngle) * c / obj.m_PitchRadius : 0.0;
    if (!RightHanded(obj)) k = -k;
    // The blank turns with the cut: +k at +c, -k at -c.
    auto turn = [&](double x, double w) { return x > 0 ? w + k : w - k; };
    AddMove(path, kRapid, c, passes[0].y, safe, turn(c, passes[0].w));
    double side = c;
    bool up = true;
    for (int i = 0; i < passes.GetSize(); ++i) {
        const GLPoint& p = passes[i];
        AddMove(path, kPlunge, side, p.y, p.z, turn(side, p.w));
        side = -side;
        AddMove(path, kFeed, side, p.y, p.z, turn(side, p.w));
        up = false;
        if (m_bUniDirectional) {
            AddMove(path, kRapid, side, p.y, safe, turn(side, p.w));
            AddMove(path, kRapid, c, p.y, safe, turn(c, p.w));
            side = c;
            up = true;
        }
    }
    const GLPoint& last = passes[passes.GetSize() - 1];
    if (!up) AddMove(path, kRapid, side, last.y, safe, turn(side, last.w));
    if (side != c) AddMove(path, kRapid, c, last.y, safe, k);
    BuildJobPath();
}

void CWorkBench4::ConvertKnucklePasses(const CArray<GLPoint>& passes, CArray<CToothPassMove>& path)
{
    const C3DObject& obj = *m_pItem->m_pObject;
    const double c = AxialTravel(), safe = m_SafeZ;
    const double r = 1.5 * obj.m_Thickness;
    const double hand = RightHanded(obj) ? 1.0 : -1.0;
    // The tooth trace is an arc of radius r; beyond the arc the turn keeps its end value.
    auto t = [&](double x) {
        // The turn is the arc's sideways bulge at x seen from the axis. With r = 30 and x = 18 the
        // bulge is 30 - 30 * 0.8 = 6, and at pitch radius 50 the turn is atan(0.12) = 0.119. It is
        // equal at +x and -x.
        if (r == 0 || obj.m_PitchRadius == 0) return 0.0;
        const double s = std::clamp(x / r, -1.0, 1.0);
        return hand * std::atan((r - r * std::cos(std::asin(s))) / obj.m_PitchRadius);
    };
    const double unit = g_bMetric ? 1.0 : 0.04;
    // The turn is not linear in x, so the cut is split into short straight feeds. The count is
    // rounded down, so a sweep of 35.5 in metric gives 35 pieces of 1.014.
    const int m = std::max(1, static_cast<int>(2 * c / unit));
    const double seg = 2 * c / m;
    AddMove(path, kRapid, c, passes[0].y, safe, passes[0].w);
    double side = c;
    bool up = true;
    for (int i = 0; i < passes.GetSize(); ++i) {
        const GLPoint& p = passes[i];
        AddMove(path, kPlunge, side, p.y, p.z, p.w + t(side));
        const double dir = side > 0 ? -1.0 : 1.0;
        for (int j = 0; j <= m; ++j) {
            const double x = side + dir * j * seg;
            AddMove(path, kFeed, x, p.y, p.z, p.w + t(x));
        }
        side = -side;
        up = false;
        if (m_bUniDirectional) {
            AddMove(path, kRapid, side, p.y, safe, p.w + t(side));
            AddMove(path, kRapid, c, p.y, safe, p.w + t(c));
            side = c;
            up = true;
        }
    }
    const GLPoint& last = passes[passes.GetSize() - 1];
    if (!up) AddMove(path, kRapid, side, last.y, safe, last.w + t(side));
    if (side != c) AddMove(path, kRapid, c, last.y, safe, last.w + t(c));
    BuildJobPath();
}

void CWorkBench4::ConvertHerringbonePasses(const CArray<GLPoint>& passes,
                                           CArray<CToothPassMove>& path)
{
    const C3DObject& obj = *m_pItem->m_pObject;
    const double c = AxialTravel(), safe = m_SafeZ;
    double k = obj.m_PitchRadius != 0 ? std::tan(obj.m_HelixAngle) * c / obj.m_PitchRadius : 0.0;
    if (!RightHanded(obj)) k = -k;
    AddMove(path, kRapid, c, -passes[0].y, safe, -passes[0].w + k);
    double side = c;
    bool up = true;
    for (int i = 0; i < passes.GetSize(); ++i) {
        const GLPoint& p = passes[i];
        // Passes are taken mirrored in offset and turn. Both ends of the face share the turn a,
        // and the middle lies k away from it, so the blank swings to the apex and back in one cut.
        const double y = -p.y, a = -p.w + k;
        AddMove(path, kPlunge, side, y, p.z, a);
        AddMove(path, kFeed, 0, y, p.z, a - k);  // the apex of the V
        side = -side;
        AddMove(path, kFeed, side, y, p.z, a);
        up = false;
        if (m_bUniDirectional) {
            AddMove(path, kRapid, side, y, safe, a);
            AddMove(path, kRapid, c, y, safe, a);
            side = c;
            up = true;
        }
    }
    const GLPoint& last = passes[passes.GetSize() - 1];
    if (!up) AddMove(path, kRapid, side, -last.y, safe, -last.w + k);
    if (side != c) AddMove(path, kRapid, 2 * c, -last.y, safe, k);
    BuildJobPath();
}

// ---- the job path ----

void CWorkBench4::AddMoveLength(int slot, const CToothPassMove& move)
{
    if (slot < 0) {
        for (double& l : m_MoveLengths) l = 0.0;
        m_JobTime = 0.0;
        return;
    }
    const int n = m_JobPath.GetSize();
    // The move is appended already; its length runs from the one before it.
    const GLPoint from = n > 1 ? m_JobPath[n - 2].m_Position : GLPoint(0, 0, 0, 0);
    const GLPoint d = move.m_Position - from;
    const double R = OuterRadius();
    const double length = SafeSqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * R * d.w * R);
    const int kind = move.m_Kind == kRapid ? 0 : move.m_Kind == kFeed ? 1 : 2;
    m_MoveLengths[slot * 3 + kind] += length;
}

// A count below 1 or out of range becomes 0. The tooth loops then do not run, so AppendOperation
// never divides by 0.
int CWorkBench4::TeethOnBench() const
{
    const C3DObject* obj = m_pItem ? m_pItem->m_pObject : nullptr;
    const double teeth = obj ? obj->m_Teeth : 0.0;
    return teeth >= 1 && teeth < 1e6 ? static_cast<int>(teeth) : 0;
}

// Copies one tooth's moves with the blank advanced by whole pitches, for example 6 * 2 pi / 24 =
// 1.571 for tooth 6 of 24. The tool index is filled in here, as AddMove leaves it 0.
void CWorkBench4::AppendOperation(int op, int tooth, int teeth)
{
    const double offset = tooth * kTwoPi / teeth;
    const CArray<CToothPassMove>& moves = m_OpPaths[op];
    for (int i = 0; i < moves.GetSize(); ++i) {
        CToothPassMove m = moves[i];
        m.m_Position.w += offset;
        m.m_Aux.w = m_OpToolIndex[op];
        m_JobPath.Add(m);
        AddMoveLength(kSlotOf[op], m);
    }
}

double CWorkBench4::OperationMinutes(int op) const
{
    // Rapids count at five times the feed; a tool without rates adds nothing.
    const CTool& t = m_OpTools[op];
    const double* sums = &m_MoveLengths[kSlotOf[op] * 3];
    double minutes = 0.0;
    // The sums are rapid, cut and plunge. Rapid 500 and cut 200 at feed 100, with plunge 10 at
    // rate 20, make 1 + 2 + 0.5 = 3.5 minutes.
    if (t.m_FeedRate > 0) minutes += sums[0] / (5 * t.m_FeedRate) + sums[1] / t.m_FeedRate;
    if (t.m_PlungeRate > 0) minutes += sums[2] / t.m_PlungeRate;
    return minutes;
}

// Rebuilds the job from the stored moves of each operation, so it can follow any change to them.
// Operations sharing a tool run in the same turn of the blank to save tool changes, and within a
// tooth rooting comes before walls and walls before tangential.
void CWorkBench4::BuildJobPath()
{
    m_JobPath.RemoveAll();
    DropJobList();
    for (int& f : m_TurnFlags) f = 0;
    AddMoveLength(-1, CToothPassMove{});
    auto has = [&](int op) { return m_OpPaths[op].GetSize() > 0; };
    if (has(kShapedCutter)) {
        m_TurnFlags[0] = kFlycutBit;
        BuildShapedJobPath();
        return;
    }
    const int N = TeethOnBench();
    // Which turn of the blank each operation runs in, by the tools they share.
    const bool rooting = has(kRooting), walls = has(kRootWalls), tangential = has(kTangential);
    const int rootTool = m_OpToolIndex[kRooting], wallTool = m_OpToolIndex[kRootWalls],
              tangTool = m_OpToolIndex[kTangential];
    const bool wallsFirst = rooting && walls && wallTool == rootTool;
    const bool tangFirst = rooting && tangential && tangTool == rootTool;
    const bool wallsSecond = walls && !wallsFirst;
    // Tangential joins the second turn when the walls do not need it or use the same tool. With
    // tools 1 for rooting, 2 for walls and 3 for tangential it gets a third turn.
    const bool tangSecond =
        tangential && !tangFirst && (wallsFirst || !walls || tangTool == wallTool);
    const bool tangThird = tangential && !tangFirst && !tangSecond;
    if (rooting) {
        m_TurnFlags[0] =
            kRootingBit | (wallsFirst ? kRootWallBit : 0) | (tangFirst ? kTangentialBit : 0);
        for (int k = 0; k < N; ++k) {
            AppendOperation(kRooting, k, N);
            if (wallsFirst) AppendOperation(kRootWalls, k, N);
            if (tangFirst) AppendOperation(kTangential, k, N);
        }
    }
    if (wallsSecond || tangSecond) {
        m_TurnFlags[1] = (wallsSecond ? kRootWallBit : 0) | (tangSecond ? kTangentialBit : 0);
        for (int k = 0; k < N; ++k) {
            if (wallsSecond) AppendOperation(kRootWalls, k, N);
            if (tangSecond) AppendOperation(kTangential, k, N);
        }
    }
    if (tangThird) {
        m_TurnFlags[2] = kTangentialBit;
        for (int k = 0; k < N; ++k) AppendOperation(kTangential, k, N);
    }
    // A job without its first turn starts with the next one.
    while (m_TurnFlags[0] == 0 && (m_TurnFlags[1] != 0 || m_TurnFlags[2] != 0)) {
        // Walls with tool 2 and tangential with tool 3, without rooting, give the flags 0, 4, 8,
        // which become 4, 8, 0. Turns counts the first turn unconditionally and relies on this
        // shift.
        m_TurnFlags[0] = m_TurnFlags[1];
        m_TurnFlags[1] = m_TurnFlags[2];
        m_TurnFlags[2] = 0;
    }
    m_JobTime = 1.2 * (OperationMinutes(kRooting) + OperationMinutes(kRootWalls) +
                       OperationMinutes(kTangential));
}

// Relies on BuildJobPath having emptied the path and the sums, as it only appends.
void CWorkBench4::BuildShapedJobPath()
{
    const int N = TeethOnBench();
    for (int k = 0; k < N; ++k) AppendOperation(kShapedCutter, k, N);
    m_JobTime = 1.2 * OperationMinutes(kShapedCutter);
}

int CWorkBench4::Turns() const
{
    return 1 + (m_TurnFlags[1] != 0 ? 1 : 0) + (m_TurnFlags[2] != 0 ? 1 : 0);
}
