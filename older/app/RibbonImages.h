#pragma once
// The ribbon's pictures, drawn in code: image lists 100 to 106 of the older
// program. A tinted tile per picture with a gear for the designers' buttons
// and a page for the application menu's.
#include "older/app/ProjectBar.h"
#include "platform/media/ImageIO.h"

namespace tessarina {

// Picture `index` of image list `bitmapId`, size x size RGBA, transparent
// outside the tile; empty for an unknown list, a negative index or size.
platform::Image RibbonImage(UINT bitmapId, int index, int size);

// The picture a ribbon element shows at a size: from its category's lists
// (104 small, 103 large), the application menu's (102, 101) or the tab row's
// (100); empty when it has no picture of that size.
platform::Image RibbonButtonImage(const CMFCRibbonBaseElement& e, int size);

}  // namespace tessarina
