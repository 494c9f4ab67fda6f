#pragma once
// The older program's ribbon: the project category and one category per gear
// designer; the active category's number is the program's designer number.
#include <array>

#include "platform/ui/RibbonBar.h"

constexpr UINT ID_PROGRESS_BAR = 32817;
constexpr UINT ID_SPEED_SLIDER = 32850;
constexpr UINT ID_MASTER_RPM = 32849;
constexpr UINT ID_ANGLE_SLIDER = 32806;
constexpr UINT ID_PERIODIC_ANGLE = 32805;
constexpr UINT ID_PROGRAM_SETTINGS = 32821;
constexpr UINT ID_HELP_FILE = 32890;

class CProjectBar : public CMFCRibbonBar {
public:
    // The categories in ribbon order; the first eight are designer numbers
    // 0 to 7 as their names say, the last has no number.
    static constexpr int kCategories = 9;
    static const char* CategoryName(int index);

    void BuildProjectCategory();
    void BuildSpurCategory();
    void BuildLanternCategory();
    void BuildEllipticalCategory();
    void BuildImaginaryCategory();
    void BuildRatchetCategory();
    void BuildGtaCategory();
    void BuildPlatesCategory();
    void BuildDecorationCategory();
    // Every builder in order, once.
    void BuildAll();

    // 0 to 7, or -1 while "Spoke Panel / Diags" is in front.
    int GetActiveDesigner() const;
    // 1 to 7 that designer's category, anything else the project's; the
    // category already in front is left alone.
    void ActivateDesigner(int number);
    CMFCRibbonCategory* DesignerCategory(int number) const;

    CMFCRibbonApplicationButton m_MainButton;
    CMFCRibbonProgressBar* m_pProgress = nullptr;
    CMFCRibbonSlider* m_pSpeedSlider = nullptr;
    CMFCRibbonSlider* m_pAngleSlider = nullptr;
    CMFCRibbonEdit* m_pMasterRpm = nullptr;
    CMFCRibbonEdit* m_pPeriodicAngle = nullptr;

private:
    CMFCRibbonCategory* Add(int index);
    // By designer number 0..7, then "Spoke Panel / Diags".
    std::array<CMFCRibbonCategory*, kCategories> m_categories{};
};
