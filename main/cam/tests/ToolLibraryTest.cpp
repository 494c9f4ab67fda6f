/*
 * Checks how the tool table is stored, exported and imported, through the global g_ToolTable and
 * the files in the sandboxed data folder. The binary form is pinned byte by byte, then saved and
 * loaded again, including truncated, unreadable and missing files. The text form is compared with
 * a golden string, then fed back through the import, which appends to the table and renames
 * copies. The last tests take the field readers and the renaming alone, then drive export and
 * import through the dialog's handlers with scripted answers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "main/cam/tests/ToolLibraryFixture.h"
#include "platform/core/Prompt.h"

using camtest::MakeTool;
using camtest::Reported;

namespace {

// The framework archive's encodings, written out by hand.
struct Bytes {
    std::string b;
    // Appends the low byte first, so 1 becomes 01 00 00 00. The cast to unsigned keeps the shifts
    // well defined for negative values.
    Bytes& i32(int v)
    {
        for (int k = 0; k < 4; ++k)
            b += static_cast<char>((static_cast<unsigned>(v) >> (8 * k)) & 0xFF);
        return *this;
    }
    // Copies the double as it lies in memory, so the bytes follow the host's order, unlike i32,
    // which fixes the order itself.
    Bytes& f64(double v)
    {
        char raw[8];
        std::memcpy(raw, &v, 8);
        b.append(raw, 8);
        return *this;
    }
    Bytes& flag(bool v)
    {
        b += static_cast<char>(v ? 1 : 0);
        return *this;
    }
    // Writes the marker FF FE FF, a length in UTF-16 units, then each unit low byte first. The
    // length takes one byte here, so this helper suits short names only.
    Bytes& str(const std::u16string& s)
    {
        b += "\xFF\xFE\xFF";
        b += static_cast<char>(s.size());
        for (char16_t c : s) {
            b += static_cast<char>(c & 0xFF);
            b += static_cast<char>(c >> 8);
        }
        return *this;
    }
};

// The archive is closed before the memory file is read, because closing flushes what the archive
// still holds back.
std::string ArchiveBytes(const CArray<CTool>& table)
{
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    tessarin::WriteToolTable(ar, table);
    ar.Close();
    return std::string(mem.Bytes().begin(), mem.Bytes().end());
}

// Uses EXPECT rather than ASSERT, so one run lists every field that differs. Doubles are compared
// exactly; that also holds after the text form because the values from MakeTool fit its printed
// decimals, such as 1.25 written as 1.250.
void ExpectSameTool(const CTool& a, const CTool& b)
{
    EXPECT_EQ(a.m_bMetric, b.m_bMetric);
    EXPECT_EQ(a.m_Name, b.m_Name);
    EXPECT_EQ(a.m_ToolType, b.m_ToolType);
    EXPECT_EQ(a.m_FeedUnits, b.m_FeedUnits);
    EXPECT_EQ(a.m_Diameter, b.m_Diameter);
    EXPECT_EQ(a.m_FeedRate, b.m_FeedRate);
    EXPECT_EQ(a.m_PlungeRate, b.m_PlungeRate);
    EXPECT_EQ(a.m_SpindleSpeed, b.m_SpindleSpeed);
    EXPECT_EQ(a.m_ToolNumber, b.m_ToolNumber);
    EXPECT_EQ(a.m_CornerRadius, b.m_CornerRadius);
    EXPECT_EQ(a.m_BottomFlat, b.m_BottomFlat);
    EXPECT_EQ(a.m_Taper, b.m_Taper);
    EXPECT_EQ(a.m_FluteLength, b.m_FluteLength);
    EXPECT_EQ(a.m_StepOver, b.m_StepOver);
    EXPECT_EQ(a.m_DepthPerPass, b.m_DepthPerPass);
    EXPECT_EQ(a.m_bFavourite, b.m_bFavourite);
}

using ToolLibraryTest = camtest::ToolLibraryTest;

// Pins the order and width of each stored field. A change that reads back its own output would
// still pass the round trip test, but it would fail here, and existing Tools.dat files would no
// longer load.
TEST_F(ToolLibraryTest, ToolsDatGoldenBytes)
{
    CArray<CTool> table;
    table.Add(MakeTool("Fräse-6", 3));
    const CTool& t = table[0];
    Bytes want;
    // The file opens with the number of records as a four-byte integer.
    want.i32(1);
    want.f64(t.m_BottomFlat).f64(t.m_CornerRadius).f64(t.m_Diameter).f64(t.m_FeedRate);
    want.f64(t.m_FluteLength).flag(t.m_bMetric).str(u"Fräse-6");
    want.f64(t.m_DepthPerPass).f64(t.m_PlungeRate).f64(t.m_SpindleSpeed).f64(t.m_StepOver);
    want.f64(t.m_Taper).i32(t.m_ToolNumber).i32(t.m_ToolType).i32(t.m_FeedUnits);
    want.flag(t.m_bFavourite);
    // Each record ends with eight zero integers and eight zero doubles, 32 + 64 = 96 bytes. They
    // must stay, or the next record would be read from the wrong place.
    for (int i = 0; i < 8; ++i) want.i32(0);
    for (int i = 0; i < 8; ++i) want.f64(0.0);
    EXPECT_EQ(ArchiveBytes(table), want.b);
    // The sum is the count (4), ten doubles (80), three integers (12), two flags (2), the string's
    // marker and length (4), seven UTF-16 units for the name (14) and the closing zeros (96): 212
    // bytes.
    EXPECT_EQ(want.b.size(), 4u + 80 + 12 + 2 + 4 + 14 + 96);
}

TEST_F(ToolLibraryTest, SaveAndLoadRoundTripEveryRecord)
{
    // The three tools cover metric and inch units, so both feed unit values, and a name with a
    // letter outside ASCII.
    const CTool tools[] = {MakeTool("Em6-2F", 1), MakeTool("Kugel-3mm", 2, false, 0.125),
                           MakeTool("Schräg-V", 3)};
    for (const CTool& t : tools) g_ToolTable.Add(t);
    ASSERT_TRUE(CToolLibrary::SaveToolTable());
    // The save writes to a ".part" file beside the table first; after a good save that file must
    // be gone.
    EXPECT_FALSE(platform::FileExists(CToolLibrary::ToolTablePath() + ".part"));
    g_ToolTable.RemoveAll();
    ASSERT_TRUE(CToolLibrary::LoadToolTable());
    ASSERT_EQ(g_ToolTable.GetSize(), 3);
    for (int i = 0; i < 3; ++i) ExpectSameTool(g_ToolTable[i], tools[i]);
    EXPECT_TRUE(Reported().empty());
}

TEST_F(ToolLibraryTest, LoadEdgeCases)
{
    // count 0 empties the table
    g_ToolTable.Add(MakeTool("Old", 1));
    // Four zero bytes are a whole file: a count of 0 and no records. The load succeeds and must
    // drop the "Old" tool.
    ASSERT_TRUE(
        platform::WriteWholeFileAtomic(CToolLibrary::ToolTablePath(), std::string(4, '\0')));
    EXPECT_TRUE(CToolLibrary::LoadToolTable());
    EXPECT_EQ(g_ToolTable.GetSize(), 0);

    // a stored plunge rate of 0 loads as the feed rate
    CArray<CTool> table;
    table.Add(MakeTool("NoPlunge", 1));
    // The tool was made with a feed rate of 601, so 601 is what the plunge rate must load as.
    table[0].m_PlungeRate = 0;
    ASSERT_TRUE(platform::WriteWholeFileAtomic(CToolLibrary::ToolTablePath(), ArchiveBytes(table)));
    EXPECT_TRUE(CToolLibrary::LoadToolTable());
    ASSERT_EQ(g_ToolTable.GetSize(), 1);
    EXPECT_EQ(g_ToolTable[0].m_PlungeRate, g_ToolTable[0].m_FeedRate);

    // a missing file with no shipped table keeps the table and may be saved
    std::filesystem::remove(CToolLibrary::ToolTablePath().str());
    {
        // Points the resource folder at an empty directory so that no shipped table is found. The
        // scope ends before the checks below, which puts the variable back.
        platform::testing::TempDir noResources;
        platform::testing::ScopedEnv env("TESSARIN_RESOURCE_DIR", noResources.path());
        EXPECT_FALSE(CToolLibrary::LoadToolTable());
    }
    EXPECT_EQ(g_ToolTable.GetSize(), 1);
    // A missing file returns false from the load but does not count as damaged, so the save that
    // follows is allowed.
    EXPECT_FALSE(CToolLibrary::ToolTableLoadFailed());
    EXPECT_TRUE(CToolLibrary::SaveToolTable());
}

// A fresh data folder has no Tools.dat: the crib starts with the shipped
// tools, so the first toolpath has a cutter. Once the user saved a table,
// even an empty one, it is what loads.
TEST_F(ToolLibraryTest, FreshDataFolderStartsWithTheShippedTools)
{
    ASSERT_TRUE(platform::FileExists(CToolLibrary::ShippedToolTablePath()))
        << CToolLibrary::ShippedToolTablePath();
    ASSERT_TRUE(CToolLibrary::LoadToolTable());
    ASSERT_GE(g_ToolTable.GetSize(), 4);
    // The first tool is the one a new user's bench takes ("LastToolNum" 0).
    EXPECT_EQ(g_ToolTable[0].m_ToolType, tessarin::kEndMill);
    // The second part of what insert returns is false when the entry was already there, so a
    // repeated base or full name fails the check.
    std::set<std::string> names, bases;
    bool slitSaw = false;
    for (int i = 0; i < g_ToolTable.GetSize(); ++i) {
        const CTool& t = g_ToolTable[i];
        SCOPED_TRACE(t.m_Name.str());
        EXPECT_GT(t.m_Diameter, 0.0);
        EXPECT_GT(t.m_FeedRate, 0.0);
        EXPECT_GT(t.m_PlungeRate, 0.0);
        EXPECT_GT(t.m_SpindleSpeed, 0.0);
        EXPECT_GT(t.m_DepthPerPass, 0.0);
        EXPECT_GT(t.m_StepOver, 0.0);
        EXPECT_LE(t.m_StepOver, t.m_Diameter);
        EXPECT_GT(t.m_ToolNumber, 0);
        EXPECT_TRUE(t.m_bFavourite);  // "Prev" and "Next" reach each one
        // The ribbon shows the part before the '-': each tool tells itself apart.
        EXPECT_TRUE(bases.insert(t.m_Name.Left(t.m_Name.Find('-')).str()).second);
        EXPECT_TRUE(names.insert(t.m_Name.str()).second);
        slitSaw = slitSaw || t.m_ToolType == tessarin::kSlitSaw;
    }
    EXPECT_TRUE(slitSaw) << "the 4th axis offers a saw";
    // Loading the shipped tools writes nothing into the data folder.
    EXPECT_FALSE(platform::FileExists(CToolLibrary::ToolTablePath()));

    // The user's table, saved empty, stays empty.
    g_ToolTable.RemoveAll();
    // Writes a table with a count of 0. From here on it is the presence of Tools.dat that decides
    // what loads, not how many tools it holds.
    ASSERT_TRUE(CToolLibrary::SaveToolTable());
    EXPECT_TRUE(CToolLibrary::LoadToolTable());
    EXPECT_EQ(g_ToolTable.GetSize(), 0);

    // A Tools.dat that cannot be read is no reason to swap in the shipped tools.
    std::filesystem::remove(CToolLibrary::ToolTablePath().str());
    // A directory in place of the file makes the path exist while its contents cannot be read.
    // That must be told apart from a missing file, which would bring in the shipped tools.
    std::filesystem::create_directory(CToolLibrary::ToolTablePath().str());
    g_ToolTable.Add(MakeTool("Mine-1", 1));
    EXPECT_FALSE(CToolLibrary::LoadToolTable());
    ASSERT_EQ(g_ToolTable.GetSize(), 1);
    EXPECT_EQ(g_ToolTable[0].m_Name, "Mine-1");
    std::filesystem::remove(CToolLibrary::ToolTablePath().str());
}

// Each damaged file is loaded, then a save is tried with a changed table. The save must refuse,
// since writing the partly read table would destroy the records still in the file.
TEST_F(ToolLibraryTest, DamagedToolsDatKeepsWhatWasReadAndIsNeverSavedOver)
{
    CArray<CTool> table;
    table.Add(MakeTool("A-1", 1));
    table.Add(MakeTool("B-2", 2));
    std::string good = ArchiveBytes(table);
    std::string huge = good;
    huge[0] = huge[1] = huge[2] = '\xFF';
    huge[3] = '\x7F';  // a count far beyond the data
    // The first sample loses its last 10 bytes, which cuts into the closing zeros of the second
    // record. The second sample has the count bytes FF FF FF 7F, which is 2147483647, in front of
    // two whole records.
    const std::string damaged[] = {good.substr(0, good.size() - 10), huge};
    for (const std::string& bytes : damaged) {
        ASSERT_TRUE(platform::WriteWholeFileAtomic(CToolLibrary::ToolTablePath(), bytes));
        Reported().clear();
        EXPECT_FALSE(CToolLibrary::LoadToolTable());
        EXPECT_TRUE(CToolLibrary::ToolTableLoadFailed());
        // Only complete records are kept: both for the huge count, where the data runs out after
        // them, and just the first for the cut file.
        EXPECT_EQ(g_ToolTable.GetSize(), bytes == huge ? 2 : 1);
        ASSERT_FALSE(Reported().empty());

        g_ToolTable.Add(MakeTool("New-3", 3));
        Reported().clear();
        EXPECT_FALSE(CToolLibrary::SaveToolTable());
        // The bytes on disk must equal the damaged sample exactly, so the refused save has not
        // touched them.
        EXPECT_EQ(FileBytes(CToolLibrary::ToolTablePath()), bytes);
        ASSERT_FALSE(Reported().empty());
        EXPECT_NE(Reported().back().Find("not saved"), -1);
    }
    // once a good file loads, saving works again
    ASSERT_TRUE(platform::WriteWholeFileAtomic(CToolLibrary::ToolTablePath(), good));
    // The load has to come before the save, because a successful load is what clears the mark that
    // blocks saving.
    EXPECT_TRUE(CToolLibrary::LoadToolTable());
    EXPECT_TRUE(CToolLibrary::SaveToolTable());
}

TEST_F(ToolLibraryTest, FailedSaveLeavesTheOldFileWhole)
{
    g_ToolTable.Add(MakeTool("Keep-1", 1));
    ASSERT_TRUE(CToolLibrary::SaveToolTable());
    // Taken after the first save, so it holds the table with "Keep-1" alone; the failed save must
    // leave exactly these bytes.
    const std::string before = FileBytes(CToolLibrary::ToolTablePath());
    // the temporary file cannot be created
    std::filesystem::create_directory((CToolLibrary::ToolTablePath() + ".part").str());
    g_ToolTable.Add(MakeTool("Lost-2", 2));
    EXPECT_FALSE(CToolLibrary::SaveToolTable());
    EXPECT_EQ(FileBytes(CToolLibrary::ToolTablePath()), before);
    const CString msg = "File failure on " + CToolLibrary::ToolTablePath() + " ";
    // The same text goes to the overlay first and to the log second, and the comparison fixes that
    // order as well as the blank at the end of the message.
    EXPECT_EQ(Reported(), (std::vector<CString>{"view:" + msg, "log:" + msg}));
}

TEST_F(ToolLibraryTest, ExportTextGolden)
{
    CArray<CTool> table;
    table.Add(MakeTool("Em6-2F", 1));
    // Tool 1 shows the columns: feed 601.000, depth per pass 1.250 and plunge 201.000 on line1;
    // then metric 1, step over 2.500, taper 0.000, number 1, type 1, feed units 1 and favourite 1
    // on line2.
    const std::string want =
        "1, this is the number of objects , each having 4 lines. Edit carefully\r\n"
        "------------------------------\r\n"
        "Em6-2F,6.0000,20.000,0.5000,5.0000,601.000,1.250,201.000,12000.000, line1  \r\n"
        "1,2.500,0.000,1,1,1,1, line2 \r\n"
        " 0,0,0,0,0,0,0,0, line 3 \r\n"
        " 0,0,0,0,0,0,0,0, line 4 \r\n"
        " Edit any entry above carefully, do not add lines or remove them. \r\n"
        "name, diameter, length, bottomrad, bottomflat, feedate, perpass, plungerate, "
        "spindlerpm \r\n"
        " metric?, stepover, taper, TNumber, ToolType, FeedType, Favorite? \r\n";
    EXPECT_EQ(tessarin::ToolTableText(table), want);
}

TEST_F(ToolLibraryTest, ExportThenImportAppendsRenamedCopies)
{
    g_ToolTable.Add(MakeTool("Em6-2F", 1));
    g_ToolTable.Add(MakeTool("Em6-3F", 2));
    g_ToolTable.Add(MakeTool("Plain", 3));
    // A comma or quotes inside a name would be taken for field syntax if written bare, so these
    // two names check that they come back whole.
    g_ToolTable.Add(MakeTool("Saw, 1mm-thin", 4));
    g_ToolTable.Add(MakeTool("\"Q\"-x", 5));
    // The text is built before the import, because the import appends to the same table.
    const std::string text = tessarin::ToolTableText(g_ToolTable);
    const tessarin::ToolImportResult r = tessarin::ImportToolTableText(text);
    EXPECT_EQ(r.added, 5);
    EXPECT_EQ(r.refused, 0);
    ASSERT_EQ(g_ToolTable.GetSize(), 10);
    // The number in brackets is how many tools with that base are already in the table. Em6-2F and
    // Em6-3F give (2); the new Em6(2)-2F raises it to (3) for the next copy. A name without '-' is
    // kept as it is, even as a duplicate.
    EXPECT_EQ(g_ToolTable[5].m_Name, "Em6(2)-2F");
    EXPECT_EQ(g_ToolTable[6].m_Name, "Em6(3)-3F");  // the first copy counts too
    EXPECT_EQ(g_ToolTable[7].m_Name, "Plain");
    EXPECT_EQ(g_ToolTable[8].m_Name, "Saw, 1mm(1)-thin");
    EXPECT_EQ(g_ToolTable[9].m_Name, "\"Q\"(1)-x");
    for (int i = 0; i < 5; ++i) {
        CTool want = g_ToolTable[i];
        // Only the name may differ between a copy and its original, so the new name is put in
        // before the comparison.
        want.m_Name = g_ToolTable[5 + i].m_Name;
        ExpectSameTool(g_ToolTable[5 + i], want);  // the values survive the text form
    }
}

// Names that look like the table's own lines: the trailer, a separator.
TEST_F(ToolLibraryTest, NamesLikeTheTablesOwnLinesSurviveExportAndImport)
{
    const char* names[] = {" Edit any entry above carefully",
                           " Edit any entry above carefully, do not add lines or remove them. ",
                           "-----",
                           "------------------------------",
                           "Saw-----wide",
                           "Last"};
    int number = 1;
    for (const char* name : names) g_ToolTable.Add(MakeTool(name, number++));
    const CArray<CTool> exported = g_ToolTable;
    // The table is emptied so that no base is in it yet; otherwise "Saw-----wide" would come back
    // renamed.
    g_ToolTable.RemoveAll();
    const tessarin::ToolImportResult r =
        tessarin::ImportToolTableText(tessarin::ToolTableText(exported));
    EXPECT_EQ(r.added, exported.GetSize());
    EXPECT_EQ(r.refused, 0);
    ASSERT_EQ(g_ToolTable.GetSize(), exported.GetSize());
    for (int i = 0; i < exported.GetSize(); ++i) {
        SCOPED_TRACE(names[i]);
        ExpectSameTool(g_ToolTable[i], exported[i]);
    }
}

TEST_F(ToolLibraryTest, ImportStopsAtTheFileEndAndRefusesNamelessLines)
{
    const std::string tool =
        "------------------------------\r\n"
        "Em6-2F,6.0000,20.000,0.5000,5.0000,601.000,1.250,201.000,12000.000, line1  \r\n"
        "1,2.500,0.000,1,1,1,1, line2 \r\n"
        " 0,0,0,0,0,0,0,0, line 3 \r\n"
        " 0,0,0,0,0,0,0,0, line 4 \r\n";
    const std::string nameless =
        "------------------------------\r\n"
        ",6.0000,20.000,0.5000,5.0000,601.000,1.250,201.000,12000.000, line1  \r\n"
        "1,2.500,0.000,1,1,1,1, line2 \r\n"
        " 0,0,0,0,0,0,0,0, line 3 \r\n"
        " 0,0,0,0,0,0,0,0, line 4 \r\n";
    const std::string trailer =
        " Edit any entry above carefully, do not add lines or remove them. \r\n"
        "name, diameter, length, bottomrad, bottomflat, feedate, perpass, plungerate, "
        "spindlerpm \r\n"
        " metric?, stepover, taper, TNumber, ToolType, FeedType, Favorite? \r\n";
    const std::string commaless =
        "------------------------------\r\n"
        "JustAName line1  \r\n"
        "1,2.500,0.000,1,1,1,1, line2 \r\n"
        " 0,0,0,0,0,0,0,0, line 3 \r\n"
        " 0,0,0,0,0,0,0,0, line 4 \r\n";
    struct Case {
        std::string text;
        int added, refused;
        std::vector<int> refusedLines;
    } cases[] = {
        {"5, this is the number\r\n" + tool + trailer, 1, 0, {}},    // count too large
        {"2147483647, x\r\n" + tool + tool, 2, 0, {}},               // no trailer at all
        {"3, x\r\n" + tool + nameless + tool + trailer, 2, 1, {8}},  // refused, not shifted
        {"2, x\r\n" + commaless + tool + trailer, 1, 1, {3}},        // no comma: no name
        {"2, x\r\n" + tool + "-----\r\n\"\",6,20\r\n1,2\r\n\r\n\r\n" + trailer, 1, 1, {8}},
        {"1, x\r\n" + tool + tool + trailer, 1, 0, {}},  // count still bounds
        {"", 0, 0, {}},
    };
    // The count on the first line is only an upper limit: 5 with one tool adds one, 2147483647
    // with two adds two, and 1 with two tools adds one. The trailer or the end of the text stops
    // the import earlier.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 200));
        g_ToolTable.RemoveAll();
        const tessarin::ToolImportResult r = tessarin::ImportToolTableText(c.text);
        EXPECT_EQ(r.added, c.added);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.refusedLines, c.refusedLines);
        ASSERT_EQ(g_ToolTable.GetSize(), c.added);
        for (int i = 0; i < g_ToolTable.GetSize(); ++i) {
            // These values show that the reader stayed in step. If a refused record took too few
            // or too many lines, the next tool would get its diameter and speed from other
            // columns.
            EXPECT_EQ(g_ToolTable[i].m_Diameter, 6.0);
            EXPECT_EQ(g_ToolTable[i].m_SpindleSpeed, 12000.0);
            EXPECT_EQ(g_ToolTable[i].m_FeedUnits, 1);
        }
    }
}

// What the import takes, the export writes in a form the import takes again.
TEST_F(ToolLibraryTest, ImportedNamesSurviveTheNextExport)
{
    std::string text =
        "1, x\r\n------------------------------\r\n"
        "Em6";
    // The NUL is appended as a string of length one, because appending a plain literal would stop
    // at it. The rest of the first line then follows it, so the name field holds "Em6", the NUL
    // and "hidden".
    text += std::string(1, '\0') +
            "hidden,6,20,0.5,5,601,1.25,201,12000, line1\r\n"
            "1,2.5,0,1,1,1,1, line2\r\n 0\r\n 0\r\n";
    const tessarin::ToolImportResult r = tessarin::ImportToolTableText(text);
    ASSERT_EQ(r.added, 1);
    EXPECT_EQ(g_ToolTable[0].m_Name, "Em6");  // a NUL ends the name
    const tessarin::ToolImportResult again =
        tessarin::ImportToolTableText(tessarin::ToolTableText(g_ToolTable));
    // The second import adds to the same table. "Em6" has no '-', so it is not renamed and the
    // table ends with two tools of that name.
    EXPECT_EQ(again.added, 1);
    EXPECT_EQ(again.refused, 0);
    ASSERT_EQ(g_ToolTable.GetSize(), 2);
    EXPECT_EQ(g_ToolTable[1].m_Name, "Em6");
}

// Both readers return the leading number and cut the field and its comma off the string passed in.
// " 12mm, x" gives 12, ignoring the unit, and leaves " x" with its blank; text that is no number
// gives 0.
TEST_F(ToolLibraryTest, FieldReaders)
{
    struct Case {
        const char* line;
        double number;
        int integer;
        const char* rest;
    } cases[] = {
        {"6.35,20", 6.35, 6, "20"},
        {" 12mm, x", 12, 12, " x"},
        {"abc,1", 0, 0, "1"},
        {"7.5", 7.5, 7, "7.5"},  // no comma: nothing is taken off
        {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        // Each reader changes its argument, so each gets its own copy of the line.
        CString a = c.line, b = c.line;
        EXPECT_EQ(ToolTableTextNumber(a), c.number) << c.line;
        EXPECT_EQ(ToolTableTextInteger(b), c.integer) << c.line;
        EXPECT_EQ(a, c.rest);
        EXPECT_EQ(b, c.rest);
    }
}

TEST_F(ToolLibraryTest, UniqueImportNames)
{
    g_ToolTable.Add(MakeTool("Em6-2F", 1));
    g_ToolTable.Add(MakeTool("Em6-3F", 2));
    struct Case {
        const char* name;
        const char* want;
    } cases[] = {
        {"Em6-2F", "Em6(2)-2F"},
        {"Em6", "Em6"},      // no '-': unchanged
        {"-Em6", "-Em6"},    // '-' first: unchanged
        {"Vb-30", "Vb-30"},  // base not in the table
    };
    for (const Case& c : cases) {
        CTool t = MakeTool(c.name, 1);
        // Changes the name in place and adds nothing to the table, so the count for base Em6 stays
        // at 2 through the loop.
        CToolLibrary::MakeUniqueImportName(t);
        EXPECT_EQ(t.m_Name, c.want);
    }
}

TEST_F(ToolLibraryTest, ExportAndImportThroughTheButtons)
{
    // Stands in for the user: each answer must be set before the handler that asks for it is
    // called.
    platform::ScriptedPrompts prompts;
    g_ToolTable.Add(MakeTool("Em6-2F", 1));
    CToolLibrary box;

    prompts.CancelFileChooser();
    box.OnExport();
    prompts.ChooseFilePath(m_home.File("no/such/folder/mytools.txt"));
    box.OnExport();
    // A cancelled chooser and a path in a folder that does not exist end in the same message, once
    // for each attempt.
    EXPECT_EQ(prompts.Texts(), (std::vector<CString>{"Tool export failed on file creation.",
                                                     "Tool export failed on file creation."}));

    const CString path = m_home.File("mytools.txt");
    prompts.ChooseFilePath(path);
    box.OnExport();
    // The three exports each asked for a file, the cancelled one included. The last request must
    // be for saving, not opening.
    ASSERT_EQ(prompts.FileRequests().size(), 3u);
    EXPECT_FALSE(prompts.FileRequests().back().open);
    EXPECT_EQ(prompts.FileRequests().back().initialName, "mytools.txt");
    EXPECT_EQ(FileBytes(path), tessarin::ToolTableText(g_ToolTable));

    // Drops the texts collected during the exports, so the next check sees only what the import
    // reports.
    prompts.Clear();
    prompts.CancelFileChooser();
    box.OnImport();
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{"Tool Import failed on file open."});
    EXPECT_EQ(g_ToolTable.GetSize(), 1);

    prompts.Clear();
    prompts.ChooseFilePath(path);
    box.OnImport();
    EXPECT_TRUE(prompts.Texts().empty());
    ASSERT_EQ(g_ToolTable.GetSize(), 2);
    // One tool with the base Em6 was in the table, so the copy gets (1).
    EXPECT_EQ(g_ToolTable[1].m_Name, "Em6(1)-2F");
    // the import is saved at once
    g_ToolTable.RemoveAll();
    // The table was emptied first, so the two tools must come from Tools.dat. Had the import not
    // saved, the file would be missing and the shipped tools, at least four, would load instead.
    EXPECT_TRUE(CToolLibrary::LoadToolTable());
    EXPECT_EQ(g_ToolTable.GetSize(), 2);
}

}  // namespace
