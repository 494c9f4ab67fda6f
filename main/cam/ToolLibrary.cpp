#include "main/cam/ToolLibrary.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "main/cam/CamServices.h"
#include "platform/core/File.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"

CArray<CTool> g_ToolTable;

namespace {

// Set when a Tools.dat was there but could not be read whole: saving the part
// that was read would lose the rest.
bool s_bLoadFailed = false;

void WriteRecord(CArchive& ar, const CTool& t)
{
    ar << t.m_BottomFlat << t.m_CornerRadius << t.m_Diameter << t.m_FeedRate << t.m_FluteLength;
    ar << t.m_bMetric << t.m_Name;
    ar << t.m_DepthPerPass << t.m_PlungeRate << t.m_SpindleSpeed << t.m_StepOver << t.m_Taper;
    ar << t.m_ToolNumber << t.m_ToolType << t.m_FeedUnits << t.m_bFavourite;
    for (int i = 0; i < 8; ++i) ar << 0;
    for (int i = 0; i < 8; ++i) ar << 0.0;
}

void ReadRecord(CArchive& ar, CTool& t)
{
    ar >> t.m_BottomFlat >> t.m_CornerRadius >> t.m_Diameter >> t.m_FeedRate >> t.m_FluteLength;
    ar >> t.m_bMetric >> t.m_Name;
    ar >> t.m_DepthPerPass >> t.m_PlungeRate >> t.m_SpindleSpeed >> t.m_StepOver >> t.m_Taper;
    ar >> t.m_ToolNumber >> t.m_ToolType >> t.m_FeedUnits >> t.m_bFavourite;
    int reservedInt;
    double reservedDouble;
    for (int i = 0; i < 8; ++i) ar >> reservedInt;
    for (int i = 0; i < 8; ++i) ar >> reservedDouble;
}

const char kTrailerStart[] = " Edit any entry above carefully";

// A name the import would cut at its comma, mistake for a quoted one or take
// for the trailer is written in double quotes, inner quotes doubled.
CString ExportName(const CString& name)
{
    if (name.Find(',') < 0 && (name.IsEmpty() || name[0] != '"') && name.Find(kTrailerStart) != 0)
        return name;
    CString quoted = name;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

// Takes the name off the front of line 1, with the comma behind it.
CString TakeImportName(CString& line)
{
    if (!line.IsEmpty() && line[0] == '"') {
        CString name;
        int i = 1;
        for (; i < line.GetLength(); ++i) {
            if (line[i] == '"') {
                if (i + 1 < line.GetLength() && line[i + 1] == '"') {
                    name += '"';
                    ++i;
                    continue;
                }
                break;
            }
            name += line[i];
        }
        if (i < line.GetLength()) {
            const int comma = line.Find(',', i + 1);
            line.Delete(0, comma < 0 ? i + 1 : comma + 1);
            return name;
        }
        // no closing quote: read it as a plain name
    }
    const int comma = line.Find(',');
    CString name = line.Left(comma < 0 ? 0 : comma);
    line.Delete(0, comma + 1);
    return name;
}

std::vector<CString> SplitLines(const std::string& text)
{
    std::vector<CString> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

void DropThroughComma(CString& line)
{
    const int comma = line.Find(',');
    if (comma >= 0) line.Delete(0, comma + 1);
}

// A separator holds dashes and no comma: a tool's first line always has a
// comma after its name, whatever dashes the name holds.
bool IsSeparator(const CString& line)
{
    return line.Find("-----") >= 0 && line.Find(',') < 0;
}

// The table's names in order, counting those with a given prefix in log time,
// so an import of many tools stays linear-logarithmic.
class ToolNameIndex {
public:
    explicit ToolNameIndex(const CArray<CTool>& table)
    {
        for (int i = 0; i < table.GetSize(); ++i) Add(table[i].m_Name);
    }
    void Add(const CString& name) { m_names.insert({name.str(), m_serial++}); }
    size_t CountWithPrefix(const std::string& prefix) const
    {
        const size_t from = m_names.order_of_key({prefix, INT_MIN});
        // The first string above every one that starts with the prefix.
        std::string end = prefix;
        while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
        if (end.empty()) return m_names.size() - from;
        end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
        return m_names.order_of_key({end, INT_MIN}) - from;
    }

private:
    using Entry = std::pair<std::string, int>;
    __gnu_pbds::tree<Entry, __gnu_pbds::null_type, std::less<Entry>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        m_names;
    int m_serial = 0;
};

void MakeUniqueName(CTool& tool, const ToolNameIndex& index)
{
    const int dash = tool.m_Name.Find('-');
    if (dash <= 0) return;
    const CString base = tool.m_Name.Left(dash);
    const size_t d = index.CountWithPrefix(base.str());
    if (d == 0) return;
    CString renamed;
    renamed.Format("%s(%d)", base.GetString(), static_cast<int>(d));
    tool.m_Name.Replace(base, renamed);
}

}  // namespace

double ToolTableTextNumber(CString& line)
{
    const double v = platform::ParseDouble(line.str());
    DropThroughComma(line);
    return v;
}

int ToolTableTextInteger(CString& line)
{
    const int v = platform::ParseInt(line.str());
    DropThroughComma(line);
    return v;
}

namespace tessarin {

void WriteToolTable(CArchive& ar, const CArray<CTool>& table)
{
    ar << table.GetSize();
    for (int i = 0; i < table.GetSize(); ++i) WriteRecord(ar, table[i]);
}

bool ReadToolTable(CArchive& ar, CArray<CTool>& table)
{
    try {
        int count = 0;
        ar >> count;
        if (count < 0) return false;
        // A count beyond the bytes left ends at the end of the data, never
        // allocating for records that are not there.
        for (int i = 0; i < count; ++i) {
            CTool t;
            ReadRecord(ar, t);
            if (t.m_PlungeRate == 0) t.m_PlungeRate = t.m_FeedRate;
            table.Add(t);
        }
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

std::string ToolTableText(const CArray<CTool>& table)
{
    std::string out;
    auto line = [&out](const CString& s) {
        out += s.str();
        out += "\r\n";
    };
    CString s;
    s.Format("%d, this is the number of objects , each having 4 lines. Edit carefully",
             table.GetSize());
    line(s);
    for (int i = 0; i < table.GetSize(); ++i) {
        const CTool& t = table[i];
        line("------------------------------");
        s.Format("%s,%.4f,%.3f,%.4f,%.4f,%.3f,%.3f,%.3f,%.3f, line1  ",
                 ExportName(t.m_Name).GetString(), t.m_Diameter, t.m_FluteLength, t.m_CornerRadius,
                 t.m_BottomFlat, t.m_FeedRate, t.m_DepthPerPass, t.m_PlungeRate, t.m_SpindleSpeed);
        line(s);
        s.Format("%d,%.3f,%.3f,%d,%d,%d,%d, line2 ", t.m_bMetric ? 1 : 0, t.m_StepOver, t.m_Taper,
                 t.m_ToolNumber, t.m_ToolType, t.m_FeedUnits, t.m_bFavourite ? 1 : 0);
        line(s);
        line(" 0,0,0,0,0,0,0,0, line 3 ");
        line(" 0,0,0,0,0,0,0,0, line 4 ");
    }
    line(" Edit any entry above carefully, do not add lines or remove them. ");
    line(
        "name, diameter, length, bottomrad, bottomflat, feedate, perpass, plungerate, "
        "spindlerpm ");
    line(" metric?, stepover, taper, TNumber, ToolType, FeedType, Favorite? ");
    return out;
}

ToolImportResult ImportToolTableText(const std::string& text)
{
    ToolImportResult result;
    const std::vector<CString> lines = SplitLines(text);
    if (lines.empty()) return result;
    CString first = lines[0];
    const int count = ToolTableTextInteger(first);
    ToolNameIndex names(g_ToolTable);
    size_t next = 1;
    // The count is only an upper bound: the file's end and its trailer stop the loop.
    for (int k = 0; k < count && next < lines.size(); ++k) {
        while (next < lines.size() && IsSeparator(lines[next])) ++next;
        if (next >= lines.size()) break;
        const int lineNumber = static_cast<int>(next) + 1;
        CString line1 = lines[next++];
        if (line1.Find(kTrailerStart) == 0) break;
        if (next >= lines.size()) break;  // the tool's second line is missing
        CString line2 = lines[next++];
        next += 2;  // lines 3 and 4 carry nothing
        CTool t;
        t.m_Name = TakeImportName(line1);
        // The export writes a name up to its first NUL: the import reads it so.
        if (const size_t nul = t.m_Name.str().find('\0'); nul != std::string::npos)
            t.m_Name = CString(t.m_Name.str().substr(0, nul));
        if (t.m_Name.IsEmpty()) {
            // A nameless tool would be exported as a line the import refuses,
            // and without its comma every field would be read one place off.
            ++result.refused;
            result.refusedLines.push_back(lineNumber);
            continue;
        }
        t.m_Diameter = ToolTableTextNumber(line1);
        t.m_FluteLength = ToolTableTextNumber(line1);
        t.m_CornerRadius = ToolTableTextNumber(line1);
        t.m_BottomFlat = ToolTableTextNumber(line1);
        t.m_FeedRate = ToolTableTextNumber(line1);
        t.m_DepthPerPass = ToolTableTextNumber(line1);
        t.m_PlungeRate = ToolTableTextNumber(line1);
        t.m_SpindleSpeed = ToolTableTextNumber(line1);
        t.m_bMetric = ToolTableTextInteger(line2) != 0;
        t.m_StepOver = ToolTableTextNumber(line2);
        t.m_Taper = ToolTableTextNumber(line2);
        t.m_ToolNumber = ToolTableTextInteger(line2);
        t.m_ToolType = ToolTableTextInteger(line2);
        t.m_FeedUnits = ToolTableTextInteger(line2);
        t.m_bFavourite = ToolTableTextInteger(line2) != 0;
        MakeUniqueName(t, names);
        names.Add(t.m_Name);
        g_ToolTable.Add(t);
        ++result.added;
    }
    return result;
}

}  // namespace tessarin

CString CToolLibrary::ToolTablePath()
{
    return platform::JoinPath(tessarin::CamDataFolder(), "Tools.dat");
}

bool CToolLibrary::ToolTableLoadFailed()
{
    return s_bLoadFailed;
}

CString CToolLibrary::ShippedToolTablePath()
{
    return platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"),
                              "DefaultTools.txt");
}

bool CToolLibrary::LoadShippedToolTable()
{
    std::string text;
    if (!platform::ReadWholeFile(ShippedToolTablePath(), text)) return false;
    CArray<CTool> kept;
    kept.Copy(g_ToolTable);
    g_ToolTable.RemoveAll();
    if (tessarin::ImportToolTableText(text).added > 0) return true;
    g_ToolTable.Copy(kept);
    return false;
}

bool CToolLibrary::LoadToolTable()
{
    const CString path = ToolTablePath();
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        // A file that is there but unreadable must not be replaced by the next save.
        s_bLoadFailed = platform::FileExists(path);
        if (s_bLoadFailed) tessarin::CamReport("File failure on " + path + " ");
        // A data folder without a table yet starts with the tools that ship;
        // they reach Tools.dat with the first change the user saves.
        if (!s_bLoadFailed && !platform::FolderExists(path)) return LoadShippedToolTable();
        return false;
    }
    g_ToolTable.RemoveAll();
    CMemFile mem(std::vector<BYTE>(bytes.begin(), bytes.end()));
    CArchive ar(&mem, CArchive::load);
    s_bLoadFailed = !tessarin::ReadToolTable(ar, g_ToolTable);
    if (s_bLoadFailed) {
        CString msg;
        msg.Format("Tool table %s is damaged: %d tools read, the file is kept as it is.",
                   path.GetString(), g_ToolTable.GetSize());
        tessarin::CamReport(msg);
    }
    return !s_bLoadFailed;
}

bool CToolLibrary::SaveToolTable()
{
    const CString path = ToolTablePath();
    if (s_bLoadFailed) {
        tessarin::CamReport("Tool table not saved: " + path + " could not be read and is kept.");
        return false;
    }
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        tessarin::WriteToolTable(ar, g_ToolTable);
        ar.Close();
    }
    const std::vector<BYTE>& b = mem.Bytes();
    platform::CreateFolders(platform::FolderOf(path));
    if (!platform::WriteWholeFileAtomic(path, std::string(b.begin(), b.end()))) {
        tessarin::CamReport("File failure on " + path + " ");
        return false;
    }
    return true;
}

void CToolLibrary::OnExport()
{
    platform::FileChoice choice;
    choice.open = false;
    choice.defaultExt = "txt";
    choice.initialName = "mytools.txt";
    choice.filter = "ToolTable IO Files(mytools.txt)|*.txt||";
    if (!platform::Prompts().ChooseFile(choice) ||
        !platform::WriteWholeFileAtomic(choice.path, tessarin::ToolTableText(g_ToolTable))) {
        AfxMessageBox("Tool export failed on file creation.");
    }
}

void CToolLibrary::OnImport()
{
    platform::FileChoice choice;
    choice.open = true;
    choice.defaultExt = "txt";
    choice.initialName = "*.txt";
    choice.filter = "ToolTable IO Files(*.txt)|*.txt||";
    if (!platform::Prompts().ChooseFile(choice)) {
        AfxMessageBox("Tool Import failed on file open.");
        return;
    }
    std::string text;
    if (!platform::ReadWholeFile(choice.path, text)) {
        AfxMessageBox("Tool Import failed on file open.");
        RefillTree();
        SaveToolTable();
        return;
    }
    const tessarin::ToolImportResult r = tessarin::ImportToolTableText(text);
    if (r.refused > 0) {
        CString lines;
        for (size_t i = 0; i < r.refusedLines.size(); ++i) {
            CString n;
            n.Format(i ? ", %d" : "%d", r.refusedLines[i]);
            lines += n;
        }
        CString msg;
        msg.Format("%d tool(s) not imported: the tool line has no name (line %s).", r.refused,
                   lines.GetString());
        AfxMessageBox(msg);
    }
    RefillTree();
    SaveToolTable();
}

void CToolLibrary::MakeUniqueImportName(CTool& tool)
{
    MakeUniqueName(tool, ToolNameIndex(g_ToolTable));
}
