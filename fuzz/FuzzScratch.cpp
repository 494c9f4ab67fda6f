/*
 * Gives the process one temporary folder of its own and moves whole files in and out byte for
 * byte.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTarget.h"

namespace fuzzing {

std::string ScratchPath(const char* name)
{
    static const std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tessarin-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable buffer; if it fails, the
        // current folder serves.
        const char* made = mkdtemp(tmpl.data());
        return std::string(made ? made : ".");
    }();
    return folder + "/" + name;
}

bool WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // Closed even after a short write; a failed close counts as failure too.
    return std::fclose(f) == 0 && ok;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzzing
