/*
 * Gives the mechanism code one access point to replaceable services, the settings and the view
 * state. DbServices returns the installed services or, with none installed, a built-in default,
 * and CreateImageTexture goes through it. The settings and view state are single shared objects,
 * created on first use.
 */
#include "main/mechanism/DatabaseServices.h"

#include <cmath>

#include "main/mechanism/3DObject.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"

namespace tessarin {

namespace {
DatabaseServices g_defaultServices;
DatabaseServices* g_services = nullptr;
}  // namespace

DatabaseServices& DbServices()
{
    return g_services ? *g_services : g_defaultServices;
}

// Returns the previous pointer so the caller can put it back; null brings back the default. The
// services are not owned and must stay alive while installed.
DatabaseServices* SetDatabaseServices(DatabaseServices* services)
{
    DatabaseServices* old = g_services;
    g_services = services;
    return old;
}

void DatabaseServices::MakeShaftHole(C3DObject& obj)
{
    static const int kSides[5] = {100, 4, 5, 6, 8};
    const int shape = obj.m_ShaftShape;
    // Shape 0 is a circle drawn with 100 sides; a number outside the table gives a square. The
    // corners lie on the shaft radius, so a square for diameter 10 has corners 5 from the centre.
    const int sides = shape >= 0 && shape < 5 ? kSides[shape] : 4;
    const double r = obj.m_ShaftDiameter / 2.0;
    obj.m_Outline2.RemoveAll();
    for (int i = 0; i < sides; ++i) {
        const double a = obj.m_HoleAngle + i * 6.2831853076 / sides;
        obj.m_Outline2.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0));
    }
}

void MechanismSettings::Load()
{
    for (int i = 0; i < 25; ++i) {
        CString entry;
        entry.Format("DefMat-%d", i);
        defaultMaterial[i] = static_cast<int>(GetProfileInt("Settings", entry, defaultMaterial[i]));
    }
    autoInc = GetProfileInt("Settings", "AutoInc", 1) != 0;
    const CString alpha = GetProfileString("Settings", "GlobalAlpha", "");
    size_t used = 0;
    const double v = platform::ParseDouble(alpha.str(), &used);
    // Text that gives no finite number leaves globalAlpha unchanged.
    if (used > 0 && std::isfinite(v)) globalAlpha = v;
}

MechanismSettings& MechSettings()
{
    static MechanismSettings settings;
    return settings;
}

ViewState& View()
{
    static ViewState view;
    return view;
}

}  // namespace tessarin

unsigned CreateImageTexture(const BYTE* pixels, int width, int height, int channels,
                            unsigned texture, int flags, unsigned bindTarget, unsigned imageTarget)
{
    return tessarin::DbServices().CreateImageTexture(pixels, width, height, channels, texture,
                                                     flags, bindTarget, imageTarget);
}
