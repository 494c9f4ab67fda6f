// The File menu's exchange commands: DXF in and out, SVG/EPS out, the project
// size, and ILDA laser files turned into a point table.
#include <string>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

constexpr size_t kIldaHeaderBytes = 32;
constexpr size_t kIldaRecordBytes = 8;

int BigEndian16(const std::string& bytes, size_t at, bool isSigned)
{
    const auto hi = static_cast<unsigned char>(bytes[at]);
    const auto lo = static_cast<unsigned char>(bytes[at + 1]);
    const auto value = static_cast<unsigned>(hi << 8 | lo);
    return isSigned ? static_cast<int>(static_cast<short>(value)) : static_cast<int>(value);
}

}  // namespace

CString CPlumoDoc::IldaOutputPath()
{
    return platform::JoinPath(g_PlumoWorkFolder, "IldaOut.txt");
}

std::string CPlumoDoc::IldaTable(const std::string& ilda)
{
    std::string out = "short int  IldaData[] { \r\n";
    // A file cut short ends the table at its last whole record.
    size_t records = 0;
    if (ilda.size() >= kIldaHeaderBytes) {
        const size_t whole = (ilda.size() - kIldaHeaderBytes) / kIldaRecordBytes;
        records = static_cast<size_t>(BigEndian16(ilda, 24, false));
        if (records > whole) records = whole;
    }
    int k = 0;
    for (size_t i = 0; i < records; ++i) {
        const size_t at = kIldaHeaderBytes + i * kIldaRecordBytes;
        // Division truncates toward zero, as the table's readers expect.
        const int x = BigEndian16(ilda, at, true) / 8 + 0x7FFF;
        const int y = BigEndian16(ilda, at + 2, true) / 8 + 0x7FFF;
        const bool lit = ilda[at + 5] != 0 || ilda[at + 6] != 0 || ilda[at + 7] != 0;
        CString entry;
        entry.Format(" 0x%04x ,0x%04x, 0x%02x,", x, y, lit ? 1 : 0);
        out += entry.GetString();
        if (++k > 4) {
            out += "\r\n";
            k = 0;
        }
    }
    out += " } \r\n";
    return out;
}

void CPlumoDoc::ConvertIldaFile(const CString& path)
{
    std::string ilda;
    if (!platform::ReadWholeFile(path, ilda)) return;
    platform::CreateFolders(g_PlumoWorkFolder);
    platform::WriteWholeFileAtomic(IldaOutputPath(), IldaTable(ilda));
}
