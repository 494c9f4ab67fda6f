#pragma once
// Opening the segment of shared/ZarData.h, the same for both programs: the
// user's own segment, made owner-only, or an existing one of full size.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "shared/ZarData.h"

namespace zardata {

// Why a segment that is there is not ours to link through; empty when it is.
inline std::string RefusalOf(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) return std::string("it cannot be examined: ") + std::strerror(errno);
    if (st.st_uid != geteuid()) return "it belongs to another user";
    if ((st.st_mode & 077) != 0) return "others may open it (its mode lets them in)";
    if (st.st_size != kSegmentSize)
        return "it is " + std::to_string(st.st_size) + " bytes, not " + std::to_string(kSegmentSize);
    return {};
}

// The segment still has its full size: touching the lost pages of one cut
// short would end the program.
inline bool SegmentFullSize(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_size >= kSegmentSize;
}

// Where the system keeps the segment, to see what the name leads to.
inline std::string SegmentPath(const std::string& name)
{
    return "/dev/shm/" + (name.empty() || name[0] != '/' ? name : name.substr(1));
}

// Creates the segment (mode 0600; sizing fills it with zeros) or opens the one
// there, and maps it whole. A segment of the user's own that is too small (an
// earlier start stopped while sizing it) is made again. False, leaving nothing
// behind, without shared memory or for a segment refused; why then says why.
inline bool OpenSegment(const std::string& name, boost::interprocess::shared_memory_object& shm,
                        boost::interprocess::mapped_region& region, bool& created, std::string& why)
{
    namespace bip = boost::interprocess;
    created = false;
    why.clear();
    struct stat link {};
    if (lstat(SegmentPath(name).c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        why = "its name " + SegmentPath(name) + " is a symbolic link";
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            try {
                shm = bip::shared_memory_object(bip::create_only, name.c_str(), bip::read_write,
                                                bip::permissions(0600));
                created = true;
            } catch (const bip::interprocess_exception&) {
                shm = bip::shared_memory_object(bip::open_only, name.c_str(), bip::read_write);
            }
            const int fd = shm.get_mapping_handle().handle;
            if (!created) {
                why = RefusalOf(fd);
                struct stat st {};
                // Our own, owner-only and too small: no program can be using it.
                if (attempt == 0 && why.rfind("it is ", 0) == 0 && fstat(fd, &st) == 0 &&
                    st.st_size < kSegmentSize) {
                    shm = bip::shared_memory_object();
                    bip::shared_memory_object::remove(name.c_str());
                    continue;
                }
                if (!why.empty()) throw bip::interprocess_exception("segment refused");
            } else {
                // Sizing past the file-size limit would end the program (SIGXFSZ)
                // and leave the segment at 0 bytes.
                struct rlimit limit {};
                if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                    limit.rlim_cur < static_cast<rlim_t>(kSegmentSize)) {
                    why = "the file-size limit (ulimit -f) is below its " +
                          std::to_string(kSegmentSize) + " bytes";
                    throw bip::interprocess_exception("file-size limit");
                }
            }
            if (created) shm.truncate(kSegmentSize);
            region = bip::mapped_region(shm, bip::read_write, 0, kSegmentSize);
            return true;
        } catch (const bip::interprocess_exception& e) {
            if (created) bip::shared_memory_object::remove(name.c_str());
            struct stat st {};
            if (why.empty() && stat(SegmentPath(name).c_str(), &st) == 0 && st.st_uid != geteuid())
                why = "it belongs to another user";
            if (why.empty()) why = std::string("it cannot be made or opened: ") + e.what();
            created = false;
            region = bip::mapped_region();
            shm = bip::shared_memory_object();
            return false;
        }
    }
    why = "it could not be made again";
    return false;
}

inline bool OpenSegment(const std::string& name, boost::interprocess::shared_memory_object& shm,
                        boost::interprocess::mapped_region& region, bool& created)
{
    std::string why;
    return OpenSegment(name, shm, region, created, why);
}

}  // namespace zardata
