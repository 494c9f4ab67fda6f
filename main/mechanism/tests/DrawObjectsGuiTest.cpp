#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/gl/GLCanvasBase.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/testing/WxWait.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/core/Paths.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/ToolkitWarnings.h"

namespace {

constexpr int kSize = 200;
constexpr float kClear[3] = {0.2f, 0.4f, 0.8f};

bool StartWx()
{
    static bool ok = [] {
        static int argc = 1;
        static char name[] = "main_mechanism_gui_tests";
        static char* argv[] = {name, nullptr};
        platform::testing::FailOnToolkitWarnings();
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return ok;
}

// A flat square of two indexed triangles facing the viewer.
void MakeSquare(C3DObject& o, double half)
{
    const GLPoint corners[4] = {
        {-half, -half, 0, 0}, {half, -half, 0, 0}, {half, half, 0, 0}, {-half, half, 0, 0}};
    for (const GLPoint& p : corners) o.m_Vertices.Add(p);
    for (int i : {0, 1, 2, 0, 2, 3}) o.m_Indices.Add(i);
}

class SceneCanvas : public platform::GLCanvasBase {
public:
    SceneCanvas(wxWindow* parent, C3DDatabase& db) : GLCanvasBase(parent), m_db(db) {}
    platform::Image shot;
    bool colourTracked = false;

protected:
    void OnDrawGL() override
    {
        glClearColor(kClear[0], kClear[1], kClear[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-100, 100, -100, 100, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const float dir[4] = {0, 0, 1, 0};
        const float white[4] = {1, 1, 1, 1};
        const float none[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        // As the view leaves it: the colour tracked, a half-transparent white.
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        glColor4f(1, 1, 1, 0.5f);
        m_db.DrawObjects();
        colourTracked = glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE;
        glFinish();
        glReadBuffer(GL_BACK);
        shot = platform::ReadFramebuffer(0, 0, kSize, kSize, 3);
    }

private:
    C3DDatabase& m_db;
};

// Pixel at model coordinates (x, y) of the orthographic view.
const BYTE* At(const platform::Image& img, double x, double y)
{
    const int px = static_cast<int>((x + 100) / 200 * kSize);
    const int py = static_cast<int>((100 - y) / 200 * kSize);
    return img.Pixel(px, py);
}

void ExpectColour(const BYTE* p, double r, double g, double b, const char* what)
{
    EXPECT_NEAR(p[0], r * 255, 5) << what;
    EXPECT_NEAR(p[1], g * 255, 5) << what;
    EXPECT_NEAR(p[2], b * 255, 5) << what;
}

TEST(DrawObjectsGui, SmallTrainInTheCanvasShowsOpaqueTransparentAndPlateAlpha)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(StartWx());
    tessarin::MechSettings() = tessarin::MechanismSettings{};
    tessarin::MechSettings().markers = true;
    tessarin::View() = tessarin::ViewState{};

    C3DDatabase db;
    auto add = [&](const char* name, int type, double x, double y, double z, double half) {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_Position = GLPoint(x, y, z, 0);
        MakeSquare(*o, half);
        db.AddObject(o);
        return o;
    };
    // Ruby gear, opaque; an emerald new object at transparency 0.6 half over the
    // clear colour; a plate behind everything; a wireframe; and a broken mesh.
    C3DObject* gear = add("Gear", 1, -50, 50, 10, 25);
    gear->m_Material = 4;
    gear->m_MarkerAngles[0] = 0.0;
    gear->m_MarkerColours[0] = 4;  // a red marker line along +x
    gear->m_PitchRadius = 20;
    gear->m_Thickness = 0;
    C3DObject* glass = add("Glass", 15, 50, 50, 20, 25);
    glass->m_Material = 0;
    glass->m_NewTransparency = 0.6;
    glass->m_Transparency = 0.6f;
    C3DObject* plate = add("Plate", 11, 0, -50, -50, 40);
    plate->m_Material = 3;
    C3DObject* wire = add("Wire", 0, 50, -50, 30, 10);
    wire->m_Wireframe = 1;
    wire->m_Edges.Add(MeshEdge{0, 2, 0, 0});
    wire->m_Edges.Add(MeshEdge{1, -1, 0, 0});  // negative second index: skipped
    wire->m_Edges.Add(MeshEdge{0, 99, 0, 0});
    C3DObject* broken = add("Broken", 0, -50, -50, 40, 10);
    broken->m_Material = 99;  // outside the table: keeps the material before it
    broken->m_Indices.RemoveAll();
    for (int i : {-1, 0, 1, 0, 1, 99, 2, 3, 0}) broken->m_Indices.Add(i);
    broken->m_Normals.Add(GLPoint(0, 0, 1, 0));  // shorter than the indices
    broken->m_MarkerAngles[1] = 1.0;
    broken->m_MarkerColours[1] = -3;  // negative after "modulo 15": no line
    broken->m_MarkerAngles[2] = std::numeric_limits<double>::quiet_NaN();
    C3DObject* hidden = add("Hidden", 0, 0, 0, 50, 5);
    hidden->m_Hidden = 1;

    // The canvas goes into a frame already on screen, as in the other window tests:
    // under Xvfb the context of a window not yet mapped failed once.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "mechanism", wxDefaultPosition, wxDefaultSize);
    frame->Show();
    ASSERT_TRUE(platform::testing::WaitForShown(frame));
    auto* canvas = new SceneCanvas(frame, db);
    canvas->SetMinSize(wxSize(kSize, kSize));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(canvas, 1, wxEXPAND);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (canvas->FrameCount() < 2 && std::chrono::steady_clock::now() < until) {
        canvas->Refresh(false);
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    ASSERT_GE(canvas->FrameCount(), 2);
    const platform::Image img = canvas->shot;
    ASSERT_EQ(img.width, kSize);
    EXPECT_TRUE(canvas->colourTracked) << "the view's colour tracking is back after the solids";

    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../mechanism-draw.png"), img);

    // Clear colour where nothing stands.
    ExpectColour(At(img, 0, 95), kClear[0], kClear[1], kClear[2], "background");
    // Opaque ruby: its diffuse colour, lit head-on.
    ExpectColour(At(img, -60, 40), 0.61424, 0.04136, 0.04136, "opaque gear");
    // The marker line of the gear is red (drawn unlit), along +x from its centre.
    ExpectColour(At(img, -40, 50), 1, 0, 0, "marker");
    // Emerald at alpha 0.4 over the clear colour.
    ExpectColour(At(img, 50, 50), 0.4 * 0.07568 + 0.6 * kClear[0], 0.4 * 0.61424 + 0.6 * kClear[1],
                 0.4 * 0.07568 + 0.6 * kClear[2], "transparent object");
    // Black plastic plate at alpha 0.25, whatever its material was.
    EXPECT_EQ(plate->m_Material, 12);
    ExpectColour(At(img, 0, -80), 0.25 * 0.01 + 0.75 * kClear[0], 0.25 * 0.01 + 0.75 * kClear[1],
                 0.25 * 0.01 + 0.75 * kClear[2], "plate");
    // The broken mesh still draws its good triangle (2, 3, 0: the upper left half).
    const BYTE* good = At(img, -55, -45);
    int diff = 0;
    for (int c = 0; c < 3; ++c) diff += std::abs(good[c] - static_cast<int>(kClear[c] * 255));
    EXPECT_GT(diff, 60) << "good triangle of the broken mesh";
    ExpectColour(At(img, -45, -55), kClear[0], kClear[1], kClear[2], "skipped triangles");
    // A hidden object draws nothing.
    ExpectColour(At(img, 0, 0), kClear[0], kClear[1], kClear[2], "hidden object");

    EXPECT_NE(gear->m_ListId, 0u);
    EXPECT_EQ(hidden->m_ListId, 0u);
    frame->Destroy();
    platform::testing::Settle();
}

}  // namespace
