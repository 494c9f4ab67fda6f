// The schematic's real pixels, drawn by the toolkit under X.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <wx/dcclient.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "main/traincalc/GearTrainDisplay.h"
#include "main/traincalc/TrainCalc.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ToolkitWarnings.h"
#include "platform/ui/WxDialogView.h"

namespace {

bool StartWx()
{
    static bool ok = [] {
        static int argc = 1;
        static char name[] = "main_traincalc_gui_tests";
        static char* argv[] = {name, nullptr};
        platform::testing::FailOnToolkitWarnings();
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return ok;
}

wxImage Paint(CGearTrainDisplay& d, int w, int h)
{
    wxBitmap bmp(w, h, 24);
    {
        wxMemoryDC dc(bmp);
        d.OnPaint(dc, wxSize(w, h));
    }
    return bmp.ConvertToImage();
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb At(const wxImage& img, int x, int y)
{
    return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
}
// The toolkit smooths thin outlines: white within a few levels.
bool Bright(const Rgb& c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}
std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// What the window shows once the toolkit has laid it out and painted it.
wxImage GrabClient(wxWindow* w)
{
    w->Refresh();
    for (int i = 0; i < 50; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    w->Update();
    const wxSize size = w->GetClientSize();
    wxBitmap bmp(size.GetWidth(), size.GetHeight(), 24);
    {
        wxMemoryDC mem(bmp);
        wxClientDC client(w);
        mem.Blit(0, 0, size.GetWidth(), size.GetHeight(), &client, 0, 0);
    }
    return bmp.ConvertToImage();
}

void OnePair(CGearTrainDisplay& d, BYTE front)
{
    d.m_nWheelTeeth[0] = 40;
    d.m_nPinionTeeth[0] = 20;
    d.m_nPairMode = 0;
    d.m_bFrontView = front;
    d.m_bValid = 1;
}

TEST(TrainCalcGui, SideViewPixels)
{
    ASSERT_TRUE(StartWx());
    CGearTrainDisplay d;
    OnePair(d, 0);
    const wxImage img = Paint(d, 300, 100);
    const Rgb black{0, 0, 0}, wheel{255, 100, 100}, pinion{200, 200, 200}, shaft{0, 255, 0};
    EXPECT_EQ(At(img, 50, 30), wheel);
    EXPECT_EQ(At(img, 180, 30), wheel);
    EXPECT_EQ(At(img, 220, 30), pinion);
    EXPECT_EQ(At(img, 100, 10), shaft);  // shaft lines run through the empty top fifth
    EXPECT_EQ(At(img, 250, 90), shaft);
    EXPECT_EQ(At(img, 50, 10), black);
    EXPECT_EQ(At(img, 50, 60), black);  // no second pair
}

TEST(TrainCalcGui, FrontViewPixels)
{
    ASSERT_TRUE(StartWx());
    CGearTrainDisplay d;
    OnePair(d, 1);
    const wxImage img = Paint(d, 200, 300);
    const Rgb black{0, 0, 0};
    EXPECT_EQ(At(img, 100, 100), black);  // the circles are hollow
    EXPECT_EQ(At(img, 100, 250), black);
    int whiteOnLeftEdge = 0;
    for (int y = 90; y <= 110; ++y)
        for (int x = 0; x <= 3; ++x) {
            if (Bright(At(img, x, y))) ++whiteOnLeftEdge;
        }
    EXPECT_GT(whiteOnLeftEdge, 0);  // the wheel's circle touches x = 0 at its centre height
    int whiteRow = 0;
    for (int x = 90; x <= 110; ++x)
        if (Bright(At(img, x, 199)) || Bright(At(img, x, 200))) ++whiteRow;
    EXPECT_GT(whiteRow, 0);  // the two circles meet at y = 200
}

TEST(TrainCalcGui, HiddenOrLengthlessTrainIsBlack)
{
    ASSERT_TRUE(StartWx());
    CGearTrainDisplay hidden;
    OnePair(hidden, 0);
    hidden.m_bValid = 0;
    CGearTrainDisplay empty;
    empty.m_bValid = 1;
    empty.m_bFrontView = 0;
    for (CGearTrainDisplay* d : {&hidden, &empty}) {
        const wxImage img = Paint(*d, 120, 80);
        for (int y = 0; y < 80; y += 7)
            for (int x = 0; x < 120; x += 7) ASSERT_EQ(At(img, x, y), (Rgb{0, 0, 0}));
    }
}

// The calculator shown as a wx dialog after a one-pair search for 2 with
// its first train (20 / 10) selected.
struct ShownCalculator {
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    platform::WxViewFactory factory;
    platform::ViewFactory* saved = platform::SetViewFactory(&factory);
    CTrainCalc dlg;
    platform::WxDialogView* view = nullptr;

    ShownCalculator()
    {
        EXPECT_TRUE(dlg.Create(tessarin::TrainCalcTemplate()));
        view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        if (!view) return;
        view->Show(true);
        dlg.UserSetText(1197, "2");
        dlg.UserClick(1204);
        dlg.UserClick(1198);
        dlg.UserSelect(1194, 0);
    }
    ~ShownCalculator()
    {
        if (view) view->Show(false);
        dlg.DestroyWindow();
        platform::SetViewFactory(saved);
    }
};

// The schematic sits in control 1206's place and paints the selected train there.
TEST(TrainCalcGui, DialogShowsTheSelectedTrain)
{
    ASSERT_TRUE(StartWx());
    ShownCalculator shown;
    ASSERT_NE(shown.view, nullptr);
    wxWindow* panel = shown.view->Widget(1206);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(shown.dlg.m_Display.m_bValid, 1);
    panel->SetClientSize(300, 100);
    const wxImage img = GrabClient(panel);
    const wxSize size = panel->GetClientSize();
    // Somewhere in the first band the wheel's colour shows, and the
    // empty bottom fifth away from the shafts stays black.
    const int h = size.GetHeight() / 5;
    int wheel = 0;
    for (int x = 0; x < size.GetWidth(); ++x)
        if (At(img, x, h + h / 2) == (Rgb{255, 100, 100})) ++wheel;
    EXPECT_GT(wheel, size.GetWidth() / 4) << "panel " << size.GetWidth() << "x" << size.GetHeight();
    EXPECT_EQ(At(img, size.GetWidth() / 6, 4 * h + h / 2), (Rgb{0, 0, 0}));
}

// The result list is drawn by the report list itself: the rows of the search,
// the selected one in the selection colours.
TEST(TrainCalcGui, ReportListDrawsTheRowsOfASearch)
{
    ASSERT_TRUE(StartWx());
    ShownCalculator shown;
    ASSERT_NE(shown.view, nullptr);
    wxWindow* list = shown.view->Widget(1194);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(shown.dlg.m_List.GetItemCount(), 3);
    list->SetClientSize(360, 140);
    const wxImage img = GrabClient(list);
    const wxSize size = list->GetClientSize();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const CRect selected = shown.dlg.m_List.CellRect(0, 1);
    ASSERT_FALSE(selected.IsRectEmpty());
    const Rgb want{GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
    EXPECT_EQ(At(img, selected.left + 3, selected.top + 2), want);
    // The second row's cells hold text: dark letters on the window colour.
    const CRect second = shown.dlg.m_List.CellRect(1, 1);
    int dark = 0;
    for (int y = second.top; y < second.bottom && y < size.GetHeight(); ++y)
        for (int x = second.left; x < second.right && x < size.GetWidth(); ++x) {
            const Rgb c = At(img, x, y);
            dark += c.r < 100 && c.g < 100 && c.b < 100;
        }
    EXPECT_GT(dark, 10) << "the train counts of row 1";
}

}  // namespace
