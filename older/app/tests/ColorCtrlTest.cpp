// The light and material dialog by control id: which light colour the
// sliders edit, that only a dragged thumb changes it, and the ranges of the
// transparency and shininess.
#include <gtest/gtest.h>

#include <cstring>

#include "older/app/ColorCtrl.h"
#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Controls.h"

namespace {

// The process-wide light and material values, put back after each test.
class ColorCtrlTest : public ::testing::Test {
protected:
    // Copies the globals before a test writes to them. The members are true arrays of four floats,
    // so sizeof gives the full 16 bytes and not the size of a pointer.
    void SetUp() override
    {
        std::memcpy(diffuse, g_lightDiffuse, sizeof diffuse);
        std::memcpy(ambient, g_lightAmbient, sizeof ambient);
        std::memcpy(specular, g_lightSpecular, sizeof specular);
        transparency = tessarina::g_normalTransparency;
        shininess = tessarina::g_shininess;
    }
    // The globals outlive the fixture, so without this a colour set in one test would become the
    // starting value of the next.
    void TearDown() override
    {
        std::memcpy(g_lightDiffuse, diffuse, sizeof diffuse);
        std::memcpy(g_lightAmbient, ambient, sizeof ambient);
        std::memcpy(g_lightSpecular, specular, sizeof specular);
        tessarina::g_normalTransparency = transparency;
        tessarina::g_shininess = shininess;
    }
    // The id must belong to a slider, because the result of the cast is used unchecked.
    int Pos(CColorCtrl& d, int id)
    {
        return dynamic_cast<CSliderCtrl*>(d.GetDlgItem(id))->GetPos();
    }
    float diffuse[4], ambient[4], specular[4];
    double transparency;
    int shininess;
    RecordingServices services;
};

// Each light colour gets its own value in its own channel, so a radio button wired to the wrong
// array shows up as a wrong slider position. Positions are hundredths: 0.25 is shown as 25.
TEST_F(ColorCtrlTest, RadioChoosesTheColourTheSlidersEdit)
{
    g_lightDiffuse[0] = 0.25f;
    g_lightAmbient[1] = 0.5f;
    g_lightSpecular[2] = 0.75f;
    CColorCtrl dlg;
    ASSERT_TRUE(dlg.Create(CColorCtrl::Template()));
    EXPECT_EQ(dlg.m_component, 0);
    EXPECT_EQ(Pos(dlg, CColorCtrl::IDC_RED), 25);

    struct Case {
        int radio;
        float* colour;
        int channel, slider, wantPos;
    };
    // The pairing is the one the dialog keeps, whatever the ids suggest: IDC_SPECULAR edits the
    // ambient array, IDC_COLOR the specular one and IDC_EMISSION the diffuse one. Diffuse comes
    // last because the dialog opens on it, so its row proves that switching back works.
    const Case cases[] = {
        {CColorCtrl::IDC_SPECULAR, g_lightAmbient, 1, CColorCtrl::IDC_GREEN, 50},
        {CColorCtrl::IDC_COLOR, g_lightSpecular, 2, CColorCtrl::IDC_BLUE, 75},
        {CColorCtrl::IDC_EMISSION, g_lightDiffuse, 0, CColorCtrl::IDC_RED, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        dlg.UserClick(c.radio);
        // Checked before the drag, so it shows that the click alone reloaded the sliders from the
        // newly chosen colour.
        EXPECT_EQ(Pos(dlg, c.slider), c.wantPos);
        // Dragging the thumb sets that colour and shows the value.
        dlg.UserSlide(c.slider, 40, SB_THUMBTRACK);
        EXPECT_FLOAT_EQ(c.colour[c.channel], 0.4f);
        CString shown;
        dlg.GetDlgItemText(c.slider == CColorCtrl::IDC_RED     ? CColorCtrl::IDC_RED_VALUE
                           : c.slider == CColorCtrl::IDC_GREEN ? CColorCtrl::IDC_GREEN_VALUE
                                                               : CColorCtrl::IDC_BLUE_VALUE,
                           shown);
        // Compares the number and not the text, so 0.4 and 0.40 would both pass.
        EXPECT_DOUBLE_EQ(std::strtod(shown.GetString(), nullptr), 0.4);
    }
    // A drag takes all three sliders: the other channels keep their value
    // in whole hundredths.
    EXPECT_FLOAT_EQ(g_lightDiffuse[1], 0.21f);
    EXPECT_FLOAT_EQ(g_lightAmbient[0], 0.0f);
    EXPECT_FLOAT_EQ(g_lightSpecular[0], 0.21f);
}

// Every other scroll code moves the red slider to 90 and must leave the colour at 0.2; the same
// position sent as SB_THUMBTRACK then gives 0.9.
TEST_F(ColorCtrlTest, OnlyAThumbDragChangesTheColour)
{
    g_lightDiffuse[0] = 0.2f;
    CColorCtrl dlg;
    ASSERT_TRUE(dlg.Create(CColorCtrl::Template()));
    for (UINT code :
         {SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_PAGEUP, SB_THUMBPOSITION, SB_BOTTOM}) {
        SCOPED_TRACE(code);
        dlg.UserSlide(CColorCtrl::IDC_RED, 90, code);
        EXPECT_FLOAT_EQ(g_lightDiffuse[0], 0.2f);
    }
    // Drops the calls recorded so far, so that the comparison below proves one drag asks for
    // exactly one refresh of the views.
    services.calls.clear();
    dlg.UserSlide(CColorCtrl::IDC_RED, 90, SB_THUMBTRACK);
    EXPECT_FLOAT_EQ(g_lightDiffuse[0], 0.9f);
    EXPECT_EQ(services.calls, std::vector<std::string>{"views"});
}

// Transparency is held in hundredths on its slider, so 0.05 opens at 5, while shininess maps one
// to one, so 15 opens at 15.
TEST_F(ColorCtrlTest, TransparencyAndShininessRanges)
{
    tessarina::g_normalTransparency = 0.05;
    tessarina::g_shininess = 15;
    CColorCtrl dlg;
    ASSERT_TRUE(dlg.Create(CColorCtrl::Template()));
    auto* t = dynamic_cast<CSliderCtrl*>(dlg.GetDlgItem(CColorCtrl::IDC_TRANSPARENCY));
    auto* s = dynamic_cast<CSliderCtrl*>(dlg.GetDlgItem(CColorCtrl::IDC_SHININESS));
    EXPECT_EQ(t->GetRangeMin(), 0);
    EXPECT_EQ(t->GetRangeMax(), 100);
    EXPECT_EQ(s->GetRangeMin(), 0);
    EXPECT_EQ(s->GetRangeMax(), 128);
    EXPECT_EQ(t->GetPos(), 5);
    EXPECT_EQ(s->GetPos(), 15);
    for (int id : {CColorCtrl::IDC_RED, CColorCtrl::IDC_GREEN, CColorCtrl::IDC_BLUE})
        EXPECT_EQ(dynamic_cast<CSliderCtrl*>(dlg.GetDlgItem(id))->GetRangeMax(), 100);

    // Any scroll code; the ends of the ranges clamp.
    struct Case {
        int slider, pos;
        UINT code;
        double wantTransparency;
        int wantShininess;
    };
    // The rows run in order on one dialog and their effects add up. Shininess 200 is cut to 128,
    // then set to 0, and must stay 0 while the last two rows move the transparency; there 150 is
    // cut to 100, which is 1.0. Reordering the rows means working out the expected values again.
    const Case cases[] = {
        {CColorCtrl::IDC_SHININESS, 200, SB_LINEDOWN, 0.05, 128},
        {CColorCtrl::IDC_SHININESS, 0, SB_THUMBTRACK, 0.05, 0},
        {CColorCtrl::IDC_TRANSPARENCY, 1, SB_PAGEDOWN, 0.01, 0},
        {CColorCtrl::IDC_TRANSPARENCY, 150, SB_THUMBTRACK, 1.0, 0},
    };
    for (const Case& c : cases) {
        // The position is different in each row, so it is enough to identify a failing one.
        SCOPED_TRACE(c.pos);
        dlg.UserSlide(c.slider, c.pos, c.code);
        EXPECT_DOUBLE_EQ(tessarina::g_normalTransparency, c.wantTransparency);
        EXPECT_EQ(tessarina::g_shininess, c.wantShininess);
    }
}

}  // namespace
