#include "companion/document/ElementTable.h"

#include <vector>

namespace zarn {
namespace {
struct Slot {
    VCadObject* element = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};

// Elements may outlive static destruction order: the table is never freed.
Table& TheTable()
{
    static Table* table = new Table;
    return *table;
}
}  // namespace

ElementHandle ElementTable::Acquire(VCadObject* element)
{
    Table& t = TheTable();
    std::uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[slot].element = element;
    return (static_cast<ElementHandle>(t.slots[slot].generation) << 32) | slot;
}

void ElementTable::Release(ElementHandle handle)
{
    if (!Find(handle)) return;
    Table& t = TheTable();
    const auto slot = static_cast<std::uint32_t>(handle & 0xffffffffu);
    t.slots[slot].element = nullptr;
    // Generation 0 is skipped so that no handle is ever 0.
    if (++t.slots[slot].generation == 0) t.slots[slot].generation = 1;
    t.freeSlots.push_back(slot);
}

VCadObject* ElementTable::Find(ElementHandle handle)
{
    const Table& t = TheTable();
    const auto slot = static_cast<std::uint32_t>(handle & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(handle >> 32);
    if (generation == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.element : nullptr;
}

}  // namespace zarn
