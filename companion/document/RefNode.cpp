#include "companion/document/RefNode.h"

#include <cstdint>
#include <cstring>

namespace {

template <class T>
void Put(unsigned char* record, std::size_t at, T v)
{
    std::memcpy(record + at, &v, sizeof v);  // the host is little-endian, like the files
}

template <class T>
T Get(const unsigned char* record, std::size_t at)
{
    T v;
    std::memcpy(&v, record + at, sizeof v);
    return v;
}

}  // namespace

void PackRefNode(const RefNode& node, unsigned char* record)
{
    std::memset(record, 0, kRefNodeRecordSize);
    Put<std::int32_t>(record, 4, node.contourIndex);
    Put<std::int32_t>(record, 8, node.elementIndex);
    Put(record, 16, node.point.x);
    Put(record, 24, node.point.y);
    Put(record, 32, node.point.z);
    Put(record, 40, node.point.w);
    Put<std::int32_t>(record, 48, node.partIndex);
    Put<std::int32_t>(record, 52, node.type);
    Put(record, 56, node.distance);
    record[64] = node.onElement ? 1 : 0;
    record[65] = node.spareFlag1 ? 1 : 0;
    record[66] = node.spareFlag2 ? 1 : 0;
}

RefNode UnpackRefNode(const unsigned char* record)
{
    RefNode n;
    n.contourIndex = Get<std::int32_t>(record, 4);
    n.elementIndex = Get<std::int32_t>(record, 8);
    n.point = GLPoint(Get<double>(record, 16), Get<double>(record, 24), Get<double>(record, 32),
                      Get<double>(record, 40));
    n.partIndex = Get<std::int32_t>(record, 48);
    n.type = Get<std::int32_t>(record, 52);
    n.distance = Get<double>(record, 56);
    n.onElement = record[64] != 0;
    n.spareFlag1 = record[65] != 0;
    n.spareFlag2 = record[66] != 0;
    return n;
}
