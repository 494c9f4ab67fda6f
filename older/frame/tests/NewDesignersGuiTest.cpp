// The lantern, ratchet and variable-pitch designers in the older program's
// window: each category opened shows its page and its preview; the "Ratchets"
// page with its two pallet groups on the screen; a pick in the lantern's
// tooth mode reaches the driver's mask.
#include <cmath>

#include "older/dialogs/PartDialogs.h"
#include "older/dialogs/PinSpurdlg.h"
#include "older/frame/PinTab.h"
#include "older/frame/RatchetTab.h"
#include "older/frame/VarPitchTab.h"
#include "older/frame/tests/ShownWindow.h"

namespace {

using tessarina::windowtest::Changed;
using tessarina::windowtest::SaveShot;
using tessarina::windowtest::WaitFor;

// Runs the installed designers in a shown window and adds a helper that opens a category and waits
// for its page.
class NewDesignersGui : public tessarina::windowtest::ShownWindow {
protected:
    void InstallSeams() override
    {
        tessarina::InstallPinTab();
        tessarina::InstallRatchetTab();
        tessarina::InstallVarPitchTab();
        tessarina::InstallPartDialogs();
    }
    void RemoveSeams() override
    {
        // Factories and dialog entries are global, so whatever InstallSeams put there is taken out
        // again for the fixtures that follow.
        for (int n : {2, 4, 5}) tessarina::SetDesignerFactory(n, nullptr);
        tessarina::Dialogs() = tessarina::DialogEntries();
    }

    // The category of a designer opened, its page shown; null otherwise.
    CWnd* Open(int number)
    {
        CProjectBar& bar = frame->m_wndRibbonBar;
        bar.UserSelectCategory(bar.DesignerCategory(number));
        // The switch is waited for and not assumed. Failures are reported with ADD_FAILURE and a
        // null result, because ASSERT macros cannot be used in a function that returns a value;
        // callers must check for null.
        if (!WaitFor([number] { return g_activeDesigner == number; })) {
            ADD_FAILURE() << "designer " << g_activeDesigner << " instead of " << number;
            return nullptr;
        }
        tessarina::Designer* designer = tessarina::DesignerOf(number);
        CWnd* page = designer ? designer->Panel() : nullptr;
        if (!page || !WaitFor([page] { return page->IsWindowVisible() != FALSE; })) {
            ADD_FAILURE() << "page of " << number << (page ? " hidden" : " missing");
            return nullptr;
        }
        return page;
    }
};

}  // namespace

TEST_F(NewDesignersGui, EachCategoryShowsItsPageAndPreview)
{
    struct Case {
        int number;
        const char* caption;
    };
    // The picture before any category is opened is the first one to compare with; each later
    // preview is compared with the one before it.
    wxImage last = Preview();
    for (const Case c :
         {Case{2, "Lantern and Pinion"}, Case{5, "Ratchets"}, Case{4, "Imaginary Gears"}}) {
        CWnd* page = Open(c.number);
        ASSERT_NE(page, nullptr) << c.caption;
        CString title;
        page->GetWindowText(title);
        EXPECT_EQ(title, c.caption);
        // The document's extents must have been filled by the designer just opened or by one
        // before it.
        EXPECT_GT(doc->m_maxX, 0.0) << c.caption;
        const wxImage now = Preview();
        EXPECT_GT(Changed(last, now), 500) << c.caption << ": its preview";
        last = now;
    }
}

TEST_F(NewDesignersGui, ALanternPickThenTheRatchetsPageWithItsTwoGroups)
{
    // The lantern's tooth mode takes the next picked point.
    CWnd* pins = Open(2);
    ASSERT_NE(pins, nullptr);
    pins->UserClick(444);
    pins->UserClick(636);
    ASSERT_NE(g_pPinSpurdlg, nullptr);
    ASSERT_EQ(g_pPinSpurdlg->pickMode, 1);
    const unsigned before = g_pPinSpurdlg->ToothMask();
    // Half of each pitch diameter added together is the centre distance, which puts the pinion's
    // centre at (cx, 0).
    const double cx =
        g_pPinSpurdlg->pinion.m_pitchDiameter / 2 + g_pPinSpurdlg->wheel.pitchDiameter / 2;
    // Tooth k lies at 2 pi k / N - pi, counted from the direction back to the origin. Here k is 2;
    // with 10 teeth, for example, that is 0.4 pi - pi = -0.6 pi.
    const double a = 2 * 2 * 3.1415926538 / g_pPinSpurdlg->pinionTeeth - 3.1415926538;
    OnPointPicked(GLPoint(cx + 10 * std::cos(a), 10 * std::sin(a)));
    // Tooth 2 is bit 2, value 4. The exclusive or expects a toggle, so the check holds whether the
    // tooth was set before or not.
    EXPECT_EQ(g_pPinSpurdlg->ToothMask(), before ^ 4u);

    CWnd* page = Open(5);
    ASSERT_NE(page, nullptr);
    for (int id : {576, 443, 328, 331, 558, 562, 566, 567}) {
        CWnd* c = page->GetDlgItem(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(c->IsWindowVisible()) << id;
    }
    page->UserClick(443);
    // Clicking 443 must grey out 558, which was only checked for being visible above.
    EXPECT_FALSE(page->GetDlgItem(558)->IsWindowEnabled());
    page->UserClick(576);
    Preview();
    SaveShot(WindowPixels(), "tessarina-ratchets.png");
}
