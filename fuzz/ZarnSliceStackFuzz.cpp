// The slice stack as the preview and the CLI writer read it: whatever the
// bytes, the records are whole and the CLI text is made from them.
#include <cmath>
#include <string>
#include <vector>

#include "companion/exchange/SliceStack.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const SliceStack stack = ReadSliceStack(bytes);
    size_t points = 0;
    std::vector<int> counts;
    std::vector<CliContour> cli;
    for (const SliceRecord& r : stack.records) {
        fuzzing::Require(std::isfinite(r.z), "slice height not finite");
        points += r.points.size();
        counts.push_back(static_cast<int>(r.points.size()));
        cli.push_back({r.z, &r.points});
    }
    fuzzing::Require(points * 32 + stack.records.size() * 12 <= size, "slice points past the end");
    fuzzing::Require(stack.layers <= static_cast<int>(stack.records.size()), "layers past records");
    fuzzing::Require(OverlayContours(counts).size() <= 301, "overlay draws too many");
    const std::string text = CliText(cli, stack.layers, true, false);
    fuzzing::Require(text.rfind("$$GEOMETRYEND \r\n") == text.size() - 16, "CLI text not ended");
    return 0;
}
