/*
 * Builds and runs the main window around one active document. LoadFrame creates the window and
 * then OnCreate adds bars, panes and progress; a failure in either ends the start. Commands go to
 * the visible panes first and then to the frame's message map. Code outside the frame reaches it
 * through the functions InstallServices puts into PlumoServices, which look up g_pPlumoFrame on
 * each call. User toolbars are owned by m_userBars, read from the settings in OnCreate and written
 * back after customizing and on closing.
 */
#include "companion/frame/MainFrame.h"

#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/frame/CustomizeDlg.h"
#include "companion/frame/PlumoApp.h"
#include "companion/frame/PlumoResources.h"
#include "companion/frame/ToolBarIcons.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/RecentFileList.h"

// Set by the constructor, before the window itself exists, so a non-null pointer does not yet mean
// there is a window; code that needs one also asks IsWindow.
CMainFrame* g_pPlumoFrame = nullptr;

namespace {
constexpr const char* kWorkspace = "Workspace";
constexpr const char* kUserBars = "UserToolbars";
constexpr UINT kProgressId = 4;
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                ID_INDICATOR_SCRL};

// Reads the saved look and accepts it only inside one of the two id ranges. A number in the gap
// between them, or outside both, gives the Windows 7 look, so no unknown command id reaches the
// menu's radio mark.
UINT StoredLook()
{
    const int look = platform::SettingsStore::Current().GetInt(kWorkspace, "ApplicationLook",
                                                               ID_VIEW_APPLOOK_WINDOWS_7);
    const bool known = (look >= ID_VIEW_APPLOOK_WIN_2000 && look <= ID_VIEW_APPLOOK_VS_2008) ||
                       (look >= ID_VIEW_APPLOOK_OFF_2007_BLUE && look <= ID_VIEW_APPLOOK_WINDOWS_7);
    return known ? static_cast<UINT>(look) : ID_VIEW_APPLOOK_WINDOWS_7;
}
}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWndEx)
ON_MESSAGE(WM_SETMESSAGESTRING, &CMainFrame::OnSetMessageString)
ON_COMMAND(ID_VIEW_CUSTOMIZE, &CMainFrame::OnViewCustomize)
ON_COMMAND_RANGE(ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_WINDOWS_7,
                 &CMainFrame::OnApplicationLook)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_WINDOWS_7,
                           &CMainFrame::OnUpdateApplicationLook)
ON_COMMAND(ID_VIEW_TOOLBAR, &CMainFrame::OnViewToolBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CMainFrame::OnUpdateViewToolBar)
ON_COMMAND(ID_VIEW_TOOLS_PANE, &CMainFrame::OnViewPane)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLS_PANE, &CMainFrame::OnUpdateViewPane)
ON_COMMAND(ID_VIEW_PROPS_PANE, &CMainFrame::OnViewPane)
ON_UPDATE_COMMAND_UI(ID_VIEW_PROPS_PANE, &CMainFrame::OnUpdateViewPane)
ON_COMMAND(ID_OPTIONS, &CMainFrame::OnOptions)
ON_COMMAND(ID_APP_EXIT, &CMainFrame::OnAppExit)
ON_COMMAND_RANGE(kFirstUserToolBarId, kFirstUserToolBarId + kMaxUserToolBars - 1,
                 &CMainFrame::OnViewUserToolBar)
ON_UPDATE_COMMAND_UI_RANGE(kFirstUserToolBarId, kFirstUserToolBarId + kMaxUserToolBars - 1,
                           &CMainFrame::OnUpdateViewUserToolBar)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // The look is stored in the application here because OnCreate later takes it from there and
    // passes it to OnApplicationLook.
    if (CPlumoApp* app = CPlumoApp::Current()) app->m_nAppLook = StoredLook();
    g_pPlumoFrame = this;
    InstallServices();
}

CMainFrame::~CMainFrame()
{
    // The services go first, so that no caller can reach a frame that is being taken apart. The
    // global is cleared only if it still points here, which leaves a newer frame's pointer alone.
    RemoveServices();
    if (g_pPlumoFrame == this) g_pPlumoFrame = nullptr;
}

// Null when there is no active document or it is of another class; callers test for that.
CPlumoDoc* CMainFrame::Document() const
{
    return dynamic_cast<CPlumoDoc*>(GetActiveDocument());
}

BOOL CMainFrame::LoadFrame(CPlumoDoc* doc)
{
    if (!Create("Zarn")) {
        AfxMessageBox("MainFrame Failure");
        return FALSE;
    }
    // The document is attached before OnCreate, which asks it for the reason the link is off. When
    // OnCreate fails, the half-built window is destroyed here and the caller only sees FALSE.
    SetActiveDocument(doc);
    if (OnCreate() != 0) {
        DestroyWindow();
        return FALSE;
    }
    // User toolbars get the customize button too.
    for (CMFCToolBar* bar : UserToolBars())
        bar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, "Customize...");
    RefreshTitle();
    return TRUE;
}

// Returns 0 on success and -1 as soon as a bar or pane cannot be made; LoadFrame then destroys the
// window. The steps depend on each other: the user toolbars are loaded before they are docked, and
// the status bar exists before the progress bar is placed in it.
int CMainFrame::OnCreate()
{
    if (!m_wndMenuBar.Create(this, IDR_MAINFRAME)) return -1;
    SetMenuBar(&m_wndMenuBar);
    if (CPlumoApp* app = CPlumoApp::Current()) m_wndMenuBar.SetRecentFiles(app->RecentFiles());
    SetAccelerators(&zarn::MainAccelerators());

    if (!m_wndToolBar.Create(this, 128) || !m_wndToolBar.LoadToolBar(zarn::StandardToolBar(), TRUE))
        return -1;
    // Entries with id 0 are separators and get no text.
    for (int i = 0; i < m_wndToolBar.GetCount(); ++i)
        if (UINT id = m_wndToolBar.GetButton(i).id)
            m_wndToolBar.SetButtonText(i, zarn::CommandText(id));
    m_wndToolBar.SetWindowText("Standard");
    m_wndToolBar.EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, "Customize...");
    LoadUserToolBars();

    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    SetStatusBar(&m_wndStatusBar);

    EnableDocking(CBRS_ALIGN_ANY);
    AddToolBar(&m_wndToolBar);
    for (CMFCToolBar* bar : UserToolBars()) AddToolBar(bar);
    // These are plain pointers to members, in the order OnCmdMsg asks them: tools before
    // properties. OnDestroy empties the list.
    m_regCmdMsg.push_back(&m_wndToolsPane);
    m_regCmdMsg.push_back(&m_wndPropsPane);
    m_wndMenuBar.EnablePaneMenu(ID_VIEW_CUSTOMIZE, "Customize...", ID_VIEW_TOOLBAR);
    // The menu bar calls this whenever it needs the entries, so toolbars made or deleted later
    // show up without further work here.
    m_wndMenuBar.m_paneEntries = [this] { return PaneMenuEntries(); };

    const CRect rect(0, 0, 230, 400);
    if (!m_wndToolsPane.Create("Tools", this, rect, TRUE, ID_VIEW_TOOLS_PANE,
                               WS_CHILD | CBRS_LEFT) ||
        !m_wndPropsPane.Create(" Props", this, rect, TRUE, ID_VIEW_PROPS_PANE,
                               WS_CHILD | CBRS_LEFT))
        return -1;
    m_wndToolsPane.EnableDocking(CBRS_ALIGN_LEFT);
    m_wndPropsPane.EnableDocking(CBRS_ALIGN_LEFT);
    DockPane(&m_wndToolsPane);
    // From here on the properties are a tab inside the tools pane. Showing, hiding and testing
    // visibility all go through m_wndToolsPane.
    m_wndToolsPane.AttachToTabWnd(&m_wndPropsPane, &m_wndPropsPane.m_wndPropsDlg);
    ShowPane(&m_wndToolsPane, TRUE, FALSE, TRUE);

    if (CPlumoApp* app = CPlumoApp::Current()) OnApplicationLook(app->m_nAppLook);
    if (m_UserImages.Empty()) {
        // Buttons of the user toolbars take their pictures from here when present.
        const CString path = platform::JoinPath(g_PlumoWorkFolder, "UserImages.bmp");
        // The picture is read into a local first, so a failed load leaves m_UserImages empty and
        // ButtonImage falls back to the commands' own icons.
        platform::Image img;
        CString why;
        if (platform::FileExists(path)) {
            if (platform::LoadImage(path, img, 3, why)) m_UserImages = img;
            else AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    ShowPane(&m_wndToolsPane, TRUE, FALSE, TRUE);
    // The palette is in front, the properties behind it.
    m_wndToolsPane.m_wndTabs.SetActiveTab(0);
    SetProgress(0, 0);
    ShowProgress(TRUE);
    // The idle prompt after the bar's making, which empties the pane.
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    // This comes after the idle prompt on purpose, since the prompt writes to the same pane and
    // would replace the reason.
    if (CPlumoDoc* doc = Document(); doc && !doc->m_SharedMem.LinkOffReason().IsEmpty())
        m_wndStatusBar.SetPaneText(0, doc->m_SharedMem.LinkOffReason());
    return 0;
}

// Only a pane that has a window and is visible gets a chance at the command. The first to handle
// it ends the search; otherwise the frame's own routing takes over.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    for (CDockablePane* pane : m_regCmdMsg)
        if (pane->IsWindow() && pane->IsVisible() &&
            pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return CFrameWndEx::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Only the idle prompt is replaced by the program's name; other message ids keep the base class's
// handling.
LRESULT CMainFrame::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (wParam != AFX_IDS_IDLEMESSAGE) return CFrameWndEx::OnSetMessageString(wParam, lParam);
    m_wndStatusBar.SetPaneText(0, "Zarn");
    return 0;
}

// Makes the progress bar on first use; later calls return at once, so SetProgress, ShowProgress
// and StepProgress can each call it freely. It empties the first pane's text and starts hidden.
void CMainFrame::CreateProgress()
{
    if (m_bProgressCreated) return;
    m_wndStatusBar.SetPaneText(0, "");
    CRect r;
    m_wndStatusBar.GetItemRect(0, &r);
    r.left += 1;
    r.right -= 1;
    r.top += 5;
    r.bottom -= 5;
    // The bar begins a third of the way along and is half the pane wide. A pane from 0 to 300
    // shrinks to 1 to 299, so w is 298 and the bar runs from 99 to 248.
    const int w = r.Width();
    r.left = w / 3;
    r.right = r.left + w / 2;
    m_pProgress = m_wndStatusBar.CreateProgress(r, kProgressId);
    m_pProgress->SetRange32(0, 100);
    m_pProgress->SetStep(1);
    m_pProgress->Show(false);
    m_bProgressCreated = 1;
}

// The last position is kept in statics, shared by all calls for the life of the program. The first
// call records its own position as the last, so with range 0 it returns FALSE and draws nothing. A
// nonzero range always gets through, even at an unchanged position, which lets a new job start
// again at 0.
BOOL CMainFrame::SetProgress(int pos, int range)
{
    static bool s_first = true;
    static double s_last = 0.0;
    if (s_first) {
        s_first = false;
        s_last = pos;
    }
    // Repeated positions cost nothing: long loops call this on every step.
    if (pos == s_last && range == 0) return FALSE;
    s_last = pos;
    CreateProgress();
    // The whole range: a long conversion counts well past 65,535 steps.
    if (range != 0) m_pProgress->SetRange32(0, range);
    m_pProgress->SetPos(pos);
    m_pProgress->Invalidate();
    return TRUE;
}

void CMainFrame::ShowProgress(BOOL bShow)
{
    if (bShow) CreateProgress();
    // Hiding never creates the bar, so the pointer may still be null here.
    if (m_pProgress) m_pProgress->Show(bShow != FALSE);
}

void CMainFrame::StepProgress()
{
    CreateProgress();
    m_pProgress->StepIt();
}

// Also called by OnCreate with the look from StoredLook, so an unknown saved number is overwritten
// by its replacement at start-up.
void CMainFrame::OnApplicationLook(UINT id)
{
    // The toolkit draws with the desktop's theme: the choice is kept and
    // marked, and changes nothing on screen.
    if (CPlumoApp* app = CPlumoApp::Current()) app->m_nAppLook = id;
    RecalcLayout();
    platform::SettingsStore::Current().WriteInt(kWorkspace, "ApplicationLook",
                                                static_cast<int>(id));
}

void CMainFrame::OnUpdateApplicationLook(CCmdUI* pCmdUI)
{
    const CPlumoApp* app = CPlumoApp::Current();
    pCmdUI->SetRadio(app && app->m_nAppLook == pCmdUI->m_nID);
}

// Being in the frame's ToolBars list is what counts as shown; no separate flag is kept. Removing
// the bar from the list leaves the toolbar object alive, ready to be added again.
void CMainFrame::OnViewToolBar()
{
    const auto& bars = ToolBars();
    if (std::find(bars.begin(), bars.end(), &m_wndToolBar) != bars.end())
        RemoveToolBar(&m_wndToolBar);
    else
        AddToolBar(&m_wndToolBar);
}

void CMainFrame::OnUpdateViewToolBar(CCmdUI* pCmdUI)
{
    const auto& bars = ToolBars();
    pCmdUI->SetCheck(std::find(bars.begin(), bars.end(), &m_wndToolBar) != bars.end());
}

void CMainFrame::OnViewPane(UINT id)
{
    // Both panes live in the one docked window: either command shows or hides it.
    const BOOL show = !m_wndToolsPane.IsVisible();
    ShowPane(&m_wndToolsPane, show, FALSE, TRUE);
    // Tab 0 is the tools palette and tab 1 the properties. The id matters only when showing; a
    // hide ignores which command was used.
    if (show) m_wndToolsPane.m_wndTabs.SetActiveTab(id == ID_VIEW_PROPS_PANE ? 1 : 0);
}

void CMainFrame::OnUpdateViewPane(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndToolsPane.IsVisible());
}

void CMainFrame::OnOptions()
{
    RunViewOptionsDialog();
}

// The command range covers every possible user toolbar id, whether or not a bar has it, so callers
// must expect null.
CMFCToolBar* CMainFrame::FindUserToolBar(UINT id) const
{
    for (const UserBar& u : m_userBars)
        if (u.bar->GetID() == id) return u.bar.get();
    return nullptr;
}

void CMainFrame::OnViewUserToolBar(UINT id)
{
    CMFCToolBar* bar = FindUserToolBar(id);
    if (!bar) return;
    const auto& bars = ToolBars();
    if (std::find(bars.begin(), bars.end(), bar) != bars.end())
        RemoveToolBar(bar);
    else
        AddToolBar(bar);
}

void CMainFrame::OnUpdateViewUserToolBar(CCmdUI* pCmdUI)
{
    CMFCToolBar* bar = FindUserToolBar(pCmdUI->m_nID);
    const auto& bars = ToolBars();
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar && std::find(bars.begin(), bars.end(), bar) != bars.end());
}

// Returns an empty list until EnablePaneMenu has given the menu bar a customize id, and
// OnContextMenu then shows no menu. Id 0 marks the separator before the customize entry.
std::vector<platform::PopupItem> CMainFrame::PaneMenuEntries() const
{
    std::vector<platform::PopupItem> entries;
    const UINT customize = m_wndMenuBar.PaneMenuCustomizeId();
    if (!customize) return entries;
    auto add = [&entries](UINT id, const CString& text) {
        platform::PopupItem item;
        item.id = id;
        item.text = text;
        item.separator = id == 0;
        entries.push_back(item);
    };
    add(ID_VIEW_TOOLBAR, m_wndToolBar.GetWindowText());
    for (CMFCToolBar* bar : UserToolBars()) add(bar->GetID(), bar->GetWindowText());
    add(ID_VIEW_TOOLS_PANE, m_wndToolsPane.Caption());
    add(ID_VIEW_PROPS_PANE, m_wndPropsPane.Caption());
    add(0, CString());
    add(customize, m_wndMenuBar.PaneMenuCustomizeText());
    return entries;
}

void CMainFrame::OnContextMenu(CWnd*, CPoint screen)
{
    const std::vector<platform::PopupItem> entries = PaneMenuEntries();
    if (entries.empty()) return;
    CMenu menu;
    for (const platform::PopupItem& item : entries)
        menu.AppendMenu(item.separator ? MF_SEPARATOR : MF_STRING, item.id, item.text);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CMainFrame::OnAppExit()
{
    // Leaving by the menu goes through WM_CLOSE so that OnClose asks about unsaved work and saves
    // the toolbars, just as closing the window does.
    SendMessage(WM_CLOSE);
}

void CMainFrame::OnViewCustomize()
{
    CCustomizeDlg dlg(*this);
    dlg.DoModal();
    // Saved whatever way the dialog ended, because its result is not looked at.
    SaveUserToolBars();
}

// Gives an empty image for an index outside the bar. A user bar tries its tile of the user images
// first; if that is empty, the icon of the button's command is used, as on the standard bar.
platform::Image CMainFrame::ButtonImage(const CMFCToolBar& bar, int button, int size) const
{
    if (button < 0 || button >= bar.GetCount()) return platform::Image();
    const CMFCToolBar::Button& b = bar.GetButton(button);
    if (&bar != &m_wndToolBar) {
        platform::Image tile = zarn::UserImageTile(m_UserImages, b.image, size);
        if (!tile.Empty()) return tile;
    }
    return zarn::ToolBarIcon(b.id, size);
}

void CMainFrame::OnClose()
{
    CPlumoDoc* doc = Document();
    // A refused save question stops the close before anything has been stored or changed.
    if (doc && !doc->SaveModified()) return;
    SaveUserToolBars();
    // The question has been answered by now, so the modified mark is dropped before the base class
    // closes the window.
    if (doc) doc->SetModifiedFlag(FALSE);
    CFrameWndEx::OnClose();
}

void CMainFrame::OnDestroy()
{
    m_regCmdMsg.clear();
    CFrameWndEx::OnDestroy();
}

CString CMainFrame::FrameTitle() const
{
    CPlumoDoc* doc = Document();
    return doc ? doc->GetTitle() + " - Zarn" : CString("Zarn");
}

void CMainFrame::RefreshTitle()
{
    const CString t = FrameTitle();
    // Callers may refresh as often as they like; an unchanged title costs no new layout.
    if (t == Title()) return;
    m_title = t;
    RecalcLayout();
}

// Returns null once kMaxUserToolBars exist. The frame owns the new bar and the caller gets a plain
// pointer, good until DeleteUserToolBar.
CMFCToolBar* CMainFrame::CreateUserToolBar(const char* name)
{
    if (static_cast<int>(m_userBars.size()) >= kMaxUserToolBars) return nullptr;
    // Takes the lowest free id: with bars at offsets 0 and 2 from the first id, the new one gets
    // offset 1. Since fewer than the maximum exist here, a free id is always found inside the
    // range the message map handles.
    UINT id = kFirstUserToolBarId;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const UserBar& u : m_userBars) taken |= u.bar->GetID() == id;
        if (!taken) break;
    }
    auto bar = std::make_unique<CMFCToolBar>();
    bar->Create(this, id);
    bar->SetWindowText(name);
    bar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, "Customize...");
    CMFCToolBar* made = bar.get();
    m_userBars.push_back({CString(name), std::move(bar)});
    if (IsWindow()) AddToolBar(made);
    return made;
}

BOOL CMainFrame::DeleteUserToolBar(CMFCToolBar* bar)
{
    for (auto it = m_userBars.begin(); it != m_userBars.end(); ++it)
        if (it->bar.get() == bar) {
            // The frame must let go of the bar before erase destroys it; afterwards the caller's
            // pointer is dead.
            RemoveToolBar(bar);
            m_userBars.erase(it);
            return TRUE;
        }
    return FALSE;
}

// The pointers are borrowed from m_userBars. Fetch the list again after a bar has been deleted.
std::vector<CMFCToolBar*> CMainFrame::UserToolBars() const
{
    std::vector<CMFCToolBar*> out;
    for (const UserBar& u : m_userBars) out.push_back(u.bar.get());
    return out;
}

void CMainFrame::SaveUserToolBars() const
{
    auto& store = platform::SettingsStore::Current();
    // The whole section is cleared first, otherwise NameN and ButtonsN entries of deleted bars
    // would stay behind.
    store.DeleteSection(kUserBars);
    store.WriteInt(kUserBars, "Count", static_cast<int>(m_userBars.size()));
    for (size_t i = 0; i < m_userBars.size(); ++i) {
        CString entry, buttons;
        entry.Format("Name%d", static_cast<int>(i));
        store.WriteString(kUserBars, entry, m_userBars[i].bar->GetWindowText());
        // The button ids are joined with commas, separators as 0, for example "12,0,57".
        // LoadUserToolBars reads this form.
        for (int b = 0; b < m_userBars[i].bar->GetCount(); ++b) {
            CString one;
            one.Format("%s%u", b ? "," : "", m_userBars[i].bar->GetButton(b).id);
            buttons += one;
        }
        entry.Format("Buttons%d", static_cast<int>(i));
        store.WriteString(kUserBars, entry, buttons);
    }
}

void CMainFrame::LoadUserToolBars()
{
    const auto& store = platform::SettingsStore::Current();
    // A larger stored count is cut to the maximum, and a zero or negative one loads nothing.
    const int count = std::min(store.GetInt(kUserBars, "Count", 0), kMaxUserToolBars);
    // The image number runs on across all the bars and also advances for separators and left-out
    // commands, so a button's tile follows its place in the stored lists.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        CString entry;
        entry.Format("Name%d", i);
        CMFCToolBar* bar = CreateUserToolBar(store.GetString(kUserBars, entry, "Custom"));
        if (!bar) break;
        entry.Format("Buttons%d", i);
        const std::string list = store.GetString(kUserBars, entry, "").str();
        // For "12,0,57" the passes start at 0, 3 and 5 and give 12, 0 and 57; the last finds no
        // comma and uses the length, 7, which sets the position to 8 and ends the loop. Text
        // without digits reads as 0, a separator.
        for (size_t at = 0; at < list.size();) {
            size_t end = list.find(',', at);
            if (end == std::string::npos) end = list.size();
            const UINT id =
                static_cast<UINT>(std::strtoul(list.substr(at, end - at).c_str(), nullptr, 10));
            CMFCToolBar::Button b;
            b.id = id;
            b.text = zarn::CommandText(id);
            b.image = image++;
            // A stored command the program no longer has is left out.
            if (id == 0 || !b.text.IsEmpty()) bar->InsertButton(b);
            at = end + 1;
        }
    }
}

// The functions capture nothing and test g_pPlumoFrame when called, so a call without a frame does
// nothing. The title and tool pane calls also need a window, since documents may call before it is
// created.
void CMainFrame::InstallServices()
{
    PlumoServices& s = GetPlumoServices();
    s.SetProgress = [](int pos, int range) {
        return g_pPlumoFrame ? static_cast<int>(g_pPlumoFrame->SetProgress(pos, range)) : 0;
    };
    s.StepProgress = [] {
        if (g_pPlumoFrame) g_pPlumoFrame->StepProgress();
    };
    s.RefreshTitle = [] {
        if (g_pPlumoFrame && g_pPlumoFrame->IsWindow()) g_pPlumoFrame->RefreshTitle();
    };
    s.ShowToolPane = [] {
        if (g_pPlumoFrame && g_pPlumoFrame->IsWindow())
            g_pPlumoFrame->ShowPane(&g_pPlumoFrame->m_wndToolsPane, TRUE, FALSE, TRUE);
    };
    s.RemoveMenuItem = [](UINT id) {
        if (g_pPlumoFrame) g_pPlumoFrame->m_wndMenuBar.RemoveItem(id);
    };
    m_bServices = true;
}

void CMainFrame::RemoveServices()
{
    // Only the slots filled by InstallServices are emptied; AddToRecentFiles belongs to the
    // application object.
    if (!m_bServices) return;
    PlumoServices& s = GetPlumoServices();
    s.SetProgress = nullptr;
    s.StepProgress = nullptr;
    s.RefreshTitle = nullptr;
    s.ShowToolPane = nullptr;
    s.RemoveMenuItem = nullptr;
    m_bServices = false;
}
