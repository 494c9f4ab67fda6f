#pragma once
// Liveness of drawing elements. Every element holds a handle (slot and
// generation) that its destructor retires, so the box tree and the query
// answers can tell a live element from a freed one without reading it: an
// element destroyed during a bulk edit leaves its boxes in the tree until the
// next rebuild.
#include <cstddef>
#include <cstdint>
#include <vector>

class VCadObject;

namespace zarn {

using ElementHandle = std::uint64_t;

class ElementTable {
public:
    // Never 0: a zero handle names no element.
    static ElementHandle Acquire(VCadObject* element);
    static void Release(ElementHandle handle);
    // The element while it lives, null once it is destroyed.
    static VCadObject* Find(ElementHandle handle);
};

// Blocks of one size carved from slabs, a dropped block kept for the next
// one asked for, the last dropped first. A large result makes and drops
// elements by the ten thousand, and the heap's free of each, merged with its
// freed neighbours, cost as much as the rest of the element's teardown. The
// slabs go back to the heap once no block is in use. Not for several threads
// at once.
class BlockPool {
public:
    BlockPool(std::size_t blockSize, std::size_t blocksPerSlab);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    void* Allocate();
    void Release(void* block);
    std::size_t LiveCount() const { return m_Live; }
    std::size_t SlabCount() const { return m_Slabs.size(); }

private:
    void AddSlab();
    void FreeSlabs();
    void KeepGrowing(void* block);

    std::size_t m_BlockSize;
    std::size_t m_PerSlab;
    std::vector<char*> m_Slabs;
    // Dropped blocks, listed apart from the blocks themselves: the pool never
    // reads a block, so it can ask ahead for the next ones.
    std::vector<void*> m_Free;
    char* m_Carve = nullptr;
    char* m_CarveEnd = nullptr;
    std::size_t m_Live = 0;
};

// Where elements live (VCadObject's own new and delete): a pool of blocks of
// the element's size, any other size from the heap. Their point and node
// lists, a few hundred bytes each for the common kinds, come from pools by
// size too: freeing them one by one on the heap, and the heap's sweep of so
// many small freed blocks at its next large free, were most of a large
// drop's time.
struct ElementStorage {
    static void* Allocate(std::size_t size);
    static void Release(void* block, std::size_t size);
    static void* AllocateList(std::size_t bytes);
    static void ReleaseList(void* block, std::size_t bytes);
};

template <class T>
struct ElementListAllocator {
    using value_type = T;
    ElementListAllocator() = default;
    template <class U>
    ElementListAllocator(const ElementListAllocator<U>&)
    {
    }
    T* allocate(std::size_t n)
    {
        return static_cast<T*>(ElementStorage::AllocateList(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { ElementStorage::ReleaseList(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ElementListAllocator<U>&) const
    {
        return true;
    }
};

}  // namespace zarn
