#pragma once
// "Slot Wizard": the ring of circular slots the "Circular Slots." command
// builds. The caller fills in the centre; count, sweep, width and radius are
// kept in the settings, width and radius per unit.
#include "companion/controls/NumericEdit.h"
#include "platform/ui/Dialog.h"

class CSlotDlg : public CDialog {
public:
    enum {
        IDD = 419,
        IDC_UNITS = 1003,
        IDC_WIDTH = 1008,
        IDC_RADIUS = 1011,
        IDC_CENTRE_Y = 1014,
        IDC_CENTRE_X = 1049,
        IDC_COUNT = 1600,
        IDC_SWEEP = 1601,
    };
    CSlotDlg();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;

    double m_dCentreX = 0.0, m_dCentreY = 0.0;
    int m_nSlots = 0;
    double m_dSweep = 0.0;
    double m_dWidth = 0.0;
    double m_dRadius = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CNumericEdit m_XEdit, m_YEdit, m_CountEdit, m_SweepEdit, m_WidthEdit, m_RadiusEdit;
};
