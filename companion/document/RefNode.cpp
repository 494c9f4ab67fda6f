/*
 * Rebuilds a node from its 72-byte stream record, copying each value from its fixed offset so the
 * record needs no alignment.
 */
#include "companion/document/RefNode.h"

#include <cstdint>
#include <cstring>

namespace {

// The host is little-endian, like the files.
template <class T>
T Get(const unsigned char* record, std::size_t at)
{
    T v;
    std::memcpy(&v, record + at, sizeof v);
    return v;
}

}  // namespace

RefNode UnpackRefNode(const unsigned char* record)
{
    RefNode n;
    // Both indexes are taken as stored, unchecked; CRefNodes::ResolveNode looks them up before
    // binding an element.
    n.contourIndex = Get<std::int32_t>(record, 4);
    n.elementIndex = Get<std::int32_t>(record, 8);
    n.point = GLPoint(Get<double>(record, 16), Get<double>(record, 24), Get<double>(record, 32),
                      Get<double>(record, 40));
    n.partIndex = Get<std::int32_t>(record, 48);
    n.type = Get<std::int32_t>(record, 52);
    n.distance = Get<double>(record, 56);
    // Comparing with 0 keeps a stray byte value out of a bool.
    n.onElement = record[64] != 0;
    n.spareFlag1 = record[65] != 0;
    n.spareFlag2 = record[66] != 0;
    return n;
}
