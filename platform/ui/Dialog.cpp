/*
 * Runs dialogs built from templates, modal or modeless. DoModal creates the window, initialises
 * it, lets a queued script or the toolkit's view act on it, then destroys it and returns the
 * stored result. EndDialog only records that result and tells the view, so it can be called at any
 * point in between. Scripts and the list of unanswered dialogs are global and last until used or
 * cleared.
 */
#include "platform/ui/Dialog.h"

#include <cstdio>
#include <deque>

#include "platform/ui/DataExchange.h"

namespace platform {
namespace {
struct Script {
    UINT id;
    std::function<void(CDialog&)> run;
};
std::deque<Script> g_scripts;
std::vector<UINT> g_unscripted;

// Takes the oldest script that fits, 0 fitting any dialog. With scripts for 5 and 0 queued, dialog
// 7 takes the second and leaves the first. The function is moved out before erase destroys its
// entry.
std::function<void(CDialog&)> TakeScript(UINT id)
{
    for (auto it = g_scripts.begin(); it != g_scripts.end(); ++it) {
        if (it->id == 0 || it->id == id) {
            auto run = std::move(it->run);
            g_scripts.erase(it);
            return run;
        }
    }
    return nullptr;
}
}  // namespace

void ScriptModal(UINT templateId, std::function<void(CDialog&)> script)
{
    g_scripts.push_back({templateId, std::move(script)});
}

size_t PendingModalScripts()
{
    return g_scripts.size();
}
const std::vector<UINT>& UnscriptedModals()
{
    // A reference to the live list: later unanswered dialogs appear in it, and ClearModalScripts
    // empties it.
    return g_unscripted;
}
void ClearModalScripts()
{
    g_scripts.clear();
    g_unscripted.clear();
}

}  // namespace platform

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

// Keeps the address of the template, which must therefore outlive the dialog.
CDialog::CDialog(const platform::DialogTemplate& t, CWnd* pParentWnd)
    : m_nIDTemplate(t.id), m_pTemplate(&t), m_pParentWnd(pParentWnd)
{
}

const platform::DialogTemplate* CDialog::ResolveTemplate() const
{
    return m_pTemplate ? m_pTemplate : platform::FindTemplate(m_nIDTemplate);
}

INT_PTR CDialog::DoModal()
{
    const platform::DialogTemplate* t = ResolveTemplate();
    // -1 means the dialog did not run: no template was found, or this object already has a window.
    if (!t || m_hWnd) return -1;
    m_inModal = true;
    m_ended = false;
    m_result = -1;
    auto script = platform::TakeScript(t->id);
    // With a script the dialog runs without a view even where a toolkit exists.
    platform::ViewFactory* factory = script ? nullptr : platform::GetViewFactory();
    // The factory is swapped only while the window is created and is put back before the result is
    // tested, so a failure cannot leave it changed.
    platform::ViewFactory* saved = platform::SetViewFactory(factory);
    bool created = CreateFromTemplate(*t, m_pParentWnd, t->id);
    platform::SetViewFactory(saved);
    if (!created) {
        m_inModal = false;
        return -1;
    }
    m_visible = true;
    CWnd* oldFocus = platform::FocusWindow();
    int oldFocusId = platform::FocusControlId();
    // OnInitDialog returns FALSE when it has set the focus itself. It may also have called
    // EndDialog, and then both the focus step and the run are skipped.
    if (OnInitDialog() && !m_ended) {
        // The first control that takes the focus gets it, as the dialog manager does.
        for (int id : ControlIds()) {
            auto& s = Control(id);
            if (s.enabled && s.visible && s.spec.kind != platform::Ctl::Static &&
                s.spec.kind != platform::Ctl::GroupBox) {
                UserFocus(id);
                break;
            }
        }
    }
    if (!m_ended) {
        if (script) {
            script(*this);
        } else if (!(factory && factory->RunModal(*this))) {
            // Nobody to answer: cancel rather than block.
            platform::g_unscripted.push_back(t->id);
            std::fprintf(stderr, "[modal %u \"%s\"] no script: cancelled\n", t->id,
                         t->caption.GetString());
        }
        // A script or view that returned without ending the dialog counts as a cancel.
        if (!m_ended) EndDialog(IDCANCEL);
    }
    DestroyWindow();
    m_inModal = false;
    // Initialising the dialog may have closed the earlier window, so it gets the focus back only
    // if it still exists.
    if (oldFocus && oldFocus->IsWindow()) platform::MoveFocus(oldFocus, oldFocusId);
    return m_result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_pTemplate = nullptr;
    return Create(*ResolveTemplate(), pParentWnd);
}

BOOL CDialog::Create(const platform::DialogTemplate& t, CWnd* pParentWnd)
{
    m_pTemplate = &t;
    m_nIDTemplate = t.id;
    // A null parent keeps the one given to the constructor.
    if (pParentWnd) m_pParentWnd = pParentWnd;
    if (!CreateFromTemplate(t, m_pParentWnd, t.id)) return FALSE;
    OnInitDialog();
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    // In a modal run the window stays until DoModal destroys it; the result is stored before the
    // view is told to stop.
    if (m_inModal) {
        m_ended = true;
        m_result = nResult;
        if (View()) View()->EndModal(nResult);
    } else {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::OnInitDialog()
{
    // Copies members to controls, so an override should fill its lists before calling this, or
    // their indexes will match no item.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;  // the message was shown; stay open
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
