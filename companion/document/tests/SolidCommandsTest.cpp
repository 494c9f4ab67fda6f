/*
 * Runs the document's mesh and photo commands (import, scale, extrude, export, slice, segment)
 * with stubs in place of the dialogs, the file readers and the extruder. A test sets the fixture's
 * fields to choose what the stubs answer, calls a command on m_doc, then checks the drawing d,
 * what the stubs recorded and the number of undo snapshots. The stubs sit in shared tables and
 * reach the running test through s_this, so SetUp must have run before a command is called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "companion/document/PlumoExchange.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"

namespace {

using zarn_test::ExpectPoint;

// One call of the ScaleStl stub, taken down before the stub stretches the mesh, so a test sees
// what the command handed over and not the result.
struct DialogSeen {
    VCadGroup* group = nullptr;
    GLPoint centre;
    GLPoint meshCentre;
};

class ZarnSolidCommands : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_settings = std::make_unique<zarn_test::OwnSettingsKey>(
            std::initializer_list<const char*>{"PhotoWidth", "STLPath"});
        // The stubs capture nothing, so this pointer has to be set before a command can call one
        // of them.
        s_this = this;
        PlumoDialogs& dialogs = GetPlumoDialogs();
        dialogs.ScaleStl = [](VCadGroup* g) {
            GLBounds mesh;
            for (const GLPoint& v : g->solidVertices) {
                mesh.min.SetMin(v);
                mesh.max.SetMax(v);
            }
            s_this->scaleSeen.push_back({g, g->solid.centre, mesh.Center()});
            // Stretches about x = 0, not about the mesh's centre: with a factor of 2 a mesh from
            // 40 to 50 ends up from 80 to 100.
            for (GLPoint& v : g->solidVertices) v.x *= s_this->stretchX;
            return s_this->ok;
        };
        dialogs.PhotoSize = [](double& w, double& h) {
            // Recorded before the answer overwrites w and h, which carry the proposal in and the
            // chosen size out. An empty photoAnswer leaves the proposal as it stands.
            s_this->proposed = {w, h};
            if (s_this->photoAnswer.size() == 2) {
                w = s_this->photoAnswer[0];
                h = s_this->photoAnswer[1];
            }
            return false;  // taken back whichever button closed it
        };
        dialogs.PlaneExtrude = [](double& depth) {
            depth = s_this->depth;
            return s_this->ok;
        };
        dialogs.Slicer = [](VCadGroup* g) { s_this->handed.push_back(g); };
        dialogs.SegmentImage = [](VCadGroup* g) { s_this->handed.push_back(g); };
        GetPlumoServices().Extrude = [](VCadGroup* g, double thickness, bool closedOnly) {
            s_this->extruded.push_back(g);
            // Checked inside the stub, so a command passing false fails even where the test looks
            // only at the groups.
            EXPECT_TRUE(closedOnly);
            g->hasOutline = true;
            g->solidVertices = {GLPoint(0, 0, 0, 0), GLPoint(1, 1, thickness, 0)};
        };
        GetPlumoServices().SetTransparency = [](double t) { s_this->transparency = t; };
        PlumoExchange& x = GetPlumoExchange();
        x.ImportStl = [](const CString& path, CDrawing& drawing) -> VCadGroup* {
            s_this->stlPath = path;
            // An empty mesh plays a file that yields no solid. Otherwise the group is already in
            // the drawing when the command goes on, so a cancel in the scale dialog has to take it
            // out again.
            if (s_this->mesh.empty()) return nullptr;
            auto* g = new VCadGroup;
            g->hasOutline = true;
            g->solid.solidMode = 2;
            g->solidVertices = s_this->mesh;
            drawing.m_Groups.push_back(g);
            return g;
        };
        x.ExportStl = [](VCadGroup* g) { s_this->handed.push_back(g); };
        x.LoadPhoto = [](CPhotoImage& p) {
            p.width = 509;
            p.height = 254;
            p.bytesPerPixel = 3;
            // Sized to width * height * bytesPerPixel, 387,858 bytes, to agree with the three
            // fields above.
            p.pixels.assign(509 * 254 * 3, 0);
            return s_this->ok;
        };
    }
    void TearDown() override
    {
        GetPlumoExchange() = PlumoExchange{};
        m_settings.reset();
        PolygonDocument::TearDown();
    }
    // A group with a mesh around its one selected square.
    VCadGroup* Solid(double x, double y, int mode)
    {
        VCadGroup* g = Group({Square(x, y, 10)});
        g->hasOutline = true;
        g->solid.solidMode = mode;
        // Opposite corners of a box over the square, 3 high, so mesh and contour start with the
        // same extent in x and y.
        g->solidVertices = {GLPoint(x, y, 0, 0), GLPoint(x + 10, y + 10, 3, 0)};
        g->UpdateBounds();
        return g;
    }
    static GLBounds BoxOf(const VCadContour* c) { return c->box; }

    static inline ZarnSolidCommands* s_this = nullptr;
    std::unique_ptr<zarn_test::OwnSettingsKey> m_settings;
    platform::ScriptedPrompts prompts;
    // One answer shared by the scale dialog, the extrusion dialog and the photo loader; a test
    // that clears it must set it again before one of them is to succeed.
    bool ok = true;
    // The transparency starts at -1 so that a 0 proves the service was called.
    double stretchX = 1.0, depth = 0.0, transparency = -1.0;
    // The first two points span x 30 to 50 and y 10 to 30, centre (40, 20); the third lies inside
    // and does not widen the box.
    std::vector<GLPoint> mesh{GLPoint(30, 10, 0, 0), GLPoint(50, 30, 4, 0), GLPoint(35, 12, 2, 0)};
    std::vector<DialogSeen> scaleSeen;
    // Export, slicing and segmentation all append to handed, so a test clears it between commands
    // to tell them apart.
    std::vector<VCadGroup*> handed, extruded;
    std::vector<double> proposed, photoAnswer;
    CString stlPath;
};

// The mesh's old centre (40, 20) is kept in solid.centre while its vertices move onto the origin.
// Half of the 20 by 20 extent then gives a frame from -10 to 10.
TEST_F(ZarnSolidCommands, ImportedMeshIsCentredAndFramed)
{
    prompts.ChooseFilePath("/parts/wheel.stl");
    m_doc.OnImportStl();
    EXPECT_EQ(prompts.FileRequests().at(0).initialFolder, CString(g_PlumoWorkFolder) + "/DXFs/");
    EXPECT_EQ(prompts.FileRequests().at(0).filter, "STL Files(*.STL)|*.stl|");
    // Only the folder is stored, up to and including the last slash.
    EXPECT_EQ(platform::SettingsStore::Current().GetString("Settings", "STLPath", ""), "/parts/");
    EXPECT_EQ(stlPath, "/parts/wheel.stl");
    ASSERT_EQ(d.m_Groups.size(), 1u);
    VCadGroup* g = d.m_Groups[0];
    // What the Scale STL dialog is given.
    ASSERT_EQ(scaleSeen.size(), 1u);
    ExpectPoint(scaleSeen[0].centre, 40, 20, "the mesh's place");
    ExpectPoint(scaleSeen[0].meshCentre, 0, 0, "the mesh on the origin");
    EXPECT_EQ(transparency, 0.0);
    // Its frame.
    ASSERT_EQ(g->contours.size(), 1u);
    ASSERT_EQ(d.GetContourCount(), 1);
    const VCadContour* frame = d.GetContour(0);
    EXPECT_EQ(frame, g->contours[0]);
    EXPECT_EQ(frame->GetCount(), 4);
    EXPECT_TRUE(frame->IsClosed());
    // The link runs both ways: the group holds the frame, and the frame names the group.
    EXPECT_EQ(frame->groups, std::vector<VCadGroup*>{g});
    ExpectPoint(frame->box.min, -10, -10, "frame");
    ExpectPoint(frame->box.max, 10, 10, "frame");
    EXPECT_TRUE(g->solidChanged);
    EXPECT_EQ(g->selected, 0);
    EXPECT_EQ(g->solid.material, 14);
    EXPECT_EQ(Snapshots(), 1);
}

// A snapshot is counted once an STL file is chosen, even if the scale dialog is cancelled or the
// file is empty. A photo that fails adds none.
TEST_F(ZarnSolidCommands, CancelledOrEmptyImportsLeaveNothing)
{
    prompts.CancelFileChooser();
    m_doc.OnImportStl();
    EXPECT_EQ(Snapshots(), 0) << "no file chosen, no undo step";
    ok = false;
    prompts.ChooseFilePath("/parts/wheel.stl");
    m_doc.OnImportStl();
    EXPECT_TRUE(d.m_Groups.empty());
    EXPECT_EQ(d.GetContourCount(), 0);
    mesh.clear();
    prompts.ChooseFilePath("/parts/empty.stl");
    m_doc.OnImportStl();
    EXPECT_TRUE(d.m_Groups.empty());
    // Photos: nothing loaded, or a size of 0.
    m_doc.OnImportPhoto();
    // Loading now succeeds, so the width of 0 alone stops the import, and it is not stored as
    // PhotoWidth either.
    ok = true;
    photoAnswer = {0.0, 20.0};
    m_doc.OnImportPhoto();
    EXPECT_TRUE(d.m_Groups.empty());
    EXPECT_EQ(d.GetContourCount(), 0);
    EXPECT_FALSE(platform::SettingsStore::Current().Has("Settings", "PhotoWidth"));
    EXPECT_EQ(Snapshots(), 2) << "one per chosen STL file";
}

// With 100 proposed as the width, 509 by 254 pixels give a height of 100 * 254 / 509, about 49.9.
TEST_F(ZarnSolidCommands, PhotoSizeIsProposedFromItsPixels)
{
    m_doc.OnImportPhoto();
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_NEAR(proposed[0], 100.0, 1e-9);
    EXPECT_NEAR(proposed[1], 49.9, 0.005);
    ASSERT_EQ(d.m_Groups.size(), 1u);
    VCadGroup* g = d.m_Groups[0];
    ASSERT_NE(g->photo, nullptr);
    EXPECT_EQ(g->photo->width, 509);
    ASSERT_EQ(g->contours.size(), 1u);
    ExpectPoint(g->box.min, 0, 0, "photo frame");
    ExpectPoint(g->box.max, proposed[0], proposed[1], "photo frame");
    EXPECT_EQ(Snapshots(), 1);
    // The chosen width is proposed next time, the height kept in proportion.
    photoAnswer = {50.0, 10.0};
    m_doc.OnImportPhoto();
    ExpectPoint(d.m_Groups[1]->box.max, 50, 10, "as answered");
    m_doc.OnImportPhoto();
    EXPECT_NEAR(proposed[0], 50.0, 1e-9);
    // The answered height of 10 is not carried over; it is worked out again from the pixels, about
    // 24.95.
    EXPECT_NEAR(proposed[1], 50.0 * 254 / 509, 1e-9);
}

TEST_F(ZarnSolidCommands, PlaneExtrusionBuildsOrRemovesSolids)
{
    VCadGroup* drawn = Group({Square(0, 0, 4)});
    // Mode 2 is what the ImportStl stub gives its groups, so this one counts as an imported mesh.
    VCadGroup* mesh = Solid(20, 0, 2);
    depth = 5;
    EXPECT_TRUE(m_doc.OnExtrudeOnPlane());
    EXPECT_EQ(extruded, std::vector<VCadGroup*>{drawn}) << "imported meshes are left alone";
    EXPECT_EQ(mesh->solidVertices.size(), 2u);
    EXPECT_TRUE(drawn->hasOutline);
    EXPECT_EQ(Snapshots(), 1);
    depth = 0;
    EXPECT_TRUE(m_doc.OnExtrudeOnPlane());
    // A depth of 0 strips drawn and imported solids alike, though a positive depth passes over the
    // imported one.
    for (VCadGroup* g : {drawn, mesh}) {
        EXPECT_FALSE(g->hasOutline);
        EXPECT_TRUE(g->solidVertices.empty());
    }
    EXPECT_EQ(Snapshots(), 2);
    ok = false;
    EXPECT_FALSE(m_doc.OnExtrudeOnPlane());
    // The dialog would accept again, so the next refusal comes from the empty selection.
    ok = true;
    d.ClearSelection(nullptr);
    EXPECT_FALSE(m_doc.OnExtrudeOnPlane());
    EXPECT_EQ(Snapshots(), 2);
}

// With two solids selected, export hands over nothing while slicing takes the first. The group
// without a solid counts for neither.
TEST_F(ZarnSolidCommands, ExportSliceAndSegmentTakeTheRightGroup)
{
    Group({Square(-20, 0, 4)});  // no solid
    VCadGroup* a = Solid(0, 0, 2);
    VCadGroup* b = Solid(20, 0, 2);
    m_doc.OnExportStl();
    EXPECT_TRUE(handed.empty()) << "two solids: no export";
    m_doc.OnSliceStl();
    EXPECT_EQ(handed, std::vector<VCadGroup*>{a});
    handed.clear();
    b->contours[0]->selection = 0;
    m_doc.OnExportStl();
    EXPECT_EQ(handed, std::vector<VCadGroup*>{a});
    handed.clear();
    // Segmentation: the first selected group with a photo.
    d.m_PreviewLines.push_back({GLPoint(0, 0), GLPoint(1, 1)});
    m_doc.OnSegmentImage();
    EXPECT_TRUE(handed.empty());
    // Old preview lines are dropped even when no group is found to segment.
    EXPECT_TRUE(d.m_PreviewLines.empty());
    b->photo = new CPhotoImage;
    // Group a is selected too and comes first, but has no photo and is passed over.
    b->contours[0]->selection = 1;
    m_doc.OnSegmentImage();
    EXPECT_EQ(handed, std::vector<VCadGroup*>{b});
}

// The frame is scaled by the mesh's new extent over its old one, axis by axis. Here 20 / 10 in x
// and 10 / 10 in y turn 0 to 10 into -5 to 15 in x and leave y alone.
TEST_F(ZarnSolidCommands, ScalingFollowsTheMeshAndAFlatMeshGetsANewFrame)
{
    VCadGroup* drawn = Solid(0, 0, 0);
    stretchX = 2;
    m_doc.OnScaleStl();
    EXPECT_EQ(drawn->solid.solidMode, 2);
    ASSERT_EQ(drawn->contours.size(), 1u) << "the drawn contours became one frame";
    const GLBounds b = drawn->contours[0]->box;
    EXPECT_NEAR(b.Width(), 20, 1e-9);
    EXPECT_NEAR(b.Height(), 10, 1e-9);
    ExpectPoint(b.Center(), 5, 5, "scaled about its own centre");
    EXPECT_EQ(d.GetContourCount(), 1);
    // Flat in y: the frame is drawn anew, never scaled by 0 / 0.
    VCadGroup* flat = Solid(40, 0, 2);
    // Deselected so that the second scaling acts on the flat group.
    drawn->contours[0]->selection = 0;
    flat->solidVertices = {GLPoint(40, 0, 0, 0), GLPoint(50, 0, 2, 0)};
    flat->UpdateBounds();
    m_doc.OnScaleStl();
    ASSERT_EQ(flat->contours.size(), 1u);
    const GLBounds f = flat->contours[0]->box;
    EXPECT_TRUE(std::isfinite(f.min.x) && std::isfinite(f.max.y));
    EXPECT_NEAR(f.min.x, 80, 1e-9);
    EXPECT_NEAR(f.max.x, 100, 1e-9);
    EXPECT_EQ(Snapshots(), 2);
}

}  // namespace
