#pragma once
// The project tree inside a headless frame: objects put straight into the
// document's database, the view's messages and hint line recorded, a host
// that records the overlay's info objects, and the tree written out as text.
#include <string>
#include <vector>

#include "main/frame/ProjectPane.h"
#include "main/frame/tests/FrameCommandsFixture.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "main/panes/PropsServices.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/UserInput.h"

namespace treetest {

using RecordingHost = tessarin::testing::RecordingModuleHost;

class ProjectTree : public frametest::FrameCommands {
protected:
    void SetUp() override
    {
        FrameCommands::SetUp();
        Frame();
        doc->OnNewDocument();
        host.database = &doc->m_Database;
        oldHost = tessarin::SetModuleHost(&host);
        auto& p = tessarin::GetPropsServices();
        savedMessage = p.showMessage;
        savedHint = p.setHint;
        p.showMessage = [this](const CString& t) { messages.push_back(t.GetString()); };
        p.setHint = [this](const CString& t) { hint = t.GetString(); };
        tessarin::View() = {};
    }
    void TearDown() override
    {
        auto& p = tessarin::GetPropsServices();
        p.showMessage = savedMessage;
        p.setHint = savedHint;
        tessarin::SetModuleHost(oldHost);
        tessarin::View() = {};
        platform::Manual().RunPending();
        FrameCommands::TearDown();
    }

public:
    CProjectPane& Pane() { return frame->m_wndLeftPane.m_wndProjectPane; }
    CViewTree& Tree() { return Pane().m_wndFileView; }
    C3DDatabase& Db() { return doc->m_Database; }

    // An object with a mesh of `vertices` points and as many triangles.
    C3DObject* Add(const char* name, int type, int shaftId = -1, int vertices = 3)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_ShaftId = shaftId;
        o->m_Vertices.SetSize(vertices);
        o->m_Indices.SetSize(vertices * 3);
        Db().m_Objects.Add(o);
        return o;
    }

    // The tree as lines: two blanks per level, the text, then "!" when bold,
    // "+" when expanded, "*" when selected.
    std::vector<std::string> Dump()
    {
        std::vector<std::string> out;
        CViewTree& t = Tree();
        for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextTreeItem(h, CViewTree::kTreeOrder)) {
            int depth = 0;
            for (HTREEITEM p = t.GetParentItem(h); p; p = t.GetParentItem(p)) ++depth;
            std::string line(static_cast<size_t>(depth) * 2, ' ');
            line += t.GetItemText(h).GetString();
            if (t.GetItemState(h, TVIS_BOLD)) line += " !";
            if (t.GetItemState(h, TVIS_EXPANDED)) line += " +";
            if (t.GetItemState(h, TVIS_SELECTED)) line += " *";
            out.push_back(line);
        }
        return out;
    }
    HTREEITEM Find(const char* text)
    {
        CViewTree& t = Tree();
        for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextTreeItem(h, CViewTree::kTreeOrder))
            if (t.GetItemText(h) == text) return h;
        return 0;
    }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> out;
        CViewTree& t = Tree();
        for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextTreeItem(h, CViewTree::kTreeOrder))
            if (t.IsSelected(h)) out.push_back(t.GetItemText(h).GetString());
        return out;
    }
    // A click on an item's zone with the keys held: button down, then up.
    void Click(HTREEITEM item, UINT keys = 0, UINT zone = TVHT_ONITEMLABEL)
    {
        platform::UserTreeMouse(Pane(), kProjectTreeId, WM_LBUTTONDOWN, item, zone, keys);
        platform::UserTreeMouse(Pane(), kProjectTreeId, WM_LBUTTONUP, item, zone, keys);
    }
    void Key(UINT vk, UINT keys = 0) { platform::UserKey(Pane(), kProjectTreeId, vk, keys); }

    RecordingHost host;
    tessarin::ModuleHost* oldHost = nullptr;
    std::vector<std::string> messages;
    std::string hint;
    std::function<void(const CString&)> savedMessage, savedHint;
};

}  // namespace treetest
