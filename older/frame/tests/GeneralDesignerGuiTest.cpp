// The user's road through the "General Toothing" designer in the older
// program's window: the category opened, the pair previewed, the Roots
// rotor chosen on the page, "Create Wheel", the creation dialog answered, the
// rotor in the project.
#include "older/dialogs/PartDialogs.h"
#include "older/frame/GeneralTab.h"
#include "older/frame/tests/ShownWindow.h"

namespace {

using tessarina::windowtest::Changed;
using tessarina::windowtest::WaitFor;

class GeneralDesignerGui : public tessarina::windowtest::ShownWindow {
protected:
    void InstallSeams() override
    {
        tessarina::InstallGeneralTab();
        tessarina::InstallPartDialogs();
    }
    void RemoveSeams() override
    {
        tessarina::SetDesignerFactory(7, nullptr);
        tessarina::Dialogs() = tessarina::DialogEntries();
    }
};

}  // namespace

TEST_F(GeneralDesignerGui, TheRootsRotorPreviewedAndCreateWheelAddsThePart)
{
    CProjectBar& bar = frame->m_wndRibbonBar;
    bar.UserSelectCategory(bar.DesignerCategory(7));
    ASSERT_TRUE(WaitFor([] { return g_activeDesigner == 7; }));
    // The page, reached as the frame reaches it (its own header meets gtk's).
    tessarina::Designer* designer = tessarina::DesignerOf(7);
    ASSERT_NE(designer, nullptr);
    CWnd* page = designer->Panel();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([page] { return page->IsWindowVisible() != FALSE; }));
    // The elliptical pair's box: the pinion beside the wheel.
    EXPECT_GT(doc->m_maxX, -doc->m_minX);
    const wxImage before = Preview();

    const double ellipticalRight = doc->m_maxX;
    page->UserClick(616);
    ASSERT_TRUE(WaitFor([&] { return doc->m_maxX != ellipticalRight; }));
    // Two equal two-lobed rotors one pitch diameter (module 5, 20 teeth)
    // apart, their tips at 1.5 pitch radii; the box 1.2 times theirs.
    EXPECT_NEAR(doc->m_maxY, 1.2 * 75.0, 1e-9);
    EXPECT_NEAR(doc->m_minY, -1.2 * 75.0, 1e-9);
    EXPECT_NEAR(doc->m_maxX + doc->m_minX, 1.2 * 100.0, 1e-6);
    const wxImage after = Preview();
    EXPECT_GT(Changed(before, after), 500) << "the preview shows the rotors";

    // The screenshot once the preview has drawn the rotors a few times.
    Preview();
    tessarina::windowtest::SaveShot(WindowPixels(), "tessarina-general-toothing.png");

    bool asked = false;
    platform::ScriptModal(122, [&](CDialog& d) {
        asked = true;
        d.UserType(399, "Rotor");
        d.UserClick(IDOK);
    });
    // "Create Wheel" of this category (each category has its own).
    CMFCRibbonBaseElement* create = nullptr;
    CMFCRibbonCategory* category = bar.DesignerCategory(7);
    for (int i = 0; i < category->GetPanelCount() && !create; ++i)
        for (int j = 0; j < category->GetPanel(i)->GetCount() && !create; ++j)
            if (category->GetPanel(i)->GetElement(j)->GetID() == 32772)
                create = category->GetPanel(i)->GetElement(j);
    ASSERT_NE(create, nullptr);
    create->UserClick();
    EXPECT_TRUE(WaitFor([&] { return asked; }));
    ASSERT_TRUE(WaitFor([] { return g_Mechanism.m_parts.GetSize() == 1; }));
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_name, "Rotor");
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_kind, 12);
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
}
