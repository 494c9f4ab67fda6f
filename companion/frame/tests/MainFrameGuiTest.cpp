// The companion's frame on a 1366x768 screen: menus, toolbar, status bar with
// the idle prompt and the progress bar, the two panes docked left, checked on
// the pixels the X server shows; the About box closes on OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "companion/dialogs/ArrayDlgs.h"
#include "companion/dialogs/EditDlgs.h"
#include "companion/dialogs/ProjectDlgs.h"
#include "companion/dialogs/SegImageDlg.h"
#include "companion/dialogs/ScaleDlg.h"
#include "companion/dialogs/ScaleStl.h"
#include "companion/dialogs/SlicerDlg.h"
#include "companion/dialogs/FastPath.h"
#include "companion/dialogs/GuilocheDlg.h"
#include "companion/dialogs/HoleDlg.h"
#include "companion/dialogs/TextTool.h"
#include "companion/dialogs/Hypo.h"
#include "companion/dialogs/RingPulley.h"
#include "companion/dialogs/SeaShells.h"
#include "companion/dialogs/SlotDlg.h"
#include "companion/dialogs/SpiralDlg.h"
#include "companion/document/PlumoCommands.h"
#include "companion/frame/AddLinkageDlg.h"
#include "companion/frame/CustomizeDlg.h"
#include "companion/frame/DialogSlots.h"
#include "companion/frame/GearsDlg.h"
#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoApp.h"
#include "companion/frame/PlumoResources.h"
#include "companion/frame/RenameDlg.h"
#include "companion/frame/UnGroupDlg.h"
#include "companion/frame/tests/FrameFixture.h"
#include "companion/view/Options.h"
#include "companion/document/CadContour.h"
#include "companion/view/PlumoViewCanvas.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/testing/WxWait.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

#include "platform/media/ImageIO.h"
#include <GL/glu.h>
#include <X11/extensions/XTest.h>
#include "platform/testing/ServerPixels.h"
#undef None
#undef Bool
#undef Status

// Builds the real application and its frame on a private X screen and tests them from outside.
// Input goes in as wx events, simulated mouse and keys or XTest requests; results are read from
// the widgets, the document and the pixels the server holds. ZarnFrameOnScreen brings the program
// up and down, and ZarnCanvasOnScreen adds the mapping from drawing points to canvas pixels.
// Painting is asynchronous, so the tests wait for a state or a paint before they read pixels.
// Where a call blocks in a modal loop, a timer started beforehand answers it. environ is passed to
// the child process in MainSideProcess.
extern char** environ;

namespace {

platform::testing::OwnScreen& Screen()
{
    // A function static: the screen starts when the first test asks for it, and later tests in the
    // process share it.
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

// Pixels of the part that are clearly darker than its background: text.
int DarkPixels(const wxImage& img, const wxRect& r)
{
    // The channels of a pixel add up to 0 for black and 765 for white. (60, 60, 60) gives 180 and
    // counts, (70, 70, 70) gives 210 and does not. The rectangle is clipped to the image, and the
    // + 1 is there because GetBottom and GetRight name the last row and column inside.
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(img.GetHeight(), r.GetBottom() + 1); ++y)
        for (int x = std::max(0, r.x); x < std::min(img.GetWidth(), r.GetRight() + 1); ++x)
            n += img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 200;
    return n;
}

// The running program for one test: app holds the document, frame the menus and panes, wx is the
// toolkit's side of the frame and canvas the editing view in its client area. wx and canvas are
// plain pointers that the fixture does not delete; they must not be used once TearDown has
// destroyed the window.
class ZarnFrameOnScreen : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        // The screen has to be up before wx starts, because the toolkit connects to a display
        // then. A failed ASSERT leaves SetUp at once, but TearDown still runs, so it has to cope
        // with a frame that was never made.
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        PlumoFixture::SetUp();
        app.SetCommandLine({});
        ASSERT_TRUE(app.InitInstance());
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(app.GetDocument()));
        CMainFrame* f = frame.get();
        // The source is kept outside the fixture and captures the raw frame pointer, so TearDown
        // replaces it with nullptr. It is installed before Build so that it is in place when the
        // toolbar views are made.
        platform::SetToolImageSource([f](const CMFCToolBar& bar, int button, int size) {
            return f->ButtonImage(bar, button, size);
        });
        wx = platform::WxFrameView::Build(*frame);
        // The client window becomes the canvas's parent and so its owner. The sizer's proportion 1
        // with wxEXPAND makes the canvas fill the client area in both directions.
        canvas = new zarn::PlumoViewCanvas(wx->Client());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas, 1, wxEXPAND);
        wx->Client()->SetSizer(sizer);
        platform::PlaceProgramWindow(wx->Frame(), wxSize(1280, 900), "Workspace");
        frame->ShowWindow(SW_SHOW);
        wx->Show(true);
        // Each poll asks for another paint, so the count can reach two although nothing in the
        // drawing changes. The result is not looked at here; the ASSERT after it reports a canvas
        // that did not draw in 30 seconds.
        platform::testing::WaitFor(
            [&] {
                canvas->Refresh(false);
                return canvas->FrameCount() >= 2;
            },
            std::chrono::seconds(30));
        ASSERT_GE(canvas->FrameCount(), 2) << "the canvas draws";
        ASSERT_TRUE(platform::testing::WaitForShown(wx->Frame())) << "the frame laid out";
    }
    void TearDown() override
    {
        // frame is null when SetUp stopped early, and its window may already be gone if a test
        // closed it.
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        // wx can put off the deletion of a top-level window until its events are handled. Settling
        // gives them their turn while the CMainFrame object still exists.
        platform::testing::Settle();
        frame.reset();
        // From here on the captured frame pointer would dangle.
        platform::SetToolImageSource(nullptr);
        app.ExitInstance();
        PlumoFixture::TearDown();
    }

    CPlumoApp app;
    std::unique_ptr<CMainFrame> frame;
    platform::WxFrameView* wx = nullptr;
    zarn::PlumoViewCanvas* canvas = nullptr;
};

TEST_F(ZarnFrameOnScreen, ShowsMenusToolbarStatusAndPanesWithinTheScreen)
{
    wxFrame* top = wx->Frame();
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxRect r = top->GetScreenRect();
    // The screen rectangle of the frame includes its title bar and borders, so those have to fit
    // as well.
    EXPECT_TRUE(screen.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EXPECT_EQ(top->GetTitle(), "Untitled - Zarn");

    wxMenuBar* menus = wx->MenuBarView();
    ASSERT_NE(menus, nullptr);
    std::vector<std::string> labels;
    // GetMenuLabelText drops the mnemonic ampersands, so the plain words can be compared, and
    // their order with them.
    for (size_t i = 0; i < menus->GetMenuCount(); ++i)
        labels.push_back(menus->GetMenuLabelText(i).utf8_string());
    EXPECT_EQ(labels, (std::vector<std::string>{"File", "Edit", "View", "Tessarin",
                                                "Debug Database", "Help"}));

    ASSERT_EQ(wx->ToolBarViews().size(), 1u);
    wxToolBar* tools = wx->ToolBarViews()[0];
    EXPECT_EQ(tools->GetToolsCount(), 6u);
    EXPECT_TRUE(tools->IsShownOnScreen());

    wxStatusBar* status = wx->StatusBarView();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 4);
    EXPECT_EQ(status->GetStatusText(0), "Zarn");
    wxGauge* gauge = wx->GaugeView();
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->IsShownOnScreen());
    wxRect field;
    ASSERT_TRUE(status->GetFieldRect(0, field));
    // The first quarter of the field must stay free of the gauge, because the prompt is drawn
    // there. The pixel check further down reads just that quarter.
    EXPECT_GT(gauge->GetPosition().x, field.x + field.width / 4);

    // One pane docked left with the two tabs.
    const wxAuiPaneInfoArray& panes = wx->Aui().GetAllPanes();
    int left = 0;
    // The canvas sits in the pane named "client"; whatever else is docked has to be the tool area.
    // A count of one shows that both tabs share a single pane.
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (panes[i].name != "client") {
            EXPECT_EQ(panes[i].caption, "Tools");
            EXPECT_EQ(panes[i].dock_direction, wxAUI_DOCK_LEFT);
            EXPECT_TRUE(panes[i].IsShown());
            ++left;
        }
    EXPECT_EQ(left, 1);
    // Depth-first search for the first notebook under a window. It is a std::function because a
    // plain lambda cannot call itself by name.
    std::function<wxNotebook*(wxWindow*)> findBook = [&](wxWindow* w) -> wxNotebook* {
        if (auto* b = dynamic_cast<wxNotebook*>(w)) return b;
        for (wxWindow* c : w->GetChildren())
            if (wxNotebook* b = findBook(c)) return b;
        return nullptr;
    };
    wxNotebook* book = findBook(top);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), "Tools");
    EXPECT_EQ(book->GetPageText(1), " Props");
    EXPECT_EQ(book->GetSelection(), 0);
    // GetRight is the last column inside the notebook, so it may at most touch the first column of
    // the canvas.
    EXPECT_LT(book->GetScreenRect().GetRight(), canvas->GetScreenRect().x + 1);

    // What the server shows: text in the menu bar, the toolbar's buttons, the
    // prompt left of the gauge, and the tab captions.
    const wxImage shot = platform::testing::ServerPixels(r);
    // The screenshot starts at the frame's corner, so a widget's screen rectangle is shifted by
    // that corner to index into it.
    auto local = [&](wxWindow* w) {
        wxRect s = w->GetScreenRect();
        s.Offset(-r.x, -r.y);
        return s;
    };
    const wxRect bar = local(status);
    EXPECT_GT(DarkPixels(shot, wxRect(bar.x, bar.y, field.width / 4, bar.height)), 20)
        << "the idle prompt";
    EXPECT_GT(DarkPixels(shot, local(tools)), 50) << "the toolbar's labels";
    const wxRect tabs = local(book);
    EXPECT_GT(DarkPixels(shot, wxRect(tabs.x, tabs.y, tabs.width, 30)), 20) << "the tab captions";
    // The canvas shows the project area between the panes: halfway up its
    // gradient from (1, 0.95, 0.95) to (0.95, 1, 1).
    const wxRect c = local(canvas);
    // Halfway, each channel is (1 + 0.95) / 2 = 0.975, and 0.975 * 255 is about 249. The tolerance
    // of 4 allows for rounding and for the exact row read.
    const wxImage::RGBValue mid(shot.GetRed(c.x + c.width / 2, c.y + c.height / 2),
                                shot.GetGreen(c.x + c.width / 2, c.y + c.height / 2),
                                shot.GetBlue(c.x + c.width / 2, c.y + c.height / 2));
    EXPECT_NEAR(mid.red, 249, 4);
    EXPECT_NEAR(mid.green, 249, 4);
    EXPECT_NEAR(mid.blue, 249, 4);
}

// The properties tab inside the 1366x768 frame: every button of it in view,
// the groups of the drawing in its box.
TEST_F(ZarnFrameOnScreen, PropsTabFitsThePaneAndListsTheGroups)
{
    CPlumoDoc& doc = *app.GetDocument();
    frametest::AddGroup(doc.m_Drawing, "Arbor", 0.0);
    frametest::AddGroup(doc.m_Drawing, "Barrel", 2.0);
    CPropsDlg& dlg = frame->m_wndPropsPane.m_wndPropsDlg;
    // The tabs belong to the tools pane although the dialog lives in the properties pane. The tab
    // has to be active, or the page would not be shown on screen.
    frame->m_wndToolsPane.m_wndTabs.SetActiveTab(1);
    // The groups were added straight to the drawing, so the dialog is told to list them.
    dlg.UserClick(CPropsDlg::IDC_REFRESH);
    platform::testing::Settle();
    ASSERT_TRUE(platform::testing::WaitForPaint(wx->Frame())) << "the tab laid out";
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
    ASSERT_NE(view, nullptr);
    wxWindow* page = view->Window();
    ASSERT_TRUE(page->IsShownOnScreen());
    // The part of the page the user sees.
    wxRect seen = page->GetScreenRect();
    // Cuts the page by the client area of each parent below the top-level window. What is left is
    // the part not clipped away, so a button pushed past a pane's edge fails the Contains check
    // below even though wx calls it shown.
    for (wxWindow* p = page->GetParent(); p && !p->IsTopLevel(); p = p->GetParent())
        seen.Intersect(wxRect(p->ClientToScreen(wxPoint(0, 0)), p->GetClientSize()));
    for (int id : {CPropsDlg::IDC_REFRESH, CPropsDlg::IDC_RENAME, CPropsDlg::IDC_ADD_LINK,
                   CPropsDlg::IDC_REMOVE_LINK, CPropsDlg::IDC_ATTACHED, CPropsDlg::IDC_UP,
                   CPropsDlg::IDC_DOWN, CPropsDlg::IDC_GROUPS, CPropsDlg::IDC_RATIO}) {
        wxWindow* w = view->Widget(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(seen.Contains(w->GetScreenRect())) << id;
    }
    EXPECT_EQ(dlg.Control(CPropsDlg::IDC_GROUPS).items.size(), 2u);
    // Each label on the page shows its own text.
    const struct {
        int id;
        const char* text;
    } labels[] = {{CPropsDlg::IDC_TITLE_LABEL, "Group Properties"},
                  {CPropsDlg::IDC_GROUPS_LABEL, "Groups"},
                  {CPropsDlg::IDC_LINKS_LABEL, "Linkages"},
                  {CPropsDlg::IDC_RATIO_LABEL, "Rotation Ratio"},
                  {CPropsDlg::IDC_PRIORITIES_LABEL, "Group Priorities"}};
    // The cast to wxStaticText also checks the kind of widget behind each id. GetLabel is compared
    // with the exact words, so a label showing a neighbour's text fails.
    for (const auto& l : labels) {
        auto* text = dynamic_cast<wxStaticText*>(view->Widget(l.id));
        ASSERT_NE(text, nullptr) << l.text;
        EXPECT_EQ(text->GetLabel(), l.text);
        EXPECT_TRUE(seen.Contains(text->GetScreenRect())) << l.text;
    }
    const wxImage shot = platform::testing::ServerPixels(seen);
    EXPECT_GT(DarkPixels(shot, wxRect(0, 0, seen.width, seen.height)), 200) << "its labels";
}

TEST_F(ZarnFrameOnScreen, AboutBoxShowsTheVersionAndClosesOnOk)
{
    std::string title, text;
    bool clicked = false;
    // Looks for the box until it is on screen: the modal loop starts it later.
    wxTimer poll;
    // UserChoose further down does not return while the box is open, so the box is found and
    // answered from this timer, which its modal loop keeps serving.
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (clicked) return;
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dlg = dynamic_cast<wxDialog*>(w);
            if (!dlg || !dlg->IsShown()) continue;
            title = dlg->GetTitle().utf8_string();
            // Visits the whole tree under the dialog: it keeps the text that mentions the version
            // and presses the button labelled OK, wherever the layout has put them.
            std::function<void(wxWindow*)> walk = [&](wxWindow* p) {
                for (wxWindow* c : p->GetChildren()) {
                    if (auto* st = dynamic_cast<wxStaticText*>(c))
                        if (st->GetLabel().Contains("Version")) text = st->GetLabel().utf8_string();
                    if (auto* b = dynamic_cast<wxButton*>(c); b && b->GetLabel() == "OK") {
                        wxCommandEvent click(wxEVT_BUTTON, b->GetId());
                        click.SetEventObject(b);
                        // Queued, not handled at once: the box closes after this handler has
                        // returned, not while the walk is still going through its children.
                        b->GetEventHandler()->AddPendingEvent(click);
                        clicked = true;
                    }
                    walk(c);
                }
            };
            walk(dlg);
        }
        if (clicked) poll.Stop();
    });
    poll.Start(50);
    frame->m_wndMenuBar.UserChoose(ID_APP_ABOUT);
    // Needed when the box went away without the timer's click, since the handler refers to
    // variables of this test.
    poll.Stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(title, "About Plumo");
    EXPECT_EQ(text, "Plumo, Version 2.25");
}

// Every dialog template the program registers, over the frame: inside the
// screen, every control whole and in view, no text cut.
TEST_F(ZarnFrameOnScreen, SmallDialogsFitTheScreen)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // These are linked in by the program's own code; the walk finds them all.
    const platform::DialogTemplate* always[] = {
        &CGearsDlg::Template(),      &CRenameDlg::Template(),    &CUnGroupDlg::Template(),
        &CAddLinkageDlg::Template(), &CCustomizeDlg::Template(), &Options::Template(),
        &CCircArrDlg::Template(),    &CGridArray::Template(),    &CMirrorDlg::Template(),
        &COffsetDlg::Template(),     &CFilletRad::Template(),    &CCircleMod::Template(),
        &CScaleDlg::Template(),      &CNewOptionsDlg::Template(), &CPhotoSize::Template(),
        &CPlaneExtrude::Template(), &CFastPath::Template(),   &CHoleDlg::Template(),
        &CTextTool::Template(),     &CGuilocheDlg::Template(),  &CHypo::Template(),       &CSlotDlg::Template(),
        &CSpiralDlg::Template(),    &CScaleStl::Template(),     &CSlicerDlg::Template(),
        &CSegImageDlg::Template(),  &CRingPulley::Template(),   &CSeaShells::Template()};
    int dialogs = 0;
    for (const platform::RegisteredTemplate& r : platform::RegisteredTemplates()) {
        // Page templates are embedded in the panes and never stand as windows of their own, so the
        // fit of a top-level window means nothing for them.
        if (r.use == platform::TemplateUse::Page) continue;  // shown in their panes
        const platform::DialogTemplate* t = r.t;
        ++dialogs;
        const std::string name = t->caption.GetString();
        // A plain CDialog on the template: the layout is tested alone, without what the dialog's
        // own class does when it opens.
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(*t, frame.get())) << name;
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(view, nullptr) << name;
        dlg.ShowWindow(SW_SHOW);
        EXPECT_TRUE(platform::testing::WaitForShown(wxGetTopLevelParent(view->Window()))) << name;
        const wxRect whole = wxGetTopLevelParent(view->Window())->GetScreenRect();
        EXPECT_TRUE(screen.Contains(whole)) << name;
        for (int id : dlg.ControlIds()) {
            wxWindow* w = view->Widget(id);
            if (!w || !w->IsShown()) continue;
            // VisiblePart has the widget's full size only if no parent clips it.
            EXPECT_EQ(platform::testing::VisiblePart(w).GetSize(), w->GetSize()) << name << id;
            const platform::Ctl kind = dlg.Control(id).spec.kind;
            // Lists and edit fields can scroll, so their best width may exceed the room they have.
            // For the other kinds a best width above the actual one means that the text is cut.
            if (kind != platform::Ctl::ListBox && kind != platform::Ctl::Edit &&
                kind != platform::Ctl::NumberEdit)
                EXPECT_LE(w->GetBestSize().x, w->GetSize().x) << name << " " << id << " is cut";
        }
        // Each dialog is gone before the next one opens, so none covers another.
        dlg.DestroyWindow();
        platform::testing::Settle();
    }
    // A lower bound, because further templates may be registered besides the ones named above.
    EXPECT_GE(dialogs, static_cast<int>(std::size(always)));
    // Looking up the id must give back the very same object. Two templates sharing an id would
    // fail here, because the lookup can return only one of them.
    for (const platform::DialogTemplate* t : always)
        EXPECT_EQ(platform::FindTemplate(t->id), t) << t->caption.GetString();
}

// "Circular Array" and "Scale Selected Contours" as the server shows them
// over the frame, their texts drawn (screenshots beside the test programs).
TEST_F(ZarnFrameOnScreen, ArrayAndScaleDialogsShowTheirTexts)
{
    // Unlike the test above, these are the real dialog classes, given values before they open so
    // that their fields have something to show.
    CCircArrDlg circular;
    circular.centreX = 12.5;
    CScaleDlg scale;
    scale.m_bounds.min = GLPoint(0, 0, 0, 0);
    scale.m_bounds.max = GLPoint(20, 10, 0, 0);
    const struct {
        CDialog* dlg;
        const platform::DialogTemplate* t;
        const char* shot;
    } shown[] = {{&circular, &CCircArrDlg::Template(), "zarn-circular-array.png"},
                 {&scale, &CScaleDlg::Template(), "zarn-scale.png"}};
    for (const auto& s : shown) {
        const std::string name = s.t->caption.GetString();
        ASSERT_TRUE(s.dlg->Create(*s.t, frame.get())) << name;
        auto* view = dynamic_cast<platform::WxDialogView*>(s.dlg->View());
        ASSERT_NE(view, nullptr) << name;
        wxWindow* top = wxGetTopLevelParent(view->Window());
        bool painted = false;
        // Skip passes the event on, so the window still paints itself and the handler only notes
        // that it happened.
        top->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
            painted = true;
            e.Skip();
        });
        s.dlg->ShowWindow(SW_SHOW);
        platform::testing::WaitFor([&] { return painted && top->IsShownOnScreen(); });
        ASSERT_TRUE(painted) << name;
        // The children paint in the same frame of the window's clock.
        ASSERT_TRUE(platform::testing::WaitForPaint(top)) << name;
        const wxRect r = top->GetScreenRect();
        const wxImage shot = platform::testing::ServerPixels(r);
        EXPECT_GT(DarkPixels(shot, wxRect(0, 0, r.width, r.height)), 200) << name;
        // The picture is saved only when this variable is set; the checks do not depend on it.
        if (const char* bin = std::getenv("TESSARIN_BIN_DIR")) {
            platform::Image out;
            out.width = shot.GetWidth();
            out.height = shot.GetHeight();
            out.channels = 3;
            // wxImage keeps three bytes per pixel without padding between rows, so one copy of
            // width * height * 3 bytes takes the whole picture. The cast to size_t comes first so
            // that the product is not formed in int.
            out.pixels.assign(shot.GetData(),
                              shot.GetData() + static_cast<size_t>(out.width) * out.height * 3);
            platform::SaveImage(CString(bin) + "/../tests/" + s.shot, out);
        }
        // The paint handler refers to painted, which ends with this pass of the loop, so the
        // window has to go before that.
        s.dlg->DestroyWindow();
        platform::testing::Settle();
    }
}

// The group list of "Add Linkage" on screen: a real click toggles the item
// under the pointer and leaves the others, and the layer's own changes show.
TEST_F(ZarnFrameOnScreen, AddLinkageListTogglesTheClickedGroups)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(CAddLinkageDlg::Template(), frame.get()));
    // There are two lists to keep apart: this one is the program's side and lb below is the
    // toolkit's widget. The test checks that a change to either reaches the other.
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(CAddLinkageDlg::IDC_GROUP_LIST));
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
    ASSERT_NE(view, nullptr);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(platform::testing::WaitForShown(wxGetTopLevelParent(view->Window())));
    for (const char* name : {"Crown", "Arbor", "Barrel"}) list->AddString(name);
    auto* lb = dynamic_cast<wxListBox*>(view->Widget(CAddLinkageDlg::IDC_GROUP_LIST));
    ASSERT_NE(lb, nullptr);
    ASSERT_TRUE(lb->HasMultipleSelection());
    // The strings were added on the program's side, so the test waits until the widget has them
    // too.
    ASSERT_TRUE(platform::testing::WaitFor([&] { return lb->GetCount() == 3; }));
    ASSERT_TRUE(platform::testing::WaitForPaint(lb)) << "the rows laid out";
    // Where each row is, by the toolkit's own hit test.
    auto rowAt = [lb](int row) {
        // Tries each pixel row at x = 8 until the hit test names the wanted item, then goes 4
        // pixels further down so that the click lands inside the row and not on its edge. An item
        // that is not in view gives wxDefaultPosition.
        for (int y = 0; y < lb->GetClientSize().y; ++y)
            if (lb->HitTest(wxPoint(8, y)) == row) return lb->ClientToScreen(wxPoint(8, y + 4));
        return wxDefaultPosition;
    };
    wxUIActionSimulator sim;
    // wantCount is the number of selected items the program's side must reach after the click. The
    // wait lets the click travel from the server through the widget, and a timeout shows in the
    // checks that follow.
    auto click = [&](int row, int wantCount) {
        const wxPoint at = rowAt(row);
        ASSERT_NE(at, wxDefaultPosition) << row;
        ASSERT_TRUE(platform::testing::PointerTo(sim, at));
        sim.MouseClick();
        platform::testing::WaitFor([&] { return list->GetSelCount() == wantCount; });
    };
    click(0, 1);
    click(2, 2);
    // Filled with -1, which is no valid index, so an entry that was not written cannot pass for
    // item 0.
    int picked[3] = {-1, -1, -1};
    ASSERT_EQ(list->GetSelItems(3, picked), 2);
    EXPECT_EQ(picked[0], 0);
    EXPECT_EQ(picked[1], 2);
    click(0, 1);  // a second click takes Arbor out again
    EXPECT_EQ(list->GetSel(0), 0);
    EXPECT_GT(list->GetSel(2), 0);
    // The other direction: a change made by the program has to appear in the widget without
    // disturbing item 2, which the mouse selected.
    list->SetSel(1, TRUE);
    platform::testing::WaitFor([&] { return lb->IsSelected(1); });
    platform::testing::Settle();
    EXPECT_FALSE(lb->IsSelected(0));
    EXPECT_TRUE(lb->IsSelected(1));
    EXPECT_TRUE(lb->IsSelected(2));
    dlg.DestroyWindow();
    platform::testing::Settle();
}

// The status bar on screen follows the menu entry under the pointer and
// shows "Zarn" again once the menu closes.
TEST_F(ZarnFrameOnScreen, StatusBarShowsTheHighlightedEntrysPrompt)
{
    wxFrame* top = wx->Frame();
    wxMenuBar* bar = top->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenu* edit = bar->GetMenu(1);
    // The entry is found by the start of its label, so the test does not depend on its place in
    // the Edit menu.
    int weld = wxID_NONE;
    for (wxMenuItem* item : edit->GetMenuItems())
        if (item->GetItemLabelText().StartsWith("Weld")) weld = item->GetId();
    ASSERT_NE(weld, wxID_NONE);
    wxStatusBar* status = top->GetStatusBar();
    ASSERT_NE(status, nullptr);
    // The event is made by hand and no menu opens, so neither the pointer nor a popup's own loop
    // is involved.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, weld, edit);
    highlight.SetEventObject(top);
    top->ProcessWindowEvent(highlight);
    platform::testing::WaitFor([&] {
        return status->GetStatusText(0).utf8_string() ==
               "Weld the selected closed contours into one outline";
    });
    // The result of the wait is dropped; this check repeats the comparison so that a timeout
    // reports the text that was really there.
    EXPECT_EQ(status->GetStatusText(0).utf8_string(),
              "Weld the selected closed contours into one outline");
    // Closing has to bring the idle text back, or the last entry's prompt would stay in the bar.
    wxMenuEvent closed(wxEVT_MENU_CLOSE, wxID_ANY, edit);
    closed.SetEventObject(top);
    top->ProcessWindowEvent(closed);
    platform::testing::WaitFor([&] { return status->GetStatusText(0).utf8_string() == "Zarn"; });
    EXPECT_EQ(status->GetStatusText(0).utf8_string(), "Zarn");
}

// A right click on the toolbar or the status bar offers the pane menu.
TEST_F(ZarnFrameOnScreen, RightClickOnTheBarsOffersThePaneMenu)
{
    ASSERT_FALSE(wx->ToolBarViews().empty());
    wxToolBar* tools = wx->ToolBarViews()[0];
    for (wxWindow* bar :
         {static_cast<wxWindow*>(tools), static_cast<wxWindow*>(wx->Frame()->GetStatusBar())}) {
        ASSERT_NE(bar, nullptr);
        // Clears the requests too, or the one left by the toolbar would satisfy the wait for the
        // status bar.
        platform::ClearPopupScripts();
        // Armed before the event, so that the menu gets its answer from the script and does not
        // wait for a user.
        platform::ScriptPopupMenu(0, 0);
        // The event carries screen coordinates, and the request recorded below must name the same
        // point.
        const wxPoint at = bar->ClientToScreen(wxPoint(5, 5));
        wxContextMenuEvent click(wxEVT_CONTEXT_MENU, bar->GetId(), at);
        click.SetEventObject(bar);
        bar->ProcessWindowEvent(click);
        platform::testing::WaitFor([] { return !platform::PopupRequests().empty(); });
        ASSERT_FALSE(platform::PopupRequests().empty());
        const platform::PopupRequest& shown = platform::PopupRequests().back();
        EXPECT_EQ(shown.at, CPoint(at.x, at.y));
        ASSERT_FALSE(shown.items.empty());
        EXPECT_EQ(shown.items.back().text, "Customize...");
    }
    platform::ClearPopupScripts();
}

// "Add" in the properties tab runs the Add Linkage dialog on screen: the
// groups listed, two of them clicked, OK, and the new links listed in the tab.
TEST_F(ZarnFrameOnScreen, AddLinkageRunsModallyFromThePropsTab)
{
    // The fixture starts with empty slots, and this test needs the real Add Linkage dialog behind
    // the tab's button.
    zarn::FillDialogSlots();
    CPlumoDoc& doc = *app.GetDocument();
    frametest::AddGroup(doc.m_Drawing, "Arbor", 0.0);
    VCadGroup* barrel = frametest::AddGroup(doc.m_Drawing, "Barrel", 2.0);
    frametest::AddGroup(doc.m_Drawing, "Crown", 4.0);
    CPropsDlg& dlg = frame->m_wndPropsPane.m_wndPropsDlg;
    frame->m_wndToolsPane.m_wndTabs.SetActiveTab(1);
    dlg.UserClick(CPropsDlg::IDC_REFRESH);
    const auto& groups = dlg.Control(CPropsDlg::IDC_GROUPS).items;
    // The position in the list becomes the selection. If the name were missing, the index would be
    // one past the end, and the check of CurrentGroup stops the test.
    dlg.UserSelect(CPropsDlg::IDC_GROUPS,
                   static_cast<int>(std::find(groups.begin(), groups.end(), CString("Barrel")) -
                                    groups.begin()));
    ASSERT_EQ(dlg.CurrentGroup(), barrel);
    platform::testing::Settle();
    std::vector<std::string> listed;
    bool done = false;
    wxTimer poll;
    // The click on "Add" below blocks until the dialog closes, so this timer reads the list,
    // selects and presses OK from inside the dialog's loop.
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done) return;
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxDialog*>(w);
            if (!box || !box->IsShown() || box->GetTitle() != "Add Linkage") continue;
            wxListBox* list = nullptr;
            wxButton* ok = nullptr;
            std::function<void(wxWindow*)> walk = [&](wxWindow* p) {
                for (wxWindow* c : p->GetChildren()) {
                    if (auto* l = dynamic_cast<wxListBox*>(c)) list = l;
                    if (auto* b = dynamic_cast<wxButton*>(c); b && b->GetLabel() == "OK") ok = b;
                    walk(c);
                }
            };
            walk(box);
            // The box may be found before it is complete; the next tick then tries again.
            if (!list || !ok) return;
            for (unsigned i = 0; i < list->GetCount(); ++i)
                listed.push_back(list->GetString(i).utf8_string());
            // The toolkit's own selection, as keys leave it: both rows chosen.
            list->SetSelection(0);
            // wx sends no event for a selection made by code, so the program has not heard of it
            // yet. The list box event below tells it and is processed at once, before the queued
            // click on OK closes the dialog.
            list->SetSelection(1);
            wxCommandEvent changed(wxEVT_LISTBOX, list->GetId());
            changed.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(changed);
            wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
            click.SetEventObject(ok);
            ok->GetEventHandler()->AddPendingEvent(click);
            done = true;
        }
        if (done) poll.Stop();
    });
    poll.Start(50);
    dlg.UserClick(CPropsDlg::IDC_ADD_LINK);
    poll.Stop();
    // Done before the checks, because a failed ASSERT would leave the test without emptying the
    // slots.
    zarn::ClearDialogSlots();
    EXPECT_TRUE(done);
    // Barrel itself is not offered, since a group is not linked to itself here.
    EXPECT_EQ(listed, (std::vector<std::string>{"Arbor", "Crown"}));
    // Links refer to groups by the checksum of their name, in the order in which the dialog listed
    // them.
    ASSERT_EQ(barrel->links.size(), 2u);
    EXPECT_EQ(barrel->links[0].nameCrc, CPlumoDoc::NameCrc("Arbor"));
    EXPECT_EQ(barrel->links[1].nameCrc, CPlumoDoc::NameCrc("Crown"));
    EXPECT_EQ(dlg.Control(CPropsDlg::IDC_LINKS).items.size(), 2u);
}

// "Fast Path" from its command with one selected group, and "Hole Pattern"
// from "Laser Holes": each whole on the small screen, its labels, list and
// buttons painted, read from the X server.
TEST_F(ZarnFrameOnScreen, FastPathAndHolePatternOpenWholeFromTheirCommands)
{
    zarn::FillDialogSlots();
    CPlumoDoc& doc = *app.GetDocument();
    VCadGroup* g = frametest::AddGroup(doc.m_Drawing, "Plate", 0.0, 10.0);
    // AddGroup leaves the selection alone, so both the contour and its group are marked by hand to
    // give the command its one selected group.
    g->contours[0]->selection = 1;
    g->selected = 1;
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // The dialog on screen, its pixels, then Cancel.
    auto inspect = [&](wxDialog* box, int& dark, wxRect& seen) {
        seen = box->GetScreenRect();
        dark = DarkPixels(platform::testing::ServerPixels(seen),
                          wxRect(0, 0, seen.width, seen.height));
    };
    std::string title;
    int dark = 0;
    wxRect seen;
    bool done = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done) return;
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxDialog*>(w);
            if (!box || !box->IsShown() || box->GetTitle() != "Fast Path") continue;
            wxListBox* list = nullptr;
            wxButton* cancel = nullptr;
            std::function<void(wxWindow*)> walk = [&](wxWindow* p) {
                for (wxWindow* c : p->GetChildren()) {
                    if (auto* l = dynamic_cast<wxListBox*>(c)) list = l;
                    if (auto* b = dynamic_cast<wxButton*>(c); b && b->GetLabel() == "Cancel")
                        cancel = b;
                    walk(c);
                }
            };
            walk(box);
            // Waits for a tick at which the list holds its single entry, so that neither the title
            // nor the pixels are taken from a half-filled dialog.
            if (!list || !cancel || list->GetCount() != 1) return;
            title = list->GetString(0).utf8_string();
            inspect(box, dark, seen);
            wxCommandEvent click(wxEVT_BUTTON, cancel->GetId());
            click.SetEventObject(cancel);
            // Queued, so the dialog closes only after this handler is done with its widgets.
            cancel->GetEventHandler()->AddPendingEvent(click);
            done = true;
        }
        if (done) poll.Stop();
    });
    poll.Start(100);
    doc.OnFastPath();
    poll.Stop();
    EXPECT_TRUE(done);
    EXPECT_EQ(title, "Plate");
    EXPECT_TRUE(screen.Contains(seen)) << seen.x << "," << seen.y << " " << seen.width;
    EXPECT_GT(dark, 300) << "its labels and buttons";

    // This command returns with its dialog still open and kept in m_pDialogs, so the test can look
    // at it directly and needs no timer.
    doc.OnLaserHoles();
    CDialog* holes = doc.m_pDialogs[4];
    ASSERT_NE(holes, nullptr);
    auto* view = dynamic_cast<platform::WxDialogView*>(holes->View());
    ASSERT_NE(view, nullptr);
    wxWindow* top = wxGetTopLevelParent(view->Window());
    EXPECT_TRUE(platform::testing::WaitForShown(top));
    auto* box = dynamic_cast<wxDialog*>(top);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTitle(), "Hole Pattern");
    inspect(box, dark, seen);
    EXPECT_TRUE(screen.Contains(seen));
    EXPECT_GT(dark, 150) << "its labels and buttons";
    // Only hidden, because the document keeps the pointer.
    holes->ShowWindow(SW_HIDE);
    zarn::ClearDialogSlots();
}

// The editing view in the frame: the drawing fitted to the project box at
// zoom 1, after a wheel step from the X server and in the oblique view, with
// the overlay's message and the cursor read-out where they belong.
class ZarnCanvasOnScreen : public ZarnFrameOnScreen {
protected:
    // Waits for a paint that started after now.
    void NextFrame()
    {
        // The count is read before the refresh is asked for, so a frame drawn earlier cannot end
        // the wait. A failed ASSERT leaves only this helper; the calling test carries on with the
        // failure recorded.
        const int n = canvas->FrameCount();
        canvas->Refresh(false);
        platform::testing::WaitFor([&] { return canvas->FrameCount() > n; },
                                   std::chrono::seconds(20));
        ASSERT_GT(canvas->FrameCount(), n);
        // The frame drawn reaches the server before it is read back.
        ASSERT_TRUE(platform::testing::WaitForPaint(canvas));
    }
    // Where the view draws a drawing point, in the canvas's pixels.
    wxPoint Where(double x, double y)
    {
        // Uses the matrices held by the view, so call NextFrame after a change of view before
        // relying on the result. gluProject counts y upwards from the bottom while canvas pixels
        // count downwards, hence the subtraction: with a height of 600, a projected y of 100 is
        // pixel row 500.
        const CPlumoView& v = canvas->View();
        double wx_ = 0, wy = 0, wz = 0;
        gluProject(x, y, 0.0, v.modelview, v.projection, v.viewport, &wx_, &wy, &wz);
        return wxPoint(static_cast<int>(std::lround(wx_)),
                       v.viewportHeight - static_cast<int>(std::lround(wy)));
    }
    // Pixels near p clearly off the paper colour (230, 242, 255): ink.
    int DarkAround(const wxImage& img, wxPoint p, int r = 3)
    {
        // Adds up the differences of the three channels. White is 25 + 13 + 0 = 38 away from the
        // paper and is no ink; black is 727 away and is. The default r of 3 looks at a square of 7
        // x 7 pixels, which forgives an error of a few pixels; r of 0 looks at one pixel.
        int n = 0;
        for (int y = std::max(0, p.y - r); y <= std::min(img.GetHeight() - 1, p.y + r); ++y)
            for (int x = std::max(0, p.x - r); x <= std::min(img.GetWidth() - 1, p.x + r); ++x)
                n += std::abs(img.GetRed(x, y) - 230) + std::abs(img.GetGreen(x, y) - 242) +
                         std::abs(img.GetBlue(x, y) - 255) >
                     90;
        return n;
    }
    // Taken over the canvas's own rectangle, so the points from Where index straight into the
    // image.
    wxImage Shot() { return platform::testing::ServerPixels(canvas->GetScreenRect()); }
};

TEST_F(ZarnCanvasOnScreen, ShowsTheDrawingFittedZoomedAndTurned)
{
    CPlumoDoc& doc = *app.GetDocument();
    CPlumoView& v = canvas->View();
    GLBounds box;
    box.min = GLPoint(0.0, 0.0, 0.0, 0.0);
    box.max = GLPoint(100.0, 60.0, 0.0, 0.0);
    doc.m_Drawing.SetProjectBox(box);
    // Gives each object a contour of its own and hands that to the drawing, so the shapes stay
    // independent of one another.
    auto add = [&](VCadObject* e) {
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        doc.m_Drawing.AddContour(c, false);
    };
    auto* bottom = new VCadObject;
    bottom->SetLine(GLPoint(10, 10), GLPoint(90, 10));
    add(bottom);
    auto* side = new VCadObject;
    side->SetLine(GLPoint(90, 10), GLPoint(90, 50));
    add(side);
    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(50.0, 30.0, 0.0, 0.0), 15.0);
    add(circle);
    auto* arc = new VCadObject;
    // A quarter of a circle of radius 10 about (20, 30), from (20, 40) over to (10, 30).
    arc->SetArc(GLPoint(20, 40), GLPoint(20, 30), GLPoint(10, 30), M_PI / 2, true);
    add(arc);
    v.ShowStatusMessage("Drawing ready.");
    NextFrame();

    // The canvas takes the client area between the panes.
    EXPECT_EQ(canvas->GetSize(), wx->Client()->GetClientSize());
    // wx sizes are in logical units; the scale factor turns them into the real pixels the view
    // counts in.
    EXPECT_EQ(v.clientWidth, canvas->GetClientSize().x * canvas->GetContentScaleFactor());
    wxImage img = Shot();
    EXPECT_GT(DarkAround(img, Where(50, 10)), 0) << "the bottom line";
    EXPECT_GT(DarkAround(img, Where(90, 30)), 0) << "the side line";
    EXPECT_GT(DarkAround(img, Where(65, 30)), 0) << "the circle's right";
    EXPECT_GT(DarkAround(img, Where(50, 45)), 0) << "the circle's top";
    // The middle of the arc lies at 45 degrees, 10 * 0.7071 to the left of its centre and as much
    // above it: about (12.93, 37.07).
    EXPECT_GT(DarkAround(img, Where(20 - 10 * M_SQRT1_2, 30 + 10 * M_SQRT1_2)), 0) << "the arc";
    EXPECT_EQ(DarkAround(img, Where(50, 30), 5), 0) << "the circle's centre is paper";
    // Everything lies inside the fitted window.
    const wxPoint lo = Where(0, 0), hi = Where(100, 60);
    // Canvas rows grow downwards, so the drawing's lower corner is held against the client height
    // and its upper corner against 0.
    EXPECT_GE(lo.x, 0);
    EXPECT_LE(hi.x, v.clientWidth);
    EXPECT_GE(hi.y, 0);
    EXPECT_LE(lo.y, v.clientHeight);

    // The pointer over the canvas: the read-out two lines above the bottom,
    // the message on the first line.
    Display* x = XOpenDisplay(nullptr);
    // A connection of the test's own, apart from the toolkit's, so the events reach the canvas
    // through the server as a user's would.
    ASSERT_NE(x, nullptr);
    const wxPoint centre = canvas->GetScreenRect().GetPosition() + Where(50, 30);
    // Screen -1 means the screen the pointer is on. Xlib buffers requests, so without the XFlush
    // after it the motion might not be sent before the wait begins.
    XTestFakeMotionEvent(x, -1, centre.x, centre.y, 0);
    XFlush(x);
    platform::testing::WaitFor([&] { return std::fabs(v.cursorPoint.x - 50.0) <= 1.0; });
    EXPECT_NEAR(v.cursorPoint.x, 50.0, 1.0);
    NextFrame();
    img = Shot();
    // The text lines are counted in whole steps of 24 pixels. For a viewport 700 high that is 29
    // lines, and the read-out is looked for from row 26 * 24 + 2 = 626 on.
    const int lineHeight = 24, lines = v.viewportHeight / lineHeight;
    EXPECT_GT(DarkPixels(img, wxRect(0, 0, 200, lineHeight + 4)), 30) << "the message";
    EXPECT_GT(DarkPixels(img, wxRect(v.viewportWidth - 240, (lines - 3) * lineHeight + 2, 240,
                                     lineHeight + 2)),
              30)
        << "the read-out";

    // One wheel step up from the X server: zoomed in about the cursor.
    XTestFakeButtonEvent(x, 4, True, 0);
    // X reports one step of the wheel upwards as a press and a release of button 4, so both are
    // needed for a single step.
    XTestFakeButtonEvent(x, 4, False, 0);
    XFlush(x);
    platform::testing::WaitFor([&] { return v.zoom != 1.0; });
    EXPECT_NEAR(v.zoom, 1.1, 1e-9);
    NextFrame();
    img = Shot();
    EXPECT_GT(DarkAround(img, Where(65, 30)), 0) << "the circle's right, zoomed";
    EXPECT_GT(DarkAround(img, Where(50, 10)), 0) << "the bottom line, zoomed";
    // The pointer rests on (50, 30), so a zoom about the cursor must leave that point where it
    // was. The 1.5 pixels allow for rounding between drawing and screen.
    const wxPoint stays = Where(50, 30);
    EXPECT_NEAR(stays.x, centre.x - canvas->GetScreenRect().x, 1.5);

    // The oblique view.
    v.OnStandardView(ID_VIEW_OBLIQUE);
    NextFrame();
    img = Shot();
    EXPECT_GT(DarkAround(img, Where(65, 30)), 0) << "the circle, turned";
    EXPECT_GT(DarkAround(img, Where(90, 30)), 0) << "the side line, turned";
    EXPECT_NE(Where(65, 30), stays + wxPoint(0, 0)) << "the view did turn";
    XCloseDisplay(x);
}

}  // namespace

namespace {

// The main program's side of the link, over a wheel and a pinion, as a child
// process of its own; it serves until its input closes.
class MainSideProcess {
public:
    // Starts the peer program with a pipe as its input. When the pipe or the spawn fails, m_pid
    // stays or becomes -1 and Started returns false.
    MainSideProcess()
    {
        int in[2];
        if (pipe(in) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        // The child must not keep a copy of the writing end: its own input would then never close
        // and it would go on serving.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(ZARN_LINK_PEER), nullptr};
        // posix_spawn returns an error number and leaves the pid undefined on failure, so -1 is
        // set here.
        if (posix_spawn(&m_pid, ZARN_LINK_PEER, &actions, nullptr, argv, environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has no use for the reading end. The writing end is kept in m_input, since
        // holding it open is what keeps the child serving.
        close(in[0]);
        m_input = in[1];
    }
    ~MainSideProcess() { Stop(); }
    // Closing the pipe ends the child's input, and waitpid then collects the process so that it
    // does not stay as a zombie. Both members go back to -1, so a second call, such as the
    // destructor's after an explicit Stop, does nothing.
    void Stop()
    {
        if (m_input >= 0) close(m_input);
        m_input = -1;
        if (m_pid > 0 && waitpid(m_pid, nullptr, 0) != m_pid) kill(m_pid, SIGKILL);
        m_pid = -1;
    }
    // Tells only that the process was spawned; whether it answers on the link shows in the
    // document's m_bPeerAlive.
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

}  // namespace

// The Tessarin menu as it opens follows the main program: Get Gear greyed
// while none runs, usable as soon as one does, and again after each use.
TEST_F(ZarnFrameOnScreen, TessarinMenuFollowsTheRunningMainProgram)
{
    wxMenuBar* bar = wx->Frame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const int tessarin = bar->FindMenu("Tessarin");
    ASSERT_NE(tessarin, wxNOT_FOUND);
    wxMenu* menu = bar->GetMenu(static_cast<size_t>(tessarin));
    // Sends the event of an opening menu on each call, because that is when the entries are
    // brought up to date; the state read without it would be that of the last opening.
    const auto getGearEnabled = [&] {
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        open.SetEventObject(menu);
        wx->Frame()->ProcessWindowEvent(open);
        for (wxMenuItem* item : menu->GetMenuItems())
            if (item->GetItemLabelText().StartsWith("Get Gear")) return item->IsEnabled();
        // The lambda returns a bool, and the fatal checks of gtest work only where the return type
        // is void.
        ADD_FAILURE() << "no Get Gear entry";
        return false;
    };
    EXPECT_FALSE(getGearEnabled());

    MainSideProcess tessarin2;
    ASSERT_TRUE(tessarin2.Started());
    CPlumoDoc& doc = *app.GetDocument();
    // The flag is atomic, so the test can poll it while the link sets it. The process may be
    // running well before it answers, hence the wait.
    platform::testing::WaitFor([&] { return doc.m_SharedMem.m_bPeerAlive.load(); });
    ASSERT_TRUE(doc.m_SharedMem.m_bPeerAlive);
    EXPECT_TRUE(getGearEnabled());

    // Takes the first gear on offer without opening a dialog; the fixture empties this slot again
    // at the end.
    GetPlumoDialogs().GearName = [](const std::vector<CString>&, int& sel) {
        sel = 0;
        return true;
    };
    ASSERT_TRUE(frame->m_wndMenuBar.UserChoose(ID_GET_GEAR));
    EXPECT_EQ(doc.m_Drawing.GetContourCount(), 2);
    EXPECT_TRUE(getGearEnabled()) << "after one use";
    tessarin2.Stop();
}

namespace {

// Pixels of the part close to the colour.
int PixelsNear(const wxImage& img, const wxRect& r, int red, int green, int blue)
{
    // Adds up the differences of the three channels. For a wanted (176, 0, 128), a pixel of (186,
    // 8, 120) is 10 + 8 + 8 = 26 away and counts, while (190, 8, 120) reaches 30 and does not.
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(img.GetHeight(), r.GetBottom() + 1); ++y)
        for (int x = std::max(0, r.x); x < std::min(img.GetWidth(), r.GetRight() + 1); ++x)
            n += std::abs(img.GetRed(x, y) - red) + std::abs(img.GetGreen(x, y) - green) +
                     std::abs(img.GetBlue(x, y) - blue) <
                 30;
    return n;
}

// The line tool mid-segment: the length and angle tips beside the cursor,
// the typed length fixed in its colour, as the X server shows them.
TEST_F(ZarnFrameOnScreen, DimensionTipsFollowTheLineToolAndShowAFixedLength)
{
    CPlumoDoc* doc = app.GetDocument();
    ASSERT_NE(doc, nullptr);
    doc->m_ToolMode = 1;
    // The mode is set directly and not through a palette button, so the tool's object is reset to
    // an empty line here.
    doc->m_pToolObject->Reset(VCadObject::line);
    CPlumoView& view = canvas->View();
    auto waitFor = [](const std::function<bool()>& done) {
        return platform::testing::WaitFor(done);
    };
    wxUIActionSimulator sim;
    const wxPoint start = canvas->ClientToScreen(wxPoint(200, 300));
    sim.MouseMove(start);
    // The view has to have seen the pointer before the click, so that the segment begins at the
    // point the test computed.
    ASSERT_TRUE(waitFor([&] { return view.lastMouseClient.x > 0; }));
    sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return doc->m_pToolObject->GetPointCount() == 1; }));
    const wxPoint end = canvas->ClientToScreen(wxPoint(480, 160));
    sim.MouseMove(end);
    // A tip's window may not exist yet, so the pointer is tested before it is asked whether it is
    // shown.
    auto shown = [&](int i) { return canvas->TipWindow(i) && canvas->TipWindow(i)->IsShown(); };
    ASSERT_TRUE(waitFor([&] { return shown(0) && shown(1); }));
    // The keys go to the length tip, index 0, and Return fixes the value typed.
    sim.Text("25");
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(waitFor([&] { return view.dimensionTips.m_tips[0].fixed; }));
    // The next frame shows the fixed value.
    const int frames = canvas->FrameCount();
    // A small move makes the view draw again. The wait needs both a later frame and the new text,
    // so that the screenshot cannot show the tip as it was before.
    sim.MouseMove(end + wxPoint(2, 0));
    ASSERT_TRUE(waitFor([&] {
        return canvas->FrameCount() > frames &&
               view.dimensionTips.m_tips[0].shownText == CString("25 mm");
    }));
    platform::testing::Settle();
    const wxRect length = canvas->TipWindow(0)->GetScreenRect();
    const wxRect angle = canvas->TipWindow(1)->GetScreenRect();
    // Along the segment, the angle on top of the length, both clear of the cursor.
    EXPECT_EQ(angle.GetBottom() + 1, length.y);
    // The segment rises to the right, from (200, 300) to (480, 160) in the canvas, so both tips
    // must lie between its ends in x and in y.
    EXPECT_GT(length.x, start.x);
    EXPECT_LT(length.GetRight(), end.x);
    EXPECT_GT(length.y, end.y);
    EXPECT_LT(angle.y, start.y);
    const wxRect both = length.Union(angle);
    const wxImage shot = platform::testing::ServerPixels(both);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"); bin && shot.IsOk())
        shot.SaveFile(
            wxString::FromUTF8(platform::JoinPath(bin, "../zarn-dimension-tips.png").GetString()),
            wxBITMAP_TYPE_PNG);
    // One pixel is left off on each side, so the tip's border does not count as its background or
    // text.
    const wxRect inLength(length.x - both.x + 1, length.y - both.y + 1, length.width - 2,
                          length.height - 2);
    const wxRect inAngle(angle.x - both.x + 1, angle.y - both.y + 1, angle.width - 2,
                         angle.height - 2);
    // The active tip with its fixed value on purple, its text light; the
    // angle on white with dark text.
    EXPECT_GT(PixelsNear(shot, inLength, 176, 0, 128), 20);
    EXPECT_GT(PixelsNear(shot, inLength, 255, 255, 255), 5);
    EXPECT_GT(PixelsNear(shot, inAngle, 255, 255, 255), 20);
    EXPECT_GT(DarkPixels(shot, inAngle), 5);
    // Leaving the tool hides them.
    doc->ClearToolMode();
    // The tips follow the mouse, so the pointer is moved once more to let the view notice that the
    // tool is gone.
    sim.MouseMove(end);
    EXPECT_TRUE(waitFor([&] { return !shown(0) && !shown(1); }));
}

// The selection box over two squares, its rotation handle dragged by the
// X server's mouse: mid-drag the gauge shows and the overlay has the angle;
// at the release both squares have turned.
TEST_F(ZarnFrameOnScreen, TheSelectionBoxTurnsTwoContoursDraggedByTheMouse)
{
    CPlumoDoc* doc = app.GetDocument();
    ASSERT_NE(doc, nullptr);
    CPlumoView& view = canvas->View();
    GLBounds project;
    project.min = GLPoint(0, 0, 0, 0);
    project.max = GLPoint(100, 75, 0, 0);
    doc->m_Drawing.SetProjectBox(project);
    std::vector<VCadContour*> squares;
    // Two squares of side 20, over x 20 to 40 and 50 to 70 with y 25 to 45. Together they span
    // (20, 25) to (70, 45), with the centre at (45, 35).
    for (double x0 : {20.0, 50.0}) {
        auto* c = new VCadContour;
        const GLPoint pts[] = {GLPoint(x0, 25), GLPoint(x0 + 20, 25), GLPoint(x0 + 20, 45),
                               GLPoint(x0, 45), GLPoint(x0, 25)};
        for (int i = 0; i < 4; ++i) {
            auto* e = new VCadObject;
            e->SetLine(pts[i], pts[i + 1]);
            c->AddObject(e, false, false);
        }
        doc->m_Drawing.AddContour(c, false);
        c->selection = 1;
        squares.push_back(c);
    }
    auto waitFor = [](const std::function<bool()>& done) {
        return platform::testing::WaitFor(done);
    };
    const int frames = canvas->FrameCount();
    canvas->Refresh();
    ASSERT_TRUE(waitFor([&] { return canvas->FrameCount() > frames; }));
    wxUIActionSimulator sim;
    // Converts with the view as it is at the moment of the call, so it is only as current as the
    // last frame drawn.
    auto screen = [&](const GLPoint& p) {
        const CPoint c = view.DrawingToClient(p);
        return canvas->ClientToScreen(wxPoint(c.x, c.y));
    };
    // A click on a selected contour shows the box.
    sim.MouseMove(screen(GLPoint(30, 25)));
    // The point (30, 25) lies on the lower edge of the first square. The click counts as one on
    // the contour only after the view has picked it.
    ASSERT_TRUE(waitFor([&] { return view.nodePicked; }));
    sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return view.selectionBoxActive; }));
    // Copied before the drag, because the path and the expected corner are worked out from the box
    // as it was at the start.
    const GLPoint handle = view.selectionBox.m_grips[CSelectionBox::kRotate];
    const GLPoint centre = view.selectionBox.m_origBox.Center();
    sim.MouseMove(screen(handle));
    ASSERT_TRUE(waitFor([&] { return view.currentCursor == CPlumoView::kHandCursor; }));
    sim.MouseDown();
    ASSERT_TRUE(waitFor([&] { return view.selectionBox.m_rotating; }));
    // Takes the handle to be level with the centre, on its right, so the horizontal distance is
    // the radius of the drag and the path starts at angle 0.
    const double r = handle.x - centre.x;
    const double a = 30.0 * 3.14159265358979323846 / 180.0;
    // Six steps of 5 degrees along the circle, so the view gets motion in the middle of the drag
    // and not just a jump to the end.
    for (int step = 1; step <= 6; ++step) {
        const double t = a * step / 6.0;
        ASSERT_TRUE(platform::testing::PointerTo(
            sim, screen(GLPoint(centre.x + r * std::cos(t), centre.y + r * std::sin(t)))));
    }
    // 30 degrees are about 0.52 radians. The lower limit of 0.4 lets the check pass when the view
    // has reached only part of the way.
    ASSERT_TRUE(waitFor([&] { return view.selectionBox.m_rotation > 0.4; }));
    const int shown = canvas->FrameCount();
    canvas->Refresh();
    ASSERT_TRUE(waitFor([&] { return canvas->FrameCount() > shown; }));
    ASSERT_TRUE(platform::testing::WaitForPaint(canvas)) << "the frame on the server";
    EXPECT_TRUE(view.drawState.rotating);
    const wxRect area = canvas->GetScreenRect();
    const wxImage shot = platform::testing::ServerPixels(area);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"); bin && shot.IsOk())
        shot.SaveFile(
            wxString::FromUTF8(platform::JoinPath(bin, "../zarn-selection-turn.png").GetString()),
            wxBITMAP_TYPE_PNG);
    // The gauge's yellow ring, blended over the area or not.
    const wxRect all(0, 0, area.width, area.height);
    // The two yellows are more than 30 apart, so no pixel is counted twice.
    EXPECT_GT(PixelsNear(shot, all, 252, 252, 125) + PixelsNear(shot, all, 255, 255, 0), 50);
    // Read before the release and used for the expected corner, because the pointer moves in whole
    // pixels and the angle reached need not be exactly 30 degrees.
    const double turned = view.selectionBox.m_rotation;
    sim.MouseUp();
    ASSERT_TRUE(waitFor([&] { return !view.selectionBox.m_rotating; }));
    // The corner (20, 25) turned about the box's centre by the angle shown.
    const GLPoint p = squares[0]->GetObject(0)->GetPoint(0);
    // Plain rotation about the centre. From (45, 35) the corner lies at (-25, -10); a turn of
    // exactly 30 degrees would take it to about (28.35, 13.84).
    const double wantX =
        centre.x + (20 - centre.x) * std::cos(turned) - (25 - centre.y) * std::sin(turned);
    const double wantY =
        centre.y + (20 - centre.x) * std::sin(turned) + (25 - centre.y) * std::cos(turned);
    EXPECT_NEAR(p.x, wantX, 1e-6);
    EXPECT_NEAR(p.y, wantY, 1e-6);
}

// The rulers and the major grid at zoom 1, then Ctrl and a right click on a
// line from the X server: the "Add Node" menu comes up on the screen and
// Escape dismisses it. Both are saved beside the test binaries.
TEST_F(ZarnCanvasOnScreen, RulersAndGridAtZoomOneAndTheAddNodeMenuOnTheScreen)
{
    CPlumoDoc& doc = *app.GetDocument();
    CPlumoView& v = canvas->View();
    GLBounds box;
    box.min = GLPoint(0.0, 0.0, 0.0, 0.0);
    box.max = GLPoint(100.0, 60.0, 0.0, 0.0);
    doc.m_Drawing.SetProjectBox(box);
    auto* c = new VCadContour;
    auto* e = new VCadObject;
    e->SetLine(GLPoint(60, 10), GLPoint(95, 10));
    c->AddObject(e, false, false);
    doc.m_Drawing.AddContour(c, false);
    doc.OnResetAll();
    // Set after OnResetAll, so that the reset cannot undo the grid or the zoom this test relies
    // on.
    v.showGrid = true;
    v.zoom = 1.0;
    NextFrame();
    const wxImage grid = Shot();
    ASSERT_TRUE(grid.IsOk());
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        grid.SaveFile(
            wxString::FromUTF8(platform::JoinPath(bin, "../zarn-rulers-grid.png").GetString()),
            wxBITMAP_TYPE_PNG);
    // The two ruler bands: pale yellow, half over the paper, left of and below the area.
    const wxPoint left = Where(-9.5, 30), below = Where(50, -9.5);
    // Looks at 7 x 7 pixels around a point in each band, so a tick or a digit on that spot does
    // not decide the result.
    EXPECT_GT(PixelsNear(grid, wxRect(left.x - 3, left.y - 3, 7, 7), 242, 248, 204), 5);
    EXPECT_GT(PixelsNear(grid, wxRect(below.x - 3, below.y - 3, 7, 7), 242, 248, 204), 5);
    // A tick every millimetre along the bottom ruler: ink just below the area's edge.
    int ticks = 0;
    const wxPoint a = Where(0, -1), b = Where(100, -1);
    // Goes along one pixel row, one unit below the area's edge, and counts the columns with ink. A
    // radius of 0 keeps neighbouring ticks from being counted for each other. The limit of 60
    // leaves room for some of the hundred ticks being too faint.
    for (int x = a.x; x <= b.x; ++x) ticks += DarkAround(grid, wxPoint(x, a.y), 0) > 0;
    EXPECT_GT(ticks, 60);

    // Ctrl and a right click on the line.
    platform::ClearPopupScripts();
    wxUIActionSimulator sim;
    auto waitFor = [](const std::function<bool()>& done) {
        return platform::testing::WaitFor(done);
    };
    const CPoint on = v.DrawingToClient(GLPoint(80, 10));
    const wxPoint at = canvas->ClientToScreen(wxPoint(on.x, on.y));
    sim.MouseMove(at);
    // The click must find the nearest point of the line picked, not one of its ends, since the
    // menu is to offer a new node between them.
    ASSERT_TRUE(waitFor([&] { return v.nodePicked && v.pickedNode.type == nodeNearest; }));
    wxImage menuShot;
    bool closed = false;
    wxTimer look;
    int ticksSeen = 0;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The menu has had time to come up: the screen as it shows, then Escape.
        if (++ticksSeen == 4) {
            menuShot = platform::testing::ServerPixels(wxRect(0, 0, 1366, 768));
            sim.Char(WXK_ESCAPE);
        } else if (ticksSeen > 4 && !closed) {
            sim.Char(WXK_ESCAPE);
        }
    });
    // Started before the click, because handling the popup can hold up the code below until the
    // menu is dismissed.
    look.Start(150);
    // Ctrl is held down only around the click; left down, it would change the meaning of later
    // input.
    sim.KeyDown(WXK_CONTROL);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    sim.KeyUp(WXK_CONTROL);
    const bool asked = waitFor([&] { return !platform::PopupRequests().empty(); });
    // Once the request is there, the timer sends no more Escapes, which would otherwise go to the
    // frame.
    closed = asked;
    // Waits until the picture has been taken, as it is checked below. Only then is the timer
    // stopped, and asked is tested after that, so that a failure does not leave it running.
    ASSERT_TRUE(waitFor([&] { return ticksSeen > 4; }));
    look.Stop();
    ASSERT_TRUE(asked);
    const platform::PopupRequest& shown = platform::PopupRequests().back();
    EXPECT_EQ(shown.menuId, IDR_VIEW_NODE_MENU);
    ASSERT_NE(platform::FindMenuCommand(shown.items, ID_ADD_NODE), nullptr);
    EXPECT_EQ(platform::FindMenuCommand(shown.items, ID_ADD_NODE)->text, "Add Node");
    // No command was chosen: the menu was left by Escape.
    EXPECT_EQ(shown.chosen, 0u);
    EXPECT_TRUE(wxRect(0, 0, 1366, 768).Contains(wxPoint(shown.at.x, shown.at.y)));
    // Dismissed: the line is whole.
    EXPECT_EQ(doc.m_Drawing.GetContour(0)->GetCount(), 1);
    ASSERT_TRUE(menuShot.IsOk());
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        menuShot.SaveFile(
            wxString::FromUTF8(platform::JoinPath(bin, "../zarn-add-node-menu.png").GetString()),
            wxBITMAP_TYPE_PNG);
    platform::ClearPopupScripts();
}

}  // namespace
