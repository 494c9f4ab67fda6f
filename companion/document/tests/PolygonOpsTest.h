#pragma once
// A document with squares and frames for the polygon operations and the
// commands built on them; results are read back as areas and boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace zarn_test {

inline bool g_arcsinOffsets = true;

class PolygonDocument : public testing::Test {
protected:
    void SetUp() override
    {
        g_arcsinOffsets = true;
        g_pPlumoDoc = &m_doc;
        d.ClearSearchDatabases();
        GetPlumoServices().ArcsinOffsets = [] { return g_arcsinOffsets; };
    }
    void TearDown() override
    {
        GetPlumoServices() = PlumoServices{};
        GetPlumoDialogs() = PlumoDialogs{};
        SetViewCurveSettings(CurveSettings{});
        g_bBulkEdit = 0;
        g_bPlumoMetric = true;
        g_pPlumoDoc = nullptr;
    }
    // A square of lines in the drawing, counter-clockwise unless asked, selected.
    VCadContour* Square(double x0, double y0, double size, bool clockwise = false)
    {
        const double x1 = x0 + size, y1 = y0 + size;
        VCadContour* c = clockwise ? Polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}})
                                   : Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
        return File(c);
    }
    VCadContour* Rect(double x0, double y0, double x1, double y1)
    {
        return File(Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}));
    }
    VCadContour* File(VCadContour* c)
    {
        c->selection = 1;
        c->Rebuild(false);
        d.AddContour(c, false);
        return c;
    }
    // A selected circle in the drawing.
    VCadContour* Circle(double x, double y, double r)
    {
        auto* e = new VCadObject;
        e->SetCircle(GLPoint(x, y), r);
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        return File(c);
    }
    // Every contour out of the drawing.
    void Clear()
    {
        while (d.GetContourCount() > 0)
            d.RemoveContour(d.GetContour(d.GetContourCount() - 1), false, false);
    }
    VCadGroup* Group(std::vector<VCadContour*> members, const char* name = "G")
    {
        auto* g = new VCadGroup;
        g->name = name;
        d.m_Groups.push_back(g);
        for (VCadContour* c : members) {
            g->contours.push_back(c);
            c->groups.push_back(g);
        }
        g->UpdateBounds();
        return g;
    }
    // Contours from index `from` on.
    std::vector<VCadContour*> Since(int from) const
    {
        std::vector<VCadContour*> out;
        for (int i = from; i < d.GetContourCount(); ++i) out.push_back(d.GetContour(i));
        return out;
    }
    // The signed area of a contour of lines, flattened through the bridge.
    static double Area(VCadContour* c)
    {
        CClipBridge bridge;
        bridge.ContoursToPaths({c});
        return ClipperLib::Area(bridge.paths[0]) / (CClipBridge::kScale * CClipBridge::kScale);
    }
    // Holes come back turning the other way and count negative.
    static double TotalArea(const std::vector<VCadContour*>& cs)
    {
        double a = 0;
        for (VCadContour* c : cs) a += Area(c);
        return std::fabs(a);
    }
    static bool OnlyLines(const VCadContour* c)
    {
        for (int i = 0; i < c->GetCount(); ++i)
            if (c->GetObject(i)->kind != VCadObject::line) return false;
        return true;
    }
    int Snapshots() const { return m_doc.m_UndoCounter; }

    CPlumoDoc m_doc;
    CDrawing& d = m_doc.m_Drawing;
};

}  // namespace zarn_test
