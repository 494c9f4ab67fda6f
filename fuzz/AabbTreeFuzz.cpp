// The companion's stored box tree: whatever the block holds, loading raises
// the archive's error or gives a tree that answers queries and saves again to
// the same bytes.
#include <vector>

#include "companion/kernel/AABBTree.h"
#include "fuzz/FuzzTarget.h"

using aabb::AABB;
using aabb::AABBTree;

namespace {

bool Load(AABBTree& tree, std::vector<BYTE> bytes)
{
    CMemFile mem(std::move(bytes));
    try {
        CArchive ar(&mem, CArchive::load);
        tree.Serialize(ar);
        return true;
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AABBTree tree(2, 0.05, 3);
    tree.SetElementLookup([](int, int, void*& element) {
        element = nullptr;
        return false;  // every element gone: the leaves come back invalid
    });
    if (!Load(tree, std::vector<BYTE>(data, data + size))) return 0;
    const double lo[2] = {-1e9, -1e9}, hi[2] = {1e9, 1e9};
    tree.Query(AABB(lo, hi));
    const std::vector<BYTE> once = fuzzing::Stored([&](CArchive& ar) { tree.Serialize(ar); });
    AABBTree again(2, 0.05, 3);
    fuzzing::Require(Load(again, once), "a saved tree is not read back");
    fuzzing::Require(fuzzing::Stored([&](CArchive& ar) { again.Serialize(ar); }) == once,
                     "tree changes on its second round");
    return 0;
}
