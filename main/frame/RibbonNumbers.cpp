/*
 * Collects numbers from several ribbon edits and remembers only the first one that fails, so one
 * message covers the whole batch.
 */
#include "main/frame/RibbonNumbers.h"

#include <climits>

#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/RibbonBar.h"

namespace tessarin {

void RibbonNumbers::Read(const CMFCRibbonEdit* edit, double& value)
{
    // A later success does not clear an earlier refusal, and nothing resets it, so use a fresh
    // object for each batch.
    if (!edit || platform::ParseWholeDouble(edit->GetEditText().str(), value) || m_refused) return;
    m_refused = edit;
    m_integer = false;
}

void RibbonNumbers::Read(const CMFCRibbonEdit* edit, int& value)
{
    if (!edit) return;
    long long v = 0;
    // Parsing into a wider type lets 3000000000 be refused instead of wrapping.
    if (platform::ParseDialogInt(edit->GetEditText(), v) && v >= INT_MIN && v <= INT_MAX) {
        value = static_cast<int>(v);
    } else if (!m_refused) {
        m_refused = edit;
        m_integer = true;
    }
}

bool RibbonNumbers::Refused() const
{
    if (m_refused) Refuse(m_refused, m_integer);
    return m_refused != nullptr;
}

void RibbonNumbers::Refuse(const CMFCRibbonEdit* edit, bool integer)
{
    AfxMessageBox(
        platform::FieldMessage(edit->GetText(), integer ? "enter an integer." : "enter a number."),
        MB_ICONEXCLAMATION);
}

}  // namespace tessarin
