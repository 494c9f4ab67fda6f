// The edit commands end to end through the dialogs the running program puts
// in the drawing model's slots, answered by control id.
#include <gtest/gtest.h>

#include "companion/dialogs/EditDlgs.h"
#include "companion/dialogs/ProjectDlgs.h"
#include "companion/document/PlumoCommands.h"
#include "companion/frame/DialogSlots.h"
#include "companion/frame/tests/FrameFixture.h"

namespace {

class EditDialogSlots : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        PlumoFixture::SetUp();
        m_metric = g_bPlumoMetric;
    }
    void TearDown() override
    {
        g_bPlumoMetric = m_metric;
        PlumoFixture::TearDown();
    }
    // A selected 4 x 4 square at (1, 0) in its own document.
    static std::unique_ptr<CPlumoDoc> SquareDoc()
    {
        auto doc = std::make_unique<CPlumoDoc>();
        frametest::AddGroup(doc->m_Drawing, "Square", 1.0, 4.0);
        doc->m_Drawing.GetContour(0)->selection = 1;
        doc->m_Drawing.m_bHasSelection = true;
        return doc;
    }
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
    GetPlumoDialogs().Mirror = [](MirrorValues& v) {
        v.makeCopy = true;
        v.direction = 1;
        return true;
    };
    ASSERT_EQ(scripted->OnMirror(), 1);
    ASSERT_EQ(scripted->m_Drawing.GetContourCount(), 2);

    zarn::FillDialogSlots();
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
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    ASSERT_EQ(doc->m_Drawing.GetContourCount(), 2);
    const std::vector<GLPoint> want = Corners(scripted->m_Drawing), got = Corners(doc->m_Drawing);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << i;
    }
    EXPECT_NEAR(doc->m_Drawing.GetContour(1)->box.min.x, 5.0, 1e-12) << "the copy beside it";
    // Cancel leaves the drawing and the remembered choice.
    platform::ScriptModal(CMirrorDlg::IDD, [](CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CMirrorDlg::IDC_RIGHT));
        EXPECT_TRUE(d.IsDlgButtonChecked(CMirrorDlg::IDC_MAKE_COPY));
        d.UserClick(CMirrorDlg::IDC_LEFT);
        d.UserClick(IDCANCEL);
    });
    ASSERT_EQ(doc->OnMirror(), 1);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 2);
    EXPECT_EQ(platform::SettingsStore::Current().GetInt("Settings", "MirrorDirection", -1), 1);
}

TEST_F(EditDialogSlots, ProjectSizeMenuSetsTheBoxFromTheDialog)
{
    zarn::FillDialogSlots();
    CPlumoDoc doc;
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
    EXPECT_DOUBLE_EQ(box.min.x, -120.0);
    EXPECT_DOUBLE_EQ(box.min.y, -80.0);
    EXPECT_DOUBLE_EQ(box.max.x, 0.0);
    EXPECT_DOUBLE_EQ(box.max.y, 0.0);
    // Escape: the box stays.
    platform::ScriptModal(CNewOptionsDlg::IDD, [](CDialog& d) {
        d.UserClick(CNewOptionsDlg::IDC_CENTRE);
        d.UserKey(CNewOptionsDlg::IDC_WIDTH, VK_ESCAPE);
    });
    EXPECT_TRUE(doc.OnCmdMsg(ID_PROJECT_SIZE, CN_COMMAND, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(doc.m_Drawing.GetProjectBox().min.x, -120.0);
}

}  // namespace
