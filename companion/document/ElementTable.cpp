#include "companion/document/ElementTable.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "companion/document/CadObject.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARN_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef ZARN_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace zarn {
namespace {
struct Slot {
    VCadObject* element = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    // A plain array, grown out of line: a vector's growth inline made every
    // acquisition save and restore registers.
    Slot* slots = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    std::vector<std::uint32_t> freeSlots;
};

// Elements may outlive static destruction order: the table is never freed.
Table* g_Table = nullptr;

[[gnu::noinline]] Table& MakeTable()
{
    static Table* table = new Table;
    g_Table = table;
    return *table;
}

Table& TheTable()
{
    return g_Table ? *g_Table : MakeTable();
}

[[gnu::noinline]] void PushGrowing(std::vector<std::uint32_t>& v, std::uint32_t value)
{
    v.push_back(value);
}

[[gnu::noinline]] void GrowSlots(Table& t)
{
    const std::uint32_t capacity = 2 * t.capacity + 64;
    Slot* grown = new Slot[capacity];
    std::copy(t.slots, t.slots + t.count, grown);
    delete[] t.slots;
    t.slots = grown;
    t.capacity = capacity;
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
        if (t.count == t.capacity) [[unlikely]]
            GrowSlots(t);
        slot = t.count++;
    }
    Slot& s = t.slots[slot];
    s.element = element;
    return (static_cast<ElementHandle>(s.generation) << 32) | slot;
}

void ElementTable::Release(ElementHandle handle)
{
    // Find's test in place: every dropped element comes here.
    Table& t = TheTable();
    const auto slot = static_cast<std::uint32_t>(handle & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(handle >> 32);
    if (generation == 0 || slot >= t.count) return;
    Slot& s = t.slots[slot];
    if (s.generation != generation || !s.element) return;
    s.element = nullptr;
    // Generation 0 is skipped so that no handle is ever 0.
    if (++s.generation == 0) s.generation = 1;
    // Grown out of line: a large drop comes here for every element, and the
    // growing path inline made each call save and restore registers.
    if (t.freeSlots.size() == t.freeSlots.capacity()) [[unlikely]]
        PushGrowing(t.freeSlots, slot);
    else
        t.freeSlots.push_back(slot);
}

VCadObject* ElementTable::Find(ElementHandle handle)
{
    const Table& t = TheTable();
    const auto slot = static_cast<std::uint32_t>(handle & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(handle >> 32);
    if (generation == 0 || slot >= t.count) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.element : nullptr;
}

namespace {
// Released and not yet carved blocks are out of bounds for AddressSanitizer,
// so a pool's user who reads a dropped block is still caught.
#ifdef ZARN_ADDRESS_SANITIZER
void Poison(const void* p, std::size_t n)
{
    ASAN_POISON_MEMORY_REGION(p, n);
}
void Unpoison(const void* p, std::size_t n)
{
    ASAN_UNPOISON_MEMORY_REGION(p, n);
}
#else
void Poison(const void*, std::size_t) {}
void Unpoison(const void*, std::size_t) {}
#endif

std::size_t RoundedBlock(std::size_t size)
{
    constexpr std::size_t a = alignof(std::max_align_t);
    size = std::max(size, sizeof(void*));
    return (size + a - 1) / a * a;
}
}  // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t blocksPerSlab)
    : m_BlockSize(RoundedBlock(blockSize)), m_PerSlab(std::max<std::size_t>(blocksPerSlab, 1))
{
}

BlockPool::~BlockPool()
{
    FreeSlabs();
}

namespace {
// A large drop leaves its blocks in the order it found them, scattered over
// the slabs: building from them waited on memory at every block, where a
// run carved in order is fetched ahead by the processor itself. The blocks
// this many allocations on are asked for instead.
constexpr std::size_t kFetchAhead = 4;
}  // namespace

void* BlockPool::Allocate()
{
    void* block;
    if (!m_Free.empty()) {
        block = m_Free.back();
        m_Free.pop_back();
        if (m_Free.size() >= kFetchAhead) {
            const char* next = static_cast<const char*>(m_Free[m_Free.size() - kFetchAhead]);
            for (std::size_t at = 0; at < m_BlockSize; at += 64) __builtin_prefetch(next + at, 1);
        }
        Unpoison(block, m_BlockSize);
    } else {
        if (m_Carve == m_CarveEnd) AddSlab();
        block = m_Carve;
        m_Carve += m_BlockSize;
        Unpoison(block, m_BlockSize);
    }
    ++m_Live;
    return block;
}

void BlockPool::Release(void* block)
{
    if (!block) return;
    if (--m_Live == 0) {
        FreeSlabs();
        return;
    }
    Poison(block, m_BlockSize);
    if (m_Free.size() == m_Free.capacity()) [[unlikely]]
        KeepGrowing(block);
    else
        m_Free.push_back(block);
}

// Out of line: the growing path inline made every release save and restore
// registers.
[[gnu::noinline]] void BlockPool::KeepGrowing(void* block)
{
    try {
        m_Free.push_back(block);
    } catch (const std::bad_alloc&) {
        // A release must not fail: the block waits unused for its slab to go.
    }
}

void BlockPool::AddSlab()
{
    const std::size_t bytes = m_BlockSize * m_PerSlab;
    char* slab = static_cast<char*>(::operator new(bytes));
    m_Slabs.push_back(slab);
    m_Carve = slab;
    m_CarveEnd = slab + bytes;
    Poison(slab, bytes);
}

void BlockPool::FreeSlabs()
{
    for (char* slab : m_Slabs) {
        Unpoison(slab, m_BlockSize * m_PerSlab);
        ::operator delete(slab);
    }
    m_Slabs.clear();
    m_Free.clear();
    m_Carve = m_CarveEnd = nullptr;
}

namespace {
// Never freed: elements may outlive static destruction order.
BlockPool& ElementPool()
{
    static BlockPool* pool = new BlockPool(sizeof(VCadObject), 64);
    return *pool;
}

// A sanitized build leaves the elements to the heap, whose quarantine keeps a
// freed element's memory from being handed out again at once: a read through
// a stale pointer is caught there, not hidden by the next element.
#ifdef ZARN_ADDRESS_SANITIZER
constexpr bool kPooledElements = false;
#else
constexpr bool kPooledElements = true;
#endif

// Lists up to this many bytes come from the pool of their size, rounded up.
constexpr std::size_t kListStep = 16;
constexpr std::size_t kLargestPooledList = 512;
constexpr std::size_t kListSlabBytes = 16384;

BlockPool* g_ListPools[kLargestPooledList / kListStep + 1] = {};

// Made on first use, out of line: inline, it made every list's allocation
// and release save and restore registers.
[[gnu::noinline]] BlockPool* MakeListPool(std::size_t c)
{
    const std::size_t size = c * kListStep;
    g_ListPools[c] = new BlockPool(size, std::max<std::size_t>(kListSlabBytes / size, 16));
    return g_ListPools[c];
}

BlockPool* ListPool(std::size_t bytes)
{
    const std::size_t c = (bytes + kListStep - 1) / kListStep;
    BlockPool* pool = g_ListPools[c];
    return pool ? pool : MakeListPool(c);
}
}  // namespace

void* ElementStorage::Allocate(std::size_t size)
{
    if (kPooledElements && size == sizeof(VCadObject)) return ElementPool().Allocate();
    return ::operator new(size);
}

void ElementStorage::Release(void* block, std::size_t size)
{
    if (kPooledElements && size == sizeof(VCadObject))
        ElementPool().Release(block);
    else
        ::operator delete(block, size);
}

void* ElementStorage::AllocateList(std::size_t bytes)
{
    if (kPooledElements && bytes != 0 && bytes <= kLargestPooledList)
        return ListPool(bytes)->Allocate();
    return ::operator new(bytes);
}

void ElementStorage::ReleaseList(void* block, std::size_t bytes)
{
    if (kPooledElements && bytes != 0 && bytes <= kLargestPooledList)
        ListPool(bytes)->Release(block);
    else
        ::operator delete(block, bytes);
}

}  // namespace zarn
