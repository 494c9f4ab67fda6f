#pragma once
// What the two posting dialogs share: the list of post definitions, and
// posting with a chosen definition and opening the written file.
#include <functional>
#include <vector>

#include "platform/core/String.h"

class CComboBox;
class CGCodePost;
class CWnd;

namespace tessarin {

// Why Post does nothing on a bench without toolpaths.
inline constexpr const char* kNoToolpathToPost =
    "Nothing to post: no object on the bench has a toolpath. Make one with the "
    "\"Output Options\" buttons first.";

// The names of the post definitions: the data folder's and the shipped ones
// (an equal name is one entry), sorted.
std::vector<CString> PostDefinitionNames();
// Fills the post list and selects "DefaultPost" (the last equal entry), else
// the first entry.
void FillPostList(CComboBox& list);
// "DefaultPost" stored; the definition loaded into the post processor ("Error
// in Post file selection." when it cannot be read, and a message naming the
// folders searched when no definition was chosen); the job run and, when it
// wrote its file, the file's place in the view's message line; "AutoOpenGCode"
// stored and, when set, the written file opened in its editor.
void PostWithDefinition(CGCodePost& post, const CString& postName, bool autoOpen,
                        const std::function<bool()>& job);
// The post list's selected name; "" with none.
CString SelectedPostName(const CComboBox& list);
// "Edit Prolog/Epilog text" on the texts of 2.5D (kind 0) or 4th-axis (1) programs.
void EditPostTexts(CWnd* parent, int kind);
// Opens the post processor's last output in its editor, or says why not.
void OpenPostedFile(const CGCodePost& post);

}  // namespace tessarin
