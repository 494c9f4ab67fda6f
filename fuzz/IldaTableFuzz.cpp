// ILDA laser files turned into zarn's point table.
#include "companion/document/PlumoDoc.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string table = CPlumoDoc::IldaTable(bytes);
    // Only whole records after the 32-byte header make entries.
    fuzzing::Require(size >= 32 || table.find("0x") == std::string::npos,
                     "entries from a file shorter than its header");
    return 0;
}
