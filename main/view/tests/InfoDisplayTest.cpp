/*
 * Checks the information overlay: its message queue, the placing of text lines, and the read-outs
 * for placements, objects, bench items and tools. Nothing reaches a real screen or printer,
 * because the fixture swaps the global view services for lambdas that record each text with its
 * position, and the tests compare those records. Mode, view size and placement state are plain
 * variables read through the same services, so a test changes them between calls. The derived
 * fixture adds an object database and must set up after the base, which resets the services.
 */
#include "main/view/InfoDisplay.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/cam/BenchItem.h"
#include "main/cam/Tool.h"
#include "main/cam/WorkBench4.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MotionRules.h"
#include "main/view/SummaryFields.h"
#include "main/view/ViewServices.h"
#include "platform/core/SoundSink.h"

namespace {

// One recorded text with the position handed to the service. Screen and print share the type, so
// the printer's whole-number coordinates are widened to double.
struct DrawnLine {
    double x, y;
    CString text;
};

class InfoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a test, so each one starts from the same values, and the log is
        // emptied so that the counts in the tests begin at zero.
        g_SoundOn = true;
        g_ScrTime = 3;
        g_FontType = 1;
        tessarin::TakeViewLog();
        auto& s = tessarin::GetViewServices();
        s = tessarin::ViewServices{};
        // The lambdas read the fixture's members at call time, so assigning size or fourth in
        // mid-test takes effect at the next draw.
        s.clientSize = [this] { return size; };
        s.is4thAxisMode = [this] { return fourth; };
        // Gives 10 units per character whatever the font, so widths can be worked out by hand:
        // "hello" is 50 wide.
        s.bitmapLength = [](int, const CString& t) { return t.GetLength() * 10; };
        s.drawBitmapText = [this](int, double x, double y, const CString& t) {
            drawn.push_back({x, y, t});
        };
        s.printText = [this](int x, int y, const CString& t) {
            printed.push_back({1.0 * x, 1.0 * y, t});
        };
    }
    // The services are global but their lambdas hold this fixture's address, so they have to go
    // before the fixture does.
    void TearDown() override { tessarin::GetViewServices() = tessarin::ViewServices{}; }

    CSize size{800, 600};
    bool fourth = false;
    std::vector<DrawnLine> drawn, printed;
};

TEST_F(InfoDisplayTest, DuplicatesAndCapDropWithoutLogOrSound)
{
    platform::CountingSoundSink sounds;
    CInfoDisplay d;
    d.AddMessage("A", 0);
    d.AddMessage("A", 0x8F);  // same text, other colour: still a duplicate
    d.AddMessage("B", 0);
    d.AddMessage("A", 0);  // not the newest any more
    // Three of the four calls are kept: A, B and the second A. Only a text equal to the newest
    // message counts as a duplicate.
    EXPECT_EQ(d.m_Messages.GetSize(), 3);
    EXPECT_EQ(sounds.Count("329"), 3);
    // With three messages waiting, only the first eight of these twenty fit under the cap of 11.
    // The log and the sound count also stop at 11, which shows that the new messages are refused
    // rather than old ones pushed out.
    for (int i = 0; i < 20; ++i) d.AddMessage(CString(static_cast<char>('a' + i)), 0);
    EXPECT_EQ(d.m_Messages.GetSize(), 11);
    EXPECT_EQ(tessarin::TakeViewLog().size(), 11u);
    EXPECT_EQ(sounds.Count("329"), 11);
}

TEST_F(InfoDisplayTest, TextIsLoggedAsDataNotAsFormat)
{
    CInfoDisplay d;
    // Read as a format, %s and %n would fetch arguments that were not passed, so the logged text
    // has to match character for character.
    d.AddMessage("100% done %s %n", 0);
    auto log = tessarin::TakeViewLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_STREQ(log[0], "100% done %s %n");
}

TEST_F(InfoDisplayTest, OnlyTheOldestAgesAndExpirySoundsWhileOthersWait)
{
    platform::CountingSoundSink sounds;
    g_ScrTime = 0;
    CInfoDisplay d;
    // The result tells whether there was anything to show: false with neither hint nor message,
    // true with a hint alone.
    EXPECT_FALSE(d.AgeMessages());
    d.SetHint("h");
    EXPECT_TRUE(d.AgeMessages());
    d.AddMessage("one", 0);
    d.AddMessage("two", 0);
    EXPECT_TRUE(d.AgeMessages());
    EXPECT_EQ(g_ScrTime, 1);  // raised by the first step that found a message
    // At a display time of 1 a step takes 10 from the oldest message, 100 to 90, while the one
    // behind it keeps its full 100.
    EXPECT_DOUBLE_EQ(d.m_Messages[0].m_Remaining, 90.0);
    EXPECT_DOUBLE_EQ(d.m_Messages[1].m_Remaining, 100.0);
    // Starts at 1 because the step above already counts. At 10 a step, 100 is used up after ten
    // steps; the range below also allows removal one step later.
    int steps = 1;
    while (d.m_Messages.GetSize() == 2) {
        d.AgeMessages();
        ++steps;
    }
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 11);
    EXPECT_EQ(sounds.Count("330"), 1);
    while (d.m_Messages.GetSize() > 0) d.AgeMessages();
    EXPECT_EQ(sounds.Count("330"), 1);  // the last one goes silently
}

TEST_F(InfoDisplayTest, ClearKeepsMessagesAndBenchItem)
{
    CInfoDisplay d;
    // Made-up addresses, used only for comparison: neither SetInfoObject nor Clear may dereference
    // them.
    auto* item = reinterpret_cast<CBenchItem*>(0x10);
    d.m_pInfoItem = item;
    d.SetInfoObject(reinterpret_cast<C3DObject*>(0x20));
    d.SetHint("x");
    d.AddMessage("m", 0);
    d.Clear();
    EXPECT_EQ(d.m_pInfoObject, nullptr);
    EXPECT_TRUE(d.m_Hint.IsEmpty());
    EXPECT_EQ(d.m_Messages.GetSize(), 1);
    EXPECT_EQ(d.m_pInfoItem, item);
}

TEST_F(InfoDisplayTest, AModulesAndAPlacementsMessagesLeaveWithThem)
{
    // Captured by reference below, so an assignment stands for a module opening or closing, or a
    // placement starting or ending. For the module, -1 means none is open, while 0 is a module
    // like the others.
    int module = 2, placement = 0;
    auto& s = tessarin::GetViewServices();
    s.openModuleType = [&] { return module; };
    s.placementState = [&] { return placement; };
    CInfoDisplay d;
    d.AddMessage("Warning: Pinion Gear Toothing will not Match to Wheel!", 0);
    module = -1;
    d.AddMessage("free", 0);  // no module open: it ages as ever
    placement = 2;
    d.AddMessage("Set object position, left-click to set.", 0);
    // Lists the texts in queue order, so the comparisons also prove that the survivors keep their
    // order.
    auto texts = [&] {
        std::vector<CString> t;
        for (int i = 0; i < d.m_Messages.GetSize(); ++i) t.push_back(d.m_Messages[i].m_Text);
        return t;
    };
    // The module has closed: its warning goes at the next tick, the others stay.
    d.AgeMessages();
    EXPECT_EQ(texts(), (std::vector<CString>{"free", "Set object position, left-click to set."}));
    // The object is placed: its prompt goes.
    placement = 0;
    // A module opens just as the placement ends, so a single call has to drop the old prompt and
    // still keep the message added a moment ago.
    module = 11;
    d.AddMessage("Use perspective views and mouse to move and center plates.", 0);
    d.DropEndedMessages();
    EXPECT_EQ(texts(), (std::vector<CString>{
                           "free", "Use perspective views and mouse to move and center plates."}));
    // Another module opens in its place.
    module = 0;
    d.DropEndedMessages();
    EXPECT_EQ(texts(), std::vector<CString>{"free"});
}

TEST_F(InfoDisplayTest, RasterPositionsByColumn)
{
    struct Case {
        int column, line;
        double x, y;
    } cases[] = {
        {0, 2, 0, 600 - 100 - 36},
        {1, 3, 400 - 25, 600 - 54},
        {2, 1, 800 - 266, 600 - 18},
        {7, 5, 0, 0},
    };
    for (const Case& c : cases) {
        auto p = tessarin::TextLinePosition(c.column, c.line, 800, 600, 18.0, 50);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.column;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.column;
    }
    // A view too low for the placement lines keeps them inside, in order.
    const auto prompt = tessarin::TextLinePosition(1, 24, 800, 355, 18.0, 50);
    const auto angle = tessarin::TextLinePosition(1, 25, 800, 355, 18.0, 50);
    EXPECT_DOUBLE_EQ(prompt.y, 4 * 18.0);
    EXPECT_DOUBLE_EQ(angle.y, 3 * 18.0);
    EXPECT_DOUBLE_EQ(tessarin::TextLinePosition(1, 24, 800, 600, 18.0, 50).y, 600 - 24 * 18.0);
    // Fonts 0 and 2 have heights of their own and ignore the second argument; font 3 hands it back
    // unchanged.
    EXPECT_EQ(tessarin::LineHeightForFont(0, 5), 12);
    EXPECT_EQ(tessarin::LineHeightForFont(2, 5), 24);
    EXPECT_EQ(tessarin::LineHeightForFont(3, 5), 5);
}

TEST_F(InfoDisplayTest, TextLineGatesAndRouting)
{
    CInfoDisplay d;
    d.DrawTextLine(1, "before first pass", 1, 100, 0);  // line height still 0
    d.m_LineHeight = 18;
    // Each call up to the check trips one gate alone: a zero line height, then an empty text, then
    // a view only 99 wide.
    d.DrawTextLine(1, "", 1, 100, 0);
    size = CSize(99, 600);
    d.DrawTextLine(1, "small", 1, 100, 0);
    EXPECT_TRUE(drawn.empty());

    // The screen gates do not hold back a print: a small view, no pass yet.
    d.m_LineHeight = 0;
    d.m_bPrintMode = true;
    d.m_PrintPageHeight = 8000;
    d.m_PrintTop = 7;
    // The empty text is dropped in print mode too, which is why just one line is printed.
    d.DrawTextLine(1, "", 1, 100, 0);
    d.DrawTextLine(2, "printed", 3, 100, 0);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].x, 600);
    EXPECT_EQ(printed[0].y, 3 * 100 + 7);
    EXPECT_TRUE(drawn.empty());
    d.m_LineHeight = 18;
    size = CSize(800, 600);
    d.m_bPrintMode = false;
    d.DrawTextLine(1, "hello", 8, 50, 0x8F);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].x, 400 - 25);
    EXPECT_DOUBLE_EQ(drawn[0].y, 600 - 8 * 18);
}

// The overlay with a database: lines are read back as (column x, line number).
class OverlayWithDatabase : public InfoDisplayTest {
protected:
    void SetUp() override
    {
        // Has to come first: the base replaces the whole service table and would wipe the entries
        // added below.
        InfoDisplayTest::SetUp();
        auto& s = tessarin::GetViewServices();
        s.database = [this] { return &db; };
        s.placementState = [this] { return state; };
        s.is3AxisMode = [this] { return milling; };
        // Set by hand because a line height of 0 makes screen drawing drop its text.
        d.m_LineHeight = 18;
        // Kept in a static so that the lambda for the bench services can reach the database
        // without capturing anything.
        s_db = &db;
        tessarin::GetBenchServices().Database = [] { return s_db; };
    }
    void TearDown() override
    {
        tessarin::GetBenchServices() = tessarin::BenchServices{};
        s_db = nullptr;
        InfoDisplayTest::TearDown();
    }
    static inline C3DDatabase* s_db = nullptr;
    C3DObject* Add(const char* name, int type, GLPoint pos)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_Position = pos;
        db.AddObject(o);
        return o;
    }
    // Texts drawn at a line number of the centre column (y = 600 - n * 18).
    std::vector<CString> Line(int n) const
    {
        // Comparing doubles exactly works because the positions are whole numbers. It relies on
        // the 600 high view, and a left-column line cannot match, since its extra offset of 100 is
        // no multiple of 18.
        std::vector<CString> out;
        for (const DrawnLine& l : drawn)
            if (l.y == 600 - n * 18.0) out.push_back(l.text);
        return out;
    }
    std::vector<CString> Texts() const
    {
        std::vector<CString> out;
        for (const DrawnLine& l : drawn) out.push_back(l.text);
        return out;
    }

    C3DDatabase db;
    CInfoDisplay d;
    int state = 0;
    bool milling = false;
};

TEST_F(OverlayWithDatabase, PlacementReadOutsByTargetKind)
{
    // Seen from a target at the origin, (3, 4, 12) is 5 away in the plane and 13 away in space, so
    // the expected text shows which distance was used. The phase of -90 degrees must read as
    // 270.00.
    C3DObject* o = Add("O", 0, GLPoint(3, 4, 12, 0));
    o->m_Phase = -3.1415926538 / 2;
    o->m_CurveScale = 42.5;
    struct Case {
        int targetType, state;
        std::vector<CString> line25, line26, line27;
    } cases[] = {
        {0, 2, {"Angle: 270.00 -- Distance: 5.0000"}, {}, {}},
        {4, 2, {}, {"Distance from Shaft Center: 13.0000"}, {}},
        {13, 6, {"Angle: 270.00 -- Distance: 5.0000"}, {}, {"Teeth On Belt: 42.5000"}},
        {14, 2, {"Angle: 270.00 -- Distance: 5.0000"}, {}, {"Chain Links: 42.5000"}},
        {0, 1, {}, {}, {}},  // picking: only the prompt
    };
    for (const Case& c : cases) {
        C3DObject* t = Add("T", c.targetType, GLPoint(0, 0, 0, 0));
        db.m_pPending = o;
        db.m_pPlaceTarget = t;
        state = c.state;
        drawn.clear();
        d.DrawPlacementInfo();
        const char* prompt = c.state == 2   ? "Set Placement:"
                             : c.state == 6 ? "Set New Placement:"
                                            : "Pick Object:";
        EXPECT_EQ(Line(24), std::vector<CString>{prompt}) << c.targetType;
        EXPECT_EQ(Line(25), c.line25) << c.targetType;
        EXPECT_EQ(Line(26), c.line26) << c.targetType;
        EXPECT_EQ(Line(27), c.line27) << c.targetType;
        db.m_pPending = db.m_pPlaceTarget = nullptr;
    }

    // No placement pair: the moving pair stands in; neither leaves the prompt alone.
    C3DObject* shaft = Add("S", 4, GLPoint(0, 0, 0, 0));
    state = 6;
    db.m_pPending = o;
    db.m_pMoving = o;
    db.m_pMoveTarget = shaft;
    drawn.clear();
    d.DrawPlacementInfo();
    EXPECT_EQ(Line(26), std::vector<CString>{"Distance from Shaft Center: 13.0000"});
    db.m_pMoveTarget = nullptr;
    drawn.clear();
    d.DrawPlacementInfo();
    EXPECT_EQ(Texts(), std::vector<CString>{"Set New Placement:"});
    db.m_pPending = db.m_pMoving = nullptr;
}

TEST_F(OverlayWithDatabase, SummariesGoToTheirColumnsAndThePrinter)
{
    C3DObject* a = Add("Alpha", 4, GLPoint(0, 0, 0, 0));
    C3DObject* b = Add("Beta", 4, GLPoint(3, 4, 0, 0));
    d.SetInfoObject(a);
    d.SetInfoObject2(b);
    d.DrawPrimarySummary();
    d.DrawSecondarySummary();
    std::vector<CString> left, right;
    // Only the left column starts at x = 0, so whatever is drawn elsewhere counts as the secondary
    // summary.
    for (const DrawnLine& l : drawn) (l.x == 0 ? left : right).push_back(l.text);
    ASSERT_GE(left.size(), 2u);
    EXPECT_STREQ(left[0], "Name: Alpha");
    EXPECT_STREQ(right[0], "Name: Beta");
    EXPECT_DOUBLE_EQ(drawn[0].y, 600 - 100 - 2 * 18);  // left column, line 2
    auto has = [](const std::vector<CString>& v, const char* t) {
        for (const CString& s : v)
            if (s == t) return true;
        return false;
    };
    // The distance between the two objects, 5 for sides 3 and 4, belongs to the primary summary
    // alone.
    EXPECT_TRUE(has(left, "Center Dist:5.0000"));
    EXPECT_FALSE(has(right, "Center Dist:5.0000"));

    // Printed while the view is too small to draw, and only the primary summary.
    size = CSize(50, 50);
    d.m_LineHeight = 0;
    d.DrawSummaryToDC(nullptr, 8000, 0);
    ASSERT_FALSE(printed.empty());
    EXPECT_STREQ(printed[0].text, "Name: Alpha");
    EXPECT_EQ(printed[0].y, 2 * 100);
    // Print mode must be off again afterwards, or the next frame's text would go to the printer.
    EXPECT_FALSE(d.m_bPrintMode);
}

TEST_F(OverlayWithDatabase, MillingModeShowsTheBenchItemInsteadAndABenchClearDropsIt)
{
    C3DObject* a = Add("Alpha", 4, GLPoint(0, 0, 0, 0));
    d.SetInfoObject(a);
    CBenchItem item(*a);
    d.m_pInfoItem = &item;
    milling = true;
    d.DrawPrimarySummary();
    const std::vector<CString> want = {"   Name: Alpha", "   # of Toolpaths: 0",
                                       " Total  # of Toolpaths: 0",
                                       " Center: ( 0.000,0.000,0.000)"};
    EXPECT_EQ(Texts(), want);
    EXPECT_DOUBLE_EQ(drawn[0].y, 600 - 100 - 4 * 18);  // left column, line 4
    // Clearing the benches forgets the item but not the selected object. In milling mode the
    // summary then stays empty instead of falling back to that object.
    d.OnWorkbenchesCleared();
    EXPECT_EQ(d.m_pInfoItem, nullptr);
    EXPECT_EQ(d.m_pInfoObject, a);
    drawn.clear();
    d.DrawPrimarySummary();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(OverlayWithDatabase, ItemOfADeletedObjectIsDroppedOnTheNextFrame)
{
    C3DObject* a = Add("Alpha", 4, GLPoint(0, 0, 0, 0));
    CBenchItem item(*a);
    d.m_pInfoItem = &item;
    milling = true;
    // The item outlives the object it was built from, so the next draw has to notice the deletion
    // and let go of the pointer without showing anything.
    db.DeleteObject(a);
    d.DrawPrimarySummary();
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(d.m_pInfoItem, nullptr);
}

TEST_F(OverlayWithDatabase, ToolTableReadOutInTheRightColumn)
{
    CTool tool;
    tool.m_Diameter = 3.175;
    tool.m_Taper = 30;
    tool.m_CornerRadius = 0.5;
    tool.m_ToolNumber = 7;
    tool.m_bMetric = false;
    int zoom = 1;
    // The lambdas below refer to locals of this test, so they are valid only until its body ends;
    // TearDown then replaces them.
    auto& s = tessarin::GetViewServices();
    s.currentTool = [&] { return &tool; };
    s.zoomMode = [&] { return zoom; };
    milling = true;
    d.DrawToolTableInfo();
    const std::vector<CString> want = {"Current Tool Table Info",
                                       "Diameter: 3.1750",
                                       "Taper:    30.0",
                                       "Radius:   0.500",
                                       "GCode #:   7",
                                       "Imperial",
                                       "Current Zoom Mode: CNC Table area"};
    EXPECT_EQ(Texts(), want);
    EXPECT_DOUBLE_EQ(drawn.back().y, 600 - 9 * 18);
    for (const DrawnLine& l : drawn) EXPECT_DOUBLE_EQ(l.x, 800 - 266);

    // In 4th-axis mode the bench's lines follow from line 9, without the zoom line.
    milling = false;
    fourth = true;
    CWorkBench4 bench;
    s.workBench4 = [&] { return &bench; };
    drawn.clear();
    d.DrawToolTableInfo();
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_STREQ(drawn.back().text, "Paths:");
    EXPECT_DOUBLE_EQ(drawn.back().y, 600 - 9 * 18);
    EXPECT_DOUBLE_EQ(drawn.back().x, 800 - 266);
}

}  // namespace
