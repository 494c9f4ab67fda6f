// The path parameters and their settings, the profile commands, Auto Cut and
// the four scopes of Delete.
#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/CutPath.h"
#include "main/cam/WorkBench.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"

namespace {

// Metric and inch values live under separate keys, so changing units picks another stored set and
// converts nothing. The key strings are the link to saved settings: renaming one loses the user's
// value.
CString Key(const char* metric, const char* inch)
{
    return CString(g_bMetric ? metric : inch);
}

}  // namespace

// The second argument is the fallback for a missing key, which is why the lengths have one per
// unit system. The tab count and the climb flag have no unit and share one key.
void CWorkBench::LoadSettings()
{
    const bool mm = g_bMetric != 0;
    CProfileSettings& s = g_ProfileSettings;
    m_Depth = s.GetDouble(Key("WorkBenchDepthM", "WorkBenchDepthI"), mm ? 5.0 : 0.5);
    m_FinalPass = s.GetDouble(Key("WorkBenchFinalPassM", "WorkBenchFinalPassI"), 0.0);
    m_SafeZ = s.GetDouble(Key("WorkBenchSafeZM", "WorkBenchSafeZI"), mm ? 10.0 : 0.25);
    m_TabWidth = s.GetDouble(Key("WorkBenchTabsWidthM", "WorkBenchTabsWidth"), mm ? 2.0 : 0.125);
    m_TabHeight =
        s.GetDouble(Key("WorkBenchTabsHeightM", "WorkBenchTabsHeight"), mm ? 2.0 : 0.125);
    m_Tabs = s.GetInt("WorkBenchTabs", 4);
    m_bClimb = s.GetInt("WBClimb", 0) != 0;
    m_bSimRunning = false;
}

// The path commands call this first: it stops the simulation before paths change, then limits and
// stores the parameters that NewPath copies.
void CWorkBench::ApplySettings()
{
    StopSimulationQuietly();
    const double perPass = tessarin::CamToolState().m_DepthPerPass;
    // The limit comes before the saving, so the stored value is the limited one: a final pass of 3
    // with 2 per pass is stored as 2.
    if (m_FinalPass > perPass) {
        m_FinalPass = perPass;
        ShowViewMessage(" Final Pass changed to be less or equal to Depth per pass.", 0);
    }
    CProfileSettings& s = g_ProfileSettings;
    s.SetDouble(Key("WorkBenchDepthM", "WorkBenchDepthI"), m_Depth);
    s.SetDouble(Key("WorkBenchFinalPassM", "WorkBenchFinalPassI"), m_FinalPass);
    s.SetDouble(Key("WorkBenchSafeZM", "WorkBenchSafeZI"), m_SafeZ);
    s.SetDouble(Key("WorkBenchTabsWidthM", "WorkBenchTabsWidth"), m_TabWidth);
    s.SetDouble(Key("WorkBenchTabsHeightM", "WorkBenchTabsHeight"), m_TabHeight);
    s.SetInt("WorkBenchTabs", m_Tabs);
    s.SetInt("WBClimb", m_bClimb ? 1 : 0);
}

// Copies the current tool, the feeds and the bench parameters into a new path, so later changes to
// them leave this path's settings as they were. The caller owns the result until it hands it to
// Generate.
CCutPath* CWorkBench::NewPath(bool centreLine) const
{
    const tessarin::CncToolState& state = tessarin::CamToolState();
    const CTool& tool = state.m_CurrentTool;
    auto* path = new CCutPath;
    CutPathSettings& s = path->m_Settings;
    s.m_ToolNumber = tool.m_ToolNumber;
    s.m_Tabs = m_Tabs;
    // The tool diameter is added to the tab width except for a V bit working beside a profile.
    // Diameter 6 and width 2 give 8; the V bit gets 2, but 8 again on a centre line.
    s.m_TabLength = tool.m_ToolType == tessarin::kVBit && !centreLine
                        ? m_TabWidth
                        : tool.m_Diameter + m_TabWidth;
    s.m_TabHeight = m_TabHeight;
    s.m_Spindle = state.m_Spindle;
    s.m_FeedRate = state.m_Feed;
    s.m_PlungeRate = state.m_Plunge;
    s.m_DepthPerPass = state.m_DepthPerPass;
    s.m_ToolDiameter = tool.m_Diameter;
    s.m_bClimb = m_bClimb;
    s.m_Depth = m_Depth;
    s.m_FinalPass = m_FinalPass;
    s.m_SafeZ = m_SafeZ;
    // The centre line takes the tool's shape too, so the simulation finds the
    // tool it was cut with.
    s.m_ToolTaper = tool.m_Taper;
    s.m_BottomFlat = tool.m_BottomFlat;
    s.m_ToolType = tool.m_ToolType;
    return path;
}

// Takes ownership of path in either case: it goes to the item on success and is deleted on
// failure, so the caller must not touch it afterwards. Mode 0 offsets inside, 1 follows the
// outline and 2 offsets outside. A null or empty outline counts as failure.
bool CWorkBench::Generate(CBenchItem& item, CCutPath* path, int profile, int mode)
{
    CArray<GLPoint>* outline = item.ProfileOutline(profile);
    bool made = false;
    if (outline && outline->GetSize() > 0)
        made = mode == 1 ? path->MakeCenterlinePath(*outline)
                         : path->MakeOffsetPath(*outline, mode == 2);
    if (!made) {
        delete path;
        return false;
    }
    path->m_Settings.m_Profile = profile;
    item.m_Paths.Add(path);
    // The item's drawing list was built without the new path and has to be made again.
    item.InvalidatePathList();
    return true;
}

// Settings are applied before the item is checked, so they are stored even when no item is
// current.
void CWorkBench::AddProfilePath(int mode)
{
    ApplySettings();
    if (m_CurrentItem < 0 || m_CurrentItem >= m_Items.GetSize()) return;
    CBenchItem& item = *m_Items[m_CurrentItem];
    if (item.m_SelectedProfile != CBenchItem::kNoProfile)
        Generate(item, NewPath(mode == 1), item.m_SelectedProfile, mode);
    RedrawView(true);
}

void CWorkBench::AddOutsidePath()
{
    AddProfilePath(2);
}

void CWorkBench::AddInsidePath()
{
    AddProfilePath(0);
}

void CWorkBench::AddCenterlinePath()
{
    AddProfilePath(1);
}

void CWorkBench::AutoPath()
{
    CamServices& cam = GetCamServices();
    // The tool values are taken over before ApplySettings, which reads the depth per pass from the
    // tool state.
    if (cam.TakeToolValues) cam.TakeToolValues();
    ApplySettings();
    const int n = m_Items.GetSize();
    if (cam.ShowProgress) cam.ShowProgress(0, n);
    int cut = 0;
    for (int i = 0; i < n; ++i) {
        if (cam.ShowProgress) cam.ShowProgress(i, -1);
        CBenchItem& item = *m_Items[i];
        // m_pObject can be null, since TakeItems sets it so when the database does not find the
        // object.
        if (!item.m_bSelected || !item.m_pObject || !AutoCuttable(*item.m_pObject)) continue;
        ++cut;
        // Old paths go first, so running the command again replaces them and does not stack
        // duplicates.
        item.DeleteAllPaths(false);
        Generate(item, NewPath(false), CBenchItem::kShaftHole, 0);
        C3DObject& o = *item.m_pObject;
        // The walk ends at the first empty contour, even if others follow it.
        for (int k = 0; k < o.m_Contours.GetSize() && o.m_Contours.GetPolyline(k)->GetSize() > 0;
             ++k)
            Generate(item, NewPath(false), k, 0);
        // The outline comes last because cutting it frees the part from the stock; the holes and
        // inner contours are done while it is still held.
        Generate(item, NewPath(false), CBenchItem::kOutline, 2);
    }
    if (cam.ShowProgress) cam.ShowProgress(0, -1);
    CString text;
    text.Format("Autopath completed on %i objects", cut);
    ShowViewMessage(text, 0);
}

void CWorkBench::OnEngrave()
{
    ApplySettings();
    if (m_CurrentItem >= 0) ShowViewMessage("Engraving not released.", 0);
}

void CWorkBench::OnPocket()
{
    ApplySettings();
}

// A current item narrows the scope to that item, or to its selected profile if it has one. With no
// current item the command covers the whole bench or the selected items.
void CWorkBench::DeletePaths()
{
    // The simulation walks the paths: it must not hold one that goes.
    StopSimulationQuietly();
    // Must come before the deletion, so that the undo file still holds the paths.
    SaveUndo();
    if (m_CurrentItem >= 0 && m_CurrentItem < m_Items.GetSize()) {
        CBenchItem& item = *m_Items[m_CurrentItem];
        if (item.m_SelectedProfile == CBenchItem::kNoProfile) {
            if (AfxMessageBox("Delete all paths in this object?", MB_YESNO) == IDYES)
                item.DeleteAllPaths(false);
        } else if (AfxMessageBox("Delete all paths assigned to selected profile?", MB_YESNO) ==
                   IDYES) {
            item.DeletePathsOfProfile(item.m_SelectedProfile);
        }
        RedrawView(true);
        return;
    }
    // Stays true when no item is unselected, which includes an empty bench. It picks both the
    // wording of the question and the items that are cleared.
    bool all = true;
    for (int i = 0; i < m_Items.GetSize(); ++i) all = all && m_Items[i]->m_bSelected;
    const char* question =
        all ? "Delete all paths in All Objects?" : "Delete all paths in All Selected Object?";
    if (AfxMessageBox(question, MB_YESNO) == IDYES)
        for (int i = 0; i < m_Items.GetSize(); ++i)
            if (all || m_Items[i]->m_bSelected) m_Items[i]->DeleteAllPaths(false);
    RedrawView(true);
}
