#pragma once
// Dialogs made from their control table: modal (DoModal returns IDOK/IDCANCEL
// or what EndDialog gave) and modeless (Create, then shown or hidden). A modal
// dialog without a person to answer it never blocks: tests queue a script that
// acts on it by control id; the wx program shows it.
#include <functional>

#include "platform/ui/Wnd.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(const platform::DialogTemplate& t, CWnd* pParentWnd = nullptr);

    virtual INT_PTR DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(const platform::DialogTemplate& t, CWnd* pParentWnd = nullptr);
    // Ends the modal loop with the result (also from OnInitDialog); a modeless
    // dialog is hidden and kept.
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    bool IsModalRunning() const { return m_inModal && !m_ended; }
    int ModalResult() const { return m_result; }

protected:
    void OnClose() override { OnCancel(); }
    UINT m_nIDTemplate = 0;
    const platform::DialogTemplate* m_pTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    const platform::DialogTemplate* ResolveTemplate() const;
    bool m_inModal = false;
    bool m_ended = false;
    int m_result = -1;
};

// The feature-pack dialog is the same dialog here.
using CDialogEx = CDialog;

namespace platform {

// A script that stands for the person at a modal dialog: it acts by control id
// (UserType, UserClick(IDOK) ...). Queued scripts are taken in order by the
// next DoModal of that template id (0 = any dialog). A dialog that the script
// leaves open ends with IDCANCEL.
void ScriptModal(UINT templateId, std::function<void(CDialog&)> script);
// Scripts not yet used, and the modal dialogs that found none (ids).
size_t PendingModalScripts();
const std::vector<UINT>& UnscriptedModals();
void ClearModalScripts();

}  // namespace platform
