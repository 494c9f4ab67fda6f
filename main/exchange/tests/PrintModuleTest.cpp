// Printing without a printer: the engine draws on a recording surface, the
// module is driven by control id. Sheet counts, guides, the half-turn mapping,
// the list's messages and the settings the preview uses before a printer.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/exchange/PaperOutDlg.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/SettingsStore.h"

using exchangetest::AddPoints;
using exchangetest::Overlay;
using Op = platform::RecordingPrintSurface::Op;

namespace {

// A 600-dpi letter printer with the usual unprintable edges.
const platform::PrintGeometry kLetter{600, 600, 5100, 6600, 150, 100};

class PrintTest : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        previousChooser =
            platform::SetPrinterChooser([this]() -> std::unique_ptr<platform::PrintSurface> {
                ++dialogs;
                if (cancel) return nullptr;
                auto s = std::make_unique<platform::RecordingPrintSurface>(geometry);
                printer = s.get();
                return s;
            });
    }
    void TearDown() override
    {
        platform::SetPrinterChooser(previousChooser);
        ExchangeTest::TearDown();
    }
    // A rectangle of the given size about its own origin, its box as the
    // database keeps it (including the position).
    C3DObject* Part(const char* name, double w, double h, GLPoint at = GLPoint())
    {
        C3DObject* o = AddObject(name);
        o->m_Selected = 1;
        o->m_Position = at;
        AddPoints(o->m_Outline,
                  {{w / 2, h / 2}, {-w / 2, h / 2}, {-w / 2, -h / 2}, {w / 2, -h / 2}});
        o->m_BoundsMin = GLPoint(at.x - w / 2, at.y - h / 2, 0, 0);
        o->m_BoundsMax = GLPoint(at.x + w / 2, at.y + h / 2, 0, 0);
        return o;
    }
    static std::vector<const Op*> OpsOf(const platform::RecordingPrintSurface::Page& p, Op::Kind k,
                                        COLORREF colour)
    {
        std::vector<const Op*> ops;
        for (const Op& op : p.ops)
            if (op.kind == k && op.colour == colour) ops.push_back(&op);
        return ops;
    }
    CString Last() const { return Overlay().empty() ? CString() : Overlay().back().text; }

    platform::testing::SandboxHome home;
    platform::PrintGeometry geometry = kLetter;
    bool cancel = false;
    int dialogs = 0;
    platform::RecordingPrintSurface* printer = nullptr;
    platform::PrinterChooser previousChooser;
    CPrintGear gear;
};

TEST_F(PrintTest, SheetsAcrossAndDownAtTrueScale)
{
    struct Case {
        const char* name;
        BYTE metric;
        double w, h;
        int across, down;
    } cases[] = {
        // 4800 printable dots across at 600 dpi: 203.2 mm or 8 inches
        {"100 mm", 1, 100, 50, 1, 1}, {"210 mm", 1, 210, 50, 2, 1},
        {"tall", 1, 10, 280, 1, 2},  // 6400 dots down: 270.9 mm
        {"9 inches", 0, 9, 2, 2, 1},  {"empty box", 1, -1, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bMetric = c.metric;
        C3DObject o;
        o.m_BoundsMin = GLPoint(0, 0, 0, 0);
        o.m_BoundsMax = GLPoint(c.w, c.h, 0, 0);
        const tessarin::SheetLayout s = gear.Layout(o);
        EXPECT_EQ(s.across, c.across);
        EXPECT_EQ(s.down, c.down);
    }
    g_bMetric = 1;
    EXPECT_NEAR(gear.Layout(C3DObject()).dotsPerUnitX, 23.622, 1e-3);

    // Printed: one sheet without rings, or two with them.
    ASSERT_TRUE(gear.AcquirePrinter());
    gear.PrintObject(Part("Small", 100, 50));
    gear.PrintObject(Part("Wide", 210, 50));
    ASSERT_EQ(printer->docs.size(), 2u);
    EXPECT_EQ(printer->docs[0].name, "Small");
    ASSERT_EQ(printer->docs[0].pages.size(), 1u);
    EXPECT_TRUE(OpsOf(printer->docs[0].pages[0], Op::Circle, 0x808080).empty());
    ASSERT_EQ(printer->docs[1].pages.size(), 2u);
    for (const auto& page : printer->docs[1].pages) {
        const auto rings = OpsOf(page, Op::Circle, 0x808080);
        // radius 4800 dots, then every 10 mm (236.2 dots) while above 0
        ASSERT_EQ(rings.size(), 21u);
        EXPECT_EQ(rings[0]->x2, 4800);
        EXPECT_EQ(rings[1]->x2, 4563);
    }
}

TEST_F(PrintTest, GuidesMeetAtTheJoinAndCrossTheGrid)
{
    ASSERT_TRUE(gear.AcquirePrinter());
    gear.PrintObject(Part("Wide", 210, 50));
    ASSERT_EQ(printer->docs[0].pages.size(), 2u);
    // Device dots from the printable corner: the drawing starts 150, 100 in.
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const auto guides = OpsOf(printer->docs[0].pages[c], Op::Line, 0x808080);
        ASSERT_EQ(guides.size(), 2u);
        const Op& v = *guides[0];
        EXPECT_EQ(v.x1, 4800 - c * 4800 + 150);  // the join: the right edge, then the left
        EXPECT_EQ(v.x2, v.x1);
        EXPECT_EQ(v.y1, 6400 + 100);
        EXPECT_EQ(v.y2, 100);
        const Op& h = *guides[1];
        EXPECT_EQ(h.y1, 3200 + 100);  // mid-height of the one row
        EXPECT_EQ(h.x1, -c * 4800 + 150);
        EXPECT_EQ(h.x2, 9600 - c * 4800 + 150);
        EXPECT_EQ(guides[0]->width, 6);  // XDPI / 100
    }
}

TEST_F(PrintTest, OutlineIsTurnedHalfATurnNotMirrored)
{
    ASSERT_TRUE(gear.AcquirePrinter());
    C3DObject* o = Part("Key", 20, 10);
    // a point that lands on the same dot as the one before is no line
    o->m_Outline.InsertAt(1, GLPoint(10.00001, 5, 0, 0));
    gear.PrintObject(o);
    const auto lines = OpsOf(printer->docs[0].pages[0], Op::Line, 0);
    ASSERT_EQ(lines.size(), 4u);
    const double d = 600 / 25.4;
    const int cx = 2400, cy = 3200;  // one sheet: the centre of its printable area
    auto X = [&](double x) { return static_cast<int>(cx - x * d) + 150; };
    auto Y = [&](double y) { return static_cast<int>(cy + y * d) + 100; };
    EXPECT_EQ(lines[0]->x1, X(10));  // (10, 5): right and up on screen, left and down on paper
    EXPECT_EQ(lines[0]->y1, Y(5));
    EXPECT_LT(lines[0]->x1, cx + 150);
    EXPECT_GT(lines[0]->y1, cy + 100);
    EXPECT_EQ(lines[0]->x2, X(-10));
    EXPECT_EQ(lines[3]->x2, lines[0]->x1);  // closed back to the first
    EXPECT_EQ(lines[3]->y2, lines[0]->y1);
}

TEST_F(PrintTest, FirstSheetCarriesTheNameAndSummary)
{
    ASSERT_TRUE(gear.AcquirePrinter());
    C3DObject* o = Part("Header", 210, 10);
    o->m_Type = 0;
    gear.PrintObject(o);
    std::vector<CString> first, second;
    for (const Op& op : printer->docs[0].pages[0].ops)
        if (op.kind == Op::Text) first.push_back(op.text);
    for (const Op& op : printer->docs[0].pages[1].ops)
        if (op.kind == Op::Text) second.push_back(op.text);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "Header");
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(printer->docs[0].pages[0].ops[0].x1, 600);
    EXPECT_EQ(printer->docs[0].pages[0].ops[0].y1, 0);
}

class PrintModuleTest : public PrintTest {
protected:
    void Open()
    {
        ASSERT_TRUE(
            m.Create("", nullptr, TRUE, tessarin::PaperOutTemplate(), WS_CHILD | WS_VISIBLE, 1));
        m.InitModule();
    }
    CPaperOutDlg m;
};

TEST_F(PrintModuleTest, ListMessagesAndBatchJobs)
{
    Open();
    EXPECT_EQ(Overlay()[0].text, "Press Aquire Printer to init Print module!");
    m.UserClick(1051);
    EXPECT_EQ(Last(), " Please Aquire Printer before printing.");

    cancel = true;
    m.UserClick(1047);
    EXPECT_EQ(Last(), "Printer aquisition failed.");
    EXPECT_EQ(m.IsDlgButtonChecked(1049), 0u);
    cancel = false;
    m.UserClick(1047);
    EXPECT_EQ(Last(), "Printer Handle Acquired. Ready to Print.");
    EXPECT_EQ(m.IsDlgButtonChecked(1049), 1u);
    m.UserClick(1051);
    EXPECT_EQ(Last(), "No Item Selected.");

    Part("A", 10, 10);
    C3DObject* shaft = Part("Shaft", 5, 5);
    shaft->m_Type = 4;
    Part("C", 10, 10);
    m.SendMessage(WM_COMMAND, 1026);
    ASSERT_EQ(m.m_List.GetCount(), 3);
    EXPECT_EQ(m.m_pCurrent, host.db.m_Objects[0]);

    m.UserClick(1052);
    m.UserClick(1051);
    EXPECT_EQ(Last(), "Batch Print Job Submitted.");
    ASSERT_EQ(printer->docs.size(), 3u);
    EXPECT_EQ(printer->docs[2].name, "C");

    // A shaft is not previewed, but printing its row prints it.
    m.UserClick(1052);
    m.UserSelect(1050, 1);
    EXPECT_EQ(m.m_pCurrent, nullptr);
    m.UserClick(1051);
    EXPECT_EQ(Last(), "Print Job Submitted.");
    ASSERT_EQ(printer->docs.size(), 4u);
    EXPECT_EQ(printer->docs[3].name, "Shaft");
    EXPECT_EQ(dialogs, 2);
}

TEST_F(PrintModuleTest, SettingsServeUntilAPrinterIsAcquired)
{
    struct Case {
        const char* name;
        int values[6];  // XDPI YDPI PWIDTH PHEIGHT XMARGIN YMARGIN as stored
        int expected[6];
        bool refused;
    } cases[] = {
        {"stored", {300, 300, 2550, 3300, 75, 50}, {300, 300, 2550, 3300, 75, 50}, false},
        // no printable area, or no resolution: the defaults, with a message
        {"margins", {600, 600, 300, 6600, 150, 100}, {600, 600, 5100, 6600, 150, 100}, true},
        {"zero dpi", {0, 600, 5100, 6600, 150, 100}, {600, 600, 5100, 6600, 150, 100}, true},
    };
    const char* keys[6] = {"XDPI", "YDPI", "PWIDTH", "PHEIGHT", "XMARGIN", "YMARGIN"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 6; ++i) g_ProfileSettings.SetInt(keys[i], c.values[i]);
        Overlay().clear();
        CPaperOutDlg dlg;
        ASSERT_TRUE(dlg.Create("", nullptr, TRUE, tessarin::PaperOutTemplate(), WS_CHILD, 2));
        dlg.InitModule();
        const CPrintGear& e = dlg.m_Engine;
        const int got[6] = {e.XDPI, e.YDPI, e.PWIDTH, e.PHEIGHT, e.XMARGIN, e.YMARGIN};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.expected[i]) << keys[i];
        EXPECT_EQ(Texts().size(), c.refused ? 2u : 1u);
    }
    // Without any stored value: 600 dpi letter.
    WriteProfileString("Settings", nullptr, nullptr);
    CPrintGear fresh;
    fresh.ReadSettings();
    EXPECT_EQ(fresh.PWIDTH, 5100);
    EXPECT_EQ(fresh.YMARGIN, 100);

    // The printer's values become the stored ones.
    geometry = {1200, 1200, 10200, 13200, 300, 200};
    ASSERT_TRUE(fresh.AcquirePrinter());
    EXPECT_EQ(g_ProfileSettings.GetInt("PWIDTH", 0), 10200);
    EXPECT_EQ(g_ProfileSettings.GetInt("XDPI", 0), 1200);
}

}  // namespace
