// The project tree's three arrangements, the stored sort and the sort command.
#include <functional>

#include "main/frame/tests/ProjectTreeFixture.h"
#include "platform/ui/Menu.h"

namespace {

using treetest::ProjectTree;
using Lines = std::vector<std::string>;

// Runs FillTree over a table: each row fills the database, names a sort and lists the lines Dump
// should return. A null setup means an empty database. Dump writes two blanks per level, then the
// item's text and its marks, so blanks that belong to the text show up too: "   Shafts  +" is one
// level, the text " Shafts " and the mark for expanded.
TEST_F(ProjectTree, FillTreeBuildsEachArrangement)
{
    const struct {
        const char* name;
        std::function<void(ProjectTree&)> setup;
        int sort;
        Lines want;
    } cases[] = {
        {"empty by shaft", nullptr, 145, {"Project Tree !"}},
        {"empty as list", nullptr, 146, {"Project Tree ! +"}},
        {"empty by type", nullptr, 147, {"Project Tree ! +"}},
        {"plates only by shaft",
         [](ProjectTree& t) {
             // Objects of type 11 alone do not bring up the "No Shaft" group, and the root stays
             // unexpanded as in an empty tree.
             t.Add("Plate1", 11);
             t.Add("Plate2", 11, 3);
         },
         145,
         {"Project Tree !"}},
        {"plates and a gear by shaft",
         [](ProjectTree& t) {
             t.Add("Plate1", 11);
             t.Add("Plate2", 11, 3);
             // One object of type 0 is enough to open the group, and the plates are then listed
             // with it. Plate2 lands there as well, because no object of type 4 carries its shaft
             // id 3.
             t.Add("Wheel", 0);
         },
         145,
         {"Project Tree ! +", "  No Shaft +", "    Plate1", "    Plate2", "    Wheel"}},
        {"driver under its shaft",
         [](ProjectTree& t) {
             // The type 4 object heads the group for shaft id 1 and the others with that id go
             // below it. The selected object gets " -- Driver " with a trailing blank, hence two
             // blanks before the "!".
             t.Add("Shaft1", 4, 1);
             t.Db().m_pSelected = t.Add("Wheel", 0, 1);
             t.Add("Pinion", 0, 1);
             t.Add("Loose", 1);
         },
         145,
         {"Project Tree ! +", "  Shaft1 +", "    Wheel -- Driver  !", "    Pinion", "  No Shaft +",
          "    Loose"}},
        {"groups by first type met, driver line",
         [](ProjectTree& t) {
             // S2 is added after W but joins the group S1 opened, so groups follow the first
             // object of their type. Add gives 6 vertices 18 indices, which the tree shows as 18 /
             // 3 = 6 triangles.
             t.Add("S1", 4, 1, 6);
             t.Db().m_pSelected = t.Add("W", 0, 1, 9);
             t.Add("S2", 4, 2, 0);
         },
         147,
         {"Project Tree ! +", "   Shafts  +", "    S1", "      Vertices: 6", "      Triangles: 6",
          "    S2", "      Vertices: 0", "      Triangles: 0", "   Evolutes  +", "    W +",
          "      Vertices: 9", "      Triangles: 9", "      DRIVEN OBJECT !"}},
        {"types past the table go with the unknown ones",
         [](ProjectTree& t) {
             t.Add("Rack", 17);
             t.Add("Picture", 28);
             t.Add("Thing", 13);
         },
         147,
         {"Project Tree ! +", "   Unknown  +", "    Rack", "      Vertices: 3",
          "      Triangles: 3", "    Picture", "      Vertices: 3", "      Triangles: 3",
          "    Thing", "      Vertices: 3", "      Triangles: 3"}},
        {"list with counts",
         [](ProjectTree& t) {
             // Type and shaft id play no part in the list, and an object without vertices still
             // gets both count lines.
             t.Add("A", 0, -1, 12);
             t.Add("B", 4, 1, 0);
         },
         146,
         {"Project Tree ! +", "  A", "    Vertices: 12", "    Triangles: 12", "  B",
          "    Vertices: 0", "    Triangles: 0"}},
        {"any other sort leaves the root",
         [](ProjectTree& t) { t.Add("A", 0); },
         148,
         {"Project Tree ! +"}},
    };
    for (const auto& c : cases) {
        Db().RemoveAllObjects();
        // Rows share one database, so the driver is cleared along with the objects; otherwise a
        // row could start with the one an earlier row selected.
        Db().m_pSelected = nullptr;
        if (c.setup) c.setup(*this);
        Pane().FillTree(c.sort);
        EXPECT_EQ(Dump(), c.want) << c.name;
        // The sort is stored whatever the tree ends up holding: also for an empty database and for
        // 148, which has no arrangement.
        EXPECT_EQ(Get("SortType"), std::to_string(c.sort).c_str()) << c.name;
    }
}

TEST_F(ProjectTree, ItemsCarryTheirObjectAndImagesMirrorTheHiddenFlag)
{
    // The flags are set before the fill because the images are chosen while the tree is built.
    // Selection and angle start at nonzero values so that their reset can be seen afterwards.
    C3DObject* shown = Add("Shown", 0);
    C3DObject* hidden = Add("Hidden", 0);
    hidden->m_Hidden = 1;
    shown->m_Selected = 1;
    shown->m_Angle = 1.5;
    Pane().FillTree(146);
    CViewTree& t = Tree();
    const struct {
        const char* text;
        C3DObject* data;
        // The image is 0 for a shown body, 1 for a hidden one and 3 for a count line. The state
        // image is 2 for shown, 1 for hidden and 0 for items that stand for no object.
        int image, stateImage;
    } rows[] = {
        {"Project Tree", nullptr, 0, 0}, {"Shown", shown, 0, 2},   {"Vertices: 3", nullptr, 3, 0},
        {"Triangles: 3", nullptr, 3, 0}, {"Hidden", hidden, 1, 1},
    };
    for (const auto& r : rows) {
        // Find returns the first match from the top, so the count rows test the lines under
        // "Shown", not the equal ones under "Hidden".
        HTREEITEM h = Find(r.text);
        ASSERT_TRUE(h) << r.text;
        EXPECT_EQ(t.ObjectOf(h), r.data) << r.text;
        int image = -1, selImage = -1;
        t.GetItemImage(h, image, selImage);
        EXPECT_EQ(image, r.image) << r.text;
        EXPECT_EQ(selImage, r.image) << r.text;
        // The state image's index sits in bits 12 to 15 of the item state: index 2 is held as
        // 0x2000, and the shift gives 2 again.
        EXPECT_EQ(static_cast<int>(t.GetItemState(h, TVIS_STATEIMAGEMASK) >> 12), r.stateImage)
            << r.text;
    }
    // A rebuild clears the selection and resets the simulation.
    EXPECT_EQ(shown->m_Selected, 0);
    EXPECT_EQ(shown->m_Angle, 0.0);
    // The next click keeps the hidden body hidden.
    Click(Find("Shown"));
    EXPECT_EQ(hidden->m_Hidden, 1);
    EXPECT_EQ(shown->m_Hidden, 0);
}

TEST_F(ProjectTree, StoredSortIsReadWithItsOwnDefaultsAndSortCommandSkipsTheCurrentOne)
{
    Add("Wheel", 0);
    // First run: the pane's sort starts as the list, a rebuild from the
    // setting is by shaft, so "Sort as List" does nothing.
    EXPECT_EQ(Pane().CurrentSort(), 146);
    // The sort button shows the current sort's picture, the strip's 8th to 10th.
    EXPECT_EQ(Pane().m_tools.at(0).image, 8);
    // Zero asks for the stored sort, and with nothing stored yet that falls back to 145. The
    // pane's own current sort stays at 146.
    Pane().FillTree(0);
    EXPECT_EQ(Get("SortType"), "145");
    EXPECT_EQ(Dump(), (Lines{"Project Tree ! +", "  No Shaft +", "    Wheel"}));
    // The command compares with the pane's sort, not with the setting. Had it run, the setting
    // would now read 146.
    Pane().SendMessage(WM_COMMAND, 146);
    EXPECT_EQ(Get("SortType"), "145");
    Pane().SendMessage(WM_COMMAND, 147);
    EXPECT_EQ(Pane().CurrentSort(), 147);
    EXPECT_EQ(Get("SortType"), "147");
    EXPECT_EQ(Pane().m_tools.at(0).image, 9);
    // The arrangement by shaft has no count lines, so finding one shows that the tree itself was
    // rebuilt, not just the setting changed.
    EXPECT_EQ(Find("Vertices: 3") != 0, true);
    // The menu checks the current sort.
    CCmdUI ui;
    for (UINT id : {145u, 146u, 147u}) {
        ui.m_nID = id;
        // Starting from -1, an item whose update handler never ran fails both expected values.
        ui.m_checked = -1;
        Pane().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_EQ(ui.m_checked, id == 147 ? 1 : 0) << id;
    }
    // The toolbar's sort button drops the menu down with the sort checked.
    platform::ClearPopupScripts();
    // The scripted choice must be in place before the button command, which opens the menu and
    // acts on the answer within the same call.
    platform::ScriptPopupMenu(IDR_SORT_MENU, 145);
    Pane().SendMessage(WM_COMMAND, ID_SORT_MENU_BUTTON);
    ASSERT_EQ(platform::PopupRequests().size(), 1u);
    const auto& items = platform::PopupRequests()[0].items;
    ASSERT_EQ(items.size(), 3u);
    // The menu was recorded while 147 was still current, so its third item is checked even though
    // the choice then switches the sort to 145.
    EXPECT_TRUE(items[2].checked);
    EXPECT_FALSE(items[0].checked);
    EXPECT_EQ(Pane().CurrentSort(), 145);
    EXPECT_EQ(Get("SortType"), "145");
    EXPECT_EQ(Pane().m_tools.at(0).image, 7);
    // 148 has no picture of its own: the button keeps the last one.
    Pane().SendMessage(WM_COMMAND, 148);
    EXPECT_EQ(Pane().m_tools.at(0).image, 7);
}

TEST_F(ProjectTree, ToolbarButtonsRunTheirCommandsWithTheirTooltips)
{
    EXPECT_EQ(CProjectPane::ToolTipText(32791), "STL File Output");
    EXPECT_EQ(CProjectPane::ToolTipText(144), "Tree Sorting Type");
    // An id without a tooltip gives an empty text.
    EXPECT_EQ(CProjectPane::ToolTipText(1), "");
    // Mouse selection toggles and shows checked while on.
    CCmdUI ui;
    ui.m_nID = ID_MOUSE_SELECTION;
    Pane().OnCmdMsg(ID_MOUSE_SELECTION, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_checked, 1);
    Pane().SendMessage(WM_COMMAND, ID_MOUSE_SELECTION);
    EXPECT_FALSE(CProjectPane::MouseSelection());
    // The second command turns the switch back on, so the test leaves it as it found it.
    Pane().SendMessage(WM_COMMAND, ID_MOUSE_SELECTION);
    EXPECT_TRUE(CProjectPane::MouseSelection());
    // The output tools open their modules; "Go To 3 axis cnc" enters the bench.
    Pane().SendMessage(WM_COMMAND, 32791);
    EXPECT_EQ(frame->m_wndModulePane.OpenModuleType(), 20);
    Pane().SendMessage(WM_COMMAND, 32788);
    EXPECT_TRUE(frame->m_b3AxisMode);
}

}  // namespace
