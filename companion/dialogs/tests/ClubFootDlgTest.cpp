// "ClubFoot Escapement" driven by control id, as the document makes it: the
// live preview, the tooth count's limits, values without an escapement, and
// what OK writes and Undo takes back.
#include "companion/dialogs/ClubFootDlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "companion/document/tests/PolygonOpsTest.h"

namespace {

using namespace zarn_test;

// Drives the modeless escapement dialog through its controls and checks the preview, the contours
// and the undo snapshots it leaves in the drawing. The fixture creates the dialog on the base
// fixture's drawing, so a test begins with a preview already in d.m_PreviewLines. A test then
// types values, clicks the regenerate button to have them taken, and reads the dialog's members,
// the preview runs and g_shown, which holds the last message sent to the view. OK has two paths:
// with a preview it writes contours, with an empty one it only closes.
CString g_shown;

class ClubFootDialog : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        // The string is global and would otherwise carry a message over from the test before.
        g_shown = "";
        GetPlumoServices().ShowMessage = [](const CString& text) { g_shown = text; };
        dlg = std::make_unique<CClubFootDlg>(&d);
        ASSERT_TRUE(dlg->Create(CClubFootDlg::IDD));
        dlg->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The dialog was built on the address of d, so it goes before the base fixture takes the
        // document down.
        dlg.reset();
        PolygonDocument::TearDown();
    }
    std::unique_ptr<CClubFootDlg> dlg;
};

TEST_F(ClubFootDialog, OpensWithTheDefaultEscapementInThePreview)
{
    EXPECT_EQ(dlg->GetWindowText(), "ClubFoot Escapement");
    EXPECT_EQ(dlg->Control(CClubFootDlg::IDC_TEETH).text, "15");
    EXPECT_EQ(dlg->Control(CClubFootDlg::IDC_SHAFT_DIST).text, "160");
    ASSERT_EQ(d.m_PreviewLines.size(), 4u);
    // The wheel's run has the same number of points for each tooth: 15 teeth of 173 points give
    // 2595.
    EXPECT_EQ(d.m_PreviewLines[0].size(), 2595u);

    // The fork check box and the distance slider rebuild the preview at once.
    dlg->UserClick(CClubFootDlg::IDC_ADD_FORK);
    EXPECT_EQ(d.m_PreviewLines.size(), 9u);
    dlg->m_DistanceSlider.SetPos(60.0);
    dlg->UserNotify(CClubFootDlg::IDC_DISTANCE, SliderGdi::CSliderGdiCtrl::kChanged);
    EXPECT_NEAR(dlg->m_ptBalanceCentre.y, 64.0, 1e-9);
    dlg->m_SpeedSlider.SetPos(7.0);
    dlg->UserNotify(CClubFootDlg::IDC_SIM_SPEED, SliderGdi::CSliderGdiCtrl::kChanged);
    EXPECT_EQ(dlg->m_dSimSpeed, 7.0);
}

TEST_F(ClubFootDialog, ToothCountStaysBetweenTenAndHundredTwenty)
{
    // The up arrow of the up-down raises the count.
    dlg->UserSetText(CClubFootDlg::IDC_TEETH, "119");
    dlg->UserClick(CClubFootDlg::IDC_REGEN);
    // Three steps up from 119 reach 120 on the first and must be held there for the other two; the
    // loop further down does the same from 11 to 10.
    for (int i = 0; i < 3; ++i) dlg->UserSpin(CClubFootDlg::IDC_TEETH_SPIN, true);
    EXPECT_EQ(dlg->m_nTeeth, 120);
    EXPECT_EQ(dlg->Control(CClubFootDlg::IDC_TEETH).text, "120");
    dlg->UserSetText(CClubFootDlg::IDC_TEETH, "11");
    dlg->UserClick(CClubFootDlg::IDC_REGEN);
    for (int i = 0; i < 3; ++i) dlg->UserSpin(CClubFootDlg::IDC_TEETH_SPIN, false);
    EXPECT_EQ(dlg->m_nTeeth, 10);
    // Ten equal teeth leave a point count that divides by 10.
    EXPECT_EQ(d.m_PreviewLines[0].size() % 10, 0u);
    // Typed counts are held to the same range.
    struct Case {
        const char* typed;
        int teeth;
    } cases[] = {{"0", 10}, {"1000000", 120}, {"16", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dlg->UserSetText(CClubFootDlg::IDC_TEETH, c.typed);
        dlg->UserClick(CClubFootDlg::IDC_REGEN);
        EXPECT_EQ(dlg->m_nTeeth, c.teeth);
        EXPECT_EQ(dlg->Control(CClubFootDlg::IDC_TEETH).text,
                  CString(std::to_string(c.teeth).c_str()));
        EXPECT_TRUE(dlg->HasResult());
    }
}

TEST_F(ClubFootDialog, ValuesWithoutEscapementKeepThePreviewAndOkWritesNothing)
{
    const size_t wheel = d.m_PreviewLines[0].size();
    dlg->UserSetText(CClubFootDlg::IDC_SHAFT_DIST, "0");
    dlg->UserClick(CClubFootDlg::IDC_REGEN);
    EXPECT_EQ(g_shown, zarn::ClubFootEngine::kNoEscapement);
    ASSERT_EQ(d.m_PreviewLines.size(), 4u);
    EXPECT_EQ(d.m_PreviewLines[0].size(), wheel);
    const int snapshots = Snapshots();
    // The old preview is still on show here, so OK has to refuse for want of a result; taking the
    // path of an empty preview would close the dialog.
    dlg->UserClick(IDOK);
    EXPECT_EQ(d.GetContourCount(), 0);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_TRUE(dlg->IsWindowVisible());
    // Mended values write again.
    dlg->UserSetText(CClubFootDlg::IDC_SHAFT_DIST, "160");
    dlg->UserClick(CClubFootDlg::IDC_REGEN);
    dlg->UserClick(IDOK);
    EXPECT_EQ(d.GetContourCount(), 4);
}

TEST_F(ClubFootDialog, OkWritesTheEscapementAsOneUndoStep)
{
    // Without the fork: four contours, the dialog stays, Simulate is unchecked.
    dlg->UserClick(CClubFootDlg::IDC_SIMULATE);
    EXPECT_TRUE(dlg->m_bTimerRunning);
    dlg->UserClick(IDOK);
    ASSERT_EQ(d.GetContourCount(), 4);
    // Each of the 15 teeth contributes four objects, 60 in all.
    EXPECT_EQ(d.GetContour(0)->GetCount(), 4 * 15);
    EXPECT_EQ(d.GetContour(3)->GetCount(), 8);
    EXPECT_TRUE(d.m_PreviewLines.empty());
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_FALSE(dlg->m_bTimerRunning);
    EXPECT_EQ(dlg->IsDlgButtonChecked(CClubFootDlg::IDC_SIMULATE), 0u);
    // A second OK finds the preview empty: closes, writes nothing.
    dlg->UserClick(IDOK);
    EXPECT_EQ(d.GetContourCount(), 4);
    EXPECT_FALSE(dlg->IsWindowVisible());
    // Had the second OK taken a snapshot too, this Undo would bring back the same four contours
    // instead of none.
    m_doc.OnUndo();
    EXPECT_EQ(d.GetContourCount(), 0) << "one Undo takes the escapement out";

    // With the fork: ten contours and the dialog closes.
    dlg->ShowWindow(SW_SHOW);
    // The first OK emptied the preview, so this click has to build a new one, or the OK below
    // would only close the dialog.
    dlg->UserClick(CClubFootDlg::IDC_ADD_FORK);
    dlg->UserClick(IDOK);
    EXPECT_EQ(d.GetContourCount(), 10);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(ClubFootDialog, OkAfterCancelWritesNothing)
{
    dlg->UserClick(CClubFootDlg::IDC_SIMULATE);
    dlg->UserClick(IDCANCEL);
    EXPECT_FALSE(dlg->m_bTimerRunning);
    EXPECT_EQ(dlg->IsDlgButtonChecked(CClubFootDlg::IDC_SIMULATE), 0u);
    EXPECT_TRUE(d.m_PreviewLines.empty());
    EXPECT_FALSE(dlg->IsWindowVisible());
    dlg->ShowWindow(SW_SHOW);
    const int snapshots = Snapshots();
    // Showing the dialog again does not rebuild the preview that Cancel cleared, so OK finds
    // nothing to write and only closes.
    dlg->UserClick(IDOK);
    EXPECT_EQ(d.GetContourCount(), 0);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

}  // namespace
