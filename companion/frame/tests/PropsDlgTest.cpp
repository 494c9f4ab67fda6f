// The group properties pane driven by control id: which groups it lists, the
// current group, renaming, the linkages with their ratio and pivot flag, the
// priority order, and a current group that the drawing has dropped.
#include <gtest/gtest.h>

#include "companion/controls/tests/UserLocale.h"
#include "companion/frame/PropsDlg.h"
#include "companion/frame/tests/FrameFixture.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/UserInput.h"

namespace {

using frametest::AddGroup;
using frametest::LinkTo;

// Sets up a document with the groups Arbor, Empty, Barrel and Crown and a dialog over it, then
// compares what the controls show with what lands in the groups. A test typically changes the
// drawing directly, has the dialog read it again through OnRefresh or the refresh button, and then
// acts by picking, clicking or typing. Questions the dialog would put to the user are answered by
// callbacks set in GetPlumoDialogs() before the click that needs them. The pointers a, b and c do
// not own their groups, so they hold only while the document keeps those groups.
class PropsPane : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        PlumoFixture::SetUp();
        doc = std::make_unique<CPlumoDoc>();
        a = AddGroup(D(), "Arbor", 0.0);
        // Not listed by the pane, yet it takes slot 1 of m_Groups, so rows and slots differ:
        // Barrel is row 1 but slot 2, Crown is row 2 but slot 3.
        AddGroup(D(), "Empty", 0.0, 0.0);
        b = AddGroup(D(), "Barrel", 2.0);
        c = AddGroup(D(), "Crown", 4.0);
        ASSERT_TRUE(dlg.Create(CPropsDlg::Template(), nullptr));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the window goes while the document it shows still exists.
        dlg.DestroyWindow();
        doc.reset();
        PlumoFixture::TearDown();
    }
    CDrawing& D() { return doc->m_Drawing; }
    std::vector<CString> Items(int id)
    {
        // A copy, so a list taken earlier stays as it was when the dialog refills the control.
        std::vector<CString> out;
        const auto& items = dlg.Control(id).items;
        for (const auto& s : items) out.push_back(s);
        return out;
    }
    CString Chosen(int id)
    {
        const auto& st = dlg.Control(id);
        // A negative sel means that nothing is chosen; "-" stands for that and matches none of the
        // group names used here.
        return st.sel >= 0 ? st.items[static_cast<size_t>(st.sel)] : CString("-");
    }
    // Picks the group in the groups box, as a click there does.
    void Pick(const char* name)
    {
        const auto items = Items(CPropsDlg::IDC_GROUPS);
        // Searches by text because the groups box is sorted and its row says nothing about the
        // slot in the drawing. A name that is not found records a failure, and the test goes on
        // without a pick.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == name) return dlg.UserSelect(CPropsDlg::IDC_GROUPS, static_cast<int>(i));
        ADD_FAILURE() << "not listed: " << name;
    }

    std::unique_ptr<CPlumoDoc> doc;
    VCadGroup* a = nullptr;
    VCadGroup* b = nullptr;
    VCadGroup* c = nullptr;
    CPropsDlg dlg;
};

TEST_F(PropsPane, ListsOutermostGroupsWithContoursSortedAndInPriorityOrder)
{
    c->selected = 0;
    dlg.OnRefresh();
    EXPECT_EQ(Items(CPropsDlg::IDC_GROUPS), (std::vector<CString>{"Arbor", "Barrel", "Crown"}));
    // The slots now run Crown, Empty, Barrel, Arbor. The priorities must follow that order, while
    // the groups box stays alphabetical.
    std::swap(D().m_Groups[0], D().m_Groups[3]);  // Crown first in the drawing's order
    dlg.UserClick(CPropsDlg::IDC_REFRESH);
    EXPECT_EQ(Items(CPropsDlg::IDC_PRIORITIES), (std::vector<CString>{"Crown", "Barrel", "Arbor"}));
    EXPECT_EQ(Chosen(CPropsDlg::IDC_GROUPS), "-");
    EXPECT_EQ(dlg.CurrentGroup(), nullptr);
    // Picking one selects it and its contours in the drawing.
    Pick("Barrel");
    EXPECT_EQ(dlg.CurrentGroup(), b);
    EXPECT_EQ(b->selected, 1);
    EXPECT_EQ(b->contours[0]->selection, 1);
    EXPECT_EQ(a->contours[0]->selection, 0);
}

TEST_F(PropsPane, RefreshTakesTheLaterSelectedGroupAndFocusTheEarlier)
{
    a->selected = 1;
    c->selected = 1;
    dlg.OnRefresh();
    EXPECT_EQ(dlg.CurrentGroup(), c);
    EXPECT_EQ(Chosen(CPropsDlg::IDC_GROUPS), "Crown");
    // Nothing in the drawing is touched by the test after the refresh, so the move from Crown to
    // Arbor comes from the focus handling itself.
    dlg.SendMessage(WM_SETFOCUS);
    EXPECT_EQ(dlg.CurrentGroup(), a);
    EXPECT_EQ(Chosen(CPropsDlg::IDC_GROUPS), "Arbor");
    // The view's pick shows the group it names.
    dlg.SelectGroup(b, false);
    EXPECT_EQ(Chosen(CPropsDlg::IDC_GROUPS), "Barrel");
}

// A link stores the CRC of its target's name, not a pointer, so a rename has to rewrite nameCrc in
// the other groups or their links would lose the target.
TEST_F(PropsPane, RenameKeepsNamesUniqueAndLinksFollowTheNewName)
{
    b->links.push_back(LinkTo("Arbor", 2.0));
    c->links.push_back(LinkTo("Arbor", 3.0));
    struct Case {
        const char* typed;
        bool ok;
        const char* expect;  // the new name, or its prefix before "-N"
    };
    // "Wheel" is typed but cancelled, so Arbor stays. "Barrel" is already taken by b, so a number
    // is appended. "Crank" is free and is used as typed.
    for (const Case& k : {Case{"Wheel", false, "Arbor"}, Case{"Barrel", true, "Barrel-"},
                          Case{"Crank", true, "Crank"}}) {
        SCOPED_TRACE(k.typed);
        // The round before may have renamed the group and moved the links, so both go back to
        // Arbor before the refresh.
        a->name = "Arbor";
        for (VCadGroup* g : {b, c}) g->links[0].nameCrc = CPlumoDoc::NameCrc("Arbor");
        dlg.OnRefresh();
        Pick("Arbor");
        // Captures this round's k by reference, so the callback must be replaced before a rename
        // in a later round.
        GetPlumoDialogs().NewName = [&](CString& name) {
            EXPECT_EQ(name, "Arbor");
            name = k.typed;
            return k.ok;
        };
        dlg.UserClick(CPropsDlg::IDC_RENAME);
        const CString name = a->name;
        if (CString(k.expect).Right(1) == "-") {
            ASSERT_EQ(name.Left(7), k.expect);
            // "Barrel-" has 7 characters, so "Barrel-42" gives 42. Building the name again from
            // the number then rejects forms such as "Barrel-042" or "Barrel-4x", which atoi alone
            // would let through.
            const int n = std::atoi(name.Mid(7));
            EXPECT_TRUE(n >= 0 && n <= 998) << name.GetString();
            EXPECT_EQ(name, CString(k.expect) + CString(std::to_string(n).c_str()));
        } else {
            EXPECT_EQ(name, k.expect);
        }
        EXPECT_EQ(b->name, "Barrel");
        // The links drive the group under whatever name it now has.
        for (VCadGroup* g : {b, c}) EXPECT_EQ(g->links[0].nameCrc, CPlumoDoc::NameCrc(name));
        EXPECT_EQ(Items(CPropsDlg::IDC_GROUPS).size(), 3u);
    }
    // While another group still bears the old name, its links stay with it.
    auto* twin = AddGroup(D(), "Crank", 6.0);
    (void)twin;
    // After the last round a is called Crank too, so this CRC fits both a and the twin. Renaming a
    // must not take the link away from the twin.
    b->links[0].nameCrc = CPlumoDoc::NameCrc("Crank");
    dlg.OnRefresh();
    // Two rows now read "Crank" and Pick would stop at the first, so the selected flag and a
    // refresh make a the current group.
    a->selected = 1;
    GetPlumoDialogs().NewName = [](CString& name) {
        name = "Pinion";
        return true;
    };
    dlg.OnRefresh();
    dlg.UserClick(CPropsDlg::IDC_RENAME);
    EXPECT_EQ(a->name, "Pinion");
    EXPECT_EQ(b->links[0].nameCrc, CPlumoDoc::NameCrc("Crank"));
}

TEST_F(PropsPane, LinkageRatioAndPivotAreEditedInPlace)
{
    // One third has no finite decimal form, so writing the displayed text back would change the
    // value and fail the exact comparison below.
    a->links.push_back(LinkTo("Barrel", 1.0 / 3.0));
    a->links.push_back(LinkTo("Crown", 4.0));
    a->links[1].pivotFlag = true;
    dlg.OnRefresh();
    Pick("Arbor");
    EXPECT_EQ(Items(CPropsDlg::IDC_LINKS), (std::vector<CString>{"Barrel", "Crown"}));
    // Showing a linkage writes nothing back.
    dlg.UserSelect(CPropsDlg::IDC_LINKS, 0);
    EXPECT_EQ(a->links[0].ratio, 1.0 / 3.0);
    EXPECT_FALSE(dlg.IsDlgButtonChecked(CPropsDlg::IDC_ATTACHED));
    dlg.UserSelect(CPropsDlg::IDC_LINKS, 1);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CPropsDlg::IDC_ATTACHED));
    EXPECT_EQ(a->links[1].ratio, 4.0);

    struct Typed {
        const char* text;
        double ratio;
    };
    // The ratio is checked straight after the typing, with no button pressed. A lone "-" counts as
    // 0, and the blank and the letter in " 7x" do not disturb the 7.
    for (const Typed& t :
         {Typed{"2.5", 2.5}, Typed{"-", 0.0}, Typed{" 7x", 7.0}, Typed{"-1.25", -1.25}}) {
        dlg.UserSetText(CPropsDlg::IDC_RATIO, "");
        dlg.UserType(CPropsDlg::IDC_RATIO, t.text);
        EXPECT_EQ(a->links[1].ratio, t.ratio) << t.text;
    }
    // Typing reaches the selected link only; the unselected one still has its exact value.
    EXPECT_EQ(a->links[0].ratio, 1.0 / 3.0);
    dlg.UserSetText(CPropsDlg::IDC_RATIO, "3");
    dlg.UserClick(CPropsDlg::IDC_ATTACHED);
    EXPECT_FALSE(a->links[1].pivotFlag);
    dlg.UserClick(CPropsDlg::IDC_ATTACHED);
    EXPECT_TRUE(a->links[1].pivotFlag);
    EXPECT_FALSE(a->links[0].pivotFlag);

    // Remove takes the selected one; the other moves up.
    dlg.UserClick(CPropsDlg::IDC_REMOVE_LINK);
    ASSERT_EQ(a->links.size(), 1u);
    EXPECT_EQ(a->links[0].nameCrc, CPlumoDoc::NameCrc("Barrel"));
    // Add runs its dialog for the current group and lists what it added.
    GetPlumoDialogs().AddLinkage = [&](VCadGroup* g) {
        EXPECT_EQ(g, a);
        // The scripted dialog appends the link itself and reports success by returning true; the
        // pane's part is to show the new row.
        g->links.push_back(LinkTo("Crown"));
        return true;
    };
    dlg.UserClick(CPropsDlg::IDC_ADD_LINK);
    EXPECT_EQ(Items(CPropsDlg::IDC_LINKS), (std::vector<CString>{"Barrel", "Crown"}));
}

TEST_F(PropsPane, TheRatioEditTakesASignedNumberWithFourDecimals)
{
    a->links.push_back(LinkTo("Barrel", 1.0));
    dlg.OnRefresh();
    Pick("Arbor");
    dlg.UserSelect(CPropsDlg::IDC_LINKS, 0);
    // The fifth decimal of "-0.12345" is dropped, not rounded. Letters are left out whether typed
    // or pasted, and under the German locale the comma is the decimal sign, so "1,25" gives 1.25.
    struct Case {
        const char* locale;
        const char* typed;
        const char* paste;  // then pasted at the end, or null
        const char* text;
        double ratio;
    } cases[] = {
        {"C", "-0.12345", nullptr, "-0.1234", -0.1234},
        {"C", "3b", nullptr, "3", 3.0},
        {"C", "", "2.5x", "2.5", 2.5},
        {"de_DE.UTF-8", "1,25", nullptr, "1,25", 1.25},
    };
    // Here c is the table row and hides the fixture's group c.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        controlstest::UserLocale locale(c.locale);
        platform::ScriptedClipboard clipboard;
        if (c.paste) clipboard.Put(c.paste);
        // Emptied after the locale is set, so each row starts from a blank field and nothing is
        // added to the previous text.
        dlg.UserSetText(CPropsDlg::IDC_RATIO, "");
        dlg.UserType(CPropsDlg::IDC_RATIO, c.typed);
        if (c.paste) platform::UserKey(dlg, CPropsDlg::IDC_RATIO, 'V', MK_CONTROL);
        EXPECT_EQ(dlg.Control(CPropsDlg::IDC_RATIO).text, c.text);
        EXPECT_DOUBLE_EQ(a->links[0].ratio, c.ratio);
    }
}

TEST_F(PropsPane, LinkToADeletedGroupIsShownSelectableAndRemovable)
{
    // No group is called Gone, so this link's CRC finds no name to show and its row gets the
    // kMissingGroup text instead.
    a->links.push_back(LinkTo("Gone", 5.0));
    a->links.push_back(LinkTo("Crown", 2.0));
    dlg.OnRefresh();
    Pick("Arbor");
    EXPECT_EQ(Items(CPropsDlg::IDC_LINKS),
              (std::vector<CString>{CPropsDlg::kMissingGroup, "Crown"}));
    dlg.UserSelect(CPropsDlg::IDC_LINKS, 1);
    dlg.UserSetText(CPropsDlg::IDC_RATIO, "9");
    EXPECT_EQ(a->links[1].ratio, 9.0) << "rows stand for their own links";
    dlg.UserSelect(CPropsDlg::IDC_LINKS, 0);
    CString shown;
    dlg.GetDlgItemText(CPropsDlg::IDC_RATIO, shown);
    EXPECT_EQ(shown, "5");
    dlg.UserClick(CPropsDlg::IDC_REMOVE_LINK);
    ASSERT_EQ(a->links.size(), 1u);
    // The 9 typed for Crown identifies the link that is left, so it was the missing one that went.
    EXPECT_EQ(a->links[0].ratio, 9.0);
    EXPECT_EQ(Items(CPropsDlg::IDC_LINKS), (std::vector<CString>{"Crown"}));
}

TEST_F(PropsPane, UpAndDownSwapNeighboursAndStopAtTheEnds)
{
    dlg.OnRefresh();
    auto order = [&] { return Items(CPropsDlg::IDC_PRIORITIES); };
    const std::vector<CString> start{"Arbor", "Barrel", "Crown"};
    ASSERT_EQ(order(), start);
    dlg.UserSelect(CPropsDlg::IDC_PRIORITIES, 0);
    dlg.UserClick(CPropsDlg::IDC_UP);
    EXPECT_EQ(order(), start);
    dlg.UserSelect(CPropsDlg::IDC_PRIORITIES, 2);
    dlg.UserClick(CPropsDlg::IDC_DOWN);
    EXPECT_EQ(order(), start);
    dlg.UserClick(CPropsDlg::IDC_UP);
    EXPECT_EQ(order(), (std::vector<CString>{"Arbor", "Crown", "Barrel"}));
    EXPECT_EQ(Chosen(CPropsDlg::IDC_PRIORITIES), "Crown") << "the selection follows";
    // Rows 1 and 2 stand for slots 2 and 3, so the step up leaves the slots as Arbor, Empty,
    // Crown, Barrel.
    EXPECT_EQ(D().m_Groups[3], b);
    // Crown is in slot 2 and the unlisted Empty in slot 1. One click must still carry it past
    // Arbor in slot 0, so the exchange goes by listed neighbours and not by adjacent slots.
    dlg.UserClick(CPropsDlg::IDC_UP);
    EXPECT_EQ(order(), (std::vector<CString>{"Crown", "Arbor", "Barrel"}));
    dlg.UserClick(CPropsDlg::IDC_DOWN);
    EXPECT_EQ(order(), (std::vector<CString>{"Arbor", "Crown", "Barrel"}));
}

// After a load (or an ungroup, or a cut) the current group is gone: every
// command of the pane then does nothing instead of writing into it.
TEST_F(PropsPane, CommandsIgnoreACurrentGroupTheDrawingDropped)
{
    a->links.push_back(LinkTo("Barrel", 2.0));
    // The focus is in the pane already, so nothing refreshes it meanwhile.
    dlg.UserFocus(CPropsDlg::IDC_RATIO);
    Pick("Arbor");
    dlg.UserSelect(CPropsDlg::IDC_LINKS, 0);
    ASSERT_EQ(dlg.CurrentGroup(), a);
    doc->ClearDrawing();
    // The groups went with the drawing, so the test's own pointers are cleared as well.
    a = b = c = nullptr;
    int added = 0;
    // Counts its calls and reports success, so a dialog run for the dropped group would show up in
    // added.
    GetPlumoDialogs().AddLinkage = [&](VCadGroup*) { return ++added > 0; };
    dlg.UserType(CPropsDlg::IDC_RATIO, "4");
    dlg.UserClick(CPropsDlg::IDC_ATTACHED);
    dlg.UserClick(CPropsDlg::IDC_REMOVE_LINK);
    dlg.UserClick(CPropsDlg::IDC_ADD_LINK);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(dlg.CurrentGroup(), nullptr);
    dlg.UserClick(CPropsDlg::IDC_REFRESH);
    EXPECT_TRUE(Items(CPropsDlg::IDC_GROUPS).empty());
}

}  // namespace
