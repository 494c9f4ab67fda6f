#include "main/controls/FontNameCombo.h"

#include <algorithm>

#include "platform/ui/FontNames.h"

void CFontNameCombo::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    Fill();
}

void CFontNameCombo::Fill()
{
    m_Names = platform::InstalledFontNames(m_CharSet == ANSI_CHARSET);
    if (!Attached()) return;
    // All names in one step: a long font list would otherwise refresh the
    // toolkit's combo once per name.
    platform::ControlState& s = St();
    s.items = m_Names;
    if (s.spec.style & CBS_SORT)
        std::stable_sort(s.items.begin(), s.items.end(),
                         [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    s.itemData.assign(s.items.size(), 0);
    s.sel = -1;
    Changed();
}
