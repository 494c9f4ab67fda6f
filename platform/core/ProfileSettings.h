#pragma once
// Typed access to a program's user settings, all in the section
// "Settings" of the current program key. Doubles are kept as "%.4f" text.
// No cache: a written value is what the next read sees.
#include "platform/core/String.h"

class CProfileSettings {
public:
    double GetDouble(CString key, double def);
    int GetInt(CString key, int def);
    CString GetString(CString key, CString def);
    void SetDouble(CString key, double value);
    void SetInt(CString key, int value);
    void SetString(CString key, CString value);
};

extern CProfileSettings g_ProfileSettings;
