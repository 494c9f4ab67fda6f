// Every registered dialog and module page on a 1366x768 screen: the main
// window opens inside the work area, each dialog lies inside the screen, the
// push buttons are in view, no label is wider than its control and no number
// an edit shows is cut. A template joins this test by being registered.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <set>
#include <string>

#include "platform/testing/OwnScreen.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WxWindowPlacement.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using platform::Ctl;

// The widest number the program writes into an edit, as a probe for the
// dialogs opened without their own values.
constexpr const char* kProbe = "-1234.567890";

std::string Name(const platform::DialogTemplate& t)
{
    return std::to_string(t.id) + " \"" + t.caption.GetString() + "\"";
}

bool Inside(const wxRect& inner, const wxRect& outer)
{
    return outer.Contains(inner.GetTopLeft()) && outer.Contains(inner.GetBottomRight());
}

// What one template shows: texts that fit, numbers whole, buttons in view.
void CheckPage(CWnd& wnd, platform::WxDialogView& view, const std::string& name, bool isDialog)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    wxWindow* top = wxGetTopLevelParent(view.Window());
    ASSERT_NE(top, nullptr) << name;
    EXPECT_TRUE(Inside(top->GetScreenRect(), screen))
        << name << ": window " << top->GetScreenRect().x << "," << top->GetScreenRect().y << " "
        << top->GetScreenRect().width << "x" << top->GetScreenRect().height;
    for (int id : wnd.ControlIds()) {
        const platform::ControlState& s = wnd.Control(id);
        wxWindow* w = view.Widget(id);
        if (!w || !s.visible || !w->IsShown()) continue;
        const std::string what = name + " control " + std::to_string(id) + " \"" +
                                 (s.text.IsEmpty() ? s.spec.caption : s.text.GetString()) + "\"";
        switch (s.spec.kind) {
            case Ctl::Static:
            case Ctl::Check:
            case Ctl::Radio:
            case Ctl::Button:
                EXPECT_LE(w->GetBestSize().x, w->GetSize().x) << what << " is cut";
                break;
            case Ctl::GroupBox:
                EXPECT_LE(w->GetTextExtent(w->GetLabel()).x + 16, w->GetSize().x)
                    << what << " caption is cut";
                break;
            case Ctl::Edit:
            case Ctl::NumberEdit:
                if (auto* t = dynamic_cast<wxTextCtrl*>(w); t && !t->IsMultiLine()) {
                    EXPECT_LE(t->GetSizeFromTextSize(t->GetTextExtent(t->GetValue())).x,
                              t->GetSize().x)
                        << what << " value \"" << t->GetValue().utf8_str() << "\" is cut";
                }
                break;
            default:
                break;
        }
        if (wxWindow* label = view.Label(id); label && label->IsShown()) {
            EXPECT_LE(label->GetBestSize().x, label->GetSize().x) << what << " label is cut";
        }
        // The commands (and in a dialog every button) are in view without scrolling.
        const bool command = s.spec.kind == Ctl::Button && !*s.spec.group;
        if (s.spec.kind == Ctl::Button && (command || isDialog)) {
            const wxRect seen = platform::testing::VisiblePart(w);
            EXPECT_EQ(seen.GetSize(), w->GetSize()) << what << " is not fully in view";
            EXPECT_TRUE(Inside(w->GetScreenRect(), screen)) << what << " is off the screen";
        }
    }
}

// The boxes the layout draws round each group of a template, and a dialog's
// title: their words whole ("h axis setu", "Enter...Name" were cut).
void CheckCaptions(platform::WxDialogView& view, const std::string& name, bool isDialog)
{
    std::vector<wxWindow*> todo{view.Window()};
    while (!todo.empty()) {
        wxWindow* w = todo.back();
        todo.pop_back();
        for (wxWindow* c : w->GetChildren()) todo.push_back(c);
        auto* box = dynamic_cast<wxStaticBox*>(w);
        if (!box || !box->IsShownOnScreen() || box->GetLabel().empty()) continue;
        EXPECT_LE(box->GetTextExtent(box->GetLabel()).x + 16, box->GetSize().x)
            << name << " group \"" << box->GetLabel().utf8_str() << "\" caption is cut";
    }
    if (!isDialog) return;
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(view.Window()));
    ASSERT_NE(top, nullptr) << name;
    EXPECT_LE(top->GetTextExtent(top->GetTitle()).x + 100, top->GetSize().x)
        << name << " title \"" << top->GetTitle().utf8_str() << "\" is cut";
}

// One server for the process: the toolkit stays connected to it.
platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

class ScreenFitGui : public frametest::ShownFrame {
protected:
    void StartScreen() override { ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768"; }
    // As the program places its window the first time.
    void Place(wxFrame* top) override
    {
        platform::PlaceProgramWindow(top, wxSize(1280, 900), "Workspace");
        wxTheApp->SetTopWindow(top);
    }
};

// The pages the frame shows now, by template.
void CollectPages(CWnd* w, std::map<const platform::DialogTemplate*, CWnd*>& out)
{
    if (!w) return;
    if (w->Template() && !w->Template()->controls.empty() &&
        dynamic_cast<platform::WxDialogView*>(w->View()))
        out[w->Template()] = w;
    if (auto* tabs = dynamic_cast<CMFCTabCtrl*>(w))
        for (int i = 0; i < tabs->GetTabsNum(); ++i) CollectPages(tabs->GetTabWnd(i), out);
    if (auto* pane = dynamic_cast<CDockablePane*>(w)) CollectPages(pane->Tabs(), out);
}

TEST_F(ScreenFitGui, EveryRegisteredTemplateFitsTheScreen)
{
    const wxRect work = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(Inside(wx->Frame()->GetScreenRect(), work)) << "the main window";

    std::set<const platform::DialogTemplate*> pagesSeen;
    auto checkShownPages = [&](const char* when) {
        std::map<const platform::DialogTemplate*, CWnd*> pages;
        for (CDockablePane* p : frame->Panes()) CollectPages(p, pages);
        for (auto& [t, w] : pages) {
            auto* dv = dynamic_cast<platform::WxDialogView*>(w->View());
            if (!dv->Window()->IsShownOnScreen()) continue;
            pagesSeen.insert(t);
            SCOPED_TRACE(when);
            CheckPage(*w, *dv, Name(*t), false);
            CheckCaptions(*dv, Name(*t), false);
        }
    };
    checkShownPages("at start");
    // Each designer module in its tab of the module pane.
    for (int type = 0; type < 64; ++type) {
        frame->OpenModule(type);
        platform::testing::Settle();
        ASSERT_TRUE(platform::testing::WaitForPaint(wx->Frame()));
        if (frame->m_wndModulePane.OpenModuleType() == type)
            checkShownPages(("module " + std::to_string(type)).c_str());
    }
    frame->OpenModule(-1);
    // The palette and the properties page are tabs: show each.
    for (CDockablePane* p : frame->Panes())
        if (CMFCTabCtrl* tabs = p->Tabs())
            for (int i = 0; i < tabs->GetTabsNum(); ++i) {
                tabs->SetActiveTab(i);
                platform::testing::Settle();
                ASSERT_TRUE(platform::testing::WaitForPaint(wx->Frame()));
                checkShownPages(("tab " + std::string(tabs->GetTabLabel(i).GetString())).c_str());
            }

    int dialogs = 0, pages = 0;
    for (const platform::RegisteredTemplate& r : platform::RegisteredTemplates()) {
        const platform::DialogTemplate& t = *r.t;
        if (r.use == platform::TemplateUse::Page) {
            ++pages;
            EXPECT_TRUE(pagesSeen.count(&t)) << Name(t) << " was never shown in its pane";
            continue;
        }
        ++dialogs;
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(t, frame.get())) << Name(t);
        auto* dv = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(dv, nullptr) << Name(t);
        for (int id : dlg.ControlIds())
            if (platform::ControlState& s = dlg.Control(id);
                (s.spec.kind == Ctl::Edit || s.spec.kind == Ctl::NumberEdit) &&
                !(s.spec.style & ES_MULTILINE))
                dlg.SetDlgItemText(id, kProbe);
        dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(platform::testing::WaitForShown(dv->Window())) << Name(t);
        CheckPage(dlg, *dv, Name(t), true);
        CheckCaptions(*dv, Name(t), true);
        dlg.DestroyWindow();
        platform::testing::Settle();
    }
    // The table is not empty by accident: the palette, the circular gear
    // module and the gear-train calculator are always in it.
    EXPECT_GE(pages, 3);
    EXPECT_GE(dialogs, 10);
    EXPECT_NE(platform::FindTemplate(322), nullptr);
    EXPECT_NE(platform::FindTemplate(320), nullptr);
    EXPECT_NE(platform::FindTemplate(344), nullptr);
}

TEST_F(ScreenFitGui, MainWindowComesBackWhereItWasLeft)
{
    wx->Frame()->SetSize(100, 80, 900, 600);
    ASSERT_TRUE(platform::testing::WaitForPaint(wx->Frame()));
    platform::testing::Settle();
    const wxRect left = wx->Frame()->GetRect();
    platform::SaveProgramWindow(wx->Frame(), "Workspace");
    auto* other = new wxFrame(nullptr, wxID_ANY, "again");
    platform::PlaceProgramWindow(other, wxSize(1280, 900), "Workspace");
    EXPECT_EQ(other->GetRect(), left);
    // A size kept from a larger screen is brought inside this one.
    platform::SettingsStore::Current().WriteInt("Workspace", "WindowWidth", 3000);
    platform::SettingsStore::Current().WriteInt("Workspace", "WindowLeft", 2000);
    platform::PlaceProgramWindow(other, wxSize(1280, 900), "Workspace");
    EXPECT_TRUE(Inside(other->GetRect(), wxDisplay(0u).GetClientArea()));
    other->Destroy();
}

}  // namespace
