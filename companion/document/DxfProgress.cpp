#include "companion/document/DxfProgress.h"

#include <filesystem>
#include <fstream>
#include <istream>

#include "companion/document/PlumoServices.h"
#include "platform/core/CountingStreamBuf.h"

namespace zarn {

namespace {
// Back to 0 however the read ends, an exception included.
struct ProgressEnd {
    ~ProgressEnd() { SetViewProgress(0.0); }
};
}  // namespace

bool ReadDxfWithProgress(DL_Dxf& dxf, const CString& path, DL_CreationInterface* target)
{
    SetViewProgress(1.0);
    ProgressEnd end;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path.GetString(), ec);
    std::ifstream file(path.GetString(), std::ios::binary);
    if (ec || !file.is_open() || std::filesystem::is_directory(path.GetString(), ec)) return false;
    const double total = size > 0 ? static_cast<double>(size) : 1.0;
    platform::CountingStreamBuf counted(file.rdbuf(), [total](std::uint64_t taken) {
        const double left = 1.0 - static_cast<double>(taken) / total;
        SetViewProgress(left > 0.0 ? left : 0.0);
    });
    std::istream in(&counted);
    return dxf.in(in, target);
}

}  // namespace zarn
