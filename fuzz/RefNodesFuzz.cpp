// The reference-node block of a companion document: the k-d tree as FLANN
// saves it, then the node records. Whatever it holds, loading refuses it or
// gives a database that answers and stores a block that loads again whole.
#include <string>
#include <vector>

#include "companion/document/PlumoServices.h"
#include "companion/document/RefNodes.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Paths.h"

namespace {
bool Load(CRefNodes& db, const std::vector<BYTE>& bytes)
{
    CMemFile file{std::vector<BYTE>(bytes)};
    CArchive ar(&file, CArchive::load);
    try {
        db.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        g_PlumoWorkFolder = fuzzing::ScratchPath("work").c_str();
        return platform::CreateFolders(g_PlumoWorkFolder);
    }();
    if (!ready) return 0;
    CRefNodes db;
    if (!Load(db, std::vector<BYTE>(data, data + size))) return 0;
    db.FindNearest(GLPoint(1, 1), 4);
    const std::vector<BYTE> stored = fuzzing::Stored([&](CArchive& ar) { db.Serialize(ar); });
    CRefNodes again;
    fuzzing::Require(Load(again, stored), "a stored node block is not read back");
    fuzzing::Require(again.GetNodeCount() == db.GetNodeCount(), "nodes lost on their way back");
    return 0;
}
