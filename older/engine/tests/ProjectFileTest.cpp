// The project file: the program's writer against files made by a script from
// the format alone, the script reading back what the writer wrote, loading
// rules, and damaged files refused whole.
#include <gtest/gtest.h>

#include <cmath>

#include "older/engine/tests/ProjectCases.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/testing/TempDir.h"

using namespace projectcases;
using tessarina::LoadedProject;
using tessarina::ProjectRead;

namespace {

// The tests share the global engine, so it is emptied before and after each one; records from one
// test would otherwise be saved with the next.
class TessarinaProjectFile : public ::testing::Test {
protected:
    void SetUp() override { g_Mechanism.Clear(); }
    void TearDown() override { g_Mechanism.Clear(); }

    RecordingServices services;
    MechanismEngine& e = g_Mechanism;
};

// Takes over part and saves it as the only record, in the shafts or the parts. The engine is
// cleared again before returning, so whatever a test later checks can have come only through the
// bytes.
std::vector<BYTE> WithOnePart(std::unique_ptr<GearSolid> part, bool shaft)
{
    MechanismEngine& e = g_Mechanism;
    e.Clear();
    (shaft ? e.m_shafts : e.m_parts).Add(part.release());
    Values(e);
    std::vector<BYTE> bytes = Saved("One", e);
    e.Clear();
    return bytes;
}

}  // namespace

TEST_F(TessarinaProjectFile, WriterGivesTheScriptsBytesAndTheScriptReadsTheWriter)
{
    platform::testing::TempDir dir;
    for (const char* name : {"empty", "records", "names"}) {
        SCOPED_TRACE(name);
        const CString project = BuildCase(name, e);
        const std::vector<BYTE> bytes = Saved(project, e);
        EXPECT_EQ(bytes, FileBytes(Fixture(name)));
        const std::string path = dir.path() + "/" + name + ".tprj";
        ASSERT_TRUE(platform::WriteWholeFileAtomic(path.c_str(), std::string(bytes.begin(), bytes.end())));
        EXPECT_EQ(ScriptCheck(path, name), "ok");
    }
}

TEST_F(TessarinaProjectFile, EmptyProjectIsHeaderNameCountsMarkerAndValues)
{
    // The returned project name is dropped and an empty one saved, which puts the counts at fixed
    // offsets.
    BuildCase("empty", e);
    const std::vector<BYTE> bytes = Saved("", e);
    // The header (32 bytes), then an empty name as FF FE FF 00, then 0, 0, 2012, 0.
    const std::vector<BYTE> start(bytes.begin() + 32, bytes.begin() + 52);
    // Numbers are little-endian: DC 07 is 0x07DC, or 2012.
    const std::vector<BYTE> want = {0xFF, 0xFE, 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0xDC, 0x07, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(start, want);
    // The tail follows the order of Values: active part, helix angle, hand, two booleans, the
    // selected point as three doubles, selected part, two doubles, a boolean and the driver part.
    // That is 67 bytes, 119 in all.
    EXPECT_EQ(bytes.size(), 52u + 4 + 8 + 4 + 1 + 1 + 24 + 4 + 8 + 8 + 1 + 4);
}

TEST_F(TessarinaProjectFile, LoadingTheScriptsFilesAndSavingAgainGivesTheSameBytes)
{
    const std::vector<BYTE> golden = FileBytes(Fixture("records"));
    LoadedProject p;
    ASSERT_EQ(Load(golden, p), ProjectRead::ok);
    EXPECT_EQ(p.name, "Gear1");
    ASSERT_EQ(p.shafts.size(), 2u);
    ASSERT_EQ(p.parts.size(), 2u);
    ASSERT_EQ(p.plates.size(), 1u);
    // The largest numbers read, not the last record's.
    EXPECT_EQ(p.nextPartNumber, 8);
    EXPECT_EQ(p.nextShaftNumber, 6);
    EXPECT_EQ(p.shafts[0]->m_profile.m_shaftNumber, 5);
    EXPECT_EQ(p.shafts[1]->m_profile.m_shaftNumber, 3);
    const GearSolid& grass = *p.parts[0];
    EXPECT_EQ(grass.m_loops[1].GetSize(), 4);
    EXPECT_EQ(grass.m_extraOutline.GetSize(), 3);
    EXPECT_EQ(grass.m_footOutline.GetSize(), 2);
    EXPECT_EQ(grass.m_clawOutline.GetSize(), 0);
    EXPECT_EQ(grass.m_pivots.GetSize(), 3);
    EXPECT_EQ(grass.m_profile.m_escapePoint.w, 9.5 + 3);
    // This part has escapement kind 1, and Record gives the four extra outlines to kind 2 only.
    EXPECT_EQ(p.parts[1]->m_footOutline.GetSize(), 0);
    EXPECT_EQ(p.plates[0]->m_name, "Front");
    EXPECT_EQ(p.values.activePart, -1);
    EXPECT_EQ(p.values.driverPart, 3);

    // Installing also moves the two next-number counters into the globals. The engine was empty
    // until here, so the final save shows that loading lost nothing the file holds.
    tessarina::InstallProject(p, e);
    EXPECT_EQ(g_nextPartNumber, 8);
    EXPECT_EQ(g_nextShaftNumber, 6);
    EXPECT_EQ(Saved("Gear1", e), golden);
}

TEST_F(TessarinaProjectFile, EarlierLayoutNamesAndEightBitText)
{
    LoadedProject p;
    ASSERT_EQ(Load(FileBytes(Fixture("earlier")), p), ProjectRead::ok);
    EXPECT_TRUE(p.plates.empty());
    EXPECT_EQ(p.parts.size(), 1u);
    EXPECT_EQ(p.values.activePart, -1);
    EXPECT_EQ(p.values.newThickness, 6.75);
    EXPECT_EQ(p.nextPartNumber, 1);  // "Gear" has no number

    // The same p is loaded again without being emptied: finding the 255-character part at index 0
    // shows that ReadProject replaces the earlier contents.
    ASSERT_EQ(Load(FileBytes(Fixture("names")), p), ProjectRead::ok);
    EXPECT_EQ(p.name.GetLength(), 254);
    EXPECT_EQ(p.parts[0]->m_name.GetLength(), 255);
    EXPECT_EQ(p.parts[1]->m_name.GetLength(), 256);
    EXPECT_EQ(p.parts[0]->m_masterName, "");

    ASSERT_EQ(Load(FileBytes(Fixture("narrow")), p), ProjectRead::ok);
    // C3 A9 is é in UTF-8, the form in which loaded text is expected.
    EXPECT_EQ(p.name, "Caf\xC3\xA9 Gear");
}

TEST_F(TessarinaProjectFile, OneRecordLoadingRules)
{
    // Each row gives what is written, then what must come back. The next number is one above the
    // name's number and stays 1 without one. A shaft's base diameter of 0, -1 or 10001 gives way
    // to its shaft diameter, while 31 stays, and a part keeps even 0. Bevel 1 survives but 5
    // becomes 0.
    struct Row {
        const char* name;
        bool shaft;
        double base;
        int bevel;
        int nextPart, nextShaft, shaftNumber;
        double baseAfter;
        int bevelAfter;
    };
    // Shaft diameter of these records: Record(1, ...) gives 139.5.
    const Row rows[] = {
        {"Involute-007", false, 31, 0, 8, 1, 0, 31, 0},
        {"Shaft-3", true, 31, 0, 1, 4, 3, 31, 0},
        {"Gear", false, 31, 1, 1, 1, 0, 31, 1},
        {"Gear-2", false, 31, 5, 3, 1, 0, 31, 0},
        {"Shaft-1x", true, 0, 0, 1, 2, 1, 139.5, 0},
        {"Shaft", true, -1, 0, 1, 1, 0, 139.5, 0},
        {"Shaft-9", true, 10001, 0, 1, 10, 9, 139.5, 0},
        {"Part-4", false, 0, 0, 5, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<GearSolid> part = Record(1, r.name, r.shaft ? 4 : 0, 0, 0, 0);
        part->m_profile.m_baseDiameter = r.base;
        part->m_profile.m_bevel = r.bevel;
        // The fourth coordinate is 7 to show that it does not survive the file: it comes back as
        // 0.
        part->m_position = GLPoint(1, 2, 3, 7);
        LoadedProject p;
        ASSERT_EQ(Load(WithOnePart(std::move(part), r.shaft), p), ProjectRead::ok);
        const GearSolid& got = r.shaft ? *p.shafts.at(0) : *p.parts.at(0);
        EXPECT_EQ(p.nextPartNumber, r.nextPart);
        EXPECT_EQ(p.nextShaftNumber, r.nextShaft);
        if (r.shaft) {
            EXPECT_EQ(got.m_profile.m_shaftNumber, r.shaftNumber);
        }
        EXPECT_EQ(got.m_profile.m_baseDiameter, r.baseAfter);
        EXPECT_EQ(got.m_profile.m_bevel, r.bevelAfter);
        EXPECT_EQ(got.m_position, GLPoint(1, 2, 3, 0));
    }
}

TEST_F(TessarinaProjectFile, WriterKeepsTheExtraOutlineAndLoopCountInStep)
{
    // The block says 7 points and 2 loops; the outlines hold 5 points and 1
    // loop's worth of slots counted by the block. Then an outline of 1500.
    for (int points : {5, 1500}) {
        SCOPED_TRACE(points);
        std::unique_ptr<GearSolid> part = Record(3, "Gear-1", 0, 0, 2, 0);
        part->m_extraOutline = Points(9, points);
        // This count is wrong for both outlines, so the writer has to store the count it really
        // writes; if it kept 7, the reader would lose its place in the bytes that follow.
        part->m_profile.m_extraPointCount = 7;
        LoadedProject p;
        ASSERT_EQ(Load(WithOnePart(std::move(part), false), p), ProjectRead::ok);
        // An outline of 5 points is kept, and one of 1500 is dropped whole, its count becoming 0,
        // rather than cut short.
        const int kept = points < 1500 ? points : 0;
        EXPECT_EQ(p.parts.at(0)->m_extraOutline.GetSize(), kept);
        EXPECT_EQ(p.parts.at(0)->m_profile.m_extraPointCount, kept);
        EXPECT_EQ(p.values.newThickness, 6.75);  // every later byte in place
    }
}

TEST_F(TessarinaProjectFile, DamagedFilesAreRefusedWhole)
{
    for (const char* name : {"damaged-loops", "damaged-points", "damaged-string", "damaged-plates",
                             "damaged-extra"}) {
        SCOPED_TRACE(name);
        LoadedProject p;
        EXPECT_EQ(Load(FileBytes(Fixture(name)), p), ProjectRead::damaged);
        EXPECT_TRUE(p.parts.empty() && p.shafts.empty() && p.plates.empty());
    }
    // Cut anywhere: never read as a project.
    const std::vector<BYTE> golden = FileBytes(Fixture("records"));
    // n stops one short of the full length, which would load. Even a cut inside the 32-byte header
    // counts as damaged, unlike the changed header byte below.
    for (size_t n = 0; n < golden.size(); ++n) {
        LoadedProject p;
        const std::vector<BYTE> cut(golden.begin(), golden.begin() + static_cast<long>(n));
        ASSERT_EQ(Load(cut, p), ProjectRead::damaged) << "cut at " << n;
    }
    // A wrong header is told apart.
    std::vector<BYTE> other = golden;
    other[4] = 'X';
    LoadedProject p;
    EXPECT_EQ(Load(other, p), ProjectRead::illegalHeader);
}

TEST_F(TessarinaProjectFile, PinWheelRebuildsItsTwoBodies)
{
    std::unique_ptr<GearSolid> part = Record(2, "Pins-1", 3, 0, 0, 0);
    part->m_helical = false;
    part->m_profile.m_bevel = 0;
    part->m_profile.m_thickness = 4.0;
    part->m_profile.m_pinDiameter = 2.0;
    part->m_profile.m_baseDiameter = 0.0;
    part->m_profile.m_pitchDiameter = 20.0;
    part->m_position = GLPoint(5, 6, 7);
    // A global setting, put back to 0 before the checks so that other tests do not see it.
    tessarina::g_pinWheelPercent = 50.0;
    EXPECT_TRUE(RebuildLoadedPart(*part));
    tessarina::g_pinWheelPercent = 0.0;
    EXPECT_NE(part->m_solid, nullptr);
    EXPECT_NE(part->m_solid2, nullptr);
    ASSERT_EQ(part->m_outline.GetSize(), 629);
    // r2 = D/2 + P + D/2 * s/100; z = -(3T + T)/2.
    EXPECT_NEAR(part->m_outline[0].x, 10.0 + 2.0 + 5.0, 1e-12);
    // With T = 4 this is -(12 + 4) / 2 = -8. The x above, with D = 20, P = 2 and s = 50, is 10 + 2
    // + 5 = 17.
    EXPECT_EQ(part->m_outline[0].z, -8.0);
    EXPECT_EQ(part->m_profile.m_thickness, 4.0);
    EXPECT_EQ(part->m_position, GLPoint(5, 6, 7));
}
