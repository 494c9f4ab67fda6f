#pragma once
// "She Sells Sea Shells by ...": grows a shell from the selected contour (a
// second one morphs in and back) along a logarithmic spiral about the y axis.
// "Preview" draws the sweep's rings in the editing view; "Create" meshes the
// shell into the section's outermost group. Modeless: the document keeps it.
#include "companion/controls/SliderGdiCtrl.h"
#include "companion/document/GeneratorPreview.h"
#include "companion/generators/SeaShell.h"
#include "platform/ui/Dialog.h"

class VCadContour;

class CSeaShells : public CDialogEx, public CGeneratorPreview {
public:
    static constexpr const char* kNoContour = "No Contour Selected";
    enum {
        IDD = 487,
        IDC_TURNS = 1708,
        IDC_HORN_SHELL = 1709,
        IDC_PROBABILITY = 1710,
        IDC_DENSITY = 1711,
        IDC_ROLL_RATE = 1714,
        IDC_MORPHS = 1716,
        IDC_GROWTH_RINGS = 1712,
        IDC_SHAPE_ROLL = 1713,
        IDC_PREVIEW = 1585,
    };

    CSeaShells();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DrawPreview() override;
    void OnPreview();

    CSeaShellSweep m_Sweep;
    VCadContour* m_pSection = nullptr;  // not owned
    int m_bGrowthRings = 0, m_bShapeRoll = 0;
    SliderGdi::CSliderGdiCtrlT<double> m_Turns, m_HornShell, m_Probability, m_Density, m_RollRate,
        m_Morphs;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSlider(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The section (and second shape) from the selection; false, with its
    // message, when there is none or it sits on the spiral's axis.
    bool TakeSection();
    void ReadControls();
};
