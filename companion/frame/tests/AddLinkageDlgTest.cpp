// "Add Linkage" driven by control id through the slot the running program
// fills, and from the properties pane's "Add".
#include <gtest/gtest.h>

#include <algorithm>

#include "companion/controls/tests/UserLocale.h"
#include "companion/frame/AddLinkageDlg.h"
#include "companion/frame/DialogSlots.h"
#include "companion/frame/PropsDlg.h"
#include "companion/frame/tests/FrameFixture.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/UserInput.h"

namespace {

using frametest::AddGroup;
using frametest::LinkTo;

// Gives each test a fresh document with the dialog slots filled. The document is made after the
// base set-up and released before the base teardown.
class AddLinkage : public frametest::PlumoFixture {
protected:
    void SetUp() override
    {
        PlumoFixture::SetUp();
        zarn::FillDialogSlots();
        doc = std::make_unique<CPlumoDoc>();
    }
    void TearDown() override
    {
        doc.reset();
        PlumoFixture::TearDown();
    }
    CDrawing& D() { return doc->m_Drawing; }
    // Clicks the listed names, as a user does.
    static void Click(CDialog& d, std::initializer_list<const char*> names)
    {
        const auto& items = d.Control(CAddLinkageDlg::IDC_GROUP_LIST).items;
        for (const char* name : names) {
            // Rows are found by their text, so tests need not know the sorted positions. A missing
            // name ends only this helper, not the calling test, though the test is still marked
            // failed.
            const auto at = std::find(items.begin(), items.end(), CString(name));
            ASSERT_NE(at, items.end()) << name;
            d.UserSelect(CAddLinkageDlg::IDC_GROUP_LIST, static_cast<int>(at - items.begin()));
        }
    }

    std::unique_ptr<CPlumoDoc> doc;
};

TEST_F(AddLinkage, AppendsOneLinkPerPickedGroupInListOrder)
{
    // Added out of order: the list sorts them and the links follow the list.
    VCadGroup* crown = AddGroup(D(), "Crown", 4.0);
    VCadGroup* barrel = AddGroup(D(), "Barrel", 2.0);
    AddGroup(D(), "Arbor", 0.0);
    AddGroup(D(), "Empty", 0.0, 0.0);  // no contours: not a group to link to
    // A link that is there beforehand shows that new ones are appended: the checks below start at
    // before.size(), which is 1.
    barrel->links.push_back(LinkTo("Crown", 3.0));
    struct Case {
        std::initializer_list<const char*> clicks;
        const char* ratio;  // nullptr leaves the 1 shown
        int button;         // IDOK, or 0 for the window's close box
        bool ok;
        std::vector<const char*> added;
        // Not looked at when added is empty, so the 1.0 in those rows is only a filler.
        double addedRatio;
    } cases[] = {
        {{"Crown", "Arbor"}, "-0.5", IDOK, true, {"Arbor", "Crown"}, -0.5},
        {{}, nullptr, IDOK, true, {}, 1.0},
        {{"Arbor", "Crown", "Arbor"}, nullptr, IDOK, true, {"Crown"}, 1.0},  // a second click
        {{"Arbor"}, "2.5", 0, false, {}, 1.0},
    };
    for (const Case& c : cases) {
        const std::vector<GroupLink> before = barrel->links;
        // The script has to be queued before the dialog is run, since the run does not return
        // until the script has ended it.
        platform::ScriptModal(CAddLinkageDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Add Linkage");
            const auto& list = d.Control(CAddLinkageDlg::IDC_GROUP_LIST);
            EXPECT_EQ(list.items, (std::vector<CString>{"Arbor", "Crown"})) << "not itself";
            EXPECT_EQ(d.Control(CAddLinkageDlg::IDC_RATIO).text, "1");
            Click(d, c.clicks);
            if (c.ratio) d.UserSetText(CAddLinkageDlg::IDC_RATIO, c.ratio);
            if (c.button)
                d.UserClick(c.button);
            else
                d.SendMessage(WM_CLOSE);
        });
        // OK with nothing picked still counts as accepted; only the close box gives false.
        EXPECT_EQ(RunAddLinkageDialog(barrel), c.ok);
        ASSERT_EQ(barrel->links.size(), before.size() + c.added.size()) << c.ratio;
        for (size_t i = 0; i < c.added.size(); ++i) {
            const GroupLink& l = barrel->links[before.size() + i];
            EXPECT_EQ(l.nameCrc, CPlumoDoc::NameCrc(c.added[i]));
            EXPECT_DOUBLE_EQ(l.ratio, c.addedRatio);
            EXPECT_FALSE(l.pivotFlag);
            EXPECT_EQ(l.points[4], GLPoint());
        }
        // Puts the single starting link back, so that each case counts from the same state.
        barrel->links = before;
    }
    // A group linked already gets a second link: nothing looks for twins.
    platform::ScriptModal(CAddLinkageDlg::IDD, [&](CDialog& d) {
        Click(d, {"Crown"});
        d.UserClick(IDOK);
    });
    EXPECT_TRUE(RunAddLinkageDialog(barrel));
    ASSERT_EQ(barrel->links.size(), 2u);
    EXPECT_EQ(barrel->links[0].nameCrc, barrel->links[1].nameCrc);
    // Linking is one-way: the group linked to gets no link in return.
    EXPECT_TRUE(crown->links.empty());
    EXPECT_TRUE(platform::UnscriptedModals().empty());
}

TEST_F(AddLinkage, AnUnreadableRatioKeepsTheDialogOpenAndAddsNothing)
{
    VCadGroup* arbor = AddGroup(D(), "Arbor", 0.0);
    AddGroup(D(), "Barrel", 2.0);
    // Starts at a value the check below cannot accept, so a script that never ran would fail the
    // test instead of passing as 0.
    size_t linksAfterRefusal = 99;
    bool openAfterRefusal = false;
    platform::ScriptModal(CAddLinkageDlg::IDD, [&](CDialog& d) {
        Click(d, {"Barrel"});
        d.UserSetText(CAddLinkageDlg::IDC_RATIO, "half");
        d.UserClick(IDOK);
        // Noted between the two OK clicks, because the second one succeeds and changes both the
        // link count and the running state.
        linksAfterRefusal = arbor->links.size();
        openAfterRefusal = d.IsModalRunning();
        d.UserSetText(CAddLinkageDlg::IDC_RATIO, "0.25");
        d.UserClick(IDOK);
    });
    // The refused OK did not end the run; this result comes from the second OK, with 0.25.
    EXPECT_TRUE(RunAddLinkageDialog(arbor));
    EXPECT_EQ(linksAfterRefusal, 0u);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(prompts.LastText(), "Rotation Ratio: enter a number.");
    ASSERT_EQ(arbor->links.size(), 1u);
    EXPECT_DOUBLE_EQ(arbor->links[0].ratio, 0.25);
}

TEST_F(AddLinkage, WithNothingElseToLinkToNothingIsAdded)
{
    // No group at all: the dialog ends by itself.
    VCadGroup lone;
    // No script is queued here, so a dialog that waited for input would show up among the
    // unscripted modals.
    EXPECT_TRUE(RunAddLinkageDialog(&lone));
    EXPECT_TRUE(lone.links.empty());
    EXPECT_TRUE(platform::UnscriptedModals().empty()) << "it never waited for an answer";
    // The receiving group is the only one: an empty list, and OK adds nothing.
    VCadGroup* only = AddGroup(D(), "Arbor", 0.0);
    platform::ScriptModal(CAddLinkageDlg::IDD, [&](CDialog& d) {
        EXPECT_TRUE(d.Control(CAddLinkageDlg::IDC_GROUP_LIST).items.empty());
        d.UserClick(IDOK);
    });
    // An empty list is no failure: the result is true with no links added.
    EXPECT_TRUE(RunAddLinkageDialog(only));
    EXPECT_TRUE(only->links.empty());
}

TEST_F(AddLinkage, ThePanesAddButtonLinksTheCurrentGroupAndListsTheNewRows)
{
    AddGroup(D(), "Arbor", 0.0);
    VCadGroup* barrel = AddGroup(D(), "Barrel", 2.0);
    AddGroup(D(), "Crown", 4.0);
    CPropsDlg pane;
    ASSERT_TRUE(pane.Create(CPropsDlg::Template(), nullptr));
    pane.UserClick(CPropsDlg::IDC_REFRESH);
    const auto& groups = pane.Control(CPropsDlg::IDC_GROUPS).items;
    pane.UserSelect(CPropsDlg::IDC_GROUPS,
                    static_cast<int>(std::find(groups.begin(), groups.end(), CString("Barrel")) -
                                     groups.begin()));
    // Checked first because "Add" works on the pane's current group; a wrong selection would put
    // the links elsewhere.
    ASSERT_EQ(pane.CurrentGroup(), barrel);
    platform::ScriptModal(CAddLinkageDlg::IDD, [&](CDialog& d) {
        Click(d, {"Crown", "Arbor"});
        d.UserSetText(CAddLinkageDlg::IDC_RATIO, "-2");
        d.UserClick(IDOK);
    });
    // The click runs the scripted dialog to its end, so the pane's list can be read straight after
    // it.
    pane.UserClick(CPropsDlg::IDC_ADD_LINK);
    EXPECT_EQ(pane.Control(CPropsDlg::IDC_LINKS).items, (std::vector<CString>{"Arbor", "Crown"}));
    ASSERT_EQ(barrel->links.size(), 2u);
    // One ratio goes to each link made in the same run; index 1 is Crown, although it was clicked
    // first.
    EXPECT_DOUBLE_EQ(barrel->links[1].ratio, -2.0);
    // Choosing a row shows that link's ratio.
    pane.UserSelect(CPropsDlg::IDC_LINKS, 1);
    EXPECT_EQ(pane.Control(CPropsDlg::IDC_RATIO).text, "-2");
    // The pane goes while the document whose groups it points to is still alive.
    pane.DestroyWindow();
}

// The ratio edits of "Add Linkage" and of the properties pane: a signed
// number with four decimals, typed or pasted, read in the user's locale.
TEST_F(AddLinkage, TheRatioTakesASignedNumberWithFourDecimals)
{
    VCadGroup* arbor = AddGroup(D(), "Arbor", 0.0);
    AddGroup(D(), "Barrel", 2.0);
    struct Case {
        const char* locale;
        const char* typed;  // into the emptied edit
        const char* paste;  // then pasted at the end, or null
        const char* text;
        double ratio;
    } cases[] = {
        {"C", "-0.12345", nullptr, "-0.1234", -0.1234},
        {"C", "1a5", nullptr, "15", 15.0},
        {"C", "", "2.5x", "2.5", 2.5},
        {"de_DE.UTF-8", "-0,75", nullptr, "-0,75", -0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set before the dialog opens and held until the case ends, so the typing and the reading
        // on OK use the same decimal sign.
        controlstest::UserLocale locale(c.locale);
        platform::ScriptedClipboard clipboard;
        if (c.paste) clipboard.Put(c.paste);
        // Cleared so that links[0] is the link this case made.
        arbor->links.clear();
        platform::ScriptModal(CAddLinkageDlg::IDD, [&](CDialog& d) {
            Click(d, {"Barrel"});
            // The edit opens with "1", which would otherwise mix with the typed characters.
            d.UserSetText(CAddLinkageDlg::IDC_RATIO, "");
            d.UserType(CAddLinkageDlg::IDC_RATIO, c.typed);
            if (c.paste) platform::UserKey(d, CAddLinkageDlg::IDC_RATIO, 'V', MK_CONTROL);
            EXPECT_EQ(d.Control(CAddLinkageDlg::IDC_RATIO).text, c.text);
            d.UserClick(IDOK);
        });
        EXPECT_TRUE(RunAddLinkageDialog(arbor));
        ASSERT_EQ(arbor->links.size(), 1u);
        EXPECT_DOUBLE_EQ(arbor->links[0].ratio, c.ratio);
    }
}

}  // namespace
