#pragma once
// "Group Properties": the outermost groups of the drawing, the current
// group's linkages with their rotation ratio and pivot flag, and the groups'
// priority order. Everything lives in the document's drawing; the dialog
// keeps only which group is current, and looks it up again before each use,
// since the group may have gone with an ungroup, a cut or a load.
#include <vector>

#include "companion/controls/NumericEdit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class VCadGroup;
class CDrawing;

class CPropsDlg : public CDialog {
public:
    enum { IDD = 315 };
    enum {
        IDC_GROUPS = 1046,
        IDC_RATIO = 1050,
        IDC_RENAME = 1585,
        IDC_REFRESH = 1623,
        IDC_ADD_LINK = 1624,
        IDC_REMOVE_LINK = 1625,
        IDC_LINKS = 1653,
        IDC_ATTACHED = 1655,
        IDC_PRIORITIES = 1659,
        IDC_UP = 1660,
        IDC_DOWN = 1661,
        // The labels: each has a place of its own in the dialog's state, so
        // each shows its own text.
        IDC_TITLE_LABEL = 1700,
        IDC_GROUPS_LABEL = 1701,
        IDC_LINKS_LABEL = 1702,
        IDC_RATIO_LABEL = 1703,
        IDC_PRIORITIES_LABEL = 1704,
    };
    static constexpr const char* kMissingGroup = "(missing group)";

    CPropsDlg();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    // Makes the group current and shows it; the view calls it with retry false.
    void SelectGroup(VCadGroup* group, bool retry);
    void RefreshGroups();
    void FillPriorities();
    void FillLinkages(VCadGroup* group);
    // The current group if the drawing still has it, else null (and forgotten).
    VCadGroup* CurrentGroup();
    // The link a row of the linkages list stands for, -1 when none.
    int LinkOfRow(int row) const;

    void OnSelchangeGroups();
    void OnRename();
    void OnRefresh() { RefreshGroups(); }
    void OnAddLink();
    void OnRemoveLink();
    void OnSelchangeLinks();
    void OnChangeRatio();
    void OnAttached();
    void OnUp();
    void OnDown();
    void OnOK() override {}
    void OnCancel() override {}

    VCadGroup* m_pCurrentGroup = nullptr;
    CComboBox m_GroupsBox;
    CNumericEdit m_RatioEdit;
    CListBox m_LinksList;
    double m_RotationRatio = 1.0;
    CListBox m_PrioritiesList;
    int m_bPivot = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    DECLARE_MESSAGE_MAP()

private:
    // The selected link of the current group, -1 when there is none.
    int SelectedLink();
    void Move(int from, int to);
    // Links that named the old name's checksum follow the group to its new name.
    void RelinkRenamed(const CString& oldName, const CString& newName);

    std::vector<int> m_rowLinks;
    bool m_ratioGuard = false;
    bool m_groupGuard = false;
};
