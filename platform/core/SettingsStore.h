#pragma once
// The store that stands for the registry: one INI-style file per program key
// ("Tessarin-Mentri", "Radez", "TessarinMotion") in the config folder, sections
// and entries as the programs name them. Every write goes to disk at once,
// atomically; a written value is visible to the next read.
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/String.h"

namespace platform {

class SettingsStore {
public:
    // The store of a program key, under the config folder as it is now.
    static SettingsStore& ForKey(const CString& key);
    // The key the running program set (the framework's SetRegistryKey).
    static void SetCurrentKey(const CString& key);
    static CString CurrentKey();
    static SettingsStore& Current();

    int GetInt(const CString& section, const CString& entry, int def) const;
    CString GetString(const CString& section, const CString& entry, const CString& def) const;
    bool Has(const CString& section, const CString& entry) const;
    bool WriteInt(const CString& section, const CString& entry, int value);
    bool WriteString(const CString& section, const CString& entry, const CString& value);
    bool DeleteEntry(const CString& section, const CString& entry);
    bool DeleteSection(const CString& section);
    // The section and every section below it ("Workspace\\Pane-1", "Workspace/x");
    // true also when there was none.
    bool DeleteSectionTree(const CString& section);
    // Deletes the program's whole key: its file goes.
    bool DeleteKey();

    // Keys and sections that a reload would not give back as they were (a key
    // read as a section header or comment, an '=' splitting it, a line break)
    // are refused, so what is already stored stays intact.
    static bool CanStore(const CString& section, const CString& entry);

    CString FilePath() const { return m_path; }
    // Drops the cached copy so the next read comes from disk.
    void Reload();

private:
    explicit SettingsStore(CString path);
    void LoadLocked() const;
    bool SaveLocked();
    // A failed write is told once per session; later writes still try.
    bool Told(bool ok);

    CString m_path;
    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    bool m_toldFailure = false;
    int m_lastError = 0;
    mutable std::map<std::string, std::map<std::string, std::string>> m_data;
};

}  // namespace platform

// The framework's profile calls on the current program key.
UINT GetProfileInt(const char* section, const char* entry, int def);
CString GetProfileString(const char* section, const char* entry, const char* def = "");
BOOL WriteProfileInt(const char* section, const char* entry, int value);
// A null value deletes the entry; a null entry deletes the section.
BOOL WriteProfileString(const char* section, const char* entry, const char* value);
