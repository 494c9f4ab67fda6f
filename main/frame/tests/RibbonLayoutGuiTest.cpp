// The ribbon on a 1366 x 768 screen, the window as wide as the screen and as
// narrow as 1024 pixels: whichever order the categories come in, every panel
// has at least the room its controls need or has folded to its button, none
// folds while the row has room for it whole, and a
// folded panel's drop-down shows the whole panel every time, takes typed text
// and closes on Escape, a click outside, a command or a change of category;
// it opens again after its command ran, and a click on another folded panel
// opens that one.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "main/cam/Bench3Fields.h"
#include "main/cam/WorkBench4.h"
#include "main/frame/BenchCommands.h"
#include "main/frame/tests/Bench4JobFixture.h"
#include "main/panes/PropsServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/testing/OwnScreen.h"
#include "platform/ui/WxRibbonDropDown.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

class RibbonLayoutGui : public frametest::ShownFrame {
protected:
    void StartScreen() override { ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768"; }
    void Place(wxFrame* top) override
    {
        top->SetSize(0, 0, 1366, 740);
        wxTheApp->SetTopWindow(top);
    }
    void SetWidth(int width)
    {
        wx->Frame()->SetSize(0, 0, width, 740);
        Settle();
    }
    // Waits until the active page has painted after the last change and the
    // loop has gone idle behind it.
    void Settle()
    {
        wxRibbonPage* page = wx->RibbonBar()->GetPage(wx->RibbonBar()->GetActivePage());
        ASSERT_NE(page, nullptr);
        bool painted = false, idle = false;
        auto onPaint = [&](wxPaintEvent& e) {
            e.Skip();
            painted = true;
            idle = false;
        };
        auto onIdle = [&](wxIdleEvent& e) {
            e.Skip();
            if (painted) idle = true;
        };
        page->Bind(wxEVT_PAINT, onPaint);
        wx->Frame()->Bind(wxEVT_IDLE, onIdle);
        page->Refresh();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(painted && idle) && std::chrono::steady_clock::now() < until) {
            wxTheApp->Yield(true);
            wxWakeUpIdle();
        }
        page->Unbind(wxEVT_PAINT, onPaint);
        wx->Frame()->Unbind(wxEVT_IDLE, onIdle);
        EXPECT_TRUE(painted && idle) << "the page paints after the change";
    }
    // Waits for a condition the loop brings about (a window shown or gone).
    template <class F>
    bool WaitFor(F done)
    {
        return platform::testing::WaitFor(done);
    }
    int ActiveCategory() const
    {
        CMFCRibbonBar& bar = frame->m_wndRibbonBar;
        for (int c = 0; c < bar.GetCategoryCount(); ++c)
            if (bar.GetCategory(c) == bar.GetActiveCategory()) return c;
        return -1;
    }
    // Every panel of the active page: inside the ribbon, and either folded to
    // a button no smaller than the folded size or as large as its controls
    // need, each control inside it at no less than its own minimum.
    void ExpectPanelsWhole(const std::string& step)
    {
        SCOPED_TRACE(step);
        if (const char* dir = std::getenv("TESSARIN_RIBBON_SHOTS")) {
            std::string name = step;
            for (char& ch : name)
                if (ch == ' ' || ch == ':') ch = '_';
            Grab(wx->Frame())
                .SaveFile(wxString::FromUTF8(std::string(dir) + "/" + name + ".png"),
                          wxBITMAP_TYPE_PNG);
        }
        const int c = ActiveCategory();
        ASSERT_GE(c, 0);
        const wxRect ribbon = wx->RibbonBar()->GetScreenRect();
        CMFCRibbonCategory* cat = frame->m_wndRibbonBar.GetCategory(c);
        // A panel folds only when the room the row leaves cannot hold it whole.
        wxRibbonPage* page = wx->RibbonBar()->GetPage(wx->RibbonBar()->GetActivePage());
        ASSERT_NE(page, nullptr);
        wxRibbonArtProvider* art = page->GetArtProvider();
        int room =
            page->GetSize().x - art->GetMetric(wxRIBBON_ART_PAGE_BORDER_LEFT_SIZE) -
            art->GetMetric(wxRIBBON_ART_PAGE_BORDER_RIGHT_SIZE) -
            art->GetMetric(wxRIBBON_ART_PANEL_X_SEPARATION_SIZE) * (cat->GetPanelCount() - 1);
        for (int p = 0; p < cat->GetPanelCount(); ++p) room -= wx->PanelView(c, p)->GetSize().x;
        for (int p = 0; p < cat->GetPanelCount(); ++p) {
            platform::WxRibbonPanel* panel = wx->PanelView(c, p);
            if (!panel->IsMinimised()) continue;
            const wxSize now = panel->GetSize();
            EXPECT_GT(panel->GetNextLargerSize(wxHORIZONTAL, now).x - now.x, room)
                << cat->GetPanel(p)->GetName().GetString() << " folded with " << room
                << " px left in the row";
        }
        for (int p = 0; p < cat->GetPanelCount(); ++p) {
            SCOPED_TRACE(cat->GetPanel(p)->GetName().GetString());
            platform::WxRibbonPanel* panel = wx->PanelView(c, p);
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(panel->IsShownOnScreen());
            const wxRect r = panel->GetScreenRect();
            if (panel->IsMinimised()) {
                // A folded panel keeps the height of its controls; the page shows its
                // top, the button and the label.
                const wxRect seen = platform::testing::VisiblePart(panel);
                EXPECT_GE(seen.x, ribbon.x);
                EXPECT_LE(seen.GetRight(), ribbon.GetRight());
                EXPECT_GE(seen.width, 30) << "a folded panel is a button";
                EXPECT_GE(seen.height, 60) << "with its label under it";
                EXPECT_GE(r.width, panel->GetMinSize().x);
                continue;
            }
            EXPECT_TRUE(ribbon.Contains(r))
                << "on the ribbon, not scrolled away: " << r.x << "," << r.y << " " << r.width
                << "x" << r.height << " in " << ribbon.x << "," << ribbon.y << " " << ribbon.width
                << "x" << ribbon.height;
            ASSERT_NE(panel->GetSizer(), nullptr);
            const wxSize need = panel->GetSizer()->CalcMin();
            EXPECT_GE(r.width, need.x) << "no sliver";
            EXPECT_GE(r.height, need.y);
            for (wxWindow* child : panel->GetChildren()) {
                if (!child->IsShown()) continue;
                const wxRect cr = child->GetScreenRect();
                EXPECT_TRUE(r.Contains(cr)) << "a control within its panel";
                EXPECT_GE(cr.width, child->GetEffectiveMinSize().x);
            }
        }
    }
    // The first folded panel of the active page holding an edit.
    int FoldedPanelWithEdit()
    {
        const int c = ActiveCategory();
        CMFCRibbonCategory* cat = frame->m_wndRibbonBar.GetCategory(c);
        for (int p = 0; p < cat->GetPanelCount(); ++p) {
            if (!wx->PanelView(c, p)->IsMinimised()) continue;
            for (int i = 0; i < cat->GetPanel(p)->GetCount(); ++i)
                if (cat->GetPanel(p)->GetElement(i)->GetKind() == CMFCRibbonBaseElement::Kind::Edit)
                    return p;
        }
        return -1;
    }
    // The panel of the active page by its name.
    int PanelNamed(const char* name)
    {
        CMFCRibbonCategory* cat = frame->m_wndRibbonBar.GetActiveCategory();
        for (int p = 0; p < cat->GetPanelCount(); ++p)
            if (cat->GetPanel(p)->GetName() == name) return p;
        return -1;
    }
    // Narrows the window until the panel folds.
    bool FoldPanel(platform::WxRibbonPanel* panel)
    {
        for (int width : {1366, 1280, 1024, 900, 800, 700, 600, 500, 400}) {
            if (panel->IsMinimised()) break;
            SetWidth(width);
        }
        return panel->IsMinimised();
    }
    bool DropDownShows(platform::WxRibbonPanel* panel)
    {
        return wx->DropDown() && wx->DropDown()->IsShownOnScreen() && wx->DropDownPanel() == panel;
    }
    // A ribbon button clicked where it shows.
    void ClickButton(CMFCRibbonBaseElement* e)
    {
        wxRibbonButtonBar* bar = wx->ButtonBarOf(e);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(WaitFor([&] { return bar->IsShownOnScreen(); }));
        const wxRect r = bar->GetItemRect(wx->ButtonIdOf(e));
        Click(bar, r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    }
    void Click(wxWindow* w, wxPoint at = wxDefaultPosition)
    {
        const wxRect r = w->GetScreenRect();
        if (at == wxDefaultPosition) at = wxPoint(r.width / 2, r.height / 2);
        wxUIActionSimulator sim;
        EXPECT_TRUE(platform::testing::PointerTo(sim, r.GetPosition() + at));
        sim.MouseClick();
        wxTheApp->Yield(true);
    }
};

TEST_F(RibbonLayoutGui, PanelsStayWholeInEveryOrderOfCategoriesAtBothWidths)
{
    // On a screen-wide window the benches keep their job settings whole:
    // they fold last, and the cut's depth and heights are typed there.
    auto jobWhole = [&] {
        const int job = PanelNamed("Job Settings");
        return job >= 0 && !wx->PanelView(ActiveCategory(), job)->IsMinimised();
    };
    for (int width : {1366, 1024}) {
        SCOPED_TRACE(width);
        SetWidth(width);
        const std::string w = std::to_string(width) + ": ";
        ExpectPanelsWhole(w + "Tessarin");
        frame->Enter3AxisMode();  // the bench
        Settle();
        ExpectPanelsWhole(w + "3-axis");
        if (width == 1366) {
            EXPECT_TRUE(jobWhole()) << "3-axis";
        }
        frame->Enter4thAxisMode();  // the palette's "4th axis" from the bench
        Settle();
        ExpectPanelsWhole(w + "4th axis after 3-axis");
        if (width == 1366) {
            EXPECT_TRUE(jobWhole()) << "4th axis";
        }
        frame->Enter3AxisMode();  // the palette's "2.5D CNC"
        Settle();
        ExpectPanelsWhole(w + "3-axis after 4th axis");
        frame->ReturnToDesign();  // back
        Settle();
        ExpectPanelsWhole(w + "Tessarin after the benches");
        frame->Enter4thAxisMode();
        Settle();
        ExpectPanelsWhole(w + "4th axis from Tessarin");
        frame->ReturnToDesign();
        Settle();
        frame->Enter3AxisMode();
        Settle();
        ExpectPanelsWhole(w + "3-axis again");
        frame->ReturnToDesign();
        Settle();
        // The palette's own commands, with the benches empty.
        frame->OpenBench3Axis();  // "2.5D CNC"
        Settle();
        ExpectPanelsWhole(w + "3-axis from the palette");
        frame->ReturnToDesign();
        Settle();
        ExpectPanelsWhole(w + "Tessarin after the palette's bench");
        frame->OpenBench4thAxis();  // "4th axis"
        Settle();
        ExpectPanelsWhole(w + "4th axis from the palette");
        frame->ReturnToDesign();
        Settle();
    }
}

TEST_F(RibbonLayoutGui, AFoldedPanelOpensWholeEveryTimeTakesTextAndClosesAsItShould)
{
    frame->Enter3AxisMode();
    Settle();
    // Narrow enough that panels with edits fold.
    int folded = -1;
    for (int width : {1024, 900, 800, 700}) {
        SetWidth(width);
        folded = FoldedPanelWithEdit();
        if (folded >= 0) break;
    }
    ASSERT_GE(folded, 0) << "a panel with edits folds on a narrow window";
    platform::WxRibbonPanel* panel = wx->PanelView(ActiveCategory(), folded);
    CMFCRibbonPanel* model = frame->m_wndRibbonBar.GetActiveCategory()->GetPanel(folded);
    SCOPED_TRACE(model->GetName().GetString());
    CMFCRibbonEdit* edit = nullptr;
    for (int i = 0; i < model->GetCount() && !edit; ++i)
        edit = dynamic_cast<CMFCRibbonEdit*>(model->GetElement(i));
    ASSERT_NE(edit, nullptr);
    auto* text = dynamic_cast<wxTextCtrl*>(wx->ControlOf(edit));
    ASSERT_NE(text, nullptr);

    wxSize first;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Click(panel);
        ASSERT_TRUE(WaitFor([&] { return wx->DropDown() && wx->DropDown()->IsShownOnScreen(); }))
            << "the folded panel opens";
        EXPECT_EQ(wx->DropDownPanel(), panel);
        ASSERT_TRUE(WaitFor([&] { return text->IsShownOnScreen(); }));
        const wxSize size = wx->DropDown()->GetSize();
        if (round == 0) first = size;
        EXPECT_EQ(size, first) << "the whole panel, not an empty strip";
        EXPECT_GT(size.x, 100);
        EXPECT_TRUE(wx->DropDown()->GetScreenRect().Contains(text->GetScreenRect()));
        // A click into an edit gives it the focus and the drop-down stays.
        Click(text);
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == text; }))
            << "the edit takes the focus";
        EXPECT_NE(wx->DropDown(), nullptr) << "a click on a field keeps the drop-down";
        if (round == 0) {
            text->SelectAll();
            wxUIActionSimulator sim;
            sim.Text("7.25");
            ASSERT_TRUE(WaitFor([&] { return text->GetValue() == "7.25"; }))
                << "typed text arrives: " << text->GetValue();
            sim.Char(WXK_RETURN);
            ASSERT_TRUE(WaitFor([&] { return edit->GetEditText() == "7.25"; }));
            EXPECT_NE(wx->DropDown(), nullptr) << "Enter keeps it open for the next field";
            sim.Char(WXK_ESCAPE);
        } else if (round == 1) {
            Click(view, wxPoint(view->GetSize().x / 2, view->GetSize().y / 2));
        } else {
            frame->ReturnToDesign();  // the category goes
        }
        ASSERT_TRUE(WaitFor([&] { return wx->DropDown() == nullptr; }))
            << (round == 0   ? "Escape"
                : round == 1 ? "a click outside"
                             : "a category change")
            << " closes it";
        EXPECT_FALSE(text->IsShownOnScreen()) << "its controls went back to the folded panel";
        if (round == 2) break;
        Settle();
    }
    EXPECT_EQ(ActiveCategory(), 0);
}

TEST_F(RibbonLayoutGui, ACommandInADropDownClosesItAndRuns)
{
    frame->Enter3AxisMode();
    Settle();
    // " Climb Mill " sits in "Job Settings" (panel 2), which a narrow window folds.
    platform::WxRibbonPanel* job = wx->PanelView(ActiveCategory(), 2);
    for (int width : {1024, 900, 800, 700, 600}) {
        if (job->IsMinimised()) break;
        SetWidth(width);
    }
    ASSERT_TRUE(job->IsMinimised());
    CMFCRibbonBaseElement* climb = frame->m_wndRibbonBar.FindByID(388);
    ASSERT_NE(climb, nullptr);
    auto* box = dynamic_cast<wxCheckBox*>(wx->ControlOf(climb));
    ASSERT_NE(box, nullptr);
    const BYTE before = tessarin::Benches().Bench3().climb;
    Click(job);
    ASSERT_TRUE(WaitFor([&] { return box->IsShownOnScreen(); }));
    Click(box);
    ASSERT_TRUE(WaitFor([&] { return wx->DropDown() == nullptr; })) << "the command closes it";
    EXPECT_NE(tessarin::Benches().Bench3().climb, before) << "and runs";
}

// "Rooting" on the rotary bench, from its folded "Output Options": a path of
// tens of thousands of moves, which the view draws before it takes the next
// click. The panel opens again at once, "Post GCode" in it.
TEST_F(RibbonLayoutGui, AFoldedPanelOpensAgainAfterItsCommandMadeALongPath)
{
    bench4job::MetricTools tools(home.File("data"));
    // A fine mill in shallow passes: over 100,000 moves.
    g_ToolTable[0].m_Diameter = 0.3;
    g_ToolTable[0].m_DepthPerPass = 0.05;
    g_ToolTable[0].m_StepOver = 0.1;
    g_ProfileSettings.SetInt("LastToolNum", 0);
    // A line logged to the hidden tab upsets GTK's list; the log stays in view.
    frame->m_wndModulePane.m_wndTabs.SetActiveTab(1);
    C3DObject* wheel = bench4job::SpurWheel().release();
    doc->m_Database.AddObject(wheel);
    auto& props = tessarin::GetPropsServices();
    ASSERT_TRUE(props.sendTo4thAxis && props.enter4thAxisMode);
    props.sendTo4thAxis(*wheel);
    props.enter4thAxisMode();
    Settle();

    const int out = PanelNamed("Output Options");
    ASSERT_GE(out, 0);
    platform::WxRibbonPanel* panel = wx->PanelView(ActiveCategory(), out);
    ASSERT_TRUE(FoldPanel(panel));
    CMFCRibbonPanel* model = frame->m_wndRibbonBar.GetActiveCategory()->GetPanel(out);
    CMFCRibbonBaseElement* rooting = nullptr;
    CMFCRibbonBaseElement* post = nullptr;
    for (int i = 0; i < model->GetCount(); ++i) {
        CMFCRibbonBaseElement* e = model->GetElement(i);
        if (e->GetID() == 428) rooting = e;
        if (e->GetID() == 423) post = e;
    }
    ASSERT_TRUE(rooting && post);

    Click(panel);
    ASSERT_TRUE(WaitFor([&] { return DropDownShows(panel); })) << "the folded panel opens";
    const auto clicked = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(ClickButton(rooting));
    ASSERT_TRUE(WaitFor([&] { return wx->DropDown() == nullptr; })) << "the command closes it";
    CWorkBench4& bench = view->m_WorkBench4;
    ASSERT_GT(bench.m_JobPath.GetSize(), 80000) << "a long rooting path";

    Click(panel);
    ASSERT_TRUE(WaitFor([&] { return DropDownShows(panel); })) << "it opens again";
    // Drawn as a list of a primitive per move, the path held the window for
    // some 40 s before the click came through.
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::seconds(15))
        << "the window answers the next click soon after the path is made";
    wxRibbonButtonBar* bar = wx->ButtonBarOf(post);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(WaitFor([&] { return bar->IsShownOnScreen(); })) << "with Post GCode in it";
    EXPECT_NE(bench.m_JobList, 0u) << "the path was drawn";
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return wx->DropDown() == nullptr; }));
    frame->ReturnToDesign();
    Settle();
    bench.Clear();
}

// Opened, shut with Escape and clicked again at once: the second click on the
// same spot is a double click to the toolkit, and it opens the panel again.
TEST_F(RibbonLayoutGui, AQuickClickAfterEscapeOpensThePanelAgain)
{
    frame->Enter3AxisMode();
    Settle();
    const int out = PanelNamed("Output Options");
    ASSERT_GE(out, 0);
    platform::WxRibbonPanel* panel = wx->PanelView(ActiveCategory(), out);
    ASSERT_TRUE(FoldPanel(panel));
    const wxPoint at = panel->GetScreenRect().GetPosition() + panel->GetSize() / 2;
    wxUIActionSimulator sim;
    ASSERT_TRUE(platform::testing::PointerTo(sim, at));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return DropDownShows(panel); }));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return wx->DropDown() == nullptr; }));
    sim.MouseClick();
    EXPECT_TRUE(WaitFor([&] { return DropDownShows(panel); })) << "the second click opens it";
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return wx->DropDown() == nullptr; }));
}

// With one folded panel open, a click on another folded panel opens that one:
// the first one's close, asked for by the same click, leaves the new one be.
TEST_F(RibbonLayoutGui, AClickOnAnotherFoldedPanelOpensIt)
{
    frame->Enter3AxisMode();
    Settle();
    const int job = PanelNamed("Job Settings"), out = PanelNamed("Output Options");
    ASSERT_TRUE(job >= 0 && out >= 0);
    platform::WxRibbonPanel* a = wx->PanelView(ActiveCategory(), job);
    platform::WxRibbonPanel* b = wx->PanelView(ActiveCategory(), out);
    ASSERT_TRUE(FoldPanel(a));
    ASSERT_TRUE(FoldPanel(b));
    Click(a);
    ASSERT_TRUE(WaitFor([&] { return DropDownShows(a); }));
    Click(b);
    ASSERT_TRUE(WaitFor([&] { return DropDownShows(b); })) << "the second panel opens";
    // The loop runs on for a while: the drop-down stays.
    Settle();
    EXPECT_TRUE(DropDownShows(b)) << "and stays open";
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return wx->DropDown() == nullptr; }));
}

// The bench's "Home" folded to its button and opened: whatever changes the
// category (the palette's other bench, the way back, "Return" in the
// drop-down itself), the drop-down goes with its page, no window is left over
// the ribbon, and "Return" is back in its panel and opens from the next
// bench's "Home" again.
TEST_F(RibbonLayoutGui, NoDropDownOutlivesItsCategory)
{
    auto returnOf = [&](CMFCRibbonCategory* cat) -> CMFCRibbonBaseElement* {
        for (CMFCRibbonBaseElement* e : frame->m_wndRibbonBar.GetElementsByID(382))
            if (e->Category() == cat) return e;
        return nullptr;
    };
    auto within = [](const wxWindow* w, const wxWindow* ancestor) {
        for (; w; w = w->GetParent())
            if (w == ancestor) return true;
        return false;
    };
    // The bench's "Home", folded and opened; the panel.
    auto openHome = [&]() -> platform::WxRibbonPanel* {
        const int home = PanelNamed("Home");
        EXPECT_GE(home, 0);
        if (home < 0) return nullptr;
        platform::WxRibbonPanel* panel = wx->PanelView(ActiveCategory(), home);
        EXPECT_TRUE(FoldPanel(panel)) << "Home folds on a narrow window";
        Click(panel);
        EXPECT_TRUE(WaitFor([&] { return DropDownShows(panel); })) << "Home opens";
        CMFCRibbonBaseElement* ret = returnOf(frame->m_wndRibbonBar.GetActiveCategory());
        EXPECT_NE(ret, nullptr);
        if (ret && wx->DropDown())
            EXPECT_TRUE(within(wx->ButtonBarOf(ret), wx->DropDown())) << "Return in it";
        return panel;
    };
    // Nothing but the main window on screen, and the panel holds its Return again.
    auto expectNoneLeft = [&](platform::WxRibbonPanel* panel, CMFCRibbonCategory* cat) {
        EXPECT_TRUE(WaitFor([&] { return wx->DropDown() == nullptr; })) << "the drop-down goes";
        Settle();
        for (wxWindow* top : wxTopLevelWindows)
            if (top != wx->Frame() && top->IsShownOnScreen())
                ADD_FAILURE() << "left on screen: \"" << top->GetLabel() << "\" at "
                              << top->GetScreenRect().x << "," << top->GetScreenRect().y;
        CMFCRibbonBaseElement* ret = returnOf(cat);
        ASSERT_NE(ret, nullptr);
        EXPECT_TRUE(within(wx->ButtonBarOf(ret), panel)) << "Return went back to its panel";
    };
    const struct {
        const char* change;
        bool fromFourth;  // the 4th-axis bench first, else the 3-axis one
        std::function<void()> run;
        int category;  // where it ends
    } cases[] = {
        {"the palette's 4th axis", false, [&] { frame->OpenBench4thAxis(); }, 2},
        {"the palette's 2.5D CNC", true, [&] { frame->OpenBench3Axis(); }, 1},
        {"back to design", false, [&] { frame->ReturnToDesign(); }, 0},
        {"Return in the drop-down", true,
         [&] { ClickButton(returnOf(frame->m_wndRibbonBar.GetActiveCategory())); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        SetWidth(1366);
        if (c.fromFourth)
            frame->Enter4thAxisMode();
        else
            frame->Enter3AxisMode();
        Settle();
        CMFCRibbonCategory* bench = frame->m_wndRibbonBar.GetActiveCategory();
        platform::WxRibbonPanel* home = openHome();
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(WaitFor([&] { return DropDownShows(home); }));
        c.run();
        EXPECT_TRUE(WaitFor([&] { return ActiveCategory() == c.category; }))
            << "on category " << ActiveCategory();
        expectNoneLeft(home, bench);
        if (c.category != 0) {
            // The new bench's own Home opens with its Return, which leads back.
            platform::WxRibbonPanel* next = openHome();
            ASSERT_NE(next, nullptr);
            ASSERT_NO_FATAL_FAILURE(ClickButton(returnOf(frame->m_wndRibbonBar.GetActiveCategory())));
            EXPECT_TRUE(WaitFor([&] { return ActiveCategory() == 0; })) << "Return leads back";
            expectNoneLeft(next, frame->m_wndRibbonBar.GetCategory(c.category));
        }
    }
}

}  // namespace
