#pragma once
// The playing-card laser program: one card per slice group, the laser on in
// G1 moves and off in G0 moves, M0 between cards so the operator can put the
// next card in. No feed, spindle or power word: the machine's settings apply.
#include <vector>

#include "main/exchange/SliceTable.h"
#include "main/geometry/PolylineList.h"
#include "platform/core/String.h"

namespace tessarin {

// The program's text with "\n" line breaks, from contours already turned so
// that the slicing axis is +z; x and y are moved by half the card.
CString CardProgramText(CPolylineList& rotated, const std::vector<SliceGroup>& table,
                        double cardWidth, double cardHeight);

}  // namespace tessarin
