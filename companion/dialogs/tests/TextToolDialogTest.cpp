// "Text Tool" driven by control id: its first start, the face list's
// fallback, the justification stored at once, the curve option without a
// selection, a height that is no number, and OK placing the text.
#include "companion/dialogs/TextTool.h"

#include <gtest/gtest.h>

#include <memory>

#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FontNames.h"

namespace {

using namespace zarn_test;

// The repeated name and the device face are deliberate: the list must show three entries for these
// four names, and picking the device face must fall back to another one.
std::vector<CString> ScriptedFaces(bool)
{
    return {"Times New Roman", "Fixed Device Face", "DejaVu Sans", "DejaVu Sans"};
}

// The fixture lets a test drive the dialog through a script and then look at the settings, the
// prompts and the contours it left. The base class supplies the document the dialog works on.
class TextToolDialog : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings = std::make_unique<OwnSettingsKey>(std::initializer_list<const char*>{
            "TextToolText", "TextJustify", "TextHgt", "TextFont", "OnCurve", "FitCurve", "CurveLoc",
            "FlipText", "ReverseText", "RepeatText"});
        platform::ClearModalScripts();
        // The source of the face names outlives a single test, so the previous one is kept here
        // and put back in TearDown.
        m_previousFaces = platform::SetFontNamesSource(ScriptedFaces);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the base class last, because its document was
        // there before everything else.
        platform::SetFontNamesSource(m_previousFaces);
        platform::ClearModalScripts();
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    // Queues the script, then opens a new dialog, so that two calls in one test share nothing but
    // the settings and the document. The result is true for OK alone; a script that clicks nothing
    // also comes back as false, which several tests rely on.
    bool Run(std::function<void(CDialog&)> script)
    {
        platform::ScriptModal(CTextTool::IDD, std::move(script));
        CTextTool dlg(&d);
        return dlg.DoModal() == IDOK;
    }
    static CString SelectedFace(CDialog& dlg)
    {
        auto* list = static_cast<CComboBox*>(dlg.GetDlgItem(CTextTool::IDC_FONT));
        CString face;
        // With no selection the index is negative and the face stays an empty string.
        if (list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), face);
        return face;
    }

    std::unique_ptr<OwnSettingsKey> m_settings;
    platform::ScriptedPrompts prompts;
    platform::FontNamesFn m_previousFaces = nullptr;
};

// The first height is one inch in either unit, shown as 25.4 in metric. No script here leaves by
// OK, so the second pass still meets first-start values.
TEST_F(TextToolDialog, FirstStartInEitherUnit)
{
    for (bool metric : {true, false}) {
        g_bPlumoMetric = metric;
        EXPECT_FALSE(Run([metric](CDialog& dlg) {
            EXPECT_EQ(dlg.GetWindowText(), "Text Tool");
            EXPECT_EQ(dlg.Control(CTextTool::IDC_HEIGHT).text, metric ? "25.4" : "1");
            EXPECT_EQ(dlg.Control(CTextTool::IDC_TEXT).text, "<Empty>");
            EXPECT_EQ(SelectedFace(dlg), "Times New Roman");
            EXPECT_TRUE(dlg.IsDlgButtonChecked(CTextTool::IDC_LEFT));
            EXPECT_TRUE(dlg.IsDlgButtonChecked(CTextTool::IDC_OVER));
            // Each face once.
            auto* list = static_cast<CComboBox*>(dlg.GetDlgItem(CTextTool::IDC_FONT));
            EXPECT_EQ(list->GetCount(), 3);
        }));
    }
}

// The device face is in the list and can be picked, but the selection jumps to a usable face and
// that name is the one stored. The five contours are two for the "A", outline and hole, and three
// for the "g".
TEST_F(TextToolDialog, DeviceFaceFallsBackAndOkWritesWithTheFallback)
{
    EXPECT_TRUE(Run([](CDialog& dlg) {
        auto* list = static_cast<CComboBox*>(dlg.GetDlgItem(CTextTool::IDC_FONT));
        dlg.UserSelect(CTextTool::IDC_FONT, list->FindStringExact(-1, "Fixed Device Face"));
        EXPECT_EQ(SelectedFace(dlg), "Times New Roman");
        EXPECT_TRUE(static_cast<CTextTool&>(dlg).m_hFont);
        dlg.UserSetText(CTextTool::IDC_TEXT, "Ag");
        dlg.UserClick(IDOK);
    }));
    EXPECT_EQ(g_ProfileSettings.GetString("TextFont", ""), "Times New Roman");
    EXPECT_EQ(g_ProfileSettings.GetString("TextToolText", ""), "Ag");
    // The serif face's "A" has one hole, its two-storey "g" two.
    EXPECT_EQ(d.GetContourCount(), 5);
    // Placing the whole text counts as one snapshot, not one for each letter or contour.
    EXPECT_EQ(Snapshots(), 1);
}

// The justification is the exception to Cancel: the last click on "right" leaves 2 in the
// settings, while the text typed in the same dialog is not stored.
TEST_F(TextToolDialog, JustificationIsStoredAtOnceAndKeepsTheText)
{
    EXPECT_FALSE(Run([](CDialog& dlg) {
        dlg.UserSetText(CTextTool::IDC_TEXT, "two\nlines");
        dlg.UserClick(CTextTool::IDC_RIGHT);
        EXPECT_EQ(dlg.Control(CTextTool::IDC_TEXT).text, "two\nlines");
        // The alignment shows in the edit control's style as soon as the button is clicked, with
        // the dialog still open.
        EXPECT_TRUE(dlg.GetDlgItem(CTextTool::IDC_TEXT)->GetStyle() & CTextTool::kAlignRight);
        dlg.UserClick(CTextTool::IDC_CENTER);
        EXPECT_TRUE(dlg.GetDlgItem(CTextTool::IDC_TEXT)->GetStyle() & CTextTool::kAlignCentre);
        dlg.UserClick(CTextTool::IDC_RIGHT);
        dlg.UserClick(IDCANCEL);
    }));
    EXPECT_EQ(g_ProfileSettings.GetInt("TextJustify", 0), 2);
    EXPECT_EQ(g_ProfileSettings.GetString("TextToolText", "none"), "none");
    EXPECT_EQ(d.GetContourCount(), 0);
}

// The stored option is on throughout. Without a selection the box is cleared and disabled, yet the
// setting survives that dialog, so the box is checked again once a square is there.
TEST_F(TextToolDialog, OnCurveNeedsASelection)
{
    g_ProfileSettings.SetInt("OnCurve", 1);
    EXPECT_FALSE(Run([](CDialog& dlg) {
        EXPECT_FALSE(dlg.IsDlgButtonChecked(CTextTool::IDC_ON_CURVE));
        EXPECT_FALSE(dlg.Control(CTextTool::IDC_ON_CURVE).enabled);
    }));
    Square(0, 0, 50);
    EXPECT_FALSE(Run([](CDialog& dlg) {
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CTextTool::IDC_ON_CURVE));
        EXPECT_TRUE(dlg.Control(CTextTool::IDC_ON_CURVE).enabled);
    }));
}

TEST_F(TextToolDialog, HeightThatIsNoNumberKeepsTheDialogOpen)
{
    EXPECT_FALSE(Run([](CDialog& dlg) {
        dlg.UserSetText(CTextTool::IDC_HEIGHT, "");
        dlg.UserClick(IDOK);
        // OK must have been refused by now, otherwise the cancel that follows would reach a dialog
        // that has already ended.
        EXPECT_TRUE(static_cast<CTextTool&>(dlg).IsModalRunning());
        dlg.UserClick(IDCANCEL);
    }));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // The search leaves out the first letter, so it does not depend on a capital.
    EXPECT_NE(prompts.Messages()[0].text.Find("nter a number."), -1) << prompts.Messages()[0].text;
    EXPECT_EQ(d.GetContourCount(), 0);
    EXPECT_EQ(g_ProfileSettings.GetString("TextHgt", "none"), "none");
}

TEST_F(TextToolDialog, OkOnTheSelectedCurveRemembersEverything)
{
    VCadContour* square = Square(0, 0, 200);
    EXPECT_TRUE(Run([](CDialog& dlg) {
        dlg.UserSetText(CTextTool::IDC_TEXT, "AV");
        dlg.UserSetText(CTextTool::IDC_HEIGHT, "12.5");
        dlg.UserClick(CTextTool::IDC_ON_CURVE);
        dlg.UserClick(CTextTool::IDC_UNDER);
        dlg.UserClick(CTextTool::IDC_REPEAT);
        dlg.UserClick(IDOK);
    }));
    // One "AV" makes three contours, two for the "A" and one for the "V". Even with the square,
    // three copies give 10, so more than 10 needs a fourth copy and proves the repeat.
    EXPECT_GT(d.GetContourCount(), 10);
    EXPECT_EQ(square->selection, 0);
    EXPECT_FALSE(Run([](CDialog& dlg) {
        EXPECT_EQ(dlg.Control(CTextTool::IDC_TEXT).text, "AV");
        EXPECT_EQ(dlg.Control(CTextTool::IDC_HEIGHT).text, "12.5");
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CTextTool::IDC_UNDER));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CTextTool::IDC_REPEAT));
        // Nothing is selected any more.
        EXPECT_FALSE(dlg.IsDlgButtonChecked(CTextTool::IDC_ON_CURVE));
    }));
    // The box was clear in the second dialog for want of a selection, but that must not overwrite
    // the stored wish.
    EXPECT_EQ(g_ProfileSettings.GetInt("OnCurve", 0), 1);
}

}  // namespace
