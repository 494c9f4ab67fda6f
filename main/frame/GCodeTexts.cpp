/*
 * Fills four global texts, each on its own: one may come from the user's folder while another is
 * the shipped default or a fixed comment.
 */
#include "main/frame/GCodeTexts.h"

#include "platform/core/File.h"
#include "platform/core/Paths.h"

CString g_Prolog2D;
CString g_Epilog2D;
CString g_Prolog4th;
CString g_Epilog4th;

namespace tessarin {

bool ReadGCodeText(const CString& path, CString& text)
{
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText)) return false;
    // Emptied only after the file is open, so a failed attempt leaves the text alone. An empty
    // file still counts as read: the text stays empty and no placeholder replaces it.
    text.Empty();
    CString line;
    while (file.ReadString(line)) {
        line.Replace('\r', ' ');
        line.Replace('\n', ' ');
        text += line + "\r\n";
    }
    file.Close();
    return true;
}

void LoadGCodeTexts(const CString& dataFolder, const CString& resourceFolder)
{
    struct Entry {
        CString* global;
        const char* file;
        const char* placeholder;
    };
    const Entry entries[] = {
        {&g_Prolog2D, "Prolog2D.txt", "( No Prolog Set )"},
        {&g_Epilog2D, "Epilog2D.txt", "(  No Epilog set )"},
        {&g_Prolog4th, "Prolog4th.txt", "( No Prolog Set )"},
        {&g_Epilog4th, "Epilog4th.txt", "(  No Epilog set )"},
    };
    for (const Entry& e : entries) {
        if (!dataFolder.IsEmpty() &&
            ReadGCodeText(platform::JoinPath(dataFolder, e.file), *e.global))
            continue;
        if (!resourceFolder.IsEmpty() &&
            ReadGCodeText(platform::JoinPath(resourceFolder, e.file), *e.global))
            continue;
        *e.global = e.placeholder;
    }
}

}  // namespace tessarin
