#pragma once
// The older program's ribbon: the project category and one category per gear
// designer; the active category's number is the program's designer number.
// The designers read their parameters from the edits, check boxes and combo
// box kept here.
#include <array>
#include <map>
#include <utility>

#include "platform/ui/RibbonBar.h"

constexpr UINT ID_PROGRESS_BAR = 32817;
constexpr UINT ID_SPEED_SLIDER = 32850;
constexpr UINT ID_MASTER_RPM = 32849;
constexpr UINT ID_ANGLE_SLIDER = 32806;
constexpr UINT ID_PERIODIC_ANGLE = 32805;
constexpr UINT ID_PROGRAM_SETTINGS = 32821;
constexpr UINT ID_HELP_FILE = 32890;
constexpr UINT ID_ROTATE = 32845;
constexpr UINT ID_SHAFT_DIAMETER = 32836;
constexpr UINT ID_SPOKES_ON = 32851;
constexpr UINT ID_LIGHT_CONTROLS = 370;
constexpr UINT ID_SPOKE_TYPE = 32852;

class CProjectBar : public CMFCRibbonBar {
public:
    // The categories in ribbon order; the first eight are designer numbers
    // 0 to 7 as their names say, the last has no number.
    static constexpr int kCategories = 9;
    // The index of "Spoke Panel / Diags" among the categories kept here.
    static constexpr int kDecorationCategory = 8;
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
    // By designer number, kDecorationCategory for "Spoke Panel / Diags".
    CMFCRibbonCategory* DesignerCategory(int number) const;

    // The kept controls of a category (designer number or
    // kDecorationCategory) by command id; null when it has none of that kind.
    // Ids shared by several categories (the shaft edit, the spokes check box)
    // are one control per category.
    CMFCRibbonEdit* GetEdit(int category, UINT id) const;
    CMFCRibbonCheckBox* GetCheck(int category, UINT id) const;
    CMFCRibbonComboBox* GetCombo(int category, UINT id) const;

    CMFCRibbonApplicationButton m_MainButton;
    CMFCRibbonProgressBar* m_pProgress = nullptr;
    CMFCRibbonSlider* m_pSpeedSlider = nullptr;
    CMFCRibbonSlider* m_pAngleSlider = nullptr;
    CMFCRibbonEdit* m_pMasterRpm = nullptr;
    CMFCRibbonEdit* m_pPeriodicAngle = nullptr;

    // One row of a category's table.
    enum class Row { Large, Small, Check, Edit, Combo, Slider };
    struct Control {
        // A new panel starts where a name is given; null continues the last.
        const char* panel;
        Row kind;
        UINT id;
        const char* label;
        int width = 50;                 // edits, combo box and sliders
        int low = 0, high = 0;          // a spin (edits) or a range (sliders); none when equal
        const char* initial = nullptr;  // edits' text, the combo box's items
        int position = 0;               // sliders; the combo box's selection
    };

private:
    CMFCRibbonCategory* Add(int index);
    template <size_t N>
    void Fill(int index, const std::array<Control, N>& rows);
    // By designer number 0..7, then "Spoke Panel / Diags".
    std::array<CMFCRibbonCategory*, kCategories> m_categories{};
    std::map<std::pair<int, UINT>, CMFCRibbonBaseElement*> m_kept;
};
