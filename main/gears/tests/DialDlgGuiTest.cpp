// The dial dialog on screen: its font list holds the installed DejaVu faces
// and shows the one chosen last in its field.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/combobox.h>

#include "main/gears/DialDlg.h"
#include "platform/core/ProfileSettings.h"
#include "platform/testing/ServerPixels.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"

namespace {

// The dialog is opened twice: a first one only to learn the font's index, a second one that must
// come up with that font selected.
TEST(DialDlgGui, ListsTheInstalledFontsAndShowsTheLastOne)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::SandboxHome home;

    // Where "DejaVu Sans" sits in the sorted list.
    int dejaVu = -1;
    {
        // The index depends on the fonts installed on the machine, so it is read from a throwaway
        // dialog instead of being written into the test.
        CDialDlg probe;
        ASSERT_TRUE(probe.Create(CDialDlg::Template()));
        dejaVu = probe.m_FontList.FindStringExact(-1, "DejaVu Sans");
        probe.DestroyWindow();
    }
    ASSERT_GE(dejaVu, 0) << "fonts-dejavu-core is installed";
    // This has to be stored before the second dialog is created, since the selection is taken from
    // it on opening.
    g_ProfileSettings.SetInt("LastFont", dejaVu);

    CDialDlg dlg;
    ASSERT_TRUE(dlg.Create(CDialDlg::Template()));
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
    ASSERT_NE(view, nullptr);
    view->Window()->Move(100, 100);
    view->Show(true);
    ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));
    const wxSize size = view->Window()->GetSize();
    EXPECT_LE(size.x, 1366);
    EXPECT_LE(size.y, 768);

    auto* combo = dynamic_cast<wxComboBox*>(view->Widget(CDialDlg::kFont));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(static_cast<int>(combo->GetCount()), dlg.m_FontList.GetCount());
    EXPECT_NE(combo->FindString("DejaVu Sans", true), wxNOT_FOUND);
    EXPECT_EQ(combo->GetValue(), "DejaVu Sans");
    EXPECT_EQ(dlg.m_FontList.GetCurSel(), dejaVu);

    // The field shows the name: dark letters on its light ground.
    combo->SelectNone();
    // The selection is dropped first because selected text is drawn in the highlight colours,
    // which would upset a count of dark letters on a light ground.
    ASSERT_TRUE(platform::testing::WaitForPaint(combo));
    const wxImage shot = platform::testing::ServerPixels(combo->GetScreenRect());
    int dark = 0;
    // A pixel counts when all three channels are below 90. The right third of the field is left
    // out, so the arrow of the drop-down button cannot pass for letters.
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth() * 2 / 3; ++x)
            dark += shot.GetRed(x, y) < 90 && shot.GetGreen(x, y) < 90 && shot.GetBlue(x, y) < 90;
    EXPECT_GT(dark, 30) << "\"DejaVu Sans\" in the field";

    view->Show(false);
    dlg.DestroyWindow();
    platform::testing::Settle();
}

}  // namespace
