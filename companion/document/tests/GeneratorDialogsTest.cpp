/*
 * Checks that the document's commands open their dialogs and tools through replaceable hooks. The
 * fixture swaps in a fake dialog that logs its slot when made and when destroyed, plus counters
 * for the two group commands. Those logs and counters are shared by all tests, so SetUp clears
 * them each time. Commands are called directly on a document, and the logs then show what was
 * created, reused or deleted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"

namespace {

std::vector<int> g_made, g_deleted;

class FakeGenerator : public CDialog {
public:
    explicit FakeGenerator(int slot) : m_slot(slot) { g_made.push_back(slot); }
    ~FakeGenerator() override { g_deleted.push_back(m_slot); }
    int m_slot;
};

class ZarnGeneratorDialogs : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        g_made.clear();
        g_deleted.clear();
        // The static vector outlives each test. Its reserved room holds all six templates without
        // reallocating, so a reference passed to RegisterTemplate stays valid.
        for (UINT id : {474u, 487u, 491u, 498u, 500u, 504u}) {
            static std::vector<platform::DialogTemplate> kept;
            if (!platform::FindTemplate(id)) {
                kept.reserve(8);
                kept.push_back(platform::DialogTemplate{id, "Generator", {}});
                platform::RegisterTemplate(kept.back());
            }
        }
        GetPlumoDialogs().Generator = [](int slot) -> CDialog* { return new FakeGenerator(slot); };
        GetPlumoDialogs().CelticFill = [] { ++s_celtic; };
        GetPlumoDialogs().FastPath = [] { ++s_fastPath; };
        GetPlumoServices().EditingView = [] { return static_cast<CWnd*>(&s_view); };
        s_celtic = s_fastPath = 0;
    }
    // Static, so that the captureless lambdas in SetUp can reach them; they keep their values
    // between tests unless reset.
    static inline int s_celtic = 0, s_fastPath = 0;
    static inline CWnd s_view;
};

TEST_F(ZarnGeneratorDialogs, EachGeneratorIsMadeOnceAndShownAgain)
{
    using Open = void (CPlumoDoc::*)();
    const struct {
        Open open;
        int slot;
    } cases[] = {
        {&CPlumoDoc::OnGuillocheWizard, 1}, {&CPlumoDoc::OnSeaShells, 2},
        {&CPlumoDoc::OnRingPulley, 3},      {&CPlumoDoc::OnLaserHoles, 5},
        {&CPlumoDoc::OnClubFoot, 6},        {&CPlumoDoc::OnCycloidicReducer, 7},
    };
    {
        CPlumoDoc doc;
        for (const auto& k : cases) {
            (doc.*k.open)();
            // Slots count from 1 while the array counts from 0, so slot 7 sits at index 6.
            CDialog* made = doc.m_pDialogs[k.slot - 1];
            ASSERT_NE(made, nullptr) << k.slot;
            EXPECT_TRUE(made->IsWindow()) << k.slot;
            EXPECT_EQ(made->GetParent(), &s_view) << "the editing view is its parent";
            // Hidden first, so that the visibility check below can pass only if the second command
            // shows the dialog again.
            made->ShowWindow(SW_HIDE);
            (doc.*k.open)();
            EXPECT_EQ(doc.m_pDialogs[k.slot - 1], made) << k.slot;
            EXPECT_TRUE(made->IsWindowVisible()) << "shown again";
        }
        EXPECT_EQ(g_made, (std::vector<int>{1, 2, 3, 5, 6, 7}));
        // The global points at the fixture's document again while the local one is still alive.
        // The closing brace then destroys the local document, and its dialogs fill g_deleted.
        g_pPlumoDoc = &m_doc;
    }
    EXPECT_EQ(g_deleted, (std::vector<int>{1, 7, 2, 3, 6, 5})) << "the document's order";
}

TEST_F(ZarnGeneratorDialogs, GuillocheEmptiesThePreviewEveryTime)
{
    // The first pass creates the dialog and the second reuses it, so clearing the preview may not
    // depend on creation.
    for (int i = 0; i < 2; ++i) {
        d.m_PreviewLines.push_back({GLPoint(0, 0), GLPoint(1, 1)});
        m_doc.OnGuillocheWizard();
        EXPECT_TRUE(d.m_PreviewLines.empty()) << i;
    }
    EXPECT_EQ(g_made.size(), 1u);
}

TEST_F(ZarnGeneratorDialogs, CelticFillAndFastPathNeedASelectedGroup)
{
    Square(0, 0, 1);  // selected, but in no group
    m_doc.OnCelticFill();
    m_doc.OnFastPath();
    // Neither counter can go below zero, so a sum of 0 proves that neither hook ran.
    EXPECT_EQ(s_celtic + s_fastPath, 0);
    Group({Square(5, 0, 1)});
    m_doc.OnCelticFill();
    m_doc.OnFastPath();
    EXPECT_EQ(s_celtic, 1);
    EXPECT_EQ(s_fastPath, 1);
    EXPECT_TRUE(m_doc.OnTextTool());
}

}  // namespace
