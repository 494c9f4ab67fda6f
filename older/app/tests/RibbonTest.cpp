/*
 * Builds the whole ribbon on a frame window and checks it as data: its layout as text, the lookup
 * of controls by category and id, the spin limits, the active designer and the button pictures.
 * Each ribbon test gets a freshly built bar from RibbonTest, so edits made by one do not reach the
 * next. Describe turns a category into lines that are compared with one long expected text. A last
 * test, without any window, checks the numeric symbols taken from the locale.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "older/app/ProjectBar.h"
#include "older/app/RibbonImages.h"
#include "platform/ui/FrameWnd.h"

namespace {

using Kind = CMFCRibbonBaseElement::Kind;

// One line per control: panel, kind, id, label, and what the kind carries.
std::string Describe(const CMFCRibbonCategory& c)
{
    std::string out = std::string(c.GetName().GetString()) + "\n";
    for (int p = 0; p < c.GetPanelCount(); ++p) {
        const CMFCRibbonPanel* panel = c.GetPanel(p);
        for (int i = 0; i < panel->GetCount(); ++i) {
            const CMFCRibbonBaseElement* e = panel->GetElement(i);
            std::string line = "  " + std::string(panel->GetName().GetString()) + " | ";
            switch (e->GetKind()) {
                case Kind::Button:
                    // Large needs both the flag and a large image index; a button with the flag
                    // alone is listed as small.
                    line += e->m_bAlwaysLarge && e->m_nLargeImageIndex >= 0 ? "large" : "small";
                    break;
                case Kind::CheckBox:
                    line += "check";
                    break;
                case Kind::ComboBox: {
                    // The cast is checked, so a combo kind of some other class adds nothing
                    // instead of being read as the wrong type.
                    if (auto* cb = dynamic_cast<const CMFCRibbonComboBox*>(e)) {
                        line += std::string("combo") + (cb->HasEditBox() ? " edit " : " list ") +
                                std::to_string(cb->Width()) + " [";
                        for (int k = 0; k < cb->GetCount(); ++k)
                            line += (k ? "," : "") + std::string(cb->GetItem(k).GetString());
                        line += "] sel " + std::to_string(cb->GetCurSel());
                    }
                    break;
                }
                case Kind::Edit: {
                    // The unchecked cast relies on the kind tag, which was tested by the case
                    // label.
                    auto* ed = static_cast<const CMFCRibbonEdit*>(e);
                    line += "edit " + std::to_string(ed->Width());
                    if (ed->HasSpin())
                        line += " spin " + std::to_string(ed->SpinMin()) + ".." +
                                std::to_string(ed->SpinMax());
                    // Preset text is quoted and an empty box adds nothing, so "edit 50 32789"
                    // means the edit starts blank.
                    if (!ed->GetEditText().IsEmpty())
                        line += " \"" + std::string(ed->GetEditText().GetString()) + "\"";
                    break;
                }
                case Kind::Slider: {
                    auto* s = static_cast<const CMFCRibbonSlider*>(e);
                    line += "slider " + std::to_string(s->Width()) + " " +
                            std::to_string(s->GetRangeMin()) + ".." +
                            std::to_string(s->GetRangeMax()) + " at " + std::to_string(s->GetPos());
                    break;
                }
                default:
                    line += "other";
            }
            // A control without a label still gets the blank after its id, hence the trailing
            // blanks in the slider lines of the expected text.
            line += " " + std::to_string(e->GetID()) + " " + e->GetText().GetString();
            out += line + "\n";
        }
    }
    return out;
}

class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create("Tessarina"));
        // The bar is created on the frame, so the frame has to exist first; declaring it first
        // also means it is destroyed last.
        ASSERT_TRUE(bar.Create(&frame));
        // Fills the bar with categories; until this runs there is nothing for the tests to look
        // up.
        bar.BuildAll();
    }
    CFrameWnd frame;
    CProjectBar bar;
};

// Every category, panel and control in ribbon order.
TEST_F(RibbonTest, EveryCategoryPanelAndControl)
{
    // Reads as panel, kind with its settings, id and label. "slider 50 1..100 at 1 32850" is a
    // slider 50 wide running from 1 to 100, standing at 1, with id 32850 and no label. Ids recur
    // across categories, since the same command is offered on several tabs. Adding, moving or
    // relabelling a control means changing the line at that same place.
    const char* expected =
        "Project Ctrl\n"
        "  Rotate on/off | check 32844 Reverse\n"
        "  Rotate on/off | slider 50 1..100 at 1 32850 \n"
        "  Rotate on/off | edit 25 \"1\" 32849 Master RPM\n"
        "  Rotate on/off | large 32845 Rotate on/off\n"
        "  Rotate on/off | large 32843 CCW Step\n"
        "  Rotate on/off | large 32841 CW Step\n"
        "  Rotate on/off | check 32842 Periodic\n"
        "  Rotate on/off | slider 50 1..360 at 90 32806 \n"
        "  Rotate on/off | edit 25 \"90\" 32805 Periodic Ang\n"
        "  Media | large 32827 Record AVI\n"
        "  Media | large 617 Take Snapshot\n"
        "  ViewPoints | small 32794 Front\n"
        "  ViewPoints | small 32773 Back\n"
        "  ViewPoints | small 32798 Left\n"
        "  ViewPoints | small 32868 Top\n"
        "  ViewPoints | small 32807 ISO\n"
        "  ViewPoints | small 32847 Solid/Wire\n"
        "  Outputs | large 32804 Output Manager\n"
        "Spur Gears\n"
        "  Create Gears | large 32772 Create Wheel\n"
        "  Create Gears | large 32771 Create Pinion\n"
        "  Create Gears | small 32828 Regenerate\n"
        "  Create Gears | small 32845 Rotate\n"
        "  Create Gears | small 32800 Library\n"
        "  Gear Spec | edit 50 32789 Module\n"
        "  Gear Spec | edit 50 32815 P Angle\n"
        "  Tooth Count | edit 50 spin 4..1000 32862 Wheel Teeth\n"
        "  Tooth Count | edit 50 spin 4..1000 32866 Pinion Teeth\n"
        "  Tooth Count | check 32853 Wheel Internal\n"
        "  Shaft Diameter | edit 50 32836 Shaft Dia.\n"
        "  Shaft Diameter | check 32851  Spokes ON\n"
        "  Wheel -Tooth Modifications- Pinion | edit 50 32838 Shift\n"
        "  Wheel -Tooth Modifications- Pinion | edit 50 32856 Stub\n"
        "  Wheel -Tooth Modifications- Pinion | edit 50 32884 Width\n"
        "  Wheel -Tooth Modifications- Pinion | edit 50 32839 Shift\n"
        "  Wheel -Tooth Modifications- Pinion | edit 50 32857 Stub\n"
        "  Wheel -Tooth Modifications- Pinion | edit 50 32885 Width\n"
        "  Wheel -Tooth Modifications- Pinion | small 32840 Defaults\n"
        "Lantern\n"
        "  Create Gears | large 32772 Create Wheel\n"
        "  Create Gears | large 32771 Create Pinion\n"
        "  Create Gears | large 32828 Regenerate\n"
        "  Create Gears | large 32845 Rotate on/off\n"
        "  Gear Spec | edit 50 32787 Module\n"
        "  Tooth Count | edit 50 spin 4..1000 32860 Cage Teeth\n"
        "  Tooth Count | edit 50 spin 4..1000 32865 Pinion Teeth\n"
        "  Diameters | check 32851  Spokes ON\n"
        "  Diameters | check 32809 Intern Lantern\n"
        "  Diameters | check 32775 Intern Pinion\n"
        "  Diameters | edit 50 32836 Shaft Dia.\n"
        "  Diameters | edit 50 32808 Pins Dia.\n"
        "Elliptical\n"
        "  Create Gears | large 32772 Create Wheel\n"
        "  Create Gears | large 32771 Create Pinion\n"
        "  Create Gears | large 32828 Regenerate\n"
        "  Create Gears | large 32845 Rotate on/off\n"
        "  Gear Spec | edit 50 32786 Module\n"
        "  Gear Spec | edit 50 32812 P Angle\n"
        "  Gear Spec | edit 50 \"0\" 32802 Max Pressure\n"
        "  Tooth Count | edit 50 spin 4..1000 32859 Wheel Teeth\n"
        "  Tooth Count | edit 45 spin 1..50 32792 Wheel Order\n"
        "  Tooth Count | edit 45 spin 1..50 32793 Pinion Order\n"
        "  Tooth Count | edit 50 32791 Eccent.\n"
        "  Shaft Size | edit 50 32836 Diameter\n"
        "  Shaft Size | check 32851  Spokes ON\n"
        "Imaginary\n"
        "  Create Gears | large 32772 Create Wheel\n"
        "  Create Gears | large 32771 Create Pinion\n"
        "  Create Gears | large 32828 Random Master\n"
        "  Create Gears | large 32795 Make Pinion\n"
        "  Create Gears | large 32845 Rotate on/off\n"
        "  Equiv Gear Spec | edit 50 32790 Module\n"
        "  Equiv Gear Spec | edit 50 spin 4..1000 32863 Wheel Teeth\n"
        "  Shaft/Order | edit 50 32836 Shaft Dia.\n"
        "  Shaft/Order | edit 50 spin 1..10 32871 Pinion Order\n"
        "Ratchets/Gadgets\n"
        "  Create Gears | large 32772 Create Ratchet\n"
        "  Create Gears | large 32828 Regenerate\n"
        "  Create Gears | large 32845 Rotate on/off\n"
        "  Gear Spec | edit 50 32788 Module\n"
        "  Gear Spec | edit 50 spin 4..1000 32861 Ratchet Teeth\n"
        "  Shaft Size | edit 50 32836 Diameter\n"
        "  Shaft Size | check 32851  Spokes ON\n"
        "  Tooth Control | edit 50 32886 Witness Ratio\n"
        "  Tooth Control | edit 50 32870 Undercut Ratio\n"
        "  Tooth Control | edit 50 32822 Radial Ratio\n"
        "  Tooth Control | edit 50 32780 Depth Ratio\n"
        "  Tooth Control | check 32825 Recoil\n"
        "  Tooth Control | check 32823 CCW\n"
        "  Tooth Control | check 611 Escapement\n"
        "  Gadgets | large 352 Add Clock Hand\n"
        "  Gadgets | large 353 Add Crank Handle\n"
        "  Gadgets | large 612 Add Pendulum\n"
        "GTA\n"
        "  Create Gears | large 32772 Create Wheel\n"
        "  Create Gears | large 32771 Create Pinion\n"
        "  Create Gears | large 32845 Rotate on/off\n"
        "  Gear Spec | small 32828 Regenerate\n"
        "  Gear Spec | edit 50 624 Module\n"
        "  Gear Spec | edit 50 spin 4..1000 622 Teeth\n"
        "  Gear Spec | edit 50 623 P Angle\n"
        "  Shaft | check 32851  Spokes ON\n"
        "  Shaft | edit 50 32836 Shaft Dia.\n"
        "Plateing\n"
        "  Plate Control | large 618 Get From Project\n"
        "  Plate Control | large 620 Regenerate\n"
        "  ViewPoints | small 32794 Front\n"
        "  ViewPoints | small 32798 Left\n"
        "  ViewPoints | small 32868 Top\n"
        "  ViewPoints | small 32847 Solid/Wire\n"
        "  Lighting | small 370 Lights\n"
        "Spoke Panel / Diags\n"
        "  Diagnostic Aids | check 32783 Root Circle Display\n"
        "  Diagnostic Aids | check 32781 Base Circle\n"
        "  Diagnostic Aids | check 32782 Pitch Circle\n"
        "  Diagnostic Aids | check 32784 Tip Circle\n"
        "  Spoke Panel / Diags | check 32851  Spokes ON\n"
        "  Spoke Panel / Diags | combo list 50 "
        "[Standard,Circle1,Circle2,Triangle,Damper,Straight,Taper,Curved,Foam] sel 2 32852 Spoke "
        "Type\n"
        "  Spoke Panel / Diags | edit 50 spin 2..20 \"4\" 32803 Spoke #\n"
        "  Spoke Panel / Diags | edit 50 spin 2..25 \"10\" 32831 Rim Ratio\n"
        "  Spoke Panel / Diags | edit 50 spin 2..25 \"10\" 32799 Leg Ratio\n"
        "  Spoke Panel / Diags | edit 50 spin 2..25 \"10\" 609 Boss Ratio\n";
    std::string all;
    for (int i = 0; i < bar.GetCategoryCount(); ++i) all += Describe(*bar.GetCategory(i));
    // Comparing a single string checks the order of categories, panels and controls along with
    // their contents.
    EXPECT_EQ(all, expected);

    // The application menu, the quick-access bar and the tab row.
    CMFCRibbonMainPanel* main = bar.MainPanel();
    // Stops the test on a missing panel, which the loops below would otherwise read through.
    ASSERT_NE(main, nullptr);
    std::string menu;
    for (int i = 0; i < main->GetCount(); ++i)
        menu += std::to_string(main->GetElement(i)->GetID()) + " " +
                main->GetElement(i)->GetText().GetString() + "\n";
    // The bottom elements are kept apart from the panel's own list, so they are appended after it.
    // The line "0 " in the expected text is an element with id 0 and no label.
    for (auto& e : main->Bottom())
        menu += std::to_string(e->GetID()) + " " + e->GetText().GetString() + "\n";
    EXPECT_EQ(menu,
              "57600 &New\n57601 &Open...\n57603 &Save\n57604 Save &As...\n"
              "32890 Show Help File\n0 \n57602 &Close\n57665 E&xit\n");
    EXPECT_EQ(bar.QuickAccessCommands(), (std::vector<UINT>{57600, 57601, 57603}));
    ASSERT_EQ(bar.TabElements().size(), 3u);
    EXPECT_EQ(bar.TabElements()[0]->GetID(), 32821u);
    EXPECT_EQ(bar.TabElements()[1]->GetID(), 57664u);
    // Must be known to exist before its size and range are read.
    ASSERT_NE(bar.m_pProgress, nullptr);
    EXPECT_EQ(bar.m_pProgress->Width(), 500);
    EXPECT_EQ(bar.m_pProgress->Height(), 10);
    EXPECT_EQ(bar.m_pProgress->GetRangeMax(), 750);
    EXPECT_EQ(bar.m_MainButton.GetText(), "\nf");
}

TEST_F(RibbonTest, EachCategoryKeepsItsOwnSharedControls)
{
    // Collects addresses: if two categories shared one control, the set would end up smaller than
    // the number of categories asked.
    std::set<const void*> shafts, spokes;
    // These are category numbers, not tab positions. Number 7 is the tab listed as GTA, which
    // stands seventh and so has position 6 counting from 0, ahead of Plateing.
    for (int c : {1, 2, 3, 4, 5, 7}) {
        ASSERT_NE(bar.GetEdit(c, ID_SHAFT_DIAMETER), nullptr) << c;
        shafts.insert(bar.GetEdit(c, ID_SHAFT_DIAMETER));
    }
    for (int c : {1, 2, 3, 5, 7, CProjectBar::kDecorationCategory}) {
        ASSERT_NE(bar.GetCheck(c, ID_SPOKES_ON), nullptr) << c;
        spokes.insert(bar.GetCheck(c, ID_SPOKES_ON));
    }
    EXPECT_EQ(shafts.size(), 6u);
    EXPECT_EQ(spokes.size(), 6u);
    // Both lookups come back null for an id the category lacks, so callers have to test the result
    // for such categories.
    EXPECT_EQ(bar.GetEdit(4, ID_SPOKES_ON), nullptr);
    EXPECT_EQ(bar.GetCheck(4, ID_SPOKES_ON), nullptr) << "the imaginary category has no spokes";
    ASSERT_NE(bar.GetCombo(CProjectBar::kDecorationCategory, ID_SPOKE_TYPE), nullptr);
    // Selection 2 counts from 0, so after Standard and Circle1 it lands on Circle2.
    EXPECT_EQ(bar.GetCombo(CProjectBar::kDecorationCategory, ID_SPOKE_TYPE)->GetEditText(),
              "Circle2");
    // The member pointers must name the very controls found by id, so a value set through one
    // route is seen through the other.
    EXPECT_EQ(bar.m_pMasterRpm, bar.GetEdit(0, ID_MASTER_RPM));
    EXPECT_EQ(bar.m_pPeriodicAngle, bar.GetEdit(0, ID_PERIODIC_ANGLE));
    // Each slider starts at the number shown in its edit box, 1 for the speed and 90 for the
    // angle.
    EXPECT_EQ(bar.m_pSpeedSlider->GetPos(), 1);
    EXPECT_EQ(bar.m_pAngleSlider->GetPos(), 90);
}

TEST_F(RibbonTest, SpinsStopAtTheirRanges)
{
    struct Case {
        int category;
        UINT id;
        int low, high;
    };
    // Category, id, low and high. The same limits appear as "spin low..high" in the expected
    // ribbon text, so a changed range has to be changed in both places.
    const Case cases[] = {{1, 32862, 4, 1000}, {1, 32866, 4, 1000}, {2, 32860, 4, 1000},
                          {2, 32865, 4, 1000}, {3, 32859, 4, 1000}, {4, 32863, 4, 1000},
                          {5, 32861, 4, 1000}, {7, 622, 4, 1000},   {3, 32792, 1, 50},
                          {3, 32793, 1, 50},   {4, 32871, 1, 10},   {8, 32803, 2, 20},
                          {8, 32831, 2, 25},   {8, 32799, 2, 25},   {8, 609, 2, 25}};
    for (const Case& c : cases) {
        // Adds the control's id to any failure inside the loop, where the numbers alone would not
        // tell the cases apart.
        SCOPED_TRACE(c.id);
        CMFCRibbonEdit* e = bar.GetEdit(c.category, c.id);
        ASSERT_NE(e, nullptr);
        CString text;
        text.Format("%d", c.high);
        e->SetEditText(text);
        // Starting at the top, a step up must leave the value there.
        e->UserSpin(true);
        EXPECT_EQ(atoi(e->GetEditText().GetString()), c.high);
        // Starts one above the bottom and steps down twice. For the range 4 to 1000 that is 5,
        // then 4, then 4 again, so both the step and the stop are tested.
        text.Format("%d", c.low + 1);
        e->SetEditText(text);
        e->UserSpin(false);
        e->UserSpin(false);
        EXPECT_EQ(atoi(e->GetEditText().GetString()), c.low);
    }
}

TEST_F(RibbonTest, ActivateDesignerAndTheActiveNumber)
{
    for (int n : {0, 8, -1}) {
        // Leaves category 0 first, so the fallback has to move the bar and cannot pass by standing
        // still.
        bar.ActivateDesigner(5);
        bar.ActivateDesigner(n);
        // Numbers outside 1 to 7 fall back to category 0: 8 is past the last designer, even though
        // a category of that number exists.
        EXPECT_EQ(bar.GetActiveCategory(), bar.DesignerCategory(0)) << n;
        EXPECT_EQ(bar.GetActiveDesigner(), 0) << n;
    }
    for (int n = 1; n <= 7; ++n) {
        bar.ActivateDesigner(n);
        EXPECT_EQ(bar.GetActiveDesigner(), n);
        EXPECT_STREQ(bar.GetActiveCategory()->GetName().GetString(), CProjectBar::CategoryName(n));
    }
    bar.SetActiveCategory(bar.DesignerCategory(CProjectBar::kDecorationCategory));
    // The decoration category is a valid tab but no designer, so the answer is -1 and not 8.
    // Callers must not use the result as an index without testing it.
    EXPECT_EQ(bar.GetActiveDesigner(), -1);
}

// The colours of an image's opaque pixels, and whether its corner is clear.
std::set<unsigned> Colours(const platform::Image& img)
{
    std::set<unsigned> out;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            // Pixels with any opacity count, packed as red, green and blue: 255, 128, 0 becomes
            // 0xFF8000. Fully clear pixels are left out, so the empty corner does not add a
            // colour.
            if (p[3]) out.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    return out;
}

// Each button the ribbon gives a picture shows one of its own size: a tile
// with a glyph on it, not one flat colour, and not its neighbour's.
TEST_F(RibbonTest, ButtonsShowTheirOwnPictures)
{
    int buttons = 0;
    for (int c = 0; c < bar.GetCategoryCount(); ++c) {
        const CMFCRibbonCategory* cat = bar.GetCategory(c);
        // Starts empty for each category, because the same command may show the same picture on
        // several tabs; within one tab no two buttons may look alike.
        std::set<std::vector<BYTE>> seen;
        for (int p = 0; p < cat->GetPanelCount(); ++p)
            for (int i = 0; i < cat->GetPanel(p)->GetCount(); ++i) {
                const CMFCRibbonBaseElement* e = cat->GetPanel(p)->GetElement(i);
                const std::string name =
                    std::string(cat->GetName().GetString()) + " " + e->GetText().GetString();
                if (e->GetKind() != Kind::Button) {
                    // Checks, edits, sliders and combos have no picture, and the lookup must
                    // answer with an empty image for them.
                    EXPECT_TRUE(tessarina::RibbonButtonImage(*e, 16).Empty()) << name;
                    continue;
                }
                ++buttons;
                // Matches the size asked for to the way the button is shown, 32 for large and 16
                // for small.
                const int size = e->m_bAlwaysLarge ? 32 : 16;
                const platform::Image img = tessarina::RibbonButtonImage(*e, size);
                // These three stop the test before Pixel and Colours read an image with other
                // dimensions or without an alpha channel.
                ASSERT_EQ(img.width, size) << name;
                ASSERT_EQ(img.height, size) << name;
                ASSERT_EQ(img.channels, 4) << name;
                EXPECT_EQ(img.Pixel(0, 0)[3], 0) << name << ": the tile's corner is clear";
                // A tile with a glyph needs at least three colours; a bare tile with a plain edge
                // would stay below that.
                EXPECT_GE(Colours(img).size(), 3u) << name;
                // The insert fails when the same pixels are already in the set, which is how a
                // repeated picture shows up.
                EXPECT_TRUE(seen.insert(img.pixels).second) << name << " repeats a picture";
            }
    }
    // Keeps the loop from passing because it met hardly any buttons.
    EXPECT_GT(buttons, 30);
    // The application menu's pictures, and none for what has no index.
    const CMFCRibbonBaseElement* open = bar.MainPanel()->GetElement(1);
    EXPECT_EQ(tessarina::RibbonButtonImage(*open, 32).width, 32);
    // Compares the picture of Open with that of Rotate on/off, the fourth control of the first
    // panel, so the menu must not borrow the category's images.
    EXPECT_NE(
        tessarina::RibbonButtonImage(*open, 16).pixels,
        tessarina::RibbonButtonImage(*bar.GetCategory(0)->GetPanel(0)->GetElement(3), 16).pixels);
    EXPECT_FALSE(tessarina::RibbonButtonImage(*bar.TabElements()[0], 16).Empty());
    // Three ways to get nothing: an unknown set, a negative index and a size of zero. Each returns
    // an empty image, so callers can test for that instead of checking their arguments.
    EXPECT_TRUE(tessarina::RibbonImage(99, 0, 16).Empty());
    EXPECT_TRUE(tessarina::RibbonImage(104, -1, 16).Empty());
    EXPECT_TRUE(tessarina::RibbonImage(104, 0, 0).Empty());
}

}  // namespace

#include <cstdlib>

#include "older/app/NumericEditSymbols.h"

namespace {

TEST(NumericEditSymbolsTest, TheUsersSeparatorWithFullStopAndMinusAsDefaults)
{
    const char* had = std::getenv("LC_ALL");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable. From then on had serves just to tell whether the variable was set.
    const std::string saved = had ? had : "";
    struct Case {
        const char* locale;
        char decimal;
    };
    // A locale with a decimal comma, the plain one, and a name no system knows, which must fall
    // back to the full stop.
    for (const Case& c : {Case{"de_DE.UTF-8", ','}, Case{"C", '.'}, Case{"xx_NOWHERE", '.'}}) {
        setenv("LC_ALL", c.locale, 1);
        tessarina::NumericEditSymbols s;
        // Loaded after the variable is set, on a fresh object, so no separator from the case
        // before can carry over.
        s.Load();
        EXPECT_EQ(s.decimalSeparator, c.decimal) << c.locale;
        EXPECT_EQ(s.negativeSign, '-') << c.locale;
    }
    // An unset variable is not the same as an empty one, so the first state is restored by
    // removing it.
    if (had)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    // Read at start-up already, before any window.
    EXPECT_EQ(tessarina::g_numericEditSymbols.negativeSign, '-');
}

}  // namespace
