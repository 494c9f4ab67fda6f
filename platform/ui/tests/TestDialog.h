/*
 * Lets a test drive a dialog and compare, in order, what came out of it. CTestDlg is built from
 * TestTemplate; OnInitDialog fills the lists and then writes the member values to the controls,
 * and later UpdateData calls carry values either way through DoDataExchange. Notifications end in
 * handlers that append a line of text to m_log. A test steers the answers through m_refuseTree,
 * m_spinResult and m_endInInit, the last of which has to be set before the dialog is created.
 */
#pragma once
// A test-only dialog with every control kind, its data exchange and its
// handlers; each handler records what reached it.
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace uitest {

using platform::Ctl;

// Being inline with a static inside, the function hands every source file that includes it the
// same template object.
inline const platform::DialogTemplate& TestTemplate()
{
    static const platform::DialogTemplate t{
        9001,
        "Layer Test",
        {
            {1019, Ctl::GroupBox, "Wheel"},
            {1001, Ctl::Static, "Teeth:", "Wheel"},
            {1002, Ctl::Edit, "Teeth", "Wheel"},
            {1003, Ctl::Spin, "", "Wheel"},  // raw spin, the framework's default range
            {1004, Ctl::Edit, "Count", "Wheel"},
            {1005, Ctl::Spin, "", "Wheel", 0, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
            {1006, Ctl::NumberEdit, "Angle", "Wheel"},
            {1007, Ctl::Check, "Planetary", "Wheel"},
            {1010, Ctl::Radio, "Involute", "Tooth Form", 0, WS_GROUP},
            {1011, Ctl::Radio, "Epicycloidal", "Tooth Form"},
            {1012, Ctl::ComboBox, "Kind", "Options", 0, CBS_DROPDOWNLIST},
            {1013, Ctl::ListBox, "Items", "Options"},
            {1014, Ctl::Slider, "Speed", "Options"},
            {1015, Ctl::Progress, "Progress", "Options"},
            {1016, Ctl::ListCtrl, "", "Results", 0, LVS_REPORT | LVS_SINGLESEL},
            {1017, Ctl::Tree, "", "Results"},
            {1018, Ctl::Custom, "", "Results"},
            {1032, Ctl::Button, "ReGen"},
            {1033, Ctl::Button, "Library"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

// Refuses letters the way a numbers-only edit does: the hook a later
// numeric edit class fills.
class DigitsEdit : public CEdit {
public:
    // Returning TRUE marks the key as handled, so the edit never sees it. WM_KEYDOWN carries key
    // codes, not characters, and a letter has the code 'A' to 'Z' with or without Shift; typing
    // "4x5" therefore leaves "45".
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam >= 'A' && pMsg->wParam <= 'Z') return TRUE;
        return CEdit::PreTranslateMessage(pMsg);
    }
};

class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(TestTemplate()) {}

    int m_teeth = 16;
    int m_count = 0;
    double m_angle = 45.0;
    int m_planetary = 0;
    // Index within the radio group: -1 for none, 0 for Involute, 1 for Epicycloidal.
    int m_form = -1;
    int m_kind = 1;
    int m_item = -1;
    CString m_label = "Teeth:";
    std::vector<std::string> m_log;
    // The tree's caret changes are refused while it is set.
    bool m_refuseTree = false;
    int m_spinResult = 0;  // what the spin handler answers (nonzero refuses)
    int m_endInInit = 0;   // EndDialog from OnInitDialog with this result
    DigitsEdit m_angleEdit;
    CSpinButtonCtrl m_countSpin;

    BOOL OnInitDialog() override
    {
        // Binds m_countSpin and m_angleEdit through DoDataExchange, so it has to run before
        // SetRange is called on the spin below.
        CDialog::OnInitDialog();
        auto* combo = static_cast<CComboBox*>(GetDlgItem(1012));
        for (const char* s : {"Spur", "Helical", "Bevel"}) combo->AddString(s);
        auto* list = static_cast<CListBox*>(GetDlgItem(1013));
        for (const char* s : {"alpha", "beta"}) list->AddString(s);
        m_countSpin.SetRange(0, 50);
        auto* report = static_cast<CListCtrl*>(GetDlgItem(1016));
        report->InsertColumn(0, "Error", LVCFMT_LEFT, 80);
        report->InsertColumn(1, "Wheel/Pinions", LVCFMT_LEFT, 160);
        for (int r = 0; r < 3; ++r) {
            CString t;
            t.Format("%d", r);
            // The row has to exist before SetItemText can fill its second column.
            report->InsertItem(r, t);
            report->SetItemText(r, 1, "20 / 10");
        }
        auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(1017));
        HTREEITEM root = tree->InsertItem("Project");
        tree->InsertItem("Gear", root);
        // An index can only select an item that is there, so the values are written again after
        // the lists are filled: m_kind = 1 now picks "Helical".
        UpdateData(FALSE);  // the lists exist now
        // Zero means the dialog stays open, so a test cannot ask for 0 as the early result.
        if (m_endInInit) EndDialog(m_endInInit);
        return TRUE;
    }

    void Log(const std::string& s) { m_log.push_back(s); }
    void Log(const char* what, int id)
    {
        m_log.push_back(std::string(what) + " " + std::to_string(id));
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Controls are bound before values move. Id 1006 appears twice: here it gets the key
        // filter of m_angleEdit, and further down its text is exchanged with m_angle.
        DDX_Control(pDX, 1006, m_angleEdit);
        DDX_Control(pDX, 1005, m_countSpin);
        DDX_Text(pDX, 1001, m_label);
        DDX_Text(pDX, 1002, m_teeth);
        DDX_Text(pDX, 1004, m_count);
        DDX_Text(pDX, 1006, m_angle);
        DDX_Check(pDX, 1007, m_planetary);
        // Only the first id of the group is named; the group starts at 1010, which carries
        // WS_GROUP, and choosing 1011 gives m_form = 1.
        DDX_Radio(pDX, 1010, m_form);
        DDX_CBIndex(pDX, 1012, m_kind);
        DDX_LBIndex(pDX, 1013, m_item);
    }

    void OnRegen() { Log("clicked", 1032); }
    void OnTeethChange() { Log("change", 1002); }
    void OnCountChange() { Log("change", 1004); }
    void OnTeethSetFocus() { Log("setfocus", 1002); }
    void OnTeethKillFocus() { Log("killfocus", 1002); }
    // The notice arrives before the step is made: iPos is the present position and iDelta the
    // proposed change, so "pos 3 delta 1" asks to go to 4. A nonzero result stops it.
    void OnSpin(UINT id, NMHDR* h, LRESULT* result)
    {
        auto* ud = reinterpret_cast<NMUPDOWN*>(h);
        Log("spin " + std::to_string(id) + " pos " + std::to_string(ud->iPos) + " delta " +
            std::to_string(ud->iDelta));
        *result = m_spinResult;
    }
    void OnPlanetary() { Log("clicked", 1007); }
    void OnFormRadio(UINT id) { Log("radio", static_cast<int>(id)); }
    void OnKindChange() { Log("selchange", 1012); }
    void OnItemChange() { Log("selchange", 1013); }
    void OnItemDouble() { Log("dblclk", 1013); }
    // Each changed row sends its own notice, so moving the selection from row 0 to row 1 logs an
    // "off" as well as an "on". A change that does not select the row also reads as "off".
    void OnReportChanged(NMHDR* h, LRESULT*)
    {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(h);
        Log("itemchanged " + std::to_string(lv->iItem) +
            ((lv->uNewState & LVIS_SELECTED) ? " on" : " off"));
    }
    void OnTreeChanged(NMHDR* h, LRESULT*)
    {
        auto* tv = reinterpret_cast<NMTREEVIEW*>(h);
        Log("tree " + std::to_string(tv->itemNew));
    }
    // Comes before the change is made, so a result of 1 keeps the caret where it is and
    // OnTreeChanged has nothing to report.
    void OnTreeChanging(NMHDR* h, LRESULT* result)
    {
        auto* tv = reinterpret_cast<NMTREEVIEW*>(h);
        Log("changing " + std::to_string(tv->itemNew) + " by " + std::to_string(tv->action));
        *result = m_refuseTree ? 1 : 0;
    }
    // The result is left alone, so this handler does not block the expanding.
    void OnTreeExpanding(NMHDR* h, LRESULT*)
    {
        auto* tv = reinterpret_cast<NMTREEVIEW*>(h);
        Log("expanding " + std::to_string(tv->itemNew) + " " + std::to_string(tv->action));
    }

    void OnCustomClick(NMHDR*, LRESULT*) { Log("custom click", 1018); }
    void OnCommand1025() { Log("command", 1025); }
    // A scroll message without a control behind it has a null bar and is logged with id 0.
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override
    {
        Log("hscroll " + std::to_string(bar ? bar->GetDlgCtrlID() : 0) + " code " +
            std::to_string(code) + " pos " + std::to_string(pos));
    }
    void OnTimer(UINT_PTR id) override { Log("timer", static_cast<int>(id)); }
    // This is the focus of the dialog itself; the focus of the teeth edit is logged apart, as
    // "setfocus 1002".
    void OnSetFocus(CWnd*) override { Log("activated"); }
    void OnKillFocus(CWnd*) override { Log("deactivated"); }

    DECLARE_MESSAGE_MAP()
};

}  // namespace uitest
