#pragma once
// "Round Gear Calculator" (dialog 340): the module that gives a pair the shaft
// distance or the wheel diameter the user asks for. The caller sets the three
// values, runs it modally and reads the module back.
#include "platform/ui/Dialog.h"

class CCaclDlg : public CDialog {
public:
    enum { IDD = 340 };
    explicit CCaclDlg(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    // True when the dialog is to close.
    bool ForCentreDistance();
    bool ForWheelDiameter();

    double m_CentreDistance = 0.0;  // current unit
    double m_WheelRadius = 0.0;     // current unit, the wheel's tip radius
    double m_Module = 0.0;          // millimetres
    int m_nChoice = 0;              // 0 shaft distance, 1 wheel diameter

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Offers the module for the scale b / a; true when the dialog is to close.
    bool OfferScale(double a, double b);
};
