#include "main/app/PitchCurveStore.h"

#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace tessarin {

void StorePitchCurveToObject(C3DObject& obj)
{
    const CPitchCurve& curve = obj.m_PitchCurve;
    // Emptying the list first would lose the points a load put there.
    if (curve.m_Samples.GetSize() < 2) return;
    obj.m_PitchPoints.RemoveAll();
    for (int i = 0; i < curve.m_Samples.GetSize(); ++i) {
        const PitchSample& s = curve.m_Samples[i];
        obj.m_PitchPoints.Add(GLPoint(s.angle, s.value, curve.m_Scale, 0.0));
    }
    obj.m_PitchPoints[0].w = curve.m_Scale;
    obj.m_PitchPoints[1].w = curve.m_Periodic;
}

void LoadPitchCurveFromObject(C3DObject& obj)
{
    CPitchCurve& curve = obj.m_PitchCurve;
    curve.m_Samples.RemoveAll();
    const CArray<GLPoint>& pts = obj.m_PitchPoints;
    if (pts.GetSize() < 2) return;
    curve.m_Samples.SetSize(pts.GetSize());
    for (int i = 0; i < pts.GetSize(); ++i) {
        curve.m_Samples[i].angle = pts[i].x;
        curve.m_Samples[i].value = pts[i].y;
    }
    curve.m_Scale = pts[0].w;
    curve.m_Periodic = pts[1].w;
}

void InstallPitchCurveStore()
{
    MechanismServices& s = GetMechanismServices();
    if (!s.StorePitchCurve) s.StorePitchCurve = &StorePitchCurveToObject;
    if (!s.LoadPitchCurve) s.LoadPitchCurve = &LoadPitchCurveFromObject;
}

}  // namespace tessarin
