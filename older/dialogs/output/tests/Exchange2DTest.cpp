// The 2D drawings as a CAD program reads them: the rewrite of the kernel's
// form, and each drawing read back, audited by ezdxf and compared with the
// part it was made of (exact, or offset by half the tool).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/output/Exchange.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/core/Paths.h"
#include "platform/solid/SolidScene.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The constructor installs the object as the global services and the destructor sets them back to
// null, so no two may be alive at once. Only messages sent with alert set are kept, in the order
// they came; plain status texts are dropped.
struct AlertServices : tessarina::Services {
    AlertServices() { tessarina::SetServices(this); }
    ~AlertServices() override { tessarina::SetServices(nullptr); }
    void SetStatusText(const CString& text, bool alert) override
    {
        if (alert) alerts.push_back(text.str());
    }
    std::vector<std::string> alerts;
};

// Read in binary mode, so that line ends reach the comparison unchanged. A file that cannot be
// opened gives an empty string rather than an error.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the file is
// complete before the next call reads it.
void Put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// ---- the rewrite of the kernel's form -------------------------------------

TEST(PostProcessDxf, RewritesTheKernelsFormIntoTheFinalDrawing)
{
    platform::testing::TempDir dir;
    const std::string temp = dir.path() + "/Wheel-2D.tmp";
    // Two polylines, one with extrusion -1 and one without any extrusion groups, so that one run
    // shows both the turning and the plain copy.
    Put(temp,
        "999\nSolidGraph export\n  0\nSECTION\n  2\nENTITIES\n"
        "  0\nPOLYLINE\n210\n0.0000000\n220\n0.0000000\n230\n-1.0000000\n"
        "  0\nVERTEX\n 10\n12.5\n 20\n4.0000000\n"
        "  0\nVERTEX\n 10\n-3.25\n 20\n-7.5000000\n  0\nSEQEND\n"
        "  0\nPOLYLINE\n  0\nVERTEX\n 10\n2.5000000\n 20\n1.0000000\n  0\nSEQEND\n"
        "  0\nENDSEC\n  0\nEOF\n");
    ASSERT_TRUE(tessarina::PostProcessDxf(temp.c_str()));
    // Under the extrusion of -1 the x values change sign and take seven decimals (12.5 becomes
    // -12.5000000, -3.25 becomes 3.2500000), y stays, and 230 turns to 1. The 999 comment is
    // replaced and the header section follows it.
    EXPECT_EQ(Bytes(dir.path() + "/Wheel-2D.dxf"),
              "999\nTessarin export\n0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1006\n0\nENDSEC\n"
              "  0\nSECTION\n  2\nENTITIES\n"
              "  0\nPOLYLINE\n210\n0.0000000\n220\n0.0000000\n230\n1.0000000\n"
              "  0\nVERTEX\n 10\n-12.5000000\n 20\n4.0000000\n"
              "  0\nVERTEX\n 10\n3.2500000\n 20\n-7.5000000\n  0\nSEQEND\n"
              // The next polyline has no extrusion of its own: copied as it is.
              "  0\nPOLYLINE\n  0\nVERTEX\n 10\n2.5000000\n 20\n1.0000000\n  0\nSEQEND\n"
              "  0\nENDSEC\n  0\nEOF\n");
    // A successful rewrite uses the temporary file up; only the .dxf remains.
    EXPECT_FALSE(fs::exists(temp));
}

TEST(PostProcessDxf, WithoutTheCommentNoHeaderAndOnlyTheFilesSuffixChanges)
{
    platform::testing::TempDir dir;
    // A folder whose name holds ".tmp" keeps it.
    const std::string folder = dir.path() + "/proj.tmp.d";
    fs::create_directories(folder);
    const std::string temp = folder + "/Plate.tmp";
    // Without the leading 999 comment there is nothing to hang the header on, and no extrusion to
    // turn, so the result must equal the input byte for byte.
    const std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
    Put(temp, text);
    ASSERT_TRUE(tessarina::PostProcessDxf(temp.c_str()));
    EXPECT_EQ(Bytes(folder + "/Plate.dxf"), text);
    EXPECT_FALSE(fs::exists(temp));
}

TEST(PostProcessDxf, AMissingOrUnwritableFileIsToldAndTheOlderDrawingStays)
{
    platform::testing::TempDir dir;
    const std::string final = dir.path() + "/Wheel-2D.dxf";
    // The drawing of an earlier run. The temporary file is never made here, and the failed call
    // must not empty or remove what is already there.
    Put(final, "older drawing");
    EXPECT_FALSE(tessarina::PostProcessDxf((dir.path() + "/Wheel-2D.tmp").c_str()));
    EXPECT_EQ(Bytes(final), "older drawing");

    // The final name is taken by a folder: nothing can replace it.
    fs::create_directories(dir.path() + "/Gear-2D.dxf");
    // This input is well formed, so the failure can only come from the occupied final name.
    Put(dir.path() + "/Gear-2D.tmp", "999\nSolidGraph export\n  0\nEOF\n");
    EXPECT_FALSE(tessarina::PostProcessDxf((dir.path() + "/Gear-2D.tmp").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.path() + "/Gear-2D.dxf"));
}

// ---- the drawings of parts ------------------------------------------------

struct Pt {
    double x, y;
};
using Poly = std::vector<Pt>;

// What the drawing holds, read group by group, in drawing coordinates: an
// entity of extrusion (0, 0, -1) has its x turned (the arbitrary axis).
struct Drawn {
    // In file order. The tests rely on it: the outline comes first, the holes after it.
    std::vector<Poly> polylines;
    // Centre and radius.
    std::vector<std::pair<Pt, double>> circles;
    std::vector<std::string> extrusions;  // every 230 value
};

// A DXF file is a run of line pairs, group code and value. An entity begins at a 0 group and its
// data follow, so it is known to be complete only when the next 0 arrives; the closing ENDSEC or
// EOF does this for the last one. A VERTEX must come after a POLYLINE, which opens the list that
// it is added to.
Drawn ReadDrawing(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::pair<int, std::string>> groups;
    std::string code, value;
    // The short-circuit drops a code without a value at the end of the file. stoi skips the blanks
    // in front of codes such as "  0" and " 10"; the values are kept as they stand and entity
    // names are compared exactly.
    while (std::getline(in, code) && std::getline(in, value))
        groups.push_back({std::stoi(code), value});
    Drawn d;
    std::string entity;
    Pt at{0, 0};
    double radius = 0;
    // Vertices carry no extrusion of their own, so polySign holds from one POLYLINE to the next.
    // ownSign serves the circles and goes back to 1 at every new entity.
    double polySign = 1, ownSign = 1;
    // Stores the entity just ended. A POLYLINE's own 10 and 20 groups also land in the point but
    // are not stored; only circles and vertices are.
    auto flush = [&] {
        if (entity == "CIRCLE") d.circles.push_back({{ownSign * at.x, at.y}, radius});
        if (entity == "VERTEX") d.polylines.back().push_back({polySign * at.x, at.y});
    };
    for (const auto& [c, v] : groups) {
        if (c == 0) {
            // Must run before the entity name and the signs change: the point collected so far
            // belongs to the entity before this 0 group.
            flush();
            entity = v;
            ownSign = 1;
            if (v == "POLYLINE") {
                d.polylines.emplace_back();
                polySign = 1;
            }
        }
        // The conditional picks the variable to assign to. With 230 at -1.0000000 on a polyline, a
        // vertex at x = 12.5 is stored as -12.5.
        if (c == 230) (entity == "POLYLINE" ? polySign : ownSign) = std::stod(v) < 0 ? -1 : 1;
        if (c == 10) at.x = std::stod(v);
        if (c == 20) at.y = std::stod(v);
        if (c == 40) radius = std::stod(v);
        if (c == 230) d.extrusions.push_back(v);
    }
    return d;
}

// Projects p onto the line through a and b and clamps the foot to the segment, so beyond an end
// the distance is taken to that end. For a = (0, 0), b = (10, 0), p = (13, 4), t is 1.3, clamped
// to 1, and the result is 5. A segment of no length counts as the point a.
double SegmentDistance(const Pt& p, const Pt& a, const Pt& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The smallest distance to any edge, the closing one from last point to first included. It has no
// sign, so a point inside and one outside can give the same value; Inside tells them apart. An
// empty polygon gives 1e300, which fails the tests' limits instead of passing them.
double Distance(const Pt& p, const Poly& poly)
{
    double best = 1e300;
    for (size_t i = 0; i < poly.size(); ++i)
        best = std::min(best, SegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
    return best;
}

// Even-odd rule: counts the edges crossed by a ray from p towards larger x. In the square from (0,
// 0) to (4, 4), p = (1, 1) crosses only the edge at x = 4, one crossing, so it is inside. A level
// edge fails the first condition, which keeps the division from meeting a zero height.
bool Inside(const Pt& p, const Poly& poly)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

// Takes x and y alone, in the order of the array; whatever else a GLPoint carries plays no part in
// the comparison.
Poly PolyOf(const CArray<GLPoint>& a)
{
    Poly p;
    for (int i = 0; i < a.GetSize(); ++i) p.push_back({a[i].x, a[i].y});
    return p;
}

// A ratchet: steep faces one way, long backs the other, so a mirrored
// drawing cannot lie on it.
void Ratchet(CArray<GLPoint>& out, double root, double tip, int teeth, double cx = 0)
{
    out.RemoveAll();
    // Each tooth rises over 80 % of its pitch in eight points and ends in a ninth at the tip; the
    // drop to the next root takes the remaining 20 %. With 12 teeth the pitch is 30 degrees: 24
    // for the back, 6 for the steep face.
    for (int k = 0; k < teeth; ++k) {
        const double a = 2 * kPi * k / teeth, b = 2 * kPi * (k + 0.8) / teeth;
        for (int s = 0; s < 8; ++s) {
            const double t = s / 8.0, ang = a + (b - a) * t, r = root + (tip - root) * t;
            out.Add(GLPoint(cx + r * std::cos(ang), r * std::sin(ang), 0, 0));
        }
        out.Add(GLPoint(cx + tip * std::cos(b), tip * std::sin(b), 0, 0));
    }
}

// The points run counter-clockwise from (cx + r, cy), and the first is not repeated at the end,
// since Distance and Inside close the polygon themselves. The edges are chords that lie slightly
// inside the circle, so drawings are compared with this polygon and not with the ideal circle.
void Ring(CArray<GLPoint>& out, double cx, double cy, double r, int n = 72)
{
    out.RemoveAll();
    for (int k = 0; k < n; ++k)
        out.Add(
            GLPoint(cx + r * std::cos(2 * kPi * k / n), cy + r * std::sin(2 * kPi * k / n), 0, 0));
}

// Gives each test a project folder, a tool and a list of the alerts raised. services is declared
// ahead of manager, so alerts are caught from before manager is built until after it is destroyed.
class Drawing2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture, so TearDown has to clear it; a call made later would
        // reach a destroyed object.
        tessarina::DocHooks().dataFolder = [this] { return dir.Path(); };
        manager.m_projectName = "Clock";
        // Half of this, 1.5, is the offset expected in every compensated drawing.
        manager.m_toolDiameter = 3.0;
        platform::CreateFolders(manager.ProjectFolder());
    }
    void TearDown() override { tessarina::DocHooks().dataFolder = nullptr; }

    std::string File(const char* part, const char* suffix)
    {
        return manager.ProjectFolder().str() + "/" + part + suffix;
    }
    // Audited by ezdxf, no error; a post-processed drawing stands upright.
    Drawn Audited(const std::string& path, bool postProcessed = true)
    {
        const platform::testing::DxfAudit audit = platform::testing::AuditDxf(path);
        EXPECT_TRUE(audit.ok) << path << "\n" << audit.report;
        EXPECT_EQ(audit.errors, 0) << audit.report;
        Drawn d = ReadDrawing(path);
        // Compared as text, so the seven decimals are checked together with the sign. Drawings not
        // post-processed are let off, as they may keep the kernel's extrusion.
        if (postProcessed)
            for (const std::string& z : d.extrusions) EXPECT_EQ(z, "1.0000000") << path;
        return d;
    }
    // The five holes of radius 2.5 sit at radius 11 and so span 8.5 to 13.5, clear of the shaft at
    // 5 and the tooth roots at 16. Shrunk by half the tool they still have a radius of 1.0. The
    // tests change single fields to turn this part into other kinds.
    std::unique_ptr<GearSolid> Spur()
    {
        auto g = std::make_unique<GearSolid>();
        g->m_name = "Wheel";
        g->m_shaftDiameter = 10;
        Ratchet(g->m_outline, 16, 20, 12);
        g->m_profile.m_decorationCount = 5;
        for (int k = 0; k < 5; ++k)
            Ring(g->m_loops[k], 11 * std::cos(2 * kPi * k / 5), 11 * std::sin(2 * kPi * k / 5),
                 2.5);
        return g;
    }

    platform::testing::TempDir dir;
    AlertServices services;
    COutputMan manager;
};

TEST_F(Drawing2DTest, SpurGearExactAndCompensatedByHalfTheTool)
{
    manager.m_shaftOffsetOn = 1;
    // Added to the shaft diameter: (10 + 0.2) / 2 gives the radius 5.1 in the exact drawing, and
    // 5.1 - 1.5 = 3.6 in the compensated one.
    manager.m_shaftOffset = 0.2;
    auto g = Spur();
    tessarina::Export2DDxf(*g, manager);
    EXPECT_TRUE(services.alerts.empty());
    const Poly outline = PolyOf(g->m_outline);

    const Drawn exact = Audited(File("Wheel", "-2D.dxf"));
    ASSERT_EQ(exact.circles.size(), 1u);
    EXPECT_NEAR(exact.circles[0].second, 5.1, 1e-9);
    EXPECT_NEAR(std::hypot(exact.circles[0].first.x, exact.circles[0].first.y), 0, 1e-9);
    ASSERT_EQ(exact.polylines.size(), 6u);  // the outline and five spokes
    // Each drawn point is measured against the nearest edge, so the drawing may begin anywhere on
    // the outline or hold extra points and still pass.
    for (const Pt& p : exact.polylines[0]) EXPECT_LT(Distance(p, outline), 1e-4);
    for (int k = 0; k < 5; ++k)
        for (const Pt& p : exact.polylines[static_cast<size_t>(k + 1)])
            EXPECT_LT(Distance(p, PolyOf(g->m_loops[k])), 1e-4);

    const Drawn comped = Audited(File("Wheel", "-2D-Comped.dxf"));
    ASSERT_EQ(comped.circles.size(), 1u);
    EXPECT_NEAR(comped.circles[0].second, 3.6, 1e-9);
    ASSERT_EQ(comped.polylines.size(), 6u);
    // The outline grown, every spoke shrunk, each by 1.5.
    for (const Pt& p : comped.polylines[0]) {
        // The distance alone would also fit an outline shrunk by 1.5; the Inside check settles the
        // side.
        EXPECT_NEAR(Distance(p, outline), 1.5, 1e-4);
        EXPECT_FALSE(Inside(p, outline));
    }
    for (int k = 0; k < 5; ++k) {
        const Poly spoke = PolyOf(g->m_loops[k]);
        for (const Pt& p : comped.polylines[static_cast<size_t>(k + 1)]) {
            EXPECT_NEAR(Distance(p, spoke), 1.5, 1e-4);
            EXPECT_TRUE(Inside(p, spoke));
        }
    }
    EXPECT_FALSE(fs::exists(File("Wheel", "-2D.tmp")));
    EXPECT_FALSE(fs::exists(File("Wheel", "-2D-Comped.tmp")));
    // No solid object may outlive the export, and the scene must be left empty.
    EXPECT_EQ(platform::SolidLiveObjects(), 0);
    EXPECT_TRUE(sgCScene::GetScene()->Objects().empty());
}

TEST_F(Drawing2DTest, RackHasNoShaftHoleAndBevelDrawsItsSecondOutlineAlone)
{
    auto rack = Spur();
    rack->m_name = "Rack";
    // Spur left a shaft diameter of 10, so the absence of a circle follows from the kind and
    // sub-style, not from a zero diameter.
    rack->m_kind = 12;
    rack->m_profile.m_subStyle = 3;
    rack->m_profile.m_decorationCount = 0;
    tessarina::Export2DDxf(*rack, manager);
    EXPECT_TRUE(Audited(File("Rack", "-2D.dxf")).circles.empty());
    EXPECT_TRUE(Audited(File("Rack", "-2D-Comped.dxf")).circles.empty());

    auto bevel = Spur();
    bevel->m_name = "Bevel";
    // The shaft, the spokes and the main outline of Spur stay set, and none of them may show in
    // the drawing.
    bevel->m_profile.m_bevel = 1;
    // Radii 8 to 10, well away from the main outline's 16 to 20, so that one cannot be taken for
    // the other.
    Ratchet(bevel->m_altOutline, 8, 10, 10);
    tessarina::Export2DDxf(*bevel, manager);
    for (const char* suffix : {"-2D.dxf", "-2D-Comped.dxf"}) {
        const Drawn d = Audited(File("Bevel", suffix));
        EXPECT_TRUE(d.circles.empty()) << suffix;
        ASSERT_EQ(d.polylines.size(), 1u) << suffix;  // no spokes
        const double expected = std::string(suffix) == "-2D.dxf" ? 0.0 : 1.5;
        for (const Pt& p : d.polylines[0])
            EXPECT_NEAR(Distance(p, PolyOf(bevel->m_altOutline)), expected, 1e-4) << suffix;
    }
}

TEST_F(Drawing2DTest, PinWheelDrawsFiftyPinHolesAndSaysSo)
{
    auto g = std::make_unique<GearSolid>();
    g->m_name = "Cage";
    g->m_kind = 3;
    g->m_shaftDiameter = 8;
    GearProfileBlock& b = g->m_profile;
    // More than the fifty holes that are drawn, so the limit is reached and the alert is due.
    b.m_teeth = 60;
    b.m_pinDiameter = 2;
    b.m_pitchDiameter = 100;
    b.m_angularPitch = 2 * kPi / 60;
    Ring(g->m_outline, 0, 0, 53, 360);
    tessarina::Export2DDxf(*g, manager);
    const Drawn exact = Audited(File("Cage", "-2D.dxf"));
    // The outline and fifty pins.
    ASSERT_EQ(exact.polylines.size(), 51u);
    for (size_t p = 1; p < exact.polylines.size(); ++p) {
        // Polyline 0 is the outline, so pin p stands at (p - 1) steps of 6 degrees: p = 2 lies at
        // about (49.73, 5.23). The pitch diameter of 100 gives the radius 50, the pin diameter of
        // 2 the hole radius 1.0.
        const double a = static_cast<double>(p - 1) * b.m_angularPitch;
        for (const Pt& v : exact.polylines[p])
            EXPECT_NEAR(std::hypot(v.x - 50 * std::cos(a), v.y - 50 * std::sin(a)), 1.0, 1e-4);
    }
    EXPECT_EQ(Audited(File("Cage", "-2D-Comped.dxf")).polylines.size(), 51u);
    ASSERT_FALSE(services.alerts.empty());
    EXPECT_EQ(services.alerts.back(), "Only 50 of 60 pin holes drawn.");
}

TEST_F(Drawing2DTest, PlateKeepsItsOutlineAndShrinksItsHoles)
{
    auto plate = std::make_unique<GearSolid>();
    plate->m_name = "Front";
    plate->m_kind = 11;
    plate->m_position = GLPoint(100, 50, 0);
    for (const GLPoint& c : {GLPoint(0, 0), GLPoint(60, 0), GLPoint(60, 40), GLPoint(0, 40)})
        plate->m_outline.Add(c);
    // Pivots are given in the coordinates of the mechanism, with the hole radius as third value.
    // Taking off the plate's position (100, 50) puts the holes at (10, 10) and (40, 20); the
    // outline is already relative to the plate.
    plate->m_pivots.Add(GLPoint(110, 60, 4));
    plate->m_pivots.Add(GLPoint(140, 70, 2.5));
    tessarina::ExportPlateDxf(*plate, manager);
    // Written as the kernel writes them, not post-processed.
    const Drawn exact = Audited(File("Front", ".dxf"), false);
    const Drawn comped = Audited(File("Front", "-comped.dxf"), false);
    // Outline and hole centres must agree in both drawings; only the radii differ, 4 and 2.5
    // against 2.5 and 1.0.
    for (const Drawn* d : {&exact, &comped}) {
        ASSERT_EQ(d->polylines.size(), 1u);
        for (const Pt& p : d->polylines[0]) EXPECT_LT(Distance(p, PolyOf(plate->m_outline)), 1e-9);
        ASSERT_EQ(d->circles.size(), 2u);
        EXPECT_NEAR(d->circles[0].first.x, 10, 1e-9);
        EXPECT_NEAR(d->circles[1].first.y, 20, 1e-9);
    }
    EXPECT_NEAR(exact.circles[0].second, 4, 1e-9);
    EXPECT_NEAR(exact.circles[1].second, 2.5, 1e-9);
    EXPECT_NEAR(comped.circles[0].second, 2.5, 1e-9);
    EXPECT_NEAR(comped.circles[1].second, 1.0, 1e-9);
}

TEST_F(Drawing2DTest, GrasshopperWheelWritesItsPartsDrawingsAndALinkItsOwn)
{
    auto g = Spur();
    g->m_profile.m_decorationCount = 0;
    g->m_profile.m_escapementKind = 2;
    g->m_profile.m_escapeGeometry[9] = 3;
    Ratchet(g->m_rockerOutline, 6, 9, 3, 30);
    Ratchet(g->m_footOutline, 4, 6, 3, -30);
    Ratchet(g->m_clawOutline, 4, 7, 4, 50);
    // The rocker's holes are drawn relative to pivot 2 at (30, 0), which gives x = 10 - 30 = -20
    // for pivot 1 and y = -6 for pivot 3.
    for (const GLPoint& p : {GLPoint(0, 0), GLPoint(10, 5), GLPoint(30, 0), GLPoint(40, -6)})
        g->m_pivots.Add(p);
    tessarina::Export2DDxf(*g, manager);
    EXPECT_TRUE(services.alerts.empty());
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(manager.ProjectFolder().str()))
        files.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted first. Comparing the whole
    // list also shows that no temporary file stayed behind.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{"Wheel-2D-Comped.dxf", "Wheel-2D-GrassClaw-comp.dxf",
                                        "Wheel-2D-GrassClaw.dxf", "Wheel-2D-GrassFoot-comp.dxf",
                                        "Wheel-2D-GrassFoot.dxf", "Wheel-2D-GrassPawl-Comp.dxf",
                                        "Wheel-2D-GrassPawl.dxf", "Wheel-2D.dxf"}));
    const Drawn rocker = Audited(File("Wheel", "-2D-GrassPawl.dxf"));
    ASSERT_EQ(rocker.circles.size(), 3u);
    EXPECT_NEAR(rocker.circles[1].first.x, -20, 1e-9);  // pivot 1 - pivot 2
    EXPECT_NEAR(rocker.circles[2].first.y, -6, 1e-9);   // pivot 3 - pivot 2
    for (const Pt& p : rocker.polylines.at(0))
        EXPECT_LT(Distance(p, PolyOf(g->m_rockerOutline)), 1e-4);
    for (const char* s : {"-2D-GrassPawl-Comp.dxf", "-2D-GrassClaw-comp.dxf",
                          "-2D-GrassFoot-comp.dxf", "-2D-GrassClaw.dxf", "-2D-GrassFoot.dxf"})
        EXPECT_FALSE(Audited(File("Wheel", s)).polylines.empty()) << s;

    // A part that carries a link gets the link's drawing as well.
    auto linked = Spur();
    linked->m_name = "Crank";
    // These values give a circular pitch of pi * 40 / 20 = 2 pi; the R = pi quoted below is half
    // of it.
    linked->m_profile.m_teeth = 20;
    linked->m_profile.m_pitchDiameter = 40;
    linked->m_linkLength = 30;
    const double tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int idx[3] = {0, 1, 2};
    linked->m_solid2 = sgFileManager::ObjectFromTriangles(tri, 3, idx, 1, 1.0, false);
    tessarina::Export2DDxf(*linked, manager);
    const Drawn link = Audited(File("Crank", "-2D-link.dxf"), false);
    // The test needs the third polyline, the far eye's hole, so the count is asserted before index
    // 2 is used.
    ASSERT_EQ(link.polylines.size(), 3u);
    // The far eye's hole lies round (L, 0), L = 30, radius half of R = pi.
    for (const Pt& p : link.polylines[2]) EXPECT_NEAR(std::hypot(p.x - 30, p.y), kPi / 2, 1e-3);
}

TEST_F(Drawing2DTest, ADrawingThatCannotBeWrittenIsToldAndTheRunGoesOn)
{
    auto g = Spur();
    fs::create_directories(File("Wheel", "-2D.dxf"));  // the name is taken
    tessarina::Export2DDxf(*g, manager);
    // Exactly one alert: the compensated drawing, written in the same run, must not raise another.
    ASSERT_EQ(services.alerts.size(), 1u);
    EXPECT_NE(services.alerts[0].find("Wheel-2D.dxf"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(File("Wheel", "-2D.dxf")));
    // The result is not needed; the audit's own expectations are the check that this drawing was
    // still written in full.
    Audited(File("Wheel", "-2D-Comped.dxf"));
    // The temporary file has to go even when the final drawing could not take its place.
    EXPECT_FALSE(fs::exists(File("Wheel", "-2D.tmp")));
}

}  // namespace
