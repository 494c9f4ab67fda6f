// Groups that carry a solid or a photograph: STL and photo imports, the solid
// export, scaling, slicing and plane extrusion, and image segmentation.
#include <algorithm>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoExchange.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/FileDialog.h"

namespace {

// Handles groups that carry a mesh or a photograph, and ties each to ordinary contours that stand
// for it in the drawing. A mesh gets a rectangle around its bounds, a photograph one of its chosen
// size, and FourLines builds both, leaving the links to group and drawing to its caller. Import,
// scaling, slicing and extrusion work on the selected groups, and commands for solids pass over
// groups without an outline. Bounds have to be updated before a frame is drawn, because the frame
// is taken from them.
VCadContour* FourLines(const GLPoint& a, const GLPoint& b, const GLPoint& c, const GLPoint& d)
{
    auto* contour = new VCadContour;
    const GLPoint corners[] = {a, b, c, d, a};
    for (int i = 0; i < 4; ++i) {
        auto* e = new VCadObject;
        e->SetLine(corners[i], corners[i + 1]);
        contour->AddObject(e, false, false);
    }
    return contour;
}

std::vector<VCadGroup*> SolidGroups(const std::vector<VCadGroup*>& groups)
{
    std::vector<VCadGroup*> out;
    for (VCadGroup* g : groups)
        if (g->hasOutline) out.push_back(g);
    return out;
}

// The default passes through the same four-decimal text as a stored value, so a missing key gives
// it back rounded: one third comes back as 0.3333.
double StoredDouble(const char* key, double def)
{
    const CString text = platform::SettingsStore::Current().GetString(
        "Settings", key, platform::FormatFixed(def, 4));
    return platform::ParseDouble(text.GetString());
}

}  // namespace

// Links group and contour both ways and then files the contour in the drawing. Old frames are not
// removed here; a caller that replaces one calls RemoveGroupContours first.
void CPlumoDoc::AddGroupFrameRectangle(VCadGroup* group)
{
    group->UpdateBounds();
    const GLBounds& b = group->solidBox;
    VCadContour* c =
        FourLines(GLPoint(b.min.x, b.min.y, 0.0, 0.0), GLPoint(b.max.x, b.min.y, 0.0, 0.0),
                  GLPoint(b.max.x, b.max.y, 0.0, 0.0), GLPoint(b.min.x, b.max.y, 0.0, 0.0));
    c->groups.push_back(group);
    c->drawing = &m_Drawing;
    c->Rebuild(false);
    group->contours.push_back(c);
    m_Drawing.AddContour(c, false);
}

void CPlumoDoc::OnImportStl()
{
    CFileDialog dlg(TRUE, "stl", "*.stl", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "STL Files(*.STL)|*.stl|");
    const CString folder = platform::SettingsStore::Current().GetString(
        "Settings", "STLPath", platform::JoinPath(g_PlumoWorkFolder, "DXFs") + "/");
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    platform::SettingsStore::Current().WriteString("Settings", "STLPath", FolderToRemember(path));
    SaveUndoState();
    const auto& load = GetPlumoExchange().ImportStl;
    VCadGroup* g = load ? load(path, m_Drawing) : nullptr;
    SetFrameProgress(0, 0);
    if (!g) return;
    g->UpdateBounds();
    const GLPoint c = g->solidBox.Center();
    g->solid.material = 14;
    g->solid.centre = GLPoint(0.0, 0.0, 0.0, 0.0);
    // Moves the mesh so that its box is centred on zero and keeps the offset in solid.centre. A
    // mesh from 10 to 30 in x has centre 20 and ends up from -10 to 10.
    for (GLPoint& v : g->solidVertices) v = v - c;
    g->solid.centre = c;
    SetViewTransparency(0.0);
    if (!RunScaleStlDialog(g)) {
        // Cancelling drops the import. Erasing by value works whether or not the loader has
        // already listed the group, and it must come before the delete.
        auto& groups = m_Drawing.m_Groups;
        groups.erase(std::remove(groups.begin(), groups.end(), g), groups.end());
        delete g;  // no contour names it yet
        return;
    }
    g->solid.displayList = 0;
    g->UpdateBounds();
    // The frame waits until the dialog has closed, so it fits the size chosen there.
    AddGroupFrameRectangle(g);
    g->solidChanged = true;
    g->selected = 0;
}

void CPlumoDoc::OnExportStl()
{
    const std::vector<VCadGroup*> solids = SolidGroups(m_Drawing.GetSelectedGroups(1));
    // The export hook takes a single group, so with none or several nothing is written.
    if (solids.size() != 1) return;
    if (const auto& save = GetPlumoExchange().ExportStl) save(solids[0]);
}

void CPlumoDoc::OnScaleStl()
{
    const std::vector<VCadGroup*> solids = SolidGroups(m_Drawing.GetSelectedGroups(1));
    if (solids.empty()) return;
    // Frames are replaced and scaled below: one step back takes it all.
    SaveUndoState();
    for (VCadGroup* g : solids) {
        // A group not yet in mode 2 loses its own contours here and gets one frame rectangle in
        // their place.
        if (g->solid.solidMode != 2) {
            g->solid.solidMode = 2;
            RemoveGroupContours(g);
            AddGroupFrameRectangle(g);
        }
        // A copy, not a reference: the dialog may change the mesh, and the factors below need the
        // size from before.
        const GLBounds old = g->solidBox;
        g->UpdateBounds();
        SetViewTransparency(0.0);
        g->solid.displayList = 0;
        g->solidChanged = true;
        RunScaleStlDialog(g);
        g->solid.displayList = 0;
        g->UpdateBounds();
        g->solid.centre = g->box.Center();
        g->solidChanged = true;
        // A mesh flat in x or y has no side to scale by: its frame is drawn
        // anew around the scaled mesh.
        if (old.Width() == 0.0 || old.Height() == 0.0) {
            RemoveGroupContours(g);
            AddGroupFrameRectangle(g);
            continue;
        }
        // New size over old, for x and y apart: a box going from 40 to 60 wide gives 1.5. The flat
        // case has left the loop above, so neither divisor is zero.
        const GLPoint factors(g->solidBox.Width() / old.Width(),
                              g->solidBox.Height() / old.Height(), 1.0, 0.0);
        for (VCadContour* c : g->contours) {
            // Each contour is scaled about the middle of its own box, so that middle stays in
            // place.
            const GLPoint mid = c->box.Center();
            c->Scale(mid, mid, factors, true, true);
        }
    }
    InvalidateView();
}

// Each contour is taken out of the drawing before it is deleted, so the drawing is not left with a
// dead pointer. The contours are destroyed, so nothing else may use them after this call.
void CPlumoDoc::RemoveGroupContours(VCadGroup* g)
{
    for (VCadContour* c : g->contours) {
        m_Drawing.RemoveContour(c, false, true);
        delete c;
    }
    g->contours.clear();
}

void CPlumoDoc::OnSliceStl()
{
    const std::vector<VCadGroup*> solids = SolidGroups(m_Drawing.GetSelectedGroups(1));
    if (solids.empty()) return;
    SaveUndoState();
    // With several solids selected, only the first is sliced.
    RunSlicerDialog(solids[0]);
}

BOOL CPlumoDoc::OnExtrudeOnPlane()
{
    const std::vector<VCadGroup*> groups = m_Drawing.GetSelectedGroups(1);
    if (groups.empty()) return FALSE;
    double depth = 0.0;
    if (!RunPlaneExtrudeDialog(depth)) return FALSE;
    SaveUndoState();
    for (VCadGroup* g : groups) {
        // A depth of zero means removal: the group's outline is cleared. Any other depth extrudes
        // the group, except groups in mode 2, which are skipped.
        if (depth != 0.0) {
            if (g->solid.solidMode == 2) continue;
            if (auto extrude = GetPlumoServices().Extrude) extrude(g, depth, true);
            // The first contour's box gives the centre, so a group without contours keeps the one
            // it had.
            if (!g->contours.empty()) g->solid.centre = g->contours[0]->box.Center();
            UpdateGroupFrame(g);
        } else {
            g->ClearOutline();
        }
    }
    InvalidateView();
    return TRUE;
}

void CPlumoDoc::OnImportPhoto()
{
    // Owned by this function until it is handed to the group near the end; every return before
    // that has to delete it.
    auto* photo = new CPhotoImage;
    const auto& load = GetPlumoExchange().LoadPhoto;
    // Besides refusing an empty image, this keeps the width and height used in the divisions below
    // above zero.
    if (!load || !load(*photo) || photo->pixels.empty() || photo->width <= 0 ||
        photo->height <= 0) {
        delete photo;
        return;
    }
    // Pixels per drawing unit for the proposed size: a photograph 600 pixels wide is proposed as 4
    // units, or about 117.9 when metric.
    const double perUnit = g_bPlumoMetric ? 5.09 : 150.0;
    const double proposed = photo->width / perUnit;
    // The unit cancels out, leaving pixel height over width: 600 by 300 gives 0.5. A remembered
    // width therefore gets the height that suits this photograph.
    const double aspect = (photo->height / perUnit) / proposed;
    double width = StoredDouble("PhotoWidth", proposed);
    double height = width * aspect;
    RunPhotoSizeDialog(width, height);
    // Written as negations so that a value that is not a number is refused too. It stands before
    // the setting and the undo step, so a refused size leaves neither.
    if (!(width > 0.0) || !(height > 0.0)) {
        delete photo;
        return;
    }
    platform::SettingsStore::Current().WriteString("Settings", "PhotoWidth",
                                                   platform::FormatFixed(width, 4));
    SaveUndoState();
    VCadContour* c = FourLines(GLPoint(0.0, 0.0, 0.0, 0.0), GLPoint(0.0, height, 0.0, 0.0),
                               GLPoint(width, height, 0.0, 0.0), GLPoint(width, 0.0, 0.0, 0.0));
    auto* g = new VCadGroup;
    g->contours.push_back(c);
    c->groups.push_back(g);
    m_Drawing.AddContour(c, false);
    g->photo = photo;
    g->UpdateBounds();
    m_Drawing.m_Groups.push_back(g);
    g->selected = 0;
    InvalidateView();
}

void CPlumoDoc::OnSegmentImage()
{
    const std::vector<VCadGroup*> groups = m_Drawing.GetSelectedGroups(1);
    if (groups.empty()) return;
    m_Drawing.m_PreviewLines.clear();
    for (VCadGroup* g : groups) {
        // The first selected group with a photograph is the one segmented; the return below ends
        // the search there.
        if (!g->photo) continue;
        OpenSegmentImageDialog(g);
        return;
    }
}

void CPlumoDoc::OpenSegmentImageDialog(VCadGroup* group)
{
    // The dialog takes its own undo snapshot, only when it adds contours.
    RunSegmentImageDialog(group);
}
