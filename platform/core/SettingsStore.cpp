#include "platform/core/SettingsStore.h"

#include "platform/core/File.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"

namespace platform {

namespace {
std::mutex g_registryMutex;
std::map<std::string, std::unique_ptr<SettingsStore>>& Stores()
{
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
        if (c == '\\') o += "\\\\";
        else if (c == '\n') o += "\\n";
        else if (c == '\r') o += "\\r";
        else o += c;
    }
    return o;
}
std::string Unescape(const std::string& v)
{
    std::string o;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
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

SettingsStore& SettingsStore::Current() { return ForKey(CurrentKey()); }

void SettingsStore::LoadLocked() const
{
    if (m_loaded) return;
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
            m_data[section];
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        m_data[section][Unescape(line.substr(0, eq))] = Unescape(line.substr(eq + 1));
    }
}

bool SettingsStore::SaveLocked()
{
    std::string out;
    for (auto& [section, entries] : m_data) {
        out += "[" + section + "]\n";
        for (auto& [k, v] : entries) out += Escape(k) + "=" + Escape(v) + "\n";
        out += "\n";
    }
    CreateFolders(FolderOf(m_path));
    return WriteWholeFileAtomic(m_path, out);
}

int SettingsStore::GetInt(const CString& section, const CString& entry, int def) const
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
    auto s = m_data.find(section.str());
    if (s == m_data.end()) return def;
    auto e = s->second.find(entry.str());
    if (e == s->second.end()) return def;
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
    std::lock_guard lock(m_mutex);
    LoadLocked();
    m_data[section.str()][entry.str()] = value.str();
    return SaveLocked();
}

bool SettingsStore::DeleteEntry(const CString& section, const CString& entry)
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
    auto s = m_data.find(section.str());
    if (s == m_data.end() || !s->second.erase(entry.str())) return false;
    return SaveLocked();
}

bool SettingsStore::DeleteSection(const CString& section)
{
    std::lock_guard lock(m_mutex);
    LoadLocked();
    if (!m_data.erase(section.str())) return false;
    return SaveLocked();
}

bool SettingsStore::DeleteKey()
{
    std::lock_guard lock(m_mutex);
    m_data.clear();
    m_loaded = true;
    return std::remove(m_path) == 0 || !FileExists(m_path);
}

void SettingsStore::Reload()
{
    std::lock_guard lock(m_mutex);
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
    return SettingsStore::Current().GetString(section, entry, def ? def : "");
}

BOOL WriteProfileInt(const char* section, const char* entry, int value)
{
    return SettingsStore::Current().WriteInt(section, entry, value);
}

BOOL WriteProfileString(const char* section, const char* entry, const char* value)
{
    auto& s = SettingsStore::Current();
    if (!entry) return s.DeleteSection(section);
    if (!value) return s.DeleteEntry(section, entry);
    return s.WriteString(section, entry, value);
}
