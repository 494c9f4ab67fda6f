#pragma once
// The user's numeric locale for the numeric edits while the object lives; the
// process itself stays in the C locale.
#include <cstdlib>
#include <string>

#include "companion/controls/NumericLocale.h"

namespace controlstest {

class UserLocale {
public:
    explicit UserLocale(const char* name)
    {
        if (const char* v = std::getenv("LC_ALL")) m_saved = v, m_had = true;
        setenv("LC_ALL", name, 1);
        g_NumericLocale.Load();
    }
    ~UserLocale()
    {
        if (m_had)
            setenv("LC_ALL", m_saved.c_str(), 1);
        else
            unsetenv("LC_ALL");
        g_NumericLocale.Load();
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    std::string m_saved;
    bool m_had = false;
};

}  // namespace controlstest
