#pragma once
// A two-colour gradient across a rectangle, as the project tree and the
// designer dialogs paint their backgrounds: one band per pixel.
#include "platform/ui/DC.h"

void GradientFillRect(const CRect& rect, COLORREF from, COLORREF to, CDC& dc, bool vertical);
