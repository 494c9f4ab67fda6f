#pragma once
// "Suggest Gears to fit Distance": tooth pairs near a wanted ratio and the
// pitch value that fits them between two shafts.
#include <vector>

#include "platform/ui/Dialog.h"

class Suggest : public CDialog {
public:
    enum {
        IDD = 291,
        IDC_DISTANCE = 573,
        IDC_RATIO = 568,
        IDC_BACKLASH = 571,
        IDC_LIST = 575,
    };
    struct Suggestion {
        int wheelTeeth;
        int pinionTeeth;
        double pitchValue;
    };
    Suggest();
    static const platform::DialogTemplate& Template();

    double distance = 0;
    double ratio = 1.0;
    double backlash = 0;
    bool m_metric = true;
    std::vector<Suggestion> m_suggestions;  // in list order

    BOOL OnInitDialog() override;
    void OnRatioChanged();
    void OnBacklashChanged();
    void FillSuggestions();
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    double m_lastRatio = 1.0;
    double m_lastBacklash = 0;
};
