/*
 * Runs dxflib over an in-memory file through a byte-counting stream, so that the view's progress
 * falls as the parser consumes input.
 */
#include "companion/document/DxfProgress.h"

#include <istream>
#include <sstream>

#include "companion/document/PlumoServices.h"
#include "platform/core/CountingStreamBuf.h"

namespace zarn {

namespace {
// Back to 0 however the read ends, an exception included.
struct ProgressEnd {
    ~ProgressEnd() { SetViewProgress(0.0); }
};
}  // namespace

bool ReadDxfWithProgress(DL_Dxf& dxf, const std::string& bytes, DL_CreationInterface* target)
{
    SetViewProgress(1.0);
    ProgressEnd end;
    // An empty file counts as one byte, which avoids dividing by zero.
    const double total = bytes.empty() ? 1.0 : static_cast<double>(bytes.size());
    std::istringstream source(bytes);
    platform::CountingStreamBuf counted(source.rdbuf(), [total](std::uint64_t taken) {
        // After 250 of 1000 bytes the dial shows 0.75.
        const double left = 1.0 - static_cast<double>(taken) / total;
        SetViewProgress(left > 0.0 ? left : 0.0);
    });
    std::istream in(&counted);
    return dxf.in(in, target);
}

}  // namespace zarn
