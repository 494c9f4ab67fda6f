// The tool exchange text mytools.txt: what the import takes, the export writes
// in a form the import takes whole again. (Names may change on the way: the
// import renames a tool whose base starts another tool's name.)
#include <string>

#include "fuzz/FuzzTarget.h"
#include "main/cam/ToolLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_ToolTable.RemoveAll();
    tessarin::ImportToolTableText(std::string(reinterpret_cast<const char*>(data), size));
    const std::string once = tessarin::ToolTableText(g_ToolTable);
    const int count = g_ToolTable.GetSize();
    g_ToolTable.RemoveAll();
    const tessarin::ToolImportResult r = tessarin::ImportToolTableText(once);
    fuzzing::Require(r.refused == 0 && r.added == count, "exported tools are not all imported");
    g_ToolTable.RemoveAll();
    return 0;
}
