#pragma once

// The designer pages' exchange with their own category of the ribbon.

#include "platform/ui/RibbonBar.h"

namespace tessarina {

// One page's edits, found by id in its ribbon category. Without the ribbon
// or the edit nothing is read or written.
class RibbonExchange {
public:
    constexpr explicit RibbonExchange(int category) : m_category(category) {}

    CMFCRibbonEdit* Edit(UINT id) const;

    // The ribbon's texts are plain decimals in the C locale; what is no
    // number reads as 0. Read is false without the edit.
    bool Read(UINT id, double& value) const;
    void Write(UINT id, const char* format, double value) const;

    void Exchange(bool save, UINT id, double& value, const char* format) const;
    // Counts past the spin's range are held at +/-1e6, short of overflowing the int.
    void Exchange(bool save, UINT id, int& value) const;

private:
    int m_category;
};

void RedrawViews();
bool ShiftHeld();
// The document view's unit, the program's own without one.
bool DesignerMetric();
// The ribbon's speed slider, 0 without it.
int SpeedSlider();

}  // namespace tessarina
