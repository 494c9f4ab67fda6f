#pragma once
// "Load/Save Gear Settings": named sets of the involute designer's inputs,
// one file per set in the data folder's "Library" folder.
#include <vector>

#include "older/dialogs/ParamSet.h"
#include "platform/ui/Dialog.h"

class CLibrary : public CDialog {
public:
    enum {
        IDD = 124,
        IDC_NAME = 421,
        IDC_LIST = 391,
        IDC_LOAD = 417,
        IDC_SAVE = 456,
        IDC_DELETE = 377,
    };
    CLibrary();
    static const platform::DialogTemplate& Template();

    CString libraryName;
    // The set being saved, or the one loaded (then handed to the designer).
    ParamSet m_set;
    bool m_loaded = false;

    BOOL OnInitDialog() override;
    void OnLoadSelected();
    void OnSaveCurrentAs();
    void OnDeleteSelected();

    // The folder the sets live in, and a set's file there.
    static CString Folder();
    static CString FileOf(const CString& name);
    // The set names (file titles) in the folder, sorted.
    static std::vector<CString> StoredNames();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    CString SelectedName();
};

namespace tessarina {
// Fills the dialog seam's entries of the library, the pair finder and the
// pendulum calculator.
void InstallLibraryAndCalculators();
}  // namespace tessarina
