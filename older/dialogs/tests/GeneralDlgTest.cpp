// The "General Toothing" designer driven as its page and the ribbon drive it:
// the order lists and their corrections, the eccentricity limit, the
// resolution, the profile shift, the toothing buttons, the pitch value, the
// angle tables, the centrode and the add commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/GeneralDlg.h"
#include "older/engine/Services.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UserInput.h"

namespace {

// Drives the page through its ribbon edits, lists and buttons and checks the pair that comes out.
// The fixture joins a real frame, ribbon, document and page, and replaces what lies around them:
// prompts are scripted, placement is refused, and files go to a temporary folder. Typing into the
// ribbon changes nothing by itself; the value counts from the next Generate, while selecting in a
// list or clicking a toothing button acts on the pair at once or at the next regeneration. SetUp
// leaves an elliptical pair of module 1 with 30 teeth, from which each test starts.
constexpr double kPi = 3.1415926538;

// Placement's creation dialog written down with the outline the page handed
// over at that moment, then refused; alerts written down.
struct RecordingServices : tessarina::Services {
    // The page finds its services through a global pointer, so the object registers itself on
    // construction and withdraws on destruction.
    RecordingServices() { tessarina::SetServices(this); }
    ~RecordingServices() override { tessarina::SetServices(nullptr); }
    bool RunCreateDialog(CreateRequest& r) override
    {
        codes.push_back(r.code);
        // The sizes are taken during the call, because the outlines may be resampled again
        // afterwards. Without a page both counts are 0.
        sizes.push_back(g_GeneralDlg ? std::pair{g_GeneralDlg->pair.wheelCurve.GetSize(),
                                                 g_GeneralDlg->pair.pinionCurve.GetSize()}
                                     : std::pair{0, 0});
        return false;
    }
    void SetStatusText(const CString& text, bool alert) override
    {
        // Ordinary status texts are dropped, so a test can compare the whole list of alerts.
        if (alert) alerts.push_back(text.GetString());
    }
    std::vector<int> codes;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> alerts;
};

std::string ReadAll(const CString& path)
{
    // Binary mode keeps the carriage returns, which the expected table lines contain. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GeneralDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        // The ribbon's edits must exist before Type and the page look them up, so the bar is built
        // and registered before the page is created.
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        tessarina::SetDocumentView(&view);
        // Sends the project and centrode folders into the temporary directory, which the file
        // tests then look in.
        tessarina::DocHooks().dataFolder = [this] { return dir.Path(); };
        tessarina::GeneralFrame() = {};
        tessarina::GeneralFrame().showProjectTab = [this] { log.push_back("project tab"); };
        ASSERT_TRUE(page.Create(nullptr));
        page.ShowWindow(SW_SHOW);
        // Pitch and tooth count go in through the ribbon, and Generate makes the pair from them.
        Type(624, "1.0");
        Type(622, "30");
        page.Generate();
    }
    void TearDown() override
    {
        // The hooks hold this fixture's pointer, so they are removed before it is destroyed.
        tessarina::GeneralFrame() = {};
        tessarina::DocHooks().dataFolder = nullptr;
        tessarina::SetDocumentView(nullptr);
        tessarina::SetRibbon(nullptr);
    }
    void Type(UINT id, const char* text) { bar.GetEdit(7, id)->SetEditText(text); }
    CString Ribbon(UINT id) { return bar.GetEdit(7, id)->GetEditText(); }
    // Gives the row, not the order: order 1 is row 0 and order 3 is row 2.
    int Selected(int id) { return static_cast<CComboBox*>(page.GetDlgItem(id))->GetCurSel(); }
    CString Text(int id)
    {
        CString t;
        page.GetDlgItemText(id, t);
        return t;
    }

    platform::testing::TempDir dir;
    // Declared after the directory because it takes its path from it.
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    platform::ScriptedPrompts prompts;
    RecordingServices services;
    CFrameWnd frame;
    CProjectBar bar;
    tessarina::DocumentView view;
    CTessarinaDoc doc;
    GeneralDlg page;
    std::vector<std::string> log;
};

TEST_F(GeneralDlgTest, StartsWithItsListsAndAnEllipticalPair)
{
    EXPECT_EQ(g_GeneralDlg, &page);
    EXPECT_EQ(Selected(612), 0);
    EXPECT_EQ(Selected(609), 0);
    EXPECT_EQ(Selected(625), 0);
    EXPECT_EQ(Selected(618), 5);
    // Eleven rows run from +0.5 to -0.5 in steps of 0.1, which makes the selected row 5 a shift of
    // zero.
    EXPECT_EQ(static_cast<CComboBox*>(page.GetDlgItem(625))->GetCount(), 11);
    EXPECT_EQ(page.pair.cutter.m_teeth, 12);
    EXPECT_EQ(page.shaftDiameter, 5.0);
    EXPECT_EQ(page.pair.pairMode, 1);
    EXPECT_NEAR(page.pair.eccentricity, 0.4, 1e-12);
    EXPECT_TRUE(page.pair.wheelCurve.GetSize() == 1000 || page.pair.wheelCurve.GetSize() == 1001);
    // The preview's box: 1.2 times the pair's, the pinion beside the wheel.
    EXPECT_NEAR(doc.m_maxX, 1.2 * page.pair.xMax, 1e-12);
    // The box reaches past the pinion's centre, so it cannot have been sized for the wheel alone.
    EXPECT_GT(doc.m_maxX, 1.2 * page.pair.centre.x);
}

TEST_F(GeneralDlgTest, PlanetaryRingCorrectsTheOrders)
{
    // A ring needs a wheel of higher order than its pinion. From orders 1 and 1 the page raises
    // the wheel to 2 and leaves the pinion at 1.
    page.UserClick(367);
    EXPECT_EQ(Selected(612), 1);
    EXPECT_EQ(Selected(609), 0);
    EXPECT_EQ(page.pair.wheelOrder, 2);
    EXPECT_EQ(page.pair.pinionOrder, 1);
    EXPECT_TRUE(page.pair.planetaryRing);
    // The pinion runs inside the ring, so the distance is the difference of the two pitch radii at
    // angle 0, not their sum.
    EXPECT_NEAR(page.pair.centreDistance,
                page.pair.PitchRadius(0, 2, page.pair.baseRadius) -
                    page.pair.PitchRadius(0, 1, page.pair.baseRadius),
                1e-9);

    page.UserSelect(612, 2);  // order 3
    page.UserSelect(609, 4);  // order 5
    // Order 5 does not fit in a ring of order 3, so the pinion falls back to 2, one below the
    // wheel, and its list shows row 1.
    EXPECT_EQ(Selected(609), 1);
    EXPECT_EQ(page.pair.wheelOrder, 3);
    EXPECT_EQ(page.pair.pinionOrder, 2);
}

TEST_F(GeneralDlgTest, EccentricityLimitRootsOrderAndUltraResolution)
{
    page.UserSetText(384, "0.95");
    page.UserClick(366);  // "Mod" regenerates
    // The entry of 0.95 is cut to the limit of 0.9 in the page as well as in the pair, so the two
    // cannot disagree.
    EXPECT_EQ(page.eccentricity, 0.9);
    EXPECT_EQ(page.pair.eccentricity, 0.9);
    // Writes the limited value back, so the edit no longer shows the 0.95 that was typed.
    page.UpdateData(FALSE);
    EXPECT_NEAR(std::strtod(Text(384).GetString(), nullptr), 0.9, 1e-12);
    // A second click switches "Mod" off again for the steps that follow.
    page.UserClick(366);

    // "Ultra" is read at the next regeneration only.
    page.UserClick(626);
    EXPECT_EQ(page.pair.resolutionIndex, 0);
    EXPECT_LE(page.pair.wheelCurve.GetSize(), 1001);
    // Row 0 was already selected; choosing it again serves to regenerate, and that is when the new
    // resolution is picked up.
    page.UserSelect(625, 0);
    EXPECT_EQ(page.pair.resolutionIndex, 3);
    EXPECT_GE(page.pair.wheelCurve.GetSize(), 15000);
    page.UserClick(619);

    page.UserClick(616);
    // The orders stood at 1; a Roots pair is moved to order 2, so the list changes along with it.
    EXPECT_EQ(Selected(612), 1);
    EXPECT_EQ(page.pair.pairMode, 2);
    EXPECT_EQ(page.pair.wheelOrder, 2);
    // Module 1 with 30 teeth gives a pitch radius of 15, and two equal rotors stand twice that
    // apart.
    EXPECT_NEAR(page.pair.centre.x, 30.0, 1e-12);
    page.UserClick(617);
    EXPECT_EQ(page.pair.pairMode, 3);
    // A rack leaves the pinion curve empty, which the angle table and the add command check for.
    EXPECT_TRUE(page.pair.pinionCurve.IsEmpty());
}

TEST_F(GeneralDlgTest, ProfileShiftListAndTheToothingButtons)
{
    struct Case {
        int row;
        double shift;
    };
    // The shift is 0.5 less a tenth for each row: row 3 gives 0.5 - 0.3 = 0.2. The page and the
    // cutter must both hold it.
    for (const Case c : {Case{0, 0.5}, Case{3, 0.2}, Case{5, 0.0}, Case{10, -0.5}}) {
        page.UserSelect(618, c.row);
        EXPECT_NEAR(page.profileShift, c.shift, 1e-12) << c.row;
        EXPECT_NEAR(page.pair.cutter.m_shift, c.shift, 1e-12) << c.row;
    }
    // Leaves a shift other than zero, so the toothed gear below can be seen to take it over.
    page.UserSelect(618, 3);

    page.UserClick(614);
    EXPECT_TRUE(page.pair.wheelToothed);
    EXPECT_NEAR(page.pair.gear.m_profileShift, 0.2, 1e-12);
    // Emptied so that the count covers the second click alone, which must be refused with one
    // alert.
    services.alerts.clear();
    page.UserClick(614);
    ASSERT_EQ(services.alerts.size(), 1u);
    EXPECT_EQ(services.alerts[0], "Wheel already toothed!.");
    // Any regeneration restores the pitch curve.
    page.UserClick(366);
    EXPECT_FALSE(page.pair.wheelToothed);
    page.UserClick(366);

    page.UserClick(616);  // Roots
    services.alerts.clear();
    page.UserClick(614);
    page.UserClick(615);
    // One refusal for each button, the wheel's and the pinion's.
    EXPECT_EQ(services.alerts, (std::vector<std::string>{"You cannot tooth a Roots Blower!.",
                                                         "You cannot tooth a Roots Blower!."}));
}

TEST_F(GeneralDlgTest, APitchNotAboveZeroIsPutBack)
{
    // Zero, a negative number and a text that is no number must all be treated alike.
    for (const char* text : {"0", "-2", "abc"}) {
        SCOPED_TRACE(text);
        Type(624, text);
        page.Generate();
        EXPECT_EQ(page.pitchValue, 1.0);
        // The ribbon is rewritten too, with four decimals, so the bad text does not come back at
        // the next Generate.
        EXPECT_EQ(Ribbon(624), "1.0000");
        // A bad pitch that got through to the geometry could show up as infinite or undefined
        // coordinates, here or in the preview's box.
        for (const GLPoint& p : page.pair.wheelCurve)
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(std::isfinite(doc.m_maxX));
    }
}

TEST_F(GeneralDlgTest, AngleTablesRefusalsAndFileError)
{
    page.UserClick(616);  // a Roots pair has a pinion curve, but no angles
    page.UserClick(632);
    EXPECT_EQ(prompts.LastText(), "Must be elliptical pinion to generate angular tables.");
    page.UserClick(617);
    page.UserClick(632);
    EXPECT_EQ(prompts.LastText(), "No Pinion Exists");
    // These clicks take back the two earlier ones. The pair must be elliptical again, or the
    // command would stop at a refusal before it tried to open a file.
    page.UserClick(617);
    page.UserClick(616);

    // The project folder's place taken by a file: nothing can be written.
    std::ofstream(dir.File("UnTitled Project").GetString()) << "x";
    page.UserClick(632);
    EXPECT_EQ(prompts.LastText(), "FileOpen Error.");
}

TEST_F(GeneralDlgTest, AngleTablesOfAFullAndAHalfTurn)
{
    struct Case {
        int wheelRow;
        const char* name;
        size_t lines;
        const char* second;  // the first angle line
        const char* last;    // e = 0.4, module 1, 30 teeth
    };
    // The step is a tenth of a degree. An order 1 wheel needs the full turn, 3600 lines from 0 to
    // 359.9; an order 2 wheel repeats after half a turn, which gives 1800 steps and the closing
    // line. By then the order 1 pinion has made a whole turn, and the remainder modulo 360 leaves
    // -0.0246.
    const Case cases[] = {
        {0, "Angles-Order-1.Order-1.txt", 3600, "0.0000  , -0.0000 \r\n",
         "359.9000  , -359.9709 \r\n"},
        {1, "Angles-Order-2.Order-1.txt", 1801, "0.0000  , -0.0000 \r\n",
         "180.0000  , -0.0246 \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.UserSelect(612, c.wheelRow);
        // Forgets the previous case's message, so the text checked below comes from this table.
        prompts.Clear();
        page.UserClick(632);
        const CString path = dir.Path() + "/UnTitled Project/" + c.name;
        EXPECT_EQ(prompts.LastText(), "FIle of angle tables generated at : " + path);
        const std::string text = ReadAll(path);
        std::vector<std::string> lines;
        std::istringstream in(text);
        // getline removes the line feed and leaves the carriage return; the line feed is put back
        // to compare whole lines.
        for (std::string l; std::getline(in, l);) lines.push_back(l + "\n");
        // One line more than the angles, for the centre distance at the top.
        ASSERT_EQ(lines.size(), c.lines + 1);
        char head[64];
        std::snprintf(head, sizeof head, "Center Distance: %.4f \r\n", page.pair.centre.x);
        EXPECT_EQ(lines[0], head);
        EXPECT_EQ(lines[1], c.second);
        // The steps are added up: the half turn ends with a step just short of 180.
        EXPECT_EQ(lines.back(), c.last);
        // A line of the middle against the mate angle.
        const double theta = 900 * 0.0017453292521111112;
        char mid[64];
        std::snprintf(mid, sizeof mid, "%.4f  , %.4f \r\n", theta * 180 / kPi,
                      std::fmod(page.pair.MateAngle(theta) * -180 / kPi, 360.0));
        // With the header at index 0 and angle 0 at index 1, step 900, which is 90 degrees, stands
        // at index 901.
        EXPECT_EQ(lines[901], mid);
    }
    // With "Mod" on, the modification goes into the file name, so this table does not overwrite
    // the plain one. The orders are still 2 and 1 from the last case.
    page.UserClick(366);
    page.UserClick(632);
    EXPECT_TRUE(
        platform::FileExists(dir.Path() + "/UnTitled Project/Angles-Mod-1.50-Order-2.Order-1.txt"));
}

TEST_F(GeneralDlgTest, AClockwiseCentrodeIsStoredCounterClockwiseAboutItsCentre)
{
    // 1001 points, the last one closing the ellipse on the first. The z of 3 and the offset centre
    // are there to be removed.
    std::vector<std::vector<GLPoint>> curves(1);
    for (int i = 0; i <= 1000; ++i) {
        const double a = -2 * kPi * i / 1000;  // clockwise
        curves[0].push_back(GLPoint(40 + 10 * std::cos(a), -5 + 6 * std::sin(a), 3, 7));
    }
    // Emptied beforehand, so that a filled outline at the end proves the regeneration.
    page.pair.wheelCurve.RemoveAll();
    page.TakeCentrodeCurves(curves);
    const CArray<GLPoint>& c = page.pair.centrode;
    ASSERT_EQ(c.GetSize(), 1001);
    double area = 0, cx = 0, cy = 0;
    // The shoelace sum, twice the signed area: positive for a counter-clockwise curve, negative
    // for the clockwise input.
    for (int i = 1; i < c.GetSize(); ++i) area += c[i - 1].x * c[i].y - c[i - 1].y * c[i].x;
    for (const GLPoint& p : c) {
        cx += p.x / c.GetSize();
        cy += p.y / c.GetSize();
        EXPECT_EQ(p.z, 0.0);
    }
    EXPECT_GT(area, 0.0);
    // The closing point counts twice in the mean and can shift it by about 10 / 1001 = 0.01, which
    // the tolerance of 0.05 allows.
    EXPECT_NEAR(cx, 0.0, 0.05);
    EXPECT_NEAR(cy, 0.0, 0.05);
    EXPECT_EQ(Selected(612), 0);
    EXPECT_FALSE(page.pair.wheelCurve.IsEmpty());  // regenerated
}

TEST_F(GeneralDlgTest, CentrodeDrawingImportedFromTheCentrodesFolder)
{
    // centrode-clockwise.dxf: ezdxf's closed LWPOLYLINE of 72 corners on a
    // clockwise ellipse about (40, -5), half axes 10 and 6.
    const CString fixture = CString(std::getenv("TESSARIN_TEST_DATA")) + "/centrode-clockwise.dxf";
    // The answer is queued before the import, which asks for the file while it runs.
    prompts.ChooseFilePath(fixture);
    page.ImportCentrodeDxf();
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    EXPECT_EQ(prompts.FileRequests()[0].initialFolder, dir.Path() + "/Centrodes/");
    const CArray<GLPoint>& c = page.pair.centrode;
    // The 72 corners are resampled to the same 1001 points that a drawn centrode has.
    ASSERT_EQ(c.GetSize(), 1001);
    double area = 0, xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
    for (int i = 1; i < c.GetSize(); ++i) area += c[i - 1].x * c[i].y - c[i - 1].y * c[i].x;
    for (const GLPoint& p : c) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    EXPECT_GT(area, 0.0) << "stored counter-clockwise";
    // Opposite extremes cancel out when the curve's box is centred on the origin; the drawing had
    // it at (40, -5).
    EXPECT_NEAR(xMin + xMax, 0.0, 1e-9);
    EXPECT_NEAR(yMin + yMax, 0.0, 1e-9);
    // Twice the half axis of 10: the import moves the curve without scaling it.
    EXPECT_NEAR(xMax - xMin, 20.0, 1e-6);

    // An unreadable drawing ends the import with the outlines emptied, the
    // pinion kept.
    std::ofstream(dir.File("bad.dxf").GetString())
        << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n999999\n";
    // Noted before the failed import, to show that the pinion's points are left as they were.
    const int pinion = page.pair.pinionCurve.GetSize();
    prompts.ChooseFilePath(dir.File("bad.dxf"));
    page.ImportCentrodeDxf();
    EXPECT_TRUE(page.pair.centrode.IsEmpty());
    EXPECT_TRUE(page.pair.wheelCurve.IsEmpty());
    EXPECT_TRUE(page.pair.cutterWheel.IsEmpty());
    EXPECT_EQ(page.pair.pinionCurve.GetSize(), pinion);
    // The failure is silent: no message box is raised.
    EXPECT_TRUE(prompts.Texts().empty());

    // A cancelled chooser touches nothing.
    page.Generate();
    // The outline has just been refilled, so finding it still filled afterwards shows that the
    // cancelled import did not empty it.
    prompts.CancelFileChooser();
    page.ImportCentrodeDxf();
    EXPECT_FALSE(page.pair.wheelCurve.IsEmpty());
}

TEST_F(GeneralDlgTest, BothAddCommandsResampleAndHandOverTheirGear)
{
    page.AddGearToProject();
    page.AddPinionToProject();
    EXPECT_EQ(services.codes, (std::vector<int>{12, 12}));
    ASSERT_EQ(services.sizes.size(), 2u);
    // The wheel is handed over with about 1000 points and the pinion with about 2000, so each
    // command is checked on its own curve.
    EXPECT_TRUE(services.sizes[0].first == 1000 || services.sizes[0].first == 1001);
    EXPECT_TRUE(services.sizes[1].second == 2000 || services.sizes[1].second == 2001);
    // The project tab is shown for both commands, although the creation dialog was refused each
    // time.
    EXPECT_EQ(log, (std::vector<std::string>{"project tab", "project tab"}));

    // A rack has no pinion: that command does nothing.
    page.UserClick(617);
    // Forgets the two earlier calls, so an empty list means that no dialog was asked for.
    services.codes.clear();
    page.AddPinionToProject();
    EXPECT_TRUE(services.codes.empty());
}

TEST_F(GeneralDlgTest, EnterRegeneratesAndNudgesTurnTheWheel)
{
    // Set by hand, so that its clearing shows that Enter regenerated the pair.
    page.pair.wheelToothed = 1;
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = VK_RETURN;
    // TRUE means the key was consumed and is not passed on to the dialog.
    EXPECT_TRUE(page.PreTranslateMessage(&m));
    EXPECT_FALSE(page.pair.wheelToothed);
    // Direction 1 adds a tenth of a degree and 0 takes one away: 0.1 + 0.1 - 0.1 = 0.1.
    page.NudgeRotation(1);
    page.NudgeRotation(1);
    page.NudgeRotation(0);
    EXPECT_NEAR(page.pair.gear.m_rotation, 0.1, 1e-12);
    // While the document simulates, each step turns the wheel on from where it stands: 0.1 + 0.135
    // = 0.235.
    doc.m_simulating = true;
    page.AnimateStep();
    EXPECT_NEAR(page.pair.gear.m_rotation, 0.235, 1e-12);
    doc.m_simulating = false;
    // Coming back to the designer starts the wheel from zero again.
    page.OnActivateDesigner();
    EXPECT_EQ(page.pair.gear.m_rotation, 0.0);
}

}  // namespace
