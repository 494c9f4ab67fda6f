// The engine's tree entries as the program answers them: refilling, adding
// parts, showing a pick and the selection the readout reads, in tree order.
#include <gtest/gtest.h>

#include "older/app/TreeCtrlDlg.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/PlateSettings.h"
#include "older/view/ViewServices.h"

namespace {

class TreeSeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarina::Plates() = {};
        g_Mechanism.Clear();
        tessarina::SetServices(&services);
    }
    void TearDown() override
    {
        g_Mechanism.Clear();
        tessarina::SetServices(nullptr);
    }
    GearSolid* Add(CArray<GearSolid*>& list, const char* name, int shaft, int kind = 0)
    {
        auto* p = new GearSolid;
        p->m_name = name;
        p->m_kind = kind;
        p->m_profile.m_shaftNumber = shaft;
        p->m_newShaft = kind == 4;
        list.Add(p);
        return p;
    }
    tessarina::ViewServices services;
};

TEST_F(TreeSeam, WithoutATreeEveryPartIsTakenAndNothingIsSelected)
{
    GearSolid part;
    EXPECT_TRUE(services.AddTreePart(part));
    EXPECT_EQ(services.GetTreeSelection().count, 0);
    services.RefillTree();
    services.SelectTreeItem("Anything", true);
}

TEST_F(TreeSeam, TheTreeAnswersInTreeOrder)
{
    CTreeCtrlDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    Add(g_Mechanism.m_shafts, "Shaft -1", 1, 4);
    Add(g_Mechanism.m_shafts, "Shaft -2", 2, 4);
    GearSolid* a = Add(g_Mechanism.m_parts, "A", 2);
    Add(g_Mechanism.m_parts, "B", 1);
    GearSolid* c = Add(g_Mechanism.m_parts, "C", 1);
    services.RefillTree();
    EXPECT_EQ(dlg.m_shaftRecords.GetSize(), 2);
    // A part on a shaft the tree lacks is refused: placement makes its shaft.
    GearSolid lost;
    lost.m_profile.m_shaftNumber = 9;
    EXPECT_FALSE(services.AddTreePart(lost));

    a->m_selectState = 2;
    c->m_selectState = 2;
    const tessarina::Services::TreeSelection s = services.GetTreeSelection();
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.first, 2);  // C, under the first shaft
    EXPECT_EQ(s.second, 0);

    // A pick in the view: the picked part's item lights, the others follow.
    a->m_selectState = 0;
    c->m_selectState = 0;
    GearSolid* b = g_Mechanism.m_parts[1];
    b->m_selectState = 2;
    services.SelectTreeItem("B", false);
    int lit = 0;
    for (HTREEITEM h : dlg.m_tree.VisibleItems())
        if (dlg.m_tree.GetItemState(h, TVIS_SELECTED)) {
            ++lit;
            EXPECT_EQ(dlg.m_tree.GetItemText(h), "B");
        }
    EXPECT_EQ(lit, 1);
}

}  // namespace
