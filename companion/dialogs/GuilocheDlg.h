#pragma once
// "Guiloche": the guilloche wizard. Shapes the outer and inner envelopes with
// their modifier levels, previews the line or sine fill in the drawing's
// preview runs on every slider move, and "Next" turns the runs into contours
// and steps in to the next ring. Modeless: the document keeps it and shows it
// again with its values.
#include <vector>

#include "companion/controls/NumericEdit.h"
#include "companion/controls/SliderGdiCtrl.h"
#include "companion/document/GeneratorPreview.h"
#include "companion/generators/Guilloche.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CDrawing;

class CGuilocheDlg : public CDialogEx, public CGeneratorPreview {
public:
    enum {
        IDD = 474,
        IDC_FILL_TYPE = 1662,
        IDC_OUTER_ORDER = 1663,
        IDC_OUTER_ORDER_SPIN = 1664,
        IDC_OUTER_COEFF = 1665,
        IDC_INNER_ORDER = 1666,
        IDC_INNER_ORDER_SPIN = 1667,
        IDC_INNER_COEFF = 1668,
        IDC_LINE_AMPLITUDE = 1670,
        IDC_MAX_RADIUS = 1671,
        IDC_LINE_PHASE = 1672,
        IDC_OUT_BAND = 1673,
        IDC_IN_BAND = 1674,
        IDC_OUTER_PHASE = 1675,
        IDC_INNER_PHASE = 1676,
        IDC_DENSITY_FREQ = 1677,
        IDC_DENSITY_MOD = 1678,
        IDC_SKIP_STYLE = 1679,
        IDC_ENV1_FREQ = 1680,
        IDC_ENV1_AMP = 1681,
        IDC_ENV1_PHASE = 1682,
        IDC_ENV2_FREQ = 1683,
        IDC_ENV2_AMP = 1684,
        IDC_ENV2_PHASE = 1685,
        IDC_LEVEL = 1686,
        IDC_INCLUDE_OUTER = 1687,
        IDC_INCLUDE_INNER = 1688,
        IDC_LEVEL_SPIN = 1642,
        IDC_LINE_FREQ = 1057,
        IDC_PREVIEW = 1623,
        IDC_NEXT = 1624,
        IDC_RESET_ALL = 1585,
    };
    CGuilocheDlg();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void DrawPreview() override {}

    void GeneratePattern();
    void OnPreview();
    void GeneratePreviewA();
    void GeneratePreviewB();
    void OnNext();
    void OnResetAll();

    // The settings the controls hold now.
    GuillocheSettings Settings() const;

    double m_dMaxRadius;
    int m_nOuterOrder = 2, m_nInnerOrder = 4;
    int m_nLevel = 1;
    int m_bIncludeOuter = 0, m_bIncludeInner = 0;
    EnvelopeLevel m_Levels[GuillocheSettings::kLevels];

    SliderGdi::CSliderGdiCtrlT<double> m_OuterCoeff, m_InnerCoeff, m_OutBand, m_InBand,
        m_OuterPhase, m_InnerPhase, m_DensityFreq, m_DensityMod, m_LineFreq, m_LineAmplitude,
        m_LinePhase;
    SliderGdi::CSliderGdiCtrlT<double> m_Env[6];
    CComboBox m_FillType, m_SkipStyle;
    CNumericEdit m_MaxRadiusEdit, m_OuterOrderEdit, m_InnerOrderEdit, m_LevelEdit;

    // The envelope runs of the last generation.
    std::vector<GLPoint> m_OuterRun, m_InnerRun;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnOuterOrderSpin(NMHDR* hdr, LRESULT* result);
    void OnInnerOrderSpin(NMHDR* hdr, LRESULT* result);
    void OnLevelSpin(NMHDR* hdr, LRESULT* result);
    void OnFillChanged(NMHDR* hdr, LRESULT* result);
    void OnEnvelopeChanging(NMHDR* hdr, LRESULT* result);
    void OnEnvelopeEnded(NMHDR* hdr, LRESULT* result);
    // The outer band's slider let the mouse go: the envelopes follow it again.
    void OnOutBandReleased(NMHDR* hdr, LRESULT* result);
    void OnModifierChanging(NMHDR* hdr, LRESULT* result);
    void OnModifierEnded(NMHDR* hdr, LRESULT* result);
    void OnSelectionChanged() { OnPreview(); }
    void OnMaxRadiusKillFocus() { GeneratePattern(); }
    DECLARE_MESSAGE_MAP()

private:
    void StoreModifier(int id);
    void LoadLevel();
    static void StepOrder(int& order, int delta);
};
