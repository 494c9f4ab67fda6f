/*
 * Passes reads and writes on to the profile functions under one fixed section, turning doubles
 * into text with four decimals and back.
 */
#include "platform/core/ProfileSettings.h"

#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"

namespace {
const char kSection[] = "Settings";
}

CProfileSettings g_ProfileSettings;

double CProfileSettings::GetDouble(CString key, double def)
{
    // The default goes through the text form too, so it comes back rounded alike.
    CString text = GetProfileString(kSection, key, platform::FormatFixed(def, 4));
    // The default serves only a missing entry; stored text that is no number reads as 0.
    return platform::ParseDouble(std::string_view(text, static_cast<size_t>(text.GetLength())));
}

int CProfileSettings::GetInt(CString key, int def)
{
    // The value comes back unsigned, and the cast restores negatives: 4294967295 is -1 again.
    return static_cast<int>(GetProfileInt(kSection, key, def));
}

CString CProfileSettings::GetString(CString key, CString def)
{
    return GetProfileString(kSection, key, def);
}

void CProfileSettings::SetDouble(CString key, double value)
{
    WriteProfileString(kSection, key, platform::FormatFixed(value, 4));
}

void CProfileSettings::SetInt(CString key, int value)
{
    WriteProfileInt(kSection, key, value);
}

void CProfileSettings::SetString(CString key, CString value)
{
    WriteProfileString(kSection, key, value);
}
