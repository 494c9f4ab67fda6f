// The pocketing library's DXF reader: the bytes as a file, the walk over the
// ENTITIES section and every block of the index, the other sections
// searched; then what was read is written and read again, and must give
// the same file: a record the reader fills is one the writer can keep.
#include <cstring>

#include "fuzz/FuzzTarget.h"
#include "older/pocket/PocketDxf.h"

using namespace tessarina;

namespace {

bool WriteBlock(const std::string& path, const PocketList* entities)
{
    DxfFile* f = DxfOpen(path.c_str(), DxfWrite | DxfBinary);
    if (!f) return false;
    // Inside an open BLOCKS section any block name of an insert is taken.
    if (!DxfBeginBlock(f, "FUZZ", "0", 0, nullptr) || !DxfWriteEntities(f, entities) ||
        !DxfEndBlock(f)) {
        DxfDiscard(f);
        return false;
    }
    return DxfClose(f) != 0;
}

bool ReadBlock(const std::string& path, PocketList* out)
{
    DxfFile* f = DxfOpen(path.c_str(), DxfRead);
    if (!f) return false;
    const int ok = DxfReadEntities(f, "FUZZ", out);
    DxfClose(f);
    return ok != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string in = fuzzing::ScratchPath("pocket-in.dxf");
    static const std::string first = fuzzing::ScratchPath("pocket-first.dxf");
    static const std::string second = fuzzing::ScratchPath("pocket-second.dxf");
    if (!fuzzing::WriteScratch(in, data, size)) return 0;
    DxfFile* f = DxfOpen(in.c_str(), DxfRead);
    if (!f) return 0;
    PocketList* read = PocketNewList();
    DxfReadEntities(f, nullptr, read);
    if (DxfIndexBlocks(f)) {
        for (PocketNode* n = PocketListHead(f->blocks); n; n = n->next) {
            char name[32];
            std::memcpy(name, static_cast<const DxfBlockRef*>(n->item)->name, 32);
            DxfReadEntities(f, name, read);
        }
    }
    if (DxfSeekHeader(f)) DxfCountGroups(f, 9, nullptr);
    if (DxfSeekTables(f)) DxfCountGroups(f, 0, "TABLE");
    DxfClose(f);

    fuzzing::Require(WriteBlock(first, read), "what was read could not be written");
    PocketList* again = PocketNewList();
    fuzzing::Require(ReadBlock(first, again), "a written file could not be read");
    fuzzing::Require(WriteBlock(second, again), "what was read back could not be written");
    fuzzing::Require(fuzzing::ReadAll(first) == fuzzing::ReadAll(second),
                     "a record changed on its way through the file");
    PocketFreeList(read, DxfFreeEntityItem);
    PocketFreeList(again, DxfFreeEntityItem);
    return 0;
}
