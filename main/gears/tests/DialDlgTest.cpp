// The dial dialog remembers the index of the font chosen last, also when it
// is cancelled.
#include "main/gears/DialDlg.h"

#include <gtest/gtest.h>

#include "platform/core/ProfileSettings.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FontNames.h"

namespace {

// Replaces the installed fonts, so the count of four and the indexes in the table hold on any
// machine.
std::vector<CString> FourFonts(bool)
{
    return {"Delta", "Alpha", "Charlie", "Bravo"};
}

TEST(DialDlg, ChosenFontIndexIsStoredAtOnceAndSelectedNextTime)
{
    platform::testing::SandboxHome home;
    // The first two rows expect that no font index is stored yet.
    platform::SettingsStore::Current().DeleteKey();
    const platform::FontNamesFn old = platform::SetFontNamesSource(&FourFonts);

    struct Open {
        int lastFont;  // -2: not stored
        int pick;      // -1: none
        int result;
        int wantSelAtOpen;
        int wantStored;
    };
    // The rows share one store and run in order: -2 leaves it as the row before left it. The first
    // row must therefore store nothing, or the second would not open on font 0.
    const Open opens[] = {
        {-2, -1, IDOK, 0, -2},     // first opening: the first font
        {-2, 2, IDCANCEL, 0, 2},   // the third, then Cancel: kept
        {2, -1, IDOK, 2, 2},       // comes back selected
        {4, -1, IDCANCEL, -1, 4},  // beyond the list: nothing
        {-1, 0, IDOK, -1, 0},
    };
    for (const Open& o : opens) {
        SCOPED_TRACE(testing::Message() << o.lastFont << " pick " << o.pick);
        if (o.lastFont != -2) g_ProfileSettings.SetInt("LastFont", o.lastFont);
        // Neither an index nor the -1 of an empty selection, so a script that never ran shows up
        // as a mismatch.
        int selAtOpen = -3;
        CString text;
        // Registered before DoModal, which runs it while the dialog is open; the locals it
        // captures by reference outlive that call.
        platform::ScriptModal(CDialDlg::IDD, [&](CDialog& d) {
            auto& dlg = static_cast<CDialDlg&>(d);
            selAtOpen = dlg.m_FontList.GetCurSel();
            EXPECT_EQ(dlg.m_FontList.GetCount(), 4);
            if (o.pick >= 0) d.UserSelect(CDialDlg::kFont, o.pick);
            dlg.m_FontList.GetLBText(2, text);
            d.UserClick(o.result);
        });
        CDialDlg dlg;
        EXPECT_EQ(dlg.DoModal(), o.result);
        EXPECT_EQ(selAtOpen, o.wantSelAtOpen);
        EXPECT_EQ(text, CString("Charlie")) << "listed sorted";
        if (o.wantStored == -2)
            EXPECT_FALSE(platform::SettingsStore::Current().Has("Settings", "LastFont"));
        else
            EXPECT_EQ(g_ProfileSettings.GetInt("LastFont", -9), o.wantStored);
    }
    platform::SetFontNamesSource(old);
}

}  // namespace
