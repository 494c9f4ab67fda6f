#pragma once
// A combo box of the installed fonts' names, filled when it is bound to its
// control; a combo with the sort style shows them sorted.
#include <vector>

#include "platform/ui/Controls.h"

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;

class CFontNameCombo : public CComboBox {
public:
    CFontNameCombo() = default;
    void PreSubclassWindow() override;

    // ANSI_CHARSET lists the fonts that cover basic Latin, DEFAULT_CHARSET all.
    BYTE m_CharSet = ANSI_CHARSET;
    // The names found, in the font library's order.
    std::vector<CString> m_Names;

private:
    void Fill();
};
