// The undo snapshots' folder: "TempData" of the data folder, one "BK%d.dat"
// per snapshot.
#include <filesystem>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriApp.h"
#include "main/app/TessarinMentriDoc.h"
#include "platform/core/Paths.h"

namespace {

bool IsSnapshotName(const std::string& name)
{
    if (name.size() < 7 || name.compare(0, 2, "BK") != 0 ||
        name.compare(name.size() - 4, 4, ".dat") != 0)
        return false;
    for (size_t i = 2; i + 4 < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::filesystem::path UndoFolder()
{
    return std::filesystem::path(platform::JoinPath(platform::DataFolder(), "TempData").str());
}

}  // namespace

namespace platform {

CString NewestUndoSnapshot()
{
    std::error_code ec;
    std::filesystem::path best;
    std::filesystem::file_time_type bestTime{};
    for (const auto& e : std::filesystem::directory_iterator(UndoFolder(), ec)) {
        if (!e.is_regular_file(ec) || !IsSnapshotName(e.path().filename().string())) continue;
        auto t = e.last_write_time(ec);
        if (best.empty() || t > bestTime) {
            best = e.path();
            bestTime = t;
        }
    }
    return best.empty() ? CString() : CString(best.string());
}

}  // namespace platform

void CTessarinMentriDoc::ClearUndoFiles()
{
    // After an unclean end the snapshots are the only copy of that work.
    if (platform::KeepUndoFiles()) return;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(UndoFolder(), ec))
        if (IsSnapshotName(e.path().filename().string())) std::filesystem::remove(e.path(), ec);
    m_UndoIndex = 0;
}
