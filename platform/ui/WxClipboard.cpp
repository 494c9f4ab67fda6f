/*
 * Moves UTF-8 text between the program's strings and the wx clipboard. Both calls work through a
 * scoped guard that closes what it opened, so no early return leaves the clipboard open.
 */
#include "platform/ui/WxClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace platform {

namespace {
// Opens the clipboard on one source and restores the other on leaving.
class OpenClipboard {
public:
    explicit OpenClipboard(bool primary) : m_primary(primary)
    {
        // Chosen before opening, so that the reads that follow go to this selection.
        wxTheClipboard->UsePrimarySelection(primary);
        m_open = wxTheClipboard->Open();
    }
    ~OpenClipboard()
    {
        if (m_open) wxTheClipboard->Close();
        if (m_primary) wxTheClipboard->UsePrimarySelection(false);
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    bool IsOpen() const { return m_open; }

private:
    bool m_primary;
    bool m_open = false;
};
}  // namespace

bool WxClipboard::GetText(CString& text, bool primary)
{
    if (!wxTheClipboard) return false;
    OpenClipboard clip(primary);
    if (!clip.IsOpen() || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return false;
    wxTextDataObject data;
    // On failure the caller's text is left as it was.
    if (!wxTheClipboard->GetData(data)) return false;
    text = CString(std::string(data.GetText().utf8_str()));
    return true;
}

bool WxClipboard::SetText(const CString& text)
{
    if (!wxTheClipboard) return false;
    OpenClipboard clip(false);
    if (!clip.IsOpen()) return false;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    return wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.GetString())));
}

}  // namespace platform
