/*
 * Runs dialog windows whose controls are state records kept by the window. A control object, bound
 * by the dialog or made on demand, reads and writes its owner's record instead of holding text and
 * flags itself. The User... calls change the record, refresh the view and send notifications,
 * which a bound object's reflected handlers may take before the window's message map. One global
 * focus serves all windows and, like posted messages and timers, refers to a window through its
 * alive token, so a destroyed window is skipped. Handlers run inside these calls and may close the
 * window, hence the repeated m_hWnd checks.
 */
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/UserInput.h"

namespace platform {

namespace {
ViewFactory* g_factory = nullptr;

// The window is held through its alive token, so a destroyed one simply reads as no focus. An id
// of 0 means the window itself has the focus and none of its controls.
struct Focus {
    std::weak_ptr<CWnd*> window;
    int id = 0;
};
Focus g_focus;

// Counting starts at 1 because SetTimer reads a key of 0 as a slot not yet given one. The counter
// is shared, so timers of different windows get different keys.
std::atomic<std::uintptr_t> g_timerKeys{1};
// Guards the windows' alive tokens: other threads may post to a window.
std::mutex g_aliveMutex;

bool IsEditKind(Ctl k)
{
    return k == Ctl::Edit || k == Ctl::NumberEdit;
}

// The virtual key a typed character comes from.
UINT KeyOf(char c)
{
    // Both cases of a letter come from one key: 'a' and 'A' both give 0x41.
    if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return static_cast<UINT>(c);
    switch (c) {
        case '.':
            return VK_OEM_PERIOD;
        case '-':
            return VK_OEM_MINUS;
        case ',':
            return 0xBC;
        case '+':
            return 0xBB;
        default:
            return 0xDE;  // other punctuation
    }
}

// 0 means the kind has no focus command code; FocusNotify then tries the WM_NOTIFY codes that
// lists and trees use.
UINT FocusCode(Ctl kind, bool gained)
{
    switch (kind) {
        case Ctl::Edit:
        case Ctl::NumberEdit:
            return gained ? EN_SETFOCUS : EN_KILLFOCUS;
        case Ctl::ComboBox:
            return gained ? CBN_SETFOCUS : CBN_KILLFOCUS;
        case Ctl::ListBox:
            return gained ? LBN_SETFOCUS : LBN_KILLFOCUS;
        default:
            return 0;
    }
}
}  // namespace

ViewFactory* GetViewFactory()
{
    return g_factory;
}
// Hands back the former factory, so a caller can restore it later.
ViewFactory* SetViewFactory(ViewFactory* f)
{
    return std::exchange(g_factory, f);
}

CWnd* FocusWindow()
{
    auto p = g_focus.window.lock();
    return p ? *p : nullptr;
}

// 0 stands both for no focus at all and for a window that has the focus itself; FocusWindow tells
// the two apart.
int FocusControlId()
{
    return FocusWindow() ? g_focus.id : 0;
}

// The global focus changes before any notification goes out, so a handler that asks for the focus
// sees the new place. Each handler may move the focus again or close a window, which is why the
// later steps check once more.
void MoveFocus(CWnd* wnd, int controlId)
{
    if (wnd && !wnd->IsWindow()) return;
    CWnd* oldWnd = FocusWindow();
    int oldId = FocusControlId();
    if (oldWnd == wnd && oldId == controlId) return;
    // Copied before it is overwritten: this token later tells whether the old window survived its
    // own kill-focus handler, which the raw pointer cannot.
    std::weak_ptr<CWnd*> oldToken = g_focus.window;
    g_focus.window = wnd ? wnd->m_alive : std::weak_ptr<CWnd*>();
    g_focus.id = controlId;
    // Kill-focus of the old control, then of the old window when the focus
    // leaves it, then set-focus of the new window and of its control.
    if (oldWnd && oldId) oldWnd->FocusNotify(oldId, false);
    oldWnd = oldToken.lock() ? oldWnd : nullptr;
    if (oldWnd != wnd) {
        if (oldWnd) oldWnd->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd));
        if (wnd && wnd->IsWindow()) wnd->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(oldWnd));
    }
    // When a handler has moved the focus elsewhere meanwhile, the nested call has already notified
    // its own target, and this one must not announce a focus that is gone.
    if (wnd && controlId && FocusWindow() == wnd && g_focus.id == controlId) {
        wnd->FocusNotify(controlId, true);
        if (wnd->View()) wnd->View()->FocusControl(controlId);
    }
}

}  // namespace platform

using platform::ControlState;
using platform::Ctl;
using platform::FocusCode;
using platform::IsEditKind;
using platform::KeyOf;

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Derived parts are already destroyed here, so virtual calls made on the way reach only CWnd's
    // own versions.
    CWnd::DestroyWindow();
    if (m_pOwner) {
        // A bound control object going away before its dialog: unbind it.
        for (auto it = m_pOwner->m_bound.begin(); it != m_pOwner->m_bound.end();)
            it = it->second == this ? m_pOwner->m_bound.erase(it) : std::next(it);
    }
    // Bound objects belong to others and may live on; without this they would keep a pointer to a
    // dead dialog.
    for (auto& [id, c] : m_bound) c->m_pOwner = nullptr, c->m_hWnd = nullptr;
}

DWORD CWnd::GetStyle() const
{
    if (m_pOwner) {
        const auto& s = m_pOwner->Control(m_nID);
        DWORD st = s.spec.style | WS_CHILD;
        if (s.visible) st |= WS_VISIBLE;
        if (!s.enabled) st |= WS_DISABLED;
        return st;
    }
    return m_dwStyle;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add)
{
    if (m_pOwner) {
        auto& s = m_pOwner->Control(m_nID);
        // Removal comes first, so a bit named in both arguments ends up set.
        s.spec.style = (s.spec.style & ~remove) | add;
        m_pOwner->Changed(m_nID);
    } else {
        m_dwStyle = (m_dwStyle & ~remove) | add;
    }
    return TRUE;
}

bool CWnd::CreateFromTemplate(const platform::DialogTemplate& t, CWnd* parent, UINT id)
{
    if (m_hWnd) return false;
    // Only the address is kept, so the template has to live as long as the window uses it.
    m_template = &t;
    m_pParent = parent;
    m_nID = static_cast<int>(id);
    m_title = t.caption;
    ClearControls();
    // The id of the edit directly before the current control, or 0 when something else stands
    // there.
    int prevEdit = 0;
    for (auto& spec : t.controls) {
        auto s = std::make_unique<ControlState>();
        s->spec = spec;
        // For these four kinds the template's caption is not content, so they start empty; the
        // others show it as their text.
        s->text = (spec.kind == Ctl::Edit || spec.kind == Ctl::NumberEdit ||
                   spec.kind == Ctl::ComboBox || spec.kind == Ctl::ListBox)
                      ? CString()
                      : CString(spec.caption);
        s->enabled = (spec.style & WS_DISABLED) == 0;
        s->visible = !spec.hidden;
        platform::InitControlState(*s);
        // A spin that names no buddy takes the edit directly before it. In the order edit, label,
        // spin the label resets prevEdit to 0 and the spin stays without one.
        if (spec.kind == Ctl::Spin) s->buddy = spec.buddy ? spec.buddy : prevEdit;
        prevEdit = IsEditKind(spec.kind) ? spec.id : 0;
        m_controls.push_back(std::move(s));
    }
    {
        std::lock_guard<std::mutex> lock(platform::g_aliveMutex);
        // Each creation makes a new token, so messages and timers left from an earlier life of the
        // same object stay void.
        m_alive = std::make_shared<CWnd*>(this);
    }
    m_hWnd = this;
    // Objects still bound from an earlier creation come alive again with the window.
    for (auto& [cid, c] : m_bound) c->m_hWnd = c;
    for (auto& [cid, c] : m_proxies) c->m_hWnd = c.get();
    // The view comes last, when the records, the token and the handles it may ask for are in
    // place.
    if (auto* f = platform::GetViewFactory()) f->CreateView(*this);
    return true;
}

void CWnd::ClearControls()
{
    m_controls.clear();
    // Pointers that GetDlgItem gave out for unbound controls end here.
    m_proxies.clear();
}

BOOL CWnd::DestroyWindow()
{
    if (m_pOwner) return FALSE;  // a control dies with its dialog
    // A second call does nothing, so the destructor may follow an explicit DestroyWindow.
    if (!m_hWnd) return FALSE;
    // Runs while the controls, view and timers still exist, so a handler can still read the
    // dialog.
    OnDestroy();
    for (auto& [id, key] : m_timers) platform::CurrentLoop().StopTimer(key);
    m_timers.clear();
    // The focus is dropped without kill-focus messages, as the window is already on its way out.
    if (platform::FocusWindow() == this) platform::g_focus = {};
    m_view.reset();
    {
        std::lock_guard<std::mutex> lock(platform::g_aliveMutex);
        // From here on queued posts and timer ticks find an expired token and do nothing. The
        // control records themselves stay until the next creation clears them, so Control still
        // works on a closed dialog while GetDlgItem gives null.
        m_alive.reset();
    }
    m_hWnd = nullptr;
    m_visible = false;
    for (auto& [id, c] : m_bound) c->m_hWnd = nullptr;
    for (auto& [id, c] : m_proxies) c->m_hWnd = nullptr;
    return TRUE;
}

int CWnd::IndexOf(int id) const
{
    // Searches in template order, so of several controls with the same id the first one is found.
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i]->spec.id == id) return static_cast<int>(i);
    return -1;
}

bool CWnd::HasControl(int id) const
{
    return IndexOf(id) >= 0;
}

// Throws for an unknown id; call HasControl first wherever a control may be missing. The reference
// is valid only until ClearControls.
ControlState& CWnd::Control(int id)
{
    int i = IndexOf(id);
    if (i < 0) AfxThrowInvalidArgException();
    return *m_controls[static_cast<size_t>(i)];
}

const ControlState& CWnd::Control(int id) const
{
    return const_cast<CWnd*>(this)->Control(id);
}

std::vector<int> CWnd::ControlIds() const
{
    std::vector<int> ids;
    for (auto& c : m_controls) ids.push_back(c->spec.id);
    return ids;
}

CWnd* CWnd::BoundControl(int id) const
{
    auto it = m_bound.find(id);
    return it == m_bound.end() ? nullptr : it->second;
}

// Stores a pointer only: the caller keeps ownership of the object. From now on GetDlgItem returns
// it in place of a proxy, and notifications of the control are offered to its reflected handlers
// first. Binding the same pair again changes nothing.
void CWnd::BindControl(int id, CWnd& control)
{
    if (!HasControl(id)) AfxThrowInvalidArgException();
    if (control.m_pOwner == this && control.m_nID == id) return;
    control.m_pOwner = this;
    control.m_pParent = this;
    control.m_nID = id;
    // An object bound to a window that does not exist now gets its handle when CreateFromTemplate
    // runs.
    control.m_hWnd = m_hWnd ? &control : nullptr;
    m_bound[id] = &control;
}

void CWnd::SetView(std::unique_ptr<platform::WindowView> view)
{
    m_view = std::move(view);
    if (m_view) m_view->RefreshAll();
}

void CWnd::Changed(int id)
{
    if (m_view) m_view->Refresh(id);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    if (!m_hWnd || !HasControl(id)) return nullptr;
    if (CWnd* b = BoundControl(id)) return b;
    // A proxy is made at the first request and cached, so later calls give the same pointer until
    // the controls are cleared or an object is bound to the id.
    auto& p = m_proxies[id];
    if (!p) {
        p = platform::MakeControlObject(Control(id).spec.kind);
        p->m_pOwner = const_cast<CWnd*>(this);
        p->m_pParent = const_cast<CWnd*>(this);
        p->m_nID = id;
        p->m_hWnd = p.get();
    }
    return p.get();
}

// ---- text, enable, show ----

void CWnd::SetWindowText(const char* text)
{
    if (!m_pOwner) {
        m_title = text ? text : "";
        Changed(0);
        return;
    }
    auto& s = m_pOwner->Control(m_nID);
    s.text = text ? text : "";
    // The old selection could lie beyond the end of the new text, so the caret goes back to the
    // start.
    s.selStart = s.selEnd = 0;
    m_pOwner->Changed(m_nID);
    // A single-line edit reports every text change, also one made by code.
    if (IsEditKind(s.spec.kind) && !(s.spec.style & ES_MULTILINE))
        m_pOwner->NotifyCommand(m_nID, EN_CHANGE);
}

void CWnd::GetWindowText(CString& text) const
{
    text = GetWindowText();
}

CString CWnd::GetWindowText() const
{
    return m_pOwner ? m_pOwner->Control(m_nID).text : m_title;
}

int CWnd::GetWindowTextLength() const
{
    return GetWindowText().GetLength();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    bool was;
    if (m_pOwner) {
        auto& s = m_pOwner->Control(m_nID);
        was = s.enabled;
        s.enabled = enable != FALSE;
        if (was != s.enabled) m_pOwner->Changed(m_nID);
    } else {
        was = m_enabled;
        m_enabled = enable != FALSE;
    }
    return was ? FALSE : TRUE;  // nonzero when it was disabled
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pOwner ? m_pOwner->Control(m_nID).enabled : m_enabled;
}

// Returns whether the window was visible before, not whether the call worked.
BOOL CWnd::ShowWindow(int cmd)
{
    bool show = cmd != SW_HIDE;
    bool was;
    if (m_pOwner) {
        auto& s = m_pOwner->Control(m_nID);
        was = s.visible;
        s.visible = show;
        m_pOwner->Changed(m_nID);
    } else {
        was = m_visible;
        m_visible = show;
        if (m_view) m_view->Show(show);
    }
    return was ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    // A control counts as visible only when its own flag and its whole chain of windows say so;
    // the flag alone is not changed by hiding the dialog.
    if (m_pOwner) return m_pOwner->Control(m_nID).visible && m_pOwner->IsWindowVisible();
    if (!m_hWnd || !m_visible) return FALSE;
    // A parent that is no longer a window does not hide its child.
    return m_pParent && m_pParent->IsWindow() ? m_pParent->IsWindowVisible() : TRUE;
}

void CWnd::Invalidate(BOOL)
{
    if (m_pOwner)
        m_pOwner->Changed(m_nID);
    else if (m_view)
        m_view->RefreshAll();
}

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (m_pOwner)
        platform::MoveFocus(m_pOwner, m_nID);
    else
        platform::MoveFocus(this, 0);
    return old;
}

CWnd* CWnd::GetFocus()
{
    CWnd* w = platform::FocusWindow();
    if (!w) return nullptr;
    int id = platform::FocusControlId();
    return id ? w->GetDlgItem(id) : w;
}

// ---- controls by id ----

void CWnd::SetDlgItemText(int id, const char* text)
{
    if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

UINT CWnd::GetDlgItemText(int id, CString& text) const
{
    CWnd* c = GetDlgItem(id);
    // A missing control gives an empty text and a length of 0, just as an empty one does.
    text = c ? c->GetWindowText() : CString();
    return static_cast<UINT>(text.GetLength());
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    CString t;
    if (isSigned)
        t.Format("%d", static_cast<int>(value));
    else
        t.Format("%u", value);
    SetDlgItemText(id, t);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    CString t;
    GetDlgItemText(id, t);
    t.Trim();
    char* end = nullptr;
    long long v = std::strtoll(t.GetString(), &end, 10);
    // The whole trimmed text must be a number: " 42 " gives 42, "12a" fails because parsing stops
    // at the 'a', and "-5" fails unless isSigned is set. A failure returns 0, so only translated
    // tells it from a real 0.
    bool ok = !t.IsEmpty() && end && *end == '\0' && (isSigned || v >= 0);
    if (translated) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (!HasControl(id)) return;
    Control(id).check = static_cast<int>(check);
    // A change made by code refreshes the view but sends no BN_CLICKED, unlike UserClick.
    Changed(id);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return HasControl(id) ? static_cast<UINT>(Control(id).check) : 0;
}

// Works on the id range alone and does not look at the kind of control, so the range must hold
// nothing but the radios. A checkId outside the range clears them all.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (auto& c : m_controls) {
        int id = c->spec.id;
        if (id < firstId || id > lastId) continue;
        c->check = id == checkId ? 1 : 0;
        Changed(id);
    }
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    // Goes by ascending id, not by template order; the first checked control wins and 0 means none
    // is checked.
    for (int id = firstId; id <= lastId; ++id)
        if (HasControl(id) && Control(id).check) return id;
    return 0;
}

// Walks back to the radio that carries WS_GROUP or has no radio before it. With radios at 3, 4 and
// 5 and WS_GROUP on 3, an index of 5 gives 3.
int CWnd::RadioGroupStart(int index) const
{
    int i = index;
    while (i > 0 && !(m_controls[static_cast<size_t>(i)]->spec.style & WS_GROUP) &&
           m_controls[static_cast<size_t>(i - 1)]->spec.kind == Ctl::Radio)
        --i;
    return i;
}

// Returns the index one past the group's last radio. In a group at 3, 4 and 5 any of the three
// gives 6, so a loop runs from the start up to but not including it.
int CWnd::RadioGroupEnd(int index) const
{
    size_t i = static_cast<size_t>(index) + 1;
    while (i < m_controls.size() && m_controls[i]->spec.kind == Ctl::Radio &&
           !(m_controls[i]->spec.style & WS_GROUP))
        ++i;
    return static_cast<int>(i);
}

// ---- messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::weak_ptr<CWnd*> token;
    {
        std::lock_guard<std::mutex> lock(platform::g_aliveMutex);
        // Without a token the window is not created or already destroyed, and the message is
        // refused.
        if (!m_alive) return FALSE;
        token = m_alive;
    }
    // The queue holds only a weak token, so a message whose window dies before its turn is
    // dropped.
    platform::CurrentLoop().Post([token, message, wParam, lParam] {
        if (auto p = token.lock()) (*p)->SendMessage(message, wParam, lParam);
    });
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*)
{
    // A control's timer runs on its window; its ticks come to the control object.
    CWnd* owner = StateOwner();
    if (!owner->m_alive) return 0;
    const int id = m_pOwner ? m_nID : 0;
    // A control's timers share the window's map, so the control id goes into the upper half to
    // keep them apart: event 1 of control 5 gets slot 0x600000001, while event 1 of the window
    // itself is just 1.
    const UINT_PTR slot = m_pOwner ? ((static_cast<UINT_PTR>(id) + 1) << 32) | nIDEvent : nIDEvent;
    auto& key = owner->m_timers[slot];
    // Setting a timer again finds its slot filled and passes the loop the same key.
    if (!key) key = platform::g_timerKeys++;
    std::weak_ptr<CWnd*> token = owner->m_alive;
    // Captures the control's id, not its object, which may be replaced or freed between ticks; the
    // object is looked up at each tick.
    platform::CurrentLoop().StartTimer(key, nElapse, [token, id, nIDEvent] {
        auto p = token.lock();
        if (!p) return;
        CWnd* w = *p;
        if (!id)
            w->SendMessage(WM_TIMER, nIDEvent, 0);
        else if (w->HasControl(id))
            w->GetDlgItem(id)->SendMessage(WM_TIMER, nIDEvent, 0);
    });
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    CWnd* owner = StateOwner();
    // Must be built exactly as in SetTimer, or the timer is not found.
    const UINT_PTR slot =
        m_pOwner ? ((static_cast<UINT_PTR>(m_nID) + 1) << 32) | nIDEvent : nIDEvent;
    auto it = owner->m_timers.find(slot);
    if (it == owner->m_timers.end()) return FALSE;
    platform::CurrentLoop().StopTimer(it->second);
    owner->m_timers.erase(it);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    platform::MapCall call;
    call.wParam = wParam;
    call.lParam = lParam;
    // A message map entry comes first; the virtual handlers below run only when no entry took the
    // message.
    if (DispatchEntry(platform::MapKind::Message, message, 0, call, false)) return call.lresult;
    switch (message) {
        case WM_COMMAND:
            return OnCommand(wParam, lParam);
        case WM_NOTIFY: {
            LRESULT result = 0;
            OnNotify(wParam, lParam, &result);
            return result;
        }
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_SETFOCUS:
            OnSetFocus(reinterpret_cast<CWnd*>(wParam));
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(reinterpret_cast<CWnd*>(wParam));
            return 0;
        case WM_HSCROLL:
            OnHScroll(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)),
                      reinterpret_cast<CWnd*>(lParam));
            return 0;
        case WM_VSCROLL:
            OnVScroll(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)),
                      reinterpret_cast<CWnd*>(lParam));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_CONTEXTMENU: {
            // Each half is widened as a signed 16-bit number, because screen points left of or
            // above the main monitor are negative: 0xFFF6 becomes -10 and not 65526.
            const auto packed = static_cast<DWORD>(lParam);
            OnContextMenu(reinterpret_cast<CWnd*>(wParam),
                          CPoint(static_cast<std::int16_t>(LOWORD(packed)),
                                 static_cast<std::int16_t>(HIWORD(packed))));
            return 0;
        }
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    UINT id = LOWORD(static_cast<DWORD>(wParam));
    int code = HIWORD(static_cast<DWORD>(wParam));
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    platform::NotifyArgs args{hdr, pResult};
    // Code and WM_NOTIFY are packed into one number so that it cannot be taken for a command code:
    // NM_CLICK, which is -2, becomes 0x004EFFFE, while command codes have a high word of 0.
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom),
                    static_cast<int>(MAKELONG(LOWORD(hdr->code), WM_NOTIFY)), &args, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Offers the command to the control object's own map. True means it was handled there and the
// window is not told.
bool CWnd::ReflectCommand(UINT code)
{
    platform::MapCall call;
    return DispatchEntry(platform::MapKind::ReflectCommand, code, static_cast<UINT>(m_nID), call,
                         false);
}

bool CWnd::ReflectNotify(NMHDR& hdr, LRESULT* result)
{
    platform::MapCall call;
    call.nmhdr = &hdr;
    call.result = result;
    return DispatchEntry(platform::MapKind::ReflectNotify, hdr.code, static_cast<UINT>(m_nID), call,
                         false);
}

// The bound object may take the command first; otherwise it goes through the window's WM_COMMAND
// path, where OnCommand unpacks it again. Nothing is sent once the window is destroyed.
void CWnd::NotifyCommand(int id, UINT code)
{
    if (!m_hWnd) return;
    if (CWnd* b = BoundControl(id); b && b->ReflectCommand(code)) return;
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(GetDlgItem(id)));
}

// The header is the first member of a larger structure in the caller, so a handler can cast it and
// write back through it; UserSpin reads iDelta afterwards for that reason. The returned value is
// the handler's result, 0 when no one set it.
LRESULT CWnd::NotifyParent(int id, NMHDR& hdr)
{
    if (!m_hWnd) return 0;
    hdr.hwndFrom = GetDlgItem(id);
    hdr.idFrom = static_cast<UINT_PTR>(id);
    LRESULT result = 0;
    if (CWnd* b = BoundControl(id); b && b->ReflectNotify(hdr, &result)) return result;
    platform::NotifyArgs args{&hdr, &result};
    OnCmdMsg(static_cast<UINT>(id), static_cast<int>(MAKELONG(LOWORD(hdr.code), WM_NOTIFY)), &args,
             nullptr);
    return result;
}

void CWnd::FocusNotify(int id, bool gained)
{
    if (!HasControl(id)) return;
    // Copied now, because the handlers below may remove the control.
    Ctl kind = Control(id).spec.kind;
    // A control its object draws paints its focus itself.
    if (platform::IsOwnerDrawn(*this, id)) {
        if (CWnd* b = BoundControl(id)) b->SendMessage(gained ? WM_SETFOCUS : WM_KILLFOCUS);
        // The object's focus handler may have closed the dialog.
        if (!m_hWnd || !HasControl(id)) return;
    }
    if (UINT code = FocusCode(kind, gained)) {
        NotifyCommand(id, code);
    } else if (kind == Ctl::ListCtrl || kind == Ctl::Tree) {
        NMHDR h;
        h.code = gained ? NM_SETFOCUS : NM_KILLFOCUS;
        NotifyParent(id, h);
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    for (auto& c : m_controls) {
        int id = c->spec.id;
        if (id <= 0) continue;
        // Carries the decisions of an update handler into the control's record and view, in
        // addition to what CCmdUI does with them.
        struct ControlCmdUI : CCmdUI {
            CWnd* wnd;
            void Enable(BOOL on) override
            {
                CCmdUI::Enable(on);
                wnd->EnableWindow(on);
            }
            void SetCheck(int check) override
            {
                CCmdUI::SetCheck(check);
                wnd->StateOwner()->CheckDlgButton(wnd->GetDlgCtrlID(), static_cast<UINT>(check));
            }
            void SetText(const char* text) override
            {
                CCmdUI::SetText(text);
                // Writes the record directly and not through SetWindowText, so refreshing an
                // edit's text does not send EN_CHANGE.
                auto& s = wnd->StateOwner()->Control(wnd->GetDlgCtrlID());
                s.text = text ? text : "";
                wnd->StateOwner()->Changed(wnd->GetDlgCtrlID());
            }
        } state;
        state.wnd = GetDlgItem(id);
        state.m_nID = static_cast<UINT>(id);
        // This window's own update handler decides first.
        platform::MapCall call;
        call.ui = &state;
        if (DispatchEntry(platform::MapKind::UpdateUI, CN_UPDATE_COMMAND_UI, state.m_nID, call,
                          false))
            continue;
        // Only push buttons go grey for want of a handler.
        bool disable = bDisableIfNoHndler && c->spec.kind == Ctl::Button;
        state.DoUpdate(pTarget, disable ? TRUE : FALSE);
    }
}

// ---- user input ----

void CWnd::UserFocus(int id)
{
    if (!HasControl(id) || !Control(id).enabled) return;
    auto& s = Control(id);
    if (IsEditKind(s.spec.kind)) {
        // As Tab does: the whole text selected.
        s.selStart = 0;
        s.selEnd = s.text.GetLength();
    }
    // The selection is set before the focus moves, so a focus handler may still change it.
    platform::MoveFocus(this, id);
}

void CWnd::UserType(int id, const CString& text)
{
    if (!HasControl(id) || !Control(id).enabled) return;
    // This selects the whole text of an edit, so the first character typed replaces what was
    // there.
    UserFocus(id);
    CWnd* ctl = GetDlgItem(id);
    // Every character passes both filters and sends its own change notification. A handler may
    // close the dialog in the middle, so m_hWnd is tested in each round.
    for (int i = 0; i < text.GetLength() && m_hWnd; ++i) {
        char ch = text[i];
        MSG msg{ctl, WM_KEYDOWN, KeyOf(ch), 0};
        if (ctl->PreTranslateMessage(&msg)) continue;  // the control swallowed the key
        if (PreTranslateMessage(&msg)) continue;
        // Looked up in each round, since the handler of the previous character may have changed
        // the text or the selection.
        auto& s = Control(id);
        if (s.spec.style & ES_READONLY) continue;
        // The caret may stand before the anchor, and code may have left either outside the text,
        // so both are ordered and clamped. With "abcd" and 1 to 3 selected, typing X gives "aXd"
        // and the caret at 2.
        int a = std::min(s.selStart, s.selEnd), b = std::max(s.selStart, s.selEnd);
        a = std::clamp(a, 0, s.text.GetLength());
        b = std::clamp(b, a, s.text.GetLength());
        s.text = s.text.Left(a) + CString(ch) + s.text.Mid(b);
        s.selStart = s.selEnd = a + 1;
        Changed(id);
        NotifyCommand(id, s.spec.kind == Ctl::ComboBox ? CBN_EDITCHANGE : EN_CHANGE);
    }
}

void CWnd::UserKey(int id, UINT vk)
{
    if (!HasControl(id) || !Control(id).enabled) return;
    CWnd* ctl = GetDlgItem(id);
    MSG msg{ctl, WM_KEYDOWN, vk, 0};
    if (ctl->PreTranslateMessage(&msg) || PreTranslateMessage(&msg)) return;
    if (vk != VK_UP && vk != VK_DOWN) return;
    for (auto& c : m_controls)
        if (c->spec.kind == Ctl::Spin && c->buddy == id && (c->spec.style & UDS_ARROWKEYS)) {
            // Only the first matching spin moves. The return right after it also matters because
            // the spin's handlers may change m_controls, which this loop is walking.
            UserSpin(c->spec.id, vk == VK_UP);
            return;
        }
}

void CWnd::UserSetText(int id, const CString& text)
{
    if (!HasControl(id)) return;
    auto& s = Control(id);
    // The text is replaced in one step with a single notification and no key filters, unlike
    // UserType; setting the same text again sends nothing.
    if (s.text == text) return;
    s.text = text;
    s.selStart = s.selEnd = text.GetLength();
    Changed(id);
    NotifyCommand(id, s.spec.kind == Ctl::ComboBox ? CBN_EDITCHANGE : EN_CHANGE);
}

void CWnd::UserContextMenu(int id, CPoint screen)
{
    // An id of 0 asks for the menu of the window itself.
    if (!m_hWnd || (id && !HasControl(id))) return;
    CWnd* target = id ? GetDlgItem(id) : this;
    // Each coordinate is cut to 16 bits, and WindowProc widens it again with its sign: -10 travels
    // as 0xFFF6.
    const DWORD packed = MAKELONG(static_cast<WORD>(static_cast<std::int16_t>(screen.x)),
                                  static_cast<WORD>(static_cast<std::int16_t>(screen.y)));
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), static_cast<LPARAM>(packed));
}

void CWnd::UserClick(int id)
{
    if (!HasControl(id) || !Control(id).enabled || !Control(id).visible) return;
    int index = IndexOf(id);
    Ctl kind = Control(id).spec.kind;
    if (kind == Ctl::Button || kind == Ctl::Check || kind == Ctl::Radio)
        platform::MoveFocus(this, id);
    // A focus handler may have closed the dialog.
    if (!m_hWnd) return;
    auto& s = Control(id);
    if (kind == Ctl::Check) {
        // The new state is stored before BN_CLICKED goes out, so the handler reads the state after
        // the click.
        s.check = s.check ? 0 : 1;
        Changed(id);
    } else if (kind == Ctl::Radio) {
        // Clears the other radios of the group and refreshes only those that change. The
        // notification below goes out for the clicked one alone, even if it was already checked.
        for (int i = RadioGroupStart(index), e = RadioGroupEnd(index); i < e; ++i) {
            auto& r = *m_controls[static_cast<size_t>(i)];
            int want = r.spec.id == id ? 1 : 0;
            if (r.check != want) {
                r.check = want;
                Changed(r.spec.id);
            }
        }
    } else if (kind == Ctl::ListCtrl || kind == Ctl::Tree || kind == Ctl::Custom) {
        NMHDR h;
        h.code = NM_CLICK;
        NotifyParent(id, h);
        return;
    } else if (kind != Ctl::Button) {
        return;
    }
    NotifyCommand(id, BN_CLICKED);
}

void CWnd::UserDoubleClick(int id)
{
    if (!HasControl(id) || !Control(id).enabled) return;
    auto& s = Control(id);
    switch (s.spec.kind) {
        case Ctl::Button:
        case Ctl::Check:
        case Ctl::Radio:
            NotifyCommand(id, BN_DOUBLECLICKED);
            break;
        case Ctl::ListBox:
            NotifyCommand(id, LBN_DBLCLK);
            break;
        case Ctl::ComboBox:
            NotifyCommand(id, CBN_DBLCLK);
            break;
        case Ctl::ListCtrl: {
            NMITEMACTIVATE nm;
            nm.hdr.code = NM_DBLCLK;
            // The row reported is the one selected now, so a test selects a row before it
            // double-clicks.
            nm.iItem = s.sel;
            NotifyParent(id, nm.hdr);
            break;
        }
        case Ctl::Tree:
        case Ctl::Custom: {
            NMHDR h;
            h.code = NM_DBLCLK;
            NotifyParent(id, h);
            break;
        }
        default:
            break;
    }
}

void CWnd::UserSelect(int id, int index)
{
    if (!HasControl(id) || !Control(id).enabled) return;
    platform::MoveFocus(this, id);
    if (!m_hWnd) return;
    auto& s = Control(id);
    if (s.IsMultiSel()) {
        // A click toggles the item and puts the caret on it.
        if (index < 0 || index >= static_cast<int>(s.items.size())) return;
        // The flags may be shorter than the item list; the missing ones count as not selected.
        s.itemSel.resize(s.items.size(), 0);
        s.itemSel[static_cast<size_t>(index)] = s.itemSel[static_cast<size_t>(index)] ? 0 : 1;
        s.sel = index;
        Changed(id);
        NotifyCommand(id, LBN_SELCHANGE);
    } else if (s.spec.kind == Ctl::ComboBox || s.spec.kind == Ctl::ListBox) {
        // -1 is allowed and clears the selection; for a combo box it empties the text as well.
        if (index < -1 || index >= static_cast<int>(s.items.size())) return;
        s.sel = index;
        if (s.spec.kind == Ctl::ComboBox)
            s.text = index >= 0 ? s.items[static_cast<size_t>(index)] : CString();
        Changed(id);
        NotifyCommand(id, s.spec.kind == Ctl::ComboBox ? CBN_SELCHANGE : LBN_SELCHANGE);
    } else if (s.spec.kind == Ctl::ListCtrl) {
        if (index < -1 || index >= s.RowCount()) return;
        s.rowState.resize(static_cast<size_t>(s.RowCount()), 0);
        // The old row loses the selection, then the new one gains it.
        for (int r = 0; r < s.RowCount(); ++r) {
            UINT old = s.rowState[static_cast<size_t>(r)];
            UINT now = r == index ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
            // Only rows whose state changes are reported, so choosing the selected row again sends
            // just the NM_CLICK below.
            if (old == now) continue;
            s.rowState[static_cast<size_t>(r)] = now;
            NMLISTVIEW nm;
            nm.hdr.code = LVN_ITEMCHANGED;
            nm.iItem = r;
            nm.uOldState = old;
            nm.uNewState = now;
            nm.uChanged = LVIF_STATE;
            if (!m_hWnd) return;
            NotifyParent(id, nm.hdr);
            if (!m_hWnd || !HasControl(id)) return;
        }
        // Stored after the row notifications: a handler of LVN_ITEMCHANGED sees the new state in
        // rowState but still the old sel.
        Control(id).sel = index;
        Changed(id);
        NMITEMACTIVATE click;
        click.hdr.code = NM_CLICK;
        click.iItem = index;
        NotifyParent(id, click.hdr);
    }
}

void CWnd::UserSpin(int id, bool up)
{
    if (!HasControl(id) || !Control(id).enabled) return;
    auto& s = Control(id);
    // With the default range 100..0 (lower above upper) the up arrow counts down.
    int delta = (up == (s.lower <= s.upper)) ? 1 : -1;
    NMUPDOWN nm;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = s.pos;
    nm.iDelta = delta;
    if (NotifyParent(id, nm.hdr) != 0) return;  // the parent refused the change
    if (!m_hWnd || !HasControl(id)) return;
    auto& t = Control(id);
    int lo = std::min(t.lower, t.upper), hi = std::max(t.lower, t.upper);
    // Uses the delta as the handler left it, so a parent can change the step, for instance to 5,
    // without refusing the move.
    int np = t.pos + nm.iDelta;
    // Going past an end stops there or, with UDS_WRAP, jumps to the other end and does not carry
    // the remainder over: in 0 to 10, position 8 with a delta of 5 gives 0 when wrapping and 10
    // otherwise.
    if (np > hi) np = (t.spec.style & UDS_WRAP) ? lo : hi;
    if (np < lo) np = (t.spec.style & UDS_WRAP) ? hi : lo;
    t.pos = np;
    Changed(id);
    // This goes through SetWindowText, so a single-line edit as buddy sends EN_CHANGE in its turn.
    if ((t.spec.style & UDS_SETBUDDYINT) && t.buddy) SetDlgItemInt(t.buddy, static_cast<UINT>(np));
}

void CWnd::UserSlide(int id, int pos, UINT code)
{
    if (!HasControl(id) || !Control(id).enabled) return;
    auto& s = Control(id);
    // The bounds are ordered first because a range may run downwards, and std::clamp needs the
    // lower one first.
    s.pos = std::clamp(pos, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
    Changed(id);
    // As in Win32, a slider reports to its parent by scroll messages, and its style decides which
    // of the two.
    UINT msg = (s.spec.style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(s.pos)),
                reinterpret_cast<LPARAM>(GetDlgItem(id)));
}

void CWnd::UserSelectTreeItem(int id, HTREEITEM item)
{
    if (!HasControl(id) || !Control(id).enabled) return;
    platform::MoveFocus(this, id);
    // Does nothing when the control's object is not a CTreeCtrl.
    if (auto* t = dynamic_cast<CTreeCtrl*>(GetDlgItem(id))) t->SelectItem(item);
}

void CWnd::UserNotify(int id, UINT code, LPARAM data)
{
    if (!HasControl(id)) return;
    // The header comes first in the structure, so a handler can cast it back to reach data.
    NMCUSTOM nm;
    nm.hdr.code = code;
    nm.data = data;
    NotifyParent(id, nm.hdr);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        // DoDataExchange reports a failed check by throwing CUserException, which ends the
        // exchange at that field and gives FALSE. Fields handled before it keep their new values,
        // and other exceptions pass on to the caller.
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // MFC exceptions are thrown by pointer, so the catcher has to release them.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
