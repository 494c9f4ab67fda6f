/*
 * Runs the circular slots command with a scripted dialog and checks the contours it adds around a
 * centre. The fixture replaces the dialog and the two pivot services with lambdas that read and
 * write the globals below, so a test sets the answer first, runs OnCircularSlots, and then looks
 * at the document, the snapshots and what the lambdas recorded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/Prompt.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::kPi;

// These are shared by all tests in this file. SetUp resets the answer, the flags and the counter,
// but g_shown, g_pivot and g_placed keep old values until a run or a test writes them.
SlotValues g_answer;
SlotValues g_shown;
bool g_ok = true;
bool g_pivotSet = false;
GLPoint g_pivot, g_placed;
int g_placedCount = 0;

class ZarnCircularSlots : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        g_answer = SlotValues{};
        g_answer.count = 4;
        g_ok = true;
        g_pivotSet = false;
        g_placedCount = 0;
        GetPlumoDialogs().Slots = [](SlotValues& v) {
            g_shown = v;
            if (g_ok) {
                // The offered values are recorded before they are overwritten. The offered centre
                // survives an accepted answer, so the ring lands where the command proposed it.
                const double x = v.centreX, y = v.centreY;
                v = g_answer;
                v.centreX = x;
                v.centreY = y;
            }
            return g_ok;
        };
        GetPlumoServices().SelectionPivot = [](GLPoint& p) {
            if (g_pivotSet) p = g_pivot;
            return g_pivotSet;
        };
        GetPlumoServices().PlaceSelectionPivot = [](const GLPoint& p) {
            g_placed = p;
            ++g_placedCount;
        };
    }
    platform::ScriptedPrompts prompts;
};

TEST_F(ZarnCircularSlots, FourSlotsOfFourArcsAroundTheCentre)
{
    m_doc.OnCircularSlots();
    ASSERT_EQ(d.GetContourCount(), 4);
    // The slot is 6.25 wide on a radius of 50, so its inner side lies at 46.875. A sweep of 50 %
    // of a 90 degree pitch is u = 45 degrees, and each end is drawn in by h = asin(1 / 15), about
    // 3.8 degrees, to leave room for the round cap.
    const double h = std::asin(3.125 / 46.875), u = kPi / 4;
    for (int i = 0; i < 4; ++i) {
        const VCadContour* c = d.GetContour(i);
        ASSERT_EQ(c->GetCount(), 4) << i;
        EXPECT_EQ(c->selection, 1);
        EXPECT_TRUE(c->IsClosed()) << i;
    }
    // The first slot, arc by arc from its inner side.
    const VCadContour* first = d.GetContour(0);
    const VCadObject* inner = nullptr;
    // The inner side is found by its direction, because the position of an arc within the joined
    // contour is not assumed. It is the one counter-clockwise arc; the two caps and the outer side
    // run clockwise.
    for (int k = 0; k < 4; ++k)
        if (first->GetObject(k)->arc.ccw) inner = first->GetObject(k);
    ASSERT_NE(inner, nullptr);
    EXPECT_NEAR(inner->arc.radius, 46.875, 1e-9);
    EXPECT_NEAR(inner->arc.sweep, u - 2 * h, 1e-12);
    ExpectPoint(inner->points[0].point, 46.875 * std::cos(h), 46.875 * std::sin(h), "inner start");
    ExpectPoint(inner->points[2].point, 46.875 * std::cos(u - h), 46.875 * std::sin(u - h),
                "inner end");
    int caps = 0, outer = 0;
    for (int k = 0; k < 4; ++k) {
        const VCadObject* e = first->GetObject(k);
        if (std::fabs(e->arc.sweep - kPi) < 1e-12 && !e->arc.ccw) {
            ++caps;
            EXPECT_NEAR(e->arc.radius, 3.125, 1e-9);
        }
        if (std::fabs(e->arc.radius - 53.125) < 1e-9 && !e->arc.ccw) ++outer;
    }
    EXPECT_EQ(caps, 2);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_EQ(g_placedCount, 1);
    ExpectPoint(g_placed, 0, 0, "centre dot on the ring's centre");
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ZarnCircularSlots, SizesAreClampedOrRefused)
{
    const struct {
        const char* what;
        int count;
        double sweep, width, radius;
        int slots;
        double innerRadius;  // of the slots made
        double sweepPercent;
        bool message;
    } cases[] = {
        {"radius raised to 2.5 widths", 4, 50, 6.25, 10, 4, 15.625 - 3.125, 50, false},
        {"2000 accepted", 4, 50, 6.25, 2000, 4, 2000 - 3.125, 50, false},
        {"2000.5 refused", 4, 50, 6.25, 2000.5, 0, 0, 0, false},
        {"5 % raised to 10 %", 4, 5, 6.25, 50, 4, 46.875, 10, false},
        {"150 % lowered to 100 %", 4, 150, 6.25, 50, 4, 46.875, 100, false},
        {"no slots", 0, 50, 6.25, 50, 0, 0, 0, false},
        {"width 0", 4, 50, 0, 50, 0, 0, 0, true},
        {"negative width", 4, 50, -1, 50, 0, 0, 0, true},
        {"caps wider than the slot", 60, 10, 6.25, 50, 0, 0, 0, true},
    };
    for (const auto& k : cases) {
        Square(100, 100, 1);  // selected, and cleared by every run
        // Counted after the square is added, so the square is at before - 1 and the first new slot
        // at before. A refused run still takes a snapshot and clears the selection.
        const int before = d.GetContourCount();
        const int snapshots = Snapshots();
        prompts.Clear();
        g_answer.count = k.count;
        g_answer.sweepPercent = k.sweep;
        g_answer.width = k.width;
        g_answer.radius = k.radius;
        m_doc.OnCircularSlots();
        EXPECT_EQ(Snapshots(), snapshots + 1) << k.what;
        EXPECT_EQ(d.GetContour(before - 1)->selection, 0) << k.what;
        ASSERT_EQ(d.GetContourCount() - before, k.slots) << k.what;
        EXPECT_EQ(prompts.Texts(),
                  k.message ? std::vector<CString>{CPlumoDoc::kSlotSizes} : std::vector<CString>{})
            << k.what;
        if (k.slots) {
            const VCadContour* c = d.GetContour(before);
            const double w = k.width, r = k.innerRadius + w / 2;
            // For the raised radius this is asin(3.125 / 12.5), about 0.253, and the inner sweep
            // is 0.785 - 0.505 = 0.280.
            const double h = std::asin((w / 2) / (r - w / 2));
            const double u = 2 * kPi / k.count * k.sweepPercent / 100;
            bool found = false;
            for (int e = 0; e < c->GetCount(); ++e) {
                const VCadObject* a = c->GetObject(e);
                if (!a->arc.ccw) continue;
                found = true;
                EXPECT_NEAR(a->arc.radius, k.innerRadius, 1e-9) << k.what;
                EXPECT_NEAR(a->arc.sweep, u - 2 * h, 1e-12) << k.what;
            }
            EXPECT_TRUE(found) << k.what;
        }
        d.DeleteAll();
    }
}

TEST_F(ZarnCircularSlots, DefaultCentreAndCancel)
{
    // A cancelled dialog still records what it was offered, so the default centre can be read from
    // g_shown without changing the document.
    g_ok = false;
    // Nothing selected, no centre dot: the origin.
    m_doc.OnCircularSlots();
    ExpectPoint(GLPoint(g_shown.centreX, g_shown.centreY), 0, 0, "nothing selected");
    // The selection's centre.
    Rect(10, 20, 30, 60);
    m_doc.OnCircularSlots();
    ExpectPoint(GLPoint(g_shown.centreX, g_shown.centreY), 20, 40, "selection box");
    // The placed centre dot wins.
    g_pivotSet = true;
    g_pivot = GLPoint(-7, 3);
    m_doc.OnCircularSlots();
    ExpectPoint(GLPoint(g_shown.centreX, g_shown.centreY), -7, 3, "centre dot");
    // Cancel changes nothing.
    EXPECT_EQ(Snapshots(), 0);
    EXPECT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(d.GetContour(0)->selection, 1);
    // A chosen centre moves the ring.
    g_ok = true;
    m_doc.OnCircularSlots();
    ASSERT_EQ(d.GetContourCount(), 5);
    // Contour 0 is the rectangle, so the slots start at 1. Object 0 must be a side of the slot for
    // this to hold, since a cap has its centre out on the ring.
    EXPECT_NEAR(d.GetContour(1)->GetObject(0)->arc.centre.Distance2D(GLPoint(-7, 3)), 0, 1e-9);
    ExpectPoint(g_placed, -7, 3, "centre dot");
}

}  // namespace
