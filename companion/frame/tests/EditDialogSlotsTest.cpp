// The edit commands end to end through the dialogs the running program puts
// in the drawing model's slots, answered by control id.
#include <gtest/gtest.h>

#include "companion/dialogs/ArrayDlgs.h"
#include "companion/dialogs/EditDlgs.h"
#include "companion/dialogs/ProjectDlgs.h"
#include "companion/dialogs/ScaleDlg.h"
#include "companion/document/PlumoCommands.h"
#include "companion/frame/DialogSlots.h"
#include "companion/frame/tests/FrameFixture.h"

namespace {

// Fixture for the edit commands run through their dialogs. The tests arm a platform::ScriptModal
// lambda for a dialog id, start the command or Run...Dialog call that opens it, and compare what
// comes back. PlumoFixture empties the slots and the pending scripts around each test, so a test
// that wants the real dialogs calls zarn::FillDialogSlots first. The unit flag g_bPlumoMetric is a
// global that PlumoFixture leaves alone, so it is saved and put back here.
class EditDialogSlots : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        PlumoFixture::SetUp();
        m_metric = g_bPlumoMetric;
    }
    void TearDown() override
    {
        // The project size test clears this flag and its dialog sets it again; without the restore
        // that would leak into later tests of the same process.
        g_bPlumoMetric = m_metric;
        PlumoFixture::TearDown();
    }
    // A selected 4 x 4 square at (1, 0) in its own document.
    static std::unique_ptr<CPlumoDoc> SquareDoc()
    {
        auto doc = std::make_unique<CPlumoDoc>();
        frametest::AddGroup(doc->m_Drawing, "Square", 1.0, 4.0);
        // AddGroup marks nothing as selected, so both the contour's own mark and the drawing's
        // flag are set by hand.
        doc->m_Drawing.GetContour(0)->selection = 1;
        doc->m_Drawing.m_bHasSelection = true;
        return doc;
    }
    // Flattens each contour to three points, in contour order, so that two drawings compare index
    // by index. The start point tells apart contours whose boxes agree but which begin at another
    // corner.
    static std::vector<GLPoint> Corners(const CDrawing& d)
    {
        std::vector<GLPoint> out;
        for (int i = 0; i < d.GetContourCount(); ++i) {
            const VCadContour* c = d.GetContour(i);
            out.push_back(c->box.min);
            out.push_back(c->box.max);
            out.push_back(c->GetStartPoint());
        }
        return out;
    }

private:
    bool m_metric = true;
};

TEST_F(EditDialogSlots, MirrorThroughItsDialogMatchesTheScriptedAnswer)
{
    // The scripted answer the command's own tests give.
    auto scripted = SquareDoc();
    // This lambda stands in the slot itself, so no dialog opens for the first run. Direction 1 is
    // the value the IDC_RIGHT button leaves in the settings at the end of this test.
    GetPlumoDialogs().Mirror = [](MirrorValues& v) {
        v.makeCopy = true;
        v.direction = 1;
        return true;
    };
    ASSERT_EQ(scripted->OnMirror(), 1);
    ASSERT_EQ(scripted->m_Drawing.GetContourCount(), 2);

    // Puts the real mirror dialog in place of the lambda above, so it has to come after the
    // scripted run.
    zarn::FillDialogSlots();
    // Written before the command because the dialog shows them when it opens. Both differ from the
    // wanted answer, so a match below can only come from the clicks.
    platform::SettingsStore::Current().WriteInt("Settings", "MirrorKeepOrig", 0);
    platform::SettingsStore::Current().WriteInt("Settings", "MirrorDirection", 2);
    auto doc = SquareDoc();
    platform::ScriptModal(CMirrorDlg::IDD, [](CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CMirrorDlg::IDC_DOWN)) << "the previous choice";
        EXPECT_FALSE(d.IsDlgButtonChecked(CMirrorDlg::IDC_MAKE_COPY));
        d.UserClick(CMirrorDlg::IDC_MAKE_COPY);
        d.UserClick(CMirrorDlg::IDC_RIGHT);
        d.UserClick(IDOK);
    });
    ASSERT_EQ(doc->OnMirror(), 1);
    // A script still pending would mean that the dialog never opened.
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    ASSERT_EQ(doc->m_Drawing.GetContourCount(), 2);
    const std::vector<GLPoint> want = Corners(scripted->m_Drawing), got = Corners(doc->m_Drawing);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << i;
    }
    // The square spans x from 1 to 5, so a copy mirrored to its right begins at 5.
    EXPECT_NEAR(doc->m_Drawing.GetContour(1)->box.min.x, 5.0, 1e-12) << "the copy beside it";
    // Cancel leaves the drawing and the remembered choice.
    platform::ScriptModal(CMirrorDlg::IDD, [](CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CMirrorDlg::IDC_RIGHT));
        EXPECT_TRUE(d.IsDlgButtonChecked(CMirrorDlg::IDC_MAKE_COPY));
        d.UserClick(CMirrorDlg::IDC_LEFT);
        d.UserClick(IDCANCEL);
    });
    // OnMirror returns 1 after Cancel as well, so only the contour count and the stored direction
    // tell a cancelled run from an answered one.
    ASSERT_EQ(doc->OnMirror(), 1);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 2);
    EXPECT_EQ(platform::SettingsStore::Current().GetInt("Settings", "MirrorDirection", -1), 1);
}

TEST_F(EditDialogSlots, ProjectSizeMenuSetsTheBoxFromTheDialog)
{
    zarn::FillDialogSlots();
    CPlumoDoc doc;
    // Starts non-metric, so the check after the command proves that the IDC_MM click reached the
    // global.
    g_bPlumoMetric = false;
    platform::ScriptModal(CNewOptionsDlg::IDD, [](CDialog& d) {
        d.UserClick(CNewOptionsDlg::IDC_MM);
        d.UserSetText(CNewOptionsDlg::IDC_WIDTH, "-120");  // taken as 120
        d.UserSetText(CNewOptionsDlg::IDC_HEIGHT, "80");
        d.UserClick(CNewOptionsDlg::IDC_TOP_RIGHT);
        d.UserClick(IDOK);
    });
    EXPECT_TRUE(doc.OnCmdMsg(ID_PROJECT_SIZE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    EXPECT_TRUE(g_bPlumoMetric);
    const GLBounds box = doc.m_Drawing.GetProjectBox();
    // Anchored at the top right, the box has its upper right corner on the origin and grows to the
    // negative side: 120 by 80 gives (-120, -80) to (0, 0).
    EXPECT_DOUBLE_EQ(box.min.x, -120.0);
    EXPECT_DOUBLE_EQ(box.min.y, -80.0);
    EXPECT_DOUBLE_EQ(box.max.x, 0.0);
    EXPECT_DOUBLE_EQ(box.max.y, 0.0);
    // Escape: the box stays.
    platform::ScriptModal(CNewOptionsDlg::IDD, [](CDialog& d) {
        // A changed anchor gives Escape something to throw away.
        d.UserClick(CNewOptionsDlg::IDC_CENTRE);
        d.UserKey(CNewOptionsDlg::IDC_WIDTH, VK_ESCAPE);
    });
    EXPECT_TRUE(doc.OnCmdMsg(ID_PROJECT_SIZE, CN_COMMAND, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(doc.m_Drawing.GetProjectBox().min.x, -120.0);
}

// Each slot hands the dialog what the command gave and returns what the user
// answered, only on OK (the photo size whichever way it closed).
TEST_F(EditDialogSlots, SlotsCarryTheAnswersOfTheirDialogs)
{
    zarn::FillDialogSlots();
    platform::ScriptModal(CCircArrDlg::IDD, [](CDialog& d) {
        EXPECT_EQ(d.Control(CCircArrDlg::IDC_CENTRE_X).text, "3.00");
        d.UserType(CCircArrDlg::IDC_COPIES, "8");
        d.UserClick(CCircArrDlg::IDC_INCREMENTAL_ROTATION);
        d.UserType(CCircArrDlg::IDC_INCREMENT, "15");
        d.UserClick(IDOK);
    });
    CircularArrayValues circular;
    circular.centreX = 3.0;
    ASSERT_TRUE(RunCircularArrayDialog(circular));
    EXPECT_EQ(circular.copies, 8);
    // The script does not touch the degrees or the corrected rotation; they come back with their
    // starting values.
    EXPECT_DOUBLE_EQ(circular.degrees, 360.0);
    EXPECT_DOUBLE_EQ(circular.increment, 15.0);
    EXPECT_TRUE(circular.correctRotation);
    EXPECT_TRUE(circular.incrementalRotation);
    EXPECT_DOUBLE_EQ(circular.centreX, 3.0);

    platform::ScriptModal(CGridArray::IDD, [](CDialog& d) {
        d.UserType(CGridArray::IDC_COLUMNS, "3");
        d.UserType(CGridArray::IDC_Y, "7");
        d.UserClick(IDOK);
    });
    GridArrayValues grid;
    ASSERT_TRUE(RunGridArrayDialog(grid));
    EXPECT_EQ(grid.columns, 3);
    EXPECT_EQ(grid.rows, 4);
    EXPECT_DOUBLE_EQ(grid.spacingX, 4.0);
    EXPECT_DOUBLE_EQ(grid.spacingY, 7.0);

    platform::ScriptModal(CScaleDlg::IDD, [](CDialog& d) {
        d.UserClick(CScaleDlg::IDC_BOTTOM_LEFT);
        d.UserType(CScaleDlg::IDC_WIDTH_PCT, "50");
        d.UserClick(IDOK);
    });
    ScaleValues scale;
    scale.box.min = GLPoint(0, 0, 0, 0);
    scale.box.max = GLPoint(20, 10, 0, 0);
    ASSERT_TRUE(RunScaleDialog(scale));
    // Only the width is typed and the height follows it to 50 percent. The 20 x 10 box becomes 10
    // x 5 and, held at its bottom left corner (0, 0), has its centre at (5, 2.5).
    EXPECT_EQ(scale.anchor, 3);
    EXPECT_DOUBLE_EQ(scale.widthPercent, 50.0);
    EXPECT_DOUBLE_EQ(scale.heightPercent, 50.0);
    EXPECT_DOUBLE_EQ(scale.centreX, 5.0);
    EXPECT_DOUBLE_EQ(scale.centreY, 2.5);

    platform::ScriptModal(COffsetDlg::IDD, [](CDialog& d) {
        d.UserSetText(COffsetDlg::IDC_DISTANCE, "-1.5");
        d.UserClick(COffsetDlg::IDC_SQUARE);
        d.UserClick(COffsetDlg::IDC_BUTT);
        d.UserClick(IDOK);
    });
    OffsetValues offset;
    ASSERT_TRUE(RunOffsetDialog(offset));
    // The sign typed is dropped and does not turn the direction, which stays 0.
    EXPECT_DOUBLE_EQ(offset.distance, 1.5);
    EXPECT_EQ(offset.corners, 1);
    EXPECT_EQ(offset.openEnds, 1);
    EXPECT_EQ(offset.direction, 0);

    platform::ScriptModal(CFilletRad::IDD, [](CDialog& d) {
        d.UserType(CFilletRad::IDC_RADIUS, "2");
        d.UserClick(IDOK);
    });
    double fillet = 0.0;
    ASSERT_TRUE(RunFilletRadiusDialog(fillet));
    EXPECT_DOUBLE_EQ(fillet, 2.0);

    platform::ScriptModal(CCircleMod::IDD, [](CDialog& d) {
        EXPECT_EQ(d.Control(CCircleMod::IDC_DIAMETER).text, "8.00");
        d.UserType(CCircleMod::IDC_DIAMETER, "3");
        d.UserType(CCircleMod::IDC_CENTRE_Y, "9");
        d.UserClick(IDOK);
    });
    // The first value is the radius, but the dialog works in diameters: 4 shows as 8.00, and a
    // typed 3 returns as 1.5.
    CircleValues circle{4.0, 1.0, 2.0};
    ASSERT_TRUE(RunModifyCircleDialog(circle));
    EXPECT_DOUBLE_EQ(circle.radius, 1.5);
    EXPECT_DOUBLE_EQ(circle.centreX, 1.0);
    EXPECT_DOUBLE_EQ(circle.centreY, 9.0);

    platform::ScriptModal(CPlaneExtrude::IDD, [](CDialog& d) { d.UserClick(IDCANCEL); });
    double depth = 5.0;
    EXPECT_FALSE(RunPlaneExtrudeDialog(depth));
    EXPECT_DOUBLE_EQ(depth, 5.0);

    platform::ScriptModal(CPhotoSize::IDD, [](CDialog& d) {
        d.UserType(CPhotoSize::IDC_WIDTH, "100");
        d.UserKey(CPhotoSize::IDC_WIDTH, VK_ESCAPE);
    });
    // At the proportions of 200 x 50 a width of 100 would go with a height of 25. Neither may come
    // back after Escape.
    double width = 200.0, height = 50.0;
    RunPhotoSizeDialog(width, height);
    EXPECT_DOUBLE_EQ(width, 200.0) << "Escape gives the proposed size back";
    EXPECT_DOUBLE_EQ(height, 50.0) << "not a height coupled to an untaken width";
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
}

}  // namespace
