#pragma once
// The images an owner-drawn tree shows before and after an item's text: a
// bitmap, an icon, an image of the tree's image list, or frames that step on
// the tree's animation timer. An image shares the pixels it is given; they
// stay the caller's.
#include <memory>
#include <vector>

#include "platform/ui/DC.h"

class CCherryTree;
class CImageList;

namespace tessarin {
// The layer's bitmap (and icon): shared pixels.
using TreeBitmap = std::shared_ptr<const platform::Pixels>;
// A colour not set: the control chooses when drawing.
constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);
}  // namespace tessarin

class CTreeItemImage {
public:
    virtual ~CTreeItemImage() = default;
    virtual bool IsAnimated() const { return false; }
    // Draws at (x, y); an animated image moves to its next frame with advance.
    virtual void Draw(CDC& dc, int x, int y, bool advance) = 0;
    virtual CSize GetSize() const = 0;
    COLORREF GetTransparentColor() const { return m_crTransparent; }
    COLORREF SetTransparentColor(COLORREF colour);

    int m_nID = 0;  // unique within its item

protected:
    // The pixels with the transparent colour keyed out (-1 reads as white).
    tessarin::TreeBitmap Keyed(const tessarin::TreeBitmap& bitmap) const;

private:
    COLORREF m_crTransparent = 0xFFFFFF;
    mutable tessarin::TreeBitmap m_keyedFrom;
    mutable tessarin::TreeBitmap m_keyed;
    mutable COLORREF m_keyedColour = 0;
};

class CTreeBitmapImage : public CTreeItemImage {
public:
    explicit CTreeBitmapImage(tessarin::TreeBitmap bitmap);
    void Draw(CDC& dc, int x, int y, bool advance) override;
    CSize GetSize() const override { return m_size; }

private:
    tessarin::TreeBitmap m_bitmap;
    CSize m_size;
};

class CTreeIconImage : public CTreeItemImage {
public:
    explicit CTreeIconImage(tessarin::TreeBitmap icon) : m_icon(std::move(icon)) {}
    void Draw(CDC& dc, int x, int y, bool advance) override;
    CSize GetSize() const override { return CSize(16, 16); }

private:
    tessarin::TreeBitmap m_icon;
};

// An image of the tree's normal image list, cut from the list's bitmap
// resources; 0 x 0 when the list has no such image.
class CTreeListImage : public CTreeItemImage {
public:
    CTreeListImage(int index, const CCherryTree& tree) : m_nIndex(index), m_tree(tree) {}
    void Draw(CDC& dc, int x, int y, bool advance) override;
    CSize GetSize() const override;
    int GetIndex() const { return m_nIndex; }

private:
    tessarin::TreeBitmap Picture() const;
    int m_nIndex;
    const CCherryTree& m_tree;
    mutable const CImageList* m_cachedList = nullptr;
    mutable tessarin::TreeBitmap m_cached;
    mutable bool m_looked = false;
};

class CTreeAnimatedImage : public CTreeItemImage {
public:
    CTreeAnimatedImage(int count, const tessarin::TreeBitmap* frames, const CCherryTree& tree);
    CTreeAnimatedImage(std::vector<tessarin::TreeBitmap> frames, const CCherryTree& tree);
    bool IsAnimated() const override { return true; }
    void Draw(CDC& dc, int x, int y, bool advance) override;
    CSize GetSize() const override { return m_size; }
    // The first frame fixes the size.
    void AddFrame(tessarin::TreeBitmap frame);
    int GetCurrentFrame() const { return m_nFrame; }

private:
    std::vector<tessarin::TreeBitmap> m_frames;
    CSize m_size;
    int m_nFrame = 0;
    const CCherryTree& m_tree;
};
