// The document through its message map, with fake designers, a fake view and
// scripted questions: the ribbon's commands and their check marks, units and
// decorations, new, open and save with the save question, and the captures.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/Decorate.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "older/engine/tests/ProjectCases.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FrameWnd.h"

namespace {

// The fake designers, the services and the hooks all write here, so the order of entries is the
// order of calls across all of them.
std::vector<std::string> g_log;

void Log(const std::string& s)
{
    g_log.push_back(s);
}

// Joins the entries with ", " and puts none before the first. An empty log gives "", which the
// tables below use for a command that must call nothing.
std::string Joined()
{
    std::string out;
    for (const std::string& s : g_log) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Returns the view to the state before a capture. While m_capturing is set, the snapshot and movie
// commands do nothing, so a test needs this between two captures.
void Fresh(tessarina::DocumentView& v)
{
    v.m_capturing = v.m_snapshotPending = false;
    v.m_framesLeft = 0;
    v.m_snapshotPath = "";
    v.m_aviWriter.reset();
}

// Logs each call under the designer's number, so "5 Take, 5 Generate" shows which designer was
// reached as well as what it was asked to do and in which order.
class FakeDesigner : public tessarina::Designer {
public:
    explicit FakeDesigner(int n) : m_n(std::to_string(n)) {}
    CWnd* Panel() override { return nullptr; }
    void Generate() override { Log(m_n + " Generate"); }
    void AnimateStep() override { Log(m_n + " Animate"); }
    void ApplyDecorationSettings() override { Log(m_n + " Decorations"); }
    void TakeControlValues() override { Log(m_n + " Take"); }
    void RefreshControls() override { Log(m_n + " Refresh"); }
    // The flags print as 0 or 1: "1 Units 0 0.25 1" is designer 1 told to use inches with a 0.25
    // shaft and to reset.
    void SetUnits(bool metric, double shaft, bool reset) override
    {
        std::ostringstream s;
        s << m_n << " Units " << metric << " " << shaft << " " << reset;
        Log(s.str());
    }
    void RibbonCommand(unsigned id) override { Log(m_n + " Cmd " + std::to_string(id)); }

private:
    std::string m_n;
};

// Registers itself when built and withdraws when destroyed. The destructor sets the services to
// null rather than to the previous ones, so two of these must not overlap.
struct FakeServices : tessarina::Services {
    FakeServices() { tessarina::SetServices(this); }
    ~FakeServices() override { tessarina::SetServices(nullptr); }
    bool IsAwaitingPick() override { return awaiting; }
    // Reports no ray and leaves both points untouched. The log entry alone shows that the document
    // asked.
    bool GetPickRay(GLPoint&, GLPoint&) override
    {
        Log("pick");
        return false;
    }
    void SetModified() override
    {
        // There may be no current document, for example while the fixture is being taken down.
        if (CTessarinaDoc* d = CTessarinaDoc::Current()) d->SetModifiedFlag(TRUE);
    }
    bool awaiting = false;
};

class TessarinaDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        // The categories have to exist before the tests look up edits, combos and the speed slider
        // on the bar.
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        // Number 0 gets no designer, so the lookup below returns null for it, as it does for any
        // number outside 1 to 7.
        for (int n = 1; n <= 7; ++n) designers[n] = std::make_unique<FakeDesigner>(n);
        tessarina::SetDesignerTable([this](int n) -> tessarina::Designer* {
            auto it = designers.find(n);
            return it == designers.end() ? nullptr : it->second.get();
        });
        tessarina::SetDocumentView(&view);
        auto& h = tessarina::DocHooks();
        // Starts from default hooks, so that a hook not set here cannot be left over from another
        // test.
        h = tessarina::DocumentHooks();
        h.showProject = [] { Log("project shown"); };
        h.nudgeSelected = [](double s) {
            std::ostringstream o;
            // Seventeen significant digits tell any two doubles apart, so comparing the text is as
            // strict as comparing the values.
            o.precision(17);
            o << "nudge " << s;
            Log(o.str());
        };
        h.addPendulum = [] { Log("pendulum"); };
        h.addIndicator = [] { Log("indicator"); };
        h.addHandle = [] { Log("handle"); };
        h.regeneratePlates = [] { Log("plates"); };
        h.platesFromProject = [](double w, double hh, double d) {
            std::ostringstream o;
            o << "plates " << w << " " << hh << " " << d;
            Log(o.str());
        };
        h.dataFolder = [this] { return dir.Path(); };
        tessarina::Hooks().redrawAllViews = [] { Log("redraw"); };
        tessarina::Dialogs().library = [] { Log("library"); };
        // Reads the flag at the moment the dialog runs. This is how a test sees that m_outputsOpen
        // is set during the call, although it is down again afterwards.
        tessarina::Dialogs().outputManager = [this] { Log(doc.m_outputsOpen ? "outputs open" : "outputs"); };
        g_activeDesigner = 1;
        g_Mechanism.Clear();
        // Cleared last, so that calls made during the set-up do not appear in a test's log.
        g_log.clear();
    }
    // Several of these hooks capture the fixture, and the registered pointers lead to its members.
    // All are dropped here, while those members still exist.
    void TearDown() override
    {
        tessarina::Dialogs() = tessarina::DialogEntries();
        tessarina::Hooks().redrawAllViews = nullptr;
        tessarina::DocHooks() = tessarina::DocumentHooks();
        tessarina::SetDocumentView(nullptr);
        tessarina::SetDesignerTable(nullptr);
        tessarina::SetRibbon(nullptr);
        g_activeDesigner = 0;
        g_Mechanism.Clear();
    }
    // Goes through the message map as a ribbon click would. The result is false when the document
    // has no handler for the id.
    bool Command(UINT id) { return doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) != FALSE; }
    // Sends the update message that a ribbon sends before drawing a button and returns the check
    // mark the handler put in.
    int Check(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        doc.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_checked;
    }
    CMFCRibbonEdit* Edit(int category, UINT id) { return bar.GetEdit(category, id); }

    platform::testing::TempDir dir;
    // Settings written by the tests land in the temporary folder instead of the user's own
    // configuration. It takes its path from dir, so dir has to be declared before it.
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    FakeServices services;
    platform::ScriptedPrompts prompts;
    CFrameWnd frame;
    CProjectBar bar;
    std::map<int, std::unique_ptr<FakeDesigner>> designers;
    tessarina::DocumentView view;
    // Declared last and therefore destroyed first, while the view, the designers, the bar and the
    // services it works with still exist.
    CTessarinaDoc doc;
};

}  // namespace

TEST_F(TessarinaDoc, TogglesFlipTheirFlagAndCheckMarkAndReachTheirDesigner)
{
    // The calls column is the exact log, so it fixes the order too: 32853 has designer 1 take its
    // values before it generates. Ids such as 32825 and 32775 go to designers 5 and 2 although
    // designer 1 is active, and "" means that only the flag changes.
    const struct {
        UINT id;
        bool* flag;
        const char* calls;
    } rows[] = {
        {32783, &g_showRootCircle, "1 Generate"},
        {32781, &g_showBaseCircle, "1 Generate"},
        {32782, &g_showPitchCircle, "1 Generate"},
        {32784, &g_showTipCircle, "1 Generate"},
        {32847, &g_solidMode, "redraw"},
        {32844, &g_Mechanism.m_reverse, ""},
        {32842, &g_Mechanism.m_swing, ""},
        {32853, &g_wheelInternal, "1 Take, 1 Cmd 32853, 1 Generate"},
        {32825, &g_recoil, "5 Generate"},
        {32823, &g_escapeCcw, "5 Generate"},
        {611, &g_escapement, "5 Cmd 611, 5 Generate"},
        {32851, &g_spokesOn, "1 Generate"},
        {32775, &g_internalPinion, "2 Cmd 32775"},
        {32809, &g_internalLantern, "2 Cmd 32809"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // Two rounds test both directions and also leave each flag as it was found, which matters
        // because they are globals that outlive the test.
        for (int round = 0; round < 2; ++round) {
            const bool before = *r.flag;
            g_log.clear();
            ASSERT_TRUE(Command(r.id));
            EXPECT_EQ(*r.flag, !before);
            EXPECT_EQ(Joined(), r.calls);
            // For 32847 only the flag and the redraw are checked, not the check mark.
            if (r.id != 32847) {
                EXPECT_EQ(Check(r.id), *r.flag ? 1 : 0);
            }
        }
    }
    // The spokes switch is kept in the settings.
    Command(32851);
    // The fallback 7 is neither 0 nor 1, so a setting that was never written fails the comparison.
    EXPECT_EQ(platform::SettingsStore::Current().GetInt("Setup", "SpokeOn", 7), g_spokesOn ? 1 : 0);
    // Switches the spokes back to the state before this check.
    Command(32851);
    // The internal options are enabled by the pin designer alone.
    CCmdUI ui;
    ui.m_nID = 32775;
    // With this flag down, the update handler must disable the command.
    g_internalPinionEnabled = false;
    doc.OnCmdMsg(32775, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_enabled, 0);
}

TEST_F(TessarinaDoc, EditsAreEnabledAndTheActiveDesignerTakesItsValues)
{
    // An update message, not a command, makes the active designer take its values. The last two
    // ids are only enabled here; as commands they go to designer 5, as the dialog and hook test
    // shows.
    const struct {
        UINT id;
        const char* calls;
    } rows[] = {{32788, "3 Take"}, {32861, "3 Take"}, {622, "3 Take"}, {32780, ""}, {32886, ""}};
    g_activeDesigner = 3;
    for (const auto& r : rows) {
        CCmdUI ui;
        ui.m_nID = r.id;
        g_log.clear();
        EXPECT_TRUE(doc.OnCmdMsg(r.id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << r.id;
        EXPECT_EQ(ui.m_enabled, 1) << r.id;
        EXPECT_EQ(Joined(), r.calls) << r.id;
    }
}

// The step is the slider position times one degree in radians, and position 0 counts as 1. Command
// 32843 steps forwards and 32841 backwards. The reverse flag negates either, so 32841 at 5 with
// reverse on gives plus 5 degrees again.
TEST_F(TessarinaDoc, StepsNudgeBySpeedInRadiansAndReverseNegates)
{
    const struct {
        UINT id;
        int slider;
        bool reverse;
        double radians;
    } rows[] = {
        {32843, 0, false, 0.01745329252111111},     {32843, 5, false, 5 * 0.01745329252111111},
        {32843, 5, true, -5 * 0.01745329252111111}, {32841, 5, false, -5 * 0.01745329252111111},
        {32841, 5, true, 5 * 0.01745329252111111},
    };
    for (const auto& r : rows) {
        bar.m_pSpeedSlider->SetPos(r.slider);
        g_Mechanism.m_reverse = r.reverse;
        g_log.clear();
        Command(r.id);
        std::ostringstream want;
        // Must match the precision used by the nudge hook, or equal numbers would give different
        // text.
        want.precision(17);
        want << "nudge " << r.radians << ", redraw";
        EXPECT_EQ(Joined(), want.str()) << r.id << " " << r.slider << " " << r.reverse;
    }
    // The flag lives in the global mechanism, so it is put back for the tests that follow.
    g_Mechanism.m_reverse = false;
}

TEST_F(TessarinaDoc, CommandsReachTheirDesignerDialogOrHook)
{
    // Shows up in the log as "plates 30 10 1": the width is taken from here, while 10 and 1 are
    // the height and depth the document starts with.
    doc.m_maxX = 30;
    // The active column tells fixed targets from shared commands. 32795 goes to designer 4 while 1
    // is active, 625 is passed on for designer 7 but not for 1, and 624 with designer 0 finds
    // nobody to call. 32800 generates both before and after the library dialog.
    const struct {
        UINT id;
        int active;
        const char* calls;
    } rows[] = {
        {32800, 1, "1 Generate, library, 1 Refresh, 1 Generate"},
        {625, 7, "7 Cmd 625"},
        {625, 1, ""},
        {619, 1, ""},
        {32795, 1, "4 Cmd 32795"},
        {32840, 1, "1 Cmd 32840, 1 Refresh, 1 Generate"},
        {32780, 1, "5 Take, 5 Generate"},
        {32886, 1, "5 Take, 5 Generate"},
        {32862, 3, "3 Decorations, 3 Animate"},
        {32836, 7, "7 Decorations"},
        {624, 0, ""},
        {612, 1, "pendulum"},
        {352, 1, "indicator"},
        {353, 1, "handle"},
        {620, 1, "plates"},
        {618, 1, "plates 30 10 1"},
        {32804, 1, "outputs open, redraw"},
        {32778, 1, "project shown"},
    };
    for (const auto& r : rows) {
        g_activeDesigner = r.active;
        g_log.clear();
        // Set again for every row, so that a command that changes it cannot affect the next one.
        doc.m_simulating = true;
        EXPECT_TRUE(Command(r.id)) << r.id;
        EXPECT_EQ(Joined(), r.calls) << r.id << " with designer " << r.active;
        // The hook logged "outputs open" while the dialog ran; by now the flag has to be down.
        EXPECT_FALSE(doc.m_outputsOpen);
    }
    // The ribbon's category picks the designer of the shared commands.
    bar.ActivateDesigner(2);
    // Choosing a category may log calls of its own, and only those of the command count.
    g_log.clear();
    Command(ID_REGENERATE);
    EXPECT_EQ(Joined(), "2 Generate");
}

TEST_F(TessarinaDoc, ToothModificationLimitsAndDecorationValues)
{
    const struct {
        UINT id;
        const char* typed;
        const char* shown;
    } rows[] = {
        {32838, "1.5", ".9"}, {32838, "-2", "-.9"}, {32839, "0.3", "0.3"}, {32884, "0", ".1"},
        {32885, "0.5", "0.5"}, {32856, "0", ".01"}, {32857, "3", "1.0"},
    };
    // A value outside its limits is replaced in the edit by the limit: 1.5 becomes .9 and -2
    // becomes -.9 for 32838, and 0 becomes .1 for 32884. A value within them keeps the text as
    // typed, such as "0.3". Either way the designer generates once.
    for (const auto& r : rows) {
        Edit(1, r.id)->SetEditText(r.typed);
        g_log.clear();
        Command(r.id);
        EXPECT_EQ(Edit(1, r.id)->GetEditText(), r.shown) << r.id << " " << r.typed;
        EXPECT_EQ(Joined(), "1 Generate");
    }

    const int deco = CProjectBar::kDecorationCategory;
    // The fraction is dropped, not rounded: 75.6 is stored as 75, where rounding would give 76.
    Edit(deco, 32831)->SetEditText("75.6");
    Command(32831);
    EXPECT_EQ(tessarina::g_rimRatio, 75.0);
    Edit(deco, 32803)->SetEditText("7");
    Command(32803);
    EXPECT_EQ(g_spokeCount, 7);
    bar.GetCombo(deco, ID_SPOKE_TYPE)->SelectItem(2);
    Command(ID_SPOKE_TYPE);
    EXPECT_EQ(g_spokeType, 2);

    // Changes only the text, since no command follows. The ratio stays 75, and the later "75"
    // proves that the edit was written again.
    Edit(deco, 32831)->SetEditText("1");
    // The boss ratio is not an argument of the call below, which reads it from this global; 12.9
    // is shown as 12.
    tessarina::g_bossRatio = 12.9;
    SetDecorationControls(6, 1, true, 33.3, tessarina::g_rimRatio);
    EXPECT_EQ(Edit(deco, 32831)->GetEditText(), "75");
    EXPECT_EQ(Edit(deco, 32799)->GetEditText(), "33");
    EXPECT_EQ(Edit(deco, 609)->GetEditText(), "12");
    EXPECT_EQ(Edit(deco, 32803)->GetEditText(), "6");
    EXPECT_EQ(bar.GetCombo(deco, ID_SPOKE_TYPE)->GetCurSel(), 1);
    // The call changes the spoke type itself as well as the combo; it was 2 before.
    EXPECT_EQ(g_spokeType, 1);
}

TEST_F(TessarinaDoc, SetMetricSwitchesDiameterLabelsToleranceAndRegenerates)
{
    doc.m_shaftDiameter = 5.0;
    // Starts below the value expected after the switch, so that the change can be seen.
    tessarina::g_tolerance = 0.00001;
    // Pairs of ribbon category and edit id, for the edits whose label depends on the unit.
    const std::pair<int, UINT> modules[] = {{1, 32789}, {2, 32787}, {3, 32786},
                                            {4, 32790}, {5, 32788}, {7, 624}};
    doc.SetMetric(false);
    EXPECT_EQ(doc.m_shaftDiameter, 0.25);
    EXPECT_FALSE(view.m_metric);
    EXPECT_EQ(tessarina::g_tolerance, 0.0001);
    for (const auto& [c, id] : modules) EXPECT_EQ(Edit(c, id)->GetText(), "D Pitch") << id;
    // All five designers get the new unit before the first one generates. The order is 1, 2, 5, 3,
    // 4 in both passes, and designers 6 and 7 are not called.
    EXPECT_EQ(Joined(),
              "1 Units 0 0.25 1, 2 Units 0 0.25 1, 5 Units 0 0.25 1, 3 Units 0 0.25 1, "
              "4 Units 0 0.25 1, 1 Refresh, 1 Generate, 2 Refresh, 2 Generate, 5 Refresh, "
              "5 Generate, 3 Refresh, 3 Generate, 4 Refresh, 4 Generate");
    g_log.clear();
    doc.m_shaftDiameter = 0.1;
    doc.SetMetric(false);  // smaller than the inch default stays
    EXPECT_EQ(doc.m_shaftDiameter, 0.1);
    // Going back to metric sets 5.0 whatever the diameter was; 0.1 is not converted.
    doc.SetMetric(true);
    EXPECT_EQ(doc.m_shaftDiameter, 5.0);
    EXPECT_TRUE(view.m_metric);
    for (const auto& [c, id] : modules) EXPECT_EQ(Edit(c, id)->GetText(), "Module") << id;
    // The tolerance is a global that TearDown does not restore.
    tessarina::g_tolerance = 0.25;
}

TEST_F(TessarinaDoc, NewProjectAndMouseMoves)
{
    // A part, both counters and the designer are moved off their starting values, so that each
    // reset below can be seen.
    g_Mechanism.m_parts.Add(new GearSolid);
    g_nextPartNumber = 9;
    g_nextShaftNumber = 4;
    bar.ActivateDesigner(2);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
    EXPECT_EQ(doc.GetTitle(), "UnTitled Project");
    EXPECT_TRUE(g_Mechanism.m_parts.IsEmpty() && g_Mechanism.m_shafts.IsEmpty() &&
                g_Mechanism.m_plates.IsEmpty());
    EXPECT_EQ(g_nextPartNumber, 1);
    EXPECT_EQ(g_nextShaftNumber, 1);
    // Searches the log instead of comparing all of it, since a new project may cause other calls
    // too.
    EXPECT_NE(Joined().find("project shown"), std::string::npos);

    bool dragging = false;
    tessarina::Hooks().arcballDragging = [&] { return dragging; };
    // While a pick is awaited, modes 0, 4 and 5 ask for the pick ray, mode 2 does not, and a drag
    // suppresses it. With no pick awaited, modes 1 and 4 redraw, while 0 and 5 do nothing.
    const struct {
        bool awaiting;
        int mode;
        bool drag;
        const char* calls;
    } rows[] = {
        {true, 0, false, "pick"}, {true, 4, false, "pick"},  {true, 5, false, "pick"},
        {true, 2, false, ""},     {true, 0, true, ""},       {false, 0, false, ""},
        {false, 1, false, "redraw"}, {false, 4, false, "redraw"}, {false, 5, false, ""},
    };
    for (const auto& r : rows) {
        services.awaiting = r.awaiting;
        g_Mechanism.m_mode = r.mode;
        dragging = r.drag;
        g_log.clear();
        doc.OnViewMouseMove(GLPoint());
        EXPECT_EQ(Joined(), r.calls) << r.awaiting << " " << r.mode << " " << r.drag;
    }
    g_Mechanism.m_mode = 0;
    // The hook refers to a local variable of this test, so it must be gone before the test
    // returns.
    tessarina::Hooks().arcballDragging = nullptr;
}

TEST_F(TessarinaDoc, SaveQuestionYesNoAndCancel)
{
    const std::string path = dir.path() + "/Gear1.tprj";
    const struct {
        int answer;
        bool saved;
        bool newProject;
    } rows[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.answer);
        // Removes the file the Yes row wrote; otherwise it would still exist in the No and Cancel
        // rows.
        std::remove(path.c_str());
        doc.OnNewDocument();
        // Differs from the title on purpose: the question names the title, "UnTitled Project", and
        // not this name.
        doc.m_projectName = "Gear1";
        // release() gives the record up to the mechanism's part list.
        g_Mechanism.m_parts.Add(projectcases::Record(3, "Gear-1", 0, 0, 1, 0).release());
        doc.SetModifiedFlag(TRUE);
        prompts.Clear();
        prompts.Answer(r.answer);
        // The project has no file yet, so Yes needs a path as well. Prompts are cleared at the
        // start of each row, so an unused path is not carried over.
        prompts.ChooseFilePath(CString(path.c_str()));
        Command(ID_FILE_NEW);
        ASSERT_FALSE(prompts.Messages().empty());
        EXPECT_EQ(prompts.Messages()[0].text, "Save changes to UnTitled Project?");
        EXPECT_EQ(platform::FileExists(path.c_str()), r.saved);
        EXPECT_EQ(g_Mechanism.m_parts.IsEmpty(), r.newProject);
        // Only Cancel leaves the project modified, with its part still in place.
        EXPECT_EQ(doc.IsModified() != FALSE, !r.newProject);
    }
    // An unmodified project is not asked about.
    doc.OnNewDocument();
    prompts.Clear();
    Command(ID_FILE_NEW);
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(TessarinaDoc, SaveAsOpenAndTheProjectName)
{
    projectcases::BuildCase("records", g_Mechanism);
    doc.m_projectName = "Gear1";
    // Given without an extension, to show that .tprj is added.
    const std::string path = dir.path() + "/Clock";
    prompts.ChooseFilePath(CString(path.c_str()));
    Command(ID_FILE_SAVE_AS);
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    EXPECT_EQ(prompts.FileRequests()[0].defaultExt, "tprj");
    // The file is named Clock.tprj, and the project takes that name.
    EXPECT_EQ(doc.GetTitle(), "Clock.tprj");
    EXPECT_EQ(doc.m_projectName, "Clock");
    // Written under the name it had: the script's own file, byte for byte.
    const std::vector<BYTE> saved = projectcases::FileBytes(path + ".tprj");
    EXPECT_EQ(saved, projectcases::FileBytes(projectcases::Fixture("records")));
    EXPECT_EQ(projectcases::ScriptCheck(path + ".tprj", "records"), "ok");

    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnOpenDocument((path + ".tprj").c_str()));
    // The title comes from the name stored inside the file, which is still Gear1, and not from the
    // file's own name.
    EXPECT_EQ(doc.GetTitle(), "Gear1");
    EXPECT_EQ(g_Mechanism.m_parts.GetSize(), 2);
    // The new document set this counter to 1, so 8 can only come from the load.
    EXPECT_EQ(g_nextPartNumber, 8);
    EXPECT_FALSE(doc.IsModified());
    // Save writes to the same file again without asking.
    prompts.Clear();
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(prompts.FileRequests().empty());
    // Nothing was changed since the load, so saving has to reproduce the same bytes.
    EXPECT_EQ(projectcases::FileBytes(path + ".tprj"), saved);
}

TEST_F(TessarinaDoc, RefusedFilesKeepTheOpenProject)
{
    projectcases::BuildCase("records", g_Mechanism);
    doc.m_projectName = "Mine";
    doc.SetTitle("Mine");
    // The selection and the counters get unusual values, so that a refused file which had already
    // altered them would be noticed.
    g_Mechanism.m_selectedPart = 1;
    g_nextPartNumber = 5;
    g_nextShaftNumber = 7;
    // The saved form of the project serves as its fingerprint: one comparison covers everything a
    // save writes.
    const std::vector<BYTE> before = projectcases::Saved("Mine", g_Mechanism);
    std::vector<std::string> files;
    for (const char* name :
         {"damaged-loops", "damaged-points", "damaged-string", "damaged-plates", "damaged-extra"})
        files.push_back(projectcases::Fixture(name));
    // A good file cut after its first shaft's outline, then inside its block.
    const std::vector<BYTE> good = projectcases::FileBytes(projectcases::Fixture("records"));
    // The last cut lacks a single byte, so even a file that is almost whole has to be refused.
    for (size_t cut : {size_t(90), size_t(1200), good.size() - 1}) {
        const std::string p = dir.path() + "/cut" + std::to_string(cut) + ".tprj";
        platform::WriteWholeFileAtomic(p.c_str(), std::string(good.begin(), good.begin() + long(cut)));
        files.push_back(p);
    }
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        prompts.Clear();
        EXPECT_FALSE(doc.OnOpenDocument(f.c_str()));
        EXPECT_EQ(prompts.LastText(), "Unexpected file format.");
        EXPECT_EQ(projectcases::Saved("Mine", g_Mechanism), before);
        EXPECT_EQ(g_Mechanism.m_selectedPart, 1);
        EXPECT_EQ(g_nextPartNumber, 5);
        EXPECT_EQ(g_nextShaftNumber, 7);
        EXPECT_EQ(doc.GetTitle(), "Mine");
    }
    prompts.Clear();
    // A file that cannot be opened gets a different message from one that can be read but is
    // damaged.
    EXPECT_FALSE(doc.OnOpenDocument((dir.path() + "/missing.tprj").c_str()));
    EXPECT_EQ(prompts.LastText(), "Failed to open document.");

    // Another program's file: "Illegal File" and a new project.
    std::vector<BYTE> other = good;
    // One changed byte near the start makes the file foreign rather than damaged. The open fails
    // here too, but this time the current project is replaced by an empty one.
    other[4] = 'X';
    const std::string p = dir.path() + "/other.tprj";
    platform::WriteWholeFileAtomic(p.c_str(), std::string(other.begin(), other.end()));
    prompts.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(p.c_str()));
    EXPECT_EQ(prompts.LastText(), "Illegal File");
    EXPECT_TRUE(g_Mechanism.m_parts.IsEmpty());
    EXPECT_EQ(doc.GetTitle(), "UnTitled Project");
}

TEST_F(TessarinaDoc, AFailedSaveKeepsTheOldFile)
{
    const std::string path = dir.path() + "/Keep.tprj";
    projectcases::BuildCase("empty", g_Mechanism);
    // This small project is the old file that the failed save must leave alone.
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    std::string before;
    platform::ReadWholeFile(path.c_str(), before);
    projectcases::BuildCase("records", g_Mechanism);
    // Writing past the size limit raises a signal that by default ends the process. With the
    // signal ignored, the write returns an error that the document can report.
    platform::IgnoreFileSizeSignal();
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Lowers only the soft limit, so the old value can be set again without special rights. The
    // records project has to need more than 2000 bytes for the save to fail.
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL saved = doc.OnSaveDocument(path.c_str());
    // Restored before any check, because the limit applies to every file this process writes.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompts.LastText(), "Failed to save document.");
    std::string after;
    platform::ReadWholeFile(path.c_str(), after);
    EXPECT_EQ(before, after);
    // A second way to fail: the folder does not exist, so no file can be created at all.
    EXPECT_FALSE(doc.OnSaveDocument((dir.path() + "/no/such/folder.tprj").c_str()));
    EXPECT_EQ(prompts.LastText(), "Failed to save document.");
}

TEST_F(TessarinaDoc, CapturesAreNamedInTheDataFolder)
{
    tessarina::DocHooks().localTime = [] {
        std::tm t{};
        t.tm_hour = 14;
        t.tm_min = 5;
        t.tm_sec = 9;
        return t;
    };
    // The time parts have no leading zeros, so 14:05:09 gives 14-5-9. In "../up" the first dot and
    // the slash each become an underscore, which keeps the file inside the data folder. An empty
    // name becomes "Object".
    const struct {
        const char* project;
        const char* snapshot;
        const char* movie;
    } rows[] = {
        {"Gear1", "Gear1-14-5-9.jpg", "Gear1.avi"},
        {"../up", "_._up-14-5-9.jpg", "_._up.avi"},
        {"", "Object-14-5-9.jpg", "Object.avi"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.project);
        doc.m_projectName = r.project;
        Fresh(view);
        Command(ID_TAKE_SNAPSHOT);
        EXPECT_EQ(view.m_snapshotPath, platform::JoinPath(dir.Path(), r.snapshot));
        EXPECT_TRUE(view.m_snapshotPending && view.m_capturing);
        // A snapshot is a capture of one frame; the movie below asks for 150.
        EXPECT_EQ(view.m_framesLeft, 1);
        // Capturing already: both commands do nothing.
        view.m_snapshotPath = "";
        Command(ID_TAKE_SNAPSHOT);
        Command(ID_RECORD_AVI);
        // The path was emptied beforehand, so a second snapshot would have filled it in again.
        EXPECT_EQ(view.m_snapshotPath, "");
        EXPECT_EQ(view.m_aviWriter, nullptr);

        Fresh(view);
        // Cleared first, to show that recording starts the simulation by itself.
        doc.m_simulating = false;
        Command(ID_RECORD_AVI);
        ASSERT_NE(view.m_aviWriter, nullptr);
        EXPECT_EQ(view.m_aviWriter->m_fileName, platform::JoinPath(dir.Path(), r.movie));
        EXPECT_EQ(view.m_aviWriter->m_frameIndex, 1);
        EXPECT_EQ(view.m_framesLeft, 150);
        EXPECT_TRUE(view.m_capturing && doc.m_simulating);
        // Destroys the writer, after which the movie file has to exist in the folder.
        view.m_aviWriter.reset();
        EXPECT_TRUE(platform::FileExists(platform::JoinPath(dir.Path(), r.movie)));
    }
    // A data folder that cannot take the movie: the writer's message, no recording.
    tessarina::DocHooks().dataFolder = [this] { return dir.File("missing"); };
    Fresh(view);
    doc.m_simulating = false;
    prompts.Clear();
    Command(ID_RECORD_AVI);
    EXPECT_EQ(prompts.LastText(), "Error, Failure to create file, check file permissions.");
    EXPECT_EQ(view.m_aviWriter, nullptr);
    // Both flags were down before the command, so a failed start must not leave either of them
    // set.
    EXPECT_FALSE(view.m_capturing || doc.m_simulating);
}
