#include "older/app/ProjectBar.h"

namespace {
// Ribbon order differs from designer numbering: "GTA" (7) is built before
// "Plateing" (6).
constexpr const char* kNames[CProjectBar::kCategories] = {
    "Project Ctrl",     "Spur Gears", "Lantern", "Elliptical",         "Imaginary",
    "Ratchets/Gadgets", "Plateing",   "GTA",     "Spoke Panel / Diags"};
}  // namespace

const char* CProjectBar::CategoryName(int index)
{
    return index >= 0 && index < kCategories ? kNames[index] : "";
}

CMFCRibbonCategory* CProjectBar::Add(int index)
{
    CMFCRibbonCategory* c = AddCategory(kNames[index], 104, 103);
    m_categories[static_cast<size_t>(index)] = c;
    return c;
}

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
    SetQuickAccessCommands({57600, 57601, 57603});
    AddToTabs(new CMFCRibbonButton(ID_PROGRAM_SETTINGS, "\na", 6));
    AddToTabs(new CMFCRibbonButton(57664, "\na", 0));
    m_pProgress = new CMFCRibbonProgressBar(ID_PROGRESS_BAR, 500, 10);
    m_pProgress->SetRange(0, 750);
    m_pProgress->SetPos(0);
    AddToTabs(m_pProgress);

    CMFCRibbonCategory* c = Add(0);
    CMFCRibbonPanel* rotate = c->AddPanel("Rotate on/off");
    rotate->Add(new CMFCRibbonCheckBox(32844, "Reverse"));
    m_pSpeedSlider = new CMFCRibbonSlider(ID_SPEED_SLIDER, 50);
    m_pSpeedSlider->SetZoomButtons();
    m_pSpeedSlider->SetRange(1, 100);
    m_pSpeedSlider->SetPos(1);
    rotate->Add(m_pSpeedSlider);
    m_pMasterRpm = new CMFCRibbonEdit(ID_MASTER_RPM, 25, "Master RPM");
    m_pMasterRpm->SetEditText("1");
    rotate->Add(m_pMasterRpm);
    m_pAngleSlider = new CMFCRibbonSlider(ID_ANGLE_SLIDER, 50);
    m_pAngleSlider->SetZoomButtons();
    rotate->Add(m_pAngleSlider);
    m_pPeriodicAngle = new CMFCRibbonEdit(ID_PERIODIC_ANGLE, 25, "Periodic Ang");
    rotate->Add(m_pPeriodicAngle);
}

void CProjectBar::BuildSpurCategory()
{
    Add(1);
}
void CProjectBar::BuildLanternCategory()
{
    Add(2);
}
void CProjectBar::BuildEllipticalCategory()
{
    Add(3);
}
void CProjectBar::BuildImaginaryCategory()
{
    Add(4);
}
void CProjectBar::BuildRatchetCategory()
{
    Add(5);
}
void CProjectBar::BuildGtaCategory()
{
    Add(7);
}
void CProjectBar::BuildPlatesCategory()
{
    Add(6);
}
void CProjectBar::BuildDecorationCategory()
{
    Add(8);
}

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

int CProjectBar::GetActiveDesigner() const
{
    CMFCRibbonCategory* active = GetActiveCategory();
    for (int i = 0; i < 8; ++i)
        if (active && m_categories[static_cast<size_t>(i)] == active) return i;
    return -1;
}

CMFCRibbonCategory* CProjectBar::DesignerCategory(int number) const
{
    return number >= 0 && number < kCategories ? m_categories[static_cast<size_t>(number)]
                                               : nullptr;
}

void CProjectBar::ActivateDesigner(int number)
{
    CMFCRibbonCategory* want = DesignerCategory(number >= 1 && number <= 7 ? number : 0);
    if (want && want != GetActiveCategory()) SetActiveCategory(want, FALSE);
}
