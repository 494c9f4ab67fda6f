#pragma once
// The plain-text reports an output run leaves in the project folder: one
// "-Params.txt" per project part and "ShaftReport.txt" for the project.
#include "platform/core/Array.h"
#include "platform/core/String.h"

class GearSolid;
class COutputMan;

namespace tessarina {
// The texts, with "\n" line ends (written as CR LF).
CString ParameterReportText(const GearSolid& part);
CString ShaftReportText(const CArray<GearSolid*>& shafts);
// Writes the text through a temporary file, so a failed write leaves any old
// report intact; a file that cannot be written is told as a status alert
// naming it. False then.
bool WriteReportFile(const CString& path, const CString& text);
}  // namespace tessarina

bool WriteParameterReport(GearSolid& part, COutputMan& manager);
// Reads the project's shaft list.
bool WriteShaftReport(COutputMan& manager);
