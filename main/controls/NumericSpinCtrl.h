#pragma once
// A spin button that steps a floating-point value shown in its buddy edit.
// The value lives in the buddy's text; the control's integer position (0 to
// the integer range) only mirrors it coarsely.
#include "platform/ui/Controls.h"

class CNumericSpinCtrl : public CSpinButtonCtrl {
public:
    CNumericSpinCtrl();

    void SetRange(double minimum, double maximum, double step);
    void GetRange(double& minimum, double& maximum, double& step) const;
    // Shows the value in the buddy (no clamping) and mirrors it in the position.
    void SetPos(double value);
    // The buddy's leading number; 0.0 without a buddy.
    double GetPos() const;
    void SetDecimalPlaces(int places) { m_nDecimalPlaces = places; }
    int GetDecimalPlaces() const { return m_nDecimalPlaces; }
    // A printf format with one double in place of the automatic text; null empties it.
    void SetFormatString(const char* format) { m_strFormat = format ? format : ""; }
    void SetTrimTrailingZeros(bool trim) { m_bTrimTrailingZeros = trim ? 1 : 0; }
    CString FormatValue(double value) const;
    void SetBuddyValue(double value);
    void SetIntegerPos(double value);
    int GetIntegerRange() const { return m_nIntRange; }

    // The up-down notification, reported as not handled so that the parent's
    // own handler runs next and finds the stepped value in the buddy.
    BOOL OnDeltaPos(NMHDR* hdr, LRESULT* result);

protected:
    void PreSubclassWindow() override;
    DECLARE_MESSAGE_MAP()

private:
    void ReapplyRange();

    double m_dMin = 0.0;
    double m_dMax = 100.0;
    double m_dStep = 1.0;
    int m_nIntRange = 100;
    int m_nDecimalPlaces = -1;  // -1: "%g"
    CString m_strFormat;
    int m_bTrimTrailingZeros = 1;
    char m_cDecimalSymbol = '.';
};
