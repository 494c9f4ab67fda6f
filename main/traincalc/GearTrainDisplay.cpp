/*
 * Draws the calculator's chosen gear train on a wx device context. OnPaint blacks out the area,
 * asks PaintOps for a list of drawing operations and replays them in order. PaintOps runs
 * ComputeLayout on every call, so a paint follows the tooth counts and pair mode the members hold
 * at that moment. The geometry itself comes from the tessarin functions, and the members keep a
 * copy of the last layout.
 */
#include "main/traincalc/GearTrainDisplay.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

CGearTrainDisplay::CGearTrainDisplay() = default;

void CGearTrainDisplay::ComputeLayout()
{
    // The stored radii go in with the counts, so an entry that the layout function leaves alone
    // keeps its old value.
    tessarin::GearTrainLayout l;
    for (int i = 0; i < 3; ++i) {
        l.wheelTeeth[i] = m_nWheelTeeth[i];
        l.pinionTeeth[i] = m_nPinionTeeth[i];
        l.wheelRadius[i] = m_dWheelRadius[i];
        l.pinionRadius[i] = m_dPinionRadius[i];
    }
    l.pairMode = m_nPairMode;
    tessarin::ComputeGearTrainLayout(l);
    for (int i = 0; i < 3; ++i) {
        m_dWheelRadius[i] = l.wheelRadius[i];
        m_dPinionRadius[i] = l.pinionRadius[i];
    }
    for (int s = 0; s < 4; ++s) m_ptShaft[s] = l.shaft[s];
    m_dMaxRadius = l.maxRadius;
    m_dExtent = l.extent;
}

std::vector<tessarin::SchematicOp> CGearTrainDisplay::PaintOps(int W, int H)
{
    // An empty list leaves only the black background in OnPaint.
    if (!m_bValid) return {};
    ComputeLayout();
    tessarin::GearTrainLayout l;
    for (int i = 0; i < 3; ++i) {
        l.wheelRadius[i] = m_dWheelRadius[i];
        l.pinionRadius[i] = m_dPinionRadius[i];
    }
    for (int s = 0; s < 4; ++s) l.shaft[s] = m_ptShaft[s];
    l.pairMode = m_nPairMode;
    l.maxRadius = m_dMaxRadius;
    l.extent = m_dExtent;
    return tessarin::GearTrainSchematic(l, W, H, m_bFrontView != 0);
}

void CGearTrainDisplay::OnEraseBkgnd(wxDC& dc, const wxSize& size)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
}

static wxColour ColourOf(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

void CGearTrainDisplay::OnPaint(wxDC& dc, const wxSize& size)
{
    OnEraseBkgnd(dc, size);
    for (const tessarin::SchematicOp& op : PaintOps(size.GetWidth(), size.GetHeight())) {
        switch (op.kind) {
            case tessarin::SchematicOp::FillRect:
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(ColourOf(op.colour)));
                // Operations carry two corners but the call wants a size: x0 = 10 and x1 = 40 give
                // a width of 30.
                dc.DrawRectangle(op.x0, op.y0, op.x1 - op.x0, op.y1 - op.y0);
                break;
            case tessarin::SchematicOp::Line: {
                wxPen pen(ColourOf(op.colour), op.penWidth);
                dc.SetPen(pen);
                dc.DrawLine(op.x0, op.y0, op.x1, op.y1);
                break;
            }
            case tessarin::SchematicOp::Ellipse:
                dc.SetPen(wxPen(ColourOf(op.colour)));
                // Without a fill, circles drawn earlier stay visible where a later one overlaps
                // them.
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawEllipse(op.x0, op.y0, op.x1 - op.x0, op.y1 - op.y0);
                break;
        }
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}
