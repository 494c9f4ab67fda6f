/*
 * Gives the mechanism model its pitch curve save and load functions, which forward to the object's
 * own m_PitchCurve.
 */
#include "main/app/PitchCurveStore.h"

#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace tessarin {

void StorePitchCurveToObject(C3DObject& obj)
{
    obj.m_PitchCurve.StoreToObject(obj);
}

void LoadPitchCurveFromObject(C3DObject& obj)
{
    obj.m_PitchCurve.LoadFromObject(obj);
}

void InstallPitchCurveStore()
{
    MechanismServices& s = GetMechanismServices();
    // Each pointer is tested separately, so one already set survives while the other is filled.
    if (!s.StorePitchCurve) s.StorePitchCurve = &StorePitchCurveToObject;
    if (!s.LoadPitchCurve) s.LoadPitchCurve = &LoadPitchCurveFromObject;
}

}  // namespace tessarin
