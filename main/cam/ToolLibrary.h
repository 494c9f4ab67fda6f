#pragma once
// The tool library: the global tool table, its file Tools.dat in the data
// folder and the text exchange file of the Tool Crib's Export and Import.
// The file routines need no dialog; the Tool Crib dialog itself builds on this.
#include <string>
#include <vector>

#include "main/cam/Tool.h"
#include "platform/core/Archive.h"
#include "platform/core/Array.h"

// The one tool library of the program, records held by value.
extern CArray<CTool> g_ToolTable;

class CToolLibrary {
public:
    CToolLibrary() = default;
    virtual ~CToolLibrary() = default;

    // Replaces the table by Tools.dat. A missing file gives the shipped table
    // (the table stays as it was when none ships); a damaged one keeps what was
    // read before the fault and is never saved over after.
    static bool LoadToolTable();
    // The tool set a fresh install starts with, in the exchange text form.
    static CString ShippedToolTablePath();
    // Replaces the table by the shipped one; false, the table kept, when none ships.
    static bool LoadShippedToolTable();
    // Writes the table to Tools.dat through a temporary file renamed over it.
    static bool SaveToolTable();
    static CString ToolTablePath();
    // Whether the last load met a Tools.dat it could not read whole.
    static bool ToolTableLoadFailed();

    // The Tool Crib's "Export" and "Import" buttons.
    void OnExport();
    void OnImport();
    // Gives an imported tool's name base (the part before its first '-') a
    // "(n)" suffix, n counting the table's names that start with that base.
    static void MakeUniqueImportName(CTool& tool);

protected:
    // The dialog refills its tool tree after an import.
    virtual void RefillTree() {}
};

// Import field readers: the leading number of the line (0 when there is none),
// then the line loses everything up to and including its first comma.
double ToolTableTextNumber(CString& line);
int ToolTableTextInteger(CString& line);

namespace tessarin {

// The records of Tools.dat: a count, then each tool in the file's own order.
void WriteToolTable(CArchive& ar, const CArray<CTool>& table);
// Appends the records read to table; false when the data ended or was bad,
// with the records read before the fault kept.
bool ReadToolTable(CArchive& ar, CArray<CTool>& table);

// The text exchange file, CR LF line ends.
std::string ToolTableText(const CArray<CTool>& table);
struct ToolImportResult {
    int added = 0;
    int refused = 0;                // tools whose first line gives no name
    std::vector<int> refusedLines;  // their 1-based line numbers
};
// Appends the tools of an exchange text to g_ToolTable, renamed unique.
ToolImportResult ImportToolTableText(const std::string& text);

}  // namespace tessarin
