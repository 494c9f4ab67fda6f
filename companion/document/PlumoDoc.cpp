#include "companion/document/PlumoDoc.h"

#include "companion/document/CadContour.h"
#include "companion/document/ConvertCurves.h"
#include "companion/document/PlumoServices.h"

void CPlumoDoc::OptimizeSelection()
{
    m_nPointsBefore = 0;
    m_nPointsAfter = 0;
    std::vector<VCadContour*> selected;
    int elements = 0;
    for (int i = 0; i < m_Drawing.GetContourCount(); ++i) {
        VCadContour* c = m_Drawing.GetContour(i);
        if (c->selection != 1) continue;
        selected.push_back(c);
        elements += c->GetCount();
    }
    // Many contours: skip the per-contour index updates and rebuild once.
    const bool bulk = selected.size() > 10 || elements > 4000;
    for (VCadContour* c : selected) {
        if (bulk) g_bBulkEdit = 1;
        CConvertCurves converter;
        converter.LoadContour(c);
        m_Drawing.RemoveContour(c, false, false);
        converter.Convert(&m_Drawing);
    }
    if (bulk) {
        g_bBulkEdit = 0;
        m_Drawing.m_ContourNode.RebuildAll();
    }
    CString text;
    text.Format("Points optimised from %d to %d", m_nPointsBefore, m_nPointsAfter);
    ShowViewMessage(text);
}

void CPlumoDoc::ClearDrawing()
{
    ClearViewToolStep();
    m_Drawing.DeleteAll();
}
