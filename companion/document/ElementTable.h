#pragma once
// Liveness of drawing elements. Every element holds a handle (slot and
// generation) that its destructor retires, so the box tree and the query
// answers can tell a live element from a freed one without reading it: an
// element destroyed during a bulk edit leaves its boxes in the tree until the
// next rebuild.
#include <cstdint>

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

}  // namespace zarn
