// The dimension tips' typed entry, headless: keys through the view's key
// handler, the drawing tools fed by the view's press, the tips' read-outs
// and their placement beside the cursor.
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/view/tests/ViewFixture.h"
#include "platform/core/SoundSink.h"
#include "platform/ui/ControlMessages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class TypedEntry : public viewtest::ViewFixture {
protected:
    // The base set-up comes first, because the lines after it already use the document and the
    // view that it makes.
    void SetUp() override
    {
        ViewFixture::SetUp();
        g_bPlumoMetric = true;
        // 100 x 50 on a square client of 1000 pixels: 0.1 units a pixel.
        SetProjectBox(0, 0, 100, 50);
        // OnSize below is passed zeros, so the 1000 pixels are to be found only in the host and
        // have to be there before that call.
        host.Resize(1000, 1000);
        view->OnSize(-1, 0, 0);
        view->OnCreate();
    }
    void TearDown() override
    {
        // The unit flag is a global that outlives the test, and a test may end with it on inches,
        // as the last conversion case below does.
        g_bPlumoMetric = true;
        ViewFixture::TearDown();
    }
    CDimensionTips& Tips() { return view->dimensionTips; }
    // Digits and capital letters have the same code as their virtual key and go through unchanged.
    // The point and the minus do not: their character codes are those of Delete and Insert.
    // Letters are not folded to upper case, so unit keys must be written "I" and "M".
    void Keys(const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            UINT vk = static_cast<UINT>(*k);
            if (*k == '.') vk = VK_OEM_PERIOD;
            if (*k == '-') vk = VK_OEM_MINUS;
            if (*k == '\t') vk = 0x09;
            if (*k == '\n') vk = VK_RETURN;
            view->OnKeyDown(vk);
        }
    }
    // The tool chosen as the palette does it.
    void Tool(int mode, int kind)
    {
        doc->m_ToolMode = mode;
        doc->m_pToolObject->Reset(kind);
    }
    // The scripted host only counts repaint requests, so no paint follows a mouse move here. The
    // read-outs are drawn by hand to bring the tips' layout, text and position up to date.
    void Move(int x, int y)
    {
        view->OnMouseMove(0, x, y);
        view->DrawToolReadouts(view->lastMouseClient);
    }
    GLPoint DrawingAt(int x, int y)
    {
        GLPoint p;
        view->ScreenToDrawing(p, x, y, false);
        return p;
    }
    // The elements of the drawing's last contour.
    std::vector<VCadObject*> LastContour()
    {
        std::vector<VCadObject*> out;
        CDrawing& d = doc->m_Drawing;
        // With no contours the index below would be -1; an empty list makes the caller's size
        // check fail instead.
        if (d.GetContourCount() == 0) return out;
        VCadContour* c = d.GetContour(d.GetContourCount() - 1);
        for (int i = 0; i < c->elements.GetSize(); ++i) out.push_back(c->elements[i]);
        return out;
    }
};

// A key that would spoil the entry is refused with one beep and the rest is kept: in millimetres
// the 5 of "12.345" is a third decimal, so "12.34" stays. Inches take four decimals, so "1.23456"
// loses its 6. A second point is refused in the same way.
TEST_F(TypedEntry, KeysBuildTheEntryInTheUnitsDecimals)
{
    struct Case {
        bool metric;
        const char* keys;
        const char* entry;
        int beeps;
    } cases[] = {
        {true, "12.345", "12.34", 1},    {false, "12.345", "12.345", 0},
        {false, "1.23456", "1.2345", 1}, {true, "1..5", "1.5", 1},
        {true, "7-", "-7", 0},  // the minus toggles the sign in front
        {true, "7--", "7", 0},           {true, "123\b", "12", 0},
        {true, "\t4\t", "", 0},  // Tab empties both entries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        g_bPlumoMetric = c.metric;
        // The cases share one view, so what the last one typed and the tip it left active must not
        // carry over.
        Tips().ResetEntry();
        Tips().m_nActiveTip = 0;
        // A new sink for each case starts its count at zero.
        platform::CountingSoundSink sounds;
        // The keys go in one at a time because Keys has no case for a backspace.
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '\b')
                view->OnKeyDown(VK_BACK);
            else
                Keys(std::string(1, *k).c_str());
        }
        // The entry is read through the active index, since Tab changes which tip takes the keys.
        EXPECT_EQ(Tips().m_tips[Tips().m_nActiveTip].entry, CString(c.entry));
        EXPECT_EQ(sounds.Count("SystemExclamation"), c.beeps);
    }
}

// A unit key ends the entry as Enter does and converts if the unit is not the current one: 2
// inches give 2 x 25.4 = 50.80 mm, and 254 mm give 10.0000 inches. A converted value is written
// with the unit's full decimals, while "2M" in millimetres keeps the 2 as typed.
TEST_F(TypedEntry, InchesAndMillimetresAreConvertedAndFixed)
{
    struct Case {
        bool metric;
        const char* keys;
        int layout;
        const char* value;
    } cases[] = {
        {true, "2I", CDimensionTips::layoutLengthAngle, "50.80 mm"},
        {false, "254M", CDimensionTips::layoutLengthAngle, "10.0000 In"},
        {true, "2M", CDimensionTips::layoutWidthHeight, "2mm Width"},  // M in mm is Enter
        {false, "0\n", CDimensionTips::layoutXY, "0.0In"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        g_bPlumoMetric = c.metric;
        Tips().ResetEntry();
        // No tool is at work here, so the layout is set by hand; it decides the wording of the
        // value, such as "Width".
        Tips().m_nLayout = c.layout;
        Keys(c.keys);
        EXPECT_TRUE(Tips().m_tips[0].fixed);
        EXPECT_EQ(Tips().m_tips[0].value, CString(c.value));
        EXPECT_EQ(Tips().m_tips[0].entry, CString(""));
        // A fixed value counts as typing even though its entry is empty again.
        EXPECT_TRUE(Tips().IsTyping());
    }
}

// The first Enter fixes only the length; the segment is finished once the angle is fixed too. With
// 25 and 30 degrees the end lies about 21.65 to the right of the start and 12.5 above it, wherever
// the cursor is.
TEST_F(TypedEntry, LengthAndAngleCompleteTheLineAtOnce)
{
    Tool(1, VCadObject::line);
    view->OnLButtonDown(0, 300, 600);
    // The expected points are measured from the press the view has stored, not worked out from
    // pixels, so they hold whatever the view made of the click.
    const GLPoint start = view->pressPoint;
    ASSERT_EQ(doc->m_pToolObject->GetPointCount(), 1);
    Move(420, 520);
    EXPECT_EQ(Tips().m_nLayout, CDimensionTips::layoutLengthAngle);
    Keys("25\n\t30\n");
    // The typed point was clicked for the user: the segment is in the drawing.
    std::vector<VCadObject*> line = LastContour();
    ASSERT_EQ(line.size(), 1u);
    const GLPoint a = line[0]->GetPoint(0), b = line[0]->GetPoint(1);
    EXPECT_NEAR(a.x, start.x, 1e-9);
    EXPECT_NEAR(a.y, start.y, 1e-9);
    EXPECT_NEAR(b.x, start.x + 25.0 * std::cos(kPi / 6), 1e-9);
    EXPECT_NEAR(b.y, start.y + 25.0 * std::sin(kPi / 6), 1e-9);
    // The next line goes on from there, and the typed values are used up.
    EXPECT_FALSE(Tips().IsTyping());
    ASSERT_EQ(doc->m_pToolObject->GetPointCount(), 1);
    EXPECT_NEAR(doc->m_pToolObject->GetFirstPoint().x, b.x, 1e-9);
    EXPECT_NEAR(view->pressPoint.y, b.y, 1e-9);
}

// The typed sign beats the side the cursor is on: the cursor is to the right of the first corner,
// yet a width of -10 puts the box to its left. A positive height goes up, although client y grows
// downwards.
TEST_F(TypedEntry, WidthAndHeightPlaceTheBoxCorner)
{
    Tool(8, VCadObject::boxKind);
    view->OnLButtonDown(0, 500, 500);
    const GLPoint start = view->pressPoint;
    Move(560, 430);
    EXPECT_EQ(Tips().m_nLayout, CDimensionTips::layoutWidthHeight);
    Keys("10-\n\t5\n");
    std::vector<VCadObject*> box = LastContour();
    ASSERT_EQ(box.size(), 4u);
    // Bounds over all the end points leave the order and direction of the four sides out of the
    // test.
    GLBounds b;
    for (VCadObject* e : box)
        for (int i = 0; i < e->GetPointCount(); ++i) zarn::Grow(b, e->GetPoint(i));
    EXPECT_NEAR(b.min.x, start.x - 10.0, 1e-9);
    EXPECT_NEAR(b.max.x, start.x, 1e-9);
    EXPECT_NEAR(b.min.y, start.y, 1e-9);
    EXPECT_NEAR(b.max.y, start.y + 5.0, 1e-9);
}

// One value is enough for a circle. Tab leads to the diameter, so 20 there gives radius 10, while
// 4 without Tab is the radius itself.
TEST_F(TypedEntry, ATypedDiameterOrRadiusCompletesTheCircle)
{
    struct Case {
        const char* keys;
        double radius;
    } cases[] = {
        {"\t20\n", 10.0}, {"4\n", 4.0}, {"0\n", 0.1},  // no circle of nothing: the smallest one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Leaving the tool hides the tips and makes the first one active again.
        doc->m_ToolMode = 0;
        Move(500, 500);
        Tool(6, VCadObject::circleCentre);
        view->OnLButtonDown(0, 500, 500);
        const GLPoint centre = view->pressPoint;
        // The cursor is about 44.7 pixels, or 4.47 units, from the centre, so none of the expected
        // radii can come from it.
        Move(540, 520);
        EXPECT_EQ(Tips().m_nLayout, CDimensionTips::layoutRadiusDiameter);
        Keys(c.keys);
        // Circles of earlier cases stay in the drawing; the last contour is the one this case
        // added.
        std::vector<VCadObject*> circle = LastContour();
        ASSERT_EQ(circle.size(), 1u);
        // circleCentre is only the way of drawing; what is stored is a plain circle.
        EXPECT_EQ(circle[0]->kind, VCadObject::circle);
        EXPECT_NEAR(circle[0]->arc.radius, c.radius, 1e-9);
        EXPECT_NEAR(circle[0]->arc.centre.x, centre.x, 1e-9);
        EXPECT_NEAR(circle[0]->arc.centre.y, centre.y, 1e-9);
        EXPECT_FALSE(Tips().IsTyping());
    }
}

TEST_F(TypedEntry, EnterOnAnEmptyEntryClearsAFixedValueOnly)
{
    Tips().m_nLayout = CDimensionTips::layoutWidthHeight;
    Keys("5\n");
    ASSERT_TRUE(Tips().m_tips[0].fixed);
    // A repaint still outstanding from the keys before could hide the next request, so the flag is
    // cleared before each count that matters.
    view->paintPending = false;
    const int before = host.invalidations;
    Keys("\n");
    EXPECT_FALSE(Tips().m_tips[0].fixed);
    EXPECT_EQ(Tips().m_tips[0].value, CString(""));
    EXPECT_EQ(host.invalidations, before + 1);
    view->paintPending = false;
    Keys("\n");
    EXPECT_EQ(host.invalidations, before + 1) << "nothing to clear: no repaint";
    Keys("x");
    EXPECT_EQ(host.invalidations, before + 1) << "keys the tips do not take";
}

// From (300, 600) to (500, 400) is 20 units each way, so the length is the root of 800, 28.28, and
// the angle 45 degrees. The angle in brackets is the same line seen from its other end, 45 - 180 =
// -135.
TEST_F(TypedEntry, TheTipsFollowTheCursorAndShowWhatIsTyped)
{
    Tool(1, VCadObject::line);
    view->OnLButtonDown(0, 300, 600);
    Move(500, 400);
    CTipWnd& length = Tips().m_tips[0];
    CTipWnd& angle = Tips().m_tips[1];
    EXPECT_EQ(length.shownText, CString("28.28mm"));
    EXPECT_EQ(angle.shownText, CString("45.00 (-135.00) deg"));
    // Along the segment, the angle on top of the length, tip 0 active.
    EXPECT_TRUE(length.placed && angle.placed);
    EXPECT_EQ(angle.position.y + angle.size.cy, length.position.y);
    EXPECT_GT(length.position.x, 300);
    // The width stands on both sides, so this asks that the tip's left edge lie left of the
    // cursor.
    EXPECT_LT(length.position.x + length.size.cx, 500 + length.size.cx);
    EXPECT_TRUE(length.highlight);
    EXPECT_FALSE(angle.highlight);
    // The background tells the state: this blue is for the active tip without a fixed value, the
    // purple below for active and fixed, the pink for fixed but no longer active.
    EXPECT_EQ(length.TextBackground(), RGB(0, 0, 144));
    // A copy is needed, because length refers to the live tip that the next move shifts.
    const CPoint before = length.position;
    Move(600, 300);
    EXPECT_NE(length.position.x, before.x);
    // Typed, then fixed: the tip shows the entry, then the value in its colour.
    Keys("12");
    // The cursor stays where it was; the call is only there to have the read-outs drawn again
    // after the keys.
    Move(600, 300);
    EXPECT_EQ(length.shownText, CString("12"));
    Keys("\n");
    Move(600, 300);
    EXPECT_EQ(length.shownText, CString("12 mm"));
    EXPECT_EQ(length.TextBackground(), RGB(176, 0, 128));
    Keys("\t");
    Move(600, 300);
    EXPECT_EQ(length.TextBackground(), RGB(255, 160, 160));
    EXPECT_EQ(angle.TextBackground(), RGB(0, 0, 144));
    // Without a tool the tips go.
    doc->m_ToolMode = 0;
    Move(600, 300);
    EXPECT_FALSE(length.placed || angle.placed);
}

TEST_F(TypedEntry, ABoxReadsASignedWidthAndALineItsTurnFromTheElementItGoesOnFrom)
{
    // Left of and above the first corner: a negative width.
    Tool(8, VCadObject::boxKind);
    view->OnLButtonDown(0, 300, 600);
    Move(200, 500);
    EXPECT_EQ(Tips().m_tips[0].shownText, CString("-10.00mm Width"));
    EXPECT_EQ(Tips().m_tips[1].shownText, CString("10.00mm Height"));
    EXPECT_EQ(Tips().m_nLayout, CDimensionTips::layoutWidthHeight);
    // The unfinished box is dropped so that it cannot mix with the lines drawn next.
    view->CancelTool(true);

    // A line on from the end of one at 45 degrees, drawn along x.
    AddLine(10, 0, 20, 10);
    doc->OnResetAll();
    struct Case {
        int tipMode;
        UINT flags;
        const char* angle;
    } cases[] = {
        {1, 0, "0.00 (180.00) deg"},           // absolute
        {0, 0, "-45.00 (135.00) deg"},         // incremental: 45 degrees to the right
        {0, MK_CONTROL, "0.00 (180.00) deg"},  // Ctrl reads it absolutely
    };
    // The new line runs along x, so its absolute angle is 0. Measured from the 45 degree line it
    // is 0 - 45 = -45, and from the other end 135.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        view->tipMode = k.tipMode;
        Tool(1, VCadObject::line);
        const CPoint from = view->DrawingToClient(GLPoint(20, 10));
        const CPoint to = view->DrawingToClient(GLPoint(30, 10));
        view->OnMouseMove(0, from.x, from.y);
        view->OnLButtonDown(0, from.x, from.y);
        ASSERT_EQ(doc->m_pToolObject->GetPointCount(), 1);
        // The incremental angle depends on this: the new line has to start on the end of the old
        // one.
        EXPECT_NEAR(doc->m_pToolObject->GetFirstPoint().Distance2D(GLPoint(20, 10)), 0.0, 1e-9);
        // Move passes no key flags, so the Ctrl case needs the two calls written out.
        view->OnMouseMove(k.flags, to.x, to.y);
        view->DrawToolReadouts(view->lastMouseClient);
        EXPECT_EQ(Tips().m_tips[0].shownText, CString("10.00mm"));
        EXPECT_EQ(Tips().m_tips[1].shownText, CString(k.angle));
        EXPECT_TRUE(view->angleGauge.active);
        // Without this the next case would start with a point already placed.
        view->CancelTool(true);
    }

    // A node drag shows no read-out.
    Tool(1, VCadObject::line);
    view->OnLButtonDown(0, 300, 600);
    Move(500, 400);
    // The tips must be showing first, or finding them hidden afterwards would prove nothing.
    ASSERT_TRUE(Tips().m_tips[0].placed);
    view->nodeDragging = true;
    view->DrawToolReadouts(view->lastMouseClient);
    EXPECT_FALSE(Tips().m_tips[0].placed || Tips().m_tips[1].placed);
    EXPECT_FALSE(view->angleGauge.active);
    view->nodeDragging = false;
}

// The view compares the key held now with the one the last paint showed. No paint runs here, so
// paintedCtrl is set by hand to stand for one.
TEST_F(TypedEntry, HoldingOrLettingGoOfAModifierRepaintsOnlyWhenTheIconsShowOtherwise)
{
    view->ctrlDown = true;
    const int before = host.invalidations;
    view->paintPending = false;
    EXPECT_TRUE(view->ModifiersChanged());
    EXPECT_EQ(host.invalidations, before + 1);
    view->paintedCtrl = true;
    view->paintPending = false;
    EXPECT_FALSE(view->ModifiersChanged());
    EXPECT_EQ(host.invalidations, before + 1);
}

}  // namespace
