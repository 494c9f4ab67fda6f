#pragma once
// What the report list asks its parent about one cell (message 3003): the
// text and how to draw it. One record serves every query; Reset gives the
// defaults a parent that does not answer leaves.
#include "platform/ui/DC.h"

// A colour the system chooses when drawing; -1 (CLR_NONE) is not painted.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr int ILD_BLEND25 = 2;
constexpr int ILD_BLEND50 = 4;

class CListCellInfo {
public:
    // Every field but the tooltip back to its default.
    void Reset();

    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    bool IsSelected() const { return m_bSelected; }
    bool IsHot() const { return m_bHot; }

    CString m_strText;
    CString m_strTooltip;  // kept from the parent's last answer
    bool m_bPlain = false;
    bool m_bBold = false;
    bool m_bItalic = false;
    int m_nTextFormat = 0x8024;
    int m_nImage = -1;
    const void* m_pImageList = nullptr;
    bool m_bImagePlainBackground = true;
    bool m_bCenterImage = false;
    int m_nSelectedImageStyle = ILD_BLEND50;
    int m_nCheckState = 0;
    bool m_bCheckBox = false;
    bool m_bCenterCheckBox = false;
    bool m_bCheckBoxPlainBackground = true;
    int m_nProgressMax = -1;
    int m_nProgressValue = 0;
    COLORREF m_crProgress = CLR_DEFAULT;
    COLORREF m_crProgressText = CLR_DEFAULT;
    int m_nProgressEdge = 10;  // EDGE_SUNKEN
    COLORREF m_crText = CLR_DEFAULT;
    COLORREF m_crBackground = CLR_DEFAULT;
    COLORREF m_crHotText = CLR_DEFAULT;
    COLORREF m_crSelectedText = CLR_DEFAULT;
    COLORREF m_crSelectedBackgroundFocus = CLR_DEFAULT;
    COLORREF m_crSelectedBackgroundNoFocus = CLR_DEFAULT;
    COLORREF m_crFocusedCellText = CLR_DEFAULT;
    COLORREF m_crFocusedCellBackground = CLR_DEFAULT;
    int m_nRow = 0;
    int m_nColumn = 0;
    bool m_bSelected = false;
    bool m_bHot = false;
};
