#pragma once
// "Global Settings": the program-wide settings the frame reads at start and a
// few the view reads at its first update. Colours, the shader switch, the tips
// flag and the data folder are stored at once; everything else only on OK.
#include "main/app/FrameSettings.h"
#include "main/controls/ColorButton.h"
#include "platform/ui/Dialog.h"

namespace tessarin {

// What the dialog asks of the frame, the view, the panes and the benches.
// Installed by the frame; the default keeps the snap angle in the settings.
class OptionsServices {
public:
    virtual ~OptionsServices() = default;
    // The view's placement snap angle, degrees.
    virtual double SnapAngle();
    virtual void SetSnapAngle(double) {}
    // CModulePane::OpenModule(-1): the open module's values are in the old unit.
    virtual void CloseModule() {}
    // g_bMetric changed: the frame's shaft diameter and current tool follow it.
    virtual void ProgramUnitChanged(bool /*metric*/) {}
    // The 3-axis bench rebuilds its drawing at the next frame.
    virtual void RebuildBench() {}
    // The view takes the new colours and draws again.
    virtual void ColoursChanged() {}
    // The prolog/epilog editor, modal.
    virtual void EditPrologEpilog() {}
};

OptionsServices& OptionsHost();
// Installs a service; null restores the default. Returns the previous one.
OptionsServices* SetOptionsServices(OptionsServices* services);

// A length in one unit taken into the other.
double ConvertLength(double value, bool toMetric);

}  // namespace tessarin

class COptions : public CDialog {
public:
    enum { IDD = 319 };
    COptions();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_Units = 0;  // 0 inches, 1 millimetres
    double m_MinSpoke = 0;
    double m_Slice = 0;
    int m_TipsOn = 1;
    // The chuck direction is kept here until OK, so Cancel leaves g_Home4th alone.
    int m_Home4th = 0;
    double m_Rapid = 0;
    int m_ScrTime = 3;
    int m_FontType = 1;
    int m_AutoInc = 1;
    double m_EnvelopeX = 0;
    double m_EnvelopeY = 0;
    int m_Origin = 0;
    double m_ClampDist = 0;
    double m_Snap = 0;
    // Materials per object type as edited; g_DefaultMaterial takes them on OK.
    int m_Materials[kDefaultMaterialCount] = {};
    // "From", "To", "Tool Screen", "Feed", "Rapid", "Plunge".
    CColorButton m_ColourButtons[6];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

    void OnUnits();
    void OnGearType();
    void OnMaterial();
    void OnColour(UINT id);
    void OnBrowse();
    void OnToggleShader();
    void OnTips();
    void OnPrologEpilog();

private:
    void ShowColour(int id);
    void ShowShaderLabel(int value);
    bool m_bMetricAtOpen = false;
    // The unit the shown lengths are in.
    int m_ShownUnits = 0;
};
