#pragma once
// The "Ratchets" designer: a plain ratchet wheel, or an escape wheel with a
// Graham dead-beat anchor or a grasshopper frame. The wheel's numbers live
// on the ribbon's category; the page holds the pallets' values.
#include <functional>
#include <memory>

#include "older/app/Designer.h"
#include "older/dialogs/PalletBuilders.h"
#include "older/engine/GearProfile.h"
#include "platform/ui/Wnd.h"

class CRatchetBar : public CWnd {
public:
    enum { IDD = 133 };
    static const platform::DialogTemplate& Template();

    CRatchetBar();
    ~CRatchetBar() override;
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog();

    void Generate();
    void NudgeRotation(int direction);
    void AnimateStep();
    void OnActivateDesigner();
    void ApplySettings();
    void AddGearToProject();
    void OnSetDefaults();
    void OnPalletType();

    double pitchValue = 5.0;
    int teeth = 30;
    double pressureAngle = 20.0;
    int metric = 1;
    double witnessRatio = 0.1;
    double undercutRatio = 0.1;
    double radialRatio = 1.5;
    double depthRatio = 1.0;
    int recoil = 0;
    int direction = 0;
    int escapement = 0;
    double shaftDiameter = 5.0;
    GearProfile wheel;
    GrahamPalletRecord graham;
    GrasshopperRecord grasshopper;
    double grahamSpan = 7.5;
    double dropLock = 1.5;
    double grahamShaft = 2.0;
    double grahamBoss = 1.0;
    int palletType = 0;
    double grasshopperSpan = 8.0;
    double grasshopperShaft = 5.0;
    double grasshopperBoss = 1.0;
    double pendulumArc = 12.0;
    double armRatio = 0.45;
    double palletRadius = 0.0;
    COLORREF backgroundTop = RGB(128, 128, 128);
    COLORREF backgroundBottom = 0xE0D5D5;
    COLORREF backgroundAccent = 0xFFA0D0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void ExchangeRibbon(bool save);
    void LayOutPane();
    void EnablePalletEdits();
};

extern CRatchetBar* g_pRatchetBar;
// Reverses the plain ratchet's preview swing; set when the program starts.
extern bool g_ratchetBounce;

namespace tessarina {

struct RatchetHooks {
    std::function<void()> shrinkPane;
    std::function<void()> restorePane;
    std::function<void()> showProjectTab;
};
RatchetHooks& RatchetFrame();

// The page as the frame holds designer number 5.
std::unique_ptr<Designer> MakeRatchetDesigner(CWnd* parent);

}  // namespace tessarina
