// "Slicing" driven by control id: the coupled step and count, the mesh made a
// plain refined list once, planar and cylindrical runs into the preview, and
// Save writing the CLI file or, with nothing to write, nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>

#include "companion/dialogs/SlicerDlg.h"
#include "companion/dialogs/StlDisplay.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoServices.h"
#include "companion/exchange/StlSlicer.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace {

using S = CSlicerDlg;
// Last value Save passes to SetTransparency. Tests set it to -1 first, a value that shows the
// callback was never reached.
double s_saved = -1;

// A box with outward-facing triangles.
std::vector<GLPoint> Box(double x0, double x1, double y0, double y1, double z0, double z1)
{
    // Corners 0 to 3 lie at z0 and 4 to 7 above them at z1, each set running counter-clockwise
    // seen from above. The bottom face is listed as 0, 3, 2, 1 so that it faces down.
    const GLPoint p[8] = {{x0, y0, z0, 0}, {x1, y0, z0, 0}, {x1, y1, z0, 0}, {x0, y1, z0, 0},
                          {x0, y0, z1, 0}, {x1, y0, z1, 0}, {x1, y1, z1, 0}, {x0, y1, z1, 0}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<GLPoint> out;
    // Each quad is split along its q[0]-q[2] diagonal, giving 12 triangles or 36 points, with no
    // vertices shared.
    for (const auto& q : quads)
        for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]}) out.push_back(p[k]);
    return out;
}

// Sets up what the slicer dialog reads from outside itself: the unit flag, stored settings, the
// slice file on disk and the service callbacks. Tests give a group a triangle list with Mesh and
// then play a script inside the modal dialog with Run.
class SlicerDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bPlumoMetric = true;
        platform::ClearModalScripts();
        // A key per process keeps these settings apart from those of other runs; TearDown deletes
        // it.
        platform::SettingsStore::SetCurrentKey(CString("ZarnSlicerTest") +
                                               std::to_string(getpid()).c_str());
        auto& s = platform::SettingsStore::Current();
        for (const char* key : {"SlicePass", "CLIPath"})
            if (s.Has("Settings", key)) s.DeleteEntry("Settings", key);
        // Save depends on this file being there, so one left by an earlier test would change what
        // the Save tests see.
        std::filesystem::remove_all(CStlSlicer::SliceFilePath().GetString());
        GetPlumoServices().ShowMessage = [](const CString&) {};
    }
    void TearDown() override
    {
        platform::SettingsStore::Current().DeleteKey();
        platform::ClearModalScripts();
        GetPlumoServices() = PlumoServices{};
        g_bPlumoMetric = true;
    }
    // The script must be registered before DoModal, which then plays it. The result is true only
    // if the dialog closed with IDOK, so a test whose script ends in IDCANCEL expects false. An
    // ASSERT that fails within a script leaves the script, not the test.
    static bool Run(CSlicerDlg& dlg, std::function<void(CSlicerDlg&)> script)
    {
        platform::ScriptModal(S::IDD, [&dlg, script](CDialog&) { script(dlg); });
        return dlg.DoModal() == IDOK;
    }
    // Fills in a plain list, three points per triangle and no indices.
    static void Mesh(VCadGroup& g, std::vector<GLPoint> pts)
    {
        g.hasOutline = true;
        g.solid.solidMode = 2;
        g.solidVertices = std::move(pts);
    }
    static const CString& Text(CDialog& d, int id) { return d.Control(id).text; }

    platform::ScriptedPrompts prompts;
    platform::testing::TempDir dir;
};

TEST_F(SlicerDialog, StepAndCountFollowEachOtherAndAPlanarRunFillsThePreview)
{
    VCadGroup g;
    Mesh(g, Box(-10, 10, -10, 10, 0, 20));
    CSlicerDlg dlg(&g);
    const CString cli = dir.File("part.cli");
    EXPECT_TRUE(Run(dlg, [&](CSlicerDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Slicing");
        // The count is depth over step: 20 / 0.25 = 80. Typing a count of 10 works back to a step
        // of 20 / 10 = 2.00.
        EXPECT_EQ(Text(d, S::IDC_DEPTH), "20.00");
        EXPECT_EQ(Text(d, S::IDC_STEP), "0.25");
        EXPECT_EQ(Text(d, S::IDC_TOTAL), "80");
        d.UserSetText(S::IDC_TOTAL, "10");
        EXPECT_EQ(Text(d, S::IDC_STEP), "2.00");
        d.UserSetText(S::IDC_TOTAL, "0");  // refused: the step stays
        EXPECT_EQ(Text(d, S::IDC_STEP), "2.00");
        d.UserSetText(S::IDC_STEP, "0.25");
        EXPECT_EQ(Text(d, S::IDC_TOTAL), "80");
        // The slider moves the view's transparency, and with it the palette's.
        static double s_fraction;
        s_fraction = -1;
        GetPlumoServices().SetTransparency = [](double f) { s_fraction = f; };
        // The slider runs in percent, so 40 reaches the callback as 0.4.
        d.m_Transparency.SetPos(40.0);
        d.UserNotify(S::IDC_TRANSPARENCY, 5);
        EXPECT_DOUBLE_EQ(s_fraction, 0.4);
        d.UserClick(S::IDC_SLICE);
        EXPECT_EQ(d.m_pPreview->m_nLayerCount, 80);
        EXPECT_EQ(d.m_pPreview->m_SliceIndex.size(), 80u);
        EXPECT_EQ(d.m_pPreview->m_bCylinderMode, 0);
        EXPECT_TRUE(d.m_pPreview->m_bListsDirty);
        // The path is queued before the click because Save asks for it while IDOK is being
        // handled. The callback is swapped here too, so s_saved sees only what Save itself sets.
        prompts.ChooseFilePath(cli);
        s_saved = -1;
        GetPlumoServices().SetTransparency = [](double f) { s_saved = f; };
        d.UserClick(IDOK);
    }));
    EXPECT_DOUBLE_EQ(s_saved, 0.0) << "Save leaves the solid opaque";
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(cli, text));
    EXPECT_EQ(text.rfind("$$HEADERSTART\r\n   $$ASCII\r\n$$UNITS / 1.0 \r\n", 0), 0u);
    EXPECT_NE(text.find("$$LAYERS / 80 \r\n"), std::string::npos);
    // Layer heights start one step up and end at the full depth: 0.25 for the first and 80 x 0.25
    // = 20 for the last.
    EXPECT_NE(text.find("$$LAYER / 0.2500 \r\n$$POLYLINE / 1,"), std::string::npos);
    EXPECT_NE(text.find("$$LAYER / 20.0000 \r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 16), "$$GEOMETRYEND \r\n");
    EXPECT_EQ(platform::SettingsStore::Current().GetString("Settings", "CLIPath", ""),
              CString(dir.path() + "/"));
}

TEST_F(SlicerDialog, InchModeStepHasFourDecimals)
{
    // Set before the dialog is built; TearDown switches back to metric for the tests that follow.
    g_bPlumoMetric = false;
    VCadGroup g;
    Mesh(g, Box(-1, 1, -1, 1, 0, 20));
    CSlicerDlg dlg(&g);
    EXPECT_FALSE(Run(dlg, [&](CSlicerDlg& d) {
        d.UserSetText(S::IDC_TOTAL, "10");
        EXPECT_EQ(Text(d, S::IDC_STEP), "2.0000");
        d.UserClick(IDCANCEL);
    }));
}

TEST_F(SlicerDialog, MeshPreparation)
{
    // Indexed: expanded to a plain list, then refined to edges of width / 20.
    {
        VCadGroup g;
        g.hasOutline = true;
        g.solidVertices = {GLPoint(0, 0, 0, 0), GLPoint(20, 0, 0, 0), GLPoint(0, 0, 20, 0)};
        g.solidIndices = {0, 1, 2};
        // The constructor alone prepares the mesh, so these cases never show the dialog.
        CSlicerDlg first(&g);
        EXPECT_TRUE(g.solidIndices.empty());
        EXPECT_TRUE(g.refined);
        const size_t refined = g.solidVertices.size();
        EXPECT_GT(refined, 3u);
        // The model is 20 wide, so no edge may exceed 20 / 20 = 1. Lengths are taken in x and z
        // only, leaving y out.
        for (size_t i = 0; i + 2 < refined; i += 3)
            for (int k = 0; k < 3; ++k) {
                const GLPoint& a = g.solidVertices[i + k];
                const GLPoint& b = g.solidVertices[i + (k + 1) % 3];
                EXPECT_LE(std::hypot(a.x - b.x, a.z - b.z), 1.0 + 1e-12);
            }
        // The group's refined flag outlives the first dialog and keeps a second one from splitting
        // the triangles again.
        CSlicerDlg second(&g);
        EXPECT_EQ(g.solidVertices.size(), refined) << "refined once only";
    }
    // A vertical sliver along y and models flat in x or in z stay as they are.
    const std::vector<GLPoint> untouched[] = {
        {GLPoint(0, 0, 0, 0), GLPoint(0, 50, 0, 0), GLPoint(0, 25, 0, 0), GLPoint(0, 0, 0, 0),
         GLPoint(10, 0, 10, 0), GLPoint(0, 0, 10, 0)},
        {GLPoint(0, 0, 0, 0), GLPoint(0, 10, 0, 0), GLPoint(0, 0, 30, 0)},  // flat in x
        {GLPoint(0, 0, 5, 0), GLPoint(30, 0, 5, 0), GLPoint(0, 10, 5, 0)},  // flat in z
    };
    // Entry 0 is left for the check below: its second triangle may be split, so its whole list
    // cannot be compared.
    for (size_t c = 1; c < std::size(untouched); ++c) {
        VCadGroup g;
        Mesh(g, untouched[c]);
        CSlicerDlg dlg(&g);
        EXPECT_EQ(g.solidVertices, untouched[c]) << c;
    }
    // The sliver's three points share x = 0 and z = 0, so despite its height of 50 its edges have
    // no length in the x-z plane. The second triangle gives the model width, without which it
    // would be flat and prove nothing about the sliver.
    VCadGroup sliver;
    Mesh(sliver, untouched[0]);
    CSlicerDlg dlg(&sliver);
    ASSERT_GE(sliver.solidVertices.size(), 3u);
    EXPECT_EQ(std::vector<GLPoint>(sliver.solidVertices.begin(), sliver.solidVertices.begin() + 3),
              std::vector<GLPoint>(untouched[0].begin(), untouched[0].begin() + 3))
        << "the sliver is never split";
}

TEST_F(SlicerDialog, SaveWithNothingToWrite)
{
    VCadGroup g;
    Mesh(g, Box(-10, 10, -10, 10, 0, 20));
    // Nothing sliced: Save closes without asking for a file.
    {
        CSlicerDlg dlg(&g);
        EXPECT_TRUE(Run(dlg, [&](CSlicerDlg& d) { d.UserClick(IDOK); }));
        EXPECT_TRUE(prompts.FileRequests().empty());
    }
    // Sliced, then the stack went missing: Save does nothing and stays open.
    {
        CSlicerDlg dlg(&g);
        EXPECT_FALSE(Run(dlg, [&](CSlicerDlg& d) {
            d.UserSetText(S::IDC_STEP, "5");
            d.UserClick(S::IDC_SLICE);
            // Depth 20 at step 5 makes four layers. The dialog still holds that count after the
            // file is removed, so Save has to notice the missing file itself.
            ASSERT_EQ(d.m_pPreview->m_nLayerCount, 4);
            std::filesystem::remove(CStlSlicer::SliceFilePath().GetString());
            d.UserClick(IDOK);
            EXPECT_TRUE(prompts.FileRequests().empty());
            d.UserClick(IDCANCEL);
        }));
    }
}

TEST_F(SlicerDialog, CylindricalRunUnwrapsAndSavesRings)
{
    VCadGroup g;
    Mesh(g, Box(-10, 10, -5, 5, -10, 10));
    CSlicerDlg dlg(&g);
    const CString cli = dir.File("rings.cli");
    // A planar stack must exist for Save even in cylindrical mode.
    EXPECT_TRUE(Run(dlg, [&](CSlicerDlg& d) {
        d.UserSetText(S::IDC_STEP, "5");
        d.UserClick(S::IDC_SLICE);
        d.UserClick(S::IDC_CYLINDRICAL);
        d.UserSetText(S::IDC_STEP, "1");
        d.UserClick(S::IDC_SLICE);
        CStlDisplay& p = *d.m_pPreview;
        EXPECT_EQ(p.m_bCylinderMode, 1);
        ASSERT_FALSE(p.m_RingContours.empty());
        // Each ring contour needs its unwrapped counterpart, since the Unwrap button switches the
        // preview from one set to the other.
        EXPECT_EQ(p.m_UnwrappedContours.size(), p.m_RingContours.size());
        EXPECT_GT(p.m_nLayerCount, 0);
        // In cylindrical mode the run sets the total: the field must show the number of layers
        // actually made.
        EXPECT_EQ(Text(d, S::IDC_TOTAL), CString(std::to_string(p.m_nLayerCount)));
        d.UserClick(S::IDC_UNWRAP);
        EXPECT_EQ(p.m_bShowUnwrapped, 1);
        prompts.ChooseFilePath(cli);
        d.UserClick(IDOK);
    }));
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(cli, text));
    EXPECT_NE(text.find("$$POLYLINE / 1,"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 16), "$$GEOMETRYEND \r\n");
}

}  // namespace
