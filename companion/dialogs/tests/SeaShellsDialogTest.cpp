/*
 * Drives the sea shell dialog by control id and checks three results: the sweep it holds, the
 * prompt it raises and the groups it leaves in the drawing. Tests open the dialog with Make(), lay
 * out contours with Square and then click Preview, OK or Cancel. A refusal is read back as the
 * last text in the fixture's scripted prompts. Undo files are cleared around each test, after the
 * base SetUp and before the base TearDown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "companion/dialogs/SeaShells.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/Prompt.h"

namespace {

using namespace zarn_test;

class ZarnSeaShellsDialog : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        m_doc.ClearUndoFiles();
    }
    void TearDown() override
    {
        m_doc.ClearUndoFiles();
        PolygonDocument::TearDown();
    }
    std::unique_ptr<CSeaShells> Make()
    {
        auto dlg = std::make_unique<CSeaShells>();
        EXPECT_TRUE(dlg->Create(CSeaShells::IDD));
        dlg->ShowWindow(SW_SHOW);
        dlg->OnShown();
        dlg->m_Turns.SetPos(2.0);
        dlg->UserNotify(CSeaShells::IDC_TURNS, 5);
        return dlg;
    }
    platform::ScriptedPrompts prompts;
};

TEST_F(ZarnSeaShellsDialog, SlidersShowTheValuesTheShellIsBuiltFrom)
{
    auto dlg = Make();
    EXPECT_EQ(dlg->GetWindowText(), "She Sells Sea Shells by ...");
    EXPECT_EQ(dlg->m_Probability.GetPos(), 2.0);
    EXPECT_EQ(dlg->m_RollRate.GetPos(), 0.0);
    EXPECT_EQ(dlg->m_Sweep.params.probability, 2.0);
    EXPECT_EQ(dlg->m_Sweep.params.rollRate, 0.0);
    EXPECT_EQ(dlg->m_Sweep.params.turns, 2.0);
}

TEST_F(ZarnSeaShellsDialog, PreviewTakesTheNearerContourAsSection)
{
    auto dlg = Make();
    dlg->UserClick(CSeaShells::IDC_PREVIEW);
    EXPECT_EQ(prompts.LastText(), CSeaShells::kNoContour);
    EXPECT_TRUE(dlg->m_Sweep.rings.empty());

    // The farther square is made first, so taking simply the first contour would fail. The nearer
    // one starts at x = 40 with side 4, which puts its centre at 42.
    Square(80, -8, 16);
    VCadContour* nearer = Square(40, -2, 4);
    dlg->UserClick(CSeaShells::IDC_PREVIEW);
    EXPECT_EQ(dlg->m_pSection, nearer);
    EXPECT_TRUE(dlg->m_Sweep.morph);
    EXPECT_NEAR(dlg->m_Sweep.centre.x, 42.0, 1e-9);
    EXPECT_EQ(dlg->m_Sweep.rings.size(), 202u + 61u);
    dlg->UserClick(IDCANCEL);
    EXPECT_TRUE(dlg->m_Sweep.rings.empty());
}

TEST_F(ZarnSeaShellsDialog, SectionOnTheAxisIsRefused)
{
    auto dlg = Make();
    // From x = -5 with side 10 the square reaches x = 5, so it straddles x = 0.
    Square(-5, 20, 10);
    dlg->UserClick(IDOK);
    EXPECT_EQ(prompts.LastText(), CSeaShellSweep::kOnAxis);
    EXPECT_TRUE(d.m_Groups.empty());
    EXPECT_EQ(m_doc.m_UndoCounter, 0);
}

TEST_F(ZarnSeaShellsDialog, CreateWithoutPreviewMeshesIntoTheOutermostGroupInOneUndoStep)
{
    auto dlg = Make();
    // One contour sits in both groups. The outer group is made last and so ends up at the back of
    // c->groups, which is the one that must receive the mesh.
    VCadContour* c = Square(40, 0, 10);
    VCadGroup* inner = Group({c}, "inner");
    VCadGroup* outer = Group({c}, "outer");
    ASSERT_EQ(c->groups.back(), outer);
    const int before = m_doc.m_UndoCounter;
    dlg->UserClick(IDOK);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(m_doc.m_UndoCounter, before + 1);
    EXPECT_TRUE(outer->hasOutline);
    EXPECT_EQ(outer->solid.solidMode, 2);
    EXPECT_FALSE(outer->solidVertices.empty());
    EXPECT_TRUE(inner->solidVertices.empty());
    EXPECT_EQ(d.m_Groups.size(), 2u);
    EXPECT_TRUE(dlg->m_Sweep.rings.empty());

    m_doc.OnUndo();
    // The groups are read again from the document, not through inner and outer, so the check holds
    // even if undo rebuilds the objects.
    ASSERT_EQ(m_doc.m_Drawing.m_Groups.size(), 2u);
    for (VCadGroup* g : m_doc.m_Drawing.m_Groups) EXPECT_TRUE(g->solidVertices.empty()) << g->name;
}

TEST_F(ZarnSeaShellsDialog, CreateOnALooseContourMakesItsGroup)
{
    auto dlg = Make();
    VCadContour* c = Square(40, 0, 10);
    dlg->UserClick(IDOK);
    ASSERT_EQ(d.m_Groups.size(), 1u);
    ASSERT_EQ(c->groups.size(), 1u);
    EXPECT_EQ(c->groups[0], d.m_Groups[0]);
    EXPECT_EQ(d.m_Groups[0]->contours[0], c);
    EXPECT_TRUE(d.m_Groups[0]->hasOutline);
}

}  // namespace
