#pragma once
// A push button showing a bitmap resource instead of its caption: raised,
// sunken while pressed, dithered while disabled, with the focus rectangle.
#include "platform/ui/OwnerDrawButton.h"

class CImageButton : public COwnerDrawButton {
public:
    CImageButton() = default;
    CImageButton(UINT normal, UINT pressed, UINT disabled, BOOL stretch);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Replace the style's alignment bits; return the previous ones.
    DWORD SetHorizontalAlign(DWORD align);
    DWORD SetVerticalAlign(DWORD align);
    CSize PreferredSize() const override;

    BOOL m_bStretch = FALSE;
    UINT m_nNormalID = 0;
    UINT m_nPressedID = 0;   // 0: the normal bitmap
    UINT m_nDisabledID = 0;  // 0: the normal bitmap dithered

private:
    DWORD SetAlign(DWORD mask, DWORD align);
};
