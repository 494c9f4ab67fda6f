// The tool exchange text mytools.txt: what the import takes, the export writes
// in a form the import takes whole again, every field in its place. (Names may
// change on the way: the import renames a tool whose base starts another
// tool's name.)
#include <string>

#include "fuzz/FuzzTarget.h"
#include "main/cam/ToolLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_ToolTable.RemoveAll();
    tessarin::ImportToolTableText(std::string(reinterpret_cast<const char*>(data), size));
    const CArray<CTool> first = g_ToolTable;
    const std::string once = tessarin::ToolTableText(first);
    g_ToolTable.RemoveAll();
    const tessarin::ToolImportResult r = tessarin::ImportToolTableText(once);
    fuzzing::Require(r.refused == 0 && r.added == first.GetSize(), "exported tools are not all imported");
    for (int i = 0; i < first.GetSize(); ++i) g_ToolTable[i].m_Name = first[i].m_Name;
    fuzzing::Require(tessarin::ToolTableText(g_ToolTable) == once, "tool fields change on their way back");
    g_ToolTable.RemoveAll();
    return 0;
}
