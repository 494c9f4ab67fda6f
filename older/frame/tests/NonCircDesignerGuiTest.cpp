// The user's road through the "NonCircular Gears" designer in the older
// program's window: the "Elliptical" category opened, the pair previewed,
// the eccentricity typed and regenerated, "Create Pinion", the creation
// dialog answered, the pinion in the project.
#include "older/dialogs/PartDialogs.h"
#include "older/engine/Simulation.h"
#include "older/frame/NonCircTab.h"
#include "older/frame/tests/ShownWindow.h"

namespace {

using tessarina::windowtest::Changed;
using tessarina::windowtest::SaveShot;
using tessarina::windowtest::WaitFor;

class NonCircDesignerGui : public tessarina::windowtest::ShownWindow {
protected:
    void InstallSeams() override
    {
        tessarina::InstallNonCircTab();
        tessarina::InstallPartDialogs();
    }
    void RemoveSeams() override
    {
        tessarina::SetDesignerFactory(3, nullptr);
        tessarina::FollowerSeam() = tessarina::FollowerFunctions();
        tessarina::Dialogs() = tessarina::DialogEntries();
    }
};

}  // namespace

TEST_F(NonCircDesignerGui, ThePairPreviewedRegeneratedAndCreatePinionAddsThePart)
{
    CProjectBar& bar = frame->m_wndRibbonBar;
    bar.UserSelectCategory(bar.DesignerCategory(3));
    ASSERT_TRUE(WaitFor([] { return g_activeDesigner == 3; }));
    EXPECT_STREQ(CProjectBar::CategoryName(3), "Elliptical");
    tessarina::Designer* designer = tessarina::DesignerOf(3);
    ASSERT_NE(designer, nullptr);
    CWnd* page = designer->Panel();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([page] { return page->IsWindowVisible() != FALSE; }));
    // The default pair (module 5, 21 teeth, e = 0.6): the box from the
    // wheel's size either side to the pinion beyond the centre distance.
    EXPECT_DOUBLE_EQ(doc->m_minX, -52.5);
    EXPECT_GT(doc->m_maxX, 150.0);
    EXPECT_EQ(bar.GetEdit(3, 32802)->GetEditText(), "46.87");
    const wxImage before = Preview();
    // A button of this category (each category has its own).
    auto button = [&](UINT id) {
        CMFCRibbonBaseElement* found = nullptr;
        CMFCRibbonCategory* category = bar.DesignerCategory(3);
        for (int i = 0; i < category->GetPanelCount() && !found; ++i)
            for (int j = 0; j < category->GetPanel(i)->GetCount() && !found; ++j)
                if (category->GetPanel(i)->GetElement(j)->GetID() == id)
                    found = category->GetPanel(i)->GetElement(j);
        return found;
    };

    const double right = doc->m_maxX;
    bar.GetEdit(3, 32791)->SetEditText("0.2");
    ASSERT_NE(button(32828), nullptr);
    button(32828)->UserClick();
    ASSERT_TRUE(WaitFor([&] { return doc->m_maxX != right; }));
    const wxImage after = Preview();
    EXPECT_GT(Changed(before, after), 500) << "the preview shows the rounder pair";

    Preview();
    SaveShot(WindowPixels(), "tessarina-noncircular.png");

    bool asked = false;
    platform::ScriptModal(122, [&](CDialog& d) {
        asked = true;
        d.UserType(399, "Lobed");
        d.UserClick(IDOK);
    });
    CMFCRibbonBaseElement* create = button(32771);
    ASSERT_NE(create, nullptr);
    create->UserClick();
    EXPECT_TRUE(WaitFor([&] { return asked; }));
    ASSERT_TRUE(WaitFor([] { return g_Mechanism.m_parts.GetSize() == 1; }));
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_name, "Lobed");
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_kind, 2);
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_lobes, 2.0);
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
    EXPECT_TRUE(tessarina::FollowerSeam().radius != nullptr);
}
