// The slicing module without a display, by control id: loading from a file
// and from a project object, the size fields and their coupling, scaling,
// the slice table, the playing-card fit, the DXF stack and the card program.
#include "main/exchange/SliceModule.h"

#include <gtest/gtest.h>

#include <string>

#include "main/exchange/CardProgram.h"
#include "main/exchange/SliceModelFields.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/SliceMeshes.h"
#include "main/view/ViewServices.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/OutsideCheck.h"

using exchangetest::Overlay;
using slicetest::AddBox;

namespace {

namespace f = tessarin::slicefields;

// The paths handed to the shell opener during the running test. The opener set in SetUp is a
// lambda without captures, so it needs a place outside the fixture to record them; SetUp empties
// the list for each test.
std::vector<CString>& Opened()
{
    static std::vector<CString> paths;
    return paths;
}

// Drives the module as a user would: set a field, click a control by id, then read members, field
// texts or overlay messages. The ids used: 1297 loads, 1015 slices, 1016 resets, 1354 scales, 1361
// fits to a card, 1357 writes the DXF and 1362 the card program. 1356, 1090 and 1091 are the new
// x, y and z sizes, 1351 is the slice thickness.
class SliceModuleTest : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        // The result is dropped on purpose: the loading test reads entry 0 as the first line of
        // its own load, which holds only if nothing from an earlier test is left in the log.
        tessarin::TakeViewLog();
        Opened().clear();
        // Stands in for the desktop, so no program is started; reporting Opened lets the module go
        // on as after a success.
        platform::SetShellOpener([](const CString& path) {
            Opened().push_back(path);
            return platform::ShellResult::Opened;
        });
        // A fatal failure here leaves SetUp before InitModule and keeps the test body from running
        // on a window that was not created.
        ASSERT_TRUE(
            m.Create("", nullptr, TRUE, tessarin::SliceModuleTemplate(), WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
    }
    void TearDown() override
    {
        // The opener is set outside the fixture object and would otherwise stay in force after
        // this test.
        platform::SetShellOpener(nullptr);
        ExchangeTest::TearDown();
    }
    // An STL file of boxes (lo, hi pairs) in the test folder.
    std::string WriteStl(const std::string& name, const std::vector<GLPoint>& corners)
    {
        C3DObject o;
        o.m_Name = "boxes";
        // Corners are taken two at a time; the bound i + 1 leaves out an unpaired last corner and
        // gives an empty mesh for an empty list.
        for (size_t i = 0; i + 1 < corners.size(); i += 2)
            AddBox(o, corners[i], corners[i + 1], false);
        CFileLoader writer;
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
        // void.
        EXPECT_TRUE(writer.WriteBinaryStl(&o, CString(Path(name).c_str())));
        return Path(name);
    }
    void Load(const std::string& path)
    {
        // The answer has to be queued first, because the click asks for the path at once.
        prompts.ChooseFilePath(CString(path.c_str()));
        m.UserClick(1297);
    }
    CString Text(int id) const { return m.Control(id).text; }
    // Gives an empty text when no message was shown, so a comparison fails normally instead of
    // reading the back of an empty container.
    CString Last() const { return Overlay().empty() ? CString() : Overlay().back().text; }

    // Declared before the module, so it is constructed before it and destroyed after it.
    platform::ScriptedPrompts prompts;
    CSliceModule m;
};

TEST_F(SliceModuleTest, LoadingAFileCentresTheModelAndProposesItsSize)
{
    // The box measures 100 x 40 x 20 with its middle at (60, 30, 20). Centring therefore gives
    // bounds of plus and minus (50, 20, 10), and the size fields show the full extents.
    Load(WriteStl("part.stl", {{10, 10, 10, 0}, {110, 50, 30, 0}}));
    ASSERT_NE(m.m_pSliceModel, nullptr);
    ASSERT_NE(m.m_pEngine, nullptr);
    // Named after its file, not after the header's "Binary stl file" and blanks.
    EXPECT_EQ(m.m_pSliceModel->m_Name, "part");
    C3DObject* model = m.m_pSliceModel;
    EXPECT_EQ(model->m_Type, 32);
    EXPECT_EQ(model->m_Material, 25);
    // Six sides of two triangles with three corners each: the soup from the file is not merged
    // into eight shared corners.
    EXPECT_EQ(model->m_Vertices.GetSize(), 36);
    EXPECT_FALSE(model->m_BoundsMin != GLPoint(-50, -20, -10, 0));
    EXPECT_FALSE(model->m_BoundsMax != GLPoint(50, 20, 10, 0));
    EXPECT_EQ(host.infoPrimary, model);
    EXPECT_DOUBLE_EQ(host.boxMax.x, 50.0);
    EXPECT_EQ(Text(1356), "100");
    EXPECT_EQ(Text(1090), "40");
    EXPECT_EQ(Text(1091), "20");
    EXPECT_DOUBLE_EQ(m.m_dSliceThickness, 0.2);
    EXPECT_EQ(Text(1351), "0.2");
    ASSERT_EQ(prompts.FileRequests().size(), 1u);
    EXPECT_EQ(prompts.FileRequests()[0].filter, "STL's(*.stl)|*.stl||");
    EXPECT_TRUE(prompts.FileRequests()[0].mustExist);
    const std::vector<CString> log = tessarin::TakeViewLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], CString((" Opening File: " + Path("part.stl") + "  ").c_str()));
    EXPECT_EQ(host.progress.front(), std::make_pair(0, 5));
}

TEST_F(SliceModuleTest, ACancelledOrFailedLoadKeepsTheModelAlreadyLoaded)
{
    Load(WriteStl("part.stl", {{0, 0, 0, 0}, {10, 10, 10, 0}}));
    C3DObject* model = m.m_pSliceModel;
    CSliceEngine* engine = m.m_pEngine;
    m.UserClick(1015);
    // A copy, taken before the failed loads, so that the size compared at the end is the one from
    // before them. Model and engine are compared by address: a reload that built equal ones would
    // still fail.
    const auto table = m.m_SliceTable;
    ASSERT_FALSE(table.empty());

    prompts.CancelFileChooser();
    m.UserClick(1297);
    // The text breaks off inside the first normal. The next file has another extension and no
    // facets at all.
    platform::WriteWholeFileAtomic(Path("broken.stl").c_str(), "solid x\n facet normal 0 0");
    Load(Path("broken.stl"));
    platform::WriteWholeFileAtomic(Path("mesh.txt").c_str(), "solid x\nendsolid x\n");
    Load(Path("mesh.txt"));
    // Three attempts but two messages: cancelling the chooser is silent.
    EXPECT_EQ(prompts.Texts(), (std::vector<CString>{"File unsupported.", "File unsupported."}));
    EXPECT_EQ(m.m_pSliceModel, model);
    EXPECT_EQ(m.m_pEngine, engine);
    EXPECT_EQ(m.m_SliceTable.size(), table.size());
    EXPECT_GT(model->m_Contours.GetSize(), 0);
}

TEST_F(SliceModuleTest, AProjectObjectWithoutIndicesIsSlicedAsATriangleSoup)
{
    C3DObject source;
    source.m_Name = "Wheel";
    AddBox(source, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 10, 0), false);
    // One normal for 36 vertices, there to show that the module's own copy does not take normals
    // over.
    source.m_Normals.Add(GLPoint(0, 0, 1, 0));
    m.CreateSliceObject(&source);
    ASSERT_NE(m.m_pSliceModel, nullptr);
    EXPECT_EQ(m.m_pSliceModel->m_Name, "Wheel");
    EXPECT_EQ(m.m_pSliceModel->m_Normals.GetSize(), 0);
    EXPECT_TRUE(m.m_pSliceModel->m_Indices.IsEmpty());
    EXPECT_DOUBLE_EQ(m.m_pSliceModel->m_BoundsMin.z, -5.0);
    EXPECT_TRUE(prompts.FileRequests().empty());
    // A height of 10 at thickness 3 gives three planes, the remainder of 1 adding none, and each
    // of them cuts the box.
    m.SetDlgItemText(1351, "3");
    m.UserClick(1015);
    EXPECT_EQ(m.m_nSliceCount, 3);
    EXPECT_EQ(m.m_SliceTable.size(), 3u);
    // The source is not touched.
    EXPECT_DOUBLE_EQ(source.m_Vertices[0].z, 0.0);
}

TEST_F(SliceModuleTest, FieldsAreCutToThreeDecimalsTowardZero)
{
    struct Case {
        double value;
        const char* shown;
    };
    // Rounding would show 2.9999 as 3, and rounding down would show -1.2345 as -1.235; cutting
    // toward zero gives 2.999 and -1.234. A whole number gets no trailing zeros.
    const Case cases[] = {{1.23456, "1.234"}, {2.9999, "2.999"}, {-1.2345, "-1.234"}, {7, "7"}};
    for (const Case& c : cases) {
        m.m_dNewX = c.value;
        m.m_dSliceThickness = c.value;
        m.UpdateData(FALSE);
        EXPECT_EQ(Text(1356), c.shown) << c.value;
        EXPECT_EQ(Text(1351), c.shown) << c.value;
    }
}

TEST_F(SliceModuleTest, NewSizesFollowTheAspectLockAndIgnoreWhatIsNoSize)
{
    Load(WriteStl("part.stl", {{0, 0, 0, 0}, {100, 40, 20, 0}}));
    // Half of the 100 in x, so with the lock on y goes from 40 to 20 and z from 20 to 10.
    m.UserSetText(1356, "50");
    EXPECT_DOUBLE_EQ(m.m_dNewY, 20.0);
    EXPECT_DOUBLE_EQ(m.m_dNewZ, 10.0);
    EXPECT_EQ(Text(1090), "20");
    EXPECT_EQ(Text(1091), "10");
    EXPECT_EQ(Text(1356), "50");  // the field being typed in is left as typed
    // Zero, a negative number, plain text and an empty field must each leave the other two sizes
    // as the 50 set them.
    for (const char* ignored : {"0", "-3", "abc", ""}) {
        m.UserSetText(1090, ignored);
        EXPECT_DOUBLE_EQ(m.m_dNewX, 50.0) << ignored;
        EXPECT_DOUBLE_EQ(m.m_dNewZ, 10.0) << ignored;
        EXPECT_EQ(Text(1356), "50") << ignored;
    }
    m.UserClick(1281);  // the lock off
    EXPECT_EQ(m.m_bAspectLock, 0);
    m.UserSetText(1091, "7");
    EXPECT_DOUBLE_EQ(m.m_dNewZ, 7.0);
    EXPECT_DOUBLE_EQ(m.m_dNewX, 50.0);
    // The scale slider proposes a factor of the current size.
    m.m_ScaleSlider.SetPos(2.5);
    // The factor applies to the mesh, which is still 100 x 40 x 20 because nothing was scaled yet,
    // and not to the proposed 50: 2.5 * 100 = 250 and 2.5 * 20 = 50. All axes follow although the
    // lock is off.
    m.UserNotify(1355, CSliderGdiCtrl::kChanged);
    EXPECT_DOUBLE_EQ(m.m_dNewX, 250.0);
    EXPECT_DOUBLE_EQ(m.m_dNewZ, 50.0);
}

TEST_F(SliceModuleTest, ScaleResizesTheMeshAxisByAxisAndEmptiesTheContours)
{
    m.UserClick(1354);
    EXPECT_EQ(Last(), "No STL Loaded.");
    Load(WriteStl("part.stl", {{0, 0, 0, 0}, {100, 40, 20, 0}}));
    m.UserClick(1015);
    ASSERT_GT(m.m_pSliceModel->m_Contours.GetSize(), 0);
    m.UserSetText(1356, "50");
    // The last field typed in wins: 30 in z is 1.5 times the mesh's 20, so x becomes 150 and y 60.
    // Half of each gives the bounds (75, 30, 15) expected below.
    m.UserSetText(1091, "30");  // the lock turns x and y too
    m.UserClick(1354);
    EXPECT_EQ(Last(), "STL Resized.");
    // The contours were cut from the mesh at its old size, so scaling drops them and the user has
    // to slice again.
    EXPECT_EQ(m.m_pSliceModel->m_Contours.GetSize(), 0);
    EXPECT_FALSE(m.m_pSliceModel->m_BoundsMax != GLPoint(75, 30, 15, 0));
    EXPECT_DOUBLE_EQ(host.boxMin.x, -75.0);
    EXPECT_EQ(m.m_pSliceModel->m_Rebuild, 1);
}

TEST_F(SliceModuleTest, AnAxisWithoutExtentIsLeftUnscaled)
{
    C3DObject flat;
    // A single triangle in the plane z = 0, with extents 10 x 6 x 0. A z factor of new size over
    // old size would be 0 / 0, which is not a number; the checks after scaling make sure it never
    // reaches the vertices.
    for (const GLPoint& p : {GLPoint(0, 0, 0, 0), GLPoint(10, 0, 0, 0), GLPoint(0, 6, 0, 0)})
        flat.m_Vertices.Add(p);
    m.CreateSliceObject(&flat);
    m.UserSetText(1356, "20");
    EXPECT_DOUBLE_EQ(m.m_dNewY, 12.0);
    EXPECT_DOUBLE_EQ(m.m_dNewZ, 0.0);
    m.UserClick(1354);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(m.m_pSliceModel->m_Vertices[i].z));
        EXPECT_EQ(m.m_pSliceModel->m_Vertices[i].z, 0.0);
    }
    EXPECT_DOUBLE_EQ(m.m_pSliceModel->m_BoundsMax.x, 10.0);
}

TEST_F(SliceModuleTest, TheSliceTableHasOneGroupPerPlaneThatCutSomething)
{
    m.UserClick(1015);
    EXPECT_EQ(Last(), "No File Loaded.");
    // Two bodies side by side below, a gap, one body above.
    Load(WriteStl(
        "parts.stl",
        {{0, 0, 0, 0}, {4, 4, 2, 0}, {10, 0, 0, 0}, {14, 4, 2, 0}, {0, 0, 5.8, 0}, {4, 4, 8, 0}}));
    m.SetDlgItemText(1351, "1.5");
    m.UserClick(1015);
    // A height of 8 at 1.5 gives five planes. The table below fits planes at 1.5, 3, 4.5, 6 and
    // 7.5 above the base: the first cuts both lower bodies, two fall in the gap from 2 to 5.8, and
    // the last two cut the upper body.
    EXPECT_EQ(m.m_nSliceCount, 5);
    ASSERT_EQ(m.m_SliceTable.size(), 3u);
    // first and last are contour indices, both inclusive: group 0 holds contours 0 and 1, and
    // groups 1 and 2 hold one contour each.
    EXPECT_EQ(m.m_SliceTable[0].first, 0);
    EXPECT_EQ(m.m_SliceTable[0].last, 1);
    EXPECT_EQ(m.m_SliceTable[1].first, 2);
    EXPECT_EQ(m.m_SliceTable[2].last, 3);
    // The slider runs to the plane count less one, not to the table's last index, which is 2 here.
    // A slider position can thus lie beyond the table.
    EXPECT_DOUBLE_EQ(m.m_FrameSlider.GetMax(), 4.0);
    EXPECT_EQ(Last(), "Slicing Operation Complete");
    // The frame slider picks the group shown and stops the animation.
    m.m_bAnimate = 1;
    m.m_FrameSlider.SetPos(2);
    m.UserNotify(1352, CSliderGdiCtrl::kChanged);
    EXPECT_EQ(m.m_nCurrentSlice, 2);
    EXPECT_EQ(m.m_bAnimate, 0);
}

TEST_F(SliceModuleTest, AnalyseFitsTheSlicesToAPlayingCardAndSlicesAgain)
{
    struct Case {
        BYTE metric;
        double newX, newY, newZ, tolerance;
        double cardWidth;
    };
    // Inches: a card of 62 / 25.4 less a margin of 20 mm in inches, the
    // fields cut to three decimals.
    const double inch = 62.0 / 25.4 - 0.7874015748031497;
    for (const Case& c : {Case{1, 42.0, 28.0, 12.0, 1e-9, 62.0},
                          Case{0, inch, inch * 140 / 210, inch * 60 / 210, 1e-3, 62.0 / 25.4}}) {
        g_bMetric = c.metric;
        Overlay().clear();
        Load(WriteStl("deck.stl", {{0, 0, 0, 0}, {210, 140, 62, 0}}));
        // Loading has just replaced the model, so there are no contours to measure, on the second
        // pass as well as on the first.
        m.UserClick(1361);
        EXPECT_EQ(Last(), "Slice First");
        m.SetDlgItemText(1351, "2");
        m.UserClick(1015);
        // Origin and lock are set to the opposite of what is expected, so that the ones found
        // afterwards must come from the click.
        m.m_nOrigin = 0;
        m.m_bAspectLock = 0;
        // Drops the messages of loading and slicing; the list compared below has to hold those of
        // the fit alone.
        Overlay().clear();
        m.UserClick(1361);
        // Contours span 210 x 140 x 60: the width limits, s = 42 / 210.
        EXPECT_NEAR(m.m_dNewX, c.newX, c.tolerance);
        EXPECT_NEAR(m.m_dNewY, c.newY, c.tolerance);
        EXPECT_NEAR(m.m_dNewZ, c.newZ, c.tolerance);
        EXPECT_DOUBLE_EQ(m.m_CardSize.x, c.cardWidth);
        EXPECT_EQ(m.m_nOrigin, 1);
        EXPECT_EQ(m.m_bAspectLock, 1);
        if (c.metric) {
            // The fitted height of 12 divided by 0.3 per card gives the 40 cards of the message.
            EXPECT_DOUBLE_EQ(m.m_dSliceThickness, 0.3);
            const std::vector<CString> want = {
                "STL Resized.", "Model scaled to playing card deck size.",
                "Approximately 40 cards required.", "Slicing Operation Complete"};
            EXPECT_EQ(Texts(), want);
        }
        // The mesh itself was resized, not just the fields; it is centred, so its bound is half
        // the new width.
        EXPECT_NEAR(m.m_pSliceModel->m_BoundsMax.x, c.newX / 2, c.tolerance);
        EXPECT_GT(m.m_pSliceModel->m_Contours.GetSize(), 0);
    }
}

TEST_F(SliceModuleTest, DxfOutWritesOneLayerPerSliceGroupUnderASafeName)
{
    // Without a model the click does nothing and shows no message, unlike the case below of a
    // model that has not been sliced.
    m.UserClick(1357);
    EXPECT_TRUE(Overlay().empty());
    Load(WriteStl("part.stl", {{0, 0, 0, 0}, {10, 10, 10, 0}, {20, 0, 0, 0}, {30, 10, 10, 0}}));
    // Used unchanged, this name would lead out of the test folder. The expected path is built with
    // the same SafeObjectFileName, so the test checks that the module uses it, not how it spells
    // the result.
    m.m_pSliceModel->m_Name = "../deck/part";
    m.UserClick(1357);
    EXPECT_EQ(Last(), "No Sliced created.");
    m.SetDlgItemText(1351, "3");
    m.UserClick(1015);
    ASSERT_EQ(m.m_SliceTable.size(), 3u);
    m.UserClick(1357);
    const std::string file =
        Path(tessarin::SafeObjectFileName("../deck/part").GetString()) + ".dxf";
    EXPECT_EQ(Last(), CString((file + " written.").c_str()));
    const platform::testing::DxfAudit audit = platform::testing::AuditDxf(file);
    ASSERT_TRUE(audit.ok) << audit.report;
    EXPECT_EQ(audit.errors, 0) << audit.report;
    for (const char* layer : {"slice1", "slice2", "slice3"})
        EXPECT_NE(std::find(audit.layers.begin(), audit.layers.end(), layer), audit.layers.end())
            << layer;
    int polylines = 0;
    for (const std::string& e : audit.entities)
        if (e.rfind("POLYLINE slice2", 0) == 0) ++polylines;
    EXPECT_EQ(polylines, 2);  // two bodies on the second slice

    host.folder = CString(Path("plain-file/").c_str());
    // A regular file stands where the folder path needs a directory, so creating anything below it
    // fails whatever rights the test runs with.
    platform::WriteWholeFileAtomic(Path("plain-file").c_str(), "x");
    m.UserClick(1357);
    EXPECT_EQ(Last(), "File Creation Failure.");
}

TEST_F(SliceModuleTest, ResetEmptiesTheContoursAndFocusShowsThePalette)
{
    m.UserClick(1016);  // nothing loaded: nothing happens
    Load(WriteStl("part.stl", {{0, 0, 0, 0}, {10, 10, 10, 0}}));
    m.UserClick(1015);
    ASSERT_GT(m.m_pSliceModel->m_Contours.GetSize(), 0);
    const int redraws = host.redraws;
    m.UserClick(1016);
    EXPECT_EQ(m.m_pSliceModel->m_Contours.GetSize(), 0);
    EXPECT_GT(host.redraws, redraws);

    // Cleared so that finding the model there again proves that gaining the focus put it back.
    host.infoPrimary = nullptr;
    const int tabs = host.toolsTabs;
    m.SendMessage(WM_SETFOCUS);
    EXPECT_EQ(host.toolsTabs, tabs + 1);
    EXPECT_EQ(host.infoPrimary, m.m_pSliceModel);
    // Read after gaining the focus, so that the check at the end counts the change made by losing
    // it.
    const int views = host.defaultViews;
    EXPECT_GE(views, 1);
    m.SendMessage(WM_KILLFOCUS);
    EXPECT_EQ(host.infoPrimary, nullptr);
    EXPECT_EQ(host.defaultViews, views + 1);
}

// The example card: one square of side 10 about the origin on a 62 x 88.5 card.
TEST(CardProgram, TextOfTheSquareExampleAndSeveralContoursPerCard)
{
    // GetPolyline is called on an empty list and its result used at once, so this relies on it
    // making the missing entry.
    CPolylineList contours;
    for (const GLPoint& p : {GLPoint(-5, -5, 0, 0), GLPoint(5, -5, 0, 0), GLPoint(5, 5, 0, 0),
                             GLPoint(-5, 5, 0, 0), GLPoint(-5, -5, 0, 0)})
        contours.GetPolyline(0)->Add(p);
    // Contours for the second call: two points give a G0 and one G1, a single point gives a lone
    // G0.
    contours.GetPolyline(1)->Add(GLPoint(1, 2, 0, 0));
    contours.GetPolyline(1)->Add(GLPoint(3, 4, 0, 0));
    contours.GetPolyline(2)->Add(GLPoint(-1, -2, 0, 0));
    const std::string head =
        " ( Tessarin 2.0) \n  ( STL - Playing card convertor GCode ) \n  ( M0's separate all "
        "cards , run at slice desired.) \n  ( Laser on in G1, off in G0 as per Halvik Laser "
        "control.) \n \n ";
    const std::string square =
        "G0  X26.000 Y39.250 \nG1 X36.000 Y39.250 \nG1 X36.000 Y49.250 \nG1 X26.000 Y49.250 \n"
        "G1 X26.000 Y39.250 \n";
    const std::string tail = " ( End of run ) \n  m30\n ";
    // Each pair is the first and last contour of a card. Half the card, 31 and 44.25, is added to
    // every point, so (-5, -5) becomes X26.000 Y39.250. The second call passes a card size of 0
    // and the coordinates stay as they are; its slice numbers follow the order of the pairs, not
    // the contour indices.
    EXPECT_EQ(std::string(tessarin::CardProgramText(contours, {{0, 0}}, 62, 88.5).GetString()),
              head + " ( Slice 0 ) \n \n  M0  (Press Enter to continue on next card) \n " + square +
                  "G0 X0 Y0 \n" + tail);
    // Two contours on card 0, each starting with its own G0; no card size.
    EXPECT_EQ(std::string(tessarin::CardProgramText(contours, {{1, 2}, {0, 0}}, 0, 0).GetString()),
              head + " ( Slice 0 ) \n \n  M0  (Press Enter to continue on next card) \n " +
                  "G0  X1.000 Y2.000 \nG1 X3.000 Y4.000 \nG0  X-1.000 Y-2.000 \nG0 X0 Y0 \n" +
                  " ( Slice 1 ) \n \n  M0  (Press Enter to continue on next card) \n " +
                  "G0  X-5.000 Y-5.000 \nG1 X5.000 Y-5.000 \nG1 X5.000 Y5.000 \n"
                  "G1 X-5.000 Y5.000 \nG1 X-5.000 Y-5.000 \nG0 X0 Y0 \n" +
                  tail);
}

TEST_F(SliceModuleTest, CardProgramIsWrittenInTextModeOpenedAndAcceptedByAController)
{
    Load(WriteStl("part.stl", {{0, 0, 0, 0}, {20, 30, 10, 0}}));
    m.UserClick(1362);  // no contours: nothing asked
    // The one request is the one made by loading the part.
    EXPECT_TRUE(prompts.FileRequests().size() == 1u);
    m.SetDlgItemText(1351, "2");
    m.UserClick(1015);
    m.UserClick(1361);
    ASSERT_GT(m.m_SliceTable.size(), 3u);

    prompts.CancelFileChooser();
    Overlay().clear();
    m.UserClick(1362);
    EXPECT_EQ(Texts(), (std::vector<CString>{"GCode file creation failed.", "GCode failure."}));
    // To be read before the next click, since a further request could move the entries this refers
    // to.
    const platform::FileChoice& asked = prompts.FileRequests().back();
    EXPECT_EQ(asked.filter, "Tap Files(*.tap)|*.tap|Nc(*.nc)|*.nc|txt(*.txt)|*.txt||");
    EXPECT_EQ(asked.initialName, "*.tap");
    EXPECT_FALSE(asked.open);

    Overlay().clear();
    prompts.ChooseFilePath(CString(Path("no-such-folder/cards.tap").c_str()));
    m.UserClick(1362);
    EXPECT_EQ(Last(), "GCode output file open failure.");
    // A program that could not be written must not be handed to the shell.
    EXPECT_TRUE(Opened().empty());

    const std::string path = Path("cards.tap");
    prompts.ChooseFilePath(CString(path.c_str()));
    m.m_bAnimate = 1;
    m.UserClick(1362);
    EXPECT_EQ(m.m_bAnimate, 0);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0], CString(path.c_str()));
    const std::string text = Read("cards.tap");
    // CardProgramText ends its lines with a plain line feed; the file has to hold a carriage
    // return before each of those checked here.
    EXPECT_EQ(text.rfind(" ( Tessarin 2.0) \r\n", 0), 0u);
    EXPECT_NE(text.find(" ( End of run ) \r\n  m30\r\n "), std::string::npos);
    // Slices are numbered from 0, so the highest number is the table size less one and the size
    // itself must not appear.
    EXPECT_EQ(text.find(" ( Slice " + std::to_string(m.m_SliceTable.size()) + " )"),
              std::string::npos);
    // The machine keeps its own feed: the check gives it one.
    const platform::testing::Rs274Run run = platform::testing::RunRs274(path, {"F600"});
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    int cuts = 0;
    for (const auto& call : run.motion) {
        // Rapid moves are left out: each card ends with G0 X0 Y0, which lies outside the range of
        // 10 to 52 checked below.
        if (call.name != "STRAIGHT_FEED") continue;
        ++cuts;
        // On the card: the fitted model is 42 wide about the card's centre.
        EXPECT_GE(call.args[0], 31.0 - 21.0 - 1e-3);
        EXPECT_LE(call.args[0], 31.0 + 21.0 + 1e-3);
    }
    // Without this a run with no cutting moves would pass, as the loop would have checked nothing.
    EXPECT_GT(cuts, 0);
}

TEST(GridOutline, TracesThePartsCases)
{
    // A 3 x 3 grid with only its centre at the level: an isolated start.
    auto grid = [](int columns, int rows, auto height) {
        // Samples lie row by row, at index r * columns + c, with the height in z. So (1, 1) is
        // index 4 in the 3 x 3 grid and 6 in the 5 x 5 one.
        std::vector<GridSample> g(static_cast<size_t>(columns * rows));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                g[static_cast<size_t>(r * columns + c)].point = GLPoint(c, r, height(c, r), 0);
        return g;
    };
    std::vector<GridSample> single =
        grid(3, 3, [](int c, int r) { return c == 1 && r == 1 ? 5.0 : 1.0; });
    CGridOutline one(single.data(), 3, 3);
    // The centre is at the level and gets a direction although no neighbour is; the corner lies
    // below the level and gives -1. Tracing from the centre then adds no points.
    EXPECT_EQ(one.FindEdgeDirection(4, 5.0), 0);
    EXPECT_EQ(one.FindEdgeDirection(0, 5.0), -1);
    CArray<GLPoint> out;
    one.TraceOutline(out, 4, 0);
    EXPECT_TRUE(out.IsEmpty());

    // A 3 x 3 plateau in a 5 x 5 grid: its rim, once.
    std::vector<GridSample> plateau =
        grid(5, 5, [](int c, int r) { return c >= 1 && c <= 3 && r >= 1 && r <= 3 ? 5.0 : 1.0; });
    CGridOutline rim(plateau.data(), 5, 5);
    ASSERT_EQ(rim.FindEdgeDirection(6, 5.0), 0);
    rim.TraceOutline(out, 6, 0);
    ASSERT_EQ(out.GetSize(), 8);
    // The walk goes up the column x = 1 first and then round. The starting point is not repeated
    // at the end, so the nine plateau samples less the middle give eight points.
    const int want[8][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[i].x, want[i][0]) << i;
        EXPECT_EQ(out[i].y, want[i][1]) << i;
    }
    // Index 12 is (2, 2) and 18 is (3, 3). The tracer marks the samples in the caller's own array,
    // which therefore has to outlive it.
    EXPECT_EQ(plateau[12].visited, 0.0);  // the middle is no boundary
    EXPECT_EQ(plateau[18].visited, 1.0);

    // A long ridge: the walk along it and back is cut at 2501 points.
    std::vector<GridSample> ridge =
        grid(1400, 3, [](int c, int r) { return r == 1 && c > 0 && c < 1399 ? 5.0 : 1.0; });
    CGridOutline longer(ridge.data(), 1400, 3);
    CArray<GLPoint> cut;
    // Index 1401 is (1, 1), the ridge's left end. The ridge is 1398 samples long, so going there
    // and back without repeating the ends would take 2794 points, more than the limit.
    longer.TraceOutline(cut, 1401, longer.FindEdgeDirection(1401, 5.0));
    EXPECT_EQ(cut.GetSize(), 2501);
}

TEST_F(SliceModuleTest, GridOutlinesTraceOnceAndOnlyOverAWholeGrid)
{
    // The model is needed although its mesh is not what gets traced: the outlines are stored among
    // its contours.
    C3DObject source;
    AddBox(source, GLPoint(0, 0, 0, 0), GLPoint(4, 4, 4, 0), true);
    m.CreateSliceObject(&source);
    m.m_SampleGrid.resize(25);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            m.m_SampleGrid[static_cast<size_t>(r * 5 + c)].point =
                GLPoint(c, r, c >= 1 && c <= 3 && r >= 1 && r <= 3 ? 2.0 : 0.0, 0);
    // The grid's own size, not the plane count, decides where rows wrap.
    m.m_nSliceCount = 20;
    // 6 x 5 asks for 30 samples where the grid has 25, so nothing is traced. With 5 x 5 the sizes
    // agree.
    m.m_nGridColumns = 6;
    m.m_nGridRows = 5;
    m.TraceGridOutlines(2.0);
    EXPECT_EQ(m.m_pSliceModel->m_Contours.GetSize(), 0);
    m.m_nGridColumns = 5;
    m.TraceGridOutlines(2.0);
    // Each of the eight rim samples is at the level, yet the rim comes out as one contour and not
    // once per sample.
    ASSERT_EQ(m.m_pSliceModel->m_Contours.GetSize(), 1);
    EXPECT_EQ(m.m_pSliceModel->m_Contours.GetPolyline(0)->GetSize(), 8);
}

}  // namespace
