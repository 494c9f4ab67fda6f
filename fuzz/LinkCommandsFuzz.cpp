// What the companion puts in the link segment: the outline groups of a
// replacement and the object index of a fetch. The first byte picks the
// command, then come the argument word, the group count and the data area.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <unistd.h>

#include "fuzz/FuzzTarget.h"
#include "main/app/SharedMem.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "shared/ZarData.h"

namespace bip = boost::interprocess;

namespace {

// Holds both ends of the link in one process: CSharedMem over a database of two small objects, and
// a second mapping of the same segment through which the fuzz input is written. It is built once
// and kept for all inputs.
struct Link {
    Link()
    {
        // The process id keeps fuzzers running side by side out of each other's segment. It has to
        // be set before CSharedMem is made and SegmentName() is asked for.
        setenv(zardata::kSegmentNameEnv, ("TessarinFuzz" + std::to_string(getpid())).c_str(), 1);
        for (int i = 0; i < 2; ++i) {
            auto* o = new C3DObject;
            o->m_Name = i ? "Pinion" : "Wheel";
            o->m_Outline.Add(GLPoint(1, 2, 0, 0));
            database.AddObject(o);
        }
        link = std::make_unique<CSharedMem>(database);
        // open_only throws when the segment does not exist, so the link above comes first.
        peer = bip::shared_memory_object(bip::open_only, CSharedMem::SegmentName().c_str(),
                                         bip::read_write);
        region = bip::mapped_region(peer, bip::read_write);
    }
    ~Link()
    {
        link.reset();
        bip::shared_memory_object::remove(CSharedMem::SegmentName().c_str());
    }
    char* Base() { return static_cast<char*>(region.get_address()); }

    C3DDatabase database;
    std::unique_ptr<CSharedMem> link;
    bip::shared_memory_object peer;
    bip::mapped_region region;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Link l;
    // Nine bytes are the least: one for the command, four for the argument word and four for the
    // group count.
    if (size < 9 || !l.link->IsLinked()) return 0;
    char* base = l.Base();
    std::memcpy(base + zardata::kArgumentOffset, data + 1, 4);
    std::memcpy(base + zardata::kGroupCountOffset, data + 5, 4);
    const std::size_t room = static_cast<std::size_t>(zardata::kSegmentSize - zardata::kDataOffset);
    // Zeros go in first, so the copied data is followed by zeros and not by an earlier input's
    // bytes. An input of 20 bytes clears 84 and copies 11. Both sizes are capped at the end of the
    // segment.
    std::memset(base + zardata::kDataOffset, 0, std::min(room, size + 64));
    std::memcpy(base + zardata::kDataOffset, data + 9, std::min(room, size - 9));
    switch (data[0] % 3) {
    case 0: l.link->ReceiveObjectOutline(); break;
    case 1: l.link->SendObjectOutline(); break;
    default: l.link->SendObjectNames(); break;
    }
    for (C3DObject* o : l.database.m_Objects)
        for (int i = 0; i < o->m_Outline.GetSize(); ++i)
            fuzzing::Require(std::isfinite(o->m_Outline[i].x) && std::isfinite(o->m_Outline[i].y),
                             "a replacement put a non-finite point in an outline");
    return 0;
}
