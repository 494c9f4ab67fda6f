// The view's timers: the 10 ms tick, the five-minute recovery copy and the
// overlay's ageing.
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"
#include "platform/core/Exceptions.h"

void CPlumoView::OnTimer(int id)
{
    if (id == 2) Autosave();
    if (id == 3 && overlay.Messages().GetSize() > 0) overlay.AgeMessages(true);
}

void CPlumoView::Autosave()
{
    // A drawing that has not changed since it was saved, opened or last
    // copied is already kept.
    if (!g_pPlumoDoc || !g_pPlumoDoc->IsModified()) return;
    std::vector<BYTE> bytes;
    try {
        bytes = g_pPlumoDoc->StreamBytes();
    } catch (CException* e) {
        e->Delete();
    }
    if (m_bAutosaved && bytes == m_lastAutosave) return;
    CString reason;
    if (g_pPlumoDoc->WriteRecoveryFile(reason)) {
        m_lastAutosave = std::move(bytes);
        m_bAutosaved = true;
        m_bAutosaveFailureShown = false;
        return;
    }
    // Said once; again only after a copy has been written in between.
    if (m_bAutosaveFailureShown) return;
    m_bAutosaveFailureShown = true;
    ShowStatusMessage("Autosave failed: " + reason);
}
