// The Tessarin menu: outlines to and from the main program over the link.
#include <list>

#include "companion/document/CadContour.h"
#include "companion/document/ClipBridge.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Prompt.h"

// Exchanges outlines with the main program through the shared memory object, whose m_Outlines list
// is the buffer for both directions. Fetching fills that list and turns each outline into a
// contour of lines. Replacing converts the selection to paths, requires exactly one enclosing
// path, and sends it with the others to the chosen item. In both directions the user picks the
// item by its index in the list of names.
const char* const CPlumoDoc::kNoGears = "Tessarin appears to have no items on its project screen";
const char* const CPlumoDoc::kNoGearsToReplace =
    "Tessarin appears to have no items on its project screen to replace";
const char* const CPlumoDoc::kNoContoursSelected = "No Contours Selected.";
const char* const CPlumoDoc::kManyEnclosing = "Error: More than one enclosing contour.";
const char* const CPlumoDoc::kNoEnclosing = "Error: No Enclosing contour.";

void CPlumoDoc::OnGetGear()
{
    const std::vector<CString> names = m_SharedMem.GetObjectNames();
    if (names.empty()) {
        AfxMessageBox(kNoGears, MB_OK);
        return;
    }
    int index = 0;
    if (!RunGearNameDialog(names, index)) return;
    // A failed fetch has shown its message; the last exchange's outlines stay out.
    if (!m_SharedMem.FetchOutline(index)) return;

    // The snapshot waits for the first outline of two or more points, so a fetch with nothing
    // usable leaves no undo step.
    bool snapshot = false;
    for (const std::vector<GLPoint>& points : m_SharedMem.m_Outlines) {
        if (points.size() < 2) continue;
        if (!snapshot) {
            SaveUndoState();
            snapshot = true;
        }
        auto* contour = new VCadContour;
        contour->drawing = &m_Drawing;
        // Each point is joined to the one before it: points A, B, C give the lines AB and BC, and
        // the closing line then joins A and C.
        for (std::size_t j = 1; j < points.size(); ++j) {
            auto* line = new VCadObject;
            line->SetLine(points[j - 1], points[j]);
            contour->AddObject(line, false, false);
        }
        // The closing line: the contour drops it when the outline is closed already.
        auto* closing = new VCadObject;
        closing->SetLine(points.front(), points.back());
        contour->AddObject(closing, false, false);
        m_Drawing.AddContour(contour, false);
    }
    // The list belongs to the link object and outlives this command, so it is emptied once the
    // contours are built.
    m_SharedMem.m_Outlines.clear();
    InvalidateView();
}

void CPlumoDoc::OnReplaceGear()
{
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    if (selected.empty()) {
        AfxMessageBox(kNoContoursSelected, MB_OK);
        return;
    }
    CClipBridge bridge;
    const int count =
        bridge.SelectionToPaths(std::list<VCadContour*>(selected.begin(), selected.end()));
    int outer = -1;
    for (int i = 0; i < count; ++i) {
        // Depth 0 marks a path that lies inside no other. There must be exactly one, and this is
        // settled before the link is asked for names.
        if (bridge.depths[static_cast<std::size_t>(i)] != 0) continue;
        if (outer != -1) {
            AfxMessageBox(kManyEnclosing, MB_OK);
            return;
        }
        outer = i;
    }
    if (outer == -1) {
        AfxMessageBox(kNoEnclosing, MB_OK);
        return;
    }
    const std::vector<CString> names = m_SharedMem.GetObjectNames();
    if (names.empty()) {
        AfxMessageBox(kNoGearsToReplace, MB_OK);
        return;
    }
    int index = 0;
    if (!RunGearNameDialog(names, index)) return;

    // The enclosing path goes first and the rest keep their order: with three paths and outer 1,
    // the order sent is 1, 0, 2.
    std::vector<std::vector<GLPoint>> outlines(1);
    bridge.GetPathPoints(outlines[0], outer);
    for (int i = 0; i < count; ++i) {
        if (i == outer) continue;
        outlines.emplace_back();
        bridge.GetPathPoints(outlines.back(), i);
    }
    // Must come before SendOutline, which is given only the item's index and not the outlines.
    m_SharedMem.m_Outlines = std::move(outlines);
    m_SharedMem.SendOutline(index);
}
