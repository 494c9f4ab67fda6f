// The indicator module without a display: the drawings of a folder the test
// writes read into hands and pendulums with their hub, the lists and settings,
// the loading chain, the clock preview and the add buttons.
#include "main/clocks/IndicatorDlg.h"
#include "main/clocks/PendCalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/Simulation.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "main/view/PolyTessellator.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace {

namespace fs = std::filesystem;

// A drawing's polylines as (x, y, bulge to the next vertex).
struct Vertex {
    double x, y, bulge;
};
using Drawing = std::vector<std::vector<Vertex>>;

// Writes the drawing as a minimal DXF text with an ENTITIES section holding one LWPOLYLINE per
// polyline. Flag 70 = 1 closes each polyline, so the vertices don't repeat the first point at the
// end.
std::string Dxf(const Drawing& d)
{
    // One DXF group is two lines, the code and then its value: g(8, "0") gives "8\n0\n".
    auto g = [](int code, const std::string& v) { return std::to_string(code) + "\n" + v + "\n"; };
    std::string s = g(0, "SECTION") + g(2, "ENTITIES");
    for (const auto& poly : d) {
        s += g(0, "LWPOLYLINE") + g(8, "0") + g(90, std::to_string(poly.size())) + g(70, "1");
        for (const Vertex& v : poly) {
            s += g(10, std::to_string(v.x)) + g(20, std::to_string(v.y));
            // A bulge belongs to the vertex written just before it, so code 42 follows that
            // vertex's 10 and 20. Left out, it counts as 0, a straight edge.
            if (v.bulge != 0) s += g(42, std::to_string(v.bulge));
        }
    }
    return s + g(0, "ENDSEC") + g(0, "EOF");
}

// The texts shown through the ShowMessage service, oldest first. The list is static so that the
// captureless callback can reach it. It therefore outlives each test, and SetUp has to clear it.
std::vector<CString>& Said()
{
    static std::vector<CString> lines;
    return lines;
}

using Host = tessarin::testing::RecordingModuleHost;

// With the default decoration (boss 10 %, shaft 5) the hub's radius is 3.5:
// a length of 103.5 draws at scale 1.
constexpr double kHub = 3.5;
// A closed bar drawn clockwise, 4 wide, from 20 below the axis to 80 above it, so the hub cuts
// through both long sides.
const Drawing kBar = {{{-2, -20, 0}, {-2, 80, 0}, {2, 80, 0}, {2, -20, 0}}};

// Runs the dialog against a temporary resource folder and a recording host. Tests write their
// drawings first and then either call Load for one record or Open for the whole dialog.
class IndicatorDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        Said().clear();
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Said().push_back(t);
        };
        g_bMetric = 1;
        const char* old = std::getenv("TESSARIN_RESOURCE_DIR");
        // Copied before the setenv below, which may invalidate the pointer from getenv. A null
        // pointer becomes an empty string, since std::string can't be built from null.
        oldResources = old ? old : "";
        // Has to come before Folder() is used, because that path is worked out anew on each call
        // and would otherwise lie outside the sandbox.
        setenv("TESSARIN_RESOURCE_DIR", home.dir().path().c_str(), 1);
        fs::create_directories(Folder());
        previous = tessarin::SetModuleHost(&host);
    }
    // Undoes the process-wide changes. The host is a member of this fixture, so the global pointer
    // to it must be replaced before the fixture is destroyed.
    void TearDown() override
    {
        tessarin::SetModuleHost(previous);
        GetMechanismServices().ShowMessage = nullptr;
        tessarin::GetDecorateServices().currentSettings = nullptr;
        setenv("TESSARIN_RESOURCE_DIR", oldResources.c_str(), 1);
        g_bMetric = 1;
    }
    static fs::path Folder() { return fs::path(tessarin::IndicatorFolder().GetString()); }
    static void Write(const std::string& file, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a loader opens the file.
        std::ofstream(Folder() / file, std::ios::binary) << bytes;
    }
    // The drawing loaded into a fresh record of that length.
    std::unique_ptr<C3DObject> Load(const char* name, const Drawing& d, double length = 103.5)
    {
        Write(std::string(name) + ".dxf", Dxf(d));
        auto o = std::make_unique<C3DObject>();
        // "P-" anywhere in the name makes the record a pendulum, type 10; otherwise it is a hand,
        // type 7. The dialog's own lists are stricter and want it at the start.
        o->m_Type = CString(name).Find("P-") >= 0 ? 10 : 7;
        // Decoration and length go in before loading, because the hub's radius and the drawing's
        // scale come from them. The settings are asked for on each call, so a test can swap them
        // between two loads.
        tessarin::SetObjectDecoration(*o, tessarin::CurrentDecorationSettings());
        o->m_TipRadius = length;
        m.LoadIndicatorShape(name, o.get());
        return o;
    }
    // Drawings that should appear in the lists must be written before this call. If Create fails,
    // ASSERT_TRUE returns from this helper only, so LoadSettings is skipped but the calling test
    // goes on.
    void Open()
    {
        ASSERT_TRUE(m.Create("", nullptr, TRUE, tessarin::IndicatorDlgTemplate(),
                             WS_CHILD | WS_VISIBLE, 1));
        m.LoadSettings();
    }
    std::vector<CString> Items(int id)
    {
        std::vector<CString> items;
        for (const CString& s : m.Control(id).items) items.push_back(s);
        return items;
    }
    // Counts messages equal to the whole text, over the test so far; a second failure therefore
    // gives 2, not 1.
    int Count(const char* text) const
    {
        return static_cast<int>(std::count(Said().begin(), Said().end(), CString(text)));
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    Host host;
    tessarin::ModuleHost* previous = nullptr;
    std::string oldResources;
    // Declared last and so destroyed first, while the host, the prompts and the temporary folder
    // still exist.
    CIndicatorDlg m;
};

// The outline's extent across the hand.
double Width(const C3DObject& o)
{
    // An empty outline gives -2e9, not 0, so a check for a width above 0 also proves that an
    // outline was loaded.
    double lo = 1e9, hi = -1e9;
    for (const GLPoint& p : o.m_Outline) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return hi - lo;
}

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

TEST_F(IndicatorDlgTest, AHandCrossingTheAxisGetsOneHubArcOnEachSide)
{
    const auto o = Load("Bar", kBar);
    const CArray<GLPoint>& out = o->m_Outline;
    ASSERT_GT(out.GetSize(), 10);
    CPolyTessellator tess;
    EXPECT_TRUE(tess.IsClockwise(out));
    double right = -1e9, left = 1e9;
    int arcPoints = 0;
    for (const GLPoint& p : out) {
        // The band is |y| < 3.5. The bar's halves are moved away from the axis by the hub's
        // radius, so a point in the band at x = 2 or -2 off the circle would be a side that was
        // not cut away.
        if (std::fabs(p.y) < kHub - 1e-9) {
            // Inside the hub's band only the hub's arc remains.
            EXPECT_NEAR(Radius(p), kHub, 1e-9) << p.x << "," << p.y;
            ++arcPoints;
            right = std::max(right, p.x);
            left = std::min(left, p.x);
        } else {
            EXPECT_NEAR(std::fabs(p.x), 2.0, 1e-6) << "the bar's sides, lifted off the axis";
        }
    }
    EXPECT_GT(arcPoints, 20);
    // The arcs are made of points that need not fall exactly on the x axis, hence the wider
    // tolerance of 0.01.
    EXPECT_NEAR(right, kHub, 0.01) << "round the right of the hub";
    EXPECT_NEAR(left, -kHub, 0.01) << "round the left of the hub";
    EXPECT_FALSE(o->m_Outline2.IsEmpty()) << "the shaft hole";
    EXPECT_FALSE(o->m_Vertices.IsEmpty()) << "the body";
    EXPECT_EQ(o->m_PitchRadius, 103.5);
}

TEST_F(IndicatorDlgTest, DrawingsBecomeOutlinesAndContoursByTheLoadersRules)
{
    // Entirely above the axis: only lifted by the hub's radius.
    const Drawing above = {{{-2, 10, 0}, {-2, 80, 0}, {2, 80, 0}, {2, 10, 0}}};
    // The lowest edge moves from y = 10 to 13.5, clear of the hub, so the four corners stay as
    // they are and in their order.
    auto o = Load("Above", above);
    ASSERT_EQ(o->m_Outline.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(o->m_Outline[i].x, above[0][static_cast<size_t>(i)].x, 1e-6);
        EXPECT_NEAR(o->m_Outline[i].y, above[0][static_cast<size_t>(i)].y + kHub, 1e-6);
    }

    // Of two of equal width the first is the outline, the other a contour.
    const Drawing twins = {{{-3, 40, 0}, {-3, 60, 0}, {3, 60, 0}, {3, 40, 0}},
                           {{-3, 10, 0}, {-3, 20, 0}, {3, 20, 0}, {3, 10, 0}}};
    o = Load("Twins", twins);
    ASSERT_EQ(o->m_Outline.GetSize(), 4);
    EXPECT_NEAR(o->m_Outline[1].y, 60 + kHub, 1e-6);
    // The list has at least 20 places, used or not: the second rectangle fills place 0, its top
    // edge going from 20 to 23.5, and place 1 stays empty.
    ASSERT_GE(o->m_Contours.GetSize(), 20);
    EXPECT_NEAR(o->m_Contours.GetPolyline(0)->GetAt(1).y, 20 + kHub, 1e-6);
    EXPECT_TRUE(o->m_Contours.GetPolyline(1)->IsEmpty());

    // A length equal to the hub's radius: nothing lies outside the hub.
    o = Load("Collapsed", kBar, kHub);
    ASSERT_FALSE(o->m_Outline.IsEmpty());
    for (const GLPoint& p : o->m_Outline) EXPECT_LE(Radius(p), kHub + 1e-9);

    // Drawn the other way round: reversed first, so the same points come out.
    Drawing ccw = kBar;
    std::reverse(ccw[0].begin(), ccw[0].end());
    const auto a = Load("Bar", kBar), b = Load("BarBack", ccw);
    ASSERT_EQ(a->m_Outline.GetSize(), b->m_Outline.GetSize());
    // The reversed drawing starts at another corner, so the outlines may start at different
    // points. Sorting takes the order out of the comparison, and rounding to millionths keeps
    // floating-point noise from changing the sort.
    auto sorted = [](const CArray<GLPoint>& pts) {
        std::vector<std::pair<double, double>> v;
        for (const GLPoint& p : pts) v.emplace_back(std::round(p.x * 1e6), std::round(p.y * 1e6));
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(a->m_Outline), sorted(b->m_Outline));
}

TEST_F(IndicatorDlgTest, PendulumsAreWidenedBySpokeLeg)
{
    const Drawing bob = {{{-1, 8, 0},
                          {1, 8, 0},
                          {1, -70, 0},
                          {10, -70, 0},
                          {10, -90, 0},
                          {-10, -90, 0},
                          {-10, -70, 0},
                          {-1, -70, 0}}};
    const auto drawn = Load("P-Bob", bob);
    EXPECT_NEAR(Width(*drawn), 20.0, 1e-4) << "\"SpokeLeg\" 10 keeps the drawing";
    // Only the leg ratio differs from the defaults, so the hub stays at 3.5. The width goes from
    // 20 to 30, one and a half times, while the lowest edge stays at -90 - 3.5 = -93.5.
    tessarin::GetDecorateServices().currentSettings = [] {
        tessarin::DecorationSettings s;
        s.legRatio = 60;
        return s;
    };
    const auto wide = Load("P-Bob", bob);
    EXPECT_NEAR(Width(*wide), 30.0, 1e-4);
    auto lowest = [](const C3DObject& o) {
        double lo = 1e9;
        for (const GLPoint& p : o.m_Outline) lo = std::min(lo, p.y);
        return lo;
    };
    EXPECT_NEAR(lowest(*drawn), -90 - kHub, 1e-6);
    EXPECT_NEAR(lowest(*wide), -90 - kHub, 1e-6) << "the length stays";
}

TEST_F(IndicatorDlgTest, AnUnreadableDrawingSaysSoAndKeepsTheRecord)
{
    // Loads a good drawing first, so that there is an outline to lose. Unparsable content and a
    // missing file must both give the message and leave that outline alone.
    auto o = Load("Bar", kBar);
    const int before = o->m_Outline.GetSize();
    Write("Broken.dxf", "this is no drawing");
    m.LoadIndicatorShape("Broken", o.get());
    EXPECT_EQ(Count("Indicator Load Failure."), 1);
    EXPECT_EQ(o->m_Outline.GetSize(), before);
    m.LoadIndicatorShape("Missing", o.get());
    EXPECT_EQ(Count("Indicator Load Failure."), 2);
    EXPECT_EQ(o->m_Outline.GetSize(), before);
}

TEST_F(IndicatorDlgTest, ListsSettingsAndTheLoadingChain)
{
    Write("Spade.dxf", Dxf(kBar));
    // The upper-case extension must be accepted too. "baton" is expected before "Spade", which a
    // plain byte order would reverse, so the sort ignores case.
    Write("baton.DXF", Dxf(kBar));
    Write("P-Long.dxf", Dxf(kBar));
    Write("P-Wide.dxf", Dxf({{{-12, -20, 0}, {-12, 80, 0}, {12, 80, 0}, {12, -20, 0}}}));
    Write("HandP-x.dxf", Dxf(kBar));  // "P-" not at the start: in no list
    Write("notes.txt", "not a drawing");
    Open();
    for (int id : {1107, 1112, 1114})
        EXPECT_EQ(Items(id), (std::vector<CString>{"baton", "Spade"})) << id;
    EXPECT_EQ(Items(1116), (std::vector<CString>{"P-Long", "P-Wide"}));
    // The stored selections 0, 1, 2 and 0: the third list has no third entry
    // and ends the chain there.
    EXPECT_EQ(m.m_HandLists[1].GetCurSel(), 1);
    EXPECT_EQ(m.m_HandLists[2].GetCurSel(), -1);
    EXPECT_FALSE(m.m_pHands[0]->m_Outline.IsEmpty());
    EXPECT_FALSE(m.m_pHands[1]->m_Outline.IsEmpty());
    EXPECT_TRUE(m.m_pHands[2]->m_Outline.IsEmpty());
    EXPECT_TRUE(m.m_pPendulum->m_Outline.IsEmpty()) << "after the chain ended";
    EXPECT_EQ(m.m_Lengths[0], 75.0);
    EXPECT_EQ(m.m_Lengths[3], 150.0);
    EXPECT_EQ(m.m_Thickness, 3.0);
    EXPECT_EQ(host.boxMax.x, 150.0);
    EXPECT_EQ(host.boxMin.y, -150.0);
    // Multiples of the thickness 3: 1, 2.5, 4 and 4 times. The pendulum shares the height of the
    // third hand.
    const double heights[4] = {3.0, 7.5, 12.0, 12.0};
    C3DObject* records[4] = {m.m_pHands[0], m.m_pHands[1], m.m_pHands[2], m.m_pPendulum};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(records[k]->m_Position.z, heights[k]) << k;
    // The missing selection is stored as -1, which GetProfileInt returns as unsigned. The default
    // of 9 would show that nothing had been written.
    EXPECT_EQ(GetProfileInt("Settings", "LastIndicator2", 9), static_cast<UINT>(-1));

    // A hand list regenerates; the pendulum's list waits for a regeneration.
    m.UserSelect(1114, 0);
    // With a valid third selection the chain runs on to its end, so the pendulum is loaded now as
    // well.
    EXPECT_FALSE(m.m_pHands[2]->m_Outline.IsEmpty());
    const double longWidth = Width(*m.m_pPendulum);
    EXPECT_GT(longWidth, 0.0);
    m.UserSelect(1116, 1);
    EXPECT_EQ(Width(*m.m_pPendulum), longWidth);
    m.UserClick(1110);
    // The drawings are 4 and 24 wide, but the hub can be the widest part of the narrow one (7
    // against 4 at scale 1), so the test asks for more than double, not six times.
    EXPECT_GT(Width(*m.m_pPendulum), 2 * longWidth) << "\"P-Wide\" after \"Regen\"";
    EXPECT_EQ(GetProfileInt("Settings", "LastPend", 9), 1u);

    // Lengths and thickness are stored in the unit shown.
    m.UserSetText(1089, "60");
    m.UserClick(1110);
    EXPECT_EQ(GetProfileString("Settings", "LastPointerLengthM", ""), CString("60.00"));
    EXPECT_NEAR(m.m_pHands[0]->m_TipRadius, 60.0, 1e-12);
}

TEST_F(IndicatorDlgTest, InchModeReadsTheInchKeysAndNamesTheUnit)
{
    // Set before Open, which reads the settings for the current unit. The inch defaults are values
    // of their own, not conversions: 3 inches are 76.2 mm, not 75.
    g_bMetric = 0;
    Open();
    EXPECT_EQ(m.m_Lengths[0], 3.0);
    EXPECT_EQ(m.m_Lengths[3], 6.0);
    EXPECT_EQ(m.m_Thickness, 0.2);
    for (int id = 1016; id <= 1019; ++id) EXPECT_EQ(m.Control(id).text, CString("Inches")) << id;
}

TEST_F(IndicatorDlgTest, ThePreviewTurnsTheHandsLikeAClockAndSwingsThePendulum)
{
    Open();
    const double step = g_SimStep;
    g_SimStep = 0.01;
    for (bool reverse : {false, true}) {
        g_SimReverse = reverse;
        // The phase is static and carries over from earlier dialogs and draws, so the test
        // measures from its present value instead of assuming 0.
        const double phase = CIndicatorDlg::s_Phase;
        const double a0 = m.m_pHands[0]->m_Angle;
        m.DrawPreview();
        const double s = reverse ? 0.01 : -0.01;
        EXPECT_DOUBLE_EQ(m.m_pHands[0]->m_Angle, a0 + s);
        // Each hand follows the new angle of the one before: from 0, the first goes to -0.01 and
        // the second to -0.01 / 60 + 1.5707963269. The constants must keep these digits, as M_PI /
        // 2 differs by about 1e-10, too much for EXPECT_DOUBLE_EQ.
        EXPECT_DOUBLE_EQ(m.m_pHands[1]->m_Angle, m.m_pHands[0]->m_Angle / 60 + 1.5707963269);
        EXPECT_DOUBLE_EQ(m.m_pHands[2]->m_Angle, m.m_pHands[1]->m_Angle / 12 + 0.78539816345);
        EXPECT_DOUBLE_EQ(CIndicatorDlg::s_Phase, phase + 2 * s);
        // Uses the phase after its step of 2 * s, so the swing stays within 0.25 radians, about 14
        // degrees, either side.
        EXPECT_DOUBLE_EQ(m.m_pPendulum->m_Angle, std::sin(CIndicatorDlg::s_Phase) * 0.25);
    }
    // A failed EXPECT doesn't leave the test, so the globals are put back even after a mismatch.
    g_SimReverse = false;
    g_SimStep = step;
}

TEST_F(IndicatorDlgTest, AddButtonsHandTheRecordOverAfterASnapshotOrRefuseAnEmptyOne)
{
    Write("Spade.dxf", Dxf(kBar));
    Open();
    C3DObject* hand = m.m_pHands[0];
    m.UserClick(1108);
    EXPECT_EQ(host.db.m_pPending, hand);
    EXPECT_EQ(host.undoSnapshots, 1);
    // The database now holds the old record, so the dialog must go on with a new one; otherwise
    // later edits would change the part being added.
    ASSERT_NE(m.m_pHands[0], hand);
    EXPECT_EQ(m.m_pHands[0]->m_Type, 7);
    EXPECT_EQ(m.m_pHands[0]->m_Name, CString("Indicator"));
    EXPECT_FALSE(m.m_pHands[0]->m_Outline.IsEmpty()) << "the fresh record is loaded again";

    // Hand 2 has no drawing selected, the pendulum list no drawing at all.
    for (int id : {1111, 1115}) {
        // A refusal leaves the earlier pending record and the snapshot count untouched and only
        // adds a message.
        m.UserClick(id);
        EXPECT_EQ(host.db.m_pPending, hand) << id;
    }
    EXPECT_EQ(host.undoSnapshots, 1);
    EXPECT_EQ(Count(tessarin::kNoIndicatorShape), 2);
}

TEST_F(IndicatorDlgTest, PendulumCalcOpensTheCalculator)
{
    Open();
    int opened = 0;
    // Registered before the click, which runs the dialog modally; the script has to end it. The
    // counter proves that the script ran, since its own check would otherwise be skipped
    // unnoticed.
    platform::ScriptModal(CPendCalc::IDD, [&](CDialog& d) {
        ++opened;
        // The length in mm of a pendulum with a period of 1 s: 9810 / (4 * pi^2) = 248.49.
        EXPECT_EQ(d.Control(1089).text, CString("248.49"));
        d.EndDialog(IDOK);
    });
    m.UserClick(1297);
    EXPECT_EQ(opened, 1);
    platform::ClearModalScripts();
}

TEST_F(IndicatorDlgTest, TheShippedDrawingsLoad)
{
    // SetUp pointed the variable at the empty sandbox. It must be undone before Open fills the
    // lists; a value set outside the test still applies.
    unsetenv("TESSARIN_RESOURCE_DIR");
    if (!oldResources.empty()) setenv("TESSARIN_RESOURCE_DIR", oldResources.c_str(), 1);
    Open();
    EXPECT_GE(m.m_HandLists[0].GetCount(), 3);
    EXPECT_GE(m.m_PendList.GetCount(), 2);
    // One index runs through both lists: with 3 hands, i = 3 is pendulum 0.
    for (int i = 0; i < m.m_HandLists[0].GetCount() + m.m_PendList.GetCount(); ++i) {
        const bool pendulum = i >= m.m_HandLists[0].GetCount();
        CString name;
        (pendulum ? m.m_PendList : m.m_HandLists[0])
            .GetText(pendulum ? i - m.m_HandLists[0].GetCount() : i, name);
        C3DObject o;
        tessarin::SetObjectDecoration(o, tessarin::CurrentDecorationSettings());
        o.m_TipRadius = 75;
        m.LoadIndicatorShape(name, &o);
        EXPECT_GT(o.m_Outline.GetSize(), 10) << name.GetString();
        EXPECT_FALSE(o.m_Vertices.IsEmpty()) << name.GetString();
    }
    // Also covers the loads that Open made itself.
    EXPECT_EQ(Count("Indicator Load Failure."), 0);
}

}  // namespace
