// The owner-drawn tree headless: its rows as drawing operations, hit tests,
// images and scrolling from the layouts, and its selection by id, as a user
// clicks, drags and types.
#include <gtest/gtest.h>

#include <set>

#include "main/controls/BitmapResource.h"
#include "main/controls/tests/CherryTreeFixture.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/UserInput.h"

namespace {

using cherrytest::kTree;
using cherrytest::Solid;
using cherrytest::TreeDlg;
using platform::DrawOp;
using tessarin::TreeBitmap;

// Gives the first text operation with exactly this text, or null if the row was not drawn. The
// pointer goes into the context's own list, so it lasts as long as that context: a use such as
// TextOp(Paint(), "Heavy")->face has to end within the one expression.
const DrawOp* TextOp(const CDC& dc, const char* text)
{
    for (const DrawOp& op : dc.m_ops)
        if (op.kind == DrawOp::Text && op.text == text) return &op;
    return nullptr;
}

// Keeps the drawing order, so the first entry is what was painted first. As with TextOp, the
// pointers refer to the context's list, and the context must stay alive and unchanged while they
// are used.
std::vector<const DrawOp*> Ops(const CDC& dc, DrawOp::Kind kind)
{
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : dc.m_ops)
        if (op.kind == kind) out.push_back(&op);
    return out;
}

// Gives each test a new dialog with an empty tree, driven by the messages a user's actions would
// send and read back from a recording context. Painting matters beyond its output: it records the
// layouts that hit tests, button clicks and the layout checks read, so tests paint after adding
// rows and before they point at them.
class CherryTreeTest : public ::testing::Test {
protected:
    // The dialog has to exist before Size, which sends its message to the tree control inside it.
    // A failed Create ends the test here, as its body would have no window to work with.
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create(cherrytest::TreeTemplate()));
        Size(200, 120);
    }
    void TearDown() override
    {
        if (dlg.IsWindow()) dlg.DestroyWindow();
    }
    // Remembers the size as well as sending it, so that Paint covers the same area the tree was
    // told it has.
    void Size(int w, int h)
    {
        m_size = CSize(w, h);
        platform::UserMessage(dlg, kTree, WM_SIZE, 0, MAKELPARAM(w, h));
    }
    // Has effects besides the returned drawing: it refreshes the layouts of the rows drawn and
    // lets an animation whose tick has come take its step. Calling it twice is therefore not the
    // same as calling it once.
    CDC Paint()
    {
        CDC dc;
        tree.PaintClient(dc, CRect(0, 0, m_size.cx, m_size.cy));
        return dc;
    }
    LRESULT Mouse(UINT message, CPoint p, UINT keys = 0)
    {
        return platform::UserMessage(dlg, kTree, message, keys, MAKELPARAM(p.x, p.y));
    }
    // The press carries MK_LBUTTON and the release does not, since at the release the button is
    // already up. Ctrl or Shift in keys is held through both.
    void Click(CPoint p, UINT keys = 0)
    {
        Mouse(WM_LBUTTONDOWN, p, keys | MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p, keys);
    }
    CPoint Label(HTREEITEM h)
    {
        CRect r;
        EXPECT_TRUE(tree.GetItemDrawRect(h, r, true));
        return r.CenterPoint();
    }
    // A set, so that comparisons do not depend on the order in which the tree lists its selection.
    std::set<HTREEITEM> Selected()
    {
        std::vector<HTREEITEM> items;
        tree.GetSelectedItems(items);
        return {items.begin(), items.end()};
    }
    // Five top-level rows A to E.
    std::vector<HTREEITEM> Flat()
    {
        std::vector<HTREEITEM> rows;
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
            rows.push_back(tree.InsertItem(name));
        // Painted here so the rows have layouts before a test clicks on them. At the default
        // height of 18 the five rows end at 90, which leaves 90 to 120 of the client empty for
        // clicks below them.
        Paint();
        return rows;
    }

    TreeDlg dlg;
    // Refers into dlg, so it must stay declared after it.
    CCherryTree& tree = dlg.m_Tree;
    CSize m_size;
};

// ---- rows ----

TEST_F(CherryTreeTest, FontsGiveTheItemHeightAndTheRowsTheirFaceAndWeight)
{
    const HTREEITEM plain = tree.InsertItem("Plain");
    const HTREEITEM heavy = tree.InsertItem("Heavy");
    const HTREEITEM slanted = tree.InsertItem("Slanted");
    const HTREEITEM native = tree.InsertItem("Native");
    tree.SetItemFontStyle(heavy, true, false);
    tree.SetItemFontStyle(slanted, false, true);
    // Bold by the control's own state bit instead of the tree's record; the table below expects
    // both ways to give the same FW_HEAVY weight.
    tree.SetItemState(native, TVIS_BOLD, TVIS_BOLD);
    // Without a font of its own the tree keeps the window's font and height.
    EXPECT_EQ(tree.GetItemHeight(), 18);
    CDC before = Paint();
    ASSERT_NE(TextOp(before, "Heavy"), nullptr);
    EXPECT_FALSE(TextOp(before, "Heavy")->hasFont);

    CFont font;
    // The size is in tenths of a point: 90 is 9 points, which at 96 dpi is 9 * 96 / 72 = 12
    // pixels. The height appears as -12 below because a negative value means the character height
    // without the leading.
    ASSERT_TRUE(font.CreatePointFont(90, "Book Antiqua"));
    ASSERT_TRUE(tree.SetTreeFont(&font));
    const CSize abc =
        platform::MeasureText("Book Antiqua", -12, FW_NORMAL, false, "ABCDEFGabcdefg");
    EXPECT_EQ(tree.GetItemHeight(), abc.cy + 2);
    CDC dc = Paint();
    struct Want {
        const char* text;
        int weight;
        bool italic;
    };
    for (const Want& w : {Want{"Plain", FW_NORMAL, false}, Want{"Heavy", FW_HEAVY, false},
                          Want{"Slanted", FW_NORMAL, true}, Want{"Native", FW_HEAVY, false}}) {
        SCOPED_TRACE(w.text);
        const DrawOp* op = TextOp(dc, w.text);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->hasFont);
        EXPECT_EQ(op->face, "Book Antiqua");
        EXPECT_EQ(op->fontHeight, -12);
        EXPECT_EQ(op->weight, w.weight);
        EXPECT_EQ(op->italic, w.italic);
    }
    // The label is the text's width + 6 in the font it is drawn in.
    const CSize heavyText = platform::MeasureText("Book Antiqua", -12, FW_HEAVY, false, "Heavy");
    EXPECT_EQ(tree.GetItemLayout(heavy)->m_rcLabel.Width(), heavyText.cx + 6);
    EXPECT_EQ(tree.GetItemLayout(plain)->m_rcLabel.Height(), abc.cy);

    // A font that cannot be read changes nothing.
    CFont never;
    LOGFONT huge;
    // The height is refused, so the font object stays empty. An empty font and a null pointer must
    // both be turned down without disturbing the font and the row height set before.
    huge.lfHeight = 100000;
    EXPECT_FALSE(never.CreateFontIndirect(&huge));
    EXPECT_FALSE(tree.SetTreeFont(&never));
    EXPECT_FALSE(tree.SetTreeFont(nullptr));
    EXPECT_EQ(tree.GetItemHeight(), abc.cy + 2);
    EXPECT_EQ(TextOp(Paint(), "Heavy")->face, "Book Antiqua");
}

TEST_F(CherryTreeTest, RowsIndentDrawButtonsOnlyWithChildrenAndColourTheirText)
{
    ASSERT_TRUE(tree.LoadStateBitmaps(374, 373));
    tree.SetDefaultIndent(20);
    const HTREEITEM parent = tree.InsertItem("Parent");
    const HTREEITEM leaf = tree.InsertItem("Leaf", parent);
    const HTREEITEM recorded = tree.InsertItem("Recorded", parent);
    const HTREEITEM top = tree.InsertItem("Top");
    // The child is there to give its parent a button; the parent stays collapsed, so that button
    // has to be the plus.
    tree.InsertItem("Hidden", top);
    tree.Expand(parent, TVE_EXPAND);
    // Any setter makes a record, even one that sets plain values, and a record's own indent of 0
    // then replaces the default 20. That is why this row starts at 0 + 20 = 20 while its sibling
    // without a record starts at 20 + 20 = 40.
    tree.SetItemFontStyle(recorded, false, false);  // a record, its colour never set
    tree.SetItemColor(top, RGB(0, 0, 200));         // a record: indent 0
    const int h = tree.GetItemHeight();
    const int w = 7;  // the recording context's character width

    struct Row {
        HTREEITEM item;
        const char* text;
        int textLeft;   // the text origin
        bool button;    // a button bitmap drawn
        bool expanded;  // which one
        COLORREF colour;
    };
    const Row rows[] = {
        {parent, "Parent", 20, true, true, 0},
        {leaf, "Leaf", 40, false, false, 0},           // two default steps
        {recorded, "Recorded", 20, false, false, 0},   // its record's 0, its parent's 20; black
        {top, "Top", 0, true, false, RGB(0, 0, 200)},  // at the left edge
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        CDC dc;
        // Each row is drawn alone into a fresh context at top 0, so the operations found belong to
        // this row and its rectangles do not depend on where it stands in the tree.
        tree.DrawItem(r.item, dc, CRect(0, 0, 200, h));
        const TreeItemLayout* l = tree.GetItemLayout(r.item);
        ASSERT_NE(l, nullptr);
        const int len = static_cast<int>(strlen(r.text));
        // "Parent" has 6 characters, so its label is 6 * 7 + 6 = 48 wide and runs from 20 to 68.
        EXPECT_EQ(l->m_rcLabel, CRect(r.textLeft, 0, r.textLeft + len * w + 6, 16));
        const auto bitmaps = Ops(dc, DrawOp::Bitmap);
        ASSERT_EQ(bitmaps.size(), r.button ? 1u : 0u);
        if (r.button) {
            // 11 pixels wide, ending a gap of 2 before the text.
            EXPECT_EQ(l->m_rcButton, CRect(r.textLeft - 13, 0, r.textLeft - 2, h));
            EXPECT_EQ(bitmaps[0]->rect.left, r.textLeft - 13);
            // The expanded one is a minus, the collapsed one a plus.
            const bool plus = bitmaps[0]->bitmap->Colour(5, 3) == 0;
            EXPECT_EQ(plus, !r.expanded);
        } else {
            EXPECT_TRUE(l->m_rcButton.IsRectEmpty());
        }
        const DrawOp* text = TextOp(dc, r.text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->colour, r.colour);
        // The label's 6 extra pixels are split into 2 before the text and 4 after it.
        EXPECT_EQ(text->rect.left, r.textLeft + 2);
        EXPECT_FALSE(text->opaque);
        // The label's background runs the row's height.
        bool filled = false;
        for (const DrawOp* f : Ops(dc, DrawOp::FillRect))
            filled = filled || f->rect == CRect(r.textLeft, 0, r.textLeft + len * w + 6, h);
        EXPECT_TRUE(filled);
        EXPECT_EQ(l->m_nRightExtent, r.textLeft + len * w + 6);
    }
    EXPECT_LT(tree.GetItemLayout(top)->m_rcButton.left, 0) << "the button lies left of the client";

    // Without bitmaps no row has a button.
    TreeDlg bare;
    ASSERT_TRUE(bare.Create(cherrytest::TreeTemplate()));
    const HTREEITEM p2 = bare.m_Tree.InsertItem("P");
    bare.m_Tree.InsertItem("C", p2);
    CDC dc;
    bare.m_Tree.DrawItem(p2, dc, CRect(0, 0, 100, 18));
    EXPECT_TRUE(Ops(dc, DrawOp::Bitmap).empty());
}

TEST_F(CherryTreeTest, SelectedAndHotRowsTakeTheirColours)
{
    const HTREEITEM a = tree.InsertItem("Apple");
    const HTREEITEM b = tree.InsertItem("Banana");
    tree.ModifyStyle(0, TVS_TRACKSELECT);
    Paint();
    Mouse(WM_MOUSEMOVE, Label(b));
    EXPECT_EQ(tree.GetHotItem(), b);
    EXPECT_TRUE(tree.HandCursor());
    // The arguments are the new bits and the mask of bits to change: 1 is the caret and 2 the
    // selection. This selects the row and leaves the caret where it is.
    tree.SetItemStateEx(a, 2, 2);
    CDC dc = Paint();
    EXPECT_EQ(TextOp(dc, "Banana")->colour, GetSysColor(COLOR_HOTLIGHT));
    // Unfocused: the inactive selection colours; focused ones once it has the focus.
    EXPECT_EQ(TextOp(dc, "Apple")->colour, 0u);
    EXPECT_EQ(dc.GetBkColor(), GetSysColor(COLOR_WINDOW));
    // In both calls the first colour is for a tree with the focus and the second for one without,
    // so the same row is checked before and after SetFocus.
    tree.SetSelectionColors(RGB(10, 20, 30), RGB(40, 50, 60));
    tree.SetSelectedTextColors(RGB(200, 0, 0), RGB(0, 200, 0));
    // Finds the label's background by its left and right edges alone, since the fill has the row's
    // height and the label rectangle just the text's. The value 1 stands for no such fill and
    // equals none of the colours expected here. The context is painted before the call, so the
    // layout read is the one of that painting.
    auto labelBack = [&](const CDC& d) {
        const CRect label = tree.GetItemLayout(a)->m_rcLabel;
        for (const DrawOp* f : Ops(d, DrawOp::FillRect))
            if (f->rect.left == label.left && f->rect.right == label.right) return f->colour;
        return COLORREF(1);
    };
    EXPECT_EQ(labelBack(Paint()), RGB(40, 50, 60));
    EXPECT_EQ(TextOp(Paint(), "Apple")->colour, RGB(0, 200, 0));
    tree.SetFocus();
    EXPECT_EQ(labelBack(Paint()), RGB(10, 20, 30));
    EXPECT_EQ(TextOp(Paint(), "Apple")->colour, RGB(200, 0, 0));
    // Leaving the tree ends the hot item.
    Mouse(WM_MOUSELEAVE, CPoint());
    EXPECT_EQ(tree.GetHotItem(), 0);
    // Hot tracking limited to parents: a leaf is never hot.
    tree.ModifyStyle(TVS_TRACKSELECT, CCherryTree::kHotParentsOnly);
    Mouse(WM_MOUSEMOVE, Label(b));
    EXPECT_EQ(tree.GetHotItem(), 0);
    tree.InsertItem("Seed", b);
    Mouse(WM_MOUSEMOVE, Label(b));
    EXPECT_EQ(tree.GetHotItem(), b);
}

TEST_F(CherryTreeTest, HitTestsFindTheZoneFromTheLayouts)
{
    ASSERT_TRUE(tree.LoadStateBitmaps(374, 373));
    tree.SetDefaultIndent(20);
    const HTREEITEM parent = tree.InsertItem("Parent");
    const HTREEITEM child = tree.InsertItem("Child", parent);
    tree.Expand(parent, TVE_EXPAND);
    // Attaching an image makes a record, so the child's own indent becomes 0 and its content
    // starts at its parent's 20. The image takes 20 to 30, and after a gap of 2 the label starts
    // at 32.
    tree.AddItemBitmap(child, Solid(10, 10, RGB(0, 200, 0)), CCherryTree::kLeadingEnd);
    Paint();
    const int h = tree.GetItemHeight();
    struct Case {
        CPoint at;
        HTREEITEM item;
        UINT flags;
    };
    const CRect childLabel = tree.GetItemLayout(child)->m_rcLabel;
    // The height picks the row and the horizontal position the zone, so a point beside the content
    // still names its item while the flag says nowhere. The client is 200 by 120, which makes x =
    // 200 and y = 120 the first points outside it.
    const Case cases[] = {
        {{3, 5}, parent, TVHT_ONITEMINDENT},   // left of the button
        {{12, 5}, parent, TVHT_ONITEMBUTTON},  // the button runs 7 to 18
        {{25, 5}, parent, TVHT_ONITEMLABEL},
        {{190, 5}, parent, TVHT_NOWHERE},       // right of the content
        {{25, h + 5}, child, TVHT_ONITEMICON},  // its record's indent 0: at 20
        {{childLabel.left + 3, h + 5}, child, TVHT_ONITEMLABEL},
        {{10, h + 5}, child, TVHT_NOWHERE},  // a leaf has no indent zone
        {{50, 3 * h}, 0, TVHT_NOWHERE},      // below the rows
        {{-1, 5}, 0, TVHT_NOWHERE | TVHT_TOLEFT},
        {{5, -2}, 0, TVHT_NOWHERE | TVHT_ABOVE},
        {{200, 119}, 0, TVHT_NOWHERE | TVHT_TORIGHT},
        {{5, 120}, 0, TVHT_NOWHERE | TVHT_BELOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        UINT flags = 0;
        EXPECT_EQ(tree.HitTest(c.at, &flags), c.item);
        EXPECT_EQ(flags, c.flags);
    }
    TVHITTESTINFO info;
    info.pt.x = 25;
    info.pt.y = 5;
    EXPECT_EQ(tree.HitTest(&info), parent);
    EXPECT_EQ(info.flags, TVHT_ONITEMLABEL);
    // A row never drawn has no zones.
    const HTREEITEM fresh = tree.InsertItem("Fresh");
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(CPoint(25, 2 * h + 5), &flags), fresh);
    EXPECT_EQ(flags, TVHT_NOWHERE);
}

TEST_F(CherryTreeTest, ImagesAttachReplaceAndRemoveByIdAndPosition)
{
    const HTREEITEM item = tree.InsertItem("Gear");
    // Reads the item's record anew at each call. The record comes into being with the first image,
    // so this must not be called before one has been attached.
    auto ids = [&](bool trailing) {
        std::vector<int> out;
        for (auto& img :
             trailing ? tree.GetItemInfo(item)->m_Trailing : tree.GetItemInfo(item)->m_Leading)
            out.push_back(img->m_nID);
        return out;
    };
    const TreeBitmap px = Solid(8, 8, RGB(0, 0, 255));
    // Ids count up from 1 in the order of attaching and say nothing of position. Adding 1 at the
    // end, then 2 and 5 at the head, gives 5, 2, 1 in the leading list.
    EXPECT_EQ(tree.AddItemBitmap(item, px, CCherryTree::kLeadingEnd), 1);
    EXPECT_EQ(tree.AddItemBitmap(item, px, CCherryTree::kLeadingHead), 2);
    EXPECT_EQ(tree.AddItemBitmap(item, px, CCherryTree::kTrailingEnd), 3);
    EXPECT_EQ(tree.AddItemIcon(item, px, CCherryTree::kTrailingHead), 4);
    EXPECT_EQ(tree.AddItemBitmap(item, px, 0x10000005), 5);  // from 0x10000000 up: the head
    EXPECT_EQ(ids(false), (std::vector<int>{5, 2, 1}));
    EXPECT_EQ(ids(true), (std::vector<int>{4, 3}));
    // Replacing takes the old image's place, in the trailing list as well.
    EXPECT_EQ(tree.AddItemBitmap(item, Solid(12, 8, 0), 3), 6);
    EXPECT_EQ(ids(true), (std::vector<int>{4, 6}));
    EXPECT_EQ(tree.AddItemBitmap(item, px, 99), 0);  // no such id: nothing attached
    EXPECT_EQ(ids(false), (std::vector<int>{5, 2, 1}));
    EXPECT_TRUE(tree.RemoveItemImage(item, 4));
    EXPECT_FALSE(tree.RemoveItemImage(item, 4));
    EXPECT_EQ(ids(true), (std::vector<int>{6}));
    // Unknown items attach nothing.
    EXPECT_EQ(tree.AddItemBitmap(12345, px, CCherryTree::kLeadingEnd), 0);
    EXPECT_FALSE(tree.RemoveItemImage(12345, 1));
    EXPECT_FALSE(tree.SetItemColor(12345, 0));

    // Laid out: three leading images of 8 with gaps of 2, the text, then the
    // trailing one after a gap.
    Paint();
    const TreeItemLayout* l = tree.GetItemLayout(item);
    // Three images of 8 and two gaps of 2 make 28; one more gap puts the label at 30.
    EXPECT_EQ(l->m_rcLeading, CRect(0, 0, 28, 8));
    EXPECT_EQ(l->m_rcLabel.left, 30);
    EXPECT_EQ(l->m_rcTrailing.left, l->m_rcLabel.right);  // gap + w + 4 = w + 6
    EXPECT_EQ(l->m_rcTrailing.Width(), 12);
    // A bitmap image keys out its transparent colour (white unless set).
    const HTREEITEM keyed = tree.InsertItem("Keyed");
    auto two = Solid(2, 1, 0xFFFFFF);
    // The shared pixels are const to their users, so the cast is needed to colour the second one.
    // It has to happen before the row is drawn, because the keyed copy made then is kept for this
    // bitmap.
    std::const_pointer_cast<platform::Pixels>(two)->SetColour(1, 0, RGB(9, 9, 9));
    tree.AddItemBitmap(keyed, two, CCherryTree::kLeadingEnd);
    CDC dc;
    tree.DrawItem(keyed, dc, CRect(0, 0, 200, 18));
    const auto bitmaps = Ops(dc, DrawOp::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0]->bitmap->At(0, 0)[3], 0);
    EXPECT_EQ(bitmaps[0]->bitmap->At(1, 0)[3], 255);
}

TEST_F(CherryTreeTest, ListImagesComeFromTheImageListOrLayOutEmpty)
{
    CImageList list;
    list.Create(11, 11, 0, 1, 1);
    list.Add(373, RGB(255, 0, 255));  // one 11-pixel image
    tree.SetImageList(&list, TVSIL_NORMAL);
    const HTREEITEM tool = tree.InsertItem("Tool");
    const HTREEITEM missing = tree.InsertItem("Missing");
    // The list holds one image, so index 0 exists and index 5 does not. The missing one must still
    // be attached and laid out as 0 x 0, without a bitmap operation of its own.
    tree.AddItemImage(tool, 0, CCherryTree::kLeadingHead);
    tree.AddItemImage(missing, 5, CCherryTree::kLeadingHead);
    CDC dc = Paint();
    EXPECT_EQ(tree.GetItemLayout(tool)->m_rcLeading.Width(), 11);
    EXPECT_TRUE(tree.GetItemLayout(missing)->m_rcLeading.IsRectEmpty());
    EXPECT_EQ(tree.GetItemLayout(missing)->m_rcLabel.left, 2);  // 0 wide, then the gap
    EXPECT_EQ(Ops(dc, DrawOp::Bitmap).size(), 1u);
}

TEST_F(CherryTreeTest, TheAnimationTimerRunsOnlyWhileAnAnimationIsAttached)
{
    const TreeBitmap frames[] = {Solid(6, 6, RGB(255, 0, 0)), Solid(6, 6, RGB(0, 255, 0)),
                                 Solid(6, 6, RGB(0, 0, 255))};
    const HTREEITEM spinner = tree.InsertItem("Spinner");
    const HTREEITEM folded = tree.InsertItem("Folded");
    // Its parent stays collapsed, so this row is not drawn. Its animation keeps the timer running
    // all the same, but takes no step.
    const HTREEITEM inside = tree.InsertItem("Inside", folded);
    EXPECT_FALSE(tree.IsAnimationTimerRunning());
    const int id = tree.AddItemAnimation(spinner, CCherryTree::kLeadingEnd, 3, frames);
    tree.AddItemAnimation(inside, CCherryTree::kLeadingEnd, 3, frames);
    EXPECT_TRUE(tree.IsAnimationTimerRunning());
    // The cast holds while the item's first leading image is an animation; once a still image has
    // replaced it, this must not be called for that item.
    auto frame = [&](HTREEITEM h) {
        return static_cast<CTreeAnimatedImage*>(tree.GetItemInfo(h)->m_Leading[0].get())
            ->GetCurrentFrame();
    };
    // Paints, then reads the corner pixel of the first bitmap drawn. No button bitmaps are loaded
    // and the other animation is hidden, so that bitmap is the spinner's; 1 would mean that none
    // was drawn.
    auto shownColour = [&] {
        CDC dc = Paint();
        for (const DrawOp* b : Ops(dc, DrawOp::Bitmap)) return b->bitmap->Colour(0, 0);
        return COLORREF(1);
    };
    EXPECT_EQ(shownColour(), RGB(255, 0, 0));
    EXPECT_EQ(shownColour(), RGB(255, 0, 0)) << "no tick, no step";
    // One tick at the delay of 100. The tick marks a step as due and the next painting shows the
    // current frame before taking it: red is drawn once more and frame 1, green, appears one
    // painting later.
    platform::Manual().AdvanceTime(100);
    EXPECT_EQ(shownColour(), RGB(255, 0, 0));  // drawn, then stepped
    EXPECT_EQ(shownColour(), RGB(0, 255, 0));
    platform::Manual().AdvanceTime(200);  // two ticks before a drawing: one step
    Paint();
    EXPECT_EQ(frame(spinner), 2);
    EXPECT_EQ(frame(inside), 0) << "a hidden row does not step";
    // Replacing the animation with a still image, then deleting the other's item.
    tree.AddItemBitmap(spinner, frames[0], id);
    EXPECT_TRUE(tree.IsAnimationTimerRunning());
    tree.DeleteItem(folded);
    EXPECT_FALSE(tree.IsAnimationTimerRunning());
    EXPECT_EQ(tree.GetItemInfo(inside), nullptr);
    const int again = tree.AddItemAnimation(spinner, CCherryTree::kTrailingEnd, 3, frames);
    EXPECT_TRUE(tree.IsAnimationTimerRunning());
    // Returns the delay that was in force before, here the initial 100.
    EXPECT_EQ(tree.SetAnimationDelay(40), 100);
    EXPECT_TRUE(tree.RemoveItemImage(spinner, again));
    EXPECT_FALSE(tree.IsAnimationTimerRunning());
}

TEST_F(CherryTreeTest, HorizontalScrollingWaitsForItsBar)
{
    const HTREEITEM wide = tree.InsertItem("A very long tool name that will not fit");
    // The narrow size is painted first so that the bar comes up and has to go again when the
    // client grows to 400. The text has 39 characters, so its extent is 39 * 7 + 6 = 279, which
    // fits.
    Size(100, 60);
    Paint();
    Size(400, 60);
    Paint();
    EXPECT_FALSE(tree.IsHorizontalBarShown());
    platform::UserMessage(dlg, kTree, WM_HSCROLL, SB_LINEDOWN);
    EXPECT_EQ(tree.GetScrollX(), 0) << "no bar, no scrolling";
    Size(100, 60);
    Paint();
    ASSERT_TRUE(tree.IsHorizontalBarShown());
    const int extent = tree.GetItemLayout(wide)->m_nRightExtent;
    int pos = 0, range = 0, page = 0;
    ASSERT_TRUE(tree.HorizontalScroll(pos, range, page));
    EXPECT_EQ(range, extent);
    EXPECT_EQ(page, 100);
    const int left = tree.GetItemLayout(wide)->m_rcLabel.left;
    platform::UserMessage(dlg, kTree, WM_HSCROLL, SB_LINEDOWN);
    EXPECT_EQ(tree.GetScrollX(), 5);
    // Read without another painting: scrolling moves the recorded layouts along, so hit tests stay
    // right between a scroll and the next drawing.
    EXPECT_EQ(tree.GetItemLayout(wide)->m_rcLabel.left, left - 5);
    platform::UserMessage(dlg, kTree, WM_HSCROLL, SB_PAGEDOWN);
    // The position stops where the content's end meets the client's right edge: with an extent of
    // 279 and a page of 100 that is 179.
    EXPECT_EQ(tree.GetScrollX(), std::min(230, extent - 100));
    // The thumb's position travels in the high word. From 3 a page up would go below zero, so the
    // next step checks the stop at 0.
    platform::UserMessage(dlg, kTree, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3));
    EXPECT_EQ(tree.GetScrollX(), 3);
    platform::UserMessage(dlg, kTree, WM_HSCROLL, SB_PAGEUP);
    EXPECT_EQ(tree.GetScrollX(), 0);
    Paint();
    EXPECT_EQ(tree.GetItemLayout(wide)->m_rcLabel.left, 0);
}

TEST_F(CherryTreeTest, ACaretSelectedBeforeTheWindowIsLaidOutIsPlacedForItsSize)
{
    // A dialog selects its item before its layout has given the tree a height.
    Size(200, 0);
    std::vector<HTREEITEM> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(tree.InsertItem("Row"));
    ASSERT_TRUE(tree.SelectItem(rows[3]));
    Size(200, 120);
    // At 18 pixels a row, 120 holds six whole rows, and the fourth is among the first six. The
    // tenth then needs 9 - 6 + 1 = 4 as the top row.
    EXPECT_EQ(tree.GetTopIndex(), 0) << "six rows fit: nothing to scroll";
    ASSERT_TRUE(tree.SelectItem(rows[9]));
    EXPECT_EQ(tree.GetTopIndex(), 4);
    Paint();
    // Once the rows were shown, a resize keeps where they stand.
    Size(200, 40);
    EXPECT_EQ(tree.GetTopIndex(), 4);
}

TEST_F(CherryTreeTest, DeletingForgetsRecordsAndTheWalkGoesDepthFirst)
{
    const HTREEITEM a = tree.InsertItem("A");
    const HTREEITEM a1 = tree.InsertItem("A1", a);
    const HTREEITEM a11 = tree.InsertItem("A11", a1);
    const HTREEITEM b = tree.InsertItem("B");
    std::vector<HTREEITEM> order;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextItemInOrder(h)) order.push_back(h);
    EXPECT_EQ(order, (std::vector<HTREEITEM>{a, a1, a11, b}));
    tree.SetItemColor(a11, 0);
    // TVI_ROOT with true reaches the whole tree. It makes a record for rows that had none, such as
    // the first, and changes the indent in the one the deepest row already has.
    tree.SetItemIndent(TVI_ROOT, 7, true);
    EXPECT_EQ(tree.GetItemInfo(a)->m_nIndent, 7);
    EXPECT_EQ(tree.GetItemInfo(a11)->m_nIndent, 7);
    // Takes the whole branch with it, so the records of the child and the grandchild have to go
    // too, not just that of the item named.
    EXPECT_TRUE(tree.DeleteItem(a));
    EXPECT_FALSE(tree.ItemExists(a11));
    EXPECT_EQ(tree.GetItemInfo(a11), nullptr);
    EXPECT_EQ(tree.GetItemInfo(a1), nullptr);
    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetItemInfo(b), nullptr);
}

// ---- selection ----

TEST_F(CherryTreeTest, SingleSelectionNeverMakesACategoryRowTheCaret)
{
    CFont font;
    const cherrytest::ToolTree t = cherrytest::ConfigureLikeToolBox(tree, font);
    Paint();
    // The setup turns multiple selection off and marks this row as a category by its item data.
    // The click is reported to the parent, yet neither the caret nor the selection moves.
    Click(Label(t.metric));
    EXPECT_EQ(tree.GetSelectedItem(), 0);
    EXPECT_EQ(dlg.Count(NM_CLICK), 1) << "the click itself goes on as usual";
    Click(Label(t.mill6));
    EXPECT_EQ(tree.GetSelectedItem(), t.mill6);
    EXPECT_EQ(dlg.Count(TVN_SELCHANGED), 1);
    // The refusal holds for a call by handle and for one by position as well, and both leave the
    // caret on the tool chosen before.
    EXPECT_FALSE(tree.SelectItem(t.ballMills));
    tree.SelectItemAt(Label(t.endMills));
    EXPECT_EQ(tree.GetSelectedItem(), t.mill6);
    EXPECT_TRUE(tree.SelectItem(t.ball4));
    EXPECT_EQ(Selected(), std::set<HTREEITEM>{t.ball4});
    // The keys are the tree control's own: up moves the caret (onto a category too).
    platform::UserKey(dlg, kTree, VK_UP);
    EXPECT_EQ(tree.GetSelectedItem(), t.ballMills);
}

TEST_F(CherryTreeTest, SwitchingMultipleSelectionOffKeepsOnlyASelectedCaret)
{
    for (const bool caretSelected : {true, false}) {
        SCOPED_TRACE(caretSelected);
        // Switched on again for the second round, because the first one ends with it off and
        // several rows could not then be selected.
        tree.EnableMultiSelect(true);
        tree.DeleteAllItems();
        const auto rows = Flat();
        tree.SetItemStateEx(rows[0], 2, 2);
        tree.SetItemStateEx(rows[3], 2, 2);
        // The mask 3 writes both bits: 3 gives the row caret and selection, 1 the caret alone. In
        // the second case switching off leaves nothing selected, though the caret stays.
        tree.SetItemStateEx(rows[2], caretSelected ? 3 : 1, 3);
        ASSERT_EQ(tree.GetSelectedItem(), rows[2]);
        EXPECT_TRUE(tree.EnableMultiSelect(false));
        EXPECT_EQ(Selected(), caretSelected ? std::set<HTREEITEM>{rows[2]} : std::set<HTREEITEM>{});
        EXPECT_EQ(tree.GetSelectedItem(), rows[2]);
    }
}

TEST_F(CherryTreeTest, CtrlAndShiftClicksSelectInTreeOrder)
{
    const auto r = Flat();
    struct Step {
        int row;
        UINT keys;
        std::set<int> selected;
        int caret;
    };
    // The steps build on each other. The plain click on row 1 makes it the anchor, so Shift on 3
    // gives 1 to 3 and Shift on 0 gives 0 to 1. Shift with Ctrl on 4 adds 1 to 4 to what was
    // there, which makes all five.
    const Step steps[] = {
        {0, 0, {0}, 0},
        {2, MK_CONTROL, {0, 2}, 2},                      // Ctrl adds, the others stay
        {0, MK_CONTROL, {2}, 0},                         // and takes away
        {1, 0, {1}, 1},                                  // a plain click selects one
        {3, MK_SHIFT, {1, 2, 3}, 3},                     // from the caret before it (the anchor) on
        {0, MK_SHIFT, {0, 1}, 0},                        // the anchor stays
        {4, MK_SHIFT | MK_CONTROL, {0, 1, 2, 3, 4}, 4},  // Ctrl keeps the rest
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "row " << s.row << " keys " << s.keys);
        Click(Label(r[static_cast<size_t>(s.row)]), s.keys);
        std::set<HTREEITEM> want;
        for (int i : s.selected) want.insert(r[static_cast<size_t>(i)]);
        EXPECT_EQ(Selected(), want);
        EXPECT_EQ(tree.GetSelectedItem(), r[static_cast<size_t>(s.caret)]);
        EXPECT_FALSE(tree.IsTracking());
    }
    EXPECT_EQ(dlg.Count(NM_CLICK), 7);
}

TEST_F(CherryTreeTest, AVetoedSelectionChangeKeepsTheBit)
{
    const auto r = Flat();
    tree.SetItemStateEx(r[0], 2, 2);
    // The dialog now answers TVN_SELCHANGING with 1. Both directions must respect that: setting
    // the bit on another row and clearing it on the selected one.
    dlg.m_vetoSelChanging = true;
    EXPECT_FALSE(tree.SetItemStateEx(r[1], 2, 2));
    EXPECT_FALSE(tree.SetItemStateEx(r[0], 0, 2));
    EXPECT_EQ(Selected(), std::set<HTREEITEM>{r[0]});
    EXPECT_EQ(dlg.Count(TVN_SELCHANGED), 1) << "only the first change went through";
    dlg.m_vetoSelChanging = false;
    // Taking the caret off an item while selecting it does both.
    tree.SetItemStateEx(r[2], 1, 1);
    EXPECT_TRUE(tree.SetItemStateEx(r[2], 2, 3));
    EXPECT_EQ(tree.GetSelectedItem(), 0);
    EXPECT_TRUE(tree.IsSelected(r[2]));
    EXPECT_EQ(tree.GetItemStateEx(r[2], 3), 2u);
    // Brings the caret back without touching the selection, so both bits are set: 1 + 2 = 3.
    tree.SetFocusItem(r[2]);
    EXPECT_EQ(tree.GetItemStateEx(r[2], 3), 3u);
}

TEST_F(CherryTreeTest, TheRubberBandSelectsWhatItCoversAndEscapeClearsIt)
{
    const auto r = Flat();
    const int h = tree.GetItemHeight();
    // Selected beforehand to show that a band without Ctrl starts afresh: the row is missing from
    // the results below.
    tree.SetItemStateEx(r[4], 2, 2);
    const CPoint press(150, 5);  // right of the first row's text: nowhere
    Mouse(WM_LBUTTONDOWN, press, MK_LBUTTON);
    ASSERT_TRUE(tree.IsTracking());
    EXPECT_TRUE(platform::HasCapture(&dlg, kTree));
    // Rows are 18 high, so a band from y = 5 to 39 touches the first three and one to 21 the first
    // two. Drawing the band back has to release the row it no longer covers.
    Mouse(WM_MOUSEMOVE, CPoint(10, 2 * h + 3), MK_LBUTTON);
    EXPECT_EQ(Selected(), (std::set<HTREEITEM>{r[0], r[1], r[2]}));
    Mouse(WM_MOUSEMOVE, CPoint(10, h + 3), MK_LBUTTON);
    EXPECT_EQ(Selected(), (std::set<HTREEITEM>{r[0], r[1]}));
    platform::UserKey(dlg, kTree, VK_ESCAPE);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(tree.IsTracking());
    EXPECT_FALSE(platform::HasCapture(&dlg, kTree));
    EXPECT_EQ(dlg.Count(NM_CLICK), 1);
    EXPECT_TRUE(dlg.IsWindow()) << "Escape stayed the band's";

    // With Ctrl the band toggles what was selected before.
    tree.SetItemStateEx(r[0], 2, 2);
    tree.SetItemStateEx(r[3], 2, 2);
    // Rows 0 and 3 are selected and the band covers 0 and 1. Row 0 goes off, row 1 comes on, and
    // row 3 lies outside and keeps its state.
    Mouse(WM_LBUTTONDOWN, press, MK_LBUTTON | MK_CONTROL);
    Mouse(WM_MOUSEMOVE, CPoint(10, h + 3), MK_LBUTTON | MK_CONTROL);
    Mouse(WM_LBUTTONUP, CPoint(10, h + 3), MK_CONTROL);
    EXPECT_EQ(Selected(), (std::set<HTREEITEM>{r[1], r[3]}));
}

TEST_F(CherryTreeTest, AClickOnEmptySpaceClearsTheSelection)
{
    const auto r = Flat();
    tree.SetItemStateEx(r[0], 2, 2);
    tree.SetItemStateEx(r[1], 2, 2);
    const CPoint empty(30, 100);  // below the rows
    Click(empty, MK_CONTROL);
    EXPECT_EQ(Selected().size(), 2u) << "Ctrl keeps it";
    Click(empty);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(dlg.Count(NM_CLICK), 2);
    EXPECT_FALSE(platform::HasCapture(&dlg, kTree));
}

TEST_F(CherryTreeTest, CollapsingAParentTakesTheSelectionOfItsHiddenRows)
{
    ASSERT_TRUE(tree.LoadStateBitmaps(374, 373));
    tree.SetDefaultIndent(20);
    for (const bool parentSelected : {false, true}) {
        SCOPED_TRACE(parentSelected);
        tree.DeleteAllItems();
        const HTREEITEM parent = tree.InsertItem("Parent");
        const HTREEITEM child = tree.InsertItem("Child", parent);
        const HTREEITEM grandchild = tree.InsertItem("Grandchild", child);
        const HTREEITEM after = tree.InsertItem("After");
        tree.Expand(parent, TVE_EXPAND);
        tree.Expand(child, TVE_EXPAND);
        Paint();
        tree.SetItemStateEx(child, 2, 2);
        tree.SetItemStateEx(after, 2, 2);
        // The deepest row gets both bits, so the collapse hides the caret as well as selected
        // rows. The caret passes to the parent if that was selected; otherwise no row has it.
        tree.SetItemStateEx(grandchild, 3, 3);
        if (parentSelected) tree.SetItemStateEx(parent, 2, 2);
        const CRect button = tree.GetItemLayout(parent)->m_rcButton;
        Click(button.CenterPoint());
        EXPECT_FALSE(tree.GetItemState(parent, TVIS_EXPANDED));
        EXPECT_FALSE(tree.IsSelected(child));
        EXPECT_FALSE(tree.IsSelected(grandchild));
        EXPECT_TRUE(tree.IsSelected(after));
        EXPECT_EQ(tree.GetSelectedItem(), parentSelected ? parent : 0);
    }
}

TEST_F(CherryTreeTest, MovingAPressedItemStartsADragUnlessDragAndDropIsOff)
{
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        tree.DeleteAllItems();
        dlg.m_heard.clear();
        // The flag is in the part to remove in both rounds and in the part to add in the second,
        // so each round sets it outright, whatever the round before left.
        tree.ModifyStyle(TVS_DISABLEDRAGDROP, disabled ? TVS_DISABLEDRAGDROP : 0);
        const auto r = Flat();
        tree.SetItemStateEx(r[0], 2, 2);
        const CPoint press = Label(r[2]);
        Mouse(WM_LBUTTONDOWN, press, MK_LBUTTON);
        // This offset and the next are both 5 pixels in a straight line from the press, so the
        // limit counts per axis: 3 and 4 stay within it, 5 goes past.
        Mouse(WM_MOUSEMOVE, press + CPoint(3, 4), MK_LBUTTON);  // within the drag distance
        EXPECT_TRUE(tree.IsTracking());
        Mouse(WM_MOUSEMOVE, press + CPoint(5, 0), MK_LBUTTON);
        EXPECT_FALSE(tree.IsTracking());
        // Crossing the limit selects the pressed row in place of the earlier selection, even when
        // the style keeps the drag itself from being announced.
        EXPECT_EQ(Selected(), std::set<HTREEITEM>{r[2]});
        EXPECT_EQ(dlg.Count(TVN_BEGINDRAG), disabled ? 0 : 1);
        EXPECT_EQ(dlg.Count(NM_CLICK), 0);
        if (!disabled) {
            EXPECT_EQ(dlg.m_heard.back().item, r[2]);
            // The notification carries the point of the press, not the point where the pointer
            // crossed the limit.
            EXPECT_EQ(dlg.m_heard.back().drag, press);
        }
        Mouse(WM_LBUTTONUP, press + CPoint(5, 0));
    }
    // With the right button: its own drag notification.
    const auto r = Flat();
    tree.ModifyStyle(TVS_DISABLEDRAGDROP, 0);
    Mouse(WM_RBUTTONDOWN, Label(r[1]), MK_RBUTTON);
    // Nine pixels down is past the limit too; the right button reports TVN_BEGINRDRAG in place of
    // TVN_BEGINDRAG.
    Mouse(WM_MOUSEMOVE, Label(r[1]) + CPoint(0, 9), MK_RBUTTON);
    EXPECT_EQ(dlg.Count(TVN_BEGINRDRAG), 1);
}

TEST_F(CherryTreeTest, LosingTheCaptureEndsTrackingLikeAReleaseWithoutAClick)
{
    const auto r = Flat();
    // With Ctrl the press alone leaves the row's selection as it was. Losing the capture before
    // the release means there is no click, so the toggle must not happen.
    Mouse(WM_LBUTTONDOWN, Label(r[1]), MK_LBUTTON | MK_CONTROL);
    ASSERT_TRUE(tree.IsTracking());
    ::ReleaseCapture();
    EXPECT_FALSE(tree.IsTracking());
    EXPECT_EQ(dlg.Count(NM_CLICK), 0);
    EXPECT_FALSE(tree.IsSelected(r[1])) << "the Ctrl toggle comes only with a click";
    // A rubber band ends as if released: its click is sent.
    Mouse(WM_LBUTTONDOWN, CPoint(150, 5), MK_LBUTTON);
    // From y = 5 to 30 the band covers the first two rows.
    Mouse(WM_MOUSEMOVE, CPoint(10, 30), MK_LBUTTON);
    platform::SetCapture(nullptr);
    ::ReleaseCapture();
    EXPECT_FALSE(tree.IsTracking());
    EXPECT_EQ(dlg.Count(NM_CLICK), 1);
    EXPECT_FALSE(Selected().empty()) << "what the band covered stays selected";
}

TEST_F(CherryTreeTest, TheBandScrollsALineATickWhileThePointerIsOutside)
{
    for (int i = 0; i < 20; ++i) {
        CString name;
        name.Format("Tool %d", i);
        tree.InsertItem(name);
    }
    Size(120, 54);  // three rows a page
    Paint();
    // The labels are at most 7 * 7 + 6 = 55 wide, so x = 110 is empty space and the press starts a
    // band, not a drag.
    Mouse(WM_LBUTTONDOWN, CPoint(110, 5), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, CPoint(20, 70), MK_LBUTTON);  // below: the first line at once
    EXPECT_EQ(tree.GetTopIndex(), 1);
    // One line every 75 milliseconds: three ticks take the top row from 1 to 4.
    platform::Manual().AdvanceTime(75 * 3);
    EXPECT_EQ(tree.GetTopIndex(), 4);
    // The band's anchor stays on its row: the rows scrolled away stay in it.
    EXPECT_EQ(tree.GetSelectedCount(), 8);
    EXPECT_TRUE(tree.IsSelected(tree.GetRootItem()));
    Mouse(WM_MOUSEMOVE, CPoint(60, 30), MK_LBUTTON);  // back inside: no more scrolling
    platform::Manual().AdvanceTime(75 * 3);
    EXPECT_EQ(tree.GetTopIndex(), 4);
    Mouse(WM_LBUTTONUP, CPoint(60, 30));
    EXPECT_FALSE(tree.IsTracking());
    platform::Manual().AdvanceTime(75 * 2);
    EXPECT_EQ(tree.GetTopIndex(), 4) << "the scroll timer stopped with the band";
}

TEST_F(CherryTreeTest, ArrowKeysWithShiftAndCtrl)
{
    const auto r = Flat();
    // The click sets the caret and the start of the Shift range. Two Shift steps down then stretch
    // the selection from this row to the fourth.
    Click(Label(r[1]));
    platform::UserKey(dlg, kTree, VK_DOWN, MK_SHIFT);
    platform::UserKey(dlg, kTree, VK_DOWN, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::set<HTREEITEM>{r[1], r[2], r[3]}));
    EXPECT_EQ(tree.GetSelectedItem(), r[3]);
    platform::UserKey(dlg, kTree, VK_UP, MK_CONTROL);  // the caret moves alone
    EXPECT_EQ(tree.GetSelectedItem(), r[2]);
    EXPECT_EQ(Selected(), (std::set<HTREEITEM>{r[1], r[2], r[3]}));
    platform::UserKey(dlg, kTree, VK_UP, MK_CONTROL);
    EXPECT_EQ(tree.GetSelectedItem(), r[1]);
    // The caret had moved to the second row by Ctrl, so a plain step down lands on the third and
    // drops the rest of the selection. It also clears the anchor, which is why GetAnchor gives 0.
    platform::UserKey(dlg, kTree, VK_DOWN);  // a plain arrow selects one
    EXPECT_EQ(Selected(), std::set<HTREEITEM>{r[2]});
    EXPECT_EQ(tree.GetAnchor(), 0);
}

}  // namespace
