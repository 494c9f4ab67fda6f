// The functional module's ratio input: knots from the formula and the entry,
// deletion, polar point files and the knot and bump edits in the view.
#include <cmath>
#include <string>

#include "main/gears/tests/FunctionalFixture.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

using namespace functest;
namespace gf = tessarin::gearfields;

constexpr double kPi = 3.1415926538;

class FunctionalKnotsTest : public FunctionalTest {
protected:
    // Writes the knots straight into the array, x being the angle in degrees and y the ratio, past
    // the checks of the entry field; the click then makes the module take them up.
    void Knots(std::initializer_list<GLPoint> knots)
    {
        dlg.m_Knots.RemoveAll();
        for (const GLPoint& k : knots) dlg.m_Knots.Add(k);
        dlg.UserClick(1221);
    }
    // Creates the folder but not the file, so a name that no test has written stays unreadable.
    CString PolarPath(const char* name)
    {
        const CString folder = platform::JoinPath(home.Path(), "TessarinData/PolarFiles");
        platform::CreateFolders(folder);
        return platform::JoinPath(folder, name);
    }
    static std::string Read(const CString& path)
    {
        std::string s;
        platform::ReadWholeFile(path.GetString(), s);
        return s;
    }
};

TEST_F(FunctionalKnotsTest, FormulaSamplesGiveRatiosWithinTheBounds)
{
    Open();
    struct Case {
        int combo;
        const char* formula;
        const char* max;
        int count;
        double ratio;
    };
    // The expected ratios fit a t of 1 at each sample. "2*t" gives 2, cut to 1.5 when that is the
    // maximum, and "t/100" gives 0.01, which is raised to the lower bound of 0.2.
    for (const Case& c : {Case{1, "t", "20", 10, 1.0}, Case{0, "2*t", "20", 4, 2.0},
                          Case{0, "2*t", "1.5", 4, 1.5}, Case{4, "t/100", "20", 100, 0.2}}) {
        SCOPED_TRACE(c.formula);
        dlg.UserSelect(1370, c.combo);
        Type(1367, c.formula);
        Type(1090, c.max);
        dlg.UserClick(1354);
        ASSERT_EQ(dlg.m_Knots.GetSize(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // Ten samples stand 36 degrees apart, from 0 to 324; 360 gets no knot, as it would be
            // 0 again.
            EXPECT_NEAR(dlg.m_Knots[i].x, i * 360.0 / c.count, 1e-6);
            EXPECT_NEAR(dlg.m_Knots[i].y, c.ratio, 1e-9);
        }
    }
    // A formula error: the parser's message, no knots, nothing to build.
    Overlay().clear();
    Type(1367, "2*t)");
    dlg.UserClick(1354);
    EXPECT_EQ(dlg.m_Knots.GetSize(), 0);
    // At least two messages: the parser's own, whose text is not compared, and the one from the
    // failed build, which comes last.
    ASSERT_GE(Overlay().size(), 2u);
    EXPECT_EQ(Overlay().back(), CString("Not enough data yet."));
    EXPECT_EQ(Wheel()->m_Outline.GetSize(), 0);
    EXPECT_EQ(Pinion()->m_Outline.GetSize(), 0);
}

TEST_F(FunctionalKnotsTest, AddInsertsReplacesOrRefuses)
{
    Open();
    struct Case {
        const char* entry;
        bool refused;
        int count;
        int at;
        double angle, ratio;
    };
    // The rows build on the four knots at 0, 90, 180 and 270. 45.7 is cut to 45 and inserted at
    // index 1, 90 replaces the knot already there so the count stays 5, and 300 goes to the end.
    // The refused rows look at knot 0, which must still be 0 with ratio 1; 1e999 is too large for
    // a double.
    for (const Case& c :
         {Case{"45.7,1.2", false, 5, 1, 45, 1.2}, Case{"90, 1.5", false, 5, 2, 90, 1.5},
          Case{"300,0.8", false, 6, 5, 300, 0.8}, Case{"1.2", true, 6, 0, 0, 1},
          Case{"", true, 6, 0, 0, 1}, Case{"10,-2", true, 6, 0, 0, 1},
          Case{"10,0", true, 6, 0, 0, 1}, Case{"400,1", true, 6, 0, 0, 1},
          Case{"-5,1", true, 6, 0, 0, 1}, Case{"10,1e999", true, 6, 0, 0, 1}}) {
        SCOPED_TRACE(c.entry);
        Overlay().clear();
        Type(1374, c.entry);
        dlg.UserClick(1372);
        EXPECT_EQ(Said("Corrupted entry - Enter angle,ratio"), c.refused ? 1 : 0);
        ASSERT_EQ(dlg.m_Knots.GetSize(), c.count);
        EXPECT_EQ(dlg.m_Knots[c.at].x, c.angle);
        EXPECT_EQ(dlg.m_Knots[c.at].y, c.ratio);
    }
    // Strictly rising angles also rule out two knots at the same angle.
    for (int i = 1; i < dlg.m_Knots.GetSize(); ++i)
        EXPECT_GT(dlg.m_Knots[i].x, dlg.m_Knots[i - 1].x);
    EXPECT_EQ(dlg.Control(1371).items[1], CString("45,1.2000"));
}

TEST_F(FunctionalKnotsTest, DeleteOneOrAllAndToothingAnEmptiedCurveFails)
{
    Open();
    // Index 2 is the knot at 180 degrees, so the one at 270 moves down into its place.
    dlg.UserSelect(1371, 2);
    dlg.UserClick(1373);
    ASSERT_EQ(dlg.m_Knots.GetSize(), 3);
    EXPECT_EQ(dlg.m_Knots[2].x, 270.0);

    // With no row selected the same button offers to delete all knots. Cancel keeps the three that
    // are left, and the selection stays at -1 for the second click.
    prompts.Answer(IDCANCEL);
    dlg.UserSelect(1371, -1);
    dlg.UserClick(1373);
    EXPECT_EQ(prompts.LastText(), CString("Delete all Points?"));
    EXPECT_EQ(dlg.m_Knots.GetSize(), 3);

    prompts.Answer(IDOK);
    dlg.UserClick(1373);
    EXPECT_EQ(dlg.m_Knots.GetSize(), 0);
    // Deleting the last knots also clears what was derived from them, the wheel's pitch curve and
    // shaft diameter.
    EXPECT_EQ(Wheel()->m_PitchCurve.m_Samples.GetSize(), 0);
    EXPECT_EQ(Wheel()->m_ShaftDiameter, 0.0);
    EXPECT_EQ(Overlay().back(), CString("Not enough data yet."));
    // Toothing now has nothing to roll along: it says so instead of hanging.
    Overlay().clear();
    dlg.UserClick(1216);
    EXPECT_EQ(Said("Toothing Failure."), 1);
}

TEST_F(FunctionalKnotsTest, PolarFileGoldenBytesAndRoundTrip)
{
    Open();
    Knots({GLPoint(0, 1.25, 0, 0), GLPoint(120, 0.5, 0, 0), GLPoint(240.5, 2, 0, 0)});
    // Set on the member without sampling it, so the file gets these knots together with a formula
    // they do not come from.
    dlg.m_Formula = "2*t+sin(t)";
    const CString path = PolarPath("pair.txt");
    prompts.ChooseFilePath(path);
    dlg.UserClick(1368);
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    const platform::FileChoice& ask = prompts.FileRequests()[0];
    EXPECT_FALSE(ask.open);
    EXPECT_EQ(ask.filter, CString("Polar Point file(*.txt)|*.txt||"));
    EXPECT_EQ(ask.initialName, CString("*.txt"));
    EXPECT_EQ(ask.defaultExt, CString("txt"));
    EXPECT_EQ(ask.initialFolder, platform::JoinPath(home.Path(), "TessarinData/PolarFiles"));
    // One line per knot with four decimals and CRLF, then the formula behind "//" without a line
    // end. The angle 240.5 keeps its fraction here, unlike one typed into the entry field.
    EXPECT_EQ(Read(path), std::string(" 0.0000 , 1.2500 \r\n"
                                      " 120.0000 , 0.5000 \r\n"
                                      " 240.5000 , 2.0000 \r\n"
                                      "//2*t+sin(t)"));

    // Both are changed first, so what is compared below can only come from the file.
    dlg.m_Knots.RemoveAll();
    dlg.m_Formula = "t";
    prompts.ChooseFilePath(path);
    dlg.UserClick(1297);
    ASSERT_EQ(dlg.m_Knots.GetSize(), 3);
    EXPECT_EQ(dlg.m_Knots[2].x, 240.5);
    EXPECT_EQ(dlg.m_Knots[1].y, 0.5);
    EXPECT_EQ(dlg.m_Formula, CString("2*t+sin(t)"));
    EXPECT_EQ(dlg.Control(1367).text, CString("2*t+sin(t)"));
    EXPECT_EQ(dlg.m_KnotRadii.GetSize(), 3);
}

TEST_F(FunctionalKnotsTest, PolarFilesThatFailLeaveTheKnots)
{
    Open();
    struct Case {
        const char* what;
        const char* bytes;
        bool loads;
        int knots;
    };
    // An empty line ends the reading: the first row keeps the knot at 10 degrees, never reaches
    // the one at 20, and still counts as loaded. Files without a formula load too. A refused file
    // leaves the four knots from before.
    for (const Case& c :
         {Case{"second line empty", " 10.0 , 1.5 \n\n 20 , 1 \n//t", true, 1},
          Case{"LF only", " 10 , 1.5\n 20 , 1\n//t*2", true, 2},
          Case{"no formula", " 10 , 1.5\r\n 20 , 1\r\n", true, 2},
          Case{"ratio 0", " 10 , 0\r\n", false, 4}, Case{"angle 360", " 360 , 1\r\n", false, 4},
          Case{"angles fall", " 20 , 1\r\n 10 , 1\r\n", false, 4},
          Case{"not a number", " 10 , abc\r\n", false, 4}}) {
        SCOPED_TRACE(c.what);
        dlg.UserClick(1354);  // four knots from "t"
        ASSERT_EQ(dlg.m_Knots.GetSize(), 4);
        Overlay().clear();
        // Drops the last row's prompt, whose "Polar Load failed." would otherwise be taken for
        // this row's.
        prompts.Clear();
        const CString path = PolarPath("in.txt");
        ASSERT_TRUE(platform::WriteWholeFileAtomic(path.GetString(), c.bytes));
        prompts.ChooseFilePath(path);
        dlg.UserClick(1297);
        EXPECT_EQ(dlg.m_Knots.GetSize(), c.knots);
        // Both sides are booleans: the message must appear exactly when the row is not meant to
        // load.
        EXPECT_EQ(prompts.LastText() == CString("Polar Load failed."), !c.loads);
        if (c.knots == 1) EXPECT_EQ(Overlay().back(), CString("Not enough data yet."));
        // A loaded file may have brought its own formula, as "t*2" does; the next row starts from
        // "t" again.
        dlg.m_Formula = "t";
        dlg.UserClick(1224);
    }
    // A file that cannot be read and a cancelled chooser keep the knots too.
    prompts.Clear();
    prompts.ChooseFilePath(PolarPath("missing.txt"));
    dlg.UserClick(1297);
    EXPECT_EQ(prompts.LastText(), CString("Polar Load failed."));
    EXPECT_EQ(dlg.m_Knots.GetSize(), 4);
    prompts.CancelFileChooser();
    dlg.UserClick(1297);
    EXPECT_EQ(prompts.LastText(), CString("Polar Load failed."));
    prompts.CancelFileChooser();
    dlg.UserClick(1368);
    EXPECT_EQ(prompts.LastText(), CString("Polar Save failed."));
    // A folder where the file should be: nothing written, and said.
    prompts.ChooseFilePath(platform::JoinPath(home.Path(), "no/such/folder/x.txt"));
    prompts.Clear();
    dlg.UserClick(1368);
    EXPECT_EQ(prompts.LastText(), CString("Polar Save failed."));
}

TEST_F(FunctionalKnotsTest, NothingToSaveBeforeARegeneration)
{
    // Created without LoadSettings, unlike in Open(), so there is no polar data yet. The save must
    // say so before it asks for a file name.
    ASSERT_TRUE(dlg.Create("", nullptr, TRUE, tessarin::FunctionalTemplate(), WS_CHILD, 1));
    dlg.UserClick(1368);
    EXPECT_EQ(Said("No polar data existing."), 1);
    EXPECT_TRUE(prompts.FileRequests().empty());
}

TEST_F(FunctionalKnotsTest, KnotEditSelectsByAngleAndKeepsTheKnotBetweenItsNeighbours)
{
    Open();
    // Set up afresh for each row, because a click already drags the knot it selects. The first
    // knot stands at 30 degrees to leave a gap below it.
    auto four = [&] {
        Knots({GLPoint(30, 1, 0, 0), GLPoint(120, 1, 0, 0), GLPoint(200, 1, 0, 0),
               GLPoint(300, 1, 0, 0)});
        dlg.UserClick(1375);
        ASSERT_TRUE(dlg.m_bKnotEdit);
    };
    // Turns an angle in degrees and a radius into a view point; the wheel's centre is the origin.
    auto at = [](double deg, double r) {
        return GLPoint(r * std::cos(deg * kPi / 180.0), r * std::sin(deg * kPi / 180.0), 0, 0);
    };
    struct Case {
        double deg;
        int selected;
    };
    // Below the first knot's angle nothing; the nearer end of the interval
    // otherwise (a click also drags the knot there).
    for (const Case& c : {Case{10, -1}, Case{60, 0}, Case{76, 1}, Case{74, 0}, Case{110, 1},
                          Case{250, 3}, Case{240, 2}, Case{350, 0}}) {
        SCOPED_TRACE(c.deg);
        four();
        dlg.OnViewLButtonDown(at(c.deg, 27.0));
        // Between 30 and 120 the middle is 75, so 74 takes knot 0 and 76 knot 1. 250 is exactly
        // halfway from 200 to 300 and goes to the upper one. Past the last knot the interval wraps
        // round to 30 + 360 = 390, with its middle at 345, so 350 takes knot 0.
        EXPECT_EQ(dlg.m_Selected, c.selected);
        // Ends the selection by hand, without the work a button release would do.
        dlg.m_Selected = -1;
    }
    four();
    // Dragging knot 1 far past knot 2: it stops 0.01 rad short of it.
    dlg.OnViewLButtonDown(at(115, 27.0));
    ASSERT_EQ(dlg.m_Selected, 1);
    dlg.OnViewMouseMove(at(260, 30.0));
    const CPitchCurve& c = Wheel()->m_PitchCurve;
    // 200 degrees are about 3.4907 rad, so the knot stops at about 3.4807. Only the angle is held
    // back; the radius follows the pointer to 30.
    EXPECT_NEAR(c.m_Samples[1].angle, 200.0 * kPi / 180.0 - 0.01, 1e-9);
    EXPECT_NEAR(c.m_Samples[1].value, 30.0, 1e-9);
    // The ratio is the wheel's radius over what it leaves of the centre distance for the pinion.
    // If ratio 1 gives 27 on each side, the distance is 54, and 30 gives 30 / 24 = 1.25.
    EXPECT_NEAR(dlg.m_Knots[1].y, 30.0 / (dlg.m_C - 30.0), 1e-9);
    // Onto the pinion's centre: the radius stays short of it, the ratio finite.
    dlg.OnViewMouseMove(at(150, 200.0));
    // At a radius equal to the centre distance the ratio would divide by zero, and beyond it turn
    // negative. The cap at 0.99 of the distance limits it to 0.99 / 0.01 = 99.
    EXPECT_NEAR(c.m_Samples[1].value, 0.99 * dlg.m_C, 1e-9);
    EXPECT_TRUE(std::isfinite(dlg.m_Knots[1].y));
    EXPECT_GT(dlg.m_Knots[1].y, 0.0);
    dlg.OnViewLButtonUp(at(150, 200.0));
    EXPECT_EQ(dlg.m_Selected, -1);
    EXPECT_TRUE(std::isfinite(Wheel()->m_PitchCurve.RadiusAt(2.0, true)));

    Knots({GLPoint(0, 1, 0, 0), GLPoint(180, 1, 0, 0)});
    Overlay().clear();
    // The button toggles the mode, so the flag is cleared to make this click an attempt to enter
    // it; two knots are too few for that.
    dlg.m_bKnotEdit = false;
    dlg.UserClick(1375);
    EXPECT_EQ(Said("Not enough data to edit"), 1);
    EXPECT_FALSE(dlg.m_bKnotEdit);
}

TEST_F(FunctionalKnotsTest, BumpMovesOnlyNearbySamplesAndTheReleaseKeepsTheShape)
{
    Open();
    dlg.UserSelect(1370, 2);  // 20 knots of ratio 1
    dlg.UserClick(1354);
    dlg.UserClick(1377);
    ASSERT_TRUE(dlg.m_bBumpEdit);
    const double radius = dlg.m_BumpRadius;
    EXPECT_NEAR(radius, 0.25 * gf::ReferencePitchRadius(Wheel()), 1e-12);
    // A copy, since the drag changes the curve's own samples.
    const CArray<PitchSample> before = Wheel()->m_PitchCurve.m_Samples;
    // The bump's centre just inside the curve at 90 degrees.
    const GLPoint p(0.0, 27.0 - 0.5 * radius, 0, 0);
    // Pressed and moved at the same point, so the bump works without any travel. Twenty knots are
    // 18 degrees apart, which puts one at 90 degrees, half a bump radius from this centre and thus
    // within reach.
    dlg.OnViewLButtonDown(p);
    dlg.OnViewMouseMove(p);
    const CPitchCurve& c = Wheel()->m_PitchCurve;
    int moved = 0;
    for (int j = 0; j < c.m_Samples.GetSize(); ++j) {
        const double sx = 27.0 * std::cos(before[j].angle), sy = 27.0 * std::sin(before[j].angle);
        // The position before the drag decides. Samples within the radius must be pushed outwards,
        // the others must keep their value to the last bit.
        const bool inside = std::hypot(sx - p.x, sy - p.y) <= radius;
        if (inside) {
            ++moved;
            EXPECT_GT(c.m_Samples[j].value, 27.0);
        } else {
            EXPECT_EQ(c.m_Samples[j].value, before[j].value);
        }
    }
    EXPECT_GE(moved, 1);
    CArray<double> shown;
    // 63 steps of 0.1 rad run from 0 to 6.2, just short of a full turn. They are taken before the
    // release, which rebuilds the curve from the knots.
    for (int i = 0; i < 63; ++i) shown.Add(c.RadiusAt(0.1 * i, true));
    dlg.OnViewLButtonUp(p);
    // The rebuilt curve from the knots is the one that was shown while dragging.
    for (int i = 0; i < 63; ++i)
        EXPECT_NEAR(Wheel()->m_PitchCurve.RadiusAt(0.1 * i, true), shown[i], 1e-9) << i;
}

}  // namespace

TEST_F(FunctionalKnotsTest, EditModesShowTheirHintUntilEndedByAKeyOrTheirButton)
{
    Open();
    dlg.UserSelect(1370, 2);
    dlg.UserClick(1354);
    const auto key = [&] {
        MSG msg{};
        msg.message = WM_KEYDOWN;
        msg.wParam = 'A';
        // No message loop runs here, so the key is handed over directly; the call is virtual and
        // reaches the module's own handling through the base class.
        static_cast<CWnd&>(dlg).PreTranslateMessage(&msg);  // as the message loop does
    };
    struct Case {
        int button;
        const char* hint;
        const char* ended;
    } cases[] = {{1375, "Knot Edit Mode in Effect", " Knot Editing ended. "},
                 {1377, "Bump Edit Mode in Effect", " Bump Editing ended. "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        dlg.UserClick(c.button);
        EXPECT_EQ(host.hint, CString(c.hint));
        key();
        EXPECT_TRUE(host.hint.IsEmpty());
        EXPECT_FALSE(dlg.m_bKnotEdit || dlg.m_bBumpEdit);
        // The second way out: one click enters the mode, the next one leaves it.
        dlg.UserClick(c.button);
        dlg.UserClick(c.button);
        EXPECT_TRUE(host.hint.IsEmpty());
        // The mode has ended twice by now, once by key and once by button, yet the message may
        // stand there only once.
        EXPECT_EQ(Said(c.ended), 1);
    }
    // The other mode's button ends the first one and shows its own hint.
    dlg.UserClick(1375);
    // The two modes exclude each other, so entering this one needs no click to leave the first.
    dlg.UserClick(1377);
    EXPECT_FALSE(dlg.m_bKnotEdit);
    EXPECT_EQ(host.hint, CString("Bump Edit Mode in Effect"));
}
