// The view's start-up: its options from "Settings", the timers, the recovery
// copy a crash left, the project's size.
#include <sys/stat.h>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"
#include "platform/core/CrashFilter.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"

// InstallCrashReport sets this flag. OnInitialUpdate clears it before it asks, so a later start-up
// of the view in the same run does not put the question again.
bool CPlumoView::s_bLastRunCrashed = false;
const char* const CPlumoView::kRecoveryQuestion =
    "Zarn did not end normally. Open the autosaved drawing?";

namespace {

// A stored value that is no number reads as the default, not as 0.
double ReadDouble(const char* key, double def)
{
    const CString text = g_ProfileSettings.GetString(key, CString());
    double v = def;
    if (text.IsEmpty() || !platform::ParseWholeDouble(
                              std::string_view(text, static_cast<size_t>(text.GetLength())), v))
        return def;
    return v;
}

int ReadInt(const char* key, int def)
{
    const double v = ReadDouble(key, def);
    // Truncating and comparing lets whole numbers through alone: a stored "2.5" becomes 2, differs
    // from 2.5 and so gives the default.
    if (v != static_cast<double>(static_cast<int>(v))) return def;
    return static_cast<int>(v);
}

bool ReadOnlyOne(const char* key, int def)
{
    // A stored 2 reads as off here, whereas ReadNotZero takes it as on. A missing or unreadable
    // text leaves the choice to def.
    return ReadInt(key, def) == 1;
}

bool ReadNotZero(const char* key, int def)
{
    return ReadInt(key, def) != 0;
}

// The crash note of this run; static storage, so the handler can keep it.
char g_notePath[4096];

}  // namespace

void CPlumoView::ReadSettings()
{
    tipMode = ReadInt("AngleIncAbs", 1);
    gridSnapIndex = ReadInt("XYSnapSelection", 0);
    // The index selects one of the five entries of SnapsMM or SnapsIN. Anything outside 0 to 4
    // falls back to 0, which SnapToGrid treats as no grid.
    if (gridSnapIndex < 0 || gridSnapIndex > 4) gridSnapIndex = 0;
    showGrid = ReadOnlyOne("DoGrid", 0);
    nodeEditing = ReadOnlyOne("NodeEdit", 0);
    autoJoinBeziers = ReadOnlyOne("AutoBezier", 1);
    bezierConvert = ReadOnlyOne("BezierConvert", 0);
    snapToIntersections = ReadOnlyOne("SnapToIntersections", 1);
    arcsInOffsets = ReadOnlyOne("ArcsinOffsets", 1);
    angleSnap = ReadDouble("AngleSnap", 5.0);
    allowArcTolerance = ReadDouble("AllowArcTol", 0.05);
    polyArc = ReadOnlyOne("PolyArc", 1);
    polyPercent = ReadDouble("PolyPer", 50.0);
    allowArcs = ReadNotZero("AllowArcs", 1);
    allowBeziers = ReadNotZero("AllowBeziers", 1);
    polyArcTolerance = ReadDouble("PolyArcTolerance", 0.001);
    // Defaults for the grid steps, one table for each unit. Entry 0 belongs to index 0, which
    // SnapToGrid turns away before it reads a step.
    static const double mm[5] = {0.0, 0.1, 0.25, 0.5, 1.0};
    static const double in[5] = {0.0, 0.01, 0.1, 0.25, 0.5};
    for (int i = 0; i < 5; ++i) {
        CString key;
        key.Format("SnapsMM%i", i);
        SnapsMM[i] = ReadDouble(key, mm[i]);
        key.Format("SnapsIN%i", i);
        SnapsIN[i] = ReadDouble(key, in[i]);
    }
}

void CPlumoView::SetTipMode(int mode)
{
    tipMode = mode;
    g_ProfileSettings.SetInt("AngleIncAbs", mode);
}

void CPlumoView::SetSnapMode(int index)
{
    // The index is taken as it comes: SnapToGrid ignores values outside 1 to 4, and ReadSettings
    // puts a stored one outside 0 to 4 back to 0.
    gridSnapIndex = index;
    g_ProfileSettings.SetInt("XYSnapSelection", index);
}

void CPlumoView::OnInitialUpdate()
{
    rubberBand = false;
    hideReferencePoints = false;
    ReadSettings();
    if (m_pHost) {
        m_pHost->StartTimer(1, 10);
        // Timer 2 fires every 300000 ms, that is five minutes, and drives Autosave. Timer 3 ages
        // the overlay's messages ten times a second.
        m_pHost->StartTimer(2, 300000);
        m_pHost->StartTimer(3, 100);
    }
    g_PlumoTraceCode = 111;
    // A drawing taken back from the recovery copy brings its own project
    // box: the project dialog would only set it over.
    bool recovered = false;
    if (s_bLastRunCrashed) {
        s_bLastRunCrashed = false;
        recovered = OfferRecovery();
    }
    // A refused question, an absent copy and a failed restore all arrive here with recovered
    // false, so the project settings are still asked for.
    if (!recovered && g_pPlumoDoc) g_pPlumoDoc->AskProjectSettings();
    ShowStatusMessage("Initializing complete.");
}

bool CPlumoView::OfferRecovery()
{
    if (!g_pPlumoDoc || !platform::FileExists(CPlumoDoc::RecoveryFilePath())) return false;
    if (AfxMessageBox(kRecoveryQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    return g_pPlumoDoc->RestoreRecoveryFile() != FALSE;
}

CString CPlumoView::CrashNotePath()
{
    return platform::JoinPath(g_PlumoWorkFolder, "zarn-crash.txt");
}

bool CPlumoView::LastRunCrashed()
{
    struct stat st {};
    // The note stays empty unless the handler wrote into it.
    return stat(CrashNotePath(), &st) == 0 && st.st_size > 0;
}

void CPlumoView::InstallCrashReport()
{
    const CString path = CrashNotePath();
    // The old note is examined before the filter below is given the same path. OnInitialUpdate has
    // to run after this, or it finds the flag still false.
    s_bLastRunCrashed = LastRunCrashed();
    platform::CreateFolders(g_PlumoWorkFolder);
    std::snprintf(g_notePath, sizeof g_notePath, "%s", path.GetString());
    platform::InstallCrashFilter("Zarn", &g_PlumoTraceCode, 2, g_notePath);
}

void CPlumoView::EndCrashReport()
{
    // An empty path means that no filter was installed or that it has been ended already, so a
    // second call does nothing.
    if (g_notePath[0]) platform::EndCrashFilter(g_notePath);
    g_notePath[0] = '\0';
}
