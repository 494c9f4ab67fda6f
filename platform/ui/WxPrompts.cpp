/*
 * Answers message, file, folder and colour prompts with modal wx dialogs, turning Win32-style
 * flags, filters and colours into wx's and the results back. Each call blocks until the user
 * closes the dialog. The Choose methods return false on anything but OK and then leave the
 * caller's value untouched; on OK they write the choice into that same argument. Wx and Str carry
 * text across as UTF-8.
 */
#include "platform/ui/WxPrompts.h"

#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "platform/core/Paths.h"

namespace platform {

namespace {
wxString Wx(const CString& s)
{
    return wxString::FromUTF8(s.GetString());
}
CString Str(const wxString& s)
{
    return CString(std::string(s.utf8_str()));
}

// "STL Files(*.stl)|*.stl||" -> wx's "STL Files(*.stl)|*.stl"
wxString WxFilter(const CString& filter)
{
    wxString out;
    for (auto& e : ParseFilter(filter)) {
        if (!out.empty()) out += "|";
        wxString pats;
        for (auto& p : e.patterns) pats += (pats.empty() ? "" : ";") + Wx(p);
        out += Wx(e.label) + "|" + pats;
    }
    // A filter that yields no entry still has to give wx a label and a pattern, so one for "*.*"
    // stands in.
    return out.empty() ? wxString("*.*|*.*") : out;
}
}  // namespace

int WxPrompts::Message(const CString& text, const CString& caption, UINT type)
{
    long style = 0;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            style = wxOK | wxCANCEL;
            break;
        case MB_YESNO:
            style = wxYES_NO;
            break;
        case MB_YESNOCANCEL:
            style = wxYES_NO | wxCANCEL;
            break;
        case MB_RETRYCANCEL:
            // The style flags used here include no retry button: OK plays the part, gets its label
            // changed below, and is turned into IDRETRY at the end.
            style = wxOK | wxCANCEL;
            break;
        default:
            style = wxOK;
            break;
    }
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            style |= wxICON_ERROR;
            break;
        case MB_ICONQUESTION:
            style |= wxICON_QUESTION;
            break;
        case MB_ICONWARNING:
            style |= wxICON_WARNING;
            break;
        case MB_ICONINFORMATION:
            style |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    if ((type & 0xF00) == MB_DEFBUTTON2) style |= wxNO_DEFAULT;
    wxMessageDialog dlg(nullptr, Wx(text), Wx(caption.IsEmpty() ? m_appName : caption), style);
    if ((type & MB_TYPEMASK) == MB_RETRYCANCEL) dlg.SetOKCancelLabels("Retry", "Cancel");
    switch (dlg.ShowModal()) {
        case wxID_YES:
            return IDYES;
        case wxID_NO:
            return IDNO;
        case wxID_CANCEL:
            return IDCANCEL;
        default:
            // What remains is the OK button, which stands for Retry in a retry box.
            return (type & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK;
    }
}

bool WxPrompts::ChooseFile(FileChoice& c)
{
    long style = c.open ? wxFD_OPEN : wxFD_SAVE;
    if (c.open && c.mustExist) style |= wxFD_FILE_MUST_EXIST;
    if (!c.open && c.overwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
    if (c.multiSelect) style |= wxFD_MULTIPLE;
    CString folder = c.initialFolder, name = c.initialName;
    // A name may arrive as a whole path, such as "/jobs/part.stl". With no folder given it is
    // split, so that the dialog opens there; a folder given by the caller takes precedence and the
    // name stays as it is.
    if (folder.IsEmpty() && name.Find('/') >= 0) {
        folder = FolderOf(name);
        name = FileNameOf(name);
    }
    // A pattern such as "*.tap" is the filter's business: in the name box it
    // would be taken as the name to save under.
    if (name.FindOneOf("*?") >= 0) name.Empty();
    wxFileDialog dlg(nullptr,
                     Wx(c.title.IsEmpty() ? CString(c.open ? "Open" : "Save As") : c.title),
                     Wx(folder), Wx(name), WxFilter(c.filter), style);
    // FileChoice counts filters from 1 and wx from 0: an index of 2 selects wx's 1 and comes back
    // as 2. An index of 0 is held at the first filter.
    dlg.SetFilterIndex(std::max(0, c.filterIndex - 1));
    if (dlg.ShowModal() != wxID_OK) return false;
    c.filterIndex = dlg.GetFilterIndex() + 1;
    c.paths.clear();
    if (c.multiSelect) {
        wxArrayString all;
        dlg.GetPaths(all);
        for (auto& p : all) c.paths.push_back(Str(p));
    }
    c.path = Str(dlg.GetPath());
    if (!c.open) c.path = ApplyDefaultExtension(c.path, c);
    // A single choice is listed too, so after success paths holds at least one entry and callers
    // can read it in either mode.
    if (c.paths.empty()) c.paths.push_back(c.path);
    return true;
}

bool WxPrompts::ChooseFolder(const CString& title, CString& folder)
{
    // The folder passed in is where the dialog starts.
    wxDirDialog dlg(nullptr, Wx(title), Wx(folder));
    if (dlg.ShowModal() != wxID_OK) return false;
    folder = Str(dlg.GetPath());
    return true;
}

bool WxPrompts::ChooseColor(COLORREF& color)
{
    wxColourData data;
    data.SetColour(wxColour(GetRValue(color), GetGValue(color), GetBValue(color)));
    wxColourDialog dlg(nullptr, &data);
    if (dlg.ShowModal() != wxID_OK) return false;
    wxColour c = dlg.GetColourData().GetColour();
    // Only red, green and blue make the trip; RGB leaves the top byte zero, whatever the old value
    // held there.
    color = RGB(c.Red(), c.Green(), c.Blue());
    return true;
}

}  // namespace platform
