/*
 * Drives the project pane against the global mechanism and lets a test read back rows, flags and
 * prompts. Parts and shafts are appended to g_Mechanism's lists, FillTree turns them into rows,
 * and mouse messages reach the dialog at the points where those rows lie. TreeServices passes
 * refills and added parts back to the dialog through g_pTreeDlg, closing the loop from engine to
 * tree. SetUp has to run before parts are added, because it clears the shared lists and creates
 * the dialog.
 */
#pragma once
// The project pane without a display: parts and shafts put straight into the
// engine's lists, the services answering for the tree as the program's do,
// the mouse sent to the rows where they lie, menus and prompts scripted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "older/app/DialogSeam.h"
#include "older/app/TreeCtrlDlg.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/PlateSettings.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Menu.h"

namespace treetest {

struct TreeServices : RecordingServices {
    void RefillTree() override
    {
        RecordingServices::RefillTree();
        // The pointer is tested because the engine may ask for a refill while no dialog exists;
        // the call is still recorded by then.
        if (g_pTreeDlg) g_pTreeDlg->FillTree();
    }
    bool AddTreePart(GearSolid& part) override
    {
        // With no dialog there is no tree to refuse the part, so it counts as accepted.
        return g_pTreeDlg ? g_pTreeDlg->AddPart(part) : true;
    }
    bool IsAwaitingPick() override { return awaiting; }
    void LookAlongAxis(const GLPoint& axis, bool fromSide) override
    {
        calls.push_back(fromSide ? "look side" : "look along");
        lookedAlong = axis;
    }
    void StepMechanism(double angle) override { calls.push_back("step " + std::to_string(angle)); }
    bool awaiting = false;
    GLPoint lookedAlong;
};

class ProjectTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Plates, mechanism and shaft counter are globals that outlive a test, so leftovers would
        // shift the indices and shaft numbers the tests spell out.
        tessarina::Plates() = {};
        g_Mechanism.Clear();
        g_nextShaftNumber = 1;
        saved = tessarina::Dialogs();
        platform::ClearPopupScripts();
        ASSERT_TRUE(dlg.Create(nullptr));
    }
    void TearDown() override
    {
        platform::ClearPopupScripts();
        // Tests put lambdas that capture their own locals into the dialog entries; restoring the
        // saved set drops them once those locals are gone.
        tessarina::Dialogs() = saved;
        g_Mechanism.Clear();
        tessarina::Plates() = {};
    }

    GearSolid* AddShaft(int number, double x = 0, double y = 0)
    {
        auto* s = new GearSolid;
        s->m_kind = 4;
        s->m_name.Format("Shaft -%d", number);
        s->m_profile.m_shaftNumber = number;
        s->m_position = GLPoint(x, y, 0, 0);
        s->m_shaftDiameter = 6;
        s->m_newShaft = true;
        g_Mechanism.m_shafts.Add(s);
        // Keeps the counter above the highest number used: adding shafts 1 and 2 leaves 3, and
        // adding a lower number later changes nothing.
        if (number >= g_nextShaftNumber) g_nextShaftNumber = number + 1;
        return s;
    }
    GearSolid* AddGear(const char* name, int shaft, const char* master = "None", int kind = 0)
    {
        auto* p = new GearSolid;
        p->m_kind = kind;
        p->m_name = name;
        p->m_masterName = master;
        p->m_isMaster = CString(master) == "None";
        p->m_profile.m_shaftNumber = shaft;
        p->m_shaftDiameter = 6;
        // The shaft has to be added first for the part to take its position; otherwise the part
        // keeps the default one.
        if (GearSolid* s = FindShaftByNumber(shaft)) p->m_position = s->m_position;
        g_Mechanism.m_parts.Add(p);
        return p;
    }
    static GearSolid* FindShaftByNumber(int n)
    {
        CString name;
        name.Format("Shaft -%d", n);
        return FindSolidInList(name, g_Mechanism.m_shafts);
    }

    VividTree& Tree() { return dlg.m_tree; }
    // Walks the rows depth first and returns the first match, or 0. Of two rows reading "Bearing
    // OD 6.000" it finds the one under the upper shaft.
    HTREEITEM Find(const char* text)
    {
        for (HTREEITEM h = Tree().GetRootItem(); h;) {
            if (Tree().GetItemText(h) == text) return h;
            HTREEITEM next = Tree().GetChildItem(h);
            // With no child to enter, climbs until some ancestor has a next sibling; past the last
            // root u becomes 0 and the walk ends.
            for (HTREEITEM u = h; !next && u; u = Tree().GetParentItem(u))
                next = Tree().GetNextSiblingItem(u);
            h = next;
        }
        return 0;
    }
    // The tree as lines: two blanks a level, the text, "[ ]" for a cleared
    // box, "*" when highlighted, "#n" the image.
    std::vector<std::string> Dump()
    {
        std::vector<std::string> out;
        VividTree& t = Tree();
        for (HTREEITEM h = t.GetRootItem(); h;) {
            int depth = 0;
            for (HTREEITEM p = t.GetParentItem(h); p; p = t.GetParentItem(p)) ++depth;
            std::string line(static_cast<size_t>(depth) * 2, ' ');
            line += t.GetItemText(h).GetString();
            int image = 0, sel = 0;
            t.GetItemImage(h, image, sel);
            if (image) line += " #" + std::to_string(image);
            if (!t.IsChecked(h)) line += " [ ]";
            if (t.GetItemState(h, TVIS_SELECTED)) line += " *";
            out.push_back(line);
            HTREEITEM next = t.GetChildItem(h);
            for (HTREEITEM u = h; !next && u; u = t.GetParentItem(u))
                next = t.GetNextSiblingItem(u);
            h = next;
        }
        return out;
    }
    void Mouse(UINT message, HTREEITEM item, UINT zone = TVHT_ONITEMLABEL)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(item);
        platform::UserTreeMouse(dlg, CTreeCtrlDlg::IDC_TREE, message, item, zone, 0,
                                Tree().ZonePoint(item, zone));
    }
    void Click(const char* text, UINT zone = TVHT_ONITEMLABEL)
    {
        Mouse(WM_LBUTTONDOWN, Find(text), zone);
        // Looks the text up again, so the release does not rely on a handle from before the press.
        Mouse(WM_LBUTTONUP, Find(text), zone);
    }
    // A right click on the item with the menu choosing a command (0 dismisses);
    // the ids the menu offered.
    std::vector<UINT> Menu(const char* text, UINT choose = 0)
    {
        platform::ClearPopupScripts();
        platform::ScriptPopupMenu(0, choose);
        Mouse(WM_RBUTTONDOWN, Find(text));
        std::vector<UINT> ids;
        if (!platform::PopupRequests().empty())
            for (const auto& i : platform::PopupRequests().back().items) {
                // Flattens one submenu level: the submenu's entries are listed, its own heading is
                // not.
                if (!i.items.empty())
                    for (const auto& j : i.items) ids.push_back(j.id);
                else
                    ids.push_back(i.id);
            }
        return ids;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (GearSolid* p : g_Mechanism.m_parts) out.push_back(p->m_name.GetString());
        return out;
    }

    TreeServices services;
    platform::ScriptedPrompts prompts;
    tessarina::DialogEntries saved;
    // Declared last, so it is destroyed before the services and prompts above it.
    CTreeCtrlDlg dlg;
};

}  // namespace treetest
