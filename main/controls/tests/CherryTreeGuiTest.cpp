// The owner-drawn tree on screen, configured as the tool library's tree is:
// its rows on the grey background with the fold bitmaps, a coloured row, an
// image after a row's text, and a rubber band dragged with the mouse.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include "main/controls/tests/CherryTreeFixture.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxDrawOps.h"

namespace {

using cherrytest::kTree;
using cherrytest::Solid;
using platform::testing::CountNear;
using platform::testing::GrabScreen;

void PumpUntil(const std::function<bool()>& done)
{
    platform::testing::WaitFor(done);
}

TEST(CherryTreeGui, DrawsTheToolTreeAndARubberBand)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    cherrytest::TreeDlg dlg;
    ASSERT_TRUE(dlg.Create(cherrytest::TreeTemplate()));
    CCherryTree& tree = dlg.m_Tree;
    CFont font;
    const cherrytest::ToolTree t = cherrytest::ConfigureLikeToolBox(tree, font);
    tree.SetItemColor(t.mill6, RGB(0, 0, 230));
    tree.AddItemBitmap(t.ball4, Solid(12, 12, RGB(230, 0, 0)), CCherryTree::kTrailingEnd);
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
    ASSERT_NE(view, nullptr);
    view->Show(true);
    ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));
    wxWindow* w = view->Widget(kTree);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(platform::IsOwnerDrawnWindow(w)) << "the tree took over its control's window";
    w->SetMinSize(wxSize(320, 200));
    view->Window()->Fit();
    view->Window()->Layout();
    PumpUntil([&] { return tree.GetItemLayout(t.ball4) && tree.ClientSize().cy >= 150; });
    ASSERT_TRUE(platform::testing::WaitForPaint(w));
    ASSERT_TRUE(w->IsShownOnScreen());

    wxImage shot = GrabScreen(w);
    const wxPoint origin = w->GetScreenPosition();
    const wxPoint client = w->ClientToScreen(wxPoint(0, 0)) - origin;
    auto at = [&](const CRect& r) {
        CRect s = r;
        s.OffsetRect(client.x, client.y);
        return s;
    };
    if (const char* out = std::getenv("TESSARIN_TREE_SHOT"))
        shot.SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
    const CRect whole = at(CRect(0, 0, tree.ClientSize().cx, tree.ClientSize().cy));
    EXPECT_GT(CountNear(shot, whole, 0xA0A0A0, 6), whole.Width() * whole.Height() / 2)
        << "the grey background";
    // Each category row below the top shows its fold bitmap (expanded: a
    // minus), framed in its own dark blue-grey; a tool row shows none. "Tools"
    // has a record, so its text starts at the left edge and its button lies
    // left of the window.
    EXPECT_LT(tree.GetItemLayout(t.tools)->m_rcButton.right, 0);
    for (HTREEITEM h : {t.metric, t.endMills, t.ballMills}) {
        const CRect button = tree.GetItemLayout(h)->m_rcButton;
        ASSERT_FALSE(button.IsRectEmpty());
        const CRect box = at(CRect(button.left, button.top, button.right, button.top + 11));
        EXPECT_GT(CountNear(shot, box, RGB(60, 60, 90), 12), 30);
        EXPECT_GT(CountNear(shot, box, RGB(255, 255, 255), 12), 30);
    }
    EXPECT_TRUE(tree.GetItemLayout(t.mill3)->m_rcButton.IsRectEmpty());
    // The coloured tool's text in its blue, the others' in black.
    const CRect blue = at(tree.GetItemLayout(t.mill6)->m_rcLabel);
    EXPECT_GT(CountNear(shot, blue, RGB(0, 0, 230), 90), 5);
    const CRect black = at(tree.GetItemLayout(t.mill3)->m_rcLabel);
    EXPECT_GT(CountNear(shot, black, 0, 90), 5);
    EXPECT_EQ(CountNear(shot, black, RGB(0, 0, 230), 90), 0);
    // The image after the text: red, right of the label.
    const TreeItemLayout* ball = tree.GetItemLayout(t.ball4);
    EXPECT_GE(ball->m_rcTrailing.left, ball->m_rcLabel.right);
    EXPECT_GT(CountNear(shot, at(ball->m_rcTrailing), RGB(230, 0, 0), 12), 100);
    EXPECT_EQ(CountNear(shot, at(ball->m_rcLabel), RGB(230, 0, 0), 12), 0);

    // A rubber band from the empty space right of the rows, down over three of them.
    tree.EnableMultiSelect(true);
    CRect first, third;
    ASSERT_TRUE(tree.GetItemDrawRect(t.mill3, first, false));
    ASSERT_TRUE(tree.GetItemDrawRect(t.ballMills, third, false));
    const wxPoint start = w->ClientToScreen(wxPoint(300, first.top + 3));
    const wxPoint end = w->ClientToScreen(wxPoint(40, third.top + 4));
    wxUIActionSimulator sim;
    ASSERT_TRUE(platform::testing::PointerTo(sim, start));
    sim.MouseDown();
    platform::testing::InputHandled();
    for (int k = 1; k <= 5; ++k)
        ASSERT_TRUE(platform::testing::PointerTo(sim, start + (end - start) * k / 5));
    PumpUntil([&] { return tree.GetSelectedCount() == 3; });
    platform::testing::InputHandled();
    EXPECT_TRUE(tree.IsTracking());
    EXPECT_EQ(tree.GetSelectedCount(), 3);
    // The band as the window paints it: the control's drawing through the
    // renderer (a window painted while it holds the pointer grab reaches the
    // screen of a loaded Xvfb only now and then).
    const CSize size = tree.ClientSize();
    wxBitmap painted(size.cx, size.cy, 24);
    {
        wxMemoryDC mem(painted);
        mem.SetFont(w->GetFont());
        CDC cdc;
        platform::MeasureInto(mem, cdc);
        tree.PaintClient(cdc, CRect(0, 0, size.cx, size.cy));
        platform::RenderDrawOps(mem, cdc.m_ops, w);
    }
    shot = painted.ConvertToImage();
    if (const char* out = std::getenv("TESSARIN_TREE_SHOT"))
        shot.SaveFile(wxString::FromUTF8(out) + ".band.png", wxBITMAP_TYPE_PNG);
    // The band: a frame in the background's inverse along its left and top edges.
    const CPoint a = CPoint(40, first.top + 3), b = CPoint(300, third.top + 4);
    const int frame = CountNear(shot, CRect(a.x + 2, a.y, b.x - 2, a.y + 1), 0x5F5F5F, 12);
    EXPECT_GT(frame, (b.x - a.x) * 2 / 3) << "the band's top edge";
    // The covered rows' labels in the selection colour (the tree has the focus).
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_GT(CountNear(shot, tree.GetItemLayout(t.mill6)->m_rcLabel, highlight, 30), 20);
    EXPECT_EQ(CountNear(shot, tree.GetItemLayout(t.ball4)->m_rcLabel, highlight, 30), 0);
    sim.MouseUp();
    PumpUntil([&] { return !tree.IsTracking(); });
    EXPECT_FALSE(tree.IsTracking());
    EXPECT_EQ(tree.GetSelectedCount(), 3);
    EXPECT_EQ(dlg.Count(NM_CLICK), 1);
    dlg.DestroyWindow();
    platform::testing::Settle();
}

}  // namespace

namespace {

// A dialog freed right after it closes, while a paint of its owner-drawn
// control still has work queued and the toolkit has not yet deleted the
// closed window: the queued work must find the dialog gone, not read it.
TEST(CherryTreeGui, WorkQueuedByAPaintOutlivesItsFreedDialogSafely)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    auto dlg = std::make_unique<cherrytest::TreeDlg>();
    ASSERT_TRUE(dlg->Create(cherrytest::TreeTemplate()));
    CFont font;
    cherrytest::ConfigureLikeToolBox(dlg->m_Tree, font);
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg->View());
    ASSERT_NE(view, nullptr);
    view->Show(true);
    ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));
    wxWindow* w = view->Widget(kTree);
    ASSERT_NE(w, nullptr);
    w->Refresh();
    w->Update();  // paints now and queues the scroll bar's follow-up
    dlg->DestroyWindow();
    dlg.reset();
    platform::testing::Settle();
    SUCCEED();
}

}  // namespace
