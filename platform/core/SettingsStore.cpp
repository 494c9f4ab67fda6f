/*
 * Keeps the settings of each program key in an ini-style file in the config folder, with a copy in
 * memory. ForKey hands out one store per file path. A store reads its file at the first access;
 * changes to entries and sections rewrite the whole file while the store's mutex is held. Told
 * reports a failed save after that mutex is released. The profile functions at the end work on the
 * store of the current key.
 */
#include "platform/core/SettingsStore.h"

#include <cerrno>
#include <cstring>

#include "platform/core/File.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"

namespace platform {

namespace {
// Guards the map of stores and the current key; take it before calling Stores or CurrentKeyRef.
std::mutex g_registryMutex;
std::map<std::string, std::unique_ptr<SettingsStore>>& Stores()
{
    // Stores are added but never removed, so a reference from ForKey stays valid until the
    // program's statics are destroyed.
    static std::map<std::string, std::unique_ptr<SettingsStore>> s;
    return s;
}
CString& CurrentKeyRef()
{
    static CString k = "Tessarin-Mentri";
    return k;
}

// Values may hold any text; line breaks and backslashes are escaped.
std::string Escape(const std::string& v)
{
    std::string o;
    for (char c : v) {
        // Doubling the backslash keeps a typed backslash and 'n' apart from a real line break when
        // the text is read back.
        if (c == '\\') o += "\\\\";
        else if (c == '\n') o += "\\n";
        else if (c == '\r') o += "\\r";
        else o += c;
    }
    return o;
}
// A key also escapes '=' and a first character that would make the line a
// section or a comment.
std::string EscapeKey(const std::string& k)
{
    std::string o;
    // CanStore refuses such keys from callers, but one read from the file may start this way and
    // has to survive the next save.
    if (!k.empty() && (k[0] == '[' || k[0] == ';' || k[0] == '#')) o += '\\';
    for (char c : k) {
        if (c == '=') o += "\\=";
        else o += Escape(std::string(1, c));
    }
    return o;
}
// Where the key ends: the first '=' no backslash escapes.
size_t KeyEnd(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        // Steps over the escaped character: in "a\=b=c" the key ends at index 4, not at 2.
        if (line[i] == '\\') ++i;
        else if (line[i] == '=') return i;
    }
    return std::string::npos;
}
std::string Unescape(const std::string& v)
{
    std::string o;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            // Any other escaped character stands for itself, which undoes "\=" and "\[". A lone
            // backslash at the end of the text is kept.
            o += n == 'n' ? '\n' : (n == 'r' ? '\r' : n);
        } else {
            o += v[i];
        }
    }
    return o;
}
}  // namespace

SettingsStore::SettingsStore(CString path) : m_path(std::move(path)) {}

SettingsStore& SettingsStore::ForKey(const CString& key)
{
    CString path = JoinPath(ConfigFolder(), key + ".ini");
    std::lock_guard lock(g_registryMutex);
    // The path identifies the store, so all users of one file share one copy in memory and one
    // mutex.
    auto& slot = Stores()[path.str()];
    if (!slot) slot.reset(new SettingsStore(path));
    return *slot;
}

void SettingsStore::SetCurrentKey(const CString& key)
{
    std::lock_guard lock(g_registryMutex);
    CurrentKeyRef() = key;
}

CString SettingsStore::CurrentKey()
{
    std::lock_guard lock(g_registryMutex);
    return CurrentKeyRef();
}

// CurrentKey returns a copy and has released the registry mutex before ForKey takes it; holding it
// across both would deadlock.
SettingsStore& SettingsStore::Current() { return ForKey(CurrentKey()); }

void SettingsStore::LoadLocked() const
{
    if (m_loaded) return;
    // The caller holds m_mutex. Set before reading, so a missing file counts as loaded and empty
    // and is not tried again at each access.
    m_loaded = true;
    m_data.clear();
    std::string text;
    if (!ReadWholeFile(m_path, text)) return;
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            // Creates the section even if no entry follows. Entries before the first header go to
            // the section with the empty name, which is saved as "[]" and read back the same.
            m_data[section];
            continue;
        }
        size_t eq = KeyEnd(line);
        // Lines without a separator are not kept, nor are comments, so the next save drops them.
        if (eq == std::string::npos) continue;
        // Only the first unescaped '=' separates: "a=b=c" gives the value "b=c", which is why
        // Escape leaves '=' alone. A key that appears twice keeps its last value.
        m_data[section][Unescape(line.substr(0, eq))] = Unescape(line.substr(eq + 1));
    }
}

bool SettingsStore::SaveLocked()
{
    std::string out;
    for (auto& [section, entries] : m_data) {
        out += "[" + section + "]\n";
        for (auto& [k, v] : entries) out += EscapeKey(k) + "=" + Escape(v) + "\n";
        out += "\n";
    }
    errno = 0;
    CreateFolders(FolderOf(m_path));
    const bool ok = WriteWholeFileAtomic(m_path, out);
    // errno is taken at once, before another call can change it, and kept for Told, which runs
    // later.
    m_lastError = ok ? 0 : errno;
    return ok;
}

bool SettingsStore::Told(bool ok)
{
    if (ok) return true;
    bool tell = false;
    int err = 0;
    {
        std::lock_guard lock(m_mutex);
        // Test and set happen under one lock, so of several threads failing together just one
        // shows the message; the others only return false.
        tell = !m_toldFailure;
        m_toldFailure = true;
        err = m_lastError;
    }
    // Shown outside the lock: a message box runs a loop that may write settings.
    if (tell) {
        CString text;
        text.Format("The settings could not be saved to %s%s%s.\n"
                    "Changes made now will be lost when the program ends.",
                    m_path.GetString(), err ? ": " : "", err ? std::strerror(err) : "");
        Prompts().Message(text, CString(), MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

bool SettingsStore::CanStore(const CString& section, const CString& entry)
{
    // Section names are written unescaped, so a line break would split the header line. Keys with
    // '=' or a line break, or starting like a section or comment, are refused as well; an empty
    // key passes.
    const std::string& s = section.str();
    const std::string& k = entry.str();
    if (s.find_first_of("\r\n") != std::string::npos) return false;
    if (k.find_first_of("=\r\n") != std::string::npos) return false;
    return k.empty() || (k[0] != '[' && k[0] != ';' && k[0] != '#');
}

int SettingsStore::GetInt(const CString& section, const CString& entry, int def) const
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
    auto s = m_data.find(section.str());
    if (s == m_data.end()) return def;
    auto e = s->second.find(entry.str());
    if (e == s->second.end()) return def;
    // The default serves a missing entry only; stored text without a leading number gives 0.
    return ParseInt(e->second);
}

CString SettingsStore::GetString(const CString& section, const CString& entry, const CString& def) const
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
    auto s = m_data.find(section.str());
    if (s == m_data.end()) return def;
    auto e = s->second.find(entry.str());
    if (e == s->second.end()) return def;
    return CString(e->second);
}

bool SettingsStore::Has(const CString& section, const CString& entry) const
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
    auto s = m_data.find(section.str());
    // Tells a stored empty value from a missing one, which GetString with an empty default cannot.
    return s != m_data.end() && s->second.count(entry.str());
}

bool SettingsStore::WriteInt(const CString& section, const CString& entry, int value)
{
    CString v;
    v.Format("%d", value);
    return WriteString(section, entry, v);
}

bool SettingsStore::WriteString(const CString& section, const CString& entry, const CString& value)
{
    if (!CanStore(section, entry)) return false;
    bool ok;
    {
        // The block ends before Told is called, because Told locks the same mutex and would
        // otherwise deadlock.
        std::lock_guard lock(m_mutex);
        LoadLocked();
        // Memory changes before the save and stays changed if that fails, so the program goes on
        // with the new value.
        m_data[section.str()][entry.str()] = value.str();
        ok = SaveLocked();
    }
    return Told(ok);
}

bool SettingsStore::DeleteEntry(const CString& section, const CString& entry)
{
    bool ok;
    {
        std::lock_guard lock(m_mutex);
        LoadLocked();
        auto s = m_data.find(section.str());
        // Nothing to delete returns false without rewriting the file or showing a message.
        if (s == m_data.end() || !s->second.erase(entry.str())) return false;
        ok = SaveLocked();
    }
    return Told(ok);
}

bool SettingsStore::DeleteSection(const CString& section)
{
    bool ok;
    {
        std::lock_guard lock(m_mutex);
        LoadLocked();
        if (!m_data.erase(section.str())) return false;
        ok = SaveLocked();
    }
    return Told(ok);
}

bool SettingsStore::DeleteSectionTree(const CString& section)
{
    bool ok;
    {
        std::lock_guard lock(m_mutex);
        LoadLocked();
        const std::string top = section.str();
        bool any = false;
        for (auto it = m_data.begin(); it != m_data.end();) {
            const std::string& name = it->first;
            // The name must go on with a separator: for "A" both "A\B" and "A/B" are below, "AB"
            // is not. The size test comes first so that the character after the prefix exists.
            const bool below = name.size() > top.size() && name.compare(0, top.size(), top) == 0 &&
                               (name[top.size()] == '\\' || name[top.size()] == '/');
            if (name == top || below) {
                it = m_data.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
        // An absent tree counts as deleted, whereas DeleteSection returns false for an absent
        // section.
        if (!any) return true;
        ok = SaveLocked();
    }
    return Told(ok);
}

bool SettingsStore::DeleteKey()
{
    std::lock_guard lock(m_mutex);
    m_data.clear();
    // Marked as loaded, so the next read finds empty settings and does not go back to the file.
    m_loaded = true;
    // A file that was not there to begin with counts as success.
    return std::remove(m_path) == 0 || !FileExists(m_path);
}

void SettingsStore::Reload()
{
    std::lock_guard lock(m_mutex);
    // The next access clears the copy in memory and reads the file anew.
    m_loaded = false;
}

}  // namespace platform

using platform::SettingsStore;

UINT GetProfileInt(const char* section, const char* entry, int def)
{
    return static_cast<UINT>(SettingsStore::Current().GetInt(section, entry, def));
}

CString GetProfileString(const char* section, const char* entry, const char* def)
{
    // A null default is replaced before it can become a CString.
    return SettingsStore::Current().GetString(section, entry, def ? def : "");
}

BOOL WriteProfileInt(const char* section, const char* entry, int value)
{
    return SettingsStore::Current().WriteInt(section, entry, value);
}

BOOL WriteProfileString(const char* section, const char* entry, const char* value)
{
    auto& s = SettingsStore::Current();
    // Null has a meaning here: a null entry deletes the whole section, a null value just the
    // entry. The entry is tested first, so with both null the section goes.
    if (!entry) return s.DeleteSection(section);
    if (!value) return s.DeleteEntry(section, entry);
    return s.WriteString(section, entry, value);
}
