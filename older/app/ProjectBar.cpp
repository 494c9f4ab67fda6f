/*
 * Builds the ribbon from tables of rows, one table per category, and answers which designer a
 * category stands for. Each Build method hands its table to Fill, which makes the panels and
 * controls and files the edits, check boxes and combos in m_kept. Categories sit in m_categories
 * under their designer number, so lookups do not depend on the order of the tabs. BuildAll has to
 * run before the lookups have anything to return.
 */
#include "older/app/ProjectBar.h"

namespace {
// Ribbon order differs from designer numbering: "GTA" (7) is built before
// "Plateing" (6).
constexpr const char* kNames[CProjectBar::kCategories] = {
    "Project Ctrl",     "Spur Gears", "Lantern", "Elliptical",         "Imaginary",
    "Ratchets/Gadgets", "Plateing",   "GTA",     "Spoke Panel / Diags"};
}  // namespace

// An index outside the table gives an empty text rather than null.
const char* CProjectBar::CategoryName(int index)
{
    return index >= 0 && index < kCategories ? kNames[index] : "";
}

// The index must be valid here, as it is used unchecked for both the name and the slot.
CMFCRibbonCategory* CProjectBar::Add(int index)
{
    CMFCRibbonCategory* c = AddCategory(kNames[index], 104, 103);
    m_categories[static_cast<size_t>(index)] = c;
    return c;
}

namespace {
using Row = CProjectBar::Row;
using C = CProjectBar::Control;
}  // namespace

// Turns rows into ribbon elements in table order. A row that names a panel opens it, and rows with
// a null panel join the one opened last.
template <size_t N>
void CProjectBar::Fill(int index, const std::array<Control, N>& rows)
{
    CMFCRibbonCategory* category = Add(index);
    CMFCRibbonPanel* panel = nullptr;
    // Counts pictures within the category. Large and small buttons take the next number, while
    // other controls take none, so inserting or moving a button row shifts the picture of every
    // button after it.
    int image = 0;
    for (const Control& r : rows) {
        // A table whose first row names no panel still gets one, with an empty title.
        if (r.panel || !panel) panel = category->AddPanel(r.panel ? r.panel : "");
        CMFCRibbonBaseElement* e = nullptr;
        switch (r.kind) {
            case Row::Large: {
                auto* b = new CMFCRibbonButton(r.id, r.label, image, image);
                b->SetAlwaysLargeImage();
                e = b;
                ++image;
                break;
            }
            case Row::Small:
                e = new CMFCRibbonButton(r.id, r.label, image++);
                break;
            case Row::Check:
                e = new CMFCRibbonCheckBox(r.id, r.label);
                break;
            case Row::Edit: {
                auto* edit = new CMFCRibbonEdit(r.id, r.width, r.label);
                // Equal limits mean no spin buttons; rows that leave both at 0 get a plain edit.
                if (r.low != r.high) edit->EnableSpinButtons(r.low, r.high);
                if (r.initial) edit->SetEditText(r.initial);
                e = edit;
                break;
            }
            case Row::Combo: {
                auto* combo = new CMFCRibbonComboBox(r.id, FALSE, r.width, r.label);
                // The items stand in one text, separated by '|'.
                CString items = r.initial ? r.initial : "";
                // Takes one item off the front per pass. "Taper|Foam" adds "Taper" and leaves
                // "Foam"; the next search finds no separator, adds "Foam" and empties the text,
                // which ends the loop.
                for (int pos = 0; !items.IsEmpty();) {
                    pos = items.Find('|');
                    combo->AddItem(pos < 0 ? items.GetString() : items.Left(pos).GetString());
                    items = pos < 0 ? CString() : items.Mid(pos + 1);
                }
                // The position counts from 0, so the spoke type row's 2 selects "Circle2".
                combo->SelectItem(r.position);
                e = combo;
                break;
            }
            case Row::Slider: {
                auto* slider = new CMFCRibbonSlider(r.id, r.width);
                slider->SetZoomButtons();
                slider->SetRange(r.low, r.high);
                slider->SetPos(r.position);
                e = slider;
                break;
            }
        }
        panel->Add(e);
        // The key needs the category as well as the id, because the same id, such as
        // ID_SHAFT_DIAMETER or ID_SPOKES_ON, stands for a separate control in several categories.
        // Buttons and sliders are not kept.
        if (r.kind == Row::Edit || r.kind == Row::Check || r.kind == Row::Combo)
            m_kept[{index, r.id}] = e;
    }
}

// Sets up the parts outside the categories first (application button, file menu, quick access, the
// buttons and progress bar beside the tabs), then the project's own rows.
void CProjectBar::BuildProjectCategory()
{
    m_MainButton.SetImage(106);
    m_MainButton.SetText("\nf");
    m_MainButton.SetToolTipText("File");
    SetApplicationButton(&m_MainButton, CSize(45, 45));
    CMFCRibbonMainPanel* main = AddMainCategory("File", 102, 101);
    main->Add(new CMFCRibbonButton(57600, "&New", 0, 0));
    main->Add(new CMFCRibbonButton(57601, "&Open...", 1, 1));
    main->Add(new CMFCRibbonButton(57603, "&Save", 2, 2));
    main->Add(new CMFCRibbonButton(57604, "Save &As...", 3, 3));
    main->Add(new CMFCRibbonButton(ID_HELP_FILE, "Show Help File", 4, 4));
    main->AddSeparator();
    main->Add(new CMFCRibbonButton(57602, "&Close", 5, 5));
    main->AddToBottom(new CMFCRibbonMainPanelButton(57665, "E&xit", 15));
    // These are the ids of New, Open and Save from the menu above, so the quick access buttons
    // send the same commands.
    SetQuickAccessCommands({57600, 57601, 57603});
    auto* settings = new CMFCRibbonButton(ID_PROGRAM_SETTINGS, "\na", 6);
    settings->SetToolTipText("Program Settings and defaults");
    AddToTabs(settings);
    auto* about = new CMFCRibbonButton(57664, "\na", 0);
    about->SetToolTipText("About");
    AddToTabs(about);
    m_pProgress = new CMFCRibbonProgressBar(ID_PROGRESS_BAR, 500, 10);
    // Whoever reports progress through m_pProgress must scale to 0 to 750, not to a percentage.
    m_pProgress->SetRange(0, 750);
    m_pProgress->SetPos(0);
    AddToTabs(m_pProgress);

    // Columns are panel, kind, id, label, width, low, high, initial text and position. The speed
    // slider, for example, is 50 wide, runs from 1 to 100 and starts at 1. The array size has to
    // equal the number of rows: with a larger size Fill would also go through blank rows at the
    // end.
    static const std::array<Control, 18> rows{{
        {"Rotate on/off", Row::Check, 32844, "Reverse"},
        {nullptr, Row::Slider, ID_SPEED_SLIDER, "", 50, 1, 100, nullptr, 1},
        {nullptr, Row::Edit, ID_MASTER_RPM, "Master RPM", 25, 0, 0, "1"},
        {nullptr, Row::Large, ID_ROTATE, "Rotate on/off"},
        {nullptr, Row::Large, 32843, "CCW Step"},
        {nullptr, Row::Large, 32841, "CW Step"},
        {nullptr, Row::Check, 32842, "Periodic"},
        {nullptr, Row::Slider, ID_ANGLE_SLIDER, "", 50, 1, 360, nullptr, 90},
        {nullptr, Row::Edit, ID_PERIODIC_ANGLE, "Periodic Ang", 25, 0, 0, "90"},
        {"Media", Row::Large, 32827, "Record AVI"},
        {nullptr, Row::Large, 617, "Take Snapshot"},
        {"ViewPoints", Row::Small, 32794, "Front"},
        {nullptr, Row::Small, 32773, "Back"},
        {nullptr, Row::Small, 32798, "Left"},
        {nullptr, Row::Small, 32868, "Top"},
        {nullptr, Row::Small, 32807, "ISO"},
        {nullptr, Row::Small, 32847, "Solid/Wire"},
        {"Outputs", Row::Large, 32804, "Output Manager"},
    }};
    Fill(0, rows);
    // Sliders are not in m_kept, so they are searched for by id, which works only after Fill has
    // added them. A failed search leaves the pointer null, and AnimateActiveDesigner tests for
    // that.
    m_pSpeedSlider = dynamic_cast<CMFCRibbonSlider*>(FindByID(ID_SPEED_SLIDER, FALSE));
    m_pAngleSlider = dynamic_cast<CMFCRibbonSlider*>(FindByID(ID_ANGLE_SLIDER, FALSE));
    // The two edits show the sliders' starting values, 1 and 90; the texts and positions in the
    // rows must be changed together.
    m_pMasterRpm = GetEdit(0, ID_MASTER_RPM);
    m_pPeriodicAngle = GetEdit(0, ID_PERIODIC_ANGLE);
}

// Shift, Stub and Width appear twice with the same labels, so code must tell the two sets apart by
// id: 32838, 32856 and 32884 come first, then 32839, 32857 and 32885.
void CProjectBar::BuildSpurCategory()
{
    static const std::array<Control, 19> rows{{
        {"Create Gears", Row::Large, 32772, "Create Wheel"},
        {nullptr, Row::Large, 32771, "Create Pinion"},
        {nullptr, Row::Small, 32828, "Regenerate"},
        {nullptr, Row::Small, ID_ROTATE, "Rotate"},
        {nullptr, Row::Small, 32800, "Library"},
        {"Gear Spec", Row::Edit, 32789, "Module"},
        {nullptr, Row::Edit, 32815, "P Angle"},
        {"Tooth Count", Row::Edit, 32862, "Wheel Teeth", 50, 4, 1000},
        {nullptr, Row::Edit, 32866, "Pinion Teeth", 50, 4, 1000},
        {nullptr, Row::Check, 32853, "Wheel Internal"},
        {"Shaft Diameter", Row::Edit, ID_SHAFT_DIAMETER, "Shaft Dia."},
        {nullptr, Row::Check, ID_SPOKES_ON, " Spokes ON"},
        {"Wheel -Tooth Modifications- Pinion", Row::Edit, 32838, "Shift"},
        {nullptr, Row::Edit, 32856, "Stub"},
        {nullptr, Row::Edit, 32884, "Width"},
        {nullptr, Row::Edit, 32839, "Shift"},
        {nullptr, Row::Edit, 32857, "Stub"},
        {nullptr, Row::Edit, 32885, "Width"},
        {nullptr, Row::Small, 32840, "Defaults"},
    }};
    Fill(1, rows);
}

// The create, regenerate and rotate buttons carry the same ids as in the other gear categories, so
// a handler needs GetActiveDesigner to know whose gear is meant. The module and tooth count edits
// have ids of their own.
void CProjectBar::BuildLanternCategory()
{
    static const std::array<Control, 12> rows{{
        {"Create Gears", Row::Large, 32772, "Create Wheel"},
        {nullptr, Row::Large, 32771, "Create Pinion"},
        {nullptr, Row::Large, 32828, "Regenerate"},
        {nullptr, Row::Large, ID_ROTATE, "Rotate on/off"},
        {"Gear Spec", Row::Edit, 32787, "Module"},
        {"Tooth Count", Row::Edit, 32860, "Cage Teeth", 50, 4, 1000},
        {nullptr, Row::Edit, 32865, "Pinion Teeth", 50, 4, 1000},
        {"Diameters", Row::Check, ID_SPOKES_ON, " Spokes ON"},
        {nullptr, Row::Check, 32809, "Intern Lantern"},
        {nullptr, Row::Check, 32775, "Intern Pinion"},
        {nullptr, Row::Edit, ID_SHAFT_DIAMETER, "Shaft Dia."},
        {nullptr, Row::Edit, 32808, "Pins Dia."},
    }};
    Fill(2, rows);
}

// Tooth counts spin from 4 to 1000 and both orders from 1 to 50. "Max Pressure" starts at 0 and
// has no spin buttons, since its limits are equal.
void CProjectBar::BuildEllipticalCategory()
{
    static const std::array<Control, 13> rows{{
        {"Create Gears", Row::Large, 32772, "Create Wheel"},
        {nullptr, Row::Large, 32771, "Create Pinion"},
        {nullptr, Row::Large, 32828, "Regenerate"},
        {nullptr, Row::Large, ID_ROTATE, "Rotate on/off"},
        {"Gear Spec", Row::Edit, 32786, "Module"},
        {nullptr, Row::Edit, 32812, "P Angle"},
        {nullptr, Row::Edit, 32802, "Max Pressure", 50, 0, 0, "0"},
        {"Tooth Count", Row::Edit, 32859, "Wheel Teeth", 50, 4, 1000},
        {nullptr, Row::Edit, 32792, "Wheel Order", 45, 1, 50},
        {nullptr, Row::Edit, 32793, "Pinion Order", 45, 1, 50},
        {nullptr, Row::Edit, 32791, "Eccent."},
        {"Shaft Size", Row::Edit, ID_SHAFT_DIAMETER, "Diameter"},
        {nullptr, Row::Check, ID_SPOKES_ON, " Spokes ON"},
    }};
    Fill(3, rows);
}

// Id 32828, labelled "Regenerate" in the other gear categories, reads "Random Master" here but
// sends the same command. "Make Pinion" (32795) is separate from "Create Pinion" (32771).
void CProjectBar::BuildImaginaryCategory()
{
    static const std::array<Control, 9> rows{{
        {"Create Gears", Row::Large, 32772, "Create Wheel"},
        {nullptr, Row::Large, 32771, "Create Pinion"},
        {nullptr, Row::Large, 32828, "Random Master"},
        {nullptr, Row::Large, 32795, "Make Pinion"},
        {nullptr, Row::Large, ID_ROTATE, "Rotate on/off"},
        {"Equiv Gear Spec", Row::Edit, 32790, "Module"},
        {nullptr, Row::Edit, 32863, "Wheel Teeth", 50, 4, 1000},
        {"Shaft/Order", Row::Edit, ID_SHAFT_DIAMETER, "Shaft Dia."},
        {nullptr, Row::Edit, 32871, "Pinion Order", 50, 1, 10},
    }};
    Fill(4, rows);
}

// There is no button with id 32771 here, in step with AddPinionOfDesigner, which ignores designer
// 5.
void CProjectBar::BuildRatchetCategory()
{
    static const std::array<Control, 17> rows{{
        {"Create Gears", Row::Large, 32772, "Create Ratchet"},
        {nullptr, Row::Large, 32828, "Regenerate"},
        {nullptr, Row::Large, ID_ROTATE, "Rotate on/off"},
        {"Gear Spec", Row::Edit, 32788, "Module"},
        {nullptr, Row::Edit, 32861, "Ratchet Teeth", 50, 4, 1000},
        {"Shaft Size", Row::Edit, ID_SHAFT_DIAMETER, "Diameter"},
        {nullptr, Row::Check, ID_SPOKES_ON, " Spokes ON"},
        {"Tooth Control", Row::Edit, 32886, "Witness Ratio"},
        {nullptr, Row::Edit, 32870, "Undercut Ratio"},
        {nullptr, Row::Edit, 32822, "Radial Ratio"},
        {nullptr, Row::Edit, 32780, "Depth Ratio"},
        {nullptr, Row::Check, 32825, "Recoil"},
        {nullptr, Row::Check, 32823, "CCW"},
        {nullptr, Row::Check, 611, "Escapement"},
        {"Gadgets", Row::Large, 352, "Add Clock Hand"},
        {nullptr, Row::Large, 353, "Add Crank Handle"},
        {nullptr, Row::Large, 612, "Add Pendulum"},
    }};
    Fill(5, rows);
}

// Fills slot 7, the designer's number, although the tab is added before that of slot 6.
void CProjectBar::BuildGtaCategory()
{
    static const std::array<Control, 9> rows{{
        {"Create Gears", Row::Large, 32772, "Create Wheel"},
        {nullptr, Row::Large, 32771, "Create Pinion"},
        {nullptr, Row::Large, ID_ROTATE, "Rotate on/off"},
        {"Gear Spec", Row::Small, 32828, "Regenerate"},
        {nullptr, Row::Edit, 624, "Module"},
        {nullptr, Row::Edit, 622, "Teeth", 50, 4, 1000},
        {nullptr, Row::Edit, 623, "P Angle"},
        {"Shaft", Row::Check, ID_SPOKES_ON, " Spokes ON"},
        {nullptr, Row::Edit, ID_SHAFT_DIAMETER, "Shaft Dia."},
    }};
    Fill(7, rows);
}

// Holds only buttons, so nothing lands in m_kept and GetEdit, GetCheck and GetCombo return null
// for category 6. The view buttons reuse the project category's ids.
void CProjectBar::BuildPlatesCategory()
{
    static const std::array<Control, 7> rows{{
        {"Plate Control", Row::Large, 618, "Get From Project"},
        {nullptr, Row::Large, 620, "Regenerate"},
        {"ViewPoints", Row::Small, 32794, "Front"},
        {nullptr, Row::Small, 32798, "Left"},
        {nullptr, Row::Small, 32868, "Top"},
        {nullptr, Row::Small, 32847, "Solid/Wire"},
        // The light and material dialog, otherwise only on the project tree.
        {"Lighting", Row::Small, ID_LIGHT_CONTROLS, "Lights"},
    }};
    Fill(6, rows);
}

// The spoke check box shares its id with those in the gear categories but is a control of its own,
// so GetCheck must be asked with this category to reach it. The three ratio edits spin from 2 to
// 25 and start at 10.
void CProjectBar::BuildDecorationCategory()
{
    static const std::array<Control, 10> rows{{
        {"Diagnostic Aids", Row::Check, 32783, "Root Circle Display"},
        {nullptr, Row::Check, 32781, "Base Circle"},
        {nullptr, Row::Check, 32782, "Pitch Circle"},
        {nullptr, Row::Check, 32784, "Tip Circle"},
        {"Spoke Panel / Diags", Row::Check, ID_SPOKES_ON, " Spokes ON"},
        {nullptr, Row::Combo, ID_SPOKE_TYPE, "Spoke Type", 50, 0, 0,
         "Standard|Circle1|Circle2|Triangle|Damper|Straight|Taper|Curved|Foam", 2},
        {nullptr, Row::Edit, 32803, "Spoke #", 50, 2, 20, "4"},
        {nullptr, Row::Edit, 32831, "Rim Ratio", 50, 2, 25, "10"},
        {nullptr, Row::Edit, 32799, "Leg Ratio", 50, 2, 25, "10"},
        {nullptr, Row::Edit, 609, "Boss Ratio", 50, 2, 25, "10"},
    }};
    Fill(kDecorationCategory, rows);
}

// The order of calls is the order of the tabs. A second run would add every category again and
// point m_categories and m_kept at the new set.
void CProjectBar::BuildAll()
{
    BuildProjectCategory();
    BuildSpurCategory();
    BuildLanternCategory();
    BuildEllipticalCategory();
    BuildImaginaryCategory();
    BuildRatchetCategory();
    BuildGtaCategory();
    BuildPlatesCategory();
    BuildDecorationCategory();
}

// The loop stops before the last slot, so with the spoke and diagnostics tab in front the answer
// is -1 and designer commands from the ribbon do nothing. Testing active keeps a null category
// from matching a slot not yet filled.
int CProjectBar::GetActiveDesigner() const
{
    CMFCRibbonCategory* active = GetActiveCategory();
    for (int i = 0; i < 8; ++i)
        if (active && m_categories[static_cast<size_t>(i)] == active) return i;
    return -1;
}

// Gives null for a number out of range; unlike GetActiveDesigner it accepts the last slot as well.
CMFCRibbonCategory* CProjectBar::DesignerCategory(int number) const
{
    return number >= 0 && number < kCategories ? m_categories[static_cast<size_t>(number)]
                                               : nullptr;
}

// Numbers outside 1 to 7 bring up the project category, so 8 does not lead to the decoration tab.
// A category already in front is not activated again.
void CProjectBar::ActivateDesigner(int number)
{
    CMFCRibbonCategory* want = DesignerCategory(number >= 1 && number <= 7 ? number : 0);
    if (want && want != GetActiveCategory()) SetActiveCategory(want, FALSE);
}

// Null means that the category has no kept control with this id or that the control is of another
// kind, so callers must test the result.
CMFCRibbonEdit* CProjectBar::GetEdit(int category, UINT id) const
{
    auto it = m_kept.find({category, id});
    return it == m_kept.end() ? nullptr : dynamic_cast<CMFCRibbonEdit*>(it->second);
}

CMFCRibbonCheckBox* CProjectBar::GetCheck(int category, UINT id) const
{
    auto it = m_kept.find({category, id});
    return it == m_kept.end() ? nullptr : dynamic_cast<CMFCRibbonCheckBox*>(it->second);
}

CMFCRibbonComboBox* CProjectBar::GetCombo(int category, UINT id) const
{
    auto it = m_kept.find({category, id});
    return it == m_kept.end() ? nullptr : dynamic_cast<CMFCRibbonComboBox*>(it->second);
}
