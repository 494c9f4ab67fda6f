// Get Gear and Replace Gear through the document's message map, with the gear
// dialog scripted and the main program played by a thread of the test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoCommands.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/tests/DocumentFixture.h"
#include "companion/document/tests/ScriptedPeer.h"
#include "platform/core/Prompt.h"
#include "platform/ui/WinMessages.h"

using zarn_test::PeerView;
using zarn_test::ScriptedPeer;

namespace {

using Groups = std::vector<std::vector<GLPoint>>;

// Each test gets a fresh document. StartPeer and Pick script the two outside parties, Run sends
// the command, and asked, sent and shownNames hold what reached them. Without StartPeer a names
// request goes unanswered, and without Pick the command behaves as on Cancel.
class ZarnGearCommands : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the document is built, so files left in the folder by an earlier test are
        // gone by then.
        std::filesystem::remove_all(CPlumoDoc::TempDataFolder().GetString());
        doc = std::make_unique<CPlumoDoc>();
    }
    void TearDown() override
    {
        // The peer goes first, since its handler writes to this fixture from another thread; the
        // dialog hook captures the fixture too and is dropped next.
        peer.reset();
        GetPlumoDialogs().GearName = nullptr;
        doc.reset();
    }
    // The main program: two objects, the fetch answered with `answer`, a send
    // recorded and accepted.
    void StartPeer()
    {
        peer = std::make_unique<ScriptedPeer>([this](PeerView& v, std::int32_t c) {
            if (c == zardata::kListNames) v.PutNames({u"Wheel", u"Pinion"});
            if (c == zardata::kFetchOutline) {
                asked = v.Get(zardata::kArgumentOffset);
                v.PutGroups(answer);
            }
            if (c == zardata::kReplaceOutline) {
                asked = v.Get(zardata::kArgumentOffset);
                sent.clear();
                std::int64_t r = 0;
                // The outlines lie in one flat run of records: a header whose z is the point
                // count, then that many points. For groups of 2 and 1 points, record 0 is a
                // header, 1 and 2 are points, 3 is a header and 4 the last point.
                for (int g = 0; g < v.Get(zardata::kGroupCountOffset); ++g) {
                    const int n = int(v.Record(r++).z);
                    sent.emplace_back();
                    for (int k = 0; k < n; ++k) sent.back().push_back(v.Record(r++));
                }
                // The reply goes into the slot that held the gear's index, so asked must be read
                // before this.
                v.Set(zardata::kArgumentOffset, zardata::kReplaceAccepted);
            }
            return true;
        });
    }
    // The gear dialog picks `pick`, having been shown the names.
    void Pick(int pick)
    {
        GetPlumoDialogs().GearName = [this, pick](const std::vector<CString>& names, int& sel) {
            shownNames = names;
            sel = pick;
            return true;
        };
    }
    void Run(UINT id) { doc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    VCadContour* AddSelected(VCadContour* c)
    {
        doc->m_Drawing.AddContour(c, false);
        c->selection = 1;
        return c;
    }
    static VCadContour* Circle(double cx, double cy, double r)
    {
        auto* c = new VCadContour;
        auto* e = new VCadObject;
        e->SetCircle(GLPoint(cx, cy), r);
        c->AddObject(e, false, false);
        return c;
    }
    static VCadContour* Square(double x, double y, double side)
    {
        return zarn_test::Polygon({GLPoint(x, y), GLPoint(x + side, y), GLPoint(x + side, y + side),
                                   GLPoint(x, y + side), GLPoint(x, y)});
    }
    std::vector<std::int32_t> Served() { return peer ? peer->Served() : std::vector<int>{}; }

    platform::ScriptedPrompts prompts;
    std::unique_ptr<CPlumoDoc> doc;
    std::unique_ptr<ScriptedPeer> peer;
    Groups answer;
    Groups sent;
    std::int32_t asked = -1;
    std::vector<CString> shownNames;
};

// Compares all four fields with no tolerance: points must pass through the exchange unchanged, z
// and w included.
bool Same(const GLPoint& a, const GLPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Each expected line runs from the previous point to the current one, starting with the last
// point, and a line of no length is left out. So an open a, b, c, d begins with d to a, a closed
// a, b, c, a gives just three lines, and a one-point group gives none. Point a carries z 0.5 and w
// 2 to show that they survive.
TEST_F(ZarnGearCommands, GetGearAddsEachGroupAsAContourOfLines)
{
    const GLPoint a(0, 0, 0.5, 2), b(10, 0), c(10, 10), d(0, 10);
    struct Case {
        const char* what;
        Groups groups;
        // Expected elements (start, end) of the one contour added, in order.
        std::vector<std::pair<GLPoint, GLPoint>> lines;
    } cases[] = {
        {"a square and a one-point group",
         {{a, b, c, d}, {GLPoint(5, 5)}},
         {{d, a}, {a, b}, {b, c}, {c, d}}},
        {"a closed outline", {{a, b, c, a}}, {{a, b}, {b, c}, {c, a}}},
        {"two points", {{a, b}}, {{b, a}, {a, b}}},
    };
    StartPeer();
    Pick(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc->ClearDrawing();
        // Cleared here so that IsModified below reflects this command and not the case before.
        doc->SetModifiedFlag(FALSE);
        const int undoBefore = doc->m_UndoCounter;
        prompts.Clear();
        answer = k.groups;
        Run(ID_GET_GEAR);
        EXPECT_EQ(shownNames, (std::vector<CString>{"Wheel", "Pinion"}));
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(prompts.Messages().empty());
        ASSERT_EQ(doc->m_Drawing.GetContourCount(), 1);
        const VCadContour* got = doc->m_Drawing.GetContour(0);
        EXPECT_EQ(got->selection, 0);
        EXPECT_TRUE(got->groups.empty());
        ASSERT_EQ(got->GetCount(), int(k.lines.size()));
        for (int i = 0; i < got->GetCount(); ++i) {
            EXPECT_TRUE(Same(got->GetObject(i)->GetFirstPoint(), k.lines[i].first)) << i;
            EXPECT_TRUE(Same(got->GetObject(i)->GetLastPoint(), k.lines[i].second)) << i;
        }
        // One undo step, and the drawing counts as changed.
        EXPECT_EQ(doc->m_UndoCounter, undoBefore + 1);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(doc->m_SharedMem.m_Outlines.empty());
    }
}

// The steps build on each other in one document: no peer, then a peer but no choice, then a choice
// with an empty answer. The outline planted before the second step would show up as a contour if a
// refused fetch fell back on the previous exchange.
TEST_F(ZarnGearCommands, GetGearStopsWithoutNamesAChoiceOrAGoodFetch)
{
    const Groups lastSent = {{GLPoint(1, 1), GLPoint(2, 1), GLPoint(2, 2)}};
    // No main program answering the names request.
    Run(ID_GET_GEAR);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CPlumoDoc::kNoGears});

    // Cancel: only the names were asked for.
    StartPeer();
    prompts.Clear();
    doc->m_SharedMem.m_Outlines = lastSent;
    Run(ID_GET_GEAR);
    EXPECT_EQ(Served(), std::vector<std::int32_t>{zardata::kListNames});
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(doc->m_SharedMem.m_Outlines.size(), 1u);

    // A refused answer to the fetch adds nothing, not even the last exchange.
    Pick(0);
    answer = {};
    Run(ID_GET_GEAR);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kBadAnswer});
    EXPECT_EQ(doc->m_Drawing.GetContourCount(), 0);
    EXPECT_EQ(doc->m_UndoCounter, 0);
    EXPECT_FALSE(doc->IsModified());
}

// The order sent depends on which contour encloses the other, not on drawing order: the radius 2
// circle is added first, yet radius 8 must be group 0. The square yields 8 points, two for each of
// its 4 lines.
TEST_F(ZarnGearCommands, ReplaceGearSendsTheEnclosingContourFirst)
{
    StartPeer();
    Pick(1);
    // A closed square: each line's start and end, so corners come twice.
    AddSelected(Square(0, 0, 10));
    Run(ID_REPLACE_GEAR);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kAccepted});
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 8u);
    EXPECT_TRUE(Same(sent[0].front(), sent[0].back()));

    // A ring, the hole drawn first.
    doc->ClearDrawing();
    prompts.Clear();
    AddSelected(Circle(0, 0, 2));
    AddSelected(Circle(0, 0, 8));
    Run(ID_REPLACE_GEAR);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kAccepted});
    ASSERT_EQ(sent.size(), 2u);
    const double radii[] = {8, 2};
    for (int g = 0; g < 2; ++g) {
        ASSERT_FALSE(sent[g].empty());
        for (const GLPoint& p : sent[g]) EXPECT_NEAR(std::hypot(p.x, p.y), radii[g], 1e-3) << g;
    }
    EXPECT_EQ(doc->m_SharedMem.m_Outlines.size(), 2u) << "the sent outlines stay";
}

// Squares at 0 to 4 and 10 to 14 have neither inside the other and get kManyEnclosing; squares at
// 0 to 4 and 2 to 6 cross and get kNoEnclosing. The check comes before the names request, so the
// one peer shared by all cases has served nothing.
TEST_F(ZarnGearCommands, ReplaceGearRefusesASelectionWithoutOneEnclosingContour)
{
    StartPeer();
    Pick(0);
    struct Case {
        const char* what;
        // Plain function pointers, so a contour is made only when its case runs and is handed
        // straight to the document.
        std::vector<VCadContour* (*)()> contours;
        const char* message;
    } cases[] = {
        {"nothing selected", {}, CPlumoDoc::kNoContoursSelected},
        {"two separate squares",
         {[] { return Square(0, 0, 4); }, [] { return Square(10, 0, 4); }},
         CPlumoDoc::kManyEnclosing},
        {"two crossing squares",
         {[] { return Square(0, 0, 4); }, [] { return Square(2, 2, 4); }},
         CPlumoDoc::kNoEnclosing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->ClearDrawing();
        prompts.Clear();
        for (auto make : c.contours) AddSelected(make());
        Run(ID_REPLACE_GEAR);
        EXPECT_EQ(prompts.Texts(), std::vector<CString>{c.message});
        EXPECT_TRUE(Served().empty()) << "the main program is never asked";
    }
}

// The planted point (7, 7) must still be there after both stops: neither missing names nor a
// Cancel may touch the outlines kept from the last exchange.
TEST_F(ZarnGearCommands, ReplaceGearStopsWithoutNamesOrAChoice)
{
    AddSelected(Square(0, 0, 4));
    const Groups before = {{GLPoint(7, 7)}};
    doc->m_SharedMem.m_Outlines = before;
    // A choice is ready, so the missing peer alone stops this run.
    Pick(0);
    Run(ID_REPLACE_GEAR);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CPlumoDoc::kNoGearsToReplace});

    StartPeer();
    prompts.Clear();
    GetPlumoDialogs().GearName = nullptr;  // no gear dialog yet: Cancel
    Run(ID_REPLACE_GEAR);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(Served(), std::vector<std::int32_t>{zardata::kListNames});
    ASSERT_EQ(doc->m_SharedMem.m_Outlines.size(), 1u);
    EXPECT_TRUE(Same(doc->m_SharedMem.m_Outlines[0][0], GLPoint(7, 7)));
}

}  // namespace
