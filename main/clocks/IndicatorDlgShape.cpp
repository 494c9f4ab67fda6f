// The hand and pendulum drawings read into the module's records: scaled to
// their length, opened at the pivot by the hub and cut by the shaft hole.
#include <cmath>

#include "main/app/DrawingFolders.h"
#include "main/clocks/IndicatorDlg.h"
#include "main/exchange/DXFImportAdapter.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/PolyTessellator.h"
#include "platform/core/Paths.h"

namespace {

constexpr int kMaxPolylines = 250;
constexpr double kHubStep = 0.062831853076;

// The drawing's file: "<name>.dxf" in the user's or the shipped Indicators
// folder, its extension in any case as the lists accept it.
CString DrawingPath(const CString& name)
{
    return tessarin::FindDrawing("Indicators", tessarin::IndicatorFolder(), name, ".dxf");
}

// Where the outline crosses the x axis, a point on it.
void InsertCrossings(CArray<GLPoint>& o)
{
    for (int i = 0; i < o.GetSize(); ++i) {
        const int j = (i + 1) % o.GetSize();
        const GLPoint a = o[i], b = o[j];
        if ((a.y > 0 && b.y < 0) || (a.y < 0 && b.y > 0))
            o.InsertAt(j, GLPoint(a.x - (b.x - a.x) / (b.y - a.y) * a.y, 0, 0, 0));
    }
}

// Each point on the axis inside the hub becomes the hub's arc round that side.
void CutHub(CArray<GLPoint>& o, double hub)
{
    for (int i = 0; i < o.GetSize(); ++i) {
        const double x = o[i].x;
        if (o[i].y != 0 || !(std::fabs(x) < hub)) continue;
        o.RemoveAt(i);
        const double a = std::acos(std::fabs(x) / hub);
        double p = std::atan2(std::tan(a) * x, x);
        const double q = p - 2.0 * a;
        int at = i;
        while (p > q) {
            o.InsertAt(at++, GLPoint(hub * std::cos(p), hub * std::sin(p), 0, 0));
            p -= kHubStep;
        }
        if (p != q) o.InsertAt(at++, GLPoint(hub * std::cos(q), hub * std::sin(q), 0, 0));
        i = at;  // the scan goes on one point after the arc
    }
}

}  // namespace

void CIndicatorDlg::LoadIndicatorShape(const CString& name, C3DObject* obj)
{
    if (name.Find("P-") >= 0) {
        LoadPendulumShape(name, obj);
        return;
    }
    LoadShape(name, obj, false);
}

void CIndicatorDlg::LoadPendulumShape(const CString& name, C3DObject* obj)
{
    LoadShape(name, obj, true);
}

void CIndicatorDlg::LoadShape(const CString& name, C3DObject* obj, bool pendulum)
{
    if (!obj) return;
    m_Shapes.RemoveAll();
    if (!tessarin::ReadDxfPolylines(DrawingPath(name), m_Shapes)) {
        m_Shapes.RemoveAll();
        ShowViewMessage("Indicator Load Failure.", 0);
        return;
    }
    obj->m_Outline.RemoveAll();
    for (int i = 0; i < obj->m_Contours.GetSize() && !obj->m_Contours.GetPolyline(i)->IsEmpty();
         ++i)
        obj->m_Contours.GetPolyline(i)->RemoveAll();
    obj->m_Outline2.RemoveAll();

    const tessarin::DecorationSettings own = tessarin::ObjectDecoration(*obj);
    const double len = obj->m_TipRadius;
    const double hub = own.bossRatio / 100.0 * own.shaftDiameter * 2.0 + own.shaftDiameter * 0.5;
    const float k = static_cast<float>((len - hub) / 100.0);

    // The widest polyline is the outline (the first of equal widths); the others
    // are its inner contours, in file order.
    int count = 0, widest = 0;
    double best = 0.0;
    while (count < kMaxPolylines && count < m_Shapes.GetSize() &&
           !m_Shapes.GetPolyline(count)->IsEmpty()) {
        double lo = 9999999, hi = -9999999;
        for (const GLPoint& p : *m_Shapes.GetPolyline(count)) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
        if (hi - lo > best) {
            best = hi - lo;
            widest = count;
        }
        ++count;
    }
    // "SpokeLeg" at 10 keeps the pendulum as drawn; more widens it, less narrows it.
    const float widen = static_cast<float>(tessarin::CurrentDecorationSettings().legRatio + 90.0);
    int contour = 0;
    for (int i = 0; i < count; ++i) {
        CArray<GLPoint>& target =
            i == widest ? obj->m_Outline : *obj->m_Contours.GetPolyline(contour++);
        for (const GLPoint& p : *m_Shapes.GetPolyline(i)) {
            if (pendulum) {
                GLPoint q = p;
                q.x = static_cast<double>(widen) * (p.x * k) / 100.0;
                q.y = p.y * k;
                target.Add(q);
            } else {
                target.Add(p * k);
            }
        }
    }
    m_Shapes.RemoveAll();

    tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    deco.spokeCount = 0;
    tessarin::SetObjectDecoration(*obj, deco);
    obj->m_PitchRadius = len;
    obj->m_Param1776 = len;  // the root radius
    obj->m_Material = tessarin::MechSettings().defaultMaterial[7];

    CPolyTessellator tess;
    if (!tess.IsClockwise(obj->m_Outline)) tess.AssignReversed(obj->m_Outline);
    for (int i = 0; i < obj->m_Contours.GetSize(); ++i)
        for (GLPoint& p : *obj->m_Contours.GetPolyline(i)) p.y += p.y < 0 ? -hub : hub;
    obj->m_Contours.GetPolyline(19);

    InsertCrossings(obj->m_Outline);
    for (GLPoint& p : obj->m_Outline) {
        if (p.y > 0)
            p.y += hub;
        else if (p.y < 0)
            p.y -= hub;
    }
    CutHub(obj->m_Outline, hub);

    m_Decorate.m_pObject = obj;
    m_Decorate.MakeShaftHole(deco.shaftType);
    obj->m_Thickness = m_Thickness;
    m_MeshBuilder.BuildExtrusion(obj, false);
    tessarin::Host().Redraw(false);
}
