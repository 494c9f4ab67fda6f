// The main frame without a display: its ribbon after start-up, the progress
// bar's modes, the close question, the hidden key sequence and the G-code texts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/Accelerators.h"
#include "main/frame/GCodeTexts.h"
#include "main/frame/KeySequence.h"
#include "main/frame/MainFrame.h"
#include "main/frame/RibbonIcons.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiLoop.h"

namespace {

// The frame is tested here without a display: messages, commands and keys go straight to its
// methods, and questions get scripted answers. The fixture gives each test a sandboxed home, a
// document and prompts, and Open() builds a frame on that document. Answers and chosen files are
// queued before the action that asks for them. Smaller tests cover the key sequence, accelerator
// table, G-code texts and ribbon icons without a frame, and WriteFile() makes their input in
// binary mode so that line ends stay exactly as given.
void WriteFile(const CString& path, const std::string& bytes)
{
    std::ofstream(path.GetString(), std::ios::binary) << bytes;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Chooses the settings key before a test opens a frame, which reads its look from there.
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        g_bClosing = false;
    }
    void TearDown() override
    {
        // Posted work is run while the document and the prompts still exist; both are members and
        // go only after TearDown.
        platform::Manual().RunPending();
        g_DataFolder.Empty();
        g_bClosing = false;
    }
    // A frame with its window, ribbon and panes, showing the document.
    std::unique_ptr<CMainFrame> Open()
    {
        auto f = std::make_unique<CMainFrame>();
        // EXPECT instead of ASSERT, because a fatal assertion needs a function that returns void.
        // The caller owns the frame, and the document outlives it as a fixture member.
        EXPECT_TRUE(f->LoadFrame(&doc));
        return f;
    }
    // Hands the key straight to PreTranslateMessage(), with no message loop. A null target stands
    // for a key that was not typed into a control.
    void Key(CMainFrame& f, UINT vk, HWND target = nullptr)
    {
        MSG msg{target, WM_KEYDOWN, vk, 0};
        f.PreTranslateMessage(&msg);
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    CTessarinMentriDoc doc;
};

TEST_F(MainFrameTest, StartsWithTessarinActiveAndTheMillingCategoriesHidden)
{
    auto f = Open();
    CMFCRibbonBar& bar = f->m_wndRibbonBar;
    ASSERT_EQ(bar.GetCategoryCount(), 3);
    EXPECT_EQ(bar.GetCategory(0)->GetName(), CString("Tessarin"));
    EXPECT_EQ(bar.GetCategory(1)->GetName(), CString("3-Axis CNC"));
    EXPECT_EQ(bar.GetCategory(2)->GetName(), CString("4th-axis"));
    EXPECT_EQ(bar.GetActiveCategory(), bar.GetCategory(0));
    EXPECT_FALSE(bar.GetCategory(1)->IsVisible());
    EXPECT_FALSE(bar.GetCategory(2)->IsVisible());
    EXPECT_EQ(bar.ContextName(378), CString("Milling"));
    const char* panels[] = {"View", "Simulation", "Decorations", "Coordinates", "Perspective"};
    ASSERT_EQ(bar.GetCategory(0)->GetPanelCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar.GetCategory(0)->GetPanel(i)->GetName(), CString(panels[i]));
    EXPECT_EQ(bar.GetCategory(1)->GetPanelCount(), 9);
    EXPECT_EQ(bar.GetCategory(2)->GetPanelCount(), 7);
    // The tab row: progress bar, style menu, about button.
    ASSERT_EQ(bar.TabElements().size(), 3u);
    EXPECT_EQ(bar.TabElements()[0].get(), f->m_pProgressBar);
    EXPECT_EQ(bar.TabElements()[2]->GetID(), 57664u);
    EXPECT_EQ(bar.QuickAccessCommands(), (std::vector<UINT>{57600, 57601, 57603, 329, 366}));
    // Only the coordinate edits of "Tessarin" show the cursor.
    f->ShowCursorPoint("1.0000", "2.0000", "3.0000");
    // The X edit is found by id across the categories. Only the one in the first category may take
    // the cursor's text; the others must stay empty.
    for (CMFCRibbonBaseElement* e : bar.GetElementsByID(ID_COORD_EDIT_X)) {
        auto* edit = static_cast<CMFCRibbonEdit*>(e);
        EXPECT_EQ(edit->GetEditText(), e->Category() == bar.GetCategory(0) ? "1.0000" : "");
    }
    // With no user copy in the data folder, the shipped texts.
    EXPECT_EQ(g_Epilog2D, CString("M5\r\nM30\r\n"));
    // The first 28 characters are exactly the heading line, so the rest of the shipped text may
    // change freely.
    EXPECT_EQ(g_Prolog4th.Left(28), CString("(Tessarin2 4th-axis program)"));
    ASSERT_EQ(f->Panes().size(), 2u);
    EXPECT_EQ(f->m_wndLeftPane.Caption(), CString("System Control"));
    EXPECT_EQ(f->m_wndModulePane.Caption(), CString("Properties"));
    EXPECT_EQ(f->m_wndModulePane.m_wndTabs.GetTabLabel(1), CString("log"));
    CMFCTabCtrl& tabs = f->m_wndLeftPane.m_wndTabs;
    ASSERT_EQ(tabs.GetTabsNum(), 2);
    EXPECT_EQ(tabs.GetTabLabel(0), CString("Project"));
    EXPECT_EQ(tabs.GetTabLabel(1), CString("Tools"));
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    f->ShowToolsTab(0);
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    f->ShowProjectTab(0);
    EXPECT_EQ(tabs.GetActiveTab(), 0);
}

TEST_F(MainFrameTest, ProgressBarModesAndClamping)
{
    // This frame never gets LoadFrame(), so its progress bar pointer is still null and
    // ShowProgress() has to return early.
    CMainFrame unbuilt;
    unbuilt.ShowProgress(5, 10);  // no ribbon yet: nothing happens
    EXPECT_EQ(unbuilt.m_pProgressBar, nullptr);

    auto f = Open();
    CMFCRibbonProgressBar* bar = f->m_pProgressBar;
    ASSERT_NE(bar, nullptr);
    struct Step {
        int pos, range;
        int max, shown;
        bool endless;
    };
    // The steps build on each other. A range of -1 keeps the last one, so {9, -1} still has 20
    // from the step before; other ranges below 1 give 100. The position is held between 0 and
    // range - 1: 100 of 100 shows 99, and 1 of 1 shows 0. Position -1 with range -1 starts the
    // endless mode and leaves the 9 standing; {50, -1} stays endless and shows 19, and a new range
    // ends it.
    const Step steps[] = {
        {0, 0, 100, 0, false},      {100, 100, 100, 99, false}, {7, 20, 20, 7, false},
        {9, -1, 20, 9, false},      {-1, -1, 20, 9, true},      {50, -1, 20, 19, true},
        {250, 100, 100, 99, false}, {-4, 10, 10, 0, false},     {3, -7, 100, 3, false},
        {1, 1, 1, 0, false},
    };
    for (const Step& s : steps) {
        f->ShowProgress(s.pos, s.range);
        EXPECT_EQ(bar->GetRangeMin(), 0) << s.pos << "," << s.range;
        EXPECT_EQ(bar->GetRangeMax(), s.max) << s.pos << "," << s.range;
        EXPECT_EQ(bar->GetPos(), s.shown) << s.pos << "," << s.range;
        EXPECT_EQ(bar->IsInfiniteMode() != FALSE, s.endless) << s.pos << "," << s.range;
    }
}

TEST_F(MainFrameTest, CloseAsksOnceAndCancelOrAFailedSaveKeepsTheProject)
{
    doc.OnNewDocument();
    auto f = Open();

    doc.SetModifiedFlag();
    prompts.Answer(IDCANCEL);
    f->SendMessage(WM_CLOSE);
    EXPECT_TRUE(f->IsWindow());
    EXPECT_TRUE(doc.IsModified());
    // Fatal on purpose, since the next lines index the first message.
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, CString("Project Modified..Save?"));
    EXPECT_EQ(prompts.Messages()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_FALSE(g_bClosing);

    // The folder does not exist, so the save behind "Yes" has to fail.
    doc.SetPathName(home.File("no-such-folder/p.tth"), FALSE);
    prompts.Clear();
    prompts.Answer(IDYES);
    f->SendMessage(WM_CLOSE);
    EXPECT_TRUE(f->IsWindow()) << "a save that failed must not close";
    EXPECT_TRUE(doc.IsModified());

    prompts.Clear();
    prompts.Answer(IDNO);
    f->SendMessage(WM_CLOSE);
    EXPECT_FALSE(f->IsWindow());
    // "No" must clear the modified flag as well, or the document's own close would raise the
    // question again.
    EXPECT_FALSE(doc.IsModified()) << "the framework must not ask a second time";
    EXPECT_TRUE(g_bClosing);
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_FALSE(platform::FileExists(home.File("no-such-folder/p.tth")));
}

// Each look id gives its own ribbon look, stored and applied at the next start;
// an id without a look keeps the one shown.
TEST_F(MainFrameTest, LooksChangeTheRibbonAndSurviveARestart)
{
    // Equal colour triples fall together in the set, so its size counts the looks that really
    // differ.
    std::set<std::tuple<COLORREF, COLORREF, COLORREF>> seen;
    {
        auto f = Open();
        for (UINT id = ID_VIEW_APPLOOK_FIRST; id <= ID_VIEW_APPLOOK_LAST; ++id) {
            f->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
            const CMFCRibbonBar::Look& l = f->Ribbon()->GetLook();
            seen.insert({l.primary, l.secondary, l.tertiary});
        }
        EXPECT_EQ(seen.size(), 9u);
        f->OnCmdMsg(213, CN_COMMAND, nullptr, nullptr);
        const CMFCRibbonBar::Look office2003 = f->Ribbon()->GetLook();
        // An id without a look leaves the colours alone, yet g_ApplicationLook still takes it.
        // That is why 213 is chosen again before the marks and the stored value are checked.
        f->OnApplicationLook(230);
        EXPECT_TRUE(f->Ribbon()->GetLook() == office2003);
        EXPECT_EQ(g_ApplicationLook, 230);
        f->OnCmdMsg(213, CN_COMMAND, nullptr, nullptr);
        for (UINT id : {212u, 213u}) {
            CCmdUI ui;
            ui.m_nID = id;
            f->OnUpdateApplicationLook(&ui);
            EXPECT_EQ(ui.m_checked, id == 213 ? 1 : 0) << id;
        }
        // The first window is gone before the second frame opens, so the second can know the look
        // only from the settings.
        f->DestroyWindow();
    }
    EXPECT_EQ(platform::SettingsStore::Current().GetInt("Workspace", "ApplicationLook", 0), 213);
    auto again = Open();
    CMFCRibbonBar::Look expected;
    // Primary and secondary are the colours expected for look 213; the tertiary one stays at its
    // default.
    expected.primary = RGB(158, 190, 245);
    expected.secondary = RGB(255, 200, 120);
    EXPECT_TRUE(again->Ribbon()->GetLook() == expected);
    again->DestroyWindow();
}

TEST(KeySequence, FiresOnKWQInSlotsOneToThree)
{
    struct Case {
        std::vector<UINT> keys;
        bool fires;
    };
    // The cases fit a count over five slots, 0 to 4. With six keys in front, the sixth falls into
    // slot 0 and K, W, Q into 1 to 3, so it fires; with five in front, K itself falls into slot 0
    // and it does not. Letters count in all upper or all lower case, not mixed.
    const Case cases[] = {
        {{27, 'K', 'W', 'Q'}, true},
        {{27, 'k', 'w', 'q'}, true},
        {{27, 'X', 'K', 'W', 'Q'}, false},
        {{'A', 'K', 'W', 'Q'}, true},  // right after start the first key fills slot 0
        {{'A', 'B', 'C', 'D', 'E', 'F', 'K', 'W', 'Q'}, true},
        {{'A', 'B', 'C', 'D', 'E', 'K', 'W', 'Q'}, false},
        {{27, 'K', 'w', 'Q'}, false},
    };
    for (const Case& c : cases) {
        tessarin::KeySequence seq;
        bool fired = false;
        // Each push overwrites the result, so only the answer to the last key counts.
        for (UINT k : c.keys) fired = seq.Push(k);
        EXPECT_EQ(fired, c.fires) << c.keys.size();
        // After firing, the count is back at slot 0, ready for a new sequence.
        if (fired) EXPECT_EQ(seq.Position(), 0);
    }
}

TEST_F(MainFrameTest, EscapeKWQAsksForTheMeshButNotFromAnEditOrInMillingMode)
{
    doc.OnNewDocument();
    auto f = Open();
    CWnd dlg;
    // A dialog with a single edit, whose window serves as the target of the keys.
    static const platform::DialogTemplate t{0, "edit", {{1, platform::Ctl::Edit, "", "", 0, 0}}};
    ASSERT_TRUE(dlg.CreateFromTemplate(t, nullptr));
    // The codes are Escape, K, W and Q.
    for (UINT k : {27u, 75u, 87u, 81u}) Key(*f, k, dlg.GetDlgItem(1));
    EXPECT_TRUE(prompts.FileRequests().empty()) << "keys typed into an edit are no shortcut";

    // The flag is set directly, without Enter3AxisMode(), to test the key rule alone.
    f->m_b3AxisMode = 1;
    for (UINT k : {27u, 75u, 87u, 81u}) Key(*f, k);
    EXPECT_TRUE(prompts.FileRequests().empty());
    f->m_b3AxisMode = 0;

    // A chosen mesh with a modified project: the save question comes before
    // anything is reset, and Cancel keeps the project as it was.
    WriteFile(home.File("part.stl"),
              "solid p\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
              "vertex 0 1 0\nendloop\nendfacet\nendsolid p\n");
    doc.SetModifiedFlag();
    doc.SetTitle("Kept");
    // File and answer are both queued before the keys, because the last key asks for them at once.
    prompts.ChooseFilePath(home.File("part.stl"));
    prompts.Answer(IDCANCEL);
    for (UINT k : {27u, 75u, 87u, 81u}) Key(*f, k);
    // Nothing cleared the requests since the start, so a count of one also confirms that the two
    // earlier rounds asked for no file.
    EXPECT_EQ(prompts.FileRequests().size(), 1u);
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages().back().text, CString("Project Modified..Save?"));
    EXPECT_EQ(doc.GetTitle(), CString("Kept"));
    EXPECT_TRUE(doc.IsModified());
}

TEST(Accelerators, OneTableForTheKeysUsersExpect)
{
    constexpr int kF1 = 340;  // the toolkit's code for F1
    const struct {
        int key;
        bool ctrl, alt, shift;
        // The command 0 means that the keys have no shortcut. Modifiers must match exactly, so
        // Ctrl+Shift+S and Ctrl+Alt+Z find nothing, while the letter may be in either case.
        UINT command;
    } cases[] = {
        {'N', true, false, false, kCmdFileNew},
        {'o', true, false, false, kCmdFileOpen},
        {'S', true, false, false, kCmdFileSave},
        {'Z', true, false, false, kCmdEditUndo},
        {'Y', true, false, false, kCmdEditRedo},
        {'P', true, false, false, kCmdFilePrint},
        {kF1, false, false, false, kCmdHelpManual},
        {'N', false, false, false, 0},
        {'S', true, false, true, 0},
        {'Z', true, true, false, 0},
        {'Q', true, false, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tessarin::AcceleratorCommand(c.key, c.ctrl, c.alt, c.shift, kF1), c.command)
            << c.key << (c.ctrl ? " ctrl" : "") << (c.alt ? " alt" : "")
            << (c.shift ? " shift" : "");
}

TEST_F(MainFrameTest, UnitChangeRetitlesAnUntitledProjectAtOnce)
{
    g_bMetric = 0;
    // The unit is set first because an untitled project carries it in its title.
    doc.OnNewDocument();
    auto f = Open();
    f->RefreshTitle();
    EXPECT_NE(f->Title().Find("Imperial Mode"), -1) << f->Title().GetString();
    // The global changes before the frame is told, so the new title can be built from it.
    g_bMetric = 1;
    f->OnProgramUnitsChanged(true);
    EXPECT_NE(f->Title().Find("Metric Mode"), -1) << f->Title().GetString();
    // A named project keeps its name.
    doc.SetTitle("Orrery");
    g_bMetric = 0;
    f->OnProgramUnitsChanged(false);
    EXPECT_EQ(doc.GetTitle(), CString("Orrery"));
    f->DestroyWindow();
}

TEST_F(MainFrameTest, EveryPerspectiveButtonNamesItsView)
{
    auto f = Open();
    std::set<std::string> tips;
    for (UINT id = 355; id <= 363; ++id) {
        auto* e = f->m_wndRibbonBar.FindByID(id, FALSE);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_FALSE(e->GetToolTipText().IsEmpty()) << id;
        // Repeated tips collapse in the set, so nine entries for the ids 355 to 363 mean that no
        // two are alike.
        tips.insert(e->GetToolTipText().GetString());
    }
    EXPECT_EQ(tips.size(), 9u);
    f->DestroyWindow();
}

TEST(GCodeTexts, UserCopyFirstThenShippedDefaultThenPlaceholder)
{
    // The first folder stands for the user's copies, the second for the shipped defaults; both are
    // empty at the first load, which leaves the placeholders.
    platform::testing::TempDir data, shipped;
    auto load = [&] { tessarin::LoadGCodeTexts(data.Path(), shipped.Path()); };
    load();
    EXPECT_EQ(g_Prolog2D, CString("( No Prolog Set )"));
    EXPECT_EQ(g_Epilog2D, CString("(  No Epilog set )"));
    EXPECT_EQ(g_Prolog4th, CString("( No Prolog Set )"));
    EXPECT_EQ(g_Epilog4th, CString("(  No Epilog set )"));

    WriteFile(shipped.File("Prolog2D.txt"), "G20\r\nG90\r\nM3");  // last line without an end
    WriteFile(shipped.File("Epilog2D.txt"), "");
    WriteFile(shipped.File("Prolog4th.txt"), "shipped\n");
    WriteFile(data.File("Prolog4th.txt"), "G21\rM8\n(mine)\n");
    load();
    // Every line comes out ending in CR LF, including the last one, which had no end in the file.
    EXPECT_EQ(g_Prolog2D, CString("G20\r\nG90\r\nM3\r\n"));
    // An existing empty file counts as found, so the placeholder is used only where the file is
    // missing.
    EXPECT_EQ(g_Epilog2D, CString()) << "an empty file is an empty text";
    // A lone CR inside a line becomes a blank, which joins "G21" and "M8", while LF ends the line.
    EXPECT_EQ(g_Prolog4th, CString("G21 M8\r\n(mine)\r\n")) << "the user's copy wins";
    EXPECT_EQ(g_Epilog4th, CString("(  No Epilog set )"));
}

TEST(RibbonIcon, TintedTileWithItsGlyphAndClearCorners)
{
    for (int size : {16, 32}) {
        const platform::Image play = tessarin::RibbonIcon(325, size);
        ASSERT_EQ(play.width, size);
        ASSERT_EQ(play.height, size);
        ASSERT_EQ(play.channels, 4);
        EXPECT_EQ(play.Pixel(0, 0)[3], 0) << "corners stay transparent";
        // The first channel at the centre is the dark value of the glyph, not the tint of the
        // tile.
        EXPECT_EQ(play.Pixel(size / 2, size / 2)[0], 32) << "the glyph in the middle";
        // Two rows below the top edge, in the middle, lies the tile itself, fully opaque and clear
        // of the glyph.
        EXPECT_EQ(play.Pixel(size / 2, 2)[3], 255);
        const platform::Image other = tessarin::RibbonIcon(326, size);
        // Three bytes are compared, the colour without alpha, which is opaque on a tile and would
        // say nothing about the tint.
        EXPECT_NE(std::vector<BYTE>(play.Pixel(size / 2, 2), play.Pixel(size / 2, 2) + 3),
                  std::vector<BYTE>(other.Pixel(size / 2, 2), other.Pixel(size / 2, 2) + 3))
            << "each command its own tint";
    }
}

}  // namespace
