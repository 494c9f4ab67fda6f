/*
 * Builds a text report of the mechanism and writes it to disk. For the length of one build the
 * summary object's sink is swapped for one that appends to the report's string, so headers,
 * summary lines and link lines land there in call order. Line ends are unified once the text is
 * complete, and the result is written in a single step.
 */
#include "main/view/SummaryReport.h"

#include <string>

#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/view/ObjectSummary.h"
#include "platform/core/File.h"

namespace tessarin {

namespace {

// The report's WriteLine: the text, one space, a line end.
void WriteLine(std::string& out, const CString& text)
{
    out += text.GetString();
    out += " \r\n";
}

// The file-mode text line: empty summary lines are left out.
class ReportSink : public SummaryLineSink {
public:
    explicit ReportSink(std::string& out) : m_Out(out) {}
    void DrawTextLine(int, const CString& text, int, double, int) override
    {
        if (!text.IsEmpty()) WriteLine(m_Out, text);
    }

private:
    std::string& m_Out;
};

const char* LinkKindText(int kind)
{
    switch (kind) {
        case 0:
            return "Gear";
        case 1:
            return "Shaft";
        case 2:
            return "None";
        case 3:
            return "Slave";
        default:
            return "";
    }
}

// A text line may hold "\n" of its own; every line end in the file is CR LF.
std::string ToCrLf(const std::string& s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (size_t i = 0; i < s.size(); ++i) {
        // A CR goes in only where none stands yet: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
        out += s[i];
    }
    return out;
}

// The report sink must already be in place and append to the same string: DrawObjectSummary hands
// its lines to the sink, which puts them between the header and the link count.
void WriteBlock(std::string& out, C3DDatabase& db, ObjectSummary& summary, int index)
{
    C3DObject* obj = db.m_Objects[index];
    CString header;
    header.Format(
        "Database Entry #%d ----    Object Name: %s ------------------------------------------- "
        "\n ",
        index, obj->m_Name.GetString());
    WriteLine(out, header);
    summary.DrawObjectSummary(obj);
    WriteLine(out, " ");
    CString count;
    // This counts all links, while the loop passes over those whose name finds no object, so fewer
    // lines than the count may follow.
    count.Format("Linkages :  %d ", static_cast<int>(obj->m_Slaves.GetSize()));
    WriteLine(out, count);
    for (int i = 0; i < obj->m_Slaves.GetSize(); ++i) {
        const CSlaveLink& link = obj->m_Slaves[i];
        const C3DObject* other = db.FindObject(link.m_Name);
        if (!other) continue;
        const double dx = obj->m_Position.x - other->m_Position.x;
        const double dy = obj->m_Position.y - other->m_Position.y;
        const double dz = obj->m_Position.z - other->m_Position.z;
        CString line;
        // Position differences of 3, 4 and 0 print as 5.000.
        line.Format("        --- Drives %s as %s with a center to center distance of: %.3f",
                    other->m_Name.GetString(), LinkKindText(link.m_Kind),
                    SafeSqrt(dx * dx + dy * dy + dz * dz));
        WriteLine(out, line);
    }
    WriteLine(out, " ");
}

// Hands the summary's lines to the report for the length of one build.
class SinkSwap {
public:
    SinkSwap(ObjectSummary& summary, SummaryLineSink& sink)
        : m_Summary(summary), m_Saved(summary.ReplaceSink(&sink))
    {
    }
    // Runs on an exception too, so the summary is not left with a pointer to a sink that has gone
    // out of scope.
    ~SinkSwap() { m_Summary.ReplaceSink(m_Saved); }

private:
    ObjectSummary& m_Summary;
    SummaryLineSink* m_Saved;
};

}  // namespace

std::string BuildSummaryReport(C3DDatabase& db, ObjectSummary& summary)
{
    std::string out;
    ReportSink sink(out);
    // Declared after the sink and therefore destroyed before it: the saved sink is back while the
    // local one still exists.
    SinkSwap swap(summary, sink);
    const int count = static_cast<int>(db.m_Objects.GetSize());
    // Null slots are passed over. The entry number printed is the database index, so it can jump
    // where a slot is null or an object of type 4 waits for the second pass.
    for (int i = 0; i < count; ++i)
        if (db.m_Objects[i] && db.m_Objects[i]->m_Type != 4) WriteBlock(out, db, summary, i);
    for (int i = 0; i < count; ++i)
        if (db.m_Objects[i] && db.m_Objects[i]->m_Type == 4) WriteBlock(out, db, summary, i);
    // Done on the whole text, because the header's format and the summary lines can bring in a
    // bare "\n".
    return ToCrLf(out);
}

bool WriteSummaryReport(const CString& projectFolder, C3DDatabase& db, ObjectSummary& summary,
                        const ReportMessageSink& onMessage)
{
    CString path;
    path.Format("%s/Summary.txt", projectFolder.GetString());
    const std::string bytes = BuildSummaryReport(db, summary);
    if (platform::WriteWholeFileAtomic(path.GetString(), bytes)) return true;
    if (onMessage) onMessage("Summary file Creation Failed.", 0);
    return false;
}

}  // namespace tessarin
