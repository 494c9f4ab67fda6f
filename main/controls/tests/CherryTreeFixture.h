#pragma once
// A small dialog holding an owner-drawn tree (id 1299), configured the way
// the tool library's tree is, with what its parent heard.
#include <vector>

#include "main/controls/CherryTree.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace cherrytest {

using platform::Ctl;

constexpr int kTree = 1299;

inline const platform::DialogTemplate& TreeTemplate()
{
    static const platform::DialogTemplate t{9310,
                                            "Tree",
                                            {
                                                {kTree, Ctl::Tree, ""},
                                                {IDOK, Ctl::Button, "OK"},
                                            }};
    return t;
}

// A bitmap of one colour.
inline tessarin::TreeBitmap Solid(int w, int h, COLORREF c)
{
    auto p = std::make_shared<platform::Pixels>();
    p->width = w;
    p->height = h;
    p->rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->SetColour(x, y, c);
    return p;
}

struct Heard {
    UINT code;
    HTREEITEM item;  // itemNew, else itemOld
    CPoint drag;
};

class TreeDlg : public CDialog {
public:
    TreeDlg() : CDialog(TreeTemplate()) {}
    CCherryTree m_Tree;
    std::vector<Heard> m_heard;
    bool m_vetoSelChanging = false;

    std::vector<UINT> Codes() const
    {
        std::vector<UINT> out;
        for (const Heard& h : m_heard) out.push_back(h.code);
        return out;
    }
    int Count(UINT code) const
    {
        int n = 0;
        for (const Heard& h : m_heard) n += h.code == code;
        return n;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kTree, m_Tree); }
    void Log(NMHDR* hdr, LRESULT* result)
    {
        Heard h{hdr->code, 0, CPoint()};
        if (hdr->code != NM_CLICK && hdr->code != NM_RCLICK) {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
            h.item = nm->itemNew ? nm->itemNew : nm->itemOld;
            h.drag = CPoint(nm->ptDrag.x, nm->ptDrag.y);
        }
        m_heard.push_back(h);
        *result = hdr->code == TVN_SELCHANGING && m_vetoSelChanging ? 1 : 0;
    }
    void OnClickTree(NMHDR* hdr, LRESULT* result)
    {
        // A click names its item when it has one; a bare one does not.
        m_heard.push_back({hdr->code, 0, CPoint()});
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// One test file of each program includes this: the map is defined here.
BEGIN_MESSAGE_MAP(TreeDlg, CDialog)
ON_NOTIFY(TVN_SELCHANGING, kTree, &TreeDlg::Log)
ON_NOTIFY(TVN_SELCHANGED, kTree, &TreeDlg::Log)
ON_NOTIFY(TVN_ITEMEXPANDING, kTree, &TreeDlg::Log)
ON_NOTIFY(TVN_BEGINDRAG, kTree, &TreeDlg::Log)
ON_NOTIFY(TVN_BEGINRDRAG, kTree, &TreeDlg::Log)
ON_NOTIFY(NM_CLICK, kTree, &TreeDlg::OnClickTree)
ON_NOTIFY(NM_RCLICK, kTree, &TreeDlg::OnClickTree)
END_MESSAGE_MAP()

// What the tool library does to its tree: the font, indent, styles, colours,
// bitmaps and single selection, then category rows (data 999) with tools.
struct ToolTree {
    HTREEITEM tools = 0, metric = 0, endMills = 0, ballMills = 0;
    HTREEITEM mill3 = 0, mill6 = 0, ball4 = 0;
};

inline ToolTree ConfigureLikeToolBox(CCherryTree& tree, CFont& font)
{
    font.CreatePointFont(90, "Book Antiqua");
    tree.SetTreeFont(&font);
    tree.SetIndent(20);
    tree.ModifyStyle(0, 0x30027);
    tree.SetBkColor(0xA0A0A0);
    tree.LoadStateBitmaps(374, 373);
    tree.EnableMultiSelect(false);
    tree.DeleteAllItems();
    tree.SetDefaultIndent(20);
    ToolTree t;
    auto category = [&](const char* name, HTREEITEM parent) {
        HTREEITEM h = tree.InsertItem(name, parent);
        tree.SetItemData(h, CCherryTree::kCategoryData);
        return h;
    };
    t.tools = category("Tools", TVI_ROOT);
    tree.SetItemColor(t.tools, 0);
    t.metric = category("Metric", t.tools);
    t.endMills = category("EndMills", t.metric);
    t.ballMills = category("BallMills", t.metric);
    t.mill3 = tree.InsertItem("3mm End Mill", t.endMills);
    tree.SetItemData(t.mill3, 0);
    t.mill6 = tree.InsertItem("6mm End Mill", t.endMills);
    tree.SetItemData(t.mill6, 1);
    t.ball4 = tree.InsertItem("4mm Ball", t.ballMills);
    tree.SetItemData(t.ball4, 2);
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextItemInOrder(h))
        if (tree.GetItemData(h) == CCherryTree::kCategoryData) tree.Expand(h, TVE_EXPAND);
    return t;
}

}  // namespace cherrytest
