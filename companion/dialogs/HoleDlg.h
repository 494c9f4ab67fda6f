#pragma once
// "Hole Pattern": the distance, shot time and power of a laser hole grid
// over the first selected contour; OK asks for the .tap file and writes the
// shots. Modeless: it keeps its values while hidden and shown again.
#include "companion/controls/NumericEdit.h"
#include "platform/ui/Dialog.h"

class CDrawing;

class CHoleDlg : public CDialog {
public:
    enum { IDD = 498, IDC_DISTANCE = 1048, IDC_SHOT_TIME = 1012, IDC_POWER = 1723 };
    static constexpr const char* kDistanceDoesNotFit = "Hole distance does not fit the contour.";
    static constexpr const char* kNoHoleInside = "No hole fits inside the contour.";

    // The drawing is the document's when null.
    explicit CHoleDlg(CDrawing* drawing = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;

    double HoleDistance = 0.0;
    double ShotTime = 0.0;
    double LaserPower = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CDrawing* m_pDrawing;
    CNumericEdit m_DistanceEdit;
    CNumericEdit m_ShotTimeEdit;
    CNumericEdit m_PowerEdit;
};
