#pragma once
// Opening the segment of shared/ZarData.h, the same for both programs: the
// user's own segment, made owner-only, or an existing one of full size.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "shared/ZarData.h"

namespace zardata {

// Another user's segment, or one others may open, is not ours to link through.
inline bool OwnSegment(int fd, bool created)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) return false;
    return created || st.st_size == kSegmentSize;
}

// The segment still has its full size: touching the lost pages of one cut
// short would end the program.
inline bool SegmentFullSize(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_size >= kSegmentSize;
}

// Creates the segment (mode 0600; sizing fills it with zeros) or opens the one
// there, and maps it whole. False, leaving nothing behind, without shared
// memory or for a segment refused by OwnSegment.
inline bool OpenSegment(const std::string& name, boost::interprocess::shared_memory_object& shm,
                        boost::interprocess::mapped_region& region, bool& created)
{
    namespace bip = boost::interprocess;
    created = false;
    try {
        try {
            shm = bip::shared_memory_object(bip::create_only, name.c_str(), bip::read_write,
                                            bip::permissions(0600));
            created = true;
        } catch (const bip::interprocess_exception&) {
            shm = bip::shared_memory_object(bip::open_only, name.c_str(), bip::read_write);
        }
        if (!OwnSegment(shm.get_mapping_handle().handle, created))
            throw bip::interprocess_exception("segment refused");
        if (created) shm.truncate(kSegmentSize);
        region = bip::mapped_region(shm, bip::read_write, 0, kSegmentSize);
        return true;
    } catch (const bip::interprocess_exception&) {
        if (created) bip::shared_memory_object::remove(name.c_str());
        created = false;
        region = bip::mapped_region();
        return false;
    }
}

}  // namespace zardata
