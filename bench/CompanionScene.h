#pragma once
// What the companion's benchmarks share: a large drawing of mixed elements in
// groups, and a work folder and link segment of the program's own for those
// that make a document.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "shared/ZarData.h"

namespace bench {

// Contours of a line, an arc, a two-segment Bezier and a line, each beside a
// circle, in rows of groups: five elements a step, elements / groups a group.
// Filed as a bulk edit leaves them; the caller rebuilds the indexes if it
// needs them. The Beziers are handed back for benchmarks of their caches.
inline void FillMixedDrawing(CDrawing& drawing, int elements, int groups,
                             std::vector<VCadObject*>* beziers = nullptr)
{
    g_bBulkEdit = 1;
    const int perGroup = elements / groups;
    for (int g = 0; g < groups; ++g) {
        auto* group = new VCadGroup;
        const double x0 = (g % 50) * 40.0, y0 = (g / 50) * 50.0;
        for (int i = 0; i < perGroup; i += 5) {
            auto* c = new VCadContour;
            const double y = y0 + i;
            auto* line = new VCadObject;
            line->SetLine(GLPoint(x0, y), GLPoint(x0 + 10, y));
            auto* arc = new VCadObject;
            arc->SetArc(GLPoint(x0 + 10, y), GLPoint(x0 + 12, y), GLPoint(x0 + 14, y),
                        3.141592653589793, true);
            auto* bezier = new VCadObject;
            bezier->SetBezier({GLPoint(x0 + 14, y), GLPoint(x0 + 16, y + 3),
                               GLPoint(x0 + 18, y - 3), GLPoint(x0 + 20, y),
                               GLPoint(x0 + 22, y + 3), GLPoint(x0 + 24, y - 3),
                               GLPoint(x0 + 26, y)});
            auto* back = new VCadObject;
            back->SetLine(GLPoint(x0 + 26, y), GLPoint(x0 + 30, y + 2));
            for (VCadObject* e : {line, arc, bezier, back}) c->AppendObject(e);
            auto* circle = new VCadObject;
            circle->SetCircle(GLPoint(x0 + 35, y), 1.5);
            auto* ring = new VCadContour;
            ring->AppendObject(circle);
            for (VCadContour* k : {c, ring}) {
                drawing.AddContour(k, true);
                k->groups.push_back(group);
                group->contours.push_back(k);
            }
            if (beziers) beziers->push_back(bezier);
        }
        drawing.m_Groups.push_back(group);
    }
}

// The document clears its TempData folder and opens the link: both are the
// benchmark's own for as long as it runs.
class ScopedWorkFolder {
public:
    explicit ScopedWorkFolder(const char* name)
        : m_Folder((std::filesystem::temp_directory_path() /
                    (std::string(name) + "-" + std::to_string(getpid())))
                       .string())
    {
        std::filesystem::create_directories(m_Folder);
        g_PlumoWorkFolder = CString(m_Folder.c_str());
        setenv(zardata::kSegmentNameEnv, ("ZarnBench" + std::to_string(getpid())).c_str(), 1);
    }
    ScopedWorkFolder(const ScopedWorkFolder&) = delete;
    ScopedWorkFolder& operator=(const ScopedWorkFolder&) = delete;
    ~ScopedWorkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    const std::string& Folder() const { return m_Folder; }

private:
    std::string m_Folder;
};

}  // namespace bench
