/*
 * Moves decoration settings between a mechanism object's record, the settings store and the
 * callbacks that other subsystems register. ObjectDecoration and SetObjectDecoration read and
 * write the same eight fields, so a block taken from one object can be put into another unchanged.
 * The settings, limit, progress and shape calls go through one shared DecorateServices and test
 * the callback first: an empty one leads to stored values, no progress report or a null shape.
 */
#include "main/gears/DecorateServices.h"

#include <cmath>

#include "main/gears/DecorateFields.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"

namespace tessarin {

namespace {

// Falls back to def when parsing uses up no characters or yields infinity or NaN, so a damaged
// entry cannot put such a value into the geometry. def itself must therefore be a valid number.
double StoredDouble(const char* entry, const char* def)
{
    const CString text = GetProfileString("Settings", entry, def);
    size_t used = 0;
    const double v = platform::ParseDouble(text.str(), &used);
    return used > 0 && std::isfinite(v) ? v : platform::ParseDouble(def);
}

}  // namespace

DecorationSettings ObjectDecoration(const C3DObject& obj)
{
    const C3DObject& o = obj;
    DecorationSettings s;
    s.spokeEnable = decofields::SpokeEnable(o);
    s.legRatio = decofields::LegRatio(o);
    s.rimRatio = decofields::RimRatio(o);
    s.bossRatio = decofields::BossRatio(o);
    s.shaftDiameter = o.m_ShaftDiameter;
    s.spokeCount = o.m_Param7296;
    s.spokeType = decofields::SpokeType(o);
    s.shaftType = o.m_ShaftShape;
    return s;
}

void SetObjectDecoration(C3DObject& obj, const DecorationSettings& s)
{
    decofields::SetSpokeEnable(obj, s.spokeEnable);
    decofields::SetLegRatio(obj, s.legRatio);
    decofields::SetRimRatio(obj, s.rimRatio);
    decofields::SetBossRatio(obj, s.bossRatio);
    decofields::ShaftDiameter(obj) = s.shaftDiameter;
    decofields::SpokeCount(obj) = s.spokeCount;
    decofields::SetSpokeType(obj, s.spokeType);
    decofields::ShaftType(obj) = s.shaftType;
}

DecorationSettings StoredDecorationSettings(bool metric)
{
    DecorationSettings s;
    // Only the value 1 switches the spokes on; a stored 2 reads as off.
    s.spokeEnable = GetProfileInt("Settings", "SpokeEnable", 1) == 1;
    // The ratios are kept as whole percents.
    s.legRatio = static_cast<int>(GetProfileInt("Settings", "SpokeLeg", 10));
    s.rimRatio = static_cast<int>(GetProfileInt("Settings", "SpokeRim", 10));
    s.bossRatio = static_cast<int>(GetProfileInt("Settings", "SpokeBoss", 10));
    s.spokeCount = static_cast<int>(GetProfileInt("Settings", "SpokeNum", 4));
    s.spokeType = static_cast<int>(GetProfileInt("Settings", "SpokeType", 0));
    s.shaftType = static_cast<int>(GetProfileInt("Settings", "HoleType", 0));
    s.shaftDiameter =
        metric ? StoredDouble("ShaftDiamMetric", "5.0") : StoredDouble("ShaftDiamIN", ".25");
    return s;
}

DecorateServices& GetDecorateServices()
{
    // Built on first use, so callbacks can be registered even while other files' static objects
    // are still being constructed.
    static DecorateServices services;
    return services;
}

DecorationSettings CurrentDecorationSettings()
{
    const auto& s = GetDecorateServices();
    return s.currentSettings ? s.currentSettings() : StoredDecorationSettings(g_bMetric != 0);
}

double MinSpokeRadius(bool metric)
{
    const auto& s = GetDecorateServices();
    if (s.minSpokeRadius) return s.minSpokeRadius(metric);
    return metric ? StoredDouble("MinSpokeMM", "25.4") : StoredDouble("MinSpokeInch", "1.0");
}

void DecorateShowProgress(int pos, int range)
{
    const auto& s = GetDecorateServices();
    if (s.showProgress) s.showProgress(pos, range);
}

CPolylineList* DecorateSpokeShape()
{
    const auto& s = GetDecorateServices();
    return s.spokeShape ? s.spokeShape() : nullptr;
}

double FunctionalPitchRadius(const C3DObject& obj, double t)
{
    return obj.m_PitchCurve.RadiusAt(t, true);
}

}  // namespace tessarin
