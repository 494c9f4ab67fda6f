// The Tool Crib driven by control id: its tree, the tool shown for a row, the defaults, Apply,
// the geometry rules, the units, the step-over pair, Delete, OK, the preview hand-over and
// turn, Export and Import, and the frame taking the chosen tool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/app/AppGlobals.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/frame/BenchCommands.h"
#include "main/frame/CamBenches.h"
#include "main/frame/ToolBox.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/UserInput.h"

namespace {

// Messages the dialog sends through the ShowMessage hook, oldest first. The hook captures nothing,
// so it reaches the list through this function. The list outlives a test: SetUp and Open empty it.
std::vector<CString>& Overlay()
{
    static std::vector<CString> lines;
    return lines;
}

// The running test's data folder. The DataFolder hook reads it again at each call, so it gives the
// folder SetUp chose last.
CString& DataFolder()
{
    static CString folder;
    return folder;
}

// Counts what the dialog hands the preview.
struct RecordingPreview : tessarin::ToolPreview {
    // The counters are static because the factory hands the object over to the dialog and a test
    // keeps no pointer to it. SetUp sets them back to zero, and tests compare against a count
    // taken earlier.
    static inline int created = 0, handed = 0, repaints = 0;
    // The comparison adds 1 or 0, so a preview put on another control does not count as created.
    void Create(CWnd&, int placeId) override { created += placeId == CToolBox::kPreviewPlace; }
    void SetObject(C3DObject* o) override
    {
        // Counted first, then passed to the base class, so the override adds a count without
        // taking the object away from it.
        ++handed;
        ToolPreview::SetObject(o);
    }
    void Repaint() override { ++repaints; }
};

// Makes a tool whose numbers follow from type, unit and diameter, and the tests rely on these
// ratios. For "V60" of 0.5 inch the flat is 0, the taper 30 and the step-over 0.5 / 4 = 0.125,
// which the dialog shows as 25 percent.
CTool Tool(const char* name, int type, bool metric, double diameter)
{
    CTool t;
    t.m_Name = name;
    t.m_ToolType = type;
    t.m_bMetric = metric;
    t.m_Diameter = diameter;
    t.m_BottomFlat = type == tessarin::kVBit ? 0.0 : diameter;
    t.m_Taper = type == tessarin::kVBit ? 30.0 : 0.0;
    t.m_FluteLength = metric ? 12.0 : 0.5;
    t.m_StepOver = diameter / 4;
    t.m_DepthPerPass = diameter / 2;
    t.m_FeedRate = 300;
    t.m_PlungeRate = 100;
    t.m_SpindleSpeed = 12000;
    // This is also the row of the units list: an inch tool shows row 2 there, a metric one row 1.
    t.m_FeedUnits = metric ? 1 : 2;
    t.m_ToolNumber = 3;
    return t;
}

// Fixture for the dialog over a table of four known tools in a sandbox folder. The dialog object
// exists before SetUp runs, but its window is made only in Open, so a test can change the table,
// the units or the settings before that.
class ToolCrib : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataFolder() = m_home.File("data");
        platform::CreateFolders(DataFolder());
        // The folder is given both as the global and through the service hook, so code using
        // either one stays in the sandbox.
        g_DataFolder = DataFolder();
        GetCamServices().DataFolder = [] { return DataFolder(); };
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Overlay().push_back(t);
        };
        Overlay().clear();
        g_bMetric = 1;
        // The order of the adds matters: a row's item data, m_CurrentIndex and LastToolNum are
        // indexes into this table, so "Em6-2F" is 0, "V60" 1, "Saw40" 2 and "Odd" 3. The type 7 of
        // "Odd" belongs to no group.
        g_ToolTable.RemoveAll();
        g_ToolTable.Add(Tool("Em6-2F", tessarin::kEndMill, true, 6));
        g_ToolTable.Add(Tool("V60", tessarin::kVBit, false, 0.5));
        g_ToolTable.Add(Tool("Saw40", tessarin::kSlitSaw, true, 40));
        g_ToolTable.Add(Tool("Odd", 7, true, 3));
        // -1 is no index of the table, so a dialog opens without a current tool and shows its
        // defaults.
        g_ProfileSettings.SetInt("LastToolNum", -1);
        // The 3-axis bench is the starting state; in it a slit saw is refused. Tests that want the
        // saw accepted switch the mode themselves.
        tessarin::CamToolState().m_b3AxisMode = 1;
        tessarin::CamToolState().m_b4thAxisMode = 0;
        RecordingPreview::created = RecordingPreview::handed = RecordingPreview::repaints = 0;
        // The earlier factory is kept so that TearDown can put it back; otherwise later tests in
        // the same process would go on getting recording previews.
        m_oldFactory =
            tessarin::SetToolPreviewFactory([]() -> std::unique_ptr<tessarin::ToolPreview> {
                return std::make_unique<RecordingPreview>();
            });
    }
    void TearDown() override
    {
        tessarin::SetToolPreviewFactory(m_oldFactory);
        // A script whose dialog never ran must not answer a dialog of the next test.
        platform::ClearModalScripts();
        tessarin::CamToolState().m_b3AxisMode = tessarin::CamToolState().m_b4thAxisMode = 0;
        // A default record replaces the whole set of hooks, while of the mechanism services only
        // the one hook set here is taken back.
        GetCamServices() = CamServices();
        GetMechanismServices().ShowMessage = nullptr;
        g_ToolTable.RemoveAll();
        g_DataFolder.Empty();
        g_bMetric = 1;
    }
    void Open()
    {
        // An ASSERT in a helper leaves only the helper, so a test goes on after a failed Create.
        ASSERT_TRUE(m_dlg.Create(CToolBox::Template()));
        // Whatever prompts and messages creation gave are dropped, so a test's lists hold only
        // what its own steps caused.
        m_prompts.Clear();
        Overlay().clear();
    }
    // The row with this text under the row (0: anywhere), depth first.
    static HTREEITEM RowIn(const CTreeCtrl& t, const char* text, HTREEITEM under = 0)
    {
        // The stack holds the first row of each run of siblings still to be searched. A row
        // without children puts 0 here, the inner loop then does nothing and the result is 0, "not
        // found".
        std::vector<HTREEITEM> stack{under ? t.GetChildItem(under) : t.GetRootItem()};
        while (!stack.empty()) {
            HTREEITEM h = stack.back();
            stack.pop_back();
            // A run of siblings is compared to its end before their children are, and the children
            // pushed last come first. So "VBits" without a starting row finds the group under
            // "Standard", not the one under "Metric"; name the unit's row where it matters.
            for (; h; h = t.GetNextSiblingItem(h)) {
                if (t.GetItemText(h) == text) return h;
                if (HTREEITEM c = t.GetChildItem(h)) stack.push_back(c);
            }
        }
        return 0;
    }
    HTREEITEM Row(const char* text, HTREEITEM under = 0) const
    {
        return RowIn(m_dlg.m_Tree, text, under);
    }
    // Texts of the direct children only, in tree order, so one comparison checks the names, their
    // order and that there are no others.
    std::vector<std::string> Children(HTREEITEM h) const
    {
        std::vector<std::string> names;
        for (HTREEITEM c = m_dlg.m_Tree.GetChildItem(h); c; c = m_dlg.m_Tree.GetNextSiblingItem(c))
            names.push_back(m_dlg.m_Tree.GetItemText(c).GetString());
        return names;
    }
    void Select(const char* text) { m_dlg.UserSelectTreeItem(CToolBox::kTree, Row(text)); }
    CString Text(int id) const
    {
        CString t;
        m_dlg.GetDlgItemText(id, t);
        return t;
    }
    // std::stod throws when the text does not start with a number, so an empty edit ends the test
    // as a failure. Text after the number is ignored.
    double Number(int id) const { return std::stod(Text(id).GetString()); }
    // The type list is enabled only while a tool's row is selected, so the tests read it as the
    // sign of whether the dialog sees a tool or a group.
    bool TypeEnabled() const { return m_dlg.GetDlgItem(CToolBox::kType)->IsWindowEnabled(); }

    // Members are destroyed in reverse order, so the dialog goes first, while the prompts and the
    // sandbox folder still exist. Keep m_dlg last.
    platform::testing::SandboxHome m_home;
    platform::ScriptedPrompts m_prompts;
    tessarin::ToolPreviewFactory m_oldFactory = nullptr;
    CToolBox m_dlg;
};

}  // namespace

TEST_F(ToolCrib, TreeGroupsToolsByUnitAndType)
{
    Open();
    const CTreeCtrl& t = m_dlg.m_Tree;
    const HTREEITEM root = t.GetRootItem();
    EXPECT_EQ(t.GetItemText(root), CString("Tools"));
    // The row with a single space between the units is a real row: it can be selected and counts
    // as a group.
    EXPECT_EQ(Children(root), (std::vector<std::string>{"Metric", " ", "Standard"}));
    const std::vector<std::string> types{"EndMills", "BallMills", "VBits", "SlitSaws"};
    const HTREEITEM metric = Row("Metric"), standard = Row("Standard");
    // The tool of a type no group takes sits under its unit's row.
    EXPECT_EQ(Children(metric),
              (std::vector<std::string>{"EndMills", "BallMills", "VBits", "SlitSaws", "Odd"}));
    // Both units have the four type rows, whether or not a tool is in them.
    EXPECT_EQ(Children(standard), types);
    EXPECT_EQ(Children(Row("EndMills", metric)), std::vector<std::string>{"Em6-2F"});
    EXPECT_EQ(Children(Row("SlitSaws", metric)), std::vector<std::string>{"Saw40"});
    EXPECT_EQ(Children(Row("VBits", standard)), std::vector<std::string>{"V60"});
    EXPECT_TRUE(Children(Row("VBits", metric)).empty());
    for (const char* group : {"Tools", "Metric", " ", "Standard"})
        EXPECT_EQ(t.GetItemData(Row(group)), CToolBox::kGroupRow) << group;
    for (HTREEITEM unit : {metric, standard})
        for (const std::string& type : types)
            EXPECT_EQ(t.GetItemData(Row(type.c_str(), unit)), CToolBox::kGroupRow);
    // A tool row's data is its index in g_ToolTable, which is how a selection finds its tool;
    // group rows carry kGroupRow instead.
    EXPECT_EQ(t.GetItemData(Row("Em6-2F")), 0u);
    EXPECT_EQ(t.GetItemData(Row("V60")), 1u);
    EXPECT_EQ(t.GetItemData(Row("Odd")), 3u);
    EXPECT_TRUE(t.GetItemState(Row("VBits", standard), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(RecordingPreview::created, 1);
}

TEST_F(ToolCrib, TreeHasTheLibrarysLookAndEachToolItsTypesPicture)
{
    Open();
    CCherryTree& t = m_dlg.m_Tree;
    const DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                        CCherryTree::kHotParentsOnly | CCherryTree::kClickToggles;
    // The mask makes this a check that these styles are set; further styles do not matter.
    EXPECT_EQ(t.GetStyle() & style, style);
    EXPECT_EQ(t.GetBkColor(), RGB(160, 160, 160));
    EXPECT_EQ(t.GetIndent(), 20u);
    EXPECT_EQ(t.GetDefaultIndent(), 20);
    EXPECT_FALSE(t.IsMultiSelect());
    EXPECT_EQ(t.GetItemColor(t.GetRootItem()), RGB(0, 0, 0));
    EXPECT_EQ(t.GetItemHeight(), 32) << "rows hold the 32-pixel pictures";

    // The tree gets a client area of 300 by 600 and is painted into a CDC that records the
    // drawing. The texts and row layouts checked below come from this pass.
    platform::UserMessage(m_dlg, CToolBox::kTree, WM_SIZE, 0, MAKELPARAM(300, 600));
    CDC dc;
    t.PaintClient(dc, CRect(0, 0, 300, 600));
    const platform::DrawOp* text = nullptr;
    // The pointer goes into the CDC's own list, so nothing may be painted into dc while it is in
    // use.
    for (const platform::DrawOp& op : dc.m_ops)
        if (op.kind == platform::DrawOp::Text && op.text == "V60") text = &op;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->face, "Book Antiqua");
    // A negative font height means the height of the characters, not of the whole line cell.
    EXPECT_EQ(text->fontHeight, -12);
    // Group rows fold with the tree's own bitmaps; tools have none.
    for (const char* group : {"Metric", "Standard", "VBits"})
        EXPECT_FALSE(t.GetItemLayout(Row(group))->m_rcButton.IsRectEmpty()) << group;
    EXPECT_TRUE(t.GetItemLayout(Row("V60"))->m_rcButton.IsRectEmpty());

    // One picture before the text, the list's image of the tool's type; the list has none
    // for slit saws or unknown types.
    struct Case {
        const char* row;
        int index;
        int size;
    } cases[] = {{"Em6-2F", 0, 32}, {"V60", 2, 32}, {"Saw40", 3, 0}, {"Odd", 7, 0}};
    // The image index is the tool's type even where the list has no picture. Such a tool still has
    // one leading item, of size 0, so its text starts without a gap: "Odd" has index 7 and width
    // 0.
    for (const Case& c : cases) {
        const TreeItemInfo* info = t.GetItemInfo(Row(c.row));
        ASSERT_NE(info, nullptr) << c.row;
        ASSERT_EQ(info->m_Leading.size(), 1u) << c.row;
        EXPECT_TRUE(info->m_Trailing.empty()) << c.row;
        const auto* image = dynamic_cast<const CTreeListImage*>(info->m_Leading[0].get());
        ASSERT_NE(image, nullptr) << c.row;
        EXPECT_EQ(image->GetIndex(), c.index) << c.row;
        EXPECT_EQ(image->GetSize(), CSize(c.size, c.size)) << c.row;
        EXPECT_EQ(t.GetItemLayout(Row(c.row))->m_rcLeading.Width(), c.size) << c.row;
    }
    EXPECT_EQ(t.GetItemInfo(Row("Metric")), nullptr) << "groups have no picture";
    // A refill gives the pictures again, not twice.
    m_dlg.FillTree();
    EXPECT_EQ(t.GetItemInfo(Row("V60"))->m_Leading.size(), 1u);
}

TEST_F(ToolCrib, ClicksTakeOnlyToolRowsAndTheKeysReachGroups)
{
    Open();
    CCherryTree& t = m_dlg.m_Tree;
    platform::UserMessage(m_dlg, CToolBox::kTree, WM_SIZE, 0, MAKELPARAM(300, 600));
    CDC dc;
    t.PaintClient(dc, CRect(0, 0, 300, 600));
    auto click = [&](const char* row) {
        CRect label;
        // ASSERT needs a function without a result and leaves only the lambda. If a row has no
        // rectangle the failure is recorded and the test goes on without that click.
        ASSERT_TRUE(t.GetItemDrawRect(Row(row), label, true)) << row;
        const CPoint p = label.CenterPoint();
        platform::UserMessage(m_dlg, CToolBox::kTree, WM_LBUTTONDOWN, MK_LBUTTON,
                              MAKELPARAM(p.x, p.y));
        platform::UserMessage(m_dlg, CToolBox::kTree, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    };
    click("V60");
    EXPECT_EQ(t.GetSelectedItem(), Row("V60"));
    EXPECT_EQ(m_dlg.m_CurrentIndex, 1);
    EXPECT_EQ(Text(CToolBox::kName), CString("V60"));
    // A click on a group changes neither the selection nor the type list, unlike the arrow keys
    // further down, which do reach a group.
    for (const char* group : {"Standard", " ", "Tools"}) {
        click(group);
        EXPECT_EQ(t.GetSelectedItem(), Row("V60")) << group;
        EXPECT_TRUE(TypeEnabled()) << group;
    }
    // Up from "V60" is its group: no tool, the type list off, the fields kept.
    platform::UserKey(m_dlg, CToolBox::kTree, VK_UP);
    // Both units have a "VBits" row, so the search starts under "Standard".
    EXPECT_EQ(t.GetSelectedItem(), Row("VBits", Row("Standard")));
    EXPECT_FALSE(TypeEnabled());
    EXPECT_EQ(Text(CToolBox::kName), CString("V60"));
    platform::UserKey(m_dlg, CToolBox::kTree, VK_DOWN);
    EXPECT_TRUE(TypeEnabled());
    EXPECT_EQ(m_dlg.m_CurrentIndex, 1);
}

TEST_F(ToolCrib, ToolRowShowsItsToolGroupRowsShowNone)
{
    Open();
    Select("V60");
    EXPECT_EQ(m_dlg.m_CurrentIndex, 1);
    EXPECT_TRUE(TypeEnabled());
    EXPECT_EQ(Text(CToolBox::kName), CString("V60"));
    EXPECT_DOUBLE_EQ(Number(CToolBox::kDiameter), 0.5);
    // The percentage is the stored step-over against the diameter: 0.125 / 0.5 is 25 percent.
    EXPECT_DOUBLE_EQ(Number(CToolBox::kStepPercent), 25.0);
    EXPECT_EQ(Text(CToolBox::kDiameterUnits), CString("inches"));
    EXPECT_EQ(static_cast<CComboBox*>(m_dlg.GetDlgItem(CToolBox::kType))->GetCurSel(), 2);
    EXPECT_EQ(static_cast<CComboBox*>(m_dlg.GetDlgItem(CToolBox::kUnits))->GetCurSel(), 2);
    // Selecting a group only switches the type list off. The fields and m_CurrentIndex stay with
    // the last tool, so m_CurrentIndex does not tell which row is selected.
    for (const char* row : {"VBits", " ", "Metric", "Tools"}) {
        Select(row);
        EXPECT_FALSE(TypeEnabled()) << row;
        EXPECT_EQ(Text(CToolBox::kName), CString("V60")) << row;
        EXPECT_EQ(m_dlg.m_CurrentIndex, 1) << row;
    }
    Select("Em6-2F");
    EXPECT_TRUE(TypeEnabled());
    EXPECT_EQ(Text(CToolBox::kDiameterUnits), CString("mms"));
}

TEST_F(ToolCrib, DefaultsInEitherUnitWhenLastToolNumNamesNoTool)
{
    // The table has indexes 0 to 3, so -1 and 9 name no tool and the defaults of the program's
    // unit appear. Index 2 is "Saw40", whose own diameter 40 and feed 300 are shown instead.
    struct Case {
        BYTE metric;
        int last;
        const char* diameter;
        const char* feed;
        int units;
        const char* label;
    } cases[] = {{1, -1, "5", "500", 0, "mms"},
                 {0, 9, "0.25", "60", 2, "inches"},
                 {1, 2, "40", "300", 1, "mms"}};
    for (const Case& c : cases) {
        g_bMetric = c.metric;
        g_ProfileSettings.SetInt("LastToolNum", c.last);
        // A new dialog for each case, because unit and last tool are taken up when the dialog is
        // created.
        CToolBox dlg;
        ASSERT_TRUE(dlg.Create(CToolBox::Template()));
        CString d, f;
        dlg.GetDlgItemText(CToolBox::kDiameter, d);
        dlg.GetDlgItemText(CToolBox::kFeedRate, f);
        EXPECT_EQ(d, CString(c.diameter)) << c.last;
        EXPECT_EQ(f, CString(c.feed)) << c.last;
        EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(CToolBox::kUnits))->GetCurSel(), c.units);
        CString label;
        dlg.GetDlgItemText(CToolBox::kStepOverUnits, label);
        EXPECT_EQ(label, CString(c.label));
        EXPECT_EQ(dlg.m_CurrentIndex, c.last == 2 ? 2 : -1);
        dlg.DestroyWindow();
    }
}

TEST_F(ToolCrib, ApplyOverwritesAToolOfTheNameAndAsksBeforeAddingOne)
{
    Open();
    Select("Em6-2F");
    m_dlg.UserSetText(CToolBox::kDiameter, "8");
    m_dlg.UserClick(CToolBox::kApply);
    // The name is already in the table, so its entry is overwritten without a question.
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(g_ToolTable.GetSize(), 4);
    EXPECT_DOUBLE_EQ(g_ToolTable[0].m_Diameter, 8.0);
    // Stored at once: the file gives it back.
    g_ToolTable.RemoveAll();
    // The table in memory was emptied just before, so the four tools and the new diameter can only
    // come from the file.
    ASSERT_TRUE(CToolBox::LoadToolTable());
    ASSERT_EQ(g_ToolTable.GetSize(), 4);
    EXPECT_DOUBLE_EQ(g_ToolTable[0].m_Diameter, 8.0);

    m_dlg.UserSetText(CToolBox::kName, "Em8-3F");
    // Answers are queued before the click, because the prompt comes up and is answered while the
    // click is being handled.
    m_prompts.Answer(IDNO);
    m_dlg.UserClick(CToolBox::kApply);
    ASSERT_EQ(m_prompts.Texts(), std::vector<CString>{"Add this tool to Database?"});
    EXPECT_EQ(g_ToolTable.GetSize(), 4);
    m_prompts.Answer(IDYES);
    m_dlg.UserClick(CToolBox::kApply);
    ASSERT_EQ(g_ToolTable.GetSize(), 5);
    EXPECT_EQ(g_ToolTable[4].m_Name, CString("Em8-3F"));
    // Applying under a changed name adds a tool at the end and leaves the entry it started from as
    // it was.
    EXPECT_EQ(g_ToolTable[0].m_Name, CString("Em6-2F"));
    const HTREEITEM added = Row("Em8-3F", Row("EndMills", Row("Metric")));
    ASSERT_NE(added, 0);
    EXPECT_EQ(m_dlg.m_Tree.GetSelectedItem(), added);
    EXPECT_EQ(m_dlg.m_CurrentIndex, 4);
}

TEST_F(ToolCrib, GeometryRulesFollowTheToolType)
{
    // Worked by hand: an end mill's flat is the diameter less two corner radii, 6 - 2 * 1 = 4, and
    // a corner of 5 is first cut to 3, leaving 0. A V bit's flute is half of diameter less flat,
    // over the tangent of the taper: 3 / 0.5774 = 5.196, or with a tip of 1, 2.5 / 0.5774 = 4.330.
    // From a taper of 80 the typed flute stays and the taper becomes 0.
    struct Case {
        const char* what;
        int type;
        const char *diameter, *taper, *bottomFlat, *corner, *flute;
        double wantFlat, wantTaper, wantCorner, wantFlute;
    } cases[] = {
        {"corner radius at most the radius", 0, "6", "0", "1", "5", "12", 0, 0, 3, 12},
        {"end mill flat from its corners", 0, "6", "0", "0", "1", "12", 4, 0, 1, 12},
        {"ball mill", 1, "6", "0", "2", "3", "12", 0, 0, 3, 12},
        {"V bit of taper 30", 2, "6", "30", "0", "1", "12", 0, 30, 0, 5.196},
        {"V bit with a flat tip", 2, "6", "30", "1", "0", "12", 1, 30, 0, 4.330},
        {"V bit of taper 80 or more", 2, "6", "85", "0", "0", "12", 0, 0, 0, 12},
        {"slit saw", 3, "40", "10", "3", "2", "2", 20, 0, 0, 2},
    };
    Open();
    for (const Case& c : cases) {
        // Type and all five numbers are set anew for each case, since the rules write their
        // results back into the edits and the next case would otherwise start from them.
        m_dlg.UserSelect(CToolBox::kType, c.type);
        m_dlg.UserSetText(CToolBox::kDiameter, c.diameter);
        m_dlg.UserSetText(CToolBox::kTaper, c.taper);
        m_dlg.UserSetText(CToolBox::kBottomFlat, c.bottomFlat);
        m_dlg.UserSetText(CToolBox::kCornerRadius, c.corner);
        m_dlg.UserSetText(CToolBox::kFluteLength, c.flute);
        ASSERT_TRUE(m_dlg.ReadFieldsIntoTool());
        const CTool& t = m_dlg.m_Tool;
        EXPECT_EQ(t.m_ToolType, c.type) << c.what;
        EXPECT_NEAR(t.m_BottomFlat, c.wantFlat, 1e-9) << c.what;
        EXPECT_NEAR(t.m_Taper, c.wantTaper, 1e-9) << c.what;
        EXPECT_NEAR(t.m_CornerRadius, c.wantCorner, 1e-9) << c.what;
        // The expected flute lengths are rounded to three decimals, so the tolerance is half a
        // unit of the third.
        EXPECT_NEAR(t.m_FluteLength, c.wantFlute, 5e-4) << c.what;
        // The edits show what the rules made.
        EXPECT_NEAR(Number(CToolBox::kFluteLength), c.wantFlute, 5e-4) << c.what;
        EXPECT_NEAR(Number(CToolBox::kBottomFlat), c.wantFlat, 1e-9) << c.what;
    }
}

TEST_F(ToolCrib, MetricBoxChangesTheLabelsAndTheFlagOnly)
{
    Open();
    Select("Em6-2F");
    m_dlg.UserClick(CToolBox::kMetric);
    EXPECT_FALSE(m_dlg.m_bMetric);
    EXPECT_EQ(Text(CToolBox::kDiameterUnits), CString("inches"));
    EXPECT_EQ(Text(CToolBox::kStepOverUnits), CString("inches"));
    // The numbers are not converted: 6 mm becomes 6 inches, and the step-over stays 6 / 4 = 1.5.
    EXPECT_EQ(Text(CToolBox::kDiameter), CString("6"));
    EXPECT_EQ(Text(CToolBox::kStepOver), CString("1.5"));
    m_dlg.UserClick(CToolBox::kApply);
    EXPECT_FALSE(g_ToolTable[0].m_bMetric);
    EXPECT_DOUBLE_EQ(g_ToolTable[0].m_Diameter, 6.0);
}

TEST_F(ToolCrib, StepOverLengthAndPercentFollowEachOther)
{
    Open();
    Select("Em6-2F");  // diameter 6
    // 1.2 of 6 is 20 percent. Only the other edit is rewritten, with three decimals; the one being
    // typed in keeps its text.
    m_dlg.UserSetText(CToolBox::kStepOver, "1.2");
    EXPECT_EQ(Text(CToolBox::kStepPercent), CString("20.000"));
    EXPECT_EQ(Text(CToolBox::kStepOver), CString("1.2")) << "the answer does not answer back";
    m_dlg.UserSetText(CToolBox::kStepPercent, "40");
    EXPECT_EQ(Text(CToolBox::kStepOver), CString("2.400"));
    EXPECT_EQ(Text(CToolBox::kStepPercent), CString("40"));
    // The diameter is the one last read from its edit, not what is being typed.
    m_dlg.UserSetText(CToolBox::kDiameter, "12");
    // The 12 has been typed but not read, so the share still uses 6: 3 / 6 is 50 percent.
    m_dlg.UserSetText(CToolBox::kStepOver, "3");
    EXPECT_EQ(Text(CToolBox::kStepPercent), CString("50.000"));

    // Without a diameter neither edit is given an infinite or undefined number.
    m_dlg.UserSetText(CToolBox::kDiameter, "0");
    m_dlg.UserClick(CToolBox::kFavourite);  // reads the fields
    m_dlg.UserSetText(CToolBox::kStepOver, "2");
    // With diameter 0 no share can be worked out, so the 50.000 of the step before stays. In the
    // same way the next step leaves the length at 2.
    EXPECT_EQ(Text(CToolBox::kStepPercent), CString("50.000"));
    m_dlg.UserSetText(CToolBox::kStepPercent, "10");
    EXPECT_EQ(Text(CToolBox::kStepOver), CString("2"));
    EXPECT_TRUE(m_dlg.ReadFieldsIntoTool());
    // A stored tool of diameter 0 shows the percentage it had.
    g_ToolTable[3].m_Diameter = 0;
    Select("Odd");
    // The 10 is what the edit still held from the typing above, not a number worked out from the
    // tool.
    EXPECT_EQ(Text(CToolBox::kStepPercent), CString("10"));
    EXPECT_TRUE(m_dlg.ReadFieldsIntoTool());
}

TEST_F(ToolCrib, AStepWiderThanTheCutterIsHalvedWithAWarning)
{
    Open();
    Select("Em6-2F");
    m_dlg.UserSetText(CToolBox::kStepOver, "0.125");
    m_dlg.UserSetText(CToolBox::kDiameter, "0.03125");  // a 1/32" cutter
    ASSERT_TRUE(m_dlg.ReadFieldsIntoTool());
    EXPECT_EQ(m_prompts.Texts(),
              std::vector<CString>{
                  "Stepover is wider than the tool's diameter: set to 50 % of the diameter."});
    // The typed step of 0.125 is four times the cutter's 0.03125, so it is replaced by half the
    // diameter, 0.015625.
    EXPECT_DOUBLE_EQ(m_dlg.m_Tool.m_StepOver, 0.015625);
    EXPECT_EQ(Text(CToolBox::kStepPercent), CString("50"));
    // A stored tool shows its share to two decimals, never 400.641025641026.
    g_ToolTable[0].m_Diameter = 0.0312;
    g_ToolTable[0].m_StepOver = 0.125;
    // The detour over "Odd" makes the second selection a change, so the fields are loaded from the
    // altered table entry: 0.125 / 0.0312 is 400.641 percent, shown as 400.64.
    Select("Odd");
    Select("Em6-2F");
    EXPECT_EQ(Text(CToolBox::kStepPercent), CString("400.64"));
}

TEST_F(ToolCrib, DeleteAsksAndEmptiesTheTableDownToTheGroups)
{
    Open();
    m_dlg.UserClick(CToolBox::kDelete);  // nothing selected
    for (const char* row : {"Tools", "Metric", "Standard"}) {
        Select(row);
        m_dlg.UserClick(CToolBox::kDelete);
    }
    // Four refusals: one with no row selected and one for each of the three group rows.
    EXPECT_EQ(m_prompts.Texts(), std::vector<CString>(4, "No Tool Selected"));
    m_prompts.Clear();
    Select("V60");
    m_prompts.Answer(IDNO);
    m_dlg.UserClick(CToolBox::kDelete);
    EXPECT_EQ(m_prompts.Texts(), std::vector<CString>{"Delete Tool: Are you sure?"});
    EXPECT_EQ(g_ToolTable.GetSize(), 4);
    while (g_ToolTable.GetSize() > 0) {
        // The name is copied, because the entry it is read from is gone after the click. The check
        // that its row has vanished needs names that occur once, as the four here do.
        const CString name = g_ToolTable[0].m_Name;
        Select(name);
        m_prompts.Answer(IDYES);
        m_dlg.UserClick(CToolBox::kDelete);
        EXPECT_EQ(Row(name), 0) << name;
        // The deleted tool is no longer the one OK would take.
        EXPECT_EQ(m_dlg.m_CurrentIndex, -1);
    }
    // One root, its three children "Metric", " " and "Standard", and four type rows under each of
    // the two units: 1 + 3 + 8 = 12.
    EXPECT_EQ(m_dlg.m_Tree.GetCount(), 12u);  // "Tools" and its group rows
    // This tool is only in memory. Without it the table would be empty before the load as well,
    // and the check would not show that the stored table was read.
    g_ToolTable.Add(Tool("X", 0, true, 1));
    ASSERT_TRUE(CToolBox::LoadToolTable());
    EXPECT_EQ(g_ToolTable.GetSize(), 0) << "the empty table was stored";
}

TEST_F(ToolCrib, OkStoresTheToolAndRefusesASlitSawOnTheThreeAxisBench)
{
    struct Case {
        const char* row;
        BYTE threeAxis;
        INT_PTR result;
        int stored;
        const char* overlay;
    } cases[] = {{"V60", 1, IDOK, 1, nullptr},
                 {"Saw40", 1, IDCANCEL, -1, "No slit saws in 3d cnc.  "},
                 {"Saw40", 0, IDOK, 2, nullptr}};
    for (const Case& c : cases) {
        // Reset for each case, so that a stored index can only come from this run; the refused saw
        // must leave it at -1.
        g_ProfileSettings.SetInt("LastToolNum", -1);
        tessarin::CamToolState().m_b3AxisMode = c.threeAxis;
        tessarin::CamToolState().m_b4thAxisMode = !c.threeAxis;
        Overlay().clear();
        CToolBox dlg;
        // The script is registered first and runs inside DoModal, which would otherwise have
        // nobody to press OK.
        platform::ScriptModal(CToolBox::IDD, [&c](CDialog& d) {
            auto& box = static_cast<CToolBox&>(d);
            box.UserSelectTreeItem(CToolBox::kTree, RowIn(box.m_Tree, c.row));
            box.UserClick(CToolBox::kOK);
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.row;
        // The fallback -7 differs from each expected value, so a missing setting cannot pass for a
        // stored one.
        EXPECT_EQ(g_ProfileSettings.GetInt("LastToolNum", -7), c.stored) << c.row;
        EXPECT_TRUE(dlg.m_bClosing);
        // Selecting the saw on the 3-axis bench already gives a message of its own, so only the
        // last one is compared.
        if (c.overlay) EXPECT_EQ(Overlay().back(), CString(c.overlay));
    }
}

TEST_F(ToolCrib, PreviewIsRebuiltHandedOverAndTurned)
{
    Open();
    ASSERT_GT(m_dlg.m_PreviewObject.m_Contours.GetSize(), 0) << "the shipped tool shape";
    const int before = RecordingPreview::handed;
    // Extent of the preview shape along x, which for these cutters is the diameter in the
    // program's unit.
    auto width = [this] {
        double lo = 1e300, hi = -1e300;
        for (const GLPoint& v : m_dlg.m_PreviewObject.m_Vertices) {
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        return hi - lo;
    };
    Select("Em6-2F");
    EXPECT_EQ(RecordingPreview::handed, before + 1);
    EXPECT_NEAR(width(), 6.0, 0.1);
    // An inch tool in a millimetre program is shown in millimetres, and the other way round.
    Select("V60");
    EXPECT_EQ(RecordingPreview::handed, before + 2);
    const double inchToolInMm = width();
    // The unit is changed between selections, since the shape is converted when a selection
    // rebuilds it: 6 mm then measures 6 / 25.4 = 0.236.
    g_bMetric = 0;
    Select("Em6-2F");
    const double mmToolInInches = width();
    EXPECT_NEAR(mmToolInInches, 6.0 / 25.4, 0.01);
    // 0.5 inch is 12.7 mm; the bound is 90 percent of that, 11.43, far above the 0.5 an
    // unconverted shape would have.
    EXPECT_GT(inchToolInMm, 0.5 * 25.4 * 0.9);
    g_bMetric = 1;
    EXPECT_TRUE(Overlay().empty());

    // A slit saw cannot be the tool of the 3-axis bench; on the rotary axis it can.
    Select("Saw40");
    EXPECT_EQ(Overlay(), std::vector<CString>{" Slit Saws cannot be selected in 3d Mode"});
    tessarin::CamToolState().m_b4thAxisMode = 1;
    Overlay().clear();
    // Another tool is selected first, so that choosing the saw is a change again and would give
    // its message if the mode still forbade it.
    Select("Em6-2F");
    Select("Saw40");
    EXPECT_TRUE(Overlay().empty());
    EXPECT_EQ(m_dlg.m_PreviewObject.m_Type, tessarin::kSlitSaw);

    // Applying hands the new shape over too.
    const int handed = RecordingPreview::handed;
    m_dlg.UserSetText(CToolBox::kDiameter, "50");
    m_dlg.UserClick(CToolBox::kApply);
    EXPECT_EQ(RecordingPreview::handed, handed + 1);

    // 0.21 radians a tick of 100 ms, each with a repaint.
    const double angle = m_dlg.m_PreviewObject.m_Angle;
    const int repaints = RecordingPreview::repaints;
    // The manual clock runs the timer without waiting: 300 ms are three ticks, 3 * 0.21 = 0.63,
    // and the angle goes down.
    platform::Manual().AdvanceTime(300);
    EXPECT_NEAR(m_dlg.m_PreviewObject.m_Angle, angle - 0.63, 1e-12);
    EXPECT_EQ(RecordingPreview::repaints, repaints + 3);
    // After OK or Cancel nothing is rebuilt.
    m_dlg.UserClick(CToolBox::kCancel);
    const int after = RecordingPreview::handed;
    // Called directly to show that a closing dialog hands nothing over, even when an update is
    // asked for.
    m_dlg.UpdatePreview();
    EXPECT_EQ(RecordingPreview::handed, after);
}

TEST_F(ToolCrib, ExportAndImportRefillTheTree)
{
    Open();
    const CString file = DataFolder() + "/mytools.txt";
    // The path is queued before the click that opens the file prompt, and once more for Import, as
    // the dialog asks again.
    m_prompts.ChooseFilePath(file);
    m_dlg.UserClick(CToolBox::kExport);
    ASSERT_TRUE(platform::FileExists(file));
    m_prompts.ChooseFilePath(file);
    m_dlg.UserClick(CToolBox::kImport);
    // Import adds to the table and does not replace it: the four tools present and the four from
    // the file make 8.
    EXPECT_EQ(g_ToolTable.GetSize(), 8);
    // An imported "Em6-2F" gets a number in its name because that name is taken, while the second
    // "V60" keeps its name and appears twice.
    EXPECT_NE(Row("Em6(1)-2F", Row("EndMills", Row("Metric"))), 0);
    EXPECT_EQ(Children(Row("VBits", Row("Standard"))), (std::vector<std::string>{"V60", "V60"}));
    g_ToolTable.RemoveAll();
    // Reading the table back gives 8 again, so Import stored the result as well.
    ASSERT_TRUE(CToolBox::LoadToolTable());
    EXPECT_EQ(g_ToolTable.GetSize(), 8);
}

TEST_F(ToolCrib, FrameTakesTheToolChosenWithOk)
{
    tessarin::InstallCamBenches();
    // A state of the test's own, separate from the shared CamToolState(), so what it holds
    // afterwards came through AfterToolCrib.
    tessarin::CncToolState frame;
    frame.m_b3AxisMode = 1;
    platform::ScriptModal(CToolBox::IDD, [](CDialog& d) {
        auto& box = static_cast<CToolBox&>(d);
        box.UserSelectTreeItem(CToolBox::kTree, RowIn(box.m_Tree, "V60"));
        box.UserClick(CToolBox::kOK);
    });
    // The benches run the dialog, the script picks "V60" and presses OK, and the dialog's result
    // tells the state whether to take the tool.
    frame.AfterToolCrib(static_cast<int>(tessarin::Benches().RunToolCrib()));
    // Removed before the checks, so the benches do not stay installed for later tests.
    tessarin::RemoveCamBenches();
    EXPECT_EQ(frame.m_ToolName, CString("V60"));
    // The tool is stored in inches and the program runs in millimetres, so the state holds 0.5 *
    // 25.4 = 12.7.
    EXPECT_NEAR(frame.m_CurrentTool.m_Diameter, 0.5 * 25.4, 1e-9);
}
