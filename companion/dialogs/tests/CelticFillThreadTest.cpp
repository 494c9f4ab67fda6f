// The fill's worker beside the dialog's thread: previews stopped at once,
// stopped later, left to finish and closed over, with the poll timer ticking
// all the while. Under the thread sanitizer any shared byte without an order
// between the two threads fails the test.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "companion/dialogs/CelticDisplay.h"
#include "companion/dialogs/CelticFill.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/ui/UiLoop.h"

namespace {

class CelticFillThreads : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings = std::make_unique<zarn_test::OwnSettingsKey>(
            std::initializer_list<const char*>{"CelticDensity", "CelticOut"});
        platform::ClearModalScripts();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    std::unique_ptr<zarn_test::OwnSettingsKey> m_settings;
};

TEST_F(CelticFillThreads, PreviewStopAndCancelWhileTicking)
{
    VCadGroup* g = Group({Square(0, 0, 100)});
    g->selected = 1;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        platform::ScriptModal(CCelticFill::IDD, [round](CDialog& d) {
            auto& dlg = static_cast<CCelticFill&>(d);
            dlg.m_nDensity = 4;
            dlg.UpdateData(FALSE);
            for (int run = 0; run < 3; ++run) {
                dlg.UserClick(CCelticFill::IDC_PREVIEW);
                // Ticks while the worker runs: the pie grows, the cords are left alone.
                for (int tick = 0; tick < 2 + run + round; ++tick) {
                    platform::Manual().AdvanceTime(100);
                    dlg.UserSelect(CCelticFill::IDC_CORD, 0);
                    dlg.m_WidthSlider.SetPos(20.0 + tick);
                    dlg.UserNotify(CCelticFill::IDC_WIDTH, 5);
                    std::this_thread::yield();
                }
                if (run == 0) dlg.UserClick(CCelticFill::IDC_STOP);
                if (run == 2 && round % 2 == 1) break;  // closed over a running worker
                while (dlg.Busy()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    platform::Manual().AdvanceTime(100);
                }
                platform::Manual().AdvanceTime(100);
                EXPECT_FALSE(dlg.Busy());
                EXPECT_EQ(dlg.m_pPreview->busyCounter, 0);
                EXPECT_EQ(dlg.m_nCordCount, static_cast<int>(dlg.m_Pocket.cordRecords.size()));
            }
            dlg.UserClick(IDCANCEL);
        });
        CCelticFill dlg(&d);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(dlg.Busy());
    }
    EXPECT_TRUE(g->solidVertices.empty()) << "Cancel hands nothing over";
}

// The editing view behind the dialog repaints the selected group while the
// fill runs: its contours, their order, nesting marks and elements must not
// change off the dialog's thread, and the fill's result is the same as
// without the repaints.
TEST_F(CelticFillThreads, RepaintReadsTheGroupDuringAFill)
{
    VCadGroup* g = Group({Square(30, 30, 40, true), Square(0, 0, 100)});
    g->selected = 1;
    const std::vector<VCadContour*> order = g->contours;
    std::vector<int> marks;
    for (const VCadContour* c : order) marks.push_back(c->holeMark);

    size_t cords = 0;
    for (bool repaint : {false, true}) {
        SCOPED_TRACE(repaint);
        platform::ScriptModal(CCelticFill::IDD, [&](CDialog& d) {
            auto& dlg = static_cast<CCelticFill&>(d);
            dlg.m_nDensity = 4;
            dlg.UpdateData(FALSE);
            dlg.UserClick(CCelticFill::IDC_PREVIEW);
            double sum = 0.0;
            while (dlg.Busy()) {
                if (repaint)
                    for (const VCadContour* c : g->contours) {
                        sum += c->holeMark + (c->container ? 1.0 : 0.0);
                        for (int k = 0; k < c->GetCount(); ++k) {
                            const VCadObject* e = c->GetObject(k);
                            for (int j = 0; j < e->GetPointCount(); ++j) sum += e->GetPoint(j).x;
                        }
                    }
                std::this_thread::yield();
            }
            platform::Manual().AdvanceTime(100);
            EXPECT_GE(sum, 0.0);
            if (!repaint) cords = dlg.m_Pocket.cordRecords.size();
            else EXPECT_EQ(dlg.m_Pocket.cordRecords.size(), cords);
            dlg.UserClick(IDCANCEL);
        });
        CCelticFill dlg(&d);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_GT(cords, 0u);
    EXPECT_EQ(g->contours, order);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->holeMark, marks[i]);
}

}  // namespace
