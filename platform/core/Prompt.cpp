/*
 * Sends message boxes and choosers to the installed service, or to a built-in one that never waits
 * for a user. AfxMessageBox gets the service from Prompts and calls its Message. ScriptedPrompts
 * puts itself in that place while it lives, answers from its queues and records what it was asked.
 * ParseFilter splits a chooser's filter text, and ApplyDefaultExtension uses the result to
 * complete a name typed for saving.
 */
#include "platform/core/Prompt.h"

#include <strings.h>
#include <atomic>
#include <cstdio>

#include "platform/core/Paths.h"

namespace platform {

namespace {
class DefaultPrompts : public PromptService {
public:
    int Message(const CString& text, const CString& caption, UINT type) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.GetString(), text.GetString());
        return DefaultAnswer(type);
    }
    // False is the answer for a cancelled chooser, and the caller's data stays untouched.
    bool ChooseFile(FileChoice&) override { return false; }
    bool ChooseFolder(const CString&, CString&) override { return false; }
    bool ChooseColor(COLORREF&) override { return false; }
};

DefaultPrompts g_default;
// A borrowed pointer: whoever installs a service must keep it alive until another takes its place.
// Null selects g_default.
std::atomic<PromptService*> g_service{nullptr};

bool Glob(const char* p, const char* s)
{
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            // The rest of the pattern is tried against each tail of the name, the empty one too,
            // so "a*" matches "a". For "*.stl" and "a.b.stl" the tail ".b.stl" fails and ".stl"
            // fits.
            for (const char* t = s;; ++t) {
                if (Glob(p + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s) return false;
        // tolower is undefined for negative values, so plain chars are cast first.
        if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) !=
                             std::tolower(static_cast<unsigned char>(*s)))
            return false;
    }
    // With the pattern used up the name must be too: "*.st" does not match "a.stl".
    return !*s;
}
}  // namespace

PromptService& Prompts()
{
    PromptService* s = g_service.load();
    return s ? *s : g_default;
}

PromptService* SetPromptService(PromptService* service)
{
    return g_service.exchange(service);
}

int DefaultAnswer(UINT type)
{
    // Bits 8 to 11 count the default button from 0: 0x100 gives 1, the second button, which for
    // MB_YESNO is IDNO.
    int button = static_cast<int>((type >> 8) & 0xF);  // MB_DEFBUTTONn
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return button == 1 ? IDCANCEL : IDOK;
        case MB_YESNO:
            return button == 1 ? IDNO : IDYES;
        case MB_YESNOCANCEL:
            return button == 1 ? IDNO : (button == 2 ? IDCANCEL : IDYES);
        case MB_RETRYCANCEL:
            return button == 1 ? IDCANCEL : IDRETRY;
        case MB_ABORTRETRYIGNORE:
            return button == 1 ? IDRETRY : (button == 2 ? IDIGNORE : IDABORT);
        default:
            return IDOK;
    }
}

std::vector<FilterEntry> ParseFilter(const CString& filter)
{
    std::vector<FilterEntry> out;
    std::vector<CString> parts;
    CString cur;
    for (int i = 0; i < filter.GetLength(); ++i) {
        if (filter[i] == '|') {
            parts.push_back(cur);
            cur.Empty();
        } else {
            cur += filter[i];
        }
    }
    // "A|*.a||" gives the parts "A", "*.a" and an empty one; the empty rest after the last bar is
    // not added. A filter without closing bars keeps its last pattern through this line.
    if (!cur.IsEmpty()) parts.push_back(cur);
    // Parts are read in pairs, so a label without a pattern part is dropped, and an empty label
    // ends the list.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty()) break;
        FilterEntry e;
        e.label = parts[i];
        int start = 0;
        // The loop relies on Tokenize making start negative once no token is left.
        for (CString p = parts[i + 1].Tokenize(";", start); start >= 0;
             p = parts[i + 1].Tokenize(";", start))
            if (!p.Trim().IsEmpty()) e.patterns.push_back(p);
        out.push_back(std::move(e));
    }
    return out;
}

bool MatchesPattern(const CString& fileName, const CString& pattern)
{
    return Glob(pattern.GetString(), FileNameOf(fileName).GetString());
}

CString ApplyDefaultExtension(const CString& path, const FileChoice& choice)
{
    // A name that already has an extension keeps it, even if the chosen filter names another.
    if (path.IsEmpty() || !ExtensionOf(path).IsEmpty()) return path;
    auto filters = ParseFilter(choice.filter);
    int idx = choice.filterIndex - 1;
    if (idx >= 0 && idx < static_cast<int>(filters.size()) && !filters[idx].patterns.empty()) {
        CString p = filters[idx].patterns[0];
        // Only a plain "*.ext" tells an extension: "*.stl" adds ".stl", while "*.*" or "*.st?"
        // fall through to defaultExt.
        if (p.Left(2) == "*." && p.Find('*', 2) < 0 && p.Find('?') < 0) return path + p.Mid(1);
    }
    if (!choice.defaultExt.IsEmpty())
        return path + (choice.defaultExt[0] == '.' ? choice.defaultExt : "." + choice.defaultExt);
    return path;
}

ScriptedPrompts::ScriptedPrompts() : m_previous(SetPromptService(this)) {}

ScriptedPrompts::~ScriptedPrompts()
{
    // Scripts may be nested, but must end in reverse order, or a service already destroyed could
    // be put back.
    SetPromptService(m_previous);
}

int ScriptedPrompts::Message(const CString& text, const CString& caption, UINT type)
{
    int a = DefaultAnswer(type);
    if (!m_answers.empty()) {
        // A queued answer is not checked against the buttons of type; the record below holds the
        // answer really given.
        a = m_answers.front();
        m_answers.pop_front();
    }
    m_shown.push_back({text, caption, type, a});
    return a;
}

bool ScriptedPrompts::ChooseFile(FileChoice& choice)
{
    // Recorded before any result is filled in, so the list shows the request as it came, cancelled
    // ones included.
    m_fileRequests.push_back(choice);
    if (m_files.empty()) return false;
    std::vector<CString> picked = m_files.front();
    m_files.pop_front();
    // An empty path is the queued form of a cancel; it has used up its place in the queue by now.
    if (picked.empty() || picked.front().IsEmpty()) return false;
    if (!choice.multiSelect) picked.resize(1);
    choice.path = choice.open ? picked.front() : ApplyDefaultExtension(picked.front(), choice);
    // Saving may have added an extension, so the first entry is rewritten to agree with path.
    picked.front() = choice.path;
    choice.paths = picked;
    return true;
}

bool ScriptedPrompts::ChooseFolder(const CString&, CString& folder)
{
    if (m_folders.empty()) return false;
    folder = m_folders.front();
    m_folders.pop_front();
    // A queued empty folder means cancel, but the caller's folder has been overwritten with it.
    return !folder.IsEmpty();
}

bool ScriptedPrompts::ChooseColor(COLORREF& color)
{
    if (m_colors.empty()) return false;
    color = m_colors.front();
    m_colors.pop_front();
    return true;
}

std::vector<CString> ScriptedPrompts::Texts() const
{
    std::vector<CString> t;
    for (auto& s : m_shown) t.push_back(s.text);
    return t;
}

}  // namespace platform

int AfxMessageBox(const CString& text, UINT type, UINT)
{
    return platform::Prompts().Message(text, CString(), type);
}

int AfxMessageBox(const char* text, UINT type, UINT helpId)
{
    // The explicit CString selects the other overload; passing text on would call this one again
    // without end.
    return AfxMessageBox(CString(text), type, helpId);
}
