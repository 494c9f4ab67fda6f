// The text tool on a 1366x768 screen: opened from the palette's text button,
// its text written along a selected arc on the canvas, and the dialog's
// preview drawing two lines in the chosen face; a screenshot of each beside
// the test programs.
#include <gtest/gtest.h>

#include <cmath>

#include "companion/dialogs/TextTool.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/WxDialogView.h"

#include "companion/frame/tests/ShownFrame.h"

namespace {

using frametest::SaveShot;
using frametest::WaitFor;

constexpr double kPi = 3.14159265358979323846;

// Pixels darker than the paper and the dialog's face.
int DarkPixels(const wxImage& img)
{
    // The limit is on the sum of the three channels: (60, 60, 60) gives 180 and counts, (70, 70,
    // 70) gives 210 and does not.
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            n += img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 200;
    return n;
}

// Pixels of the drawing's line colour (blue, well off the paper's near-white).
int LinePixels(const wxImage& img)
{
    // Red plus green keeps the paper out, as white gives 510, and the blue limit keeps black out.
    // Pure blue, (0, 0, 255), passes both.
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            n += img.GetRed(x, y) + img.GetGreen(x, y) < 360 && img.GetBlue(x, y) > 150;
    return n;
}

class TextToolOnScreen : public frametest::ShownFrame {};

TEST_F(TextToolOnScreen, PaletteButtonWritesTheTextAlongTheSelectedArc)
{
    CPlumoDoc* doc = app.GetDocument();
    const GLBounds box = doc->m_Drawing.GetProjectBox();
    const GLPoint c = box.Center();
    // The radius is 0.3 of the shorter side, so the arc spans 0.6 of it and leaves room for the
    // text outside. A 100 by 80 box gives r = 24 and, further down, a text height of 4.8.
    const double r = std::min(box.Width(), box.Height()) * 0.3;
    auto* arc = new VCadObject;
    arc->SetArc(GLPoint(c.x + r, c.y), c, GLPoint(c.x - r, c.y), kPi, true);
    auto* curve = new VCadContour;
    curve->AddObject(arc, false, false);
    // The arc is selected before the dialog opens, and the script then expects the on-curve box to
    // be enabled.
    curve->selection = 1;
    doc->m_Drawing.AddContour(curve, false);
    // Counted with the arc already drawn, so that its own pixels do not pass for glyphs.
    const int before = LinePixels(CanvasShot());

    int shown = 0;
    // The script is registered before the palette click, which opens the dialog it answers.
    platform::ScriptModal(CTextTool::IDD, [&](CDialog& dlg) {
        ++shown;
        EXPECT_TRUE(dlg.Control(CTextTool::IDC_ON_CURVE).enabled);
        dlg.UserSetText(CTextTool::IDC_TEXT, "Along the arc");
        CString height;
        height.Format("%.4f", r / 5);
        dlg.UserSetText(CTextTool::IDC_HEIGHT, height);
        dlg.UserClick(CTextTool::IDC_ON_CURVE);
        dlg.UserClick(IDOK);
    });
    wxWindow* button = PaletteControl(1006);
    ASSERT_NE(button, nullptr) << "the palette's text button";
    ASSERT_TRUE(wxDisplay(0u).GetGeometry().Contains(button->GetScreenRect()));
    ClickPalette(button);
    ASSERT_TRUE(WaitFor([&] { return shown == 1; }));
    // The text has 11 letters. One contour for each, plus the arc, would make 12, so passing 12
    // takes letters that bring more than one contour, such as those with holes.
    ASSERT_TRUE(WaitFor([&] { return doc->m_Drawing.GetContourCount() > 12; }));
    const wxImage shot = CanvasShot();
    SaveShot(shot, "zarn-text-along-arc.png");
    EXPECT_GT(LinePixels(shot), before + 300) << "the glyphs drawn over the arc";
    // Every glyph lies over the arc, none below its chord.
    for (int i = 1; i < doc->m_Drawing.GetContourCount(); ++i) {
        // Counting from 1 skips the arc, which was added before the text. The check allows a start
        // point to dip below the chord by 1% of the radius.
        VCadContour* g = doc->m_Drawing.GetContour(i);
        EXPECT_GT(g->GetStartPoint().y, c.y - r * 0.01) << i;
    }
}

TEST_F(TextToolOnScreen, PreviewShowsTwoLinesInTheChosenFace)
{
    CTextTool dlg;
    // Created without a modal loop, so the test itself can make the clicks and waits below.
    ASSERT_TRUE(dlg.Create(CTextTool::Template(), frame.get()));
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
    ASSERT_NE(view, nullptr);
    dlg.ShowWindow(SW_SHOW);
    dlg.UserSetText(CTextTool::IDC_TEXT, "Tessarin\nzarn");
    dlg.UserClick(CTextTool::IDC_CENTER);
    wxWindow* preview = view->Widget(CTextTool::IDC_PREVIEW);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(platform::testing::WaitForShown(wxGetTopLevelParent(view->Window())));
    // The pixels are read from the screen, so the preview must have painted before they are taken.
    ASSERT_TRUE(platform::testing::WaitForPaint(preview)) << "the preview drawn";
    const wxRect whole = wxGetTopLevelParent(view->Window())->GetScreenRect();
    EXPECT_TRUE(wxDisplay(0u).GetGeometry().Contains(whole));
    const wxRect area = preview->GetScreenRect();
    // Each half is counted apart, so both lines of the text must leave ink: one line alone in the
    // upper half would fail the second check.
    const wxImage top =
        platform::testing::ServerPixels(wxRect(area.x, area.y, area.width, area.height / 2));
    const wxImage bottom = platform::testing::ServerPixels(
        wxRect(area.x, area.y + area.height / 2, area.width, area.height / 2));
    EXPECT_GT(DarkPixels(top), 100) << "the first line";
    EXPECT_GT(DarkPixels(bottom), 100) << "the second line";
    SaveShot(platform::testing::ServerPixels(whole), "zarn-text-tool.png");
    dlg.DestroyWindow();
    platform::testing::Settle();
}

}  // namespace
