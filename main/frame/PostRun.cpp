/*
 * Finds the available post definitions, offers them in a combo box and carries out a posting run
 * for both dialogs. A run goes in a fixed order: the definition is loaded into the post processor,
 * the caller's job runs with it, and the output is then opened if asked for. The last chosen
 * definition and the auto-open choice pass from one run to the next through the profile settings.
 */
#include "main/frame/PostRun.h"

#include <algorithm>
#include <filesystem>

#include "main/app/AppGlobals.h"
#include "main/cam/GCodePost.h"
#include "main/frame/ProEpiSetDlg.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Controls.h"

namespace tessarin {

namespace {

void AddNames(const CString& folder, std::vector<CString>& names)
{
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, so it simply adds no names.
    for (const auto& e : std::filesystem::directory_iterator(folder.GetString(), ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string file = e.path().filename().string();
        // The length test keeps size() - 4 from wrapping below zero. The match is case-sensitive:
        // "Mill.v2.pst" is listed as "Mill.v2", but "Mill.PST" is skipped.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".pst") != 0) continue;
        // The name is the file name cut at its last '.'.
        const CString name(file.substr(0, file.rfind('.')).c_str());
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
}

}  // namespace

std::vector<CString> PostDefinitionNames()
{
    std::vector<CString> names;
    AddNames(DataFolder(), names);
    AddNames(platform::JoinPath(platform::ResourceFolder(), "main"), names);
    // Directory iteration has no defined order, so the names are sorted after both folders are
    // read.
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return names;
}

void FillPostList(CComboBox& list)
{
    list.ResetContent();
    for (const CString& name : PostDefinitionNames()) list.AddString(name);
    const CString wanted = g_ProfileSettings.GetString("DefaultPost", "DefaultMill");
    int sel = list.GetCount() > 0 ? 0 : -1;
    // The texts are read back from the control because a sorting combo box may order them
    // differently from PostDefinitionNames, so a position in that vector would not be reliable.
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetLBText(i, text);
        if (text == wanted) sel = i;
    }
    list.SetCurSel(sel);
}

CString SelectedPostName(const CComboBox& list)
{
    CString name;
    // Without a selection the index is -1 and the name stays empty.
    if (list.GetCurSel() >= 0) list.GetLBText(list.GetCurSel(), name);
    return name;
}

void EditPostTexts(CWnd* parent, int kind)
{
    CProEpiSetDlg dlg(parent);
    // Set before DoModal, which returns only once the dialog is closed.
    dlg.m_ProgramKind = kind;
    dlg.DoModal();
}

void PostWithDefinition(CGCodePost& post, const CString& postName, bool autoOpen,
                        const std::function<bool()>& job)
{
    // Leaves before any setting is written, so the stored "DefaultPost" survives a run with no
    // definitions at all.
    if (postName.IsEmpty() && PostDefinitionNames().empty()) {
        CString text;
        text.Format("No post definition (.pst) to post with: none in %s or %s.",
                    DataFolder().GetString(),
                    platform::JoinPath(platform::ResourceFolder(), "main").GetString());
        AfxMessageBox(text, MB_OK);
        return;
    }
    g_ProfileSettings.SetString("DefaultPost", postName);
    if (!post.LoadPostFile(postName)) {
        ShowViewMessage("Error in Post file selection.", 0);
        return;
    }
    if (job()) ShowViewMessage("GCode written to " + post.m_OutputPath, 0);
    g_ProfileSettings.SetInt("AutoOpenGCode", autoOpen ? 1 : 0);
    if (autoOpen) OpenPostedFile(post);
}

void OpenPostedFile(const CGCodePost& post)
{
    if (post.m_OutputPath == "None") {
        AfxMessageBox("No file found to open..", MB_OK);
        return;
    }
    // There is no default case, so a result added to ShellResult would pass without a message
    // until it gets its own case.
    switch (platform::ShellOpenDocument(post.m_OutputPath)) {
        case platform::ShellResult::Opened:
            return;
        case platform::ShellResult::FileNotFound:
            AfxMessageBox("File not found for editing.", MB_OK);
            return;
        case platform::ShellResult::AccessDenied:
            AfxMessageBox("File Access denied for editing.", MB_OK);
            return;
        case platform::ShellResult::NoAssociation:
            AfxMessageBox("No program Associated with this file for editing.", MB_OK);
            return;
        case platform::ShellResult::Failed:
            AfxMessageBox("An error occured trying to edit the output.", MB_OK);
            return;
    }
}

}  // namespace tessarin
