#pragma once
// Data exchange the companion's dialogs share beyond the framework's own.
#include "platform/core/String.h"
#include "platform/ui/DataExchange.h"

// A double shown with a printf format ("%.2f") in the C locale, so a saved
// value reads back the same everywhere; reading accepts the user's decimal
// separator as well as '.', and text that is no number reads as 0.
void DDX_FormattedDouble(CDataExchange* pDX, int nIDC, double& value, const char* format);
// The integer just exchanged lies in min..max, else "Enter an integer between
// min and max." and the dialog stays open on that field.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);

namespace zarn {
// The value formatted in the C locale.
CString FormatNumber(const char* format, double value);
// The plain text-to-number reading of DDX_FormattedDouble.
double ReadNumber(const CString& text);
// Lengths in the drawing's unit: "%.2f" in millimetres, "%.4f" in inches.
const char* UnitFormat();
int UnitDecimals();
}  // namespace zarn
