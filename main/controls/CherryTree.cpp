/*
 * Draws a tree control's rows and keeps what goes with them: per-item attributes, images,
 * animation and scroll positions. PaintClient walks the visible rows from m_nTop, and DrawItem
 * paints each one and records where its parts landed in m_Layouts. Hit testing, hot tracking and
 * the horizontal bar work from those records, so they know a row's parts only once it has been
 * drawn. Attributes live in m_Infos under the item's handle, and the animation counts kept beside
 * them decide whether the timer runs. Deleting an item has to go through Forget, which drops its
 * entries from these maps.
 */
#include "main/controls/CherryTree.h"

#include <algorithm>

#include "main/controls/BitmapResource.h"
#include "main/controls/LineScrollTarget.h"

using tessarin::kNoColour;
using tessarin::TreeBitmap;

namespace {
// Grows into so that it takes in r as well. An empty into is replaced, not merged, because its
// zero corner would otherwise stretch the result to the client origin; drawImages starts from such
// a rectangle.
void Unite(CRect& into, const CRect& r)
{
    if (into.IsRectEmpty()) {
        into = r;
        return;
    }
    into = CRect(std::min(into.left, r.left), std::min(into.top, r.top),
                 std::max(into.right, r.right), std::max(into.bottom, r.bottom));
}

// Moves a recorded layout along with its row. Empty rectangles stay as they are so they still read
// as absent, and m_nRightExtent is left alone because it is kept in unscrolled coordinates.
void Offset(TreeItemLayout& l, int dx, int dy)
{
    for (CRect* r : {&l.m_rcLabel, &l.m_rcButton, &l.m_rcLeading, &l.m_rcTrailing})
        if (!r->IsRectEmpty()) r->OffsetRect(dx, dy);
    l.m_nRowTop += dy;
}

// Both edges are excluded: for a rectangle from 10 to 20, x hits from 11 to 19. An empty rectangle
// therefore never matches.
bool Inside(int x, const CRect& r)
{
    return x > r.left && x < r.right;
}
}  // namespace

BEGIN_MESSAGE_MAP(CCherryTree, CTreeCtrl)
ON_NOTIFY_REFLECT_EX(TVN_ITEMEXPANDING, &CCherryTree::OnItemExpanding)
ON_NOTIFY_REFLECT_EX(TVN_SELCHANGING, &CCherryTree::OnSelChanging)
END_MESSAGE_MAP()

CCherryTree::~CCherryTree()
{
    if (platform::CaptureHolder() == this) {
        // Tracking is ended before the capture is let go, so that whatever the release sets off
        // finds no click or band in progress.
        m_click.reset();
        m_band.reset();
        ::ReleaseCapture();
    }
    if (m_bAnimationTimer && Attached()) KillTimer(kAnimationTimer);
}

void CCherryTree::PreSubclassWindow()
{
    // Bound to a new window: what was kept of the last one's items is gone.
    m_Infos.clear();
    m_Layouts.clear();
    m_AnimatedPerItem.clear();
    m_DueForFrame.clear();
    // The count has to fall with the map it sums up, and the timer flag with the window that owned
    // the timer; a flag left set would keep UpdateAnimationTimer from starting one for the new
    // window.
    m_nAnimatedImages = 0;
    m_bAnimationTimer = false;
    m_hAnchor = m_hHot = 0;
    m_nTop = m_nScrollX = 0;
    m_click.reset();
    m_band.reset();
}

bool CCherryTree::Focused() const
{
    return Attached() && platform::FocusWindow() == m_pOwner && platform::FocusControlId() == m_nID;
}

CRect CCherryTree::Client() const
{
    return CRect(0, 0, ClientSize().cx, ClientSize().cy);
}

// Searches the control's own item list, so a deleted handle, a null one or a tree with no window
// gives false. The setters ask this first because Info would create an entry for whatever handle
// it is given.
bool CCherryTree::ItemExists(HTREEITEM item) const
{
    if (!Attached() || !item) return false;
    const auto& tree = St().tree;
    return std::any_of(tree.begin(), tree.end(), [&](const auto& t) { return t.handle == item; });
}

// The rows in display order. m_nTop is an index into this list, and a row's y is its distance from
// m_nTop times the item height.
std::vector<HTREEITEM> CCherryTree::Visible() const
{
    std::vector<HTREEITEM> out;
    if (!Attached()) return out;
    for (HTREEITEM h = GetFirstVisibleItem(); h; h = GetNextVisibleItem(h)) out.push_back(h);
    return out;
}

int CCherryTree::RowsPerPage() const
{
    // Whole rows only: a client 100 high with rows of 18 holds 5. The inner limit guards the
    // division, the outer one keeps a page from being 0 in a window too low for one row.
    return std::max(1, ClientSize().cy / std::max(1, m_nItemHeight));
}

// ---- fonts and colours ----

bool CCherryTree::SetTreeFont(const CFont* font)
{
    LOGFONT lf;
    if (!font || !font->GetLogFont(&lf)) return false;
    lf.lfQuality = DRAFT_QUALITY;
    std::array<LOGFONT, 4> faces{lf, lf, lf, lf};
    // The order is fixed by DrawItem, which picks a face as 1 for bold plus 2 for italic, so bold
    // italic is 3.
    faces[1].lfWeight = FW_HEAVY;
    faces[2].lfItalic = 1;
    faces[3].lfWeight = FW_HEAVY;
    faces[3].lfItalic = 1;
    // The new set is made whole before the old one goes: a font that cannot be
    // made leaves the tree as it was.
    std::array<std::unique_ptr<CFont>, 4> made;
    for (size_t k = 0; k < made.size(); ++k) {
        made[k] = std::make_unique<CFont>();
        if (!made[k]->CreateFontIndirect(&faces[k])) return false;
    }
    m_Fonts = std::move(made);
    CDC dc;
    dc.SelectObject(m_Fonts[0].get());
    // Rows take the plain face's text height plus 2, which replaces any height given earlier to
    // SetItemHeight.
    m_nItemHeight = dc.GetTextExtent("ABCDEFGabcdefg").cy + 2;
    if (Attached()) Invalidate();
    return true;
}

SHORT CCherryTree::SetItemHeight(SHORT height)
{
    const SHORT old = static_cast<SHORT>(m_nItemHeight);
    m_nItemHeight = std::max<int>(1, height);
    if (Attached()) Invalidate();
    return old;
}

COLORREF CCherryTree::SetBkColor(COLORREF colour)
{
    m_crBack = colour;
    if (Attached()) Invalidate();
    return colour;
}

COLORREF CCherryTree::GetBkColor() const
{
    return m_crBack != kNoColour ? m_crBack : GetSysColor(COLOR_WINDOW);
}

void CCherryTree::SetImageGap(int pixels)
{
    m_nGap = pixels;
    if (Attached()) Invalidate();
}

void CCherryTree::SetSelectionColors(COLORREF focused, COLORREF unfocused)
{
    m_crSelFocused = focused;
    m_crSelUnfocused = unfocused;
    if (Attached()) Invalidate();
}

void CCherryTree::SetSelectedTextColors(COLORREF focused, COLORREF unfocused)
{
    m_crSelTextFocused = focused;
    m_crSelTextUnfocused = unfocused;
    if (Attached()) Invalidate();
}

bool CCherryTree::LoadStateBitmaps(UINT expandedId, UINT collapsedId)
{
    // A bitmap that cannot be loaded leaves its pointer null; DrawItem then draws no button for
    // that state and records an empty button rectangle.
    m_Expanded = tessarin::LoadBitmapResource(expandedId);
    m_Collapsed = tessarin::LoadBitmapResource(collapsedId);
    if (Attached()) Invalidate();
    return true;
}

// ---- item attributes ----

TreeItemInfo* CCherryTree::GetItemInfo(HTREEITEM item) const
{
    auto it = m_Infos.find(item);
    return it == m_Infos.end() ? nullptr : it->second.get();
}

const TreeItemLayout* CCherryTree::GetItemLayout(HTREEITEM item) const
{
    auto it = m_Layouts.find(item);
    return it == m_Layouts.end() ? nullptr : &it->second;
}

// Finds or creates the attributes of an item. Code that only reads uses GetItemInfo, since having
// an entry changes the drawing: the row is then indented by the entry's m_nIndent and no longer by
// the default.
TreeItemInfo& CCherryTree::Info(HTREEITEM item)
{
    auto& p = m_Infos[item];
    if (!p) p = std::make_unique<TreeItemInfo>();
    return *p;
}

bool CCherryTree::TouchItem(HTREEITEM item)
{
    // Repaints the item when it shows; the view repaints the tree as one.
    CRect r;
    if (GetItemDrawRect(item, r, true)) Invalidate();
    return true;
}

bool CCherryTree::SetItemColor(HTREEITEM item, COLORREF colour)
{
    if (!ItemExists(item)) return false;
    Info(item).m_crText = colour;
    return TouchItem(item);
}

COLORREF CCherryTree::GetItemColor(HTREEITEM item) const
{
    const TreeItemInfo* info = GetItemInfo(item);
    return info ? info->m_crText : kNoColour;
}

bool CCherryTree::SetItemFontStyle(HTREEITEM item, bool bold, bool italic)
{
    if (!ItemExists(item)) return false;
    TreeItemInfo& info = Info(item);
    info.m_bBold = bold;
    info.m_bItalic = italic;
    return TouchItem(item);
}

bool CCherryTree::SetItemIndent(HTREEITEM item, int pixels, bool recursive)
{
    // TVI_ROOT has no indent of its own and serves only to reach the top-level items, so without
    // recursive it changes nothing.
    if (item != TVI_ROOT) {
        if (!ItemExists(item)) return false;
        Info(item).m_nIndent = pixels;
        TouchItem(item);
    } else if (!Attached()) {
        return false;
    }
    if (recursive)
        for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c))
            SetItemIndent(c, pixels, true);
    return true;
}

// ---- images ----

int CCherryTree::AttachImage(HTREEITEM item, std::unique_ptr<CTreeItemImage> image, int position)
{
    if (!ItemExists(item)) return 0;
    TreeItemInfo& info = Info(item);
    // Ids count up per item across both lists, so a replacement gets a new id and the old one
    // stops matching.
    image->m_nID = info.m_nNextImageId++;
    // The id and the kind are noted now because image is null once it has been moved into a list.
    const int id = image->m_nID;
    const bool animated = image->IsAnimated();
    const bool trailing = position == kTrailingHead || position == kTrailingEnd;
    auto& list = trailing ? info.m_Trailing : info.m_Leading;
    // The second test compares as unsigned: a negative value that is none of the four constants,
    // such as -7, becomes 0xFFFFFFF9 and goes to the leading head. Only 0 to 0x0FFFFFFF can name
    // an image to replace.
    if (position == kLeadingEnd || position == kTrailingEnd) {
        list.push_back(std::move(image));
    } else if (position == kLeadingHead || position == kTrailingHead ||
               static_cast<UINT>(position) >= 0x10000000u) {
        list.insert(list.begin(), std::move(image));
    } else {
        // The id of an image to replace, in either list.
        std::unique_ptr<CTreeItemImage>* slot = nullptr;
        for (auto* l : {&info.m_Leading, &info.m_Trailing})
            for (auto& p : *l)
                if (!slot && p->m_nID == position) slot = &p;
        if (!slot) return 0;
        // The outgoing image leaves the animation counts here and the incoming one is added below,
        // so swapping one animation for another keeps the totals and the timer.
        if ((*slot)->IsAnimated()) {
            --m_AnimatedPerItem[item];
            --m_nAnimatedImages;
        }
        *slot = std::move(image);
    }
    if (animated) {
        ++m_AnimatedPerItem[item];
        ++m_nAnimatedImages;
    }
    UpdateAnimationTimer();
    TouchItem(item);
    return id;
}

int CCherryTree::AddItemImage(HTREEITEM item, int imageListIndex, int position)
{
    return AttachImage(item, std::make_unique<CTreeListImage>(imageListIndex, *this), position);
}

int CCherryTree::AddItemBitmap(HTREEITEM item, TreeBitmap bitmap, int position)
{
    return AttachImage(item, std::make_unique<CTreeBitmapImage>(std::move(bitmap)), position);
}

int CCherryTree::AddItemIcon(HTREEITEM item, TreeBitmap icon, int position)
{
    return AttachImage(item, std::make_unique<CTreeIconImage>(std::move(icon)), position);
}

int CCherryTree::AddItemAnimation(HTREEITEM item, int position, int count, const TreeBitmap* frames)
{
    return AttachImage(item, std::make_unique<CTreeAnimatedImage>(count, frames, *this), position);
}

bool CCherryTree::RemoveItemImage(HTREEITEM item, int imageId)
{
    if (!ItemExists(item)) return false;
    TreeItemInfo* info = GetItemInfo(item);
    if (!info) return false;
    for (auto* l : {&info->m_Leading, &info->m_Trailing})
        for (auto it = l->begin(); it != l->end(); ++it) {
            if ((*it)->m_nID != imageId) continue;
            // The counts drop before the erase, while the image can still be asked whether it is
            // animated.
            if ((*it)->IsAnimated()) {
                --m_AnimatedPerItem[item];
                --m_nAnimatedImages;
            }
            l->erase(it);
            UpdateAnimationTimer();
            TouchItem(item);
            return true;
        }
    return false;
}

// Brings the timer into line with m_nAnimatedImages: stopped at 0, started otherwise, left alone
// when already right. It has to be called after a change of the count. The flag is set only when
// SetTimer returns the timer's id, so after a failed start the next call tries again.
void CCherryTree::UpdateAnimationTimer()
{
    if (!Attached()) return;
    if (m_nAnimatedImages <= 0) {
        if (m_bAnimationTimer) KillTimer(kAnimationTimer);
        m_bAnimationTimer = false;
    } else if (!m_bAnimationTimer) {
        m_bAnimationTimer =
            SetTimer(kAnimationTimer, static_cast<UINT>(m_nAnimationDelay)) == kAnimationTimer;
    }
}

int CCherryTree::SetAnimationDelay(int ms)
{
    const int old = m_nAnimationDelay;
    m_nAnimationDelay = ms;
    if (m_bAnimationTimer) {
        KillTimer(kAnimationTimer);
        // Cleared first because UpdateAnimationTimer starts a timer only when none is marked as
        // running; that start picks up the new delay.
        m_bAnimationTimer = false;
        UpdateAnimationTimer();
    }
    return old;
}

void CCherryTree::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kScrollTimer && m_band) {
        // Held outside the client area, the band scrolls a line a tick.
        if (!Client().PtInRect(m_band->last)) BandPointer(m_band->last);
        return;
    }
    if (nIDEvent != kAnimationTimer) return CTreeCtrl::OnTimer(nIDEvent);
    bool any = false;
    for (const auto& [item, count] : m_AnimatedPerItem) {
        CRect r;
        if (count > 0 && GetItemDrawRect(item, r, false)) {
            // The frame is not advanced here: DrawItem takes the item out of this set and steps
            // its images once, so repaints for other reasons leave the animation where it is.
            m_DueForFrame.insert(item);
            any = true;
        }
    }
    if (any) Invalidate(FALSE);
}

// ---- deleting ----

void CCherryTree::Forget(HTREEITEM item)
{
    m_Infos.erase(item);
    m_Layouts.erase(item);
    m_DueForFrame.erase(item);
    if (auto it = m_AnimatedPerItem.find(item); it != m_AnimatedPerItem.end()) {
        // The item's whole share comes off the total, which may bring it to 0 and stop the timer.
        m_nAnimatedImages -= it->second;
        m_AnimatedPerItem.erase(it);
        UpdateAnimationTimer();
    }
    if (m_hHot == item) m_hHot = 0;
    if (m_hAnchor == item) m_hAnchor = 0;
}

BOOL CCherryTree::DeleteItem(HTREEITEM item)
{
    // Clears the tree item by item so that each one passes through Forget, then lets the control
    // empty whatever is left.
    if (item == TVI_ROOT) {
        while (HTREEITEM top = GetRootItem())
            if (!DeleteItem(top)) break;
        if (Attached()) CTreeCtrl::DeleteAllItems();
        return FALSE;
    }
    if (!ItemExists(item)) return FALSE;
    // Children go first, through this same method, because the native delete removes a whole
    // subtree and would leave the children's entries behind in the maps. The break matters when a
    // child refuses to go, as the loop would otherwise get the same one again without end.
    while (HTREEITEM child = GetChildItem(item))
        if (!DeleteItem(child)) break;
    Forget(item);
    return CTreeCtrl::DeleteItem(item);
}

BOOL CCherryTree::DeleteAllItems()
{
    DeleteItem(TVI_ROOT);
    m_nTop = 0;
    return TRUE;
}

// Collapsed branches are walked too. Where A holds B and C follows A, the order is A, B, C: B has
// neither child nor sibling, so the loop climbs to A and finds C. After the last item it gives 0.
HTREEITEM CCherryTree::GetNextItemInOrder(HTREEITEM item) const
{
    if (!ItemExists(item)) return 0;
    if (HTREEITEM c = GetChildItem(item)) return c;
    for (HTREEITEM h = item; h; h = GetParentItem(h))
        if (HTREEITEM n = GetNextSiblingItem(h)) return n;
    return 0;
}

// ---- geometry ----

bool CCherryTree::GetItemRect(HTREEITEM item, CRect* rect, bool labelOnly) const
{
    const std::vector<HTREEITEM> rows = Visible();
    auto it = std::find(rows.begin(), rows.end(), item);
    if (it == rows.end()) return false;
    // Rows above the top come out negative: with m_nTop 3 and rows of 18, row 1 lies at -36. The
    // result is not clipped to the client.
    const int top = (static_cast<int>(it - rows.begin()) - m_nTop) * m_nItemHeight;
    CRect r(0, top, ClientSize().cx, top + m_nItemHeight);
    if (labelOnly)
        if (const TreeItemLayout* l = GetItemLayout(item)) {
            r = l->m_rcLabel;
            // The label was recorded while the row was at m_nRowTop: drawn at 54 and now at 18, it
            // moves up by 36.
            r.OffsetRect(0, top - l->m_nRowTop);
        }
    if (rect) *rect = r;
    return true;
}

bool CCherryTree::GetItemDrawRect(HTREEITEM item, CRect& rect, bool labelOnly) const
{
    const TreeItemLayout* l = GetItemLayout(item);
    CRect native;
    if (!l || !GetItemRect(item, &native, labelOnly)) {
        rect.SetRectEmpty();
        return false;
    }
    // The label where its row is now (rows move when others scroll or fold).
    rect = l->m_rcLabel;
    CRect row;
    GetItemRect(item, &row, false);
    rect.OffsetRect(0, row.top - l->m_nRowTop);
    // Only left and right are widened, so the height stays that of the drawn text, not of the row.
    if (!labelOnly) {
        rect.left = 0;
        rect.right = ClientSize().cx;
    }
    const CRect client = Client();
    // Edges that merely touch do not count: a row starting exactly at client.bottom is outside.
    const bool meets = native.left < client.right && client.left < native.right &&
                       native.top < client.bottom && client.top < native.bottom;
    if (!meets) rect.SetRectEmpty();
    return meets;
}

HTREEITEM CCherryTree::HitTest(CPoint point, UINT* flags) const
{
    UINT f = TVHT_NOWHERE;
    const CRect client = Client();
    HTREEITEM found = 0;
    if (!client.PtInRect(point)) {
        if (point.x < client.left) f |= TVHT_TOLEFT;
        if (point.y < client.top) f |= TVHT_ABOVE;
        if (point.x >= client.right) f |= TVHT_TORIGHT;
        if (point.y >= client.bottom) f |= TVHT_BELOW;
    } else {
        const std::vector<HTREEITEM> rows = Visible();
        // With m_nTop 3, y 40 and rows of 18 this is 3 + 2, row 5. The row comes from arithmetic
        // alone, but the zone needs a layout, so a row not yet drawn is returned with
        // TVHT_NOWHERE.
        const int index = m_nTop + point.y / std::max(1, m_nItemHeight);
        if (index >= 0 && index < static_cast<int>(rows.size()))
            found = rows[static_cast<size_t>(index)];
        if (const TreeItemLayout* l = found ? GetItemLayout(found) : nullptr) {
            // Later tests override earlier ones, so an icon wins over a label and the indent has
            // the last word. Without a button its left edge is 0, and no point inside the client
            // is then reported as indent.
            if (Inside(point.x, l->m_rcButton)) f = TVHT_ONITEMBUTTON;
            if (Inside(point.x, l->m_rcLabel)) f = TVHT_ONITEMLABEL;
            if (Inside(point.x, l->m_rcLeading) || Inside(point.x, l->m_rcTrailing))
                f = TVHT_ONITEMICON;
            if (point.x < l->m_rcButton.left) f = TVHT_ONITEMINDENT;
        }
    }
    if (flags) *flags = f;
    return found;
}

HTREEITEM CCherryTree::HitTest(TVHITTESTINFO* info) const
{
    if (!info) return 0;
    info->hItem = HitTest(CPoint(info->pt.x, info->pt.y), &info->flags);
    return info->hItem;
}

// ---- drawing ----

void CCherryTree::DrawItem(HTREEITEM item, CDC& dc, const CRect& rect)
{
    if (!ItemExists(item)) return;
    const TreeItemInfo* info = GetItemInfo(item);
    TreeItemLayout& layout = m_Layouts[item];
    const CString text = GetItemText(item).Left(255);
    const UINT state = GetItemState(item, TVIS_SELECTED | TVIS_BOLD | TVIS_EXPANDED);
    const bool selected = (state & TVIS_SELECTED) != 0;
    const bool bold = (state & TVIS_BOLD) || (info && info->m_bBold);
    const bool italic = info && info->m_bItalic;
    const CFont* font = m_Fonts[static_cast<size_t>((bold ? 1 : 0) + (italic ? 2 : 0))].get();
    const CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    const bool focused = Focused();
    const int L = rect.left, T = rect.top, B = rect.bottom;

    // The left edge of the row's content: one indent for the item and one for each ancestor, less
    // the horizontal scroll. Two levels below a top-level item, at 16 each and scrolled by 10, it
    // is 3 * 16 - 10 = 38.
    int x0 = -m_nScrollX;
    for (HTREEITEM h = item; h; h = GetParentItem(h)) {
        const TreeItemInfo* hi = GetItemInfo(h);
        x0 += hi ? hi->m_nIndent : m_nDefaultIndent;
    }
    auto pick = [](COLORREF c, COLORREF fallback) { return c == kNoColour ? fallback : c; };
    const COLORREF labelBack = !selected ? GetBkColor()
                               : focused
                                   ? pick(m_crSelFocused, GetSysColor(COLOR_HIGHLIGHT))
                                   : pick(m_crSelUnfocused, GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    dc.SetBkColor(labelBack);

    layout.m_rcButton.SetRectEmpty();
    if (ItemHasChildren(item)) {
        const TreeBitmap& bmp = (state & TVIS_EXPANDED) ? m_Expanded : m_Collapsed;
        if (bmp) {
            const int bx = L + x0 - m_nGap - bmp->width;
            dc.PushClip(rect);
            dc.BitBlt(bx, T, bmp->width, bmp->height, bmp, 0, 0);
            dc.PopClip();
            layout.m_rcButton = CRect(bx, T, L + x0 - m_nGap, B);
        }
    }
    // Taking the item out of the set limits a timer tick to one frame step; both image lists below
    // share the answer.
    const bool advance = m_DueForFrame.erase(item) > 0;

    int x = L + x0;
    // Draws a run of images from x and moves x past each, so the calls must come in left-to-right
    // order around the label. A null or empty list leaves into empty, which HitTest reads as no
    // icon.
    auto drawImages = [&](const std::vector<std::unique_ptr<CTreeItemImage>>* images, CRect& into) {
        into.SetRectEmpty();
        if (!images) return;
        for (const auto& img : *images) {
            img->Draw(dc, x, T, advance);
            const CSize size = img->GetSize();
            Unite(into, CRect(x, T, x + size.cx, T + size.cy));
            x += size.cx + m_nGap;
        }
    };
    drawImages(info ? &info->m_Leading : nullptr, layout.m_rcLeading);

    COLORREF textColour = 0;
    if (selected)
        textColour = focused ? pick(m_crSelTextFocused, 0xFFFFFF) : pick(m_crSelTextUnfocused, 0);
    else if (item == m_hHot)
        textColour = GetSysColor(COLOR_HOTLIGHT);
    else if (info)
        textColour = pick(info->m_crText, 0);

    const CSize extent = dc.GetTextExtent(platform::DisplayedText(text, DT_VCENTER));
    const int w = extent.cx, h = extent.cy;
    // The label has 2 pixels before the text and 4 after it. Text 50 wide at x 40 gives a label
    // from 40 to 96, and with a gap of 2 the trailing images start at 40 + 2 + 50 + 4 = 96.
    layout.m_rcLabel = CRect(x, T, x + w + 6, T + h);
    dc.FillSolidRect(CRect(x, T, x + w + 6, B), labelBack);
    dc.SetTextColor(textColour);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, CRect(x + 2, T, x + w + 6, B), DT_VCENTER);
    dc.SetBkMode(oldMode);
    x += m_nGap + w + 4;

    drawImages(info ? &info->m_Trailing : nullptr, layout.m_rcTrailing);
    if (font) dc.SelectObject(oldFont);
    // Adding the scroll back makes the extent the same at any scroll position, so it can be
    // compared with the client width.
    layout.m_nRightExtent = x + m_nScrollX;
    layout.m_nRowTop = T;
}

void CCherryTree::PaintClient(CDC& dc, const CRect& client)
{
    m_bPainted = true;
    // Rows shown where they were placed for a real size: a resize keeps them.
    if (m_bPlacedAtSize) m_hVisibleOnSize = 0;
    const COLORREF back = GetBkColor();
    dc.FillSolidRect(client, back);
    const std::vector<HTREEITEM> rows = Visible();
    for (size_t i = static_cast<size_t>(std::max(0, m_nTop)); i < rows.size(); ++i) {
        const int top = (static_cast<int>(i) - m_nTop) * m_nItemHeight;
        if (top >= client.bottom) break;
        const CRect row(client.left, top, client.right, top + m_nItemHeight);
        dc.FillSolidRect(row, back);
        // Keeps tall images or text from running into the neighbouring rows.
        dc.PushClip(row);
        DrawItem(rows[i], dc, row);
        dc.PopClip();
    }
    if (m_band && m_band->dragging && !m_band->band.IsRectEmpty())
        dc.FrameRect(m_band->band, ~back & 0xFFFFFF);  // where an inverting frame would be
    // Comes last because it measures the layouts the loop has just recorded.
    UpdateHorizontalScrollBar();
}

// ---- scrolling ----

void CCherryTree::UpdateHorizontalScrollBar()
{
    int widest = 0;
    for (const auto& [item, layout] : m_Layouts) {
        CRect r;
        // Asks for the whole row, not the label, so a row whose label is scrolled out sideways
        // still counts towards the width. Rows above, below or folded away do not.
        if (GetItemDrawRect(item, r, false)) widest = std::max(widest, layout.m_nRightExtent);
    }
    const bool show = ClientSize().cx < widest;
    m_nHorzMax = show ? widest : 0;
    if (!show && m_nScrollX != 0) {
        // With the bar gone nothing could scroll the rows back.
        for (auto& [item, layout] : m_Layouts) Offset(layout, m_nScrollX, 0);
        m_nScrollX = 0;
        if (Attached()) Invalidate(FALSE);
    }
    m_bHorzBar = show;
}

bool CCherryTree::HorizontalScroll(int& pos, int& range, int& page)
{
    if (!m_bHorzBar) return false;
    pos = m_nScrollX;
    range = m_nHorzMax;
    page = ClientSize().cx;
    return true;
}

void CCherryTree::OnHScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    if (!m_bHorzBar) return;
    const int p = m_nScrollX;
    int delta = 0;
    switch (nSBCode) {
        case SB_LINEUP:  // line left
            delta = -5;
            break;
        case SB_LINEDOWN:
            delta = 5;
            break;
        case SB_PAGEUP:
            delta = -225;
            break;
        case SB_PAGEDOWN:
            delta = 225;
            break;
        case SB_THUMBTRACK:
            delta = static_cast<int>(nPos) - p;
            break;
        default:
            return;
    }
    if (delta == 0) return;
    const int maxPos = std::max(0, m_nHorzMax - ClientSize().cx);
    // Content 500 wide in a client of 300 can scroll to 200. From 3, a line left asks for -2 and
    // is held at 0, so delta becomes the -3 really scrolled.
    const int to = std::clamp(p + delta, 0, maxPos);
    delta = to - p;
    if (delta == 0) return;
    m_nScrollX = to;
    // The records are shifted at once so that hit tests made before the next paint match the new
    // position.
    for (auto& [item, layout] : m_Layouts) Offset(layout, -delta, 0);
    Invalidate(FALSE);
}

bool CCherryTree::VerticalScroll(int& pos, int& range, int& page)
{
    pos = m_nTop;
    range = static_cast<int>(Visible().size());
    page = RowsPerPage();
    return true;
}

void CCherryTree::ScrollTo(int top)
{
    const int count = static_cast<int>(Visible().size());
    // The last page stays full: 50 rows at 10 a page stop at top 40. With fewer rows than a page
    // the limit is 0.
    const int to = std::clamp(top, 0, std::max(0, count - RowsPerPage()));
    if (to == m_nTop) return;
    m_nTop = to;
    if (Attached()) Invalidate(FALSE);
}

void CCherryTree::OnVScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    m_hVisibleOnSize = 0;  // the person's own scrolling stays
    ScrollTo(tessarin::LineScrollTarget(nSBCode, nPos, m_nTop, RowsPerPage(),
                                        static_cast<int>(Visible().size())));
}

BOOL CCherryTree::EnsureVisible(HTREEITEM item)
{
    // The native call comes first since it opens collapsed parents, without which the item would
    // not be among the visible rows.
    if (!CTreeCtrl::EnsureVisible(item)) return FALSE;
    // An item placed before the window shows rows is placed again as it
    // takes its size, also when a paint came at a size not yet final.
    m_hVisibleOnSize = item;
    m_bPlacedAtSize = ClientSize().cy >= 2 * m_nItemHeight;
    const std::vector<HTREEITEM> rows = Visible();
    const int index = static_cast<int>(std::find(rows.begin(), rows.end(), item) - rows.begin());
    // Scrolls no further than needed: with 10 rows a page, row 20 becomes the last one shown at
    // top 11, and a row above the view becomes the first.
    if (index < m_nTop)
        ScrollTo(index);
    else if (index >= m_nTop + RowsPerPage())
        ScrollTo(index - RowsPerPage() + 1);
    return TRUE;
}

void CCherryTree::ScrollToCaret()
{
    if (HTREEITEM caret = Attached() ? GetSelectedItem() : 0) EnsureVisible(caret);
}

// ---- hot tracking ----

void CCherryTree::SetHot(HTREEITEM item)
{
    if (item == m_hHot) return;
    m_hHot = item;
    if (Attached()) Invalidate();
}

void CCherryTree::TrackHot(CPoint point)
{
    const DWORD style = GetStyle();
    // Either style turns tracking on; kHotParentsOnly also narrows it to items with children.
    if (!(style & (TVS_TRACKSELECT | kHotParentsOnly))) {
        m_bHandCursor = false;
        return;
    }
    UINT flags = 0;
    const HTREEITEM hit = HitTest(point, &flags);
    const bool hot = hit && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON | TVHT_ONITEMSTATEICON)) &&
                     (!(style & kHotParentsOnly) || ItemHasChildren(hit));
    m_bHandCursor = hot;
    SetHot(hot ? hit : 0);
}

// ---- small helpers ----

bool CCherryTree::GetBitmapSize(const TreeBitmap& bitmap, int& width, int& height)
{
    if (!bitmap) return false;
    width = bitmap->width;
    height = bitmap->height;
    return true;
}

// Lays the icon over black: each colour is scaled by its alpha and the result is opaque, so 200 at
// alpha 128 becomes 200 * 128 / 255 = 100. An icon larger than the system size is cut off, a
// smaller one leaves black around it, and a null one gives plain black.
TreeBitmap CCherryTree::BitmapFromIcon(const TreeBitmap& icon)
{
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    auto out = std::make_shared<platform::Pixels>();
    out->width = cx;
    out->height = cy;
    out->rgba.assign(static_cast<size_t>(cx) * cy * 4, 0);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            BYTE* q = out->At(x, y);
            q[3] = 255;
            if (icon && x < icon->width && y < icon->height) {
                const BYTE* p = icon->At(x, y);
                const int a = p[3];
                for (int k = 0; k < 3; ++k) q[k] = static_cast<BYTE>(p[k] * a / 255);
            }
        }
    return out;
}
