// The two G-code jobs: every toolpath of the 3-axis bench, and the job path of
// the rotary bench, each wrapped in its prolog and epilog. A job checks its
// inputs before it asks for a file and writes the file whole or not at all.
#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/GCodePost.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench4.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/File.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"

namespace {

// Shows a passing text in the view, for failures once a job has reached the file stage; reasons
// found before that go through Refuse.
void Overlay(const CString& text)
{
    ShowViewMessage(text, 0);
}

// A job that cannot be posted: the reason in a message box, no file asked for.
void Refuse(const CString& text)
{
    platform::Prompts().Message(text, "GCode Post", MB_OK | MB_ICONEXCLAMATION);
}

// The service may be unset. The job then still gets a line in its place, a G-code comment in
// parentheses, so a reader of the file can see that no prolog was supplied. Epilog falls back the
// same way.
CString Prolog(bool fourth)
{
    if (auto f = GetCamServices().Prolog) return f(fourth);
    return "( No Prolog Set )\r\n";
}

CString Epilog(bool fourth)
{
    if (auto f = GetCamServices().Epilog) return f(fourth);
    return "(  No Epilog set )\r\n";
}

// Without a Home4th service the setting counts as 0, which lies inside the 0 to 3 that
// Post4thAxisJob accepts.
int Home4th()
{
    return GetCamServices().Home4th ? GetCamServices().Home4th() : 0;
}

}  // namespace

// Asks for the output file and, once one is chosen, puts the writer into its starting state. Both
// jobs call it after their checks and before their first write, because it empties m_Output. On
// false, path is left as the caller had it.
bool CGCodePost::ChooseOutput(CString& path)
{
    const CString ext = g_ProfileSettings.GetString("Postext", ".tap");
    platform::FileChoice choice;
    choice.open = false;
    // The chooser gets the extension without its dot but the name pattern with it: ".tap" gives
    // "tap" here and "*.tap" below. An empty setting is tested first, so ext[0] is not read from
    // an empty string.
    choice.defaultExt = ext.GetLength() > 0 && ext[0] == '.' ? ext.Mid(1) : ext;
    choice.initialName.Format("*%s", ext.GetString());
    choice.filter = "Tap Files(*.tap)|*.tap|Nc(*.nc)|*.nc|txt(*.txt)|*.txt||";
    choice.mustExist = false;
    choice.overwritePrompt = true;
    if (auto f = GetCamServices().ProjectFolder) choice.initialFolder = f();
    // Without a project the program goes into the data folder, never wherever
    // the chooser was last.
    if (choice.initialFolder.IsEmpty()) choice.initialFolder = tessarin::CamDataFolder();
    // Stays "None" through a cancelled chooser or a failed write; CommitOutput sets the real path
    // only after the file is on disk.
    m_OutputPath = "None";
    if (!platform::Prompts().ChooseFile(choice) || choice.path.IsEmpty()) {
        Overlay("GCode file creation failed.");
        Overlay("GCode failure.");
        return false;
    }
    path = choice.path;
    // Text, modal words and a pending spindle start left by an earlier job must not reach the new
    // program.
    m_Output.clear();
    ResetModalState();
    m_bSpindlePending = false;
    return true;
}

// Writes the collected text in one go. The buffer is emptied whether or not the write succeeds, so
// a failed job has to be posted again from the start.
bool CGCodePost::CommitOutput(const CString& path)
{
    const bool ok = platform::WriteWholeFileAtomic(path.GetString(), m_Output);
    m_Output.clear();
    if (!ok) {
        // The old file stays as it was; nothing half written replaces it.
        m_OutputPath = "None";
        Overlay("GCode output file open failure.");
        return false;
    }
    m_OutputPath = path;
    return true;
}

// Turns a stored move kind into the matching writer call: 0, 1 and 2 pass the target on, 3 and 4
// share the arc writer, and another kind writes nothing. Both job bodies send their moves through
// here.
void CGCodePost::WriteMove(int kind, double x, double y, double z, double a)
{
    switch (kind) {
        case 0:
            WriteFeedRate(x, y, z, a);
            break;
        case 1:
            WriteRapid(x, y, z, a);
            break;
        case 2:
            WriteFeed(x, y, z, a);
            break;
        case 3:
        case 4:
            WriteArc();
            break;
        default:
            break;
    }
}

// Checks the rates of every path on the bench before the chooser opens, so one bad path refuses
// the whole job. Only then is the program built in memory and committed.
bool CGCodePost::Post3AxisJob(CArray<CBenchItem*>& items)
{
    for (int i = 0; i < items.GetSize(); ++i) {
        const CBenchItem& item = *items[i];
        for (int k = 0; k < item.m_Paths.GetSize(); ++k) {
            const CutPathSettings& s = item.m_Paths[k]->m_Settings;
            // The test asks for good rates instead of looking for bad ones, so a NaN rate is
            // refused along with zero and negative ones.
            if (s.m_FeedRate > 0 && s.m_PlungeRate > 0) continue;
            CString text;
            text.Format(
                "A toolpath of object %s has a feed rate of %.2f and a plunge rate of %.2f: "
                "both must be above 0. No G-code written.",
                item.m_ObjectName.GetString(), s.m_FeedRate, s.m_PlungeRate);
            Refuse(text);
            return false;
        }
    }
    CString path;
    if (!ChooseOutput(path)) return false;
    WriteText(Prolog(false));
    WriteBenchBody(items);
    WriteSpindleOff();
    WriteText("M30 \n");
    WriteText(Epilog(false));
    return CommitOutput(path);
}

// Writes the objects in list order. Each one is approached at its first path's start and then
// handed to WriteProfile; objects without paths leave no trace in the program.
void CGCodePost::WriteBenchBody(CArray<CBenchItem*>& items)
{
    WriteComment("GCode Objects Begin.");
    for (int i = 0; i < items.GetSize(); ++i) {
        const CBenchItem& item = *items[i];
        if (item.m_Paths.GetSize() == 0) continue;
        CString text;
        text.Format("Object %s Begins", item.m_ObjectName.GetString());
        WriteComment(text);
        const GLPoint o = item.m_Position;
        const GLPoint s = item.m_FirstPathStart + o;
        CString line;
        // Z goes out on a line of its own before the X and Y travel, so the tool is at the start
        // height before it moves sideways.
        line.Format("G0 %s \n", Formatted(kZWord, s.z).GetString());
        WriteText(line);
        const double c = std::cos(item.m_Angle), sn = std::sin(item.m_Angle);
        // Turns the start point about the object's position, not about the bench origin. With
        // position (10, 0), a path start of (5, 0) and an angle of 90 degrees, s is (15, 0) and
        // the rapid goes to (10, 5).
        WriteRapid(o.x + (s.x - o.x) * c - (s.y - o.y) * sn,
                   o.y + (s.x - o.x) * sn + (s.y - o.y) * c, s.z, s.w);
        WriteProfile(items, i);
        text.Format("Object %s Ends", item.m_ObjectName.GetString());
        WriteComment(text);
    }
}

// Posts the paths of one object. For each it writes the describing comments, changes the tool if
// needed, sets placement and rates, goes to the first point by rapid, starts a pending spindle and
// then writes the moves.
void CGCodePost::WriteProfile(CArray<CBenchItem*>& items, int index)
{
    const CBenchItem& item = *items[index];
    for (int k = 0; k < item.m_Paths.GetSize(); ++k) {
        const CCutPath& path = *item.m_Paths[k];
        const CutPathSettings& s = path.m_Settings;
        static const char* const kKinds[] = {"Inside Profile", "Center Profile", "Outside Profile"};
        // The mode is range-checked because it indexes a table of three; a value outside 0 to 2
        // gets the fallback text.
        const char* kind = s.m_Mode >= 0 && s.m_Mode <= 2 ? kKinds[s.m_Mode] : "Unnown Operation";
        CString text;
        if (s.m_Profile == CBenchItem::kShaftHole)
            text.Format(" Shaft Hole path - %s", kind);
        else if (s.m_Profile == CBenchItem::kOutline)
            text.Format(" Outside Profile - %s", kind);
        else
            text.Format(" Inner Profile - %s ", kind);
        WriteComment(text);
        // The lookup only adds a comment with the tool's name. The tool change below uses the
        // number stored in the path, whether or not the table has a match.
        const int found = tessarin::CncToolState().FindMatchingTool(
            s.m_ToolNumber, s.m_ToolType, s.m_ToolTaper, s.m_ToolDiameter);
        if (found >= 0) {
            text.Format("Tool --: %s posted as T%d", g_ToolTable[found].m_Name.GetString(),
                        s.m_ToolNumber);
            WriteComment(text);
        }
        // The spindle is stopped before the change, and its restart is only noted here. It is
        // written after the rapid to the first point, when this path's speed has been set.
        if (s.m_ToolNumber != m_CurrentTool) {
            WriteSpindleOff();
            WriteToolChange(s.m_ToolNumber);
            m_bSpindlePending = true;
        }
        if (path.m_Points.GetSize() == 0) {
            // The spindle stays pending: the next path with points starts it.
            WriteComment(" Error .. Toolpath for this profile Empty. ");
            continue;
        }
        // Placement, rates and speed travel through members, since the transform and write calls
        // below take only points or coordinates. They have to be set before the first of those
        // calls.
        m_Rotation = item.m_Angle;
        m_Translation = item.m_Position;
        m_FeedRate = s.m_FeedRate;
        m_PlungeRate = s.m_PlungeRate;
        m_Spindle = s.m_Spindle;
        const GLPoint first = TransformPoint(path.GetFirstPoint());
        WriteRapid(first.x, first.y, first.z, first.w);
        if (m_bSpindlePending) {
            WriteSpindleOn(static_cast<int>(m_Spindle));
            m_bSpindlePending = false;
        }
        for (int i = 0; i < path.m_Points.GetSize(); ++i) {
            const CutPoint& c = path.m_Points[i];
            const GLPoint p = TransformPoint(c.m_Position);
            WriteMove(c.m_Kind, p.x, p.y, p.z, p.w);
        }
        const GLPoint last = TransformPoint(path.GetLastPoint());
        WriteRapid(last.x, last.y, last.z, last.w);
    }
}

namespace {

// Indexed by the operation number in m_Aux.x, the same number that indexes m_OpTools, so the order
// must stay in step with it.
const char* const kOperationNames[4] = {"Shaped cutter", "Tangential shaving", "Root clearing",
                                        "Root walls"};

}  // namespace

// Validates the axis setting, the presence of a path, the tool index of every move and the rates
// of each operation in use, all before the chooser opens. Write4thAxisBody relies on this when it
// indexes g_ToolTable without a check.
bool CGCodePost::Post4thAxisJob(CWorkBench4& bench)
{
    const int home = Home4th();
    CString text;
    if (home < 0 || home > 3) {
        text.Format(
            "The setting Home4th is %d; it must be 0 to 3 to place the rotary axis. "
            "No G-code written.",
            home);
        Refuse(text);
        return false;
    }
    if (bench.m_JobPath.GetSize() == 0) {
        Refuse("No Toolpaths exist to post.");
        return false;
    }
    bool checked[4] = {false, false, false, false};
    for (int i = 0; i < bench.m_JobPath.GetSize(); ++i) {
        const CToothPassMove& m = bench.m_JobPath[i];
        const double index = m.m_Aux.w;
        // The index is stored as a double, so it must be in range and whole. With ten tools, 9
        // passes while 10 and 2.5 are refused; the negated range test refuses NaN too.
        if (!(index >= 0 && index < g_ToolTable.GetSize()) || index != std::floor(index)) {
            text.Format(
                "Move %d of the job path names tool-table entry %g, which the tool table "
                "does not hold. No G-code written.",
                i + 1, index);
            Refuse(text);
            return false;
        }
        const int op = static_cast<int>(m.m_Aux.x);
        // Each operation's tool is checked once, at its first move. Numbers that are fractional or
        // outside 0 to 3 are passed over, as they name no entry of m_OpTools.
        if (op < 0 || op > 3 || op != m.m_Aux.x || checked[op]) continue;
        checked[op] = true;
        const CTool& t = bench.m_OpTools[op];
        if (t.m_FeedRate > 0 && t.m_PlungeRate > 0) continue;
        text.Format(
            "The %s operation's tool %s has a feed rate of %.2f and a plunge rate of %.2f: "
            "both must be above 0. No G-code written.",
            kOperationNames[op], t.m_Name.GetString(), t.m_FeedRate, t.m_PlungeRate);
        Refuse(text);
        return false;
    }
    CString path;
    if (!ChooseOutput(path)) return false;
    // A 3-axis job leaves its last object's angle and position in these members; the rotary job
    // starts without them.
    m_Rotation = 0;
    m_Translation = GLPoint(0, 0, 0, 0);
    WriteText(Prolog(true));
    Write4thAxisBody(bench);
    WriteText(Epilog(true));
    WriteText("M30 \n");
    return CommitOutput(path);
}

// Writes a heading of comments, then the job path in order, with a tool change wherever the
// tool-table index changes. Needs m_pStock when the bench has no item or the item has no object,
// since the blank's radius then comes from it.
void CGCodePost::Write4thAxisBody(CWorkBench4& bench)
{
    const C3DObject* obj = bench.m_pItem ? bench.m_pItem->m_pObject : nullptr;
    const CString name = bench.m_pItem ? bench.m_pItem->m_ObjectName : CString();
    const double radius = obj ? obj->m_TipRadius : bench.m_pStock->m_TipRadius;
    CString text;
    WriteComment("Tessarin 2.0 GCode Begins.");
    text.Format("Object %s ", name.GetString());
    WriteComment(text);
    // Counts one rotation plus one for each of flags 1 and 2 that is set: both set give 3, neither
    // gives 1.
    const int turns = 1 + (bench.m_TurnFlags[1] != 0) + (bench.m_TurnFlags[2] != 0);
    text.Format("Job will comprise %d rotations of the rotary axis. ", turns);
    WriteComment(text);
    WriteComment("Tools Used: ");
    struct ToolLine {
        int op;
        const char* format;
    };
    // Each format must take the tool's name and then its number. Operations with an empty pass
    // list are left out of the heading.
    static const ToolLine kToolLines[] = {
        {CWorkBench4::kShapedCutter, "Flypath: %s Tool #%d "},
        {CWorkBench4::kRooting, "Rooting: %s Tool #%d "},
        {CWorkBench4::kRootWalls, "Wall Straightening: %s Tool #%d "},
        {CWorkBench4::kTangential, "Tangential Shave: %s Tool #%d "},
    };
    for (const ToolLine& l : kToolLines) {
        if (bench.m_PassLists[l.op].GetSize() == 0) continue;
        const CTool& t = bench.m_OpTools[l.op];
        text.Format(l.format, t.m_Name.GetString(), t.m_ToolNumber);
        WriteComment(text);
    }
    WriteComment("Blank size for this gear : ");
    text.Format("Diam: %.4f Thickness: %.3f", radius * 2, bench.m_Depth);
    WriteComment(text);
    m_LastOperationComment = -1;

    const CArray<CToothPassMove>& job = bench.m_JobPath;
    if (job.GetSize() == 0) return;
    int op = static_cast<int>(job[0].m_Aux.x);
    if (op < 0 || op > 3) {
        WriteComment("Tool selection failure, please report");
        return;
    }
    int slot = op;
    // Feed, plunge and speed come from the operation's tool, while the name and number of this
    // first change come from the table entry that the first move names.
    const CTool* tool = &bench.m_OpTools[slot];
    m_FeedRate = tool->m_FeedRate;
    m_PlungeRate = tool->m_PlungeRate;
    m_Spindle = tool->m_SpindleSpeed;
    m_CurrentToolIndex = static_cast<int>(job[0].m_Aux.w);
    const CTool& entry = g_ToolTable[m_CurrentToolIndex];
    m_bSlitSaw = entry.m_ToolType == tessarin::kSlitSaw;
    if (m_bSlitSaw) WriteComment("SlitSaw Posting. Zero to side of blank. ");
    WriteOperationComment(op);
    text.Format("Tool change to %s", entry.m_Name.GetString());
    WriteComment(text);
    WriteToolChange(entry.m_ToolNumber);
    WriteSpindleOn(static_cast<int>(m_Spindle));

    for (int i = 0; i < job.GetSize(); ++i) {
        const CToothPassMove& m = job[i];
        const int recordOp = static_cast<int>(m.m_Aux.x);
        const int index = static_cast<int>(m.m_Aux.w);
        // The table index decides, not the operation: two operations that name the same entry run
        // on without a tool change.
        const bool change = index != m_CurrentToolIndex;
        // An operation number outside 0 to 3 keeps the previous slot, so m_OpTools is not indexed
        // out of range.
        if (change && recordOp >= 0 && recordOp <= 3) slot = recordOp;
        // A move is placed by the tool that makes it, also the first move after
        // a change to or from a slit saw.
        const bool slitSaw =
            change ? bench.m_OpTools[slot].m_ToolType == tessarin::kSlitSaw : m_bSlitSaw;
        GLPoint p = m.m_Position;
        // For example (1, 2, 3) becomes (1, -3, 2). This comes before MapRotaryAxis, which then
        // works on the turned point.
        if (slitSaw) p = GLPoint(p.x, -p.z, p.y, p.w);  // -90 degrees about -X
        MapRotaryAxis(p);
        WriteOperationComment(recordOp);
        // Radians to degrees: 1.5708 becomes 90. The angle is read from the stored move, so the
        // mapping of p above does not alter it.
        const double a = m.m_Position.w * 57.29577950924861;
        if (change) {
            // The old tool is stopped first, and the new rates and speed are in place before the
            // spindle starts and the move is written. Storing the index here keeps the next move
            // with this tool from changing again.
            WriteSpindleOff();
            m_CurrentToolIndex = index;
            tool = &bench.m_OpTools[slot];
            m_FeedRate = tool->m_FeedRate;
            m_PlungeRate = tool->m_PlungeRate;
            m_Spindle = tool->m_SpindleSpeed;
            m_bSlitSaw = slitSaw;
            if (m_bSlitSaw) WriteComment("SlitSaw Tool in use. Zero to side of blank. ");
            text.Format("Tool change to %s : Diam: %.4f", tool->m_Name.GetString(),
                        tool->m_Diameter);
            WriteComment(text);
            WriteToolChange(tool->m_ToolNumber);
            WriteSpindleOn(static_cast<int>(m_Spindle));
        }
        WriteMove(m.m_Kind, p.x, p.y, p.z, a);
    }
    WriteSpindleOff();
    WriteComment("Object Ends");
}
