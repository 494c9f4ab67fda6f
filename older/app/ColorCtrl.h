#pragma once
// The light and material dialog: three sliders for the red, green and blue of
// one of the mechanism's light colours, chosen by the radio buttons, and two
// for the parts' transparency and shininess. Every change is in effect at once.
#include "platform/ui/Dialog.h"

class CColorCtrl : public CDialog {
public:
    enum { IDD = 126 };
    static constexpr int IDC_RED = 467, IDC_GREEN = 465, IDC_BLUE = 464;
    static constexpr int IDC_TRANSPARENCY = 469, IDC_SHININESS = 468;
    static constexpr int IDC_RED_VALUE = 455, IDC_GREEN_VALUE = 401, IDC_BLUE_VALUE = 362;
    static constexpr int IDC_EMISSION = 489, IDC_SPECULAR = 487, IDC_COLOR = 488;
    static const platform::DialogTemplate& Template();

    explicit CColorCtrl(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // The selected colour into the sliders and the value boxes.
    void LoadComponent();
    void OnComponentChanged();

    // 0 "Emmision" (the diffuse colour), 1 "Specular" (the ambient one), 2
    // "Color" (the specular one).
    int m_component = 0;
    double m_red = 0, m_green = 0, m_blue = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    DECLARE_MESSAGE_MAP()

private:
    float* SelectedColour() const;
    int SliderPos(int id);
};
