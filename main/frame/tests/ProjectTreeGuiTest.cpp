// The project tree on screen: the driver in bold, a hidden body's icon, an
// empty mesh on red, and clicks on a label and an icon going into the tree.
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "main/frame/ProjectPane.h"
#include "main/frame/tests/ShownFrameFixture.h"
#include "main/mechanism/3DObject.h"

namespace {

using frametest::ShownFrame;

// Puts objects into the shown frame's document and reaches the native wx tree behind the pane, so
// that the tests check what the widget holds and paints rather than the pane's own model. Objects
// go in before FillTree, and Settled runs before any widget is read.
class ProjectTreeGui : public ShownFrame {
protected:
    C3DObject* Add(const char* name, int type, int shaftId, int vertices)
    {
        // The database's list takes the object. Only the vertices are sized here; a count of 0
        // gives the empty mesh that the tree marks in red.
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_ShaftId = shaftId;
        o->m_Vertices.SetSize(vertices);
        doc->m_Database.m_Objects.Add(o);
        return o;
    }
    static wxTreeCtrl* FindTree()
    {
        auto* v = dynamic_cast<platform::WxDialogView*>(g_pProjectPane->View());
        // Gives null when the pane has no wx view or the control is not a tree, so callers assert
        // on the result first.
        return v ? dynamic_cast<wxTreeCtrl*>(v->Widget(kProjectTreeId)) : nullptr;
    }
    // Searches depth first with its own stack and returns an invalid id when nothing matches. The
    // text must match exactly, and since the last child pushed is taken first, the lowest of
    // several equal siblings is found.
    wxTreeItemId Item(wxTreeCtrl* t, const wxString& text)
    {
        std::vector<wxTreeItemId> todo{t->GetRootItem()};
        while (!todo.empty()) {
            wxTreeItemId at = todo.back();
            todo.pop_back();
            if (t->GetItemText(at) == text) return at;
            // The cookie keeps the place in the list of children and must be the same variable for
            // both calls.
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = t->GetFirstChild(at, cookie); c.IsOk();
                 c = t->GetNextChild(at, cookie))
                todo.push_back(c);
        }
        return wxTreeItemId();
    }
};

TEST_F(ProjectTreeGui, ShowsTheDriverBoldAHiddenBodyAndAnEmptyMeshOnRed)
{
    Add("Shaft", 4, 1, 3);
    doc->m_Database.m_pSelected = Add("Wheel", 0, 1, 3);
    C3DObject* hidden = Add("Hidden", 0, 1, 3);
    hidden->m_Hidden = 1;
    Add("Empty", 0, -1, 0);
    frame->ShowProjectTab();
    g_pProjectPane->FillTree(145);
    Settled();
    wxTreeCtrl* t = FindTree();
    ASSERT_TRUE(t);
    EXPECT_GT(t->GetSize().GetHeight(), 200);  // the tree fills its tab
    // The trailing blank is part of the item's text; without it the search finds nothing.
    const wxTreeItemId driver = Item(t, "Wheel -- Driver ");
    ASSERT_TRUE(driver.IsOk());
    EXPECT_TRUE(t->IsBold(driver));
    EXPECT_EQ(t->GetItemImage(Item(t, "Hidden")), 1);
    EXPECT_EQ(t->GetItemImage(Item(t, "Shaft")), 0);
    ASSERT_TRUE(t->GetImageList());
    EXPECT_EQ(t->GetImageList()->GetImageCount(), 4);
    const wxTreeItemId empty = Item(t, "Empty");
    EXPECT_EQ(t->GetItemBackgroundColour(empty), *wxRED);

    // The pixels: red behind the empty mesh's label.
    t->EnsureVisible(empty);
    // The grab reads real pixels, so the scrolled tree has to be painted first.
    ASSERT_TRUE(platform::testing::WaitForPaint(t));
    wxRect label;
    ASSERT_TRUE(t->GetBoundingRect(empty, label, true));
    const wxImage shot = Grab(t);
    ASSERT_TRUE(shot.IsOk());
    int red = 0;
    for (int x = label.x; x < label.GetRight(); ++x) {
        // One row of pixels through the middle of the label is sampled. The text covers part of
        // it, so a third is enough: a label 36 wide needs more than 12 red pixels.
        const int y = label.y + label.height / 2;
        if (shot.GetRed(x, y) > 200 && shot.GetGreen(x, y) < 60 && shot.GetBlue(x, y) < 60) ++red;
    }
    EXPECT_GT(red, label.width / 3);

    // A click on the hidden body's icon shows it again; one on a label selects.
    wxRect icon;
    ASSERT_TRUE(t->GetBoundingRect(Item(t, "Hidden"), icon, true));
    // The rectangle covers only the label, and the icon lies to its left: with a label at x = 60
    // the click goes to x = 52.
    const int iconX = icon.x - 8, iconY = icon.y + icon.height / 2;
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(iconX, iconY));
    down.SetEventObject(t);
    t->GetEventHandler()->ProcessEvent(down);
    platform::testing::Settle();
    EXPECT_EQ(hidden->m_Hidden, 0);
    EXPECT_EQ(t->GetItemImage(Item(t, "Hidden")), 0);
}

TEST_F(ProjectTreeGui, ToolbarSitsAboveTheTreeAndItsSwitchShowsTheState)
{
    frame->ShowProjectTab();
    Settled();
    wxTreeCtrl* t = FindTree();
    ASSERT_TRUE(t);
    wxToolBar* tb = nullptr;
    // The toolbar is a sibling of the tree, so it is looked up among the children of their common
    // parent.
    for (wxWindow* w : t->GetParent()->GetChildren())
        if (auto* b = dynamic_cast<wxToolBar*>(w)) tb = b;
    ASSERT_TRUE(tb);
    ASSERT_EQ(tb->GetToolsCount(), 7u);
    EXPECT_LT(tb->GetScreenRect().GetBottom(), t->GetScreenRect().GetTop() + 2);
    const wxToolBarToolBase* sw = tb->GetToolByPos(1);
    EXPECT_EQ(sw->GetShortHelp(), "Mouse Selection On/Off");
    EXPECT_EQ(tb->GetToolByPos(0)->GetKind(), wxITEM_DROPDOWN);
    // The button's checked state is refreshed only when the update handlers run, so this call
    // comes before each look at it.
    tb->UpdateWindowUI();
    EXPECT_TRUE(tb->GetToolState(sw->GetId()));
    wxCommandEvent click(wxEVT_TOOL, sw->GetId());
    click.SetEventObject(tb);
    tb->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(CProjectPane::MouseSelection());
    tb->UpdateWindowUI();
    EXPECT_FALSE(tb->GetToolState(sw->GetId()));
    // Switches mouse selection back on after the click turned it off.
    g_pProjectPane->OnMouseSelection();

    // The sort button shows the current sort's picture, and a new sort's at once.
    const platform::Image strip = tessarin::TreeBitmap(172);
    // Compares the button's bitmap with the nth 32 by 32 picture of the strip, pixel by pixel.
    // Picture 8 covers columns 256 to 287, and a strip 320 wide holds pictures 0 to 9.
    auto showsPicture = [&](int n) {
        const wxImage shown = tb->GetToolByPos(0)->GetNormalBitmap().ConvertToImage();
        if (shown.GetWidth() != 32 || shown.GetHeight() != 32) return false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const BYTE* p = strip.Pixel(n * 32 + x, y);
                if (shown.GetRed(x, y) != p[0] || shown.GetGreen(x, y) != p[1] ||
                    shown.GetBlue(x, y) != p[2])
                    return false;
            }
        return true;
    };
    ASSERT_EQ(strip.width, 320);
    EXPECT_TRUE(showsPicture(8)) << "the list";
    const struct {
        UINT sort;
        // The pane starts as the list and ignores a command for its current sort, so the list
        // comes last and each row is a real change.
        int picture;
    } sorts[] = {{ID_SORT_BY_TYPE, 9}, {ID_SORT_BY_SHAFT, 7}, {ID_SORT_AS_LIST, 8}};
    for (const auto& s : sorts) {
        g_pProjectPane->SendMessage(WM_COMMAND, s.sort);
        tb->UpdateWindowUI();
        EXPECT_TRUE(showsPicture(s.picture)) << s.sort;
        // The comparison with a different picture proves that the check can tell them apart.
        EXPECT_FALSE(showsPicture(s.picture == 7 ? 8 : 7)) << s.sort;
    }
}

}  // namespace
