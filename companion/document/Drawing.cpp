#include "companion/document/Drawing.h"

#include "companion/document/CadContour.h"
#include "companion/document/PlumoServices.h"

CDrawing::CDrawing()
{
    m_ContourNode.m_pDrawing = this;
}

CDrawing::~CDrawing()
{
    m_ContourNode.FreeTree();
    for (VCadContour* c : m_Contours) {
        c->drawing = nullptr;
        delete c;
    }
}

void CDrawing::AddContour(VCadContour* c, bool doNotFile)
{
    m_Contours.push_back(c);
    c->drawing = this;
    Renumber(m_Contours.size() - 1);
    if (!doNotFile) FileContourInTree(c);
}

VCadContour* CDrawing::GetContour(int index) const
{
    return index >= 0 && index < GetContourCount() ? m_Contours[static_cast<size_t>(index)]
                                                   : nullptr;
}

int CDrawing::IndexOfContour(const VCadContour* c) const
{
    // The contour's own index is right unless the array changed behind it.
    if (c && c->index >= 0 && c->index < GetContourCount() &&
        m_Contours[static_cast<size_t>(c->index)] == c)
        return c->index;
    for (size_t i = 0; i < m_Contours.size(); ++i)
        if (m_Contours[i] == c) return static_cast<int>(i);
    return -1;
}

int CDrawing::IndexOfGroup(const VCadGroup* g) const
{
    for (size_t i = 0; i < m_Groups.size(); ++i)
        if (m_Groups[i] == g) return static_cast<int>(i);
    return -1;
}

void CDrawing::RemoveContour(VCadContour* c)
{
    const int i = IndexOfContour(c);
    if (i < 0) return;
    RemoveContourFromTree(c);
    m_Contours.erase(m_Contours.begin() + i);
    c->drawing = nullptr;
    c->index = -1;
    Renumber(static_cast<size_t>(i));
}

void CDrawing::DeleteAll()
{
    // Each contour would leave the index one entry at a time: drop the tree first.
    m_ContourNode.FreeTree();
    for (VCadContour* c : m_Contours) {
        c->drawing = nullptr;
        delete c;
    }
    m_Contours.clear();
    ClearSearchDatabases();
}

void CDrawing::ClearSelection()
{
    for (VCadContour* c : m_Contours) c->selection = 0;
    m_bSelectionAnchor = 0;
    SetViewAnchorContour(nullptr);
}

void CDrawing::FileContourInTree(VCadContour* c)
{
    c->filed = true;
    g_bBulkEdit = 1;
    c->Rebuild(false);
    g_bBulkEdit = 0;
    m_ContourNode.AddContour(c);
}

void CDrawing::RemoveContourFromTree(VCadContour* c)
{
    m_ContourNode.RemoveContour(c);
}

void CDrawing::ClearSearchDatabases()
{
    m_ContourNode.Reset();
}

void CDrawing::Renumber(size_t from)
{
    for (size_t i = from; i < m_Contours.size(); ++i) {
        VCadContour* c = m_Contours[i];
        c->index = static_cast<int>(i);
        for (int e = 0; e < c->GetCount(); ++e) {
            VCadObject* obj = c->GetObject(e);
            obj->owner = c;
            obj->contourIndex = c->index;
            obj->elementIndex = e;
        }
    }
}
