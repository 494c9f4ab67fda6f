#pragma once
// A fresh folder for one test, removed afterwards. Points the config and
// runtime folders into it so settings and locks never touch the user's own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/String.h"

namespace platform::testing {

class TempDir {
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tessarin-test-XXXXXX").string();
        char* p = mkdtemp(tmpl.data());
        m_path = p ? p : tmpl;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    CString Path() const { return CString(m_path); }
    CString File(const char* name) const { return CString(m_path + "/" + name); }

private:
    std::string m_path;
};

// Sets an environment variable for the scope, restoring the old value after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had) setenv(m_name.c_str(), m_old.c_str(), 1);
        else unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// A temporary folder that is also the config, runtime and home folder.
class SandboxHome {
public:
    SandboxHome()
        : m_config("XDG_CONFIG_HOME", m_dir.path() + "/config"),
          m_runtime("XDG_RUNTIME_DIR", m_dir.path()),
          m_home("HOME", m_dir.path())
    {
    }
    const TempDir& dir() const { return m_dir; }
    CString Path() const { return m_dir.Path(); }
    CString File(const char* name) const { return m_dir.File(name); }

private:
    TempDir m_dir;
    ScopedEnv m_config;
    ScopedEnv m_runtime;
    ScopedEnv m_home;
};

}  // namespace platform::testing
