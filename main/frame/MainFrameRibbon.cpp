// The ribbon of the main frame, built in code: the application menu, the
// category "Tessarin", the milling context categories, the tab row and the
// quick-access commands.
#include "main/app/TessarinMentriApp.h"
#include "main/frame/MainFrame.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/SettingsStore.h"

namespace {

constexpr int kCategoryColorRed = 1;
constexpr int kCategoryColorBlue = 5;
// Has the value of the Windows edit style ES_CENTER, the kind of value SetTextAlign takes.
constexpr int kTextCentre = 1;

// The two numbers are indexes into the small and large picture strips of the category the button
// is added to, and -1 means no picture of that size. As usual with MFC ribbon elements, the new
// button belongs to the panel or menu that receives it, so callers do not delete it.
CMFCRibbonButton* Button(UINT id, const char* text, int small, int large = -1)
{
    return new CMFCRibbonButton(id, text, small, large);
}

// Returns the button it was given, so it can wrap a Button call directly inside Add or AddButton.
CMFCRibbonButton* Tipped(CMFCRibbonButton* b, const char* tip)
{
    b->SetToolTipText(tip);
    return b;
}

CMFCRibbonEdit* Edit(UINT id, int width, const char* label)
{
    return new CMFCRibbonEdit(id, width, label);
}

// The limits govern the spin arrows. The edit starts without text; FillDecorations puts the values
// in later through ShowDecorationValues.
CMFCRibbonEdit* SpinEdit(UINT id, const char* label, int lo, int hi)
{
    auto* e = new CMFCRibbonEdit(id, 50, label);
    e->EnableSpinButtons(lo, hi);
    return e;
}

CMFCRibbonSlider* Slider(UINT id, int lo, int hi, int pos)
{
    auto* s = new CMFCRibbonSlider(id, 50);
    // The range is set before the position, so that the position is taken against this slider's
    // own limits.
    s->SetRange(lo, hi);
    s->SetPos(pos);
    s->SetZoomButtons();
    return s;
}

}  // namespace

// Builds the ribbon in dependent steps: the categories are created first because the Build
// functions add panels through the category members. It is meant to run once, since the milling
// builders append to their job lists and a second run would leave the old pointers in front.
void CMainFrame::InitializeRibbon()
{
    CMFCRibbonBar& bar = m_wndRibbonBar;
    m_MainButton.SetImage(112);
    // In MFC ribbon texts the part after the line feed is the key tip, so the button has no
    // caption and answers to the key M.
    m_MainButton.SetText("\nM");
    m_MainButton.SetToolTipText("Project");
    // The bar gets the address of a frame member here, not a new object, so the frame must keep
    // m_MainButton for as long as the bar uses it.
    bar.SetApplicationButton(&m_MainButton, CSize(45, 45));

    CMFCRibbonMainPanel* menu = bar.AddMainCategory("Project", 115, 114);
    // The ids 57600 to 57604, and 57665 for "Exit", are MFC's standard command ids, so they must
    // stay as they are for the framework's routing to recognise them.
    menu->Add(Button(57600, "&New", 0, 0));
    menu->Add(Button(57601, "&Open...", 1, 1));
    menu->Add(Button(57603, "&Save", 2, 2));
    menu->Add(Button(57604, "Save &As...", 3, 3));
    menu->Add(Button(329, "Options", 4, 4));
    menu->Add(Button(1113, "ScreenShot", 5, 5));
    menu->Add(Button(1015, "Record Screen", 6, 6));
    menu->Add(Button(57602, "&Close", 9, 9));
    menu->Add(Button(366, "Full Screen", 10, 10));
    menu->AddRecentFilesList("Recent Documents", 300);
    // The files the settings keep, each opening its project after the save question.
    if (CTessarinMentriApp* app = CTessarinMentriApp::Current())
        bar.SetRecentFileList(app->RecentFiles());
    menu->AddToBottom(new CMFCRibbonMainPanelButton(57665, "E&xit", 15));

    // This category and both milling ones use picture strips 110 and 111, while the application
    // menu uses 115 and 114. The same picture index can therefore show something different in the
    // menu and in a category.
    m_pMainCategory = bar.AddCategory("Tessarin", 110, 111);
    m_p3AxisCategory = bar.AddContextCategory("3-Axis CNC", "Milling", kContext3Axis,
                                              kCategoryColorBlue, 110, 111);
    m_p4thAxisCategory =
        bar.AddContextCategory("4th-axis", "Milling", kContext4thAxis, kCategoryColorRed, 110, 111);
    bar.HideAllContextCategories();
    // "Home" goes in before the other panels, which makes it panel 0 of both categories. The
    // collapse order of the 3-axis category counts on that.
    for (CMFCRibbonCategory* cat : {m_p3AxisCategory, m_p4thAxisCategory})
        cat->AddPanel("Home")->Add(Button(382, "Return", 11, 1));
    Build4thAxisPanels();
    Build3AxisPanels();
    BuildMainCategory();

    m_pProgressBar = new CMFCRibbonProgressBar(ID_PROGRESS_BAR, 500, 30);
    // The bar starts empty on a scale of 0 to 100.
    m_pProgressBar->SetRange(0, 100);
    m_pProgressBar->SetPos(0);
    bar.AddToTabs(m_pProgressBar);
    // "Style" has id 0 and so no command of its own; it opens the list whose entries carry the
    // commands 215 to 218.
    auto* style = new CMFCRibbonButton(0, "Style", -1, -1);
    style->AddSubItem(new CMFCRibbonButton(215, "Office 2007 (&Blue Style)"));
    style->AddSubItem(new CMFCRibbonButton(216, "Office 2007 (B&lack Style)"));
    style->AddSubItem(new CMFCRibbonButton(217, "Office 2007 (&Silver Style)"));
    style->AddSubItem(new CMFCRibbonButton(218, "Office 2007 (&Aqua Style)"));
    style->m_bRightAlign = true;
    style->SetToolTipText("Modify Visual Style");
    style->SetDescription("Choose one of the Office 2007 themes");
    bar.AddToTabs(style);
    bar.AddToTabs(Button(57664, "\na", -1, 8));
    // Each of these ids already belongs to a button of the application menu: New, Open, Save,
    // Options and Full Screen.
    bar.SetQuickAccessCommands({57600, 57601, 57603, 329, 366});
}

// Sets the control pointers that the design commands use. Until it has run they have nothing to
// read, which is why OnTransparency, OnSimSpeed and ApplyDecorations test theirs.
void CMainFrame::BuildMainCategory()
{
    CMFCRibbonCategory* cat = m_pMainCategory;
    CMFCRibbonPanel* view = cat->AddPanel("View");
    // The check boxes get no state here; the frame's update handlers set the marks from the panes
    // and flags themselves.
    view->Add(new CMFCRibbonCheckBox(133, "Project"));
    view->Add(new CMFCRibbonCheckBox(317, "Tools"));
    view->AddSeparator();
    view->Add(new CMFCRibbonLabel("Transparency"));
    // Starts at the whole-number position OnTransparency stored, or at 0 if nothing is stored.
    m_pTransparency = Slider(ID_TRANSPARENCY, 0, 100, g_ProfileSettings.GetInt("GlobalAlpha", 0));
    m_pTransparency->SetText("Transparency");
    m_pTransparency->SetToolTipText("Set Global Transparency.");
    view->Add(m_pTransparency);
    view->Add(Button(374, "Measure", 3));

    CMFCRibbonPanel* sim = cat->AddPanel("Simulation");
    sim->Add(Button(325, "Simulate", 1));
    sim->Add(Button(326, "Reset", 2));
    m_pSpeed = Slider(ID_SIM_SPEED, 0, 100, 15);
    m_pSpeed->SetText("Speed");
    sim->Add(m_pSpeed);
    sim->Add(new CMFCRibbonCheckBox(328, "Reverse"));
    sim->Add(new CMFCRibbonCheckBox(373, "Timing Marks"));
    sim->Add(new CMFCRibbonCheckBox(330, "Audio"));

    CMFCRibbonPanel* deco = cat->AddPanel("Decorations");
    m_pSpokeEnable = new CMFCRibbonCheckBox(331, "Enabled ");
    deco->Add(m_pSpokeEnable);
    // FALSE leaves out the edit field, so a shape can only be picked from the list. The list stays
    // empty until FillDecorations adds the built-in names and the drawings.
    m_pSpokeType = new CMFCRibbonComboBox(336, FALSE, 50, "Spoke Type");
    deco->Add(m_pSpokeType);
    deco->Add(m_pSpokeNum = SpinEdit(335, "Spoke #", 2, 20));
    deco->Add(m_pRimRatio = SpinEdit(333, "Rim Ratio", 2, 25));
    deco->Add(m_pLegRatio = SpinEdit(332, "Leg Ratio", 2, 25));
    deco->Add(m_pBossRatio = SpinEdit(334, "Boss Ratio", 2, 25));
    m_pShaftType = new CMFCRibbonComboBox(337, FALSE, 50, "Shaft Type");
    deco->Add(m_pShaftType);
    // A plain edit, because the diameter is shown with four decimals and spin buttons step through
    // whole numbers.
    deco->Add(m_pShaftDia = Edit(338, 50, "Shaft Dia"));

    BuildCoordinatesPanel(cat, true);
    BuildPerspectivePanel(cat);
}

// Both milling categories call this and so share the command ids: 1126 is the feed rate edit in
// either. An id alone does not tell the two edits apart; the pointers stored in c do.
void CMainFrame::BuildToolsPanel(CMFCRibbonCategory* cat, MillingControls& c)
{
    CMFCRibbonPanel* tools = cat->AddPanel("Tools");
    // There is no small picture, so the button is held at its large size.
    auto* box = Button(383, "ToolBox", -1, 5);
    box->SetAlwaysLargeImage();
    tools->Add(box);
    tools->Add(c.feed = Edit(1126, 50, "Feedrate"));
    tools->Add(c.plunge = Edit(1128, 50, "Plunge"));
    tools->Add(c.spindle = Edit(1125, 50, "Spindle RPM"));
    tools->Add(Button(391, "Prev", -1, 7));
    tools->Add(Button(390, "Next", -1, 6));
    tools->Add(c.desc = Edit(389, 100, "Desc:"));
    tools->Add(c.stepOver = Edit(393, 50, "Step Over:"));
    tools->Add(c.depthPerPass = Edit(392, 50, "Z-Dn/Pass:"));
}

void CMainFrame::BuildCoordinatesPanel(CMFCRibbonCategory* cat, bool keep)
{
    CMFCRibbonPanel* p = cat->AddPanel("Coordinates");
    // Each call makes three new edits with the same ids, one set for each category that has the
    // panel.
    CMFCRibbonEdit* e[3] = {Edit(ID_COORD_EDIT_X, 80, "X"), Edit(ID_COORD_EDIT_Y, 80, "Y"),
                            Edit(ID_COORD_EDIT_Z, 80, "Z")};
    for (CMFCRibbonEdit* x : e) {
        x->SetTextAlign(kTextCentre);
        p->Add(x);
    }
    // The view writes the cursor only into the edits of "Tessarin".
    if (keep) {
        // The milling categories pass false, so their edits are added but not remembered. These
        // members thus point at the edits of "Tessarin" in whatever order the categories are
        // built.
        m_pCoordX = e[0];
        m_pCoordY = e[1];
        m_pCoordZ = e[2];
    }
}

void CMainFrame::BuildPerspectivePanel(CMFCRibbonCategory* cat)
{
    CMFCRibbonPanel* p = cat->AddPanel("Perspective");
    // The buttons have pictures only: the tooltip names the view each one turns to.
    const struct {
        // Small ribbon buttons stack three to a column, so the rows fill a grid column by column:
        // pictures 11, 14 and 17 form the first column, 12, 15 and 18 the second, 13, 16 and 19
        // the third. That puts the front view in the middle, and moving a row moves its button in
        // the grid.
        UINT id;
        int image;
        const char* tip;
    } buttons[] = {
        {360, 11, "Oblique view: 30 degrees about Y, 45 about X"},
        {356, 14, "Side view: -90 degrees about Y"},
        {362, 17, "Oblique view: 30 degrees about Y, -45 about X"},
        {358, 12, "Edge view: -90 degrees about X"},
        {355, 15, "Front view (again: the back)"},
        {359, 18, "Edge view: 90 degrees about X"},
        {361, 13, "Oblique view: -30 degrees about Y, 45 about X"},
        {357, 16, "Side view: 90 degrees about Y"},
        {363, 19, "Oblique view: 15 degrees about Z, -30 about Y, -45 about X"},
    };
    for (const auto& b : buttons) p->Add(Tipped(Button(b.id, "", b.image), b.tip));
}

void CMainFrame::Build3AxisPanels()
{
    CMFCRibbonCategory* cat = m_p3AxisCategory;
    BuildToolsPanel(cat, m_3Axis);

    CMFCRibbonPanel* job = cat->AddPanel("Job Settings");
    // The order here is the order in m_3Axis.job: index 0 is the depth, 1 the final pass, 2 the
    // safe height. The 4th-axis list is ordered differently, so an index from one does not fit the
    // other; id 401 is at index 0 here and at 1 there.
    const std::pair<UINT, const char*> jobEdits[] = {{401, "Depth :"},     {402, "Final Pass:"},
                                                     {403, "Safe - Z:"},   {421, "Tab Width:"},
                                                     {448, "Tab Height:"}, {422, "# Tabs:"}};
    for (const auto& [id, text] : jobEdits) {
        m_3Axis.job.push_back(Edit(id, 50, text));
        job->Add(m_3Axis.job.back());
    }
    m_3Axis.option = new CMFCRibbonCheckBox(388, " Climb Mill ");
    job->Add(m_3Axis.option);

    CMFCRibbonPanel* out = cat->AddPanel("Output Options");
    m_pOutputOptions = new CMFCRibbonButtonsGroup;
    // The picture index is written out because the display order differs from the picture order:
    // the centre line button stands third but uses picture 4.
    const std::tuple<UINT, int, const char*> outputs[] = {
        {404, 0, "Profile Outside"}, {405, 1, "Profile Inside"}, {419, 4, "Profile CenterLine"},
        {406, 2, "Pocket"},          {407, 3, "Engrave"},        {415, 5, "Auto Cut"}};
    for (const auto& [id, image, tip] : outputs) {
        auto* b = new CMFCRibbonButton(id, "", image, image);
        b->SetToolTipText(tip);
        m_pOutputOptions->AddButton(b);
    }
    out->Add(m_pOutputOptions);

    CMFCRibbonPanel* paths = cat->AddPanel("Paths");
    paths->Add(Button(420, "Delete", 27));
    paths->Add(Button(423, "Post", 28));

    CMFCRibbonPanel* controls = cat->AddPanel("Controls");
    auto* zoom = new CMFCRibbonButtonsGroup;
    zoom->AddButton(Tipped(Button(409, " ", 22), "Zoom to Selection(s)"));
    zoom->AddButton(Tipped(Button(410, " ", 23), "Zoom to all objects"));
    zoom->AddButton(Tipped(Button(411, " ", 24), "Zoom to work envelope"));
    controls->Add(zoom);
    auto* undo = new CMFCRibbonButtonsGroup;
    m_pUndo3Axis = Tipped(Button(413, "Undo", 25), "Undo previous action");
    m_pRedo3Axis = Tipped(Button(412, "Redo", 26), "Redo previous action");
    undo->AddButton(m_pUndo3Axis);
    undo->AddButton(m_pRedo3Axis);
    controls->Add(undo);

    CMFCRibbonPanel* sim = cat->AddPanel("Simulation");
    sim->Add(Tipped(Button(438, "On/Off", 34), "Simulate on/off"));
    sim->Add(Tipped(Button(439, "Pause/Run", 33), "Sim Reset"));
    sim->Add(Button(440, " Reverse ", 16));
    // The lowest position is 2, so the slider cannot deliver zero.
    sim->Add(m_3Axis.speed = Slider(441, 2, 100, 10));
    m_pResolution = new CMFCRibbonComboBox(442, FALSE, 50, "Res:");
    for (const char* r : {"Low", "Med", "High", "Extreme"}) m_pResolution->AddItem(r);
    // Selects "Med", as the items count from 0.
    m_pResolution->SelectItem(1);
    sim->Add(m_pResolution);
    m_pHidePaths = new CMFCRibbonCheckBox(443, "Hide Paths");
    sim->Add(m_pHidePaths);

    // These two must stay the last panels, as numbers 7 and 8: the collapse order below names
    // panels by position, counted from "Home" as 0, so inserting or moving a panel means
    // renumbering that list.
    BuildCoordinatesPanel(cat, false);
    BuildPerspectivePanel(cat);
    // "Output Options" shrinks first, "Tools" and "Job Settings" last.
    cat->SetCollapseOrder({3, 3, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 0, 0, 1, 2, 1, 2});
}

void CMainFrame::Build4thAxisPanels()
{
    CMFCRibbonCategory* cat = m_p4thAxisCategory;
    BuildToolsPanel(cat, m_4thAxis);

    CMFCRibbonPanel* job = cat->AddPanel("Job Settings");
    const std::pair<UINT, const char*> jobEdits[] = {
        {403, "Safe - Z:"}, {401, "FaceWidth"}, {424, "Clearance"}, {402, "Final Pass:"}};
    for (const auto& [id, text] : jobEdits) {
        m_4thAxis.job.push_back(Edit(id, 50, text));
        job->Add(m_4thAxis.job.back());
    }
    // Made outside the loop because it needs a tooltip, yet still appended to the job list, where
    // it is index 4.
    auto* seg = Edit(425, 50, "Segmentation");
    seg->SetToolTipText("Number of shaving segments in Tangential");
    m_4thAxis.job.push_back(seg);
    job->Add(seg);
    // The option member is shared by both kinds of milling but means different things: here it is
    // the one-direction switch, in the 3-axis category climb milling.
    m_4thAxis.option = new CMFCRibbonCheckBox(431, " Uni Directional ");
    m_4thAxis.option->SetToolTipText("Cut in forward direction only");
    job->Add(m_4thAxis.option);
    // No pointer is kept to this check box or the next, so they can be reached only through the
    // ribbon or their ids, 434 and 447.
    auto* depth = new CMFCRibbonCheckBox(434, " Maintain Depth ");
    depth->SetToolTipText("Maintain Root Depth during Tangential");
    job->Add(depth);
    auto* tangent = new CMFCRibbonCheckBox(447, " Reverse Tangent ");
    tangent->SetToolTipText("Tangent From Tip to Root");
    job->Add(tangent);

    CMFCRibbonPanel* out = cat->AddPanel("Output Options");
    out->Add(Tipped(Button(427, "Tangental", 29), "Tangental Shaving Path"));
    out->Add(Tipped(Button(428, "Rooting", 30), "Pocket out Roots"));
    out->Add(Tipped(Button(429, "Root Wall", 31), "Clear and Straighten Root Walls"));
    out->Add(Tipped(Button(430, "Shaped Tool", 32), "Center Path for shaped tool"));
    // Uses the same command id, 423, as "Post" in the 3-axis category, so the id does not say
    // which category it came from.
    out->Add(Tipped(Button(423, "Post GCode", 28), "Output Gcode File"));

    CMFCRibbonPanel* sim = cat->AddPanel("Simulation");
    sim->Add(Tipped(Button(432, "On/Off", 25), "Simulate on/off"));
    sim->Add(Tipped(Button(435, "Pause/Run", 25), "Sim Reset"));
    sim->Add(Button(436, " Reverse ", 5));
    sim->Add(m_4thAxis.speed = Slider(433, 10, 100, 20));

    BuildCoordinatesPanel(cat, false);
    BuildPerspectivePanel(cat);
}
