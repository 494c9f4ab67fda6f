/*
 * Keeps log lines in a single list control and offers a context menu on them. The lines live in
 * the control, so they exist only as long as the window: without one, AddString drops its line and
 * Lines gives an empty list. Menu choices come back through the message map, and hiding climbs the
 * parents to the pane and its frame.
 */
#include "main/frame/LogListBox.h"

#include "platform/core/Prompt.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"

namespace {
const platform::DialogTemplate& LogTemplate()
{
    static const platform::DialogTemplate t{
        0, "log", {{CLogListBox::kList, platform::Ctl::ListBox, "", "", 0, 0, false}}};
    return t;
}

// The log is a page of the module pane, so the screen test shows it.
const platform::TemplateRegistration kRegistration(LogTemplate(), platform::TemplateUse::Page);

const platform::MenuTemplate& LogMenu()
{
    static const platform::MenuTemplate m{IDR_LOG_POPUP,
                                          {{0,
                                            "Log",
                                            {{ID_EDIT_COPY, "&Copy", {}},
                                             {ID_EDIT_CLEAR, "&Clear", {}},
                                             {0, "", {}},
                                             {ID_HIDE_MODULE_PANE, "&Hide", {}}}}}};
    return m;
}

// Lines returns a reference, so the empty answer needs an object that outlasts the call.
const std::vector<CString>& NoLines()
{
    static const std::vector<CString> none;
    return none;
}

// Starts at the parent, not at wnd itself; null in gives null out.
CFrameWnd* OwningFrame(const CWnd* wnd)
{
    for (CWnd* w = wnd ? wnd->GetParent() : nullptr; w; w = w->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(w)) return f;
    return nullptr;
}
}  // namespace

BEGIN_MESSAGE_MAP(CLogListBox, CWnd)
ON_COMMAND(ID_EDIT_COPY, &CLogListBox::OnEditCopy)
ON_COMMAND(ID_EDIT_CLEAR, &CLogListBox::OnEditClear)
ON_COMMAND(ID_HIDE_MODULE_PANE, &CLogListBox::OnHide)
END_MESSAGE_MAP()

CLogListBox::CLogListBox()
{
    // The popup must be registered before OnContextMenu loads it by its id.
    platform::RegisterMenu(LogMenu());
    platform::RegisterTemplate(LogTemplate(), platform::TemplateUse::Page);
}

BOOL CLogListBox::Create(CWnd* parent, UINT id)
{
    return CreateFromTemplate(LogTemplate(), parent, id) ? TRUE : FALSE;
}

void CLogListBox::AddString(const CString& line)
{
    if (!IsWindow()) return;
    auto& list = Control(kList);
    list.items.push_back(line);
    // Each entry needs its data value, so both lists grow together.
    list.itemData.push_back(0);
    Changed(kList);
}

int CLogListBox::GetCount() const
{
    return static_cast<int>(Lines().size());
}

const std::vector<CString>& CLogListBox::Lines() const
{
    return IsWindow() ? Control(kList).items : NoLines();
}

void CLogListBox::OnContextMenu(CWnd*, CPoint screen)
{
    // Outside a frame there is no menu, but the list still takes the focus.
    if (OwningFrame(this)) {
        CMenu menu;
        if (menu.LoadMenu(IDR_LOG_POPUP))
            if (CMenu* popup = menu.GetSubMenu(0))
                popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    }
    SetFocus();
}

// Both only say what they would do; the lines stay.
void CLogListBox::OnEditCopy()
{
    AfxMessageBox("Copy output", MB_OK);
}

void CLogListBox::OnEditClear()
{
    AfxMessageBox("Clear output", MB_OK);
}

void CLogListBox::OnHide()
{
    CDockablePane* pane = nullptr;
    for (CWnd* w = GetParent(); w && !pane; w = w->GetParent())
        pane = dynamic_cast<CDockablePane*>(w);
    // Without a pane this gives null too, so one test below covers both.
    CFrameWnd* frame = OwningFrame(pane);
    if (!pane || !frame) return;
    frame->ShowPane(pane, FALSE, FALSE, FALSE);
    frame->SetFocus();
    // The layout is worked out after the pane is hidden, so its space can be given away.
    frame->RecalcLayout();
}
