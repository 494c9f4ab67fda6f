// What the main program leaves in the link segment for zarn: the object names
// of a listing and the outline groups of a fetch. The first byte picks which,
// the next four are the group count, the rest is the data area.
#include <cmath>
#include <cstring>
#include <vector>

#include "companion/document/SharedMem.h"
#include "fuzz/FuzzTarget.h"
#include "shared/ZarData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5) return 0;
    std::int32_t groups;
    std::memcpy(&groups, data + 1, 4);
    // An area of exactly the input's size, so a read past its end is caught.
    const std::vector<char> area(data + 5, data + size);
    if (data[0] & 1) {
        for (const CString& name : zarn::ReadObjectNames(area.data(), area.size())) {
            fuzzing::Require(!name.IsEmpty(), "empty name kept");
        }
        return 0;
    }
    const std::vector<std::vector<GLPoint>> before{{GLPoint(1, 2, 3, 4)}};
    std::vector<std::vector<GLPoint>> outlines = before;
    if (!zarn::ReadOutlines(area.data(), area.size(), groups, outlines)) {
        fuzzing::Require(outlines.size() == 1 && outlines[0].size() == 1 && outlines[0][0].w == 4.0,
                         "a refused answer changed the outlines");
        return 0;
    }
    std::size_t records = 0;
    for (const auto& outline : outlines) {
        fuzzing::Require(!outline.empty(), "empty outline kept");
        records += 1 + outline.size();
        for (const GLPoint& p : outline)
            fuzzing::Require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                                 std::isfinite(p.w),
                             "point not finite");
    }
    fuzzing::Require(records * sizeof(zardata::PointRecord) <= area.size(),
                     "more records than the area holds");
    fuzzing::Require(outlines.size() <= std::size_t(groups), "more groups than asked");
    return 0;
}
