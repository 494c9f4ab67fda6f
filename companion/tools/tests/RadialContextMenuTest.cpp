// The radial context menu headless: its window and item places, which item a
// release chooses, the highlighted tool, the halves of Undo/Redo, the options
// pop-up and Finish, with the pointer scripted through the menu's loop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "companion/tools/RadialContextMenu.h"
#include "companion/tools/ToolsMain.h"
#include "companion/view/tests/ViewFixture.h"
#include "platform/ui/Menu.h"

namespace {

// Runs the radial menu with a scripted pointer in place of its modal loop. Run fills a new menu
// with the view's items, installs a runner that hands the menu to the test's script, and calls
// Show; the script then sends moves and releases. What was chosen is read from the document's tool
// mode, its contours or the menu's own state. The palette must exist first, because the menu
// starts tools through its handlers.
class Radial : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_TRUE(palette.Create(CToolsMain::Template()));
        // Pop-up scripts are shared by all tests, so they are cleared before and after each one.
        platform::ClearPopupScripts();
    }
    void TearDown() override
    {
        // The runner is static and refers to a script that no longer exists once Run has returned,
        // so it must not stay installed.
        CRadialContextMenu::SetRunner(nullptr);
        platform::ClearPopupScripts();
        palette.DestroyWindow();
        ViewFixture::TearDown();
    }
    // A menu with the view's items, run with the pointer doing what script does.
    bool Run(const std::function<void(CRadialContextMenu&)>& script)
    {
        // The menu is a member so that tests can still read ended and redoHalf after Show returns.
        menu = std::make_unique<CRadialContextMenu>();
        menu->SetItemSize(48, 48);
        // Undo and redo availability is read here, at the start of each run; a change made during
        // a run shows up only in the next.
        for (const zarn::RadialMenuItem& i :
             CPlumoView::RadialMenuItems(doc->m_bUndoAvailable, doc->m_bRedoAvailable))
            menu->AddItem(static_cast<int>(i.command), i.position, i.image, i.text);
        CRadialContextMenu::SetRunner([&](CRadialContextMenu& m, const CRect&) { script(m); });
        return menu->Show(nullptr, CPoint(600, 400));
    }
    static CPoint Centre(const CRadialContextMenu& m, int position)
    {
        return m.items.at(position).rect.CenterPoint();
    }
    static void Release(CRadialContextMenu& m, CPoint p)
    {
        // The move alone can end the menu, so the release goes only to a menu that is still open.
        m.OnMouseMove(p);
        if (!m.ended) m.OnLButtonUp(p);
    }

    CToolsMain palette;
    std::unique_ptr<CRadialContextMenu> menu;
};

TEST_F(Radial, TheWindowIsSixItemsSquareOnThePointerWithItemsNinetySixPixelsOut)
{
    CRadialContextMenu m;
    m.SetItemSize(48, 48);
    // Six items of 48 make 288, half of it on each side of the pointer: 600 - 144 = 456 and 400 -
    // 144 = 256. Around (100, 50) both would be negative, so the window is moved to 0.
    EXPECT_EQ(m.WindowRect(CPoint(600, 400), 96), CRect(456, 256, 744, 544));
    EXPECT_EQ(m.WindowRect(CPoint(100, 50), 96).TopLeft(), CPoint(0, 0)) << "kept on screen";
    m.OnInitDialog(CSize(288, 288));
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        CRect r;
        ASSERT_TRUE(m.ComputeItemRect(p, r));
        EXPECT_EQ(r.Width(), 48);
        const CPoint c = r.CenterPoint();
        // The tolerance covers whole-pixel places on the diagonals: 96 out means 67.9 along each
        // axis, and (68, 68) is 96.2 away, (67, 67) 94.8.
        EXPECT_NEAR(std::hypot(c.x - 144.0, c.y - 144.0), 96.0, 1.5);
    }
    CRect r;
    EXPECT_FALSE(m.ComputeItemRect(8, r));
}

TEST_F(Radial, AReleaseChoosesTheItemItPointsAtFromAnywhereBeyondIt)
{
    struct Case {
        const char* what;
        std::function<CPoint(const CRadialContextMenu&)> where;
        // This is what Show returns. True does not prove that a tool started, as the edge case
        // shows, so the mode is checked as well.
        bool ok;
        int wantMode;
    };
    const Case cases[] = {
        {"on the lines image", [](const CRadialContextMenu& m) { return Centre(m, 6); }, true, 1},
        {"beyond the arcs image, near the corner",
         [](const CRadialContextMenu& m) {
             const CPoint c = Centre(m, 7);
             return CPoint(c.x - 20, c.y - 20);
         },
         true, 5},
        {"at the centre", [](const CRadialContextMenu&) { return CPoint(144, 144); }, false, 0},
        {"within 3 pixels of the edge", [](const CRadialContextMenu&) { return CPoint(1, 144); },
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Choosing a tool that is already active would leave it, so each case starts with none.
        doc->m_ToolMode = 0;
        const bool ok = Run([&](CRadialContextMenu& m) { Release(m, c.where(m)); });
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(menu->ended);
        EXPECT_EQ(doc->m_ToolMode, c.wantMode);
    }
    // The right button ends the menu with nothing run.
    EXPECT_TRUE(Run([](CRadialContextMenu& m) { m.OnRButtonUp(); }));
}

TEST_F(Radial, TheActiveToolIsHighlightedWhereverThePointerIs)
{
    doc->m_ToolMode = 1;
    Run([](CRadialContextMenu& m) {
        bool hot = false;
        // ImageAt returns the item's image index and reports the highlight through its second
        // argument.
        EXPECT_EQ(m.ImageAt(6, hot), 0);
        EXPECT_TRUE(hot) << "lines while the line tool runs";
        EXPECT_EQ(m.ImageAt(1, hot), 1);
        EXPECT_FALSE(hot);
        m.OnMouseMove(Centre(m, 1));
        m.ImageAt(1, hot);
        EXPECT_TRUE(hot) << "pointed at";
        m.OnCancel();
    });
}

TEST_F(Radial, TheLowerHalfOfUndoRedoRedoesTheUpperHalfUndoes)
{
    AddLine(0, 0, 10, 0);
    // The saved state holds one line, so undo must go back to one contour and redo must return to
    // two.
    doc->SaveUndoState();
    AddLine(0, 5, 10, 5);
    ASSERT_TRUE(doc->m_bUndoAvailable);
    Run([](CRadialContextMenu& m) { Release(m, Centre(m, 3) + CPoint(0, -5)); });
    EXPECT_FALSE(menu->redoHalf);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 1) << "undone";
    // The next Run builds its items from this flag, so redo has to be available before it starts.
    ASSERT_TRUE(doc->m_bRedoAvailable);
    Run([](CRadialContextMenu& m) { Release(m, Centre(m, 3) + CPoint(0, 5)); });
    EXPECT_TRUE(menu->redoHalf);
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 2) << "redone";
}

TEST_F(Radial, AfterAnOptionTheFirstReleaseIsIgnoredAndFinishKeepsPointToolsActive)
{
    view->showGrid = false;
    platform::ScriptPopupMenu(CRadialContextMenu::IDR_CANVAS_OPTIONS, 32814);  // "Grid"
    Run([](CRadialContextMenu& m) {
        Release(m, Centre(m, 4));  // "Options"
        EXPECT_FALSE(m.ended) << "the menu stays open";
        // Both releases are on the same item, so only the one ignored release can explain the
        // different outcomes.
        Release(m, Centre(m, 6));
        EXPECT_FALSE(m.ended) << "the first release after the pop-up is ignored";
        Release(m, Centre(m, 6));
    });
    EXPECT_TRUE(view->showGrid);
    EXPECT_EQ(doc->m_ToolMode, 1);
    ASSERT_FALSE(platform::PopupRequests().empty());
    const platform::PopupItem* snap =
        platform::FindMenuCommand(platform::PopupRequests()[0].items, 32806);
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->text, CString("1.00 mm"));

    for (int mode : {4, 5}) {
        SCOPED_TRACE(mode);
        doc->m_ToolMode = mode;
        // The point makes the later count of 0 meaningful: Finish empties the element but leaves
        // the mode as it was.
        doc->m_pToolObject->AddPoint(GLPoint(1, 1));
        Run([](CRadialContextMenu& m) { Release(m, Centre(m, 0)); });  // "Finish"
        EXPECT_EQ(doc->m_ToolMode, mode);
        EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0);
    }
}

}  // namespace
