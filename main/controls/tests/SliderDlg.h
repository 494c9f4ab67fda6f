#pragma once
// A dialog whose trackbar 2401 the slider takes over, keeping the codes it
// is sent. Included by one file of each test program (it holds the map).
#include <vector>

#include "main/controls/SliderGdiCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace slidertest {

inline const platform::DialogTemplate& SliderTemplate()
{
    static const platform::DialogTemplate t{9305,
                                            "Slider",
                                            {
                                                {2401, platform::Ctl::Slider, "Level"},
                                                {IDOK, platform::Ctl::Button, "OK"},
                                            }};
    return t;
}

class SliderDlg : public CDialog {
public:
    SliderDlg() : CDialog(SliderTemplate()) {}
    CSliderGdiCtrlT<double> m_Slider;
    std::vector<UINT> m_Codes;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 2401, m_Slider); }
    void OnCode(NMHDR* h, LRESULT*) { m_Codes.push_back(h->code); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SliderDlg, CDialog)
ON_NOTIFY(5, 2401, &SliderDlg::OnCode)
ON_NOTIFY(4, 2401, &SliderDlg::OnCode)
END_MESSAGE_MAP()

}  // namespace slidertest
