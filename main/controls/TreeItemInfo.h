#pragma once
// What an owner-drawn tree keeps of an item: its attribute record (made on the
// first setter or image) and its layout record (where its row's parts were
// last drawn, in client coordinates).
#include <memory>
#include <vector>

#include "main/controls/TreeItemImage.h"

struct TreeItemInfo {
    COLORREF m_crText = tessarin::kNoColour;  // not set: black
    bool m_bBold = false;
    bool m_bItalic = false;
    int m_nIndent = 0;  // this item's step, instead of the tree's default indent
    int m_nNextImageId = 1;
    std::vector<std::unique_ptr<CTreeItemImage>> m_Leading;   // left of the text
    std::vector<std::unique_ptr<CTreeItemImage>> m_Trailing;  // right of the text
};

struct TreeItemLayout {
    CRect m_rcLabel;         // text width + 6 by the text's height
    CRect m_rcButton;        // the expand or collapse bitmap; empty without one
    CRect m_rcLeading;       // union of the leading images
    CRect m_rcTrailing;      // union of the trailing images
    int m_nRightExtent = 0;  // where the content ends, unscrolled
    int m_nRowTop = 0;       // the row's top when drawn, so a scrolled row can be placed
};
