/*
 * Builds one contour at a time from pen calls and hands it to the drawing. The builder owns
 * m_pContour from NewContour until Finish, which gives it away or deletes it; the group is only
 * borrowed. Segments chain through m_Current, so MoveTo sets where the next line or arc begins and
 * every segment leaves the pen at its own end.
 */
#include "companion/document/ScriptBuilder.h"

#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"

namespace {
constexpr double kTwoPi = 2.0 * 3.141592653589793;
}  // namespace

CScriptBuilder::~CScriptBuilder()
{
    delete m_pContour;
}

BOOL CScriptBuilder::NewGroup()
{
    // Without a document there is no group list to own it.
    CDrawing* drawing = DocumentDrawing();
    m_pGroup = nullptr;
    if (!drawing) return TRUE;
    m_pGroup = new VCadGroup;
    drawing->m_Groups.push_back(m_pGroup);
    return TRUE;
}

BOOL CScriptBuilder::EndGroup()
{
    m_pGroup = nullptr;
    return TRUE;
}

BOOL CScriptBuilder::NewContour()
{
    Finish();
    m_pContour = new VCadContour;
    if (m_pGroup) m_pContour->groups.push_back(m_pGroup);
    return TRUE;
}

void CScriptBuilder::SetDrawing(CDrawing* drawing)
{
    if (m_pContour) m_pContour->drawing = drawing;
}

BOOL CScriptBuilder::MoveTo(GLPoint p)
{
    m_Current = p;
    return TRUE;
}

BOOL CScriptBuilder::LineTo(GLPoint p)
{
    if (!m_pContour) return FALSE;
    auto* e = new VCadObject;
    e->SetLine(m_Current, p);
    m_Current = p;
    m_pContour->AddObject(e, false, false);
    return TRUE;
}

// Both angles come from atan2, so their difference may cross the cut at pi. From 3.0 to -3.0 the
// counter-clockwise sweep is 2*pi - 6, about 0.28, and the clockwise one is 6.0.
double CScriptBuilder::SweepBetween(double a0, double a1, bool ccw)
{
    if (ccw) return a0 > a1 ? kTwoPi - (a0 - a1) : a1 - a0;
    return a0 > a1 ? a0 - a1 : kTwoPi - (a1 - a0);
}

BOOL CScriptBuilder::ArcTo(GLPoint end, GLPoint centre, bool ccw)
{
    if (!m_pContour) return FALSE;
    const double a0 = std::atan2(m_Current.y - centre.y, m_Current.x - centre.x);
    const double a1 = std::atan2(end.y - centre.y, end.x - centre.x);
    auto* e = new VCadObject;
    e->SetArc(m_Current, centre, end, SweepBetween(a0, a1, ccw), ccw);
    m_Current = end;
    m_pContour->AddObject(e, false, false);
    return TRUE;
}

BOOL CScriptBuilder::AddCircle(GLPoint centre, double radius)
{
    if (!m_pContour) return FALSE;
    auto* e = new VCadObject;
    e->SetCircle(centre, radius);
    // The pen rests at angle 0 of the circle: centre (5, 5) with radius 2 leaves it at (7, 5).
    m_Current = GLPoint(centre.x + radius, centre.y, centre.z, centre.w);
    m_pContour->AddObject(e, false, false);
    return TRUE;
}

BOOL CScriptBuilder::EndContour()
{
    return Finish();
}

BOOL CScriptBuilder::Finish()
{
    if (!m_pContour) return TRUE;
    VCadContour* c = m_pContour;
    m_pContour = nullptr;
    CDrawing* drawing = DocumentDrawing();
    if (c->GetCount() == 0 || !drawing) {
        delete c;
        return TRUE;
    }
    // NewContour gave the contour its group; the link back is made only here, so a deleted contour
    // is never listed. Finish before EndGroup or NewGroup, or the two links disagree.
    if (m_pGroup) m_pGroup->contours.push_back(c);
    drawing->AddContour(c, false);
    return TRUE;
}
