// The parameter library driven by control id: the set's bytes on disk, the
// designer's values after a load, and every refusal with the designer kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "older/app/DialogSeam.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/InvoluteAccess.h"
#include "older/dialogs/Library.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace {

// The set as the layout gives it, built without the archive.
std::string Bytes(const std::u16string& header, const ParamSet& s)
{
    // Three marker bytes come first, then a one-byte count of UTF-16 units, then each unit with
    // its low byte first. The count is a single byte, so a header of 256 units or more would wrap.
    std::string b;
    b += "\xFF\xFE\xFF";
    b += static_cast<char>(header.size());
    for (char16_t c : header) {
        b += static_cast<char>(c & 0xFF);
        b += static_cast<char>(c >> 8);
    }
    // Each field goes out as its raw memory, sizeof v bytes with no padding between fields. The
    // order of these calls and the members' types are therefore the format itself, and reordering
    // them changes the expected bytes.
    auto put = [&b](const auto& v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(s.pitchValue), put(s.gearTeeth), put(s.pressureAngle), put(s.pinionTeeth);
    put(s.shaftDiameter), put(s.legRatio), put(s.rimRatio), put(s.wheelShift), put(s.wheelStub);
    put(s.pinionShift), put(s.pinionStub), put(s.pinionWidth), put(s.decorationFlag);
    put(s.spokeCount), put(s.metric), put(s.spokesOn), put(s.epicyclic), put(s.wheelInternal);
    return b;
}

ParamSet Example()
{
    ParamSet s;
    s.gearTeeth = 22;
    s.pinionTeeth = 15;
    s.pitchValue = 5;
    s.pressureAngle = 20;
    s.wheelShift = 0.25;
    s.spokesOn = 1;
    s.wheelInternal = 1;
    return s;
}

// Compares the serialized form, so a difference in any field that is written counts, with no
// tolerance for rounding.
bool Same(const ParamSet& a, const ParamSet& b)
{
    return tessarina::ParamSetBytes(a) == tessarina::ParamSetBytes(b);
}

// Connects the library to a designer made of one ParamSet: values hands it out, while apply
// replaces it and counts the call. A refused load can then be told from one that applied equal
// values.
class Library : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ClearModalScripts();
        tessarina::DocHooks().dataFolder = [this] { return dir.Path(); };
        designer = Example();
        tessarina::Involute().values = [this] { return designer; };
        tessarina::Involute().apply = [this](const ParamSet& s) {
            designer = s;
            ++applied;
        };
        tessarina::InstallLibraryAndCalculators();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        // The hooks hold lambdas that captured this, so they are emptied before the test object
        // goes away.
        tessarina::Involute() = {};
        tessarina::Dialogs() = {};
        tessarina::DocHooks() = {};
    }
    std::string Folder() const { return dir.path() + "/Library"; }
    // Writes a set behind the dialog's back. The temporary stream closes at the end of its
    // statement, so the file is complete before a dialog opens.
    void Store(const char* name, const std::string& bytes)
    {
        std::filesystem::create_directories(Folder());
        std::ofstream(Folder() + "/" + name + ".tpf", std::ios::binary) << bytes;
    }
    std::string Stored(const char* name) const
    {
        std::string b;
        platform::ReadWholeFile((Folder() + "/" + name + ".tpf").c_str(), b);
        return b;
    }
    // One run of the dialog through the seam, as command 32800 opens it.
    void Run(std::function<void(CDialog&)> script)
    {
        // The script is queued first because the call below runs the dialog to its end. No script
        // left pending afterwards shows that the dialog really opened and used it.
        platform::ScriptModal(CLibrary::IDD, std::move(script));
        tessarina::ShowParameterLibrary();
        EXPECT_EQ(platform::PendingModalScripts(), 0u);
    }
    // Selects by visible name. A name that matches no item leaves the selection untouched, which
    // the empty name in the refusal rows relies on.
    static void Pick(CDialog& d, const char* name)
    {
        const auto& items = d.Control(CLibrary::IDC_LIST).items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == name) d.UserSelect(CLibrary::IDC_LIST, static_cast<int>(i));
    }

    platform::testing::TempDir dir;
    platform::ScriptedPrompts prompts;
    ParamSet designer;
    int applied = 0;
};

TEST_F(Library, SavesTheExampleAsItsGoldenBytesAndLoadsItBack)
{
    Run([](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Load/Save Gear Settings");
        EXPECT_EQ(d.Control(CLibrary::IDC_NAME).text, "Untitled");
        EXPECT_TRUE(d.Control(CLibrary::IDC_LIST).items.empty());
        d.UserSetText(CLibrary::IDC_NAME, "Pair 22-15");
        d.UserClick(CLibrary::IDC_SAVE);
        EXPECT_FALSE(d.IsModalRunning());
    });
    const std::string bytes = Stored("Pair 22-15");
    // 3 marker bytes, 1 count byte and 14 units of 2 bytes make 32, and the fields add 116. The
    // count byte checked next is 0x0E, the 14 letters of the header.
    ASSERT_EQ(bytes.size(), 148u);
    EXPECT_EQ(bytes.substr(0, 4), "\xFF\xFE\xFF\x0E");
    EXPECT_EQ(bytes, Bytes(u"TessarinParams", Example()));
    // Ties ParamSetBytes to the independently built layout, which is what gives Same its weight.
    EXPECT_EQ(tessarina::ParamSetBytes(Example()), bytes);

    // Another set in the designer, then the stored one loaded over it.
    designer = ParamSet();
    // 40 teeth against the example's 22, so the load has to overwrite something to pass.
    designer.gearTeeth = 40;
    Store("Another", Bytes(u"TessarinParams", designer));
    Run([](CDialog& d) {
        EXPECT_EQ(d.Control(CLibrary::IDC_LIST).items,
                  (std::vector<CString>{"Another", "Pair 22-15"}));
        Pick(d, "Pair 22-15");
        d.UserClick(CLibrary::IDC_LOAD);
        EXPECT_FALSE(d.IsModalRunning());
    });
    // One call in total: the load applied its set and the earlier save applied nothing.
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(Same(designer, Example()));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(Library, RefusesWithItsMessagesAndLeavesTheDesignerAsItWas)
{
    ParamSet nan = Example(), many = Example();
    nan.pressureAngle = std::numeric_limits<double>::quiet_NaN();
    many.pinionTeeth = 5000;
    const std::string good = Bytes(u"TessarinParams", Example());
    // 100 of 148 bytes keep the whole 32-byte header and break off 68 bytes into the fields, so
    // the refusal comes from the missing values.
    Store("Short", good.substr(0, 100));
    // This header also has 14 letters, so the file has the right size and only the text differs.
    Store("Other", Bytes(u"TessarinGears!", Example()));
    Store("NotANumber", Bytes(u"TessarinParams", nan));
    Store("TooMany", Bytes(u"TessarinParams", many));
    const struct {
        const char* pick;  // a set to load, or null to save the typed name
        const char* typed;
        const char* message;
    } rows[] = {
        {"", nullptr, "File Name Error"},  // nothing selected
        {"Short", nullptr, "File read error."},
        {"Other", nullptr, "Invalide File Type."},
        {"NotANumber", nullptr, "Invalide File Type."},
        {"TooMany", nullptr, "Invalide File Type."},
        {nullptr, "Untitled", "Set name for saved parameters."},
        {nullptr, "My Untitled set", "Set name for saved parameters."},
        {nullptr, "ab", "Set name for saved parameters."},
    };
    // The designer starts from default values, unlike the example's values in the stored files, so
    // a load that slipped through would show in the comparison below.
    designer = ParamSet();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pick ? r.pick : r.typed);
        prompts.Clear();
        Run([&r](CDialog& d) {
            // The branch tests the pointer, not the text: the first row's empty name still goes to
            // Load, with nothing selected.
            if (r.pick) {
                Pick(d, r.pick);
                d.UserClick(CLibrary::IDC_LOAD);
            } else {
                d.UserSetText(CLibrary::IDC_NAME, r.typed);
                d.UserClick(CLibrary::IDC_SAVE);
            }
            EXPECT_TRUE(d.IsModalRunning());  // the dialog stays open
            // A refusal leaves the dialog running, so the script has to cancel it for Run to
            // return.
            d.UserClick(IDCANCEL);
        });
        EXPECT_EQ(prompts.LastText(), r.message);
        EXPECT_EQ(applied, 0);
        EXPECT_TRUE(Same(designer, ParamSet()));
    }
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/ab.tpf"));
}

TEST_F(Library, AcceptsTheNameInsideALongerHeader)
{
    // The header has 21 units with the known name starting after the first 4. The fields begin at
    // byte 46 instead of 32, so the reader must go by the stored count as well as search within
    // the text.
    Store("Wrapped", Bytes(u"Old TessarinParams v2", Example()));
    Run([](CDialog& d) {
        Pick(d, "Wrapped");
        d.UserClick(CLibrary::IDC_LOAD);
    });
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(Same(designer, Example()));
}

TEST_F(Library, KeepsTypedNamesInsideTheFolderAndTheCurrentFolderWhereItWas)
{
    // The current folder belongs to the whole process, so a save that moved it would affect
    // relative paths everywhere.
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    Run([](CDialog& d) {
        d.UserSetText(CLibrary::IDC_NAME, "../../escape");
        d.UserClick(CLibrary::IDC_SAVE);
    });
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/escape.tpf"));
    const std::vector<CString> names = CLibrary::StoredNames();
    // The cleaned-up name itself is not pinned, only that exactly one set is listed and that it is
    // complete. The assertion also guards the index below.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Stored(names[0].GetString()).size(), 148u);
}

TEST_F(Library, AFailedSaveShowsFileOpenErrorAndKeepsTheOldSet)
{
    // The old set stays whole when its replacement cannot be written beside it.
    const std::string old = Bytes(u"TessarinParams", ParamSet());
    Store("Keep", old);
    // A folder occupying the .part name keeps a file from being opened there, so the save fails
    // before Keep.tpf is replaced. The old set holds defaults and the designer holds the example,
    // so an overwrite would change the bytes.
    std::filesystem::create_directories(Folder() + "/Keep.tpf.part");
    const char* name = "Keep";
    // The first pass meets the blocked .part name. Its last steps put a plain file where the
    // folder belongs and change the name, which sets up the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        prompts.Clear();
        Run([&name](CDialog& d) {
            d.UserSetText(CLibrary::IDC_NAME, name);
            d.UserClick(CLibrary::IDC_SAVE);
            EXPECT_TRUE(d.IsModalRunning());
            d.UserClick(IDCANCEL);
        });
        EXPECT_EQ(prompts.LastText(), "File open error.");
        if (pass == 0) {
            EXPECT_EQ(Stored("Keep"), old);
        }
        // Then no folder can be made where a file stands.
        std::filesystem::remove_all(Folder());
        std::ofstream(Folder()) << "a file where the folder should be";
        name = "Pair";
    }
}

TEST_F(Library, DeletesOnlyWhenTheAnswerIsYes)
{
    Store("Keep me", Bytes(u"TessarinParams", Example()));
    // No comes first, so the file is still there for the Yes round.
    for (int answer : {IDNO, IDYES}) {
        prompts.Clear();
        prompts.Answer(answer);
        Run([](CDialog& d) {
            Pick(d, "Keep me");
            d.UserClick(CLibrary::IDC_DELETE);
            // Holds after both answers: the selection is gone even when the set was kept.
            EXPECT_EQ(d.Control(CLibrary::IDC_LIST).sel, -1);
            d.UserClick(IDCANCEL);
        });
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.Messages()[0].text, "Are you sure?");
        EXPECT_EQ(prompts.Messages()[0].caption, "Deleting File...");
        EXPECT_EQ(std::filesystem::exists(Folder() + "/Keep me.tpf"), answer == IDNO);
    }
}

}  // namespace
