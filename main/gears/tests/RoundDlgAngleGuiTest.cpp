// The module's angle edits under X: keys typed by the toolkit's input
// simulator reach the numbers-only filter.
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "main/gears/tests/RoundDlgFixture.h"
#include "platform/core/SoundSink.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WxDialogView.h"

namespace {

// A minimal parent for the module, which is created as a child window. The template is static, so
// the returned reference stays valid for both the constructor and Create.
const platform::DialogTemplate& HostTemplate()
{
    static const platform::DialogTemplate t{
        9401, "Module Host", {{IDOK, platform::Ctl::Button, "OK"}}};
    return t;
}

class RoundDlgAngleGui : public roundtest::RoundDlgTest {};

TEST_F(RoundDlgAngleGui, TypedAnglesKeepTwoDecimalsAndNoSign)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    CDialog hostDlg(HostTemplate());
    ASSERT_TRUE(hostDlg.Create(HostTemplate()));
    auto* hostView = dynamic_cast<platform::WxDialogView*>(hostDlg.View());
    ASSERT_NE(hostView, nullptr);
    // The module's parent must already exist, and its controls must be created before LoadSettings
    // can fill them.
    ASSERT_TRUE(
        dlg.Create("", &hostDlg, TRUE, tessarin::RoundDlgTemplate(), WS_CHILD | WS_VISIBLE, 1));
    dlg.LoadSettings();
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
    ASSERT_NE(view, nullptr);
    hostView->Window()->SetSize(1100, 760);
    // The host is sized first because the module takes over its client area.
    view->Window()->SetSize(hostView->Window()->GetClientSize());
    hostView->Show(true);
    view->Show(true);
    ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));

    // The "Helical/Bevel Angles" edits may be disabled for a spur pair: enable one.
    dlg.GetDlgItem(1066)->EnableWindow(TRUE);
    platform::testing::Settle();
    auto* edit = dynamic_cast<wxTextCtrl*>(view->Widget(1066));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->IsShownOnScreen());
    edit->SetFocus();
    edit->ChangeValue("");
    // Simulated keys go to whichever window has the focus, and X grants focus asynchronously, so
    // typing waits for it.
    platform::testing::WaitFor([&] { return wxWindow::FindFocus() == edit; });
    platform::testing::Settle();

    platform::CountingSoundSink sounds;
    wxUIActionSimulator sim;
    sim.Text("-");
    platform::testing::InputHandled();
    EXPECT_EQ(edit->GetValue(), "");
    sim.Char(WXK_NUMPAD_SUBTRACT);
    platform::testing::WaitFor([&] { return sounds.Count("SystemExclamation") >= 1; });
    platform::testing::InputHandled();
    EXPECT_EQ(edit->GetValue(), "");
    // The total covers both minus keys, so only one of the two refusals may sound.
    EXPECT_EQ(sounds.Count("SystemExclamation"), 1) << "the keypad's minus is refused";
    sim.Text("45.678");
    // The text already reads 45.67 before the final 8 arrives. Waiting for the second sound too
    // ensures that the refused third decimal has been handled.
    platform::testing::WaitFor([&] {
        return edit->GetValue() == "45.67" && sounds.Count("SystemExclamation") >= 2;
    });
    platform::testing::InputHandled();
    EXPECT_EQ(edit->GetValue(), "45.67");
    // The dialog's own copy of the text must follow the widget, since the module reads its values
    // from there.
    EXPECT_EQ(dlg.Control(1066).text, CString("45.67"));
    EXPECT_EQ(sounds.Count("SystemExclamation"), 2);

    // Ctrl+V goes through the edit's own paste: only the numeric prefix, cut
    // to two decimals.
    ASSERT_TRUE(platform::Clipboard().SetText("  12.345abc"));
    // Selects the whole text, so the paste replaces 45.67 instead of being inserted into it.
    edit->SetSelection(-1, -1);
    platform::testing::Settle();
    sim.Char('v', wxMOD_CONTROL);
    platform::testing::WaitFor([&] { return edit->GetValue() == "12.34"; });
    platform::testing::InputHandled();
    EXPECT_EQ(edit->GetValue(), "12.34");
    EXPECT_EQ(dlg.Control(1066).text, CString("12.34"));

    view->Show(false);
    hostView->Show(false);
    // The module dialog belongs to the fixture and outlives the local host, so it is destroyed
    // here, child before parent, while its parent still exists.
    dlg.DestroyWindow();
    hostDlg.DestroyWindow();
    platform::testing::Settle();
}

}  // namespace
