// "Tool Crib" on screen: the tree shows its groups and tools, the edits their values, and
// the whole dialog fits a 1366 x 768 screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <wx/image.h>

#include "main/app/AppGlobals.h"
#include "main/cam/CamServices.h"
#include "main/frame/ToolBox.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"

#include "platform/testing/ServerPixels.h"
#undef None
#undef Bool
#undef Status

namespace {

using platform::testing::CountNear;
using platform::testing::GrabScreen;

// Rows of the image holding text: pixels much darker than the widget's background.
int TextRows(const wxImage& img)
{
    const int bg = img.GetRed(img.GetWidth() - 3, img.GetHeight() - 3) +
                   img.GetGreen(img.GetWidth() - 3, img.GetHeight() - 3) +
                   img.GetBlue(img.GetWidth() - 3, img.GetHeight() - 3);
    int rows = 0;
    for (int y = 0; y < img.GetHeight(); ++y) {
        int dark = 0;
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < bg - 240) ++dark;
        rows += dark > 2;
    }
    return rows;
}

CTool Tool(const char* name, int type, bool metric)
{
    CTool t;
    t.m_Name = name;
    t.m_ToolType = type;
    t.m_bMetric = metric;
    t.m_Diameter = t.m_BottomFlat = 6;
    t.m_FluteLength = 12;
    return t;
}

TEST(ToolCribGui, TreeAndFieldsOnScreen)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    g_DataFolder = home.File("data");
    g_ToolTable.RemoveAll();
    g_ToolTable.Add(Tool("Em6-2F", 0, true));
    g_ToolTable.Add(Tool("Ball3", 1, true));
    g_ToolTable.Add(Tool("V60", 2, false));
    g_ProfileSettings.SetInt("LastToolNum", 0);
    {
        CToolBox dlg;
        ASSERT_TRUE(dlg.Create(CToolBox::Template()));
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(view, nullptr);
        view->Show(true);
        // Waits for the paint that shows the tree laid out: the root's label drawn where
        // the tree's layout puts it (showing may build the widgets again, so each look
        // takes the widget as it is then).
        CCherryTree& shown = dlg.m_Tree;
        auto rootDrawn = [&] {
            wxWindow* w = view->Widget(CToolBox::kTree);
            const auto* root =
                shown.GetRootItem() ? shown.GetItemLayout(shown.GetRootItem()) : nullptr;
            if (!w || !w->IsShownOnScreen() || !root) return false;
            const wxImage img = platform::testing::ServerPixels(w->GetScreenRect());
            const wxPoint at = w->ClientToScreen(wxPoint(0, 0)) - w->GetScreenPosition();
            CRect r = root->m_rcLabel;
            r.OffsetRect(at.x, at.y);
            return CountNear(img, r, 0, 90) > 5;
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!rootDrawn() && std::chrono::steady_clock::now() < until) {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
        wxWindow* tree = view->Widget(CToolBox::kTree);
        ASSERT_NE(tree, nullptr);
        const wxRect whole = view->Window()->GetScreenRect();
        EXPECT_LE(whole.GetWidth(), 1366);
        EXPECT_LE(whole.GetHeight(), 768);
        if (const char* out = std::getenv("TESSARIN_CRIB_SHOT")) {
            wxInitAllImageHandlers();
            GrabScreen(view->Window()).SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
        }
        ASSERT_TRUE(tree->IsShownOnScreen());
        // "Tools", its groups and the three tools, all expanded: well over ten text rows.
        const wxImage img = GrabScreen(tree);
        EXPECT_GT(img.GetHeight(), 150);
        EXPECT_GT(TextRows(img), 60) << "the rows' text is drawn";
        // The tree draws itself: grey, the root's text black, the groups' fold bitmaps and
        // each tool's picture before its name.
        const wxPoint client = tree->ClientToScreen(wxPoint(0, 0)) - tree->GetScreenPosition();
        auto count = [&](CRect r, COLORREF c, int tolerance) {
            r.OffsetRect(client.x, client.y);
            return CountNear(img, r, c, tolerance);
        };
        CCherryTree& t = dlg.m_Tree;
        const CRect all(0, 0, t.ClientSize().cx, t.ClientSize().cy);
        EXPECT_GT(count(all, RGB(160, 160, 160), 6), all.Width() * all.Height() / 3);
        ASSERT_NE(t.GetItemLayout(t.GetRootItem()), nullptr);
        EXPECT_GT(count(t.GetItemLayout(t.GetRootItem())->m_rcLabel, 0, 90), 5);
        HTREEITEM metric = t.GetChildItem(t.GetRootItem());
        ASSERT_NE(t.GetItemLayout(metric), nullptr);
        const CRect fold = t.GetItemLayout(metric)->m_rcButton;
        EXPECT_GT(count(CRect(fold.left, fold.top, fold.right, fold.top + 11), RGB(60, 60, 90), 12),
                  30);
        HTREEITEM endMill = t.GetChildItem(t.GetChildItem(metric));
        ASSERT_EQ(t.GetItemText(endMill), CString("Em6-2F"));
        ASSERT_NE(t.GetItemLayout(endMill), nullptr);
        const CRect picture = t.GetItemLayout(endMill)->m_rcLeading;
        EXPECT_EQ(picture.Width(), 32);
        EXPECT_GT(count(picture, RGB(60, 90, 150), 12), 60) << "the end mill's blue cutter";
        EXPECT_EQ(count(picture, RGB(255, 0, 0), 30), 0) << "its red is transparent";
        wxWindow* diam = view->Widget(CToolBox::kDiameter);
        ASSERT_NE(diam, nullptr);
        EXPECT_GT(TextRows(GrabScreen(diam)), 3) << "the diameter is shown";
        dlg.DestroyWindow();
    }
    g_ToolTable.RemoveAll();
    g_DataFolder.Empty();
}

}  // namespace
