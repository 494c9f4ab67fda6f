#pragma once
// A settings key of the test process's own, dropped afterwards: test
// processes of one program run side by side on one config folder.
#include <unistd.h>

#include <initializer_list>
#include <string>

#include "platform/core/SettingsStore.h"

namespace zarn_test {

class OwnSettingsKey {
public:
    explicit OwnSettingsKey(std::initializer_list<const char*> clear)
        : m_previous(platform::SettingsStore::CurrentKey())
    {
        platform::SettingsStore::SetCurrentKey(CString("ZarnTest") +
                                               std::to_string(getpid()).c_str());
        auto& s = platform::SettingsStore::Current();
        for (const char* key : clear)
            if (s.Has("Settings", key)) s.DeleteEntry("Settings", key);
    }
    OwnSettingsKey(const OwnSettingsKey&) = delete;
    OwnSettingsKey& operator=(const OwnSettingsKey&) = delete;
    ~OwnSettingsKey()
    {
        platform::SettingsStore::Current().DeleteKey();
        platform::SettingsStore::SetCurrentKey(m_previous);
    }

private:
    CString m_previous;
};

}  // namespace zarn_test
