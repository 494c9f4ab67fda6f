// The Output Manager as a person drives it by control id, with the project's
// parts and plates in the engine's lists, recording writers in the run's
// table and a scripted project tree.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "older/app/DialogSeam.h"
#include "older/app/ProjectName.h"
#include "older/app/TessarinaDoc.h"
#include "older/app/TreeCtrlDlg.h"
#include "older/dialogs/PartDialogs.h"
#include "older/dialogs/output/Exchange.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace fs = std::filesystem;

namespace {

// Plays scripted sessions of the Output Manager and checks the writer calls, files, stored
// settings and messages they leave behind. The fixture points global state (settings store, hooks,
// writer table, services) at its own members, and its helpers fill the engine's part and plate
// lists. A test adds its parts and stored settings first, then calls Run, whose script acts on the
// open dialog. The recording writers append to the fixture's lists as Create Output reaches them.
// TearDown resets the hooks and lists, because the next test uses the same globals.
struct RecordingServices : tessarina::Services {
    // Registration lasts as long as the object, so the global pointer is cleared before the memory
    // it points to goes away.
    RecordingServices() { tessarina::SetServices(this); }
    ~RecordingServices() override { tessarina::SetServices(nullptr); }
    void SetStatusText(const CString& text, bool alert) override
    {
        // Plain status texts are dropped, so tests can count alerts exactly.
        if (alert) alerts.push_back(text.str());
    }
    std::vector<std::string> alerts;
};

class OutputManTest : public ::testing::Test {
protected:
    // The members are already built here, so XDG_CONFIG_HOME names the temporary folder before the
    // settings store reloads. The hooks and writers installed below capture this fixture and stay
    // valid only until TearDown removes them.
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        platform::SettingsStore::Current().Reload();
        platform::ClearModalScripts();
        g_Mechanism.Clear();
        tessarina::InstallPartDialogs();
        tessarina::InstallOutputManager();
        tessarina::DocHooks().dataFolder = [this] { return CString(data.c_str()); };
        tessarina::ProjectNameHooks().name = [this] { return treeName; };
        // A rename both changes the name that the hook above returns and is logged, so a test can
        // tell a real rename from a name that was merely read.
        tessarina::ProjectNameHooks().rename = [this](const CString& n) {
            treeName = n;
            renames.push_back(n.str());
        };
        // Builds a writer that makes no file but notes who was called. For the part Arbor in the
        // export2DDxf slot it appends "Arbor:2D DXF", and it reads the dialog's tool diameter at
        // the moment of the call, which shows the values a writer would work with.
        auto log = [this](const char* writer) {
            return [this, writer](GearSolid& part, COutputMan& m) {
                calls.push_back(part.m_name.str() + ":" + writer);
                toolDiameters.push_back(m.m_toolDiameter);
            };
        };
        tessarina::OutputWriters& w = tessarina::Writers();
        w.export2DDxf = log("2D DXF");
        w.exportPlateDxf = log("plate DXF");
        w.exportStl = log("STL");
        w.export3DDxf = log("3D DXF");
        w.printPart = log("print");
        w.printPlate = log("plate print");
        w.writeGearTap = log("G-code");
        w.write4thAxisTap = log("4th axis");
    }
    // The hooks and writers hold lambdas that point to this fixture, so they are replaced by empty
    // tables before it is destroyed. Scripts that no dialog used are dropped as well, or they
    // would wait for a dialog in the next test.
    void TearDown() override
    {
        g_Mechanism.Clear();
        tessarina::Dialogs() = tessarina::DialogEntries();
        tessarina::ProjectNameHooks() = tessarina::ProjectNameEntries();
        tessarina::Writers() = tessarina::OutputWriters();
        tessarina::DocHooks().dataFolder = nullptr;
        platform::ClearModalScripts();
    }

    // The new part goes to the end of the engine's list, and the order of adding matters for the
    // choice of unit. The returned pointer refers to the same part the engine holds, so a test can
    // change it even while the dialog is open.
    GearSolid* AddPart(const char* name, bool selected = true, bool metric = true, int kind = 0)
    {
        auto* p = new GearSolid;
        p->m_name = name;
        p->m_selectState = selected ? 1 : 0;
        p->m_profile.m_metric = metric;
        p->m_kind = kind;
        g_Mechanism.m_parts.Add(p);
        return p;
    }
    // The six plates in their order; the named ones are in use.
    void AddPlates(std::vector<std::pair<const char*, bool>> plates)
    {
        for (auto& [name, used] : plates) {
            auto* p = new GearSolid;
            p->m_name = name;
            p->m_kind = 11;
            // Visibility is what marks a plate as used; an invisible one stays in its place in the
            // list, so the positions of the others do not shift.
            p->m_visible = used;
            g_Mechanism.m_plates.Add(p);
        }
    }
    // Runs the Output Manager as the document does, with the person's script.
    void Run(std::function<void(COutputMan&)> script)
    {
        // The script is queued before the dialog is opened because ShowOutputManager returns only
        // after the modal run is over. It is stored under the dialog's own id, which makes the
        // downcast valid.
        platform::ScriptModal(COutputMan::IDD,
                              [script](CDialog& d) { script(static_cast<COutputMan&>(d)); });
        tessarina::ShowOutputManager();
    }
    static std::vector<CString> Listed(CDialog& d) { return d.Control(COutputMan::IDC_LIST).items; }
    static CString Setting(const char* section, const char* entry)
    {
        // The fallback "none" tells an entry that was never written from one stored as zero or as
        // other text.
        return platform::SettingsStore::Current().GetString(section, entry, "none");
    }
    bool Exists(const std::string& relative) const { return fs::exists(data + "/" + relative); }

    // The order of these members matters: the environment override and the data path are both
    // built from dir, and being destroyed in reverse order they go before the folder does. The
    // data folder itself is not created here, so its existence shows that a run wrote something.
    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    std::string data = dir.path() + "/data";
    platform::ScriptedPrompts prompts;
    RecordingServices services;
    CString treeName = "Clock";
    std::vector<std::string> renames;
    std::vector<std::string> calls;
    std::vector<double> toolDiameters;
};

// Parts and plates are merged into one list sorted by name, leaving out the unselected Idler and
// the four unused plates: two parts and two plates give four rows. The records follow the same
// order, so row i of the list belongs to m_records[i].
TEST_F(OutputManTest, ListsSelectedPartsAndUsedPlatesInNameOrder)
{
    AddPart("Wheel");
    AddPart("Idler", false);
    AddPart("Arbor");
    AddPlates({{"Front", true},
               {"Back", false},
               {"Left", false},
               {"Right", false},
               {"Top", false},
               {"Bottom", true}});
    bool ran = false;
    Run([&](COutputMan& d) {
        ran = true;
        EXPECT_EQ(d.GetWindowText(), "Output Manager");
        const std::vector<CString> order{"Arbor", "Bottom", "Front", "Wheel"};
        EXPECT_EQ(Listed(d), order);
        ASSERT_EQ(d.m_count, 4);
        ASSERT_EQ(d.m_records.size(), 4u);
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(d.m_records[i].name, order[i]);
        EXPECT_EQ(d.Control(COutputMan::IDC_LIST).sel, 0);
        EXPECT_EQ(d.Control(COutputMan::IDC_PROJECT).text, "Clock");
    });
    EXPECT_TRUE(ran);
}

// With nothing to list the dialog never opens. The message depends on whether the project has no
// part at all or has parts of which none is selected; the unused plate present in both cases
// changes neither.
TEST_F(OutputManTest, NothingToListClosesWithItsMessage)
{
    struct Case {
        bool part;
        const char* message;
    };
    for (const Case& c :
         {Case{false, "No Gears created yet.!"}, Case{true, "No Gears Selected.!"}}) {
        SCOPED_TRACE(c.message);
        g_Mechanism.Clear();
        prompts.Clear();
        if (c.part) AddPart("Wheel", false);
        AddPlates({{"Front", false}});
        bool ran = false;
        Run([&](COutputMan&) { ran = true; });
        EXPECT_FALSE(ran);
        EXPECT_EQ(prompts.Texts(), (std::vector<CString>{c.message}));
        // The script queued by Run was not used, as no dialog opened, and would otherwise still be
        // waiting in the next case.
        platform::ClearModalScripts();
    }
    EXPECT_FALSE(fs::exists(data));
}

// With one part the send box is enabled only if the controller command starts with a program that
// can be found: "sh -c true" passes, while an empty command and an unknown program do not. With
// two parts it is enabled even though the command is empty. The view box is enabled in all four
// cases, and both boxes start unticked.
TEST_F(OutputManTest, SingleGearBoxesByPartCountAndController)
{
    struct Case {
        int parts;
        const char* command;
        bool sendEnabled;
    };
    const Case cases[] = {
        {1, "", false},
        {1, "tessarin-no-such-controller %f", false},
        {1, "sh -c true", true},
        {2, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parts) + " " + c.command);
        g_Mechanism.Clear();
        // The command is stored before the dialog opens, and each case overwrites the one left by
        // the case before.
        WriteProfileString("Setup", "ControllerCommand", c.command);
        AddPart("Wheel");
        if (c.parts == 2) AddPart("Pinion");
        Run([&](COutputMan& d) {
            EXPECT_EQ(d.Control(COutputMan::IDC_SEND).enabled, c.sendEnabled);
            EXPECT_TRUE(d.Control(COutputMan::IDC_VIEW).enabled);
            EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_SEND), 0u);
            EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_VIEW), 0u);
        });
    }
}

// The first half checks the defaults for a metric and an inch part with nothing stored; the second
// checks how stored text and numbers are read back for a metric part.
TEST_F(OutputManTest, RecordsStartFromTheStoredSettingsOfTheUnit)
{
    struct Case {
        bool metric;
        const char* depth;
        double depthValue, perPass, toolDia, safeZ, feed, plunge;
    };
    const Case cases[] = {
        {true, "-10", -10.0, 5.0, 3.0, 5.0, 1000.0, 500.0},
        {false, "-0.5", -0.5, 0.125, 0.25, 0.5, 250.0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric ? "metric" : "inch");
        g_Mechanism.Clear();
        AddPart("Wheel", true, c.metric);
        Run([&](COutputMan& d) {
            const OutputSettings& r = d.m_records[0];
            EXPECT_EQ(r.finalDepth, c.depthValue);
            // From here on some values are the same for both units, such as the spindle speed, so
            // they are written out rather than kept in the case table.
            EXPECT_EQ(r.spindleSpeed, 3000);
            EXPECT_EQ(r.toolNumber, 1);
            EXPECT_EQ(r.cutPerPass, c.perPass);
            EXPECT_EQ(r.toolDiameter, c.toolDia);
            EXPECT_EQ(r.safeZ, c.safeZ);
            EXPECT_EQ(r.feedRate, c.feed);
            EXPECT_EQ(r.plungeRate, c.plunge);
            EXPECT_EQ(r.stepOver, 0.5);
            EXPECT_EQ(r.taper, 0.0);
            EXPECT_EQ(r.shaftOffset, 0.0);
            EXPECT_EQ(r.segmentation, 10);
            EXPECT_EQ(r.rotaryAxis, 1);
            EXPECT_TRUE(r.roundedCorners);
            EXPECT_FALSE(r.chuckFacesAxis);
            EXPECT_FALSE(r.axis4 || r.dxf2d || r.stl || r.print || r.gcode || r.dxf3d);
            // The controls show record 0, but the rotary axis opens on X.
            EXPECT_EQ(d.Control(COutputMan::IDC_DEPTH).text, c.depth);
            EXPECT_EQ(d.Control(COutputMan::IDC_SPINDLE).text, "3000");
            EXPECT_EQ(d.Control(COutputMan::IDC_SEGMENTS).text, "10");
            EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_AXIS_X), 1u);
            EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_ROUNDED), 1u);
            // The first six ids are the output boxes, which start unticked just as the record's
            // six output flags start false.
            for (int id : {348, 349, 350, 439, 394, 393, 565})
                EXPECT_EQ(d.IsDlgButtonChecked(id), 0u) << id;
        });
    }

    // Stored values, flags read as set only when exactly 1.
    g_Mechanism.Clear();
    AddPart("Wheel", true, true);
    // Stored text is read as a number without complaint: "12000.9" shows as 12000, cut and not
    // rounded, and "deep" becomes 0 instead of falling back to the default of 5.
    WriteProfileString("SetupM", "ToolDia", "6.35");
    WriteProfileString("SetupM", "SpinSpeed", "12000.9");
    WriteProfileString("SetupM", "PerPass", "deep");
    // These three come from "Setup" even though the part is metric, while the rounding below comes
    // from "SetupM". LatX holds 2, which is not exactly 1, so the rotary axis reads as 0.
    WriteProfileInt("Setup", "LatX", 2);
    WriteProfileInt("Setup", "ChuckPos", 1);
    WriteProfileInt("Setup", "Segments", 24);
    WriteProfileInt("SetupM", "Rounding", 0);
    Run([&](COutputMan& d) {
        const OutputSettings& r = d.m_records[0];
        EXPECT_EQ(r.toolDiameter, 6.35);
        EXPECT_EQ(r.cutPerPass, 0.0);
        EXPECT_EQ(r.rotaryAxis, 0);
        EXPECT_TRUE(r.chuckFacesAxis);
        EXPECT_EQ(r.segmentation, 24);
        EXPECT_FALSE(r.roundedCorners);
        EXPECT_EQ(d.Control(COutputMan::IDC_SPINDLE).text, "12000");
        EXPECT_EQ(d.Control(COutputMan::IDC_TOOL_DIAMETER).text, "6.35");
    });
}

// The boxes on the screen belong to the selected row. Changing the selection stores them in the
// record of the row being left and loads those of the new row, and Create Output must also take in
// the boxes still showing.
TEST_F(OutputManTest, EachPartKeepsItsOwnOutputsAndTheShownBoxesCount)
{
    AddPart("Wheel");
    AddPart("Arbor");
    Run([&](COutputMan& d) {
        d.UserClick(COutputMan::IDC_DXF2D);  // Arbor
        d.UserSelect(COutputMan::IDC_LIST, 1);
        EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_DXF2D), 0u);
        d.UserClick(COutputMan::IDC_STL);  // Wheel, no selection change after it
        d.UserSelect(COutputMan::IDC_LIST, 0);
        EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_DXF2D), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_STL), 0u);
        d.UserSelect(COutputMan::IDC_LIST, 1);
        EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_STL), 1u);
        // Ticked and created without another selection change.
        d.UserClick(COutputMan::IDC_DXF3D);
        d.UserClick(COutputMan::IDC_CREATE);
        EXPECT_FALSE(d.IsModalRunning());
        const OutputSettings &arbor = d.m_records[0], &wheel = d.m_records[1];
        // The flags are compared as whole vectors, so a tick that leaked from one part to the
        // other fails here and shows all three values.
        EXPECT_EQ(std::vector<int>({arbor.dxf2d, arbor.stl, arbor.dxf3d}),
                  std::vector<int>({1, 0, 0}));
        EXPECT_EQ(std::vector<int>({wheel.dxf2d, wheel.stl, wheel.dxf3d}),
                  std::vector<int>({0, 1, 1}));
    });
    // Parts are handled in list order, and for one part the STL comes before the 3D DXF.
    EXPECT_EQ(calls, (std::vector<std::string>{"Arbor:2D DXF", "Wheel:STL", "Wheel:3D DXF"}));
    EXPECT_TRUE(Exists("Clock/Arbor-Params.txt"));
    EXPECT_TRUE(Exists("Clock/Wheel-Params.txt"));
    EXPECT_TRUE(Exists("Clock/ShaftReport.txt"));
    EXPECT_TRUE(renames.empty());
    // The name was left as it was, so no rename is sent. The one alert is the notice of the run
    // itself, which other tests have to allow for when they count alerts.
    EXPECT_EQ(services.alerts, (std::vector<std::string>{"Be Patient..this may take awhile."}));
}

// Copy to all carries the ticked outputs and the feed to the other part. The NC values shown when
// Create Output is pressed then serve the whole run, so a later edit needs no second copy.
TEST_F(OutputManTest, CopyToAllAndTheCurrentNcValuesReachEveryPart)
{
    AddPart("Wheel");
    AddPart("Arbor");
    Run([&](COutputMan& d) {
        d.UserClick(COutputMan::IDC_DXF2D);
        d.UserClick(COutputMan::IDC_GCODE);
        d.UserSetText(COutputMan::IDC_FEED, "123");
        d.UserClick(COutputMan::IDC_COPY_ALL);
        d.UserSelect(COutputMan::IDC_LIST, 1);
        EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_DXF2D), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_GCODE), 1u);
        EXPECT_EQ(d.Control(COutputMan::IDC_FEED).text, "123");
        // Changed after the copy: still used for both parts.
        d.UserSetText(COutputMan::IDC_TOOL_DIAMETER, "1.5");
        d.UserClick(COutputMan::IDC_CREATE);
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"Arbor:2D DXF", "Arbor:G-code", "Wheel:2D DXF",
                                               "Wheel:G-code"}));
    // Two parts with two writers each make four calls, and each one saw the diameter typed after
    // the copy.
    EXPECT_EQ(toolDiameters, (std::vector<double>(4, 1.5)));
    // Values are stored with four decimals, so the typed 123 comes back as "123.0000".
    EXPECT_EQ(Setting("SetupM", "FeedRate"), "123.0000");
    EXPECT_EQ(Setting("SetupM", "ToolDia"), "1.5000");
}

// Checks the order of the writers within a part and a plate, and how a listed plate name finds its
// plate. Plates use four of the writers, parts all six.
TEST_F(OutputManTest, WritersRunInTheirOrderForPartsAndPlates)
{
    AddPart("Wheel");
    // The position decides which side a plate is, whatever its name: "Back of Front" sits in the
    // second place and "TableTop" in the fourth, while the fifth, "Top", is unused.
    AddPlates({{"Front", true},
               {"Back of Front", true},
               {"Bottom side", true},
               {"TableTop", true},
               {"Top", false},
               {"Bottom", true}});
    Run([&](COutputMan& d) {
        for (int id : {348, 349, 350, 439, 394, 393}) d.UserClick(id);
        d.UserClick(COutputMan::IDC_COPY_ALL);
        d.UserClick(COutputMan::IDC_CREATE);
    });
    // A listed plate name that is no project part picks its plate by the first
    // side word it holds; "TableTop" is the unused top plate and makes nothing.
    const std::vector<std::string> plate{":plate DXF", ":plate print", ":G-code", ":STL"};
    std::vector<std::string> expected;
    // One entry for each listed plate that makes output, in list order. "Back of Front" holds two
    // side words and still picks the plate Front, so Front is tried ahead of Back. "Bottom" and
    // "Bottom side" both pick Bottom, and "Front" picks itself.
    for (const char* p : {"Front", "Bottom", "Bottom", "Front"})
        for (const std::string& w : plate) expected.push_back(p + w);
    for (const char* w : {"2D DXF", "STL", "print", "G-code", "3D DXF", "4th axis"})
        expected.push_back(std::string("Wheel:") + w);
    EXPECT_EQ(calls, expected);
    // Listed as "Back of Front", "Bottom", "Bottom side", "Front", "TableTop", "Wheel".
    EXPECT_TRUE(Exists("Clock/Wheel-Params.txt"));
    // Parameter reports are made for parts only, so the plates leave none.
    for (const char* p : {"Front", "Bottom", "TableTop"})
        EXPECT_FALSE(Exists(std::string("Clock/") + p + "-Params.txt")) << p;
}

// Here real files are made, and one target that cannot be written must cost only that file: the
// other file of the same part, the next part and the shaft report still appear.
TEST_F(OutputManTest, ExchangeWritersMakeTheirFilesAndAFailedOneLetsTheRunGoOn)
{
    tessarina::InstallExchangeWriters();
    for (const char* name : {"Arbor", "Wheel"}) {
        GearSolid* p = AddPart(name);
        p->m_shaftDiameter = 4;
        // The outline is a circle of radius 10 in 36 points, 0.1745 radians or 10 degrees apart;
        // the closing point is not repeated.
        for (int k = 0; k < 36; ++k)
            p->m_outline.Add(
                GLPoint(10 * std::cos(k * 0.17453292519943), 10 * std::sin(k * 0.17453292519943)));
    }
    fs::create_directories(data + "/Clock/Arbor-2D.dxf");  // the name is taken
    Run([&](COutputMan& d) {
        d.UserClick(COutputMan::IDC_DXF2D);
        d.UserClick(COutputMan::IDC_COPY_ALL);
        d.UserClick(COutputMan::IDC_CREATE);
    });
    int told = 0;
    // Counts the alerts that name the blocked file. "Arbor-2D-Comped.dxf" does not contain
    // "Arbor-2D.dxf", so a message about the second file would not be counted by mistake.
    for (const std::string& a : services.alerts)
        told += a.find("Arbor-2D.dxf") != std::string::npos;
    EXPECT_EQ(told, 1);
    for (const char* f :
         {"Arbor-2D-Comped.dxf", "Wheel-2D.dxf", "Wheel-2D-Comped.dxf", "ShaftReport.txt"})
        EXPECT_TRUE(Exists(std::string("Clock/") + f)) << f;
    // The failed write must not leave its temporary file behind.
    EXPECT_FALSE(Exists("Clock/Arbor-2D.tmp"));
}

// Create Output on a project still called "UnTitled Project" opens the name dialog first, because
// the project name becomes the folder of the files.
TEST_F(OutputManTest, UntitledProjectIsNamedBeforeAnyFile)
{
    AddPart("Wheel");
    treeName = "UnTitled Project";
    bool asked = false;
    // This script is queued before Run, since the name dialog opens from inside the Output
    // Manager's own script. That the data folder is absent at this point proves the question comes
    // before any writing.
    platform::ScriptModal(127, [&](CDialog& n) {
        asked = true;
        EXPECT_FALSE(fs::exists(data));
        EXPECT_EQ(n.Control(421).text, "UnTitled Project");
        n.UserSetText(421, "Orrery");
        n.UserClick(IDOK);
    });
    Run([&](COutputMan& d) { d.UserClick(COutputMan::IDC_CREATE); });
    EXPECT_TRUE(asked);
    EXPECT_EQ(treeName, "Orrery");
    EXPECT_TRUE(Exists("Orrery/Wheel-Params.txt"));
    EXPECT_FALSE(Exists("UnTitled Project"));

    // Cancel keeps the name.
    treeName = "UnTitled Project";
    platform::ScriptModal(127, [](CDialog& n) { n.UserClick(IDCANCEL); });
    Run([&](COutputMan& d) { d.UserClick(COutputMan::IDC_CREATE); });
    EXPECT_TRUE(Exists("UnTitled Project/Wheel-Params.txt"));
    // Both name scripts were used, so the dialog was also opened in the second run, where Cancel
    // kept the old name and the run went on.
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
}

// The tree gets the name as typed, while file names get a cleaned form: each slash becomes an
// underscore and so does a leading dot. "../outside" turns into "_._outside", and
// "../../../escaped" into "_._.._.._escaped".
TEST_F(OutputManTest, TypedProjectNameRenamesTheTreeAndNamesStayInsideTheDataFolder)
{
    AddPart("../../../escaped");
    AddPart("Plain Wheel");
    Run([&](COutputMan& d) {
        d.UserSetText(COutputMan::IDC_PROJECT, "../outside");
        d.UserClick(COutputMan::IDC_CREATE);
    });
    EXPECT_EQ(renames, (std::vector<std::string>{"../outside"}));
    std::vector<std::string> written;
    // The walk starts above the data folder, so a report written beside it would turn up with a
    // path beginning with "..".
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file() && e.path().extension() == ".txt")
            written.push_back(fs::relative(e.path(), data).string());
    // Directory iteration has no fixed order. In the sorted list the underscore comes after the
    // capital letters, which puts the cleaned part name last.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"_._outside/Plain Wheel-Params.txt",
                                                 "_._outside/ShaftReport.txt",
                                                 "_._outside/_._.._.._escaped-Params.txt"}));
}

// The unit of the run follows the part added last, not the first row: Alpha is listed first only
// because of its name. With the inch section chosen, the metric section is neither read nor
// written.
TEST_F(OutputManTest, InchPartAddedLastChoosesTheInchSection)
{
    AddPart("Zeta", true, true);
    AddPart("Alpha", true, false);
    WriteProfileString("SetupM", "ToolDia", "9.0");
    WriteProfileString("Setup", "ToolDia", ".3");
    Run([&](COutputMan& d) {
        EXPECT_FALSE(d.m_metric);
        // Record 1 is the metric part Zeta, and it too starts from the inch section's .3 and not
        // from the metric 9.0.
        EXPECT_EQ(d.m_records[1].toolDiameter, 0.3);
        d.UserSetText(COutputMan::IDC_PER_PASS, "0.05");
        d.UserClick(COutputMan::IDC_ROUNDED);
        d.UserClick(COutputMan::IDC_CREATE);
    });
    EXPECT_EQ(Setting("Setup", "PerPass"), "0.0500");
    // The untouched diameter is written back in the store's format, so ".3" becomes "0.3000",
    // while the metric entry keeps its original text "9.0".
    EXPECT_EQ(Setting("Setup", "ToolDia"), "0.3000");
    EXPECT_EQ(Setting("Setup", "Rounding"), "0");
    EXPECT_EQ(Setting("SetupM", "ToolDia"), "9.0");
    EXPECT_EQ(Setting("SetupM", "PerPass"), "none");
}

// A finished run stores the NC values, most with four decimals but taper and shaft offset with
// three, so 0.12345 becomes "0.123". Spindle speed and tool number are stored as whole numbers.
TEST_F(OutputManTest, RunEndsByStoringTheNcValuesInTheirFormats)
{
    AddPart("Wheel");
    Run([&](COutputMan& d) {
        d.UserSetText(COutputMan::IDC_SHAFT_OFFSET, "0.12345");
        // The dialog opens on axis X, so Y has to be chosen for LatX to be stored as 1.
        d.UserClick(COutputMan::IDC_AXIS_Y);
        d.UserClick(COutputMan::IDC_CHUCK);
        d.UserClick(COutputMan::IDC_ROUNDED);
        d.UserClick(COutputMan::IDC_CREATE);
    });
    const std::pair<const char*, const char*> metric[] = {
        {"OutDepth", "-10.0000"}, {"SpinSpeed", "3000"},  {"Tool", "1"},
        {"PerPass", "5.0000"},    {"Taper", "0.000"},     {"ShaftOff", "0.123"},
        {"ToolDia", "3.0000"},    {"Pullout", "5.0000"},  {"FeedRate", "1000.0000"},
        {"Plunge", "500.0000"},   {"StepOver", "0.5000"}, {"Rounding", "0"},
    };
    for (auto& [entry, value] : metric) EXPECT_EQ(Setting("SetupM", entry), value) << entry;
    // These entries go to "Setup" although the part is metric; the rounding is stored in both
    // sections.
    const std::pair<const char*, const char*> setup[] = {
        {"Segments", "10"}, {"LatX", "1"}, {"ChuckPos", "1"}, {"Rounding", "0"}};
    for (auto& [entry, value] : setup) EXPECT_EQ(Setting("Setup", entry), value) << entry;

    // The rounded corners the user left come back in the next run.
    Run([&](COutputMan& d) { EXPECT_EQ(d.IsDlgButtonChecked(COutputMan::IDC_ROUNDED), 0u); });
}

// Leaving by Cancel drops the edits without checking them, so even a depth that is no number
// raises no message.
TEST_F(OutputManTest, ExitWritesNothing)
{
    AddPart("Wheel");
    Run([&](COutputMan& d) {
        d.UserSetText(COutputMan::IDC_FEED, "77");
        d.UserClick(COutputMan::IDC_DXF2D);
        d.UserSetText(COutputMan::IDC_DEPTH, "not a number");
        d.UserClick(IDCANCEL);
        EXPECT_FALSE(d.IsModalRunning());
    });
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Setting("SetupM", "FeedRate"), "none");
    EXPECT_TRUE(prompts.Messages().empty());
}

// A part of kind 10 is listed and takes the copied tick but gets neither a writer call nor a
// report. Bob sorts ahead of Wheel, which shows that the run carries on past it.
TEST_F(OutputManTest, PendulumMakesNothingAndTheRunGoesOn)
{
    AddPart("Bob", true, true, 10);
    AddPart("Wheel");
    Run([&](COutputMan& d) {
        d.UserClick(COutputMan::IDC_DXF2D);
        d.UserClick(COutputMan::IDC_COPY_ALL);
        d.UserClick(COutputMan::IDC_CREATE);
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"Wheel:2D DXF"}));
    EXPECT_FALSE(Exists("Clock/Bob-Params.txt"));
    EXPECT_TRUE(Exists("Clock/Wheel-Params.txt"));
    EXPECT_TRUE(Exists("Clock/ShaftReport.txt"));
}

// Create Output looks each listed name up again among the project's parts. A name that is gone
// stops the run at that row, which is why the missing part is placed between two that exist.
TEST_F(OutputManTest, MissingPartEndsTheRunWithTheDialogOpen)
{
    AddPart("Arbor");
    GearSolid* wheel = AddPart("Wheel");
    AddPart("Zeta");
    Run([&](COutputMan& d) {
        d.UserClick(COutputMan::IDC_DXF2D);
        d.UserClick(COutputMan::IDC_COPY_ALL);
        d.UserSetText(COutputMan::IDC_FEED, "55");
        // The dialog already holds the name "Wheel", so renaming the engine's part now leaves that
        // row without a match.
        wheel->m_name = "Renamed";
        d.UserClick(COutputMan::IDC_CREATE);
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(prompts.Texts(), (std::vector<CString>{"Error, Gear not found."}));
        // The failed run left the dialog open, so the script has to close it.
        d.UserClick(IDCANCEL);
    });
    // What was written before stays; nothing after it, no shaft report, no settings.
    EXPECT_EQ(calls, (std::vector<std::string>{"Arbor:2D DXF"}));
    EXPECT_TRUE(Exists("Clock/Arbor-Params.txt"));
    EXPECT_FALSE(Exists("Clock/Zeta-Params.txt"));
    EXPECT_FALSE(Exists("Clock/ShaftReport.txt"));
    EXPECT_EQ(Setting("SetupM", "FeedRate"), "none");
}

// A milling output ticked for either part makes Create Output check the NC values before anything
// is written. Zero or negative values are refused with one message that names the field, and the
// dialog stays open for a correction.
TEST_F(OutputManTest, MillingRefusesNcValuesNoProgramCanUse)
{
    struct Case {
        int output;
        int control;
        const char* value;
        const char* field;
    };
    const Case cases[] = {
        {COutputMan::IDC_GCODE, COutputMan::IDC_PER_PASS, "0", "Cut Per Pass"},
        {COutputMan::IDC_AXIS4, COutputMan::IDC_PER_PASS, "-0.5", "Cut Per Pass"},
        {COutputMan::IDC_GCODE, COutputMan::IDC_FEED, "0", "Feedrate"},
        {COutputMan::IDC_GCODE, COutputMan::IDC_PLUNGE, "0", "Plunge Rate"},
        {COutputMan::IDC_AXIS4, COutputMan::IDC_TOOL_DIAMETER, "-3", "Tool Diam."},
    };
    AddPart("Wheel");
    AddPart("Arbor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        prompts.Clear();
        Run([&](COutputMan& d) {
            // The milling part is not the one shown when Create Output is pressed.
            d.UserClick(c.output);
            d.UserSelect(COutputMan::IDC_LIST, 1);
            d.UserSetText(c.control, c.value);
            d.UserClick(COutputMan::IDC_CREATE);
            EXPECT_TRUE(d.IsModalRunning());
            ASSERT_EQ(prompts.Messages().size(), 1u);
            // Find gives -1 when the text is absent, so zero or more means the field is named.
            EXPECT_GE(prompts.LastText().Find(c.field), 0) << prompts.LastText().GetString();
            d.UserClick(IDCANCEL);
        });
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(fs::exists(data));
        EXPECT_EQ(Setting("SetupM", "PerPass"), "none");
    }
    // Without a milling output the same values make the other outputs.
    Run([&](COutputMan& d) {
        d.UserClick(COutputMan::IDC_DXF2D);
        d.UserSetText(COutputMan::IDC_PER_PASS, "0");
        d.UserClick(COutputMan::IDC_CREATE);
        EXPECT_FALSE(d.IsModalRunning());
    });
    // The list holds only this one call because the refused runs above never reached a writer.
    EXPECT_EQ(calls, (std::vector<std::string>{"Arbor:2D DXF"}));
}

// A parameter report that fails is announced by its full path, and the same part's STL, the later
// part, the shaft report and the stored settings still follow.
TEST_F(OutputManTest, ReportThatCannotBeWrittenIsToldAndTheRunGoesOn)
{
    AddPart("Arbor");
    AddPart("Wheel");
    // A folder where the report should go: no file can take its place.
    fs::create_directories(data + "/Clock/Arbor-Params.txt");
    Run([&](COutputMan& d) {
        d.UserClick(COutputMan::IDC_STL);
        d.UserClick(COutputMan::IDC_COPY_ALL);
        d.UserClick(COutputMan::IDC_CREATE);
        EXPECT_FALSE(d.IsModalRunning());
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"Arbor:STL", "Wheel:STL"}));
    // The first alert is the notice given at the start of the run, so the failure is the second.
    ASSERT_EQ(services.alerts.size(), 2u);
    EXPECT_NE(services.alerts[1].find(data + "/Clock/Arbor-Params.txt"), std::string::npos);
    EXPECT_TRUE(Exists("Clock/Wheel-Params.txt"));
    EXPECT_TRUE(Exists("Clock/ShaftReport.txt"));
    EXPECT_EQ(Setting("SetupM", "Tool"), "1");
}

// The document's open flag is true only while the modal dialog runs, so the script copies it from
// inside; after the command returns it must be false again.
TEST_F(OutputManTest, DocumentCommandRunsItWhileBusyWithOutput)
{
    AddPart("Wheel");
    CTessarinaDoc doc;
    bool busy = false, ran = false;
    // The script is queued directly and not through Run, because here the document's command has
    // to open the dialog.
    platform::ScriptModal(COutputMan::IDD, [&](CDialog&) {
        ran = true;
        busy = doc.m_outputsOpen;
    });
    EXPECT_TRUE(doc.OnCmdMsg(32804, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(doc.m_outputsOpen);
}

}  // namespace

namespace {

TEST_F(OutputManTest, WithoutTheTreeTheDocumentHoldsTheProjectName)
{
    // Emptying the hooks that SetUp filled makes the Output Manager turn to the document for the
    // project name, both to read it and to rename it.
    tessarina::ProjectNameHooks() = tessarina::ProjectNameEntries();
    CTessarinaDoc doc;
    doc.m_projectName = "Orrery";
    AddPart("Wheel");
    Run([&](COutputMan& d) {
        EXPECT_EQ(d.Control(COutputMan::IDC_PROJECT).text, "Orrery");
        d.UserSetText(COutputMan::IDC_PROJECT, "Clockwork");
        d.UserClick(COutputMan::IDC_CREATE);
    });
    EXPECT_EQ(doc.m_projectName, "Clockwork");
    EXPECT_TRUE(Exists("Clockwork/Wheel-Params.txt"));
}

}  // namespace

namespace {

// The project pane names the project: the Output Manager's folder follows the
// name on its root item, and a name given in the Output Manager shows there.
TEST_F(OutputManTest, TheProjectTreeNamesTheFolderAndShowsTheRename)
{
    AddPart("Wheel");
    // The pane has to behave the same with and without a document; when there is one, a rename
    // must reach it as well.
    for (const bool withDocument : {false, true}) {
        SCOPED_TRACE(withDocument ? "with a document" : "without a document");
        std::unique_ptr<CTessarinaDoc> doc;
        if (withDocument) doc = std::make_unique<CTessarinaDoc>();
        // The pane is declared after the document and inside the loop, so it is destroyed first
        // and each round starts with a new one. Once created, it answers for the project name in
        // place of the fixture's hooks.
        CTreeCtrlDlg tree;
        ASSERT_TRUE(tree.Create(nullptr));
        tree.SetProjectName("Orrery");
        Run([&](COutputMan& d) {
            EXPECT_EQ(d.Control(COutputMan::IDC_PROJECT).text, "Orrery");
            d.UserClick(COutputMan::IDC_CREATE);
        });
        // The folder takes the name set on the pane, not the fixture's "Clock".
        EXPECT_TRUE(Exists("Orrery/Wheel-Params.txt"));

        Run([&](COutputMan& d) {
            d.UserSetText(COutputMan::IDC_PROJECT, "Clockwork");
            d.UserClick(COutputMan::IDC_CREATE);
        });
        EXPECT_EQ(tree.m_tree.GetItemText(tree.ProjectItem()), "Clockwork");
        EXPECT_EQ(tree.ProjectName(), "Clockwork");
        if (doc) EXPECT_EQ(doc->m_projectName, "Clockwork");
        EXPECT_TRUE(Exists("Clockwork/Wheel-Params.txt"));

        // An untitled project named in the name dialog shows the new name too.
        tree.SetProjectName("UnTitled Project");
        platform::ScriptModal(127, [](CDialog& n) {
            n.UserSetText(421, "Planetarium");
            n.UserClick(IDOK);
        });
        Run([&](COutputMan& d) { d.UserClick(COutputMan::IDC_CREATE); });
        EXPECT_EQ(tree.m_tree.GetItemText(tree.ProjectItem()), "Planetarium");
        EXPECT_TRUE(Exists("Planetarium/Wheel-Params.txt"));
        // The fixture's own rename hook was never called, so the renames above went through the
        // pane.
        EXPECT_TRUE(renames.empty());
    }
    // Once the pane is gone, the document holds the name again.
    EXPECT_FALSE(tessarina::ProjectNameHooks().name);
    // The pane's hooks end with it; left in place, they would refer to a destroyed pane.
    EXPECT_FALSE(tessarina::ProjectNameHooks().rename);
}

}  // namespace
