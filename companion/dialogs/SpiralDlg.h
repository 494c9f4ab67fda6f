#pragma once
// "Spiral": the spiral tool's growth ratio, initial radius and attenuation.
// Ratio and radius are kept in the settings; the attenuation starts at 0 on
// every opening. Only OK keeps anything.
#include "companion/controls/NumericEdit.h"
#include "platform/ui/Dialog.h"

class CSpiralDlg : public CDialog {
public:
    enum {
        IDD = 406,
        IDC_RATIO = 1050,
        IDC_INITIAL = 1055,
        IDC_ATTENUATION = 1059,
        IDC_GOLDEN = 1585,
    };
    static constexpr double kGolden = 1.6180339887;

    CSpiralDlg();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnGoldenSpiral();

    double m_dRatio = 1.01;
    double m_dInitial = 0.0;
    double m_dAttenuation = 1.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CNumericEdit m_RatioEdit, m_InitialEdit;
};
