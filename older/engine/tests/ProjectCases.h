/*
 * Builds gear records whose values derive from a seed and each field's place in one table, so a
 * misplaced field in a project file shows up as a wrong value. Record fills a GearSolid through
 * SetField, Shaft adapts it, and BuildCase puts named sets of them, with the settings from Values,
 * into a cleared engine. Saved and Load carry projects through an in-memory archive, while the
 * path and script helpers supply the other side of the comparison. A change to the table, seeds or
 * formulas must be matched in the script, or the byte comparisons fail.
 */
#pragma once
// The fixture projects of scripts/make_tprj.py built in memory, value for
// value, so the program's writer can be held against the script's files; and
// the helpers that run the script and move bytes through an archive.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/ProjectFile.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/testing/OutsideCheck.h"

namespace projectcases {

// Climbs from <root>/older/engine/tests/data through tests, engine and older to the root. A
// trailing slash on the variable would use up one step and stop at older. Unset, "." gives an
// empty root, so paths are taken from the working directory.
inline std::filesystem::path SourceRoot()
{
    const char* data = std::getenv("TESSARIN_TEST_DATA");  // <root>/older/<folder>/tests/data
    return std::filesystem::path(data ? data : ".").parent_path().parent_path().parent_path().parent_path();
}

inline std::string Fixture(const char* name)
{
    return (SourceRoot() / "older/engine/tests/data/tprj" / (std::string(name) + ".tprj")).string();
}

inline std::vector<BYTE> FileBytes(const std::string& path)
{
    std::string s;
    platform::ReadWholeFile(path.c_str(), s);
    return std::vector<BYTE>(s.begin(), s.end());
}

// The script's verdict on a file: "ok" when it read the case's values back.
inline std::string ScriptCheck(const std::string& path, const char* caseName)
{
    std::string out;
    const std::string script = (SourceRoot() / "scripts/make_tprj.py").string();
    // The verdict is the printed text alone, with trailing line ends stripped so that it can equal
    // "ok"; a run that prints nothing does not pass.
    platform::testing::RunCapture({"python3", script, "check", path, caseName}, out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The three coordinates follow different formulas, so a swap shows up: Points(2, 2) ends with
// (2001.125, -2.5, 0.25). The fractions are exact in binary, which lets files be compared byte for
// byte.
inline CArray<GLPoint> Points(int seed, int count)
{
    CArray<GLPoint> p;
    for (int k = 0; k < count; ++k) p.Add(GLPoint(seed * 1000.0 + k + 0.125, -(seed + k * 0.5), k * 0.25));
    return p;
}

// The record table of the script: key and type, in file order.
struct Field {
    const char* key;
    char type;
};
// Order matters twice over: it mirrors the file, and a row's place, counted from 1, becomes part
// of its value in Record. A row put in the middle changes the values of the later ones. pairA and
// pairB stand twice because the file holds them twice.
inline const std::vector<Field>& RecordFields()
{
    static const std::vector<Field> f = {
        {"outline", 'n'}, {"loops", 'L'}, {"bore", 'n'}, {"pawl", 'n'}, {"alt", 'n'},
        {"crankCentre", 'p'}, {"colourR", 'd'}, {"colourG", 'd'}, {"colourB", 'd'},
        {"useCustomColour", 'b'}, {"linkInFront", 'b'}, {"rangeMin", 'd'}, {"rangeMax", 'd'},
        {"rangeSum", 'd'}, {"linkLength", 'd'}, {"crankRadius", 'd'}, {"rockerRadius", 'd'},
        {"pairA", 'd'}, {"pairB", 'd'}, {"linkTarget", 'i'}, {"lobes", 'd'},
        {"phaseOffset", 'd'}, {"phase", 'd'}, {"helixAngle", 'd'}, {"listSolidMode", 'b'},
        {"helixHand", 'i'}, {"helical", 'b'}, {"listFlag", 'b'}, {"crankDistance", 'd'},
        {"crankPhase", 'd'}, {"pairA", 'd'}, {"pairB", 'd'}, {"masterName", 's'},
        {"newShaft", 'b'}, {"hasLink", 'b'}, {"shaftEnd", 'd'}, {"shaftStart", 'd'},
        {"name", 's'}, {"shaftDiameter", 'd'}, {"isMaster", 'b'}, {"storedInt", 'i'},
        {"holeCount", 'i'}, {"placing", 'b'}, {"angle", 'd'}, {"angleOffset", 'd'},
        {"masterDouble", 'd'}, {"kind", 'i'}, {"selectState", 'i'}, {"onMasterShaft", 'i'},
        {"axis", 'p'}, {"position", 'p'},
    };
    return f;
}

// base is seed * 100 + j, so booleans are true at odd places in the table. loops, masterName,
// name, kind and placing have no branch and fall through; Record sets them afterwards.
inline void SetField(GearSolid& s, const std::string& k, int base, int j)
{
    const double d = base + 0.5;
    const bool b = base % 2 == 1;
    const GLPoint p(base + 0.25, base + 0.5, base + 0.75);
    // Length varies with the place: outline at 1 gets 3 points, bore at 3 gets 2, alt at 5 gets 4.
    const CArray<GLPoint> n = Points(base, 2 + j % 3);
    if (k == "outline") s.m_outline = n;
    else if (k == "bore") s.m_boreOutline = n;
    else if (k == "pawl") s.m_pawlOutline = n;
    else if (k == "alt") s.m_altOutline = n;
    else if (k == "crankCentre") s.m_crankCentre = p;
    else if (k == "colourR") s.m_customColour[0] = d;
    else if (k == "colourG") s.m_customColour[1] = d;
    else if (k == "colourB") s.m_customColour[2] = d;
    else if (k == "useCustomColour") s.m_useCustomColour = b;
    else if (k == "linkInFront") s.m_linkInFront = b;
    else if (k == "rangeMin") s.m_rangeMin = d;
    else if (k == "rangeMax") s.m_rangeMax = d;
    else if (k == "rangeSum") s.m_rangeSum = d;
    else if (k == "linkLength") s.m_linkLength = d;
    else if (k == "crankRadius") s.m_crankRadius = d;
    else if (k == "rockerRadius") s.m_rockerRadius = d;
    else if (k == "pairA") s.m_storedDouble2 = d;
    else if (k == "pairB") s.m_storedDouble3 = d;
    else if (k == "linkTarget") s.m_linkTarget = base;
    else if (k == "lobes") s.m_lobes = d;
    else if (k == "phaseOffset") s.m_phaseOffset = d;
    else if (k == "phase") s.m_phase = d;
    else if (k == "helixAngle") s.m_helixAngle = d;
    else if (k == "listSolidMode") s.m_listSolidMode = b;
    else if (k == "helixHand") s.m_helixHand = base;
    else if (k == "helical") s.m_helical = b;
    else if (k == "listFlag") s.m_listFlag = b;
    else if (k == "crankDistance") s.m_crankDistance = d;
    else if (k == "crankPhase") s.m_crankPhase = d;
    else if (k == "newShaft") s.m_newShaft = b;
    else if (k == "hasLink") s.m_hasLink = b;
    else if (k == "shaftEnd") s.m_shaftEnd = d;
    else if (k == "shaftStart") s.m_shaftStart = d;
    else if (k == "shaftDiameter") s.m_shaftDiameter = d;
    else if (k == "isMaster") s.m_isMaster = b;
    else if (k == "storedInt") s.m_storedInt = base;
    else if (k == "holeCount") s.m_holeCount = base;
    else if (k == "angle") s.m_angle = d;
    else if (k == "angleOffset") s.m_angleOffset = d;
    else if (k == "masterDouble") s.m_storedDouble = d;
    else if (k == "selectState") s.m_selectState = base;
    else if (k == "onMasterShaft") s.m_onMasterShaft = base;
    else if (k == "axis") s.m_axis = p;
    else if (k == "position") s.m_position = p;
}

// Point counts of the four outlines that Record fills only for escapement kind 2. The default of 0
// for claw covers an empty outline.
struct Grass {
    int foot = 2, claw = 0, rocker = 1, pivots = 3;
};

inline std::unique_ptr<GearSolid> Record(int seed, const char* name, int kind, int escapement = 0,
                                         int loops = 2, int extra = 3, Grass g = {})
{
    auto s = std::make_unique<GearSolid>();
    std::vector<std::string> seen;
    int j = 0;
    for (const Field& f : RecordFields()) {
        ++j;
        const std::string k = f.key;
        bool again = false;
        for (const std::string& x : seen) again = again || x == k;
        // The first value stands: for seed 1 pairA stays 118.5 from place 18 and does not become
        // 131.5 from place 31. The skipped row has still used up its number, so later fields keep
        // their place.
        if (again) continue;
        seen.push_back(k);
        SetField(*s, k, seed * 100 + j, j);
    }
    // Seeds from 60 up lie beyond the table's 51 places, with 90 for the extra outline and 95 to
    // 98 for the escapement outlines, so no two lists of a record share points as long as there
    // are at most 30 loops.
    for (int k = 0; k < loops; ++k) s->m_loops[k] = Points(seed * 100 + 60 + k, 3 + k);
    s->m_masterName = CString("Master-") + CString(std::to_string(seed).c_str());
    s->m_name = name;
    s->m_kind = kind;
    s->m_placing = false;
    GearProfileBlock& b = s->m_profile;
    b = GearProfileBlock();
    b.m_thickness = seed + 0.5;
    b.m_teeth = 20.0 + seed;
    b.m_styleOption = seed + 1;
    b.m_decorationCount = loops;
    b.m_pitchDiameter = 40.0 + seed;
    b.m_baseDiameter = 30.0 + seed;
    b.m_pinDiameter = 1.5 + seed;
    b.m_metric = true;
    b.m_escapePoint.x = 7.25 + seed;
    b.m_escapePoint.w = 9.5 + seed;
    b.m_shaftNumber = 0;
    b.m_bevel = seed % 2 ? 1 : 0;
    b.m_extraPointCount = extra;
    b.m_escapementKind = escapement;
    b.m_subStyle = static_cast<std::int16_t>(3 + seed);
    b.m_reserved1028[11] = 11 + seed;
    s->m_extraOutline = Points(seed * 100 + 90, extra);
    if (escapement == 2) {
        const int counts[4] = {g.foot, g.claw, g.rocker, g.pivots};
        CArray<GLPoint>* outlines[4] = {&s->m_footOutline, &s->m_clawOutline, &s->m_rockerOutline,
                                        &s->m_pivots};
        for (int k = 0; k < 4; ++k) *outlines[k] = Points(seed * 100 + 95 + k, counts[k]);
    }
    return s;
}

// The number in the block must match the name, since loading sets it from the name and a second
// save would otherwise differ. Bevel is cleared because Record sets 1 for odd seeds.
inline std::unique_ptr<GearSolid> Shaft(int seed, const char* name)
{
    std::unique_ptr<GearSolid> s = Record(seed, name, 4, 0, 0, 0);
    s->m_profile.m_shaftNumber = tessarina::NameNumber(name);
    s->m_profile.m_bevel = 0;
    return s;
}

inline void Values(MechanismEngine& e, int active = -1, int selected = -1)
{
    e.m_activePart = active;
    e.m_newHelixAngle = 12.5;
    e.m_newHelixHand = 1;
    e.m_newHelical = true;
    e.m_newHasLink = false;
    e.m_selectedPoint = GLPoint(1.5, 2.5, 3.5);
    e.m_selectedPart = selected;
    e.m_lanternShaftDiameter = 2.25;
    e.m_newThickness = 6.75;
    e.m_shaftHit = true;
    e.m_driverPart = 3;
}

// Puts a case of the script into the engine; returns its project name.
inline CString BuildCase(const std::string& name, MechanismEngine& e)
{
    e.Clear();
    if (name == "empty") {
        Values(e, 2, 4);
        return "Empty Project";
    }
    if (name == "records") {
        // Shaft-5 comes before Shaft-3 and Involute-007 before Wheel-2, so a reader that kept the
        // last number in place of the largest would be caught.
        e.m_shafts.Add(Shaft(1, "Shaft-5").release());
        e.m_shafts.Add(Shaft(2, "Shaft-3").release());
        e.m_parts.Add(Record(3, "Involute-007", 9, 2).release());
        e.m_parts.Add(Record(4, "Wheel-2", 9, 1, 1, 0).release());
        e.m_plates.Add(Record(7, "Front", 11, 0, 0, 0).release());
        Values(e);
        return "Gear1";
    }
    // "names"
    std::unique_ptr<GearSolid> a = Record(6, std::string(255, 'p').c_str(), 0, 0, 0, 0);
    // MFC's archive format stores a string length in one byte up to 254 and in a longer form from
    // 255. The part names have 255 and 256 characters and the project name 254, so both sides of
    // that change are covered.
    a->m_masterName = "";
    e.m_parts.Add(a.release());
    e.m_parts.Add(Record(8, std::string(256, 'q').c_str(), 0, 0, 0, 0).release());
    Values(e);
    return CString(std::string(254, 'n').c_str());
}

inline std::vector<BYTE> Saved(const CString& name, const MechanismEngine& e)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        tessarina::WriteProject(ar, name, e);
        // An archive may hold buffered output until it is closed, so this must come before the
        // bytes are taken from the file.
        ar.Close();
    }
    return file.Bytes();
}

inline tessarina::ProjectRead Load(const std::vector<BYTE>& bytes, tessarina::LoadedProject& p,
                                   int nextShaft = 1)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return tessarina::ReadProject(ar, p, nextShaft);
}

}  // namespace projectcases
