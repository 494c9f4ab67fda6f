/*
 * Checks the pulley dialog from its start values through to the solid and circle it adds to the
 * drawing. Edits change the dialog's numbers, GenerateProfile turns them into a cross-section, and
 * OK builds the group and its contour from that. Switching the belt type empties the profile, so
 * the tests call GenerateProfile themselves before they look at its points. The last test skips
 * that call, to show that OK does not depend on an earlier preview.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "companion/dialogs/RingPulley.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/tests/PolygonOpsTest.h"

namespace {

using namespace zarn_test;

class ZarnRingPulleyDialog : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        // Undo files are cleared at both ends, so that OnUndo in the last test does not meet steps
        // left by another test.
        m_doc.ClearUndoFiles();
    }
    void TearDown() override
    {
        m_doc.ClearUndoFiles();
        PolygonDocument::TearDown();
    }
    std::unique_ptr<CRingPulley> Make()
    {
        auto dlg = std::make_unique<CRingPulley>();
        EXPECT_TRUE(dlg->Create(CRingPulley::IDD));
        dlg->ShowWindow(SW_SHOW);
        dlg->OnShown();
        return dlg;
    }
};

TEST_F(ZarnRingPulleyDialog, MetricDefaultsAndTheRoundBeltSwitch)
{
    auto dlg = Make();
    EXPECT_EQ(dlg->GetWindowText(), "Non-timing Pulleys");
    EXPECT_EQ(dlg->Control(CRingPulley::IDC_DIAMETER).text, "50.");
    EXPECT_EQ(dlg->Control(CRingPulley::IDC_SHAFT).text, "6.25");
    EXPECT_EQ(dlg->Control(CRingPulley::IDC_BELT_WIDTH).text, "3.0");
    // With a round belt the depth is not the user's to set: it is half the belt width, 3.0 / 2 =
    // 1.5, and both groove controls are disabled.
    EXPECT_EQ(dlg->m_dDepth, 1.5);
    EXPECT_FALSE(dlg->m_Depth.IsWindowEnabled());
    EXPECT_FALSE(dlg->m_WallAngle.IsWindowEnabled());
    dlg->GenerateProfile();
    ASSERT_EQ(dlg->m_Profile.size(), 23u);
    EXPECT_DOUBLE_EQ(dlg->m_Profile[0].x, -2.25);

    dlg->UserClick(CRingPulley::IDC_ROUND_BELT);
    EXPECT_EQ(dlg->m_bRoundBelt, 0);
    EXPECT_TRUE(dlg->m_Depth.IsWindowEnabled());
    EXPECT_TRUE(dlg->m_WallAngle.IsWindowEnabled());
    EXPECT_NEAR(dlg->m_WallAngle.GetMax(), 45.0, 1e-9) << "shown in degrees";
    EXPECT_TRUE(dlg->m_Profile.empty()) << "the next frame rebuilds the preview";
    dlg->m_WallAngle.SetPos(45.0);
    // The position is set first and the notification sent after it, so the dialog takes up the new
    // angle before the profile is rebuilt.
    dlg->UserNotify(CRingPulley::IDC_WALL_ANGLE, 5);
    dlg->GenerateProfile();
    ASSERT_EQ(dlg->m_Profile.size(), 8u);
    // Points 3 and 4 are the two ends of the groove's floor. At 45 degrees each wall moves in by
    // the depth, 1.5 on either side of a width of 3.0, so they meet.
    EXPECT_NEAR(dlg->m_Profile[3].x, dlg->m_Profile[4].x, 1e-9) << "a V groove";
}

TEST_F(ZarnRingPulleyDialog, BeltWidthOfZeroOrTextIsIgnored)
{
    auto dlg = Make();
    for (const char* text : {"0", "-2", "abc", ""}) {
        dlg->UserSetText(CRingPulley::IDC_BELT_WIDTH, text);
        EXPECT_EQ(dlg->m_dBeltWidth, 3.0) << text;
    }
    dlg->UserSetText(CRingPulley::IDC_BELT_WIDTH, "4");
    EXPECT_EQ(dlg->m_dBeltWidth, 4.0);
    // The depth follows the width, 4 / 2, and the slider's upper end follows too, at twice the
    // width.
    EXPECT_EQ(dlg->m_dDepth, 2.0);
    EXPECT_NEAR(dlg->m_Depth.GetMax(), 8.0, 1e-12);
}

TEST_F(ZarnRingPulleyDialog, CreateAddsTheMeshAndCircleInOneUndoStep)
{
    auto dlg = Make();
    dlg->UserClick(IDOK);  // before any preview
    EXPECT_FALSE(dlg->IsWindowVisible());
    ASSERT_EQ(d.m_Groups.size(), 1u);
    VCadGroup* g = d.m_Groups[0];
    // Three vertices for each triangle; 4600 triangles are 200 for each of the 23 points in the
    // default profile.
    EXPECT_EQ(g->solidVertices.size(), 4600u * 3);
    EXPECT_EQ(g->solid.solidMode, 2);
    EXPECT_TRUE(g->hasOutline);
    ASSERT_EQ(d.GetContourCount(), 1);
    VCadContour* c = d.GetContour(0);
    EXPECT_EQ(c->selection, 1);
    ASSERT_EQ(c->GetCount(), 1);
    EXPECT_EQ(c->GetObject(0)->kind, VCadObject::circle);
    EXPECT_NEAR(c->GetObject(0)->arc.radius, 25.0, 1e-12);
    ASSERT_EQ(g->contours.size(), 1u);
    // The group points at the very contour the document holds, not at a copy.
    EXPECT_EQ(g->contours[0], c);
    EXPECT_TRUE(dlg->m_Profile.empty());

    // One undo must take away both the group and the contour. After it, g and c no longer belong
    // to the drawing.
    m_doc.OnUndo();
    EXPECT_EQ(m_doc.m_Drawing.GetContourCount(), 0);
    EXPECT_TRUE(m_doc.m_Drawing.m_Groups.empty()) << "the drawing before the pulley";
}

}  // namespace
