/*
 * Drives message boxes and file choosers without a screen, through a scripted object that is the
 * current prompt service while it lives. Answers are queued before the call that uses them, and
 * texts and requests are recorded for checking.
 */
#include <gtest/gtest.h>

#include "platform/core/Prompt.h"

namespace {

TEST(Prompts, ScriptedAnswersAndDefaults)
{
    platform::ScriptedPrompts prompts;
    prompts.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox("Project Modified..Save?", MB_YESNOCANCEL), IDNO);
    // The one queued answer is used up, so the default button answers: OK here, and No below
    // through MB_DEFBUTTON2.
    EXPECT_EQ(AfxMessageBox("No Object selected."), IDOK);
    EXPECT_EQ(AfxMessageBox("Reset?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(prompts.Texts(), (std::vector<CString>{"Project Modified..Save?", "No Object selected.", "Reset?"}));
}

TEST(Prompts, UninstallRestoresPrevious)
{
    platform::PromptService* before = &platform::Prompts();
    {
        platform::ScriptedPrompts p;
        EXPECT_EQ(&platform::Prompts(), &p);
    }
    EXPECT_EQ(&platform::Prompts(), before);
}

TEST(Prompts, FilterParsingAndMatching)
{
    auto f = platform::ParseFilter("STL Files(*.stl)|*.stl|Drawings|*.dxf;*.DWG|All Files (*.*)|*.*||");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[1].label, "Drawings");
    EXPECT_EQ(f[1].patterns, (std::vector<CString>{"*.dxf", "*.DWG"}));
    EXPECT_TRUE(platform::MatchesPattern("/x/Gear.STL", "*.stl"));
    EXPECT_TRUE(platform::MatchesPattern("part.dwg", "*.DWG"));
    EXPECT_FALSE(platform::MatchesPattern("gear.stl.bak", "*.stl"));
}

TEST(Prompts, SaveChooserAddsExtensionOfChosenFilter)
{
    platform::ScriptedPrompts prompts;
    prompts.ChooseFilePath("/tmp/gear");
    prompts.CancelFileChooser();
    platform::FileChoice c;
    c.open = false;
    c.filter = "DXF(*.dxf)|*.dxf|STL Files(*.stl)|*.stl||";
    // The index counts from 1, so 2 picks the STL pair and "/tmp/gear" gains ".stl".
    c.filterIndex = 2;
    ASSERT_TRUE(platform::Prompts().ChooseFile(c));
    EXPECT_EQ(c.path, "/tmp/gear.stl");
    // The queued cancel gives false, yet still counts as a request.
    EXPECT_FALSE(platform::Prompts().ChooseFile(c));
    EXPECT_EQ(prompts.FileRequests().size(), 2u);
}

}  // namespace
