/*
 * Saves a whole mechanism to a binary archive and restores it in two stages. Writing goes straight
 * from the engine: header and name, shafts, parts, plates, then loose settings. Reading fills a
 * separate LoadedProject without touching the engine, so a failed read leaves the open project as
 * it was. Installing then clears the engine, rebuilds the bodies, which are not stored, and hands
 * the parts over. The stream carries no field tags, so the reading and writing functions must keep
 * the same fields in the same order and width.
 */
#include "older/engine/ProjectFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "older/engine/ClockParts.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "platform/core/Exceptions.h"

namespace tessarina {
// Extra wheel radius as a percentage of half the pitch diameter, used by RebuildLoadedPart when a
// kind 3 part has no base diameter. It is not written to the file, so the rebuilt size follows the
// value in force at load time.
double g_pinWheelPercent = 0.0;
}  // namespace tessarina

namespace {

constexpr const char* kHeader = "TessarinMotion";
constexpr int kMarker = 2012;
// Three doubles of 8 bytes, as WriteFilePoint writes them.
constexpr int kPointBytes = 24;
// The reader's limit on the extra outline: the original reader skipped a
// count at or above it, so such a record never read back.
constexpr int kExtraLimit = 1500;
// No record is shorter than its stored block.
constexpr ULONGLONG kMinRecordBytes = GearProfileBlock::kBytes;
// Byte offsets, inside the packed profile block, of the two counts that the writer overrides and
// the reader checks before unpacking.
constexpr int kDecorationCountAt = 96;
constexpr int kExtraCountAt = 840;

// Throws a CArchiveException, so a bad count takes the same way out as a file that ends early: the
// catch in ReadProject.
[[noreturn]] void Damaged()
{
    AfxThrowArchiveException(CArchiveException::endOfFile);
}

int ReadInt(CArchive& ar)
{
    int v = 0;
    ar >> v;
    return v;
}

double ReadDouble(CArchive& ar)
{
    double v = 0.0;
    ar >> v;
    return v;
}

// Like ReadInt, also called with the result dropped, to step over a stored value and keep the
// stream in place.
bool ReadBool(CArchive& ar)
{
    bool v = false;
    ar >> v;
    return v;
}

// A count of items of itemBytes each that the rest of the file can hold.
int ReadCount(CArchive& ar, ULONGLONG itemBytes, int most = -1)
{
    // Checking against the bytes left stops a damaged count before anything is reserved for it:
    // 1000 points need 24000 bytes to follow. The product is formed in 64 bits so that a large
    // count cannot wrap round and pass. With most at -1 only the file size limits the count.
    const int n = ReadInt(ar);
    if (n < 0 || (most >= 0 && n > most)) Damaged();
    if (static_cast<ULONGLONG>(n) * itemBytes > ar.BytesLeft()) Damaged();
    return n;
}

// An empty array is written as its count, 0, and nothing more; ReadPoints relies on that count
// being there.
void WritePoints(CArchive& ar, const CArray<GLPoint>& points)
{
    ar << points.GetSize();
    for (int i = 0; i < points.GetSize(); ++i) WriteFilePoint(ar, points[i]);
}

void ReadPoints(CArchive& ar, CArray<GLPoint>& points)
{
    const int n = ReadCount(ar, kPointBytes);
    // The size stays 0 because Add supplies the points; the count is passed as the grow step, and
    // -1 leaves that step alone for an empty outline.
    points.SetSize(0, n > 0 ? n : -1);
    for (int i = 0; i < n; ++i) points.Add(ReadFilePoint(ar));
}

// Copies bytes because an offset into a byte array need not be aligned for an int.
void PutInt(unsigned char* block, int at, std::int32_t v)
{
    std::memcpy(block + at, &v, sizeof v);
}

std::int32_t GetInt(const unsigned char* block, int at)
{
    std::int32_t v;
    std::memcpy(&v, block + at, sizeof v);
    return v;
}

// Both lists pass both counters, since the kind of a record, not the list it stands in, decides
// which counter it moves. The counters live in the project and so carry on from shafts to parts.
void ReadShaftsOrParts(CArchive& ar, std::vector<std::unique_ptr<GearSolid>>& list, int count,
                       tessarina::LoadedProject& project)
{
    for (int i = 0; i < count; ++i) {
        tessarina::GetServices().ReportProgress(i, count);
        list.push_back(
            ReadGearSolidRecord(ar, &project.nextPartNumber, &project.nextShaftNumber));
    }
}

}  // namespace

// Only x, y and z are stored; the fourth value that a GLPoint can be built with is not.
void WriteFilePoint(CArchive& ar, const GLPoint& p)
{
    ar << p.x << p.y << p.z;
}

GLPoint ReadFilePoint(CArchive& ar)
{
    GLPoint p;
    ar >> p.x >> p.y >> p.z;
    return p;
}

void WriteGearSolid(CArchive& ar, const GearSolid& part)
{
    tessarina::g_checkpoint = 705;
    // The clamp keeps the loop below inside the slots of m_loops, and the reader refuses a count
    // outside the same range.
    const int loops = std::clamp<int>(part.m_profile.m_decorationCount, 0, GearSolid::kLoopCount);
    int extra = part.m_extraOutline.GetSize();
    if (extra >= kExtraLimit) extra = 0;  // the tool wizard then has no shape for it

    tessarina::g_checkpoint = 706;
    WritePoints(ar, part.m_outline);
    tessarina::g_checkpoint = 707;
    ar << loops;
    for (int i = 0; i < loops; ++i) WritePoints(ar, part.m_loops[i]);
    tessarina::g_checkpoint = 708;
    WritePoints(ar, part.m_boreOutline);
    tessarina::g_checkpoint = 709;
    WritePoints(ar, part.m_pawlOutline);
    tessarina::g_checkpoint = 710;
    WritePoints(ar, part.m_altOutline);
    WriteFilePoint(ar, part.m_crankCentre);
    ar << part.m_customColour[0] << part.m_customColour[1] << part.m_customColour[2];
    ar << part.m_useCustomColour << part.m_linkInFront;
    ar << part.m_rangeMin << part.m_rangeMax << part.m_rangeSum;
    ar << part.m_linkLength << part.m_crankRadius << part.m_rockerRadius;
    // These two values go out twice, here and again after m_crankPhase. The reader takes both
    // copies, so dropping one would shift the fields behind it.
    ar << part.m_storedDouble2 << part.m_storedDouble3;
    ar << part.m_linkTarget << part.m_lobes << part.m_phaseOffset << part.m_phase
       << part.m_helixAngle << part.m_listSolidMode << part.m_helixHand << part.m_helical
       << part.m_listFlag;
    ar << part.m_crankDistance << part.m_crankPhase << part.m_storedDouble2
       << part.m_storedDouble3;
    ar << part.m_masterName << part.m_newShaft << part.m_hasLink << part.m_shaftEnd
       << part.m_shaftStart << part.m_name << part.m_shaftDiameter << part.m_isMaster
       << part.m_storedInt << part.m_holeCount << part.m_placing << part.m_angle
       << part.m_angleOffset << part.m_storedDouble << part.m_kind << part.m_selectState
       << part.m_onMasterShaft;
    WriteFilePoint(ar, part.m_axis);
    WriteFilePoint(ar, part.m_position);

    unsigned char block[GearProfileBlock::kBytes];
    tessarina::PackProfileBlock(part.m_profile, block);
    // The block must carry the counts really written, not those in the profile. With 1600 extra
    // points, extra has become 0 above, and an unpatched count would make the reader look for
    // points that are not there.
    PutInt(block, kDecorationCountAt, loops);
    PutInt(block, kExtraCountAt, extra);
    ar.Write(block, sizeof block);
    for (int i = 0; i < extra; ++i) WriteFilePoint(ar, part.m_extraOutline[i]);
    // These outlines must follow the block, because the reader learns m_escapementKind only by
    // unpacking it.
    if (part.m_profile.m_escapementKind == 2) {
        WritePoints(ar, part.m_footOutline);
        WritePoints(ar, part.m_clawOutline);
        WritePoints(ar, part.m_rockerOutline);
        WritePoints(ar, part.m_pivots);
    }
}

// Reads one record in the order WriteGearSolid wrote it and leaves the body unbuilt. Either
// counter may be null, which leaves that numbering alone. The part is held by a unique_ptr
// throughout, so an exception halfway frees it.
std::unique_ptr<GearSolid> ReadGearSolidRecord(CArchive& ar, int* nextPartNumber,
                                               int* nextShaftNumber)
{
    auto part = std::make_unique<GearSolid>();
    GearSolid& p = *part;
    ReadPoints(ar, p.m_outline);
    // A loop takes at least the 4 bytes of its own point count.
    const int loops = ReadCount(ar, 4, GearSolid::kLoopCount);
    for (int i = 0; i < loops; ++i) ReadPoints(ar, p.m_loops[i]);
    ReadPoints(ar, p.m_boreOutline);
    ReadPoints(ar, p.m_pawlOutline);
    ReadPoints(ar, p.m_altOutline);
    p.m_crankCentre = ReadFilePoint(ar);
    ar >> p.m_customColour[0] >> p.m_customColour[1] >> p.m_customColour[2];
    ar >> p.m_useCustomColour >> p.m_linkInFront;
    ar >> p.m_rangeMin >> p.m_rangeMax >> p.m_rangeSum;
    ar >> p.m_linkLength >> p.m_crankRadius >> p.m_rockerRadius;
    ar >> p.m_storedDouble2 >> p.m_storedDouble3;  // the second copy below wins
    ar >> p.m_linkTarget >> p.m_lobes >> p.m_phaseOffset >> p.m_phase >> p.m_helixAngle >>
        p.m_listSolidMode >> p.m_helixHand >> p.m_helical >> p.m_listFlag;
    ar >> p.m_crankDistance >> p.m_crankPhase >> p.m_storedDouble2 >> p.m_storedDouble3;
    ar >> p.m_masterName >> p.m_newShaft >> p.m_hasLink >> p.m_shaftEnd >> p.m_shaftStart >>
        p.m_name >> p.m_shaftDiameter >> p.m_isMaster >> p.m_storedInt >> p.m_holeCount;
    // The stored placing flag is read only to move past it; a loaded part starts as not being
    // placed.
    ReadBool(ar);
    p.m_placing = false;
    ar >> p.m_angle >> p.m_angleOffset >> p.m_storedDouble >> p.m_kind >> p.m_selectState >>
        p.m_onMasterShaft;
    const int number = tessarina::NameNumber(p.m_name);
    // Keeps the next free number above those in the file: with the counter at 5, a part named
    // "P-12" moves it to 13, while "P-3" leaves it at 5. Kind 4 moves the shaft counter, other
    // kinds the part counter, and a part without a number moves nothing.
    if (p.m_kind == 4) {
        if (nextShaftNumber) *nextShaftNumber = std::max(*nextShaftNumber, number + 1);
    } else if (number != 0 && nextPartNumber) {
        *nextPartNumber = std::max(*nextPartNumber, number + 1);
    }
    p.m_axis = ReadFilePoint(ar);
    p.m_position = ReadFilePoint(ar);

    p.m_solid = nullptr;
    unsigned char block[GearProfileBlock::kBytes];
    ar.ReadExact(block, sizeof block);
    // Later code indexes the loop slots by this count.
    const std::int32_t decorations = GetInt(block, kDecorationCountAt);
    if (decorations < 0 || decorations > GearSolid::kLoopCount) Damaged();
    const std::int32_t extra = GetInt(block, kExtraCountAt);
    // Matches the writer's limit: 1499 points pass, 1500 do not. Zero and negative counts go on
    // and end in the branch that clears m_extraPointCount.
    if (extra >= kExtraLimit) Damaged();
    tessarina::UnpackProfileBlock(block, p.m_profile);
    if (p.m_profile.m_bevel != 0 && p.m_profile.m_bevel != 1) p.m_profile.m_bevel = 0;
    if (extra > 0) {
        if (static_cast<ULONGLONG>(extra) * kPointBytes > ar.BytesLeft()) Damaged();
        p.m_extraOutline.SetSize(0, extra);
        for (int i = 0; i < extra; ++i) p.m_extraOutline.Add(ReadFilePoint(ar));
    } else {
        p.m_profile.m_extraPointCount = 0;
    }
    if (p.m_profile.m_escapementKind == 2) {
        ReadPoints(ar, p.m_footOutline);
        ReadPoints(ar, p.m_clawOutline);
        ReadPoints(ar, p.m_rockerOutline);
        ReadPoints(ar, p.m_pivots);
    }
    return part;
}

// The caller owns the returned part. It stays in the unique_ptr during the rebuild, so an
// exception there does not leak it.
GearSolid* ReadGearSolid(CArchive& ar)
{
    std::unique_ptr<GearSolid> part = ReadGearSolidRecord(ar);
    RebuildLoadedPart(*part);
    return part.release();
}

// Makes the body again from the loaded fields. The part stands at the origin while it is built,
// and its real position is put back on success and failure alike. Kinds that build nothing here
// return true.
bool RebuildLoadedPart(GearSolid& part)
{
    const GLPoint position = part.m_position;
    part.m_position = GLPoint(0.0, 0.0, 0.0, 0.0);
    bool ok = true;
    switch (part.m_kind) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 9:
        case 12:
            ok = part.Build();
            break;
        // This kind has two bodies made by two calls of Build, which works from the current
        // outline and thickness. The pin comes first, three times as thick as the wheel, and is
        // moved to m_solid2 so that m_solid is free for the wheel.
        case 3: {
            constexpr double kTwoPi = 6.2831853076;
            part.m_outline.RemoveAll();
            part.m_profile.m_pawlRotation = 0.0;
            part.m_holeCount = 0;
            const double t = part.m_profile.m_thickness;
            part.m_profile.m_thickness = 3.0 * t;
            const double r1 = part.m_profile.m_pinDiameter / 2.0;
            // Steps of 0.01 radian give 629 points, i from 0 to 628. Multiplying i, rather than
            // adding up the step, keeps rounding errors from growing.
            for (int i = 0; i * 0.01 < kTwoPi; ++i) {
                const double a = i * 0.01;
                part.m_outline.Add(GLPoint(r1 * std::cos(a), r1 * std::sin(a), 0.0));
            }
            part.Build();
            part.m_solid2 = part.m_solid;
            part.m_solid = nullptr;
            part.m_outline.RemoveAll();
            part.m_outline.FreeExtra();
            double r2 = part.m_profile.m_baseDiameter;
            // Without a stored base diameter the radius comes from the pitch circle: pitch
            // diameter 40, pin diameter 5 and 10 percent give 20 + 5 + 2 = 27. A stored value is
            // used as the radius unhalved.
            if (r2 == 0.0) {
                const double d = part.m_profile.m_pitchDiameter;
                r2 = d / 2.0 + part.m_profile.m_pinDiameter +
                     d / 2.0 * tessarina::g_pinWheelPercent / 100.0;
            }
            // Equals -2t, half the sum of both thicknesses: with t = 4 the pin is 12 thick and the
            // wheel outline lies at -8.
            const double z = -(3.0 * t + t) / 2.0;
            for (int i = 0; i * 0.01 < kTwoPi; ++i) {
                const double a = i * 0.01;
                part.m_outline.Add(GLPoint(r2 * std::cos(a), r2 * std::sin(a), z));
            }
            part.m_position.z = 0.0;
            part.m_kind = 3;
            part.m_profile.m_thickness = t;
            ok = part.Build();
            break;
        }
        case 7:
            ok = RebuildPointerOutline(part, false);
            break;
        default:
            // Handles and pendulums get their lists at their first draw;
            // plates have no body.
            break;
    }
    part.m_position = position;
    return ok;
}

namespace tessarina {

// Reads the digits after the first dash, or from the start when there is none: "P-12" and "12"
// both give 12. Text that does not start with a number gives 0, which callers treat as unnumbered
// for parts.
int NameNumber(const CString& name)
{
    const int dash = name.Find('-');
    const CString text = dash >= 0 ? name.Mid(dash + 1) : name;
    return std::atoi(text.GetString());
}

void WriteProject(CArchive& ar, const CString& name, const MechanismEngine& engine)
{
    Services& services = GetServices();
    tessarina::g_checkpoint = 702;
    ar << CString(kHeader) << name;
    tessarina::g_checkpoint = 703;
    ar << engine.m_shafts.GetSize();
    for (int i = 0; i < engine.m_shafts.GetSize(); ++i) WriteGearSolid(ar, *engine.m_shafts[i]);
    tessarina::g_checkpoint = 704;
    const int parts = engine.m_parts.GetSize();
    ar << parts;
    for (int i = 0; i < parts; ++i) {
        services.ReportProgress(i, parts);
        WriteGearSolid(ar, *engine.m_parts[i]);
    }
    services.ReportProgress(0, 1);
    tessarina::g_checkpoint = 705;
    const int plates = engine.m_plates.GetSize();
    // The marker tells the reader that a plate list follows; without it the next integer would be
    // taken for the active part.
    ar << kMarker << plates;
    for (int i = 0; i < plates; ++i) {
        services.ReportProgress(i, plates);
        WriteGearSolid(ar, *engine.m_plates[i]);
    }
    ar << engine.m_activePart << engine.m_newHelixAngle << engine.m_newHelixHand
       << engine.m_newHelical << engine.m_newHasLink;
    WriteFilePoint(ar, engine.m_selectedPoint);
    ar << engine.m_selectedPart << engine.m_lanternShaftDiameter << engine.m_newThickness
       << engine.m_shaftHit << engine.m_driverPart;
    services.ReportProgress(0, 1);
}

// Fills the project and reports how it went. On damage the project is emptied again, so no
// half-read lists remain. The given shaft number is the starting point that shaft names can only
// raise.
ProjectRead ReadProject(CArchive& ar, LoadedProject& project, int nextShaftNumber)
{
    project = LoadedProject();
    project.nextShaftNumber = nextShaftNumber;
    Services& services = GetServices();
    try {
        CString header;
        ar >> header >> project.name;
        if (header != kHeader) return ProjectRead::illegalHeader;

        const int shafts = ReadCount(ar, kMinRecordBytes);
        ReadShaftsOrParts(ar, project.shafts, shafts, project);
        for (const std::unique_ptr<GearSolid>& s : project.shafts) {
            s->m_profile.m_shaftNumber = NameNumber(s->m_name);
            const double base = s->m_profile.m_baseDiameter;
            // Written as a negated comparison so that a NaN is replaced too, along with zero,
            // negative and oversized values.
            if (!(base > 0.0) || base > 10000.0) s->m_profile.m_baseDiameter = s->m_shaftDiameter;
        }
        const int parts = ReadCount(ar, kMinRecordBytes);
        ReadShaftsOrParts(ar, project.parts, parts, project);

        ProjectValues& v = project.values;
        // In a file without plates this integer is already the active part, so it is consumed here
        // and reading goes straight on to the helix angle.
        const int marker = ReadInt(ar);
        if (marker == kMarker) {
            const int plates = ReadCount(ar, kMinRecordBytes, kMaxPlates);
            for (int i = 0; i < plates; ++i) {
                services.ReportProgress(i, plates);
                // Passed without counters, so plate names do not affect the next part or shaft
                // number.
                project.plates.push_back(ReadGearSolidRecord(ar));
            }
            ReadInt(ar);
        }
        // The stored active and selected parts are stepped over and set to -1, whereas the driver
        // part keeps its stored value.
        v.activePart = -1;
        v.newHelixAngle = ReadDouble(ar);
        v.newHelixHand = ReadInt(ar);
        v.newHelical = ReadBool(ar);
        v.newHasLink = ReadBool(ar);
        v.selectedPoint = ReadFilePoint(ar);
        ReadInt(ar);
        v.selectedPart = -1;
        v.lanternShaftDiameter = ReadDouble(ar);
        v.newThickness = ReadDouble(ar);
        v.shaftHit = ReadBool(ar);
        v.driverPart = ReadInt(ar);
    } catch (CException* e) {
        e->Delete();
        services.ReportProgress(0, 1);
        project = LoadedProject();
        return ProjectRead::damaged;
    }
    services.ReportProgress(0, 1);
    return ProjectRead::ok;
}

// Call only after ReadProject returned ok, since the engine's old contents go first. Parts keep
// their file order, and ownership passes to the engine's raw pointers, leaving the project's lists
// empty.
void InstallProject(LoadedProject& project, MechanismEngine& engine)
{
    engine.Clear();
    auto move = [](std::vector<std::unique_ptr<GearSolid>>& from, CArray<GearSolid*>& to) {
        for (std::unique_ptr<GearSolid>& part : from) {
            // The result is not used: a part joins its list even when its body could not be built,
            // so later parts keep their positions.
            RebuildLoadedPart(*part);
            to.Add(part.release());
        }
        from.clear();
    };
    move(project.shafts, engine.m_shafts);
    move(project.parts, engine.m_parts);
    move(project.plates, engine.m_plates);
    const ProjectValues& v = project.values;
    engine.m_activePart = v.activePart;
    engine.m_newHelixAngle = v.newHelixAngle;
    engine.m_newHelixHand = v.newHelixHand;
    engine.m_newHelical = v.newHelical;
    engine.m_newHasLink = v.newHasLink;
    engine.m_selectedPoint = v.selectedPoint;
    engine.m_selectedPart = v.selectedPart;
    engine.m_lanternShaftDiameter = v.lanternShaftDiameter;
    engine.m_newThickness = v.newThickness;
    engine.m_shaftHit = v.shaftHit;
    engine.m_driverPart = v.driverPart;
    g_nextPartNumber = project.nextPartNumber;
    g_nextShaftNumber = project.nextShaftNumber;
    // Comes last, when lists, settings and counters are all in place.
    GetServices().RefillTree();
}

}  // namespace tessarina
