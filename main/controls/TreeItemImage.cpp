/*
 * Draws the pictures beside an item's text through one interface, at the size each class reports
 * for the layout. Bitmaps and animation frames pass through Keyed, which clears the alpha of the
 * transparent colour in a private copy; icons and list images are drawn as they come. List and
 * animated images keep a reference to the tree, which must outlive them.
 */
#include "main/controls/TreeItemImage.h"

#include "main/controls/BitmapResource.h"
#include "main/controls/CherryTree.h"

using tessarin::TreeBitmap;

COLORREF CTreeItemImage::SetTransparentColor(COLORREF colour)
{
    return std::exchange(m_crTransparent, colour);
}

TreeBitmap CTreeItemImage::Keyed(const TreeBitmap& bitmap) const
{
    if (!bitmap) return nullptr;
    const COLORREF key = m_crTransparent == tessarin::kNoColour ? 0xFFFFFF : m_crTransparent;
    // Keeps one copy, for the last bitmap and colour, so an animation makes a new one at each
    // change of frame. Holding m_keyedFrom keeps the source alive, so another bitmap cannot turn
    // up at its address and match.
    if (m_keyed && m_keyedFrom == bitmap && m_keyedColour == key) return m_keyed;
    auto out = std::make_shared<platform::Pixels>(*bitmap);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            if (out->Colour(x, y) == key) out->At(x, y)[3] = 0;
    m_keyedFrom = bitmap;
    m_keyedColour = key;
    m_keyed = out;
    return m_keyed;
}

CTreeBitmapImage::CTreeBitmapImage(TreeBitmap bitmap) : m_bitmap(std::move(bitmap))
{
    if (m_bitmap) m_size = CSize(m_bitmap->width, m_bitmap->height);
}

void CTreeBitmapImage::Draw(CDC& dc, int x, int y, bool)
{
    if (m_bitmap) dc.BitBlt(x, y, m_size.cx, m_size.cy, Keyed(m_bitmap), 0, 0);
}

void CTreeIconImage::Draw(CDC& dc, int x, int y, bool)
{
    // At the size it is laid out with: drawn at the 32-pixel icon size it would
    // cover the text beside it.
    if (m_icon && !m_icon->Empty())
        dc.StretchBlt(x, y, 16, 16, m_icon, 0, 0, m_icon->width, m_icon->height);
}

TreeBitmap CTreeListImage::Picture() const
{
    const CImageList* list = m_tree.GetImageList(TVSIL_NORMAL);
    // m_looked lets an empty result count as cached too; without it a missing list would match the
    // initial null without a look.
    if (m_looked && list == m_cachedList) return m_cached;
    m_looked = true;
    m_cachedList = list;
    m_cached = nullptr;
    if (list) m_cached = tessarin::ImageListPicture(*list, m_nIndex);
    return m_cached;
}

CSize CTreeListImage::GetSize() const
{
    const CImageList* list = m_tree.GetImageList(TVSIL_NORMAL);
    return Picture() ? CSize(list->Width(), list->Height()) : CSize(0, 0);
}

void CTreeListImage::Draw(CDC& dc, int x, int y, bool)
{
    if (const TreeBitmap p = Picture()) dc.BitBlt(x, y, p->width, p->height, p, 0, 0);
}

CTreeAnimatedImage::CTreeAnimatedImage(int count, const TreeBitmap* frames, const CCherryTree& tree)
    : m_tree(tree)
{
    for (int i = 0; frames && i < count; ++i) AddFrame(frames[i]);
}

CTreeAnimatedImage::CTreeAnimatedImage(std::vector<TreeBitmap> frames, const CCherryTree& tree)
    : m_tree(tree)
{
    for (auto& f : frames) AddFrame(std::move(f));
}

void CTreeAnimatedImage::AddFrame(TreeBitmap frame)
{
    // A null first frame leaves the size 0 x 0, as later frames no longer find the vector empty.
    if (m_frames.empty() && frame) m_size = CSize(frame->width, frame->height);
    m_frames.push_back(std::move(frame));
}

void CTreeAnimatedImage::Draw(CDC& dc, int x, int y, bool advance)
{
    if (m_frames.empty()) return;
    // Keyed pixels draw nothing, so without this fill the previous frame would show through them.
    dc.FillSolidRect(CRect(x, y, x + m_size.cx, y + m_size.cy), m_tree.GetBkColor());
    if (const TreeBitmap& f = m_frames[static_cast<size_t>(m_nFrame)])
        dc.BitBlt(x, y, m_size.cx, m_size.cy, Keyed(f), 0, 0);
    if (advance) m_nFrame = (m_nFrame + 1) % static_cast<int>(m_frames.size());
}
