// The font combo: every name the font library reports, sorted by a sorting
// combo, built once per window.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/controls/FontNameCombo.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FontNames.h"

namespace {

using platform::Ctl;

std::vector<CString> g_fonts;
bool g_askedLatin = false;
// Stands in for the font library: it notes which filter the caller asked for and returns a copy of
// g_fonts as it is at that moment, so a name added later shows up in the next query.
std::vector<CString> Scripted(bool latinOnly)
{
    g_askedLatin = latinOnly;
    return g_fonts;
}

// Puts Scripted in place for one test and hands the previous source back on destruction, so it
// must be declared before the dialogs that fill their combos from it.
class ScriptedFonts {
public:
    explicit ScriptedFonts(std::vector<CString> names)
    {
        g_fonts = std::move(names);
        m_old = platform::SetFontNamesSource(&Scripted);
    }
    ~ScriptedFonts() { platform::SetFontNamesSource(m_old); }

private:
    platform::FontNamesFn m_old;
};

const platform::DialogTemplate& FontsTemplate()
{
    static const platform::DialogTemplate t{
        9304,
        "Fonts",
        {
            {2301, Ctl::ComboBox, "Sorted", "", 0, CBS_DROPDOWN | CBS_SORT},
            {2302, Ctl::ComboBox, "Plain", "", 0, CBS_DROPDOWNLIST},
        }};
    return t;
}

class FontsDlg : public CDialog {
public:
    FontsDlg() : CDialog(FontsTemplate()) {}
    CFontNameCombo m_Sorted, m_Plain;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 2301, m_Sorted);
        DDX_Control(pDX, 2302, m_Plain);
    }
};

std::vector<CString> Items(const CComboBox& c)
{
    std::vector<CString> r;
    for (int i = 0; i < c.GetCount(); ++i) {
        CString t;
        c.GetLBText(i, t);
        r.push_back(t);
    }
    return r;
}

TEST(FontNameCombo, ListsEveryReportedNameSortedOnlyByASortingCombo)
{
    ScriptedFonts fonts({"Zeta Sans", "alpha Serif", "Mono", "Alpha Serif", "Mono"});
    FontsDlg dlg;
    ASSERT_TRUE(dlg.Create(FontsTemplate()));
    EXPECT_TRUE(g_askedLatin) << "basic Latin fonts by default";
    // The order ignores case: "alpha Serif" and "Alpha Serif" compare equal and stay as reported,
    // ahead of "Mono". The doubled "Mono" is kept, not merged.
    const std::vector<CString> sorted{"alpha Serif", "Alpha Serif", "Mono", "Mono", "Zeta Sans"};
    EXPECT_EQ(Items(dlg.m_Sorted), sorted);
    EXPECT_EQ(Items(dlg.m_Plain), g_fonts);
    EXPECT_EQ(dlg.m_Sorted.GetCurSel(), CB_ERR);

    // Fonts installed later appear in the next window only.
    g_fonts.push_back("Beta");
    // Runs DoDataExchange a second time on attached combos. The count stays 5 although the source
    // now has 6 names, so the refill must not happen here.
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.m_Sorted.GetCount(), 5);
    FontsDlg next;
    ASSERT_TRUE(next.Create(FontsTemplate()));
    EXPECT_EQ(next.m_Sorted.GetCount(), 6);
}

TEST(FontNameCombo, FontconfigReportsTheInstalledDejaVu)
{
    const auto latin = platform::InstalledFontNames(true);
    const auto all = platform::InstalledFontNames(false);
    EXPECT_NE(std::find(latin.begin(), latin.end(), CString("DejaVu Sans")), latin.end());
    // Dropping the Latin filter can add names but not remove them.
    EXPECT_GE(all.size(), latin.size());
}

}  // namespace
