#pragma once
// "Create Solid Gear": the name, face width, backlash and pallet thickness of
// a designed part as it goes into the project. The proposed name follows the
// part's kind and form and the program's part counter; the three sizes come
// back as the last ones given.
#include "platform/ui/Dialog.h"

class CCreateDlg : public CDialog {
public:
    enum { IDD = 122 };
    explicit CCreateDlg(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString name;
    double faceWidth = 5.0;
    double backlash = 0.0;
    double palletThickness = 0.0;
    // Set by the caller: the part kind (0 involute designer, 1 pin spur,
    // 2 non-circular, 3 cage, 5 variable pitch, 6 ratchet, 9 escapement,
    // 12 elliptical), a kind-0 gear's form (0 involute, 1 sprocket,
    // 2 pulley, 3 epicyclic, 4 helical, 5 bevel, 6 4-bar) and whether
    // faceWidth is already given.
    int partKind = 0;
    int gearForm = 0;
    bool faceWidthGiven = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
