// "Edit Prolog/Epilog text" driven by control id: what OK and Save store in the
// texts and the data folder's files, what Cancel and a kind switch drop, what a
// file that cannot be written leaves, and that the next start reads the copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/app/AppGlobals.h"
#include "main/app/Options.h"
#include "main/frame/GCodeTexts.h"
#include "main/frame/ProEpiSetDlg.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"

namespace {

// Control ids hold only within one dialog: 1134 is the epilog edit here, while in the posting
// dialogs it is the button that opens this editor.
constexpr int kProlog = 1089;
constexpr int kEpilog = 1134;

class ProEpiSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_DataFolder = data.Path();
        KnownTexts();
    }
    // Gives the four global texts distinct values, so that a mix-up of kind or of prolog and
    // epilog shows. The last one has no line end, and the edit must show it without adding one.
    static void KnownTexts()
    {
        g_Prolog2D = "G20\r\nG90\r\n";
        g_Epilog2D = "M30\r\n";
        g_Prolog4th = "(4th)\r\nG21\r\n";
        g_Epilog4th = "(  No Epilog set )";
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        g_DataFolder.Empty();
        g_Prolog2D = g_Epilog2D = g_Prolog4th = g_Epilog4th = "";
    }
    std::string FileText(const char* name)
    {
        std::string bytes;
        if (!platform::ReadWholeFile(data.File(name).GetString(), bytes)) return "<none>";
        return bytes;
    }
    static CString Shown(CDialog& d, int id)
    {
        CString s;
        d.GetDlgItemText(id, s);
        return s;
    }

    platform::testing::TempDir data;
    platform::ScriptedPrompts prompts;
};

TEST_F(ProEpiSet, OkStoresTheShownKindInCrLfLinesAndTheNextStartReadsThem)
{
    // In the third case each lone CR ends a line, so two in a row keep an empty line between G21
    // and M8. Empty text stays empty instead of becoming a single line end.
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Whatever line ends the edit gives, each line ends in CR LF, the last one too.
    const Case cases[] = {
        {"G21\nG91", "G21\r\nG91\r\n"},
        {"G21\r\nG91\r\n", "G21\r\nG91\r\n"},
        {"G21\r\rM8", "G21\r\n\r\nM8\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        platform::ScriptModal(CProEpiSetDlg::IDD, [&](CDialog& d) {
            // the edits show the 2D texts with plain line ends
            EXPECT_EQ(Shown(d, kProlog), "G20\nG90\n");
            EXPECT_EQ(Shown(d, kEpilog), "M30\n");
            d.UserSetText(kProlog, c.typed);
            d.UserSetText(kEpilog, "M5\nM30");
            d.UserClick(IDOK);
        });
        // The script is registered first, since DoModal runs it and returns only after its OK
        // click.
        CProEpiSetDlg dlg;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(g_Prolog2D, c.stored);
        EXPECT_EQ(g_Epilog2D, "M5\r\nM30\r\n");
        EXPECT_EQ(FileText("Prolog2D.txt"), c.stored);
        EXPECT_EQ(FileText("Epilog2D.txt"), "M5\r\nM30\r\n");
        // Only the kind on show is stored: the 4th axis file is not created and its text stays as
        // it was.
        EXPECT_EQ(FileText("Prolog4th.txt"), "<none>");
        EXPECT_EQ(g_Prolog4th, "(4th)\r\nG21\r\n");

        // the next start prefers the user's copies over the shipped defaults
        const CString stored = g_Prolog2D;
        // Both texts are emptied first, so that the values found after loading can only have come
        // from the files.
        g_Prolog2D = g_Epilog2D = "";
        tessarin::LoadGCodeTexts(data.Path(), "");
        EXPECT_EQ(g_Prolog2D, stored);
        EXPECT_EQ(g_Epilog2D, "M5\r\nM30\r\n");
        EXPECT_TRUE(prompts.Messages().empty());
        // Restores the starting texts, which the script of the next round expects to find in the
        // edits.
        KnownTexts();
    }
}

TEST_F(ProEpiSet, KindSwitchDropsUnsavedEditsAndSaveKeepsTheDialogOpen)
{
    platform::ScriptModal(CProEpiSetDlg::IDD, [&](CDialog& d) {
        d.UserSetText(kProlog, "lost");
        // Button 1055 switches to the 4th axis texts and 1141 back to 2D. The switch reloads both
        // edits, so the unsaved "lost" must not reach the text or a file.
        d.UserClick(1055);
        EXPECT_EQ(Shown(d, kProlog), "(4th)\nG21\n");
        EXPECT_EQ(Shown(d, kEpilog), "(  No Epilog set )");
        d.UserSetText(kEpilog, "M5");
        // Button 1142 saves without closing. What it stored has to survive the Cancel at the end,
        // which drops only later edits.
        d.UserClick(1142);
        EXPECT_TRUE(dynamic_cast<CProEpiSetDlg&>(d).IsModalRunning());
        EXPECT_EQ(g_Epilog4th, "M5\r\n");
        d.UserClick(1141);
        EXPECT_EQ(Shown(d, kProlog), "G20\nG90\n");
        d.UserClick(IDCANCEL);
    });
    CProEpiSetDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_Prolog2D, "G20\r\nG90\r\n");
    EXPECT_EQ(g_Prolog4th, "(4th)\r\nG21\r\n");
    EXPECT_EQ(g_Epilog4th, "M5\r\n");
    EXPECT_EQ(FileText("Epilog4th.txt"), "M5\r\n");
    // Save writes both texts of the kind, so the prolog gets a file although only the epilog was
    // edited.
    EXPECT_EQ(FileText("Prolog4th.txt"), "(4th)\r\nG21\r\n");
    EXPECT_EQ(FileText("Prolog2D.txt"), "<none>");
}

TEST_F(ProEpiSet, CancelChangesNothing)
{
    platform::ScriptModal(CProEpiSetDlg::IDD, [&](CDialog& d) {
        d.UserSetText(kProlog, "changed");
        d.UserSetText(kEpilog, "changed");
        d.UserClick(IDCANCEL);
    });
    CProEpiSetDlg dlg;
    // The kind is chosen before DoModal, so the dialog opens directly on the 4th axis texts.
    dlg.m_ProgramKind = 1;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_Prolog4th, "(4th)\r\nG21\r\n");
    EXPECT_EQ(g_Epilog4th, "(  No Epilog set )");
    // An empty folder shows that cancelling leaves neither a text file nor a temporary one.
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST_F(ProEpiSet, FileThatCannotBeWrittenIsToldAndKeptWhileTheTextChanges)
{
    // The epilog starts with an older file, so the later check shows that it was replaced even
    // though the prolog failed.
    ASSERT_TRUE(platform::WriteWholeFileAtomic(data.File("Epilog2D.txt").GetString(), "M30\r\n"));
    // a folder in the prolog file's place: nothing can be renamed over it
    std::filesystem::create_directory(data.File("Prolog2D.txt").GetString());
    platform::ScriptModal(CProEpiSetDlg::IDD, [&](CDialog& d) {
        d.UserSetText(kProlog, "G21");
        d.UserSetText(kEpilog, "M2");
        d.UserClick(IDOK);
    });
    CProEpiSetDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // A single message names only the file that failed.
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.LastText().Find("Prolog2D.txt"), -1);
    EXPECT_EQ(prompts.LastText().Find("Epilog2D.txt"), -1);
    // The text in memory takes the edit even though its file could not be written, so the running
    // program uses the new prolog.
    EXPECT_EQ(g_Prolog2D, "G21\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(data.File("Prolog2D.txt").GetString()));
    EXPECT_EQ(FileText("Epilog2D.txt"), "M2\r\n");
    std::filesystem::directory_iterator it(data.path());
    // The two entries are the folder standing in for the prolog and the epilog's file.
    EXPECT_EQ(std::distance(it, std::filesystem::directory_iterator()), 2)
        << "no temporary file left behind";
}

TEST_F(ProEpiSet, OptionsButtonOpensTheEditor)
{
    // Both scripts wait at the same time and are told apart by dialog id. Button 1132 opens the
    // editor inside this script, and the second one runs before the first goes on to Cancel.
    platform::ScriptModal(COptions::IDD, [](CDialog& d) {
        d.UserClick(1132);
        d.UserClick(IDCANCEL);
    });
    platform::ScriptModal(CProEpiSetDlg::IDD, [](CDialog& d) {
        d.UserSetText(kEpilog, "M2");
        d.UserClick(IDOK);
    });
    COptions options;
    EXPECT_EQ(options.DoModal(), IDCANCEL);
    // No script left over proves that the editor was really opened.
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    EXPECT_EQ(g_Epilog2D, "M2\r\n");
}

}  // namespace
