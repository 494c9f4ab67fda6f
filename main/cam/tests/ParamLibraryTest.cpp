/*
 * These tests save, load, list and delete gear parameter sets through ParamLibrary, which works
 * over a user folder and a program folder. The fixture supplies a fully filled sample set and a
 * helper that serialises a set to bytes in memory. Those bytes serve as the comparison key for
 * whole sets and as raw material for files written straight to disk. Message boxes go through
 * scripted prompts, so a test queues an answer before the call that asks and reads the recorded
 * texts afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "main/cam/ParamLibrary.h"
#include "main/cam/tests/ToolLibraryFixture.h"
#include "platform/core/Prompt.h"

using tessarin::GearParamSet;
using tessarin::ParamLibrary;

namespace {

class ParamLibraryTest : public camtest::ToolLibraryTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before anything is created beneath its home folder.
        ToolLibraryTest::SetUp();
        platform::CreateFolders(m_home.File("resources/main/Library"));
    }
    static GearParamSet Sample()
    {
        GearParamSet s;
        s.m_WheelTeeth = 48;
        s.m_PinionTeeth = 12;
        s.m_WheelPitchShift = 0.1;
        s.m_WheelHeightStub = 0.2;
        s.m_WheelToothWidth = 0.3;
        s.m_PinionPitchShift = 0.4;
        s.m_PinionHeightStub = 0.5;
        s.m_PinionToothWidth = 0.6;
        s.m_DiametralPitch = 24;
        s.m_Module = 1.25;
        s.m_Planetary = 1;
        s.m_Gleason = 0;
        s.m_WheelRightHand = 1;
        s.m_PinionRightHand = 0;
        s.m_RackShift = 1;
        s.m_PressureAngle = 20;
        s.m_NoResize = 1;
        s.m_ToothForm = 1;
        s.m_GearType = 4;
        s.m_BevelType = 2;
        s.m_FaceWidth = 8;
        s.m_WheelAngle = 30;
        s.m_PinionAngle = 60;
        s.m_RackFillet = 0.15;
        s.m_ShaftAngle = 90;
        return s;
    }
    // Comparing serialised bytes checks every value the writer stores in one go, without a
    // field-by-field comparison.
    static std::string SetBytes(const GearParamSet& s)
    {
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        tessarin::WriteGearParams(ar, s);
        // Closing flushes the archive's buffer into the memory file; reading the bytes earlier
        // could miss the tail.
        ar.Close();
        return std::string(mem.Bytes().begin(), mem.Bytes().end());
    }
    // The base class, and with it m_home, is constructed before this member, so its path can be
    // used in the initialiser.
    platform::testing::ScopedEnv m_resources{"TESSARIN_RESOURCE_DIR",
                                             m_home.dir().path() + "/resources"};
    platform::ScriptedPrompts m_prompts;
};

TEST_F(ParamLibraryTest, FileLayoutGolden)
{
    const GearParamSet s = Sample();
    // A Unicode string as CArchive stores it: the marker FF FE FF, then the length in characters,
    // 0x0E = 14 for "TessarinParams".
    std::string want = "\xFF\xFE\xFF\x0E";
    // Braces make a two-character string, the letter and a zero high byte (UTF-16LE). Parentheses
    // would mean c copies of the zero.
    for (char c : std::string("TessarinParams")) want += std::string{c, '\0'};
    auto f64 = [&want](double v) {
        char raw[8];
        std::memcpy(raw, &v, 8);
        want.append(raw, 8);
    };
    // Low byte first: 4 becomes 04 00 00 00.
    auto i32 = [&want](int v) {
        for (int k = 0; k < 4; ++k) want += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    // From here the order is the file format itself. All the doubles in the sample differ, so two
    // swapped in the writer would change the bytes.
    for (double v : {48.0, 12.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 24.0, 1.25}) f64(v);
    for (int v : {1, 0, 1, 0, 1}) i32(v);
    f64(20);
    for (int v : {1, 1, 4, 2}) i32(v);
    for (double v : {8.0, 30.0, 60.0, 0.15, 90.0}) f64(v);
    EXPECT_EQ(SetBytes(s), want);
}

TEST_F(ParamLibraryTest, SaveLoadAndDelete)
{
    ASSERT_TRUE(ParamLibrary::Save("Big", Sample()));
    EXPECT_TRUE(platform::FileExists(ParamLibrary::UserFolder() + "/Big.ttlib"));
    GearParamSet got;
    ASSERT_TRUE(ParamLibrary::Load("Big", got));
    EXPECT_EQ(SetBytes(got), SetBytes(Sample()));
    EXPECT_EQ(ParamLibrary::ListNames(), std::vector<CString>{"Big"});

    // A No makes Delete return false and leaves the set in place, which the successful second call
    // relies on.
    m_prompts.Answer(IDNO);
    EXPECT_FALSE(ParamLibrary::Delete("Big"));
    m_prompts.Answer(IDYES);
    EXPECT_TRUE(ParamLibrary::Delete("Big"));
    ASSERT_EQ(m_prompts.Messages().size(), 2u);
    EXPECT_EQ(m_prompts.Messages()[1].text, "Are you sure?");
    EXPECT_EQ(m_prompts.Messages()[1].caption, "Deleting File...");
    EXPECT_TRUE(ParamLibrary::ListNames().empty());
    EXPECT_FALSE(ParamLibrary::Delete("Hi"));  // too short: nothing asked
    EXPECT_EQ(m_prompts.Messages().size(), 2u);
}

TEST_F(ParamLibraryTest, NameChecks)
{
    struct Case {
        const char* name;
        bool saved;
        const char* message;
    } cases[] = {
        {"Abc", true, nullptr},
        {"Ab", false, "Set name for saved parameters."},
        {"MyUntitled2", false, "Set name for saved parameters."},
        {"../../evil", false, "A name for saved parameters may not contain '/', '\\' or \"..\"."},
        {"sub/set", false, "A name for saved parameters may not contain '/', '\\' or \"..\"."},
        {"sub\\set", false, "A name for saved parameters may not contain '/', '\\' or \"..\"."},
    };
    for (const Case& c : cases) {
        // Clearing per case keeps an earlier message from being read as this one's; a successful
        // save must leave the text empty.
        m_prompts.Clear();
        EXPECT_EQ(ParamLibrary::Save(c.name, Sample()), c.saved) << c.name;
        EXPECT_EQ(m_prompts.LastText(), c.message ? c.message : "") << c.name;
    }
    // nothing was written outside the library
    EXPECT_FALSE(platform::FileExists(m_home.File("evil.ttlib")));
    EXPECT_EQ(ParamLibrary::ListNames(), std::vector<CString>{"Abc"});
    GearParamSet got;
    m_prompts.Clear();
    // Load reports one text for both a path-like and a too short name, where Save tells them
    // apart.
    EXPECT_FALSE(ParamLibrary::Load("../TessarinData/Library/Abc", got));
    EXPECT_FALSE(ParamLibrary::Load("Ab", got));
    EXPECT_EQ(m_prompts.Texts(), (std::vector<CString>{"File Name Error", "File Name Error"}));
}

TEST_F(ParamLibraryTest, ListingShowsBothLibrariesAndKeepsTheWorkingFolder)
{
    ASSERT_TRUE(ParamLibrary::Save("Mine", Sample()));
    ASSERT_TRUE(ParamLibrary::Save("Shared", Sample()));
    const std::string shipped = SetBytes(Sample());
    // "Shared" is in both folders and must be listed once; "Other.txt" must be left out for its
    // extension.
    for (const char* f : {"Shipped.ttlib", "Shared.ttlib", "Other.txt"})
        ASSERT_TRUE(
            platform::WriteWholeFileAtomic(ParamLibrary::ProgramFolder() + "/" + f, shipped));
    const auto cwd = std::filesystem::current_path();
    EXPECT_EQ(ParamLibrary::ListNames(), (std::vector<CString>{"Mine", "Shared", "Shipped"}));
    EXPECT_EQ(std::filesystem::current_path(), cwd);

    GearParamSet got;
    EXPECT_TRUE(ParamLibrary::Load("Shipped", got));
    EXPECT_EQ(got.m_WheelTeeth, 48);
    // Even with a Yes waiting, a set found only in the program folder must survive.
    m_prompts.Answer(IDYES);
    EXPECT_FALSE(ParamLibrary::Delete("Shipped"));
    EXPECT_EQ(m_prompts.LastText(), "The program's own parameter sets cannot be deleted.");
    EXPECT_TRUE(platform::FileExists(ParamLibrary::ProgramFolder() + "/Shipped.ttlib"));
}

TEST_F(ParamLibraryTest, BadFilesLeaveTheValuesAlone)
{
    const std::string good = SetBytes(Sample());
    // a signature with text around the word is accepted
    const std::u16string longer = u"xxTessarinParams!";
    std::string wrapped = "\xFF\xFE\xFF";
    wrapped += static_cast<char>(longer.size());
    for (char16_t c : longer) wrapped += std::string{static_cast<char>(c), '\0'};
    // The values start at offset 32: 4 header bytes plus 14 characters of two bytes each.
    wrapped += good.substr(4 + 28);
    std::string other = good;
    other[4] = 'X';  // "XessarinParams"
    // The two short files end in different places: one 3 bytes into the end of the last double,
    // the other after 3 of the signature's 14 characters.
    struct Case {
        std::string bytes;
        bool loaded;
        const char* message;
    } cases[] = {
        {wrapped, true, nullptr},
        {good.substr(0, good.size() - 3), false, "File read error."},
        {good.substr(0, 10), false, "File read error."},
        {other, false, "Invalide File Type."},
    };
    const CString path = ParamLibrary::UserFolder() + "/Set.ttlib";
    // No Save runs in this test, so the folder is made here before files are written directly.
    platform::CreateFolders(ParamLibrary::UserFolder());
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::WriteWholeFileAtomic(path, c.bytes));
        GearParamSet got;
        // The wheel teeth come first in the file, so 99 surviving a truncated tail shows that Load
        // does not fill the caller's set as it reads.
        got.m_WheelTeeth = 99;
        m_prompts.Clear();
        EXPECT_EQ(ParamLibrary::Load("Set", got), c.loaded);
        EXPECT_EQ(m_prompts.LastText(), c.message ? c.message : "");
        EXPECT_EQ(got.m_WheelTeeth, c.loaded ? 48 : 99);
        EXPECT_EQ(got.m_ShaftAngle, c.loaded ? 90 : 0);
    }
    m_prompts.Clear();
    GearParamSet got;
    EXPECT_FALSE(ParamLibrary::Load("Missing", got));
    EXPECT_EQ(m_prompts.LastText(), "File read error.");
}

}  // namespace
