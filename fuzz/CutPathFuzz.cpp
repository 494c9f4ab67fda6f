// The stored toolpath record of a workbench item.
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "main/cam/CutPath.h"
#include "platform/core/File.h"

namespace {

std::vector<BYTE> Store(CCutPath& path)
{
    return fuzzing::Stored([&](CArchive& ar) { path.Serialize(ar); });
}

// Returns false when the record is refused. The exception is caught by pointer and has to free
// itself through Delete.
bool Load(std::vector<BYTE> bytes, CCutPath& path)
{
    CMemFile mem(std::move(bytes));
    try {
        CArchive ar(&mem, CArchive::load);
        path.Serialize(ar);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CCutPath path;
    if (!Load(std::vector<BYTE>(data, data + size), path)) return 0;
    // The first writing, not the input, is what the second is compared with, since a record that
    // was accepted need not be stored byte for byte as it came.
    const std::vector<BYTE> once = Store(path);
    CCutPath again;
    fuzzing::Require(Load(once, again), "toolpath written is not read back");
    fuzzing::Require(Store(again) == once, "toolpath changes on its second round");
    return 0;
}
