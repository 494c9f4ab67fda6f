// The older program's frame on a 1366x768 screen: it fits the work area, the
// ribbon's "Spur Gears" category brings its tab forward, an alert shows red in
// the caption bar, and every registered template fits the screen.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>

#include "older/app/ColorCtrl.h"
#include "older/app/RibbonImages.h"
#include "older/app/ShapesTab.h"
#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/AddGears.h"
#include "older/engine/GearBuild.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/PlateSettings.h"
#include "older/frame/InvoluteTab.h"
#include "older/frame/PinTab.h"
#include "older/frame/RatchetTab.h"
#include "older/frame/VarPitchTab.h"
#include "older/frame/ProjectTreeTab.h"
#include "older/app/TreeCtrlDlg.h"
#include "older/frame/MainFrame.h"
#include "older/frame/TessarinaWindow.h"
#include "older/frame/tests/ShownWindow.h"
#include "older/view/ViewServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/testing/WxWait.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PrintSurface.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "platform/testing/ServerPixels.h"
#undef None
#undef Bool
#undef Status

namespace {

using tessarina::windowtest::FindBook;
using tessarina::windowtest::Screen;

bool Inside(const wxRect& inner, const wxRect& outer)
{
    return outer.Contains(inner.GetTopLeft()) && outer.Contains(inner.GetBottomRight());
}

int RedPixels(const wxImage& img)
{
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            n += img.GetRed(x, y) > 200 && img.GetGreen(x, y) < 80 && img.GetBlue(x, y) < 80;
    return n;
}

class OlderFrameGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        // The real designer pages, so their templates are checked on the screen too.
        tessarina::InstallInvoluteTab();
        tessarina::InstallPinTab();
        tessarina::InstallRatchetTab();
        tessarina::InstallVarPitchTab();
        // And the real project tree, whose template is checked with the others.
        tessarina::InstallProjectTree();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(nullptr));
        win = tessarina::BuildMainWindow(*frame);
        platform::PlaceProgramWindow(win.view->Frame(), wxSize(1280, 900), "Workspace");
        wxTheApp->SetTopWindow(win.view->Frame());
        frame->ShowWindow(SW_SHOW);
        win.view->Show(true);
        // Until the caption strip has its place on a shown window.
        ASSERT_TRUE(platform::testing::WaitFor(
            [&] { return win.caption->IsShownOnScreen() && win.caption->GetSize().y >= 10; },
            std::chrono::seconds(30)));
        ASSERT_TRUE(platform::testing::WaitForShown(win.view->Frame())) << "the window laid out";
    }
    void TearDown() override
    {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        platform::testing::Settle();
        frame.reset();
        for (int n : {0, 1, 2, 4, 5}) tessarina::SetDesignerFactory(n, nullptr);
        tessarina::TreeFrame() = {};
        tessarina::ResetStatusLine();
    }
    platform::testing::SandboxHome home;
    std::unique_ptr<CMainFrame> frame;
    tessarina::MainWindow win{};
};

TEST_F(OlderFrameGui, SpurGearsCategoryShowsItsTabAndAnAlertShowsRed)
{
    const wxRect work = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(Inside(win.view->Frame()->GetScreenRect(), work)) << "the main window";
    wxNotebook* book = FindBook(win.view->Frame());
    ASSERT_NE(book, nullptr) << "the outlook bar's tabs";
    EXPECT_EQ(book->GetPageCount(), 8u);
    EXPECT_EQ(book->GetPageText(static_cast<size_t>(book->GetSelection())), "Project Graph");

    // What a click on the category tab does.
    frame->m_wndRibbonBar.UserSelectCategory(frame->m_wndRibbonBar.DesignerCategory(1));
    tessarina::ResetStatusLine();
    SetStatusText("No room for the pinion", true);
    int red = 0;
    platform::testing::WaitFor(
        [&] {
            red = RedPixels(platform::testing::ServerPixels(win.caption->GetScreenRect()));
            return red > 20;
        },
        std::chrono::seconds(20));
    EXPECT_GT(red, 20) << "the alert is drawn red in the caption bar";
    EXPECT_EQ(book->GetPageText(static_cast<size_t>(book->GetSelection())), "Spur Gears");
    EXPECT_EQ(g_activeDesigner, 1);
    EXPECT_TRUE(Inside(win.caption->GetScreenRect(), work));
    // The view's canvas is made once its area is on the screen.
    platform::testing::WaitFor([&] { return tessarina::ViewCanvasOf(win) != nullptr; },
                               std::chrono::seconds(20));
    ASSERT_NE(tessarina::ViewCanvasOf(win), nullptr);
    // The spoke type is a list to choose from, not a text to type.
    EXPECT_NE(dynamic_cast<wxChoice*>(win.view->ControlOf(
                  frame->m_wndRibbonBar.GetCombo(CProjectBar::kDecorationCategory, ID_SPOKE_TYPE))),
              nullptr);
    EXPECT_TRUE(tessarina::ViewCanvasOf(win)->IsShownOnScreen());
}

// The pixels of a colour, give or take a little for the screen's depth.
int PixelsOf(const wxImage& img, const BYTE* rgb)
{
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            n += std::abs(img.GetRed(x, y) - rgb[0]) <= 12 &&
                 std::abs(img.GetGreen(x, y) - rgb[1]) <= 12 &&
                 std::abs(img.GetBlue(x, y) - rgb[2]) <= 12;
    return n;
}

// The project category's buttons on the screen: each shows the glyph of its
// own picture (greyed while its command is not available), where a plain
// square would have none.
TEST_F(OlderFrameGui, RibbonButtonsShowTheirPictures)
{
    const CMFCRibbonCategory* cat = frame->m_wndRibbonBar.DesignerCategory(0);
    ASSERT_EQ(frame->m_wndRibbonBar.GetActiveCategory(), cat);
    // The commands' enabled state comes with the idle updates and the bar
    // repaints after them, so the screen is read until it shows every button
    // as the view has it, and only the last reading is judged.
    int checked = 0;
    int short_of_ink = 0;
    const auto readButtons = [&](bool judge) {
        checked = 0;
        short_of_ink = 0;
        for (int p = 0; p < cat->GetPanelCount(); ++p)
            for (int i = 0; i < cat->GetPanel(p)->GetCount(); ++i) {
                const CMFCRibbonBaseElement* e = cat->GetPanel(p)->GetElement(i);
                if (e->GetKind() != CMFCRibbonBaseElement::Kind::Button) continue;
                const std::string name = e->GetText().GetString();
                wxRibbonButtonBar* buttons = win.view->ButtonBarOf(e);
                ASSERT_NE(buttons, nullptr) << name;
                const wxRect item = buttons->GetItemRect(win.view->ButtonIdOf(e));
                ASSERT_FALSE(item.IsEmpty()) << name;
                const wxRect onScreen(buttons->ClientToScreen(item.GetTopLeft()), item.GetSize());
                const int size = e->m_nLargeImageIndex >= 0 ? 32 : 16;
                const platform::Image img = tessarina::RibbonButtonImage(*e, size);
                ASSERT_FALSE(img.Empty()) << name;
                // The glyph's ink is the darkest shade of the tile.
                wxImage shown = platform::ButtonBitmap(img, size).ConvertToImage();
                if (!win.view->ButtonEnabled(e)) shown = shown.ConvertToGreyscale();
                const int gx = size / 2, gy = size / 2 - size / 5;
                const BYTE ink[3] = {shown.GetRed(gx, gy), shown.GetGreen(gx, gy),
                                     shown.GetBlue(gx, gy)};
                // Only where the picture sits (left of the label, or above it on a
                // large button), so the label's text cannot count.
                const wxRect picture =
                    onScreen.height < 40
                        ? wxRect(onScreen.GetTopLeft(), wxSize(onScreen.height, onScreen.height))
                        : wxRect(onScreen.GetTopLeft(), wxSize(onScreen.width, 40));
                const int n = PixelsOf(platform::testing::ServerPixels(picture), ink);
                // A plain square matches in its corners at most, a handful.
                short_of_ink += n < (size == 32 ? 20 : 10);
                if (judge) EXPECT_GE(n, size == 32 ? 20 : 10) << name;
                ++checked;
            }
    };
    platform::testing::WaitFor(
        [&] {
            readButtons(false);
            return short_of_ink == 0;
        },
        std::chrono::seconds(15));
    readButtons(true);
    EXPECT_EQ(checked, 12);
    // The toolkit's page set-up dialog is installed for the print-setup command.
    auto runner = platform::SetPageSetupRunner(nullptr);
    EXPECT_TRUE(static_cast<bool>(runner));
    platform::SetPageSetupRunner(runner);
}

TEST_F(OlderFrameGui, DesignerPaneWidthOnTheScreenIsTheFramesWidth)
{
    wxNotebook* book = FindBook(win.view->Frame());
    ASSERT_NE(book, nullptr);
    wxWindow* pane = book->GetParent();
    const int before = pane->GetSize().x;
    ASSERT_GT(before, 200);
    EXPECT_EQ(frame->m_wndOutlookBar.Width(), before);
    // Narrowed as far as its pages let it, by at most 400 pixels; the frame
    // reads the width the pane got.
    // The frame's step has run once its button says so; the view applies the
    // width after what is posted and lays out, then reports the width it got.
    CWnd* button = frame->TabWindow(0)->GetDlgItem(CMainFrame::kPaneButton);
    ASSERT_NE(button, nullptr);
    frame->TogglePane();
    ASSERT_TRUE(platform::testing::WaitFor([&] { return button->GetWindowText() == ">>"; }))
        << "the pane's step";
    platform::testing::Settle();
    ASSERT_TRUE(platform::testing::WaitForPaint(win.view->Frame()));
    platform::testing::WaitFor(
        [&] { return frame->m_wndOutlookBar.Width() == pane->GetSize().x; });
    EXPECT_LE(pane->GetSize().x, before);
    EXPECT_GE(pane->GetSize().x, before - 400);
    EXPECT_EQ(frame->m_wndOutlookBar.Width(), pane->GetSize().x);
    frame->TogglePane();
    platform::testing::WaitFor([&] { return pane->GetSize().x >= before; },
                               std::chrono::seconds(20));
    EXPECT_EQ(pane->GetSize().x, before);
    EXPECT_EQ(frame->m_wndOutlookBar.Width(), before);
}

TEST_F(OlderFrameGui, EscapeHeldOnTheKeyboardAsksOnceToQuit)
{
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
    platform::ScriptedPrompts prompts;
    prompts.Answer(IDNO);
    tessarina::ResetStatusLine();
    // A long operation without a message pump: only the key's state is read.
    ReportProgress(0, 5);
    ReportProgress(1, 5);
    EXPECT_TRUE(prompts.Messages().empty()) << "no key held yet";
    XTestFakeKeyEvent(dpy, escape, True, CurrentTime);
    XSync(dpy, False);
    for (int i = 2; i < 5; ++i) ReportProgress(i, 5);
    XTestFakeKeyEvent(dpy, escape, False, CurrentTime);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, "Quit Operation?");
    EXPECT_FALSE(g_cancelRequested);
    EXPECT_EQ(frame->m_wndRibbonBar.m_pProgress->GetPos(), 400);
    ReportProgress(0, 5);
}

TEST_F(OlderFrameGui, SplashShowsWithoutTheFocusAndGoesAfterThreeSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    wxWindow* splash = tessarina::ShowSplash();
    bool gone = false;
    splash->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        e.Skip();
        gone = true;
    });
    platform::testing::WaitFor([&] { return gone || splash->IsShownOnScreen(); },
                               std::chrono::seconds(2));
    ASSERT_FALSE(gone);
    EXPECT_TRUE(splash->IsShownOnScreen());
    EXPECT_FALSE(splash->HasFocus());
    const wxRect r = splash->GetScreenRect();
    EXPECT_TRUE(Inside(r, wxDisplay(0u).GetGeometry()));
    platform::testing::WaitFor([&] { return gone; }, std::chrono::seconds(20));
    EXPECT_TRUE(gone);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(OlderFrameGui, EveryRegisteredTemplateFitsTheScreen)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    int pages = 0;
    for (const platform::RegisteredTemplate& r : platform::RegisteredTemplates()) {
        const platform::DialogTemplate& t = *r.t;
        const std::string name = std::to_string(t.id) + " \"" + t.caption.GetString() + "\"";
        if (r.use == platform::TemplateUse::Page) {
            // Shown in its tab of the outlook bar.
            for (int i = 0; i < frame->m_wndTabs.GetTabsNum(); ++i) {
                CWnd* w = frame->m_wndTabs.GetTabWnd(i);
                if (w->Template() != &t) continue;
                ++pages;
                frame->m_wndTabs.SetActiveTab(i);
                auto* dv = dynamic_cast<platform::WxDialogView*>(w->View());
                ASSERT_NE(dv, nullptr) << name;
                ASSERT_TRUE(platform::testing::WaitForShown(dv->Window())) << name;
                EXPECT_TRUE(Inside(dv->Window()->GetScreenRect(), screen)) << name;
                for (int id : w->ControlIds())
                    if (wxWindow* c = dv->Widget(id); c && c->IsShown())
                        EXPECT_LE(c->GetBestSize().x, c->GetSize().x) << name << " " << id;
            }
            continue;
        }
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(t, frame.get())) << name;
        auto* dv = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(dv, nullptr) << name;
        dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(platform::testing::WaitForShown(wxGetTopLevelParent(dv->Window()))) << name;
        EXPECT_TRUE(Inside(wxGetTopLevelParent(dv->Window())->GetScreenRect(), screen)) << name;
        dlg.DestroyWindow();
        platform::testing::Settle();
    }
    EXPECT_EQ(pages, 8);
    EXPECT_NE(platform::FindTemplate(120), nullptr) << "the about box";
    // The library and the calculators.
    for (UINT id : {124u, 277u, 279u, 289u, 291u, 295u})
        EXPECT_NE(platform::FindTemplate(id), nullptr) << id;
}

}  // namespace

namespace {

// The engine's window side as the program has it, with the creation dialog
// answered OK.
struct PlateServices : tessarina::ViewServices {
    void UpdateAllViews() override
    {
        if (tessarina::Hooks().redrawAllViews) tessarina::Hooks().redrawAllViews();
    }
    bool GetShaftDiameter(double& d) override
    {
        d = 5.0;
        return true;
    }
    bool RunCreateDialog(CreateRequest& r) override
    {
        r.name = "Involute-001";
        r.faceWidth = 1.0;
        return true;
    }
};

// A press and release of the first button at a point of the screen.
void ClickNow(wxPoint p)
{
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    XTestFakeMotionEvent(dpy, -1, p.x, p.y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

using tessarina::windowtest::WaitFor;

class PlatesGui : public tessarina::windowtest::ShownWindow {
protected:
    tessarina::Services* UsedServices() override { return &plateServices; }
    void InstallSeams() override
    {
        tessarina::Plates() = {};
        ASSERT_TRUE(doc->OnNewDocument());
    }
    // A few fresh frames of the view.
    platform::Image Frames()
    {
        const int before = canvas->FrameCount();
        WaitFor([&] {
            canvas->Refresh(false);
            return canvas->FrameCount() >= before + 3;
        });
        return canvas->ReadBack(3);
    }
    wxPoint CentreOf(wxWindow* w) const
    {
        const wxRect r = w->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    PlateServices plateServices;
};

// A master gear with its shaft, then the plates tab's boxes and the ribbon's
// "Get From Project" clicked on the screen: front and back plates are built
// round the project's box, drilled for the shaft and drawn in the view.
TEST_F(PlatesGui, PlatesTabBuildsDrillsAndDrawsThePlates)
{
    GearProfile gear;
    gear.m_thicknessFactor = 0.5;
    gear.m_metric = true;
    gear.m_module = 0.5;
    ASSERT_EQ(BuildGearProfile(true, &gear, false, 0.5, 12, 20.0), 0);
    ASSERT_TRUE(AddInvoluteGearToProject(gear));
    ASSERT_EQ(g_Mechanism.m_shafts.GetSize(), 1);
    const platform::Image before = Frames();

    frame->SelectDesignerTab(6);
    ASSERT_NE(g_pShapesTab, nullptr);
    auto* page = dynamic_cast<platform::WxDialogView*>(g_pShapesTab->View());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return page->Window()->IsShownOnScreen(); }));
    for (int id : {ShapesTab::IDC_FRONT, ShapesTab::IDC_BACK, ShapesTab::IDC_BOTTOM}) {
        wxWindow* box = page->Widget(id);
        ASSERT_NE(box, nullptr) << id;
        ASSERT_TRUE(WaitFor([&] { return box->IsShownOnScreen(); })) << id;
        ClickNow(CentreOf(box));
        ASSERT_TRUE(WaitFor([&] { return g_pShapesTab->IsDlgButtonChecked(id) != 0; })) << id;
    }
    const tessarina::PlateSettings& s = tessarina::Plates();
    EXPECT_TRUE(s.front && s.back && s.bottom);
    const wxPoint fromProject = SettledRibbonButton(618);
    ASSERT_NE(fromProject.x, -1) << "\"Get From Project\" on the screen";
    // The case takes the box round the mechanism: here the master gear.
    const double w = doc->m_maxX - doc->m_minX, h = doc->m_maxY - doc->m_minY;
    ASSERT_GT(w, 6.0);
    ClickNow(fromProject);
    ASSERT_TRUE(WaitFor([&] { return s.width == w; }));
    EXPECT_EQ(s.height, h);
    EXPECT_DOUBLE_EQ(s.depth, 1.0);
    // Thin plates, taken with Enter, so their edges show round the gear.
    g_pShapesTab->UserSetText(ShapesTab::IDC_THICKNESS, "0.5");
    g_pShapesTab->UserKey(ShapesTab::IDC_THICKNESS, 13);
    EXPECT_EQ(s.materialThickness, 0.5);
    ASSERT_EQ(g_Mechanism.m_plates.GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const GearSolid& plate = *g_Mechanism.m_plates[i];
        EXPECT_EQ(plate.m_visible, i < 2 || i == 5);
        if (plate.m_visible) EXPECT_NE(plate.m_solid, nullptr);
        if (i < 2) {
            EXPECT_EQ(plate.m_holeCount, 1) << "drilled for the master's shaft";
            EXPECT_NEAR(plate.m_position.z, (i == 0 ? 1 : -1) * (0.5 + 0.25), 1e-12);
        }
    }

    const platform::Image after = Frames();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    size_t changed = 0;
    for (size_t i = 0; i + 2 < after.pixels.size(); i += 3)
        changed += std::abs(after.pixels[i] - before.pixels[i]) +
                       std::abs(after.pixels[i + 1] - before.pixels[i + 1]) +
                       std::abs(after.pixels[i + 2] - before.pixels[i + 2]) >
                   30;
    EXPECT_GT(changed, after.pixels.size() / 3 / 50) << "the plates are drawn";
    // The whole window: the plates tab beside the view.
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::testing::ServerPixels(win.view->Frame()->GetScreenRect())
            .SaveFile(platform::JoinPath(bin, "../tessarina-plates.png").GetString(),
                      wxBITMAP_TYPE_PNG);
}

// The ribbon's "Lights" opens the light and material dialog, on the screen.
TEST_F(PlatesGui, LightsButtonOpensTheLightDialog)
{
    frame->SelectDesignerTab(6);
    // Once the category's panels have their places.
    const wxPoint lights = SettledRibbonButton(ID_LIGHT_CONTROLS);
    ASSERT_NE(lights.x, -1) << "\"Lights\" on the screen";
    wxRect seen;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w);
                d && d->GetTitle() == "Color Ctrl" && d->IsShownOnScreen() && d->IsModal()) {
                seen = d->GetScreenRect();
                d->EndModal(wxID_OK);
            }
    });
    watch.Start(50);
    ClickNow(lights);
    EXPECT_TRUE(WaitFor([&] { return !seen.IsEmpty(); }));
    watch.Stop();
    EXPECT_TRUE(Inside(seen, wxDisplay(0u).GetGeometry()));
}

// The ribbon's "Library" opens the parameter library on the screen; a set
// saved there lands in the data folder's Library.
TEST_F(PlatesGui, LibraryButtonSavesASetIntoTheDataFolder)
{
    frame->SelectDesignerTab(1);
    const wxPoint library = SettledRibbonButton(32800);
    ASSERT_NE(library.x, -1) << "\"Library\" on the screen";
    int step = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(w);
            if (!d || d->GetTitle() != "Load/Save Gear Settings" || !d->IsShownOnScreen()) continue;
            wxWindow* save = d->FindWindow(456);
            if (step == 0 && save) {
                std::function<void(wxWindow*)> type = [&type](wxWindow* p) {
                    for (wxWindow* c : p->GetChildren()) {
                        if (auto* t = dynamic_cast<wxTextCtrl*>(c)) t->SetValue("Screen set");
                        type(c);
                    }
                };
                type(d);
                ++step;
                ClickNow(CentreOf(save));
            }
        }
    });
    watch.Start(50);
    ClickNow(library);
    const std::string set = home.dir().path() + "/TessarinData/Library/Screen set.tpf";
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(set); }));
    watch.Stop();
    EXPECT_EQ(std::filesystem::file_size(set), 148u);
}

}  // namespace
