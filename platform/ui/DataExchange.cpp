/*
 * Moves values between a dialog's control states and its member variables, in the direction
 * m_bSaveAndValidate gives. Each text, check, radio or list exchange first notes the control id,
 * then looks up its state, then reads or writes it. Numbers go through shared integer and real
 * helpers, which parse strictly. A refused number shows a message, and Fail then moves the focus
 * to the noted control and throws, which ends the exchange with later fields unread. Writes change
 * the state directly and call Changed on the dialog.
 */
#include "platform/ui/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DecimalText.h"

// Throws a pointer, so a handler must catch CUserException* or a base pointer; a catch by
// reference would not match.
void AfxThrowUserException()
{
    throw new CUserException;
}

namespace platform {

namespace {
const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}
}  // namespace

bool ParseDialogInt(const CString& text, long long& value)
{
    // strtoll would also skip newlines and other white space; testing the first character here
    // lets only blanks and tabs lead, and refuses empty text.
    const char* p = SkipBlanks(text.GetString());
    if (!(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9'))) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE) return false;
    // Whatever follows the digits must be blank: "12 " gives 12, while "12.5" stops at the point
    // and is refused.
    if (*SkipBlanks(end) != '\0') return false;
    value = v;
    return true;
}

bool ParseDialogDouble(const CString& text, double& value)
{
    return ParseWholeDouble(text.str(), value);  // decimal forms only, C locale
}

CString FieldMessage(const CString& label, const char* what)
{
    // Trimming comes before and after the colon is dropped, since a blank can stand on either
    // side: "&Size : " becomes "Size :", then "Size ", then "Size".
    CString name = label;
    name.Remove('&');
    name.Trim();
    name.TrimRight(':');
    name.Trim();
    CString text(what);
    if (name.IsEmpty()) {
        // No label: the sentence on its own, capitalised.
        if (!text.IsEmpty() && text[0] >= 'a' && text[0] <= 'z')
            text = CString(static_cast<char>(text[0] - 'a' + 'A')) + text.Mid(1);
        return text;
    }
    return name + ": " + text;
}

}  // namespace platform

namespace {

// The message names the field by its label, so the user knows which of
// many edits holds what could not be read.
void RefuseField(CDataExchange* pDX, const platform::ControlState& s, const char* what)
{
    // The message comes first because Fail does not return; callers rely on that and go straight
    // on to store the value.
    AfxMessageBox(platform::FieldMessage(s.spec.caption, what), MB_ICONEXCLAMATION);
    pDX->Fail();
}

platform::ControlState* StateOf(CDataExchange* pDX, int nIDC)
{
    CWnd* dlg = pDX->m_pDlgWnd;
    if (!dlg || !dlg->HasControl(nIDC)) AfxThrowInvalidArgException();  // a table/exchange mismatch
    return &dlg->Control(nIDC);
}

// Writes without the change notification that SetWindowText sends.
void SetTextSilently(CDataExchange* pDX, int nIDC, const CString& text)
{
    // Equal text returns early, which keeps the user's selection. New text resets it to the start,
    // as the old offsets could lie past its end.
    auto* s = StateOf(pDX, nIDC);
    if (s->text == text) return;
    s->text = text;
    s->selStart = s->selEnd = 0;
    pDX->m_pDlgWnd->Changed(nIDC);
}

// Shared by the integer overloads; lo and hi are the limits of the target type, tested while the
// value is still a long long. For a BYTE "256" parses but exceeds 255, so it is refused instead of
// wrapping to 0. On refusal the member keeps its old value.
template <class T>
void ExchangeInt(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, bool isSigned)
{
    pDX->PrepareEditCtrl(nIDC);
    auto* s = StateOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        bool ok = platform::ParseDialogInt(s->text, v) && v >= lo && v <= hi;
        if (!ok) RefuseField(pDX, *s, "enter an integer.");
        value = static_cast<T>(v);
    } else {
        CString t;
        if (isSigned)
            t.Format("%lld", static_cast<long long>(value));
        else
            t.Format("%llu", static_cast<unsigned long long>(value));
        SetTextSilently(pDX, nIDC, t);
    }
}

template <class T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits)
{
    pDX->PrepareEditCtrl(nIDC);
    auto* s = StateOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        CString text = s->text;
        // Only a bound control object that implements DecimalTextSource gets its text converted;
        // other controls must already hold a '.' as the separator.
        if (auto* src = dynamic_cast<const platform::DecimalTextSource*>(
                pDX->m_pDlgWnd->BoundControl(nIDC)))
            text = src->DecimalText(text);
        if (!platform::ParseDialogDouble(text, v)) RefuseField(pDX, *s, "enter a number.");
        value = static_cast<T>(v);
    } else {
        CString t;
        // The digit count hides binary noise: a float 0.1 widened to double is 0.10000000149...,
        // which 6 digits print as 0.1.
        t.Format("%.*g", digits, static_cast<double>(value));
        SetTextSilently(pDX, nIDC, t);
    }
}

}  // namespace

void CDataExchange::PrepareCtrl(int nIDC)
{
    // Fail uses this id to find the field to return to, so it must be set before anything that can
    // refuse the value.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
}

void CDataExchange::PrepareEditCtrl(int nIDC)
{
    PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
}

void CDataExchange::Fail()
{
    // The focus moves only when reading from the controls and when a control was noted, 0 meaning
    // none. The exception is thrown in either case.
    if (m_bSaveAndValidate && m_pDlgWnd && m_idLastControl &&
        m_pDlgWnd->HasControl(m_idLastControl)) {
        // Back to the field that could not be read, its text selected.
        m_pDlgWnd->UserFocus(m_idLastControl);
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    pDX->PrepareEditCtrl(nIDC);
    auto* s = StateOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate)
        value = s->text;
    else
        SetTextSilently(pDX, nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeInt(pDX, nIDC, value, INT_MIN, INT_MAX, true);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeInt(pDX, nIDC, value, 0, UINT_MAX, false);
}
// long is 32 bits in the stored files' world: keep that range.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeInt(pDX, nIDC, value, INT_MIN, INT_MAX, true);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    ExchangeInt(pDX, nIDC, value, 0, 255, false);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    ExchangeInt(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, true);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    ExchangeReal(pDX, nIDC, value, 15);
}
void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    ExchangeReal(pDX, nIDC, value, 6);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->PrepareCtrl(nIDC);
    auto* s = StateOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = s->check;
    } else {
        // A value outside 0 to 2 shows as unchecked; the member itself is not corrected.
        int v = value < 0 || value > 2 ? 0 : value;
        if (s->check != v) {
            s->check = v;
            pDX->m_pDlgWnd->Changed(nIDC);
        }
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, bool& value)
{
    // Goes through the int version with a local copy; on reading, the indeterminate state 2
    // becomes true.
    int v = value ? 1 : 0;
    DDX_Check(pDX, nIDC, v);
    value = v != 0;
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->PrepareCtrl(nIDC);
    CWnd* dlg = pDX->m_pDlgWnd;
    // Called for its check alone: it throws on an unknown id before the search below, which has no
    // bound of its own.
    StateOf(pDX, nIDC);
    // The group: this radio and the radios that follow it up to the next group start.
    std::vector<int> ids = dlg->ControlIds();
    size_t at = 0;
    while (ids[at] != nIDC) ++at;
    std::vector<int> group{nIDC};
    // The starting radio's own WS_GROUP is not tested, as it would end the group at once. With
    // radios 10, 11, 12 and then a static, the group is those three, and value 1 stands for 11.
    for (size_t i = at + 1; i < ids.size(); ++i) {
        auto& c = dlg->Control(ids[i]);
        if (c.spec.kind != platform::Ctl::Radio || (c.spec.style & WS_GROUP)) break;
        group.push_back(ids[i]);
    }
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (dlg->Control(group[i]).check) {
                value = static_cast<int>(i);
                break;
            }
    } else {
        // Every radio of the group is set, so -1 or an index past the end clears them all.
        for (size_t i = 0; i < group.size(); ++i) {
            auto& c = dlg->Control(group[i]);
            int want = static_cast<int>(i) == value ? 1 : 0;
            if (c.check != want) {
                c.check = want;
                dlg->Changed(group[i]);
            }
        }
    }
}

namespace {
void ExchangeIndex(CDataExchange* pDX, int nIDC, int& index)
{
    pDX->PrepareCtrl(nIDC);
    auto* s = StateOf(pDX, nIDC);
    if (pDX->m_bSaveAndValidate) {
        index = s->sel;
    } else {
        int n = static_cast<int>(s->items.size());
        // The index is checked against the items present now, so the list must be filled before
        // this runs; otherwise the selection becomes -1.
        int v = index >= 0 && index < n ? index : -1;
        s->sel = v;
        // A combo box keeps its shown text apart from the selection, so both are updated together;
        // no selection empties the text.
        if (s->spec.kind == platform::Ctl::ComboBox)
            s->text = v >= 0 ? s->items[static_cast<size_t>(v)] : CString();
        pDX->m_pDlgWnd->Changed(nIDC);
    }
}
}  // namespace

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    ExchangeIndex(pDX, nIDC, index);
}
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    ExchangeIndex(pDX, nIDC, index);
}

void DDX_LBSelection(CDataExchange* pDX, int nIDC, std::vector<int>& selected)
{
    pDX->PrepareCtrl(nIDC);
    auto* s = StateOf(pDX, nIDC);
    const int n = static_cast<int>(s->items.size());
    if (pDX->m_bSaveAndValidate) {
        selected.clear();
        for (int i = 0; i < n; ++i)
            if (s->IsMultiSel() ? s->ItemSelected(i) : s->sel == i) selected.push_back(i);
        return;
    }
    if (s->IsMultiSel()) {
        // Rebuilding the flags at the current item count drops old selections; duplicates in the
        // input do no harm.
        s->itemSel.assign(static_cast<size_t>(n), 0);
        for (int i : selected)
            if (i >= 0 && i < n) s->itemSel[static_cast<size_t>(i)] = 1;
    } else {
        // The first index that exists wins: with 5 items, {9, 2, 1} selects 2.
        s->sel = -1;
        for (int i : selected)
            if (i >= 0 && i < n) {
                s->sel = i;
                break;
            }
    }
    pDX->m_pDlgWnd->Changed(nIDC);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Works in both directions but only once per binding: later exchanges find the object already
    // attached and return, so PreSubclassWindow is not repeated.
    if (rControl.StateOwner() == pDX->m_pDlgWnd && rControl.GetDlgCtrlID() == nIDC) return;
    pDX->m_pDlgWnd->BindControl(nIDC, rControl);
    rControl.PreSubclassWindow();
    // The control's window now shows the bound object.
    if (pDX->m_pDlgWnd->IsWindow()) pDX->m_pDlgWnd->Changed(nIDC);
}
