// An object record as a project file or undo snapshot holds it. The first
// byte picks the file version the record is read for.
#include <memory>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace {

std::vector<BYTE> Store(C3DObject& obj)
{
    return fuzzing::Stored([&](CArchive& ar) { obj.WriteRecord(ar); });
}

std::unique_ptr<C3DObject> Load(std::vector<BYTE> bytes, int version)
{
    CMemFile mem(std::move(bytes));
    CArchive ar(&mem, CArchive::load);
    return std::unique_ptr<C3DObject>(C3DObject::ReadRecord(ar, version));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const int version = data[0] & 1 ? 2001 : 2000;
    std::unique_ptr<C3DObject> obj = Load(std::vector<BYTE>(data + 1, data + size), version);
    if (!obj) return 0;
    // What was read, written and read again, writes the same bytes.
    const std::vector<BYTE> once = Store(*obj);
    std::unique_ptr<C3DObject> again = Load(once, 2001);
    fuzzing::Require(again != nullptr, "object record written is not read back");
    fuzzing::Require(Store(*again) == once, "object record changes on its second round");
    return 0;
}
