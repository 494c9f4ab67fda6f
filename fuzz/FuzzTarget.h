#pragma once
// One reader of outside bytes per program. Built with clang's libFuzzer
// (TESSARIN_FUZZ=ON) the program fuzzes; otherwise ReplayMain.cpp makes it a
// replay program that feeds it every file of its corpus folder, which CI runs
// under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Archive.h"
#include "platform/core/File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzzing {

// A round trip that did not give the same bytes is a finding like a crash.
inline void Require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

// What a writer puts into an archive, as bytes.
template <class Write>
std::vector<BYTE> Stored(Write write)
{
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        write(ar);
        ar.Close();
    }
    return mem.Bytes();
}

// A private scratch file for readers that take a path.
std::string ScratchPath(const char* name);
bool WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size);
std::string ReadAll(const std::string& path);

}  // namespace fuzzing
