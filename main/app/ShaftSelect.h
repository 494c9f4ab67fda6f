#pragma once
// "Select Shaft to match to.": one of the project's shafts.
#include "platform/ui/Dialog.h"

class C3DDatabase;

class CShaftSelect : public CDialog {
public:
    enum { IDD = 345 };
    static constexpr int kMaxShafts = 500;
    // The database to list (the document's when none is given).
    explicit CShaftSelect(C3DDatabase* db = nullptr);
    static const platform::DialogTemplate& Template();

    int m_Indices[kMaxShafts] = {};
    int m_Count = 0;
    int m_Selection = 0;  // list line
    int m_Result = -1;    // the chosen shaft's object index

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    C3DDatabase* m_pDb;
};
