#pragma once
// "Dial Maker" (dialog 383): a dial face's font, graduations, numbering and
// message line. Only the font has behaviour: the installed fonts are offered
// and the index of the one chosen last comes back on the next opening.
#include "main/controls/FontNameCombo.h"
#include "platform/ui/Dialog.h"

class CDialDlg : public CDialog {
public:
    enum { IDD = 383 };
    enum { kFont = 1344 };
    explicit CDialDlg(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;

    CFontNameCombo m_FontList;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChangeFont();
    DECLARE_MESSAGE_MAP()
};
