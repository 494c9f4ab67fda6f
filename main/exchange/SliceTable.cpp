/*
 * One pass over the contour levels turns them into index pairs, comparing x alone.
 */
#include "main/exchange/SliceTable.h"

namespace tessarin {

std::vector<SliceGroup> BuildSliceTable(const CArray<GLPoint>& levels)
{
    std::vector<SliceGroup> table;
    const int count = levels.GetSize();
    if (count == 0) return table;
    double level = levels[0].x;
    int start = 0;
    for (int k = 1; k < count; ++k) {
        // Levels 0, 0, 2, 1 give (0, 1) and (2, 3): a fall stays in the open group.
        if (level < levels[k].x) {
            table.push_back({start, k - 1});
            level = levels[k].x;
            start = k;
        }
    }
    table.push_back({start, count - 1});
    return table;
}

}  // namespace tessarin
