#pragma once
// Summary.txt: one block per object of the mechanism (its summary lines and its
// links with their centre distances), the shafts last.
#include <functional>

#include "platform/core/String.h"

class C3DDatabase;

namespace tessarin {

class ObjectSummary;

// Where a failure is told (text, colour 0x00BBGGRR); the view posts it as a message.
using ReportMessageSink = std::function<void(const CString& text, int colour)>;

// The report's bytes, CR LF line ends. summary gives the lines of each object;
// its sink is replaced for the call.
std::string BuildSummaryReport(C3DDatabase& db, ObjectSummary& summary);

// Writes "<projectFolder>/Summary.txt" in one piece over any earlier report; on
// failure the earlier file stays, "Summary file Creation Failed." goes to onMessage
// and the result is false. The overlay's size and line-height gates play no part.
bool WriteSummaryReport(const CString& projectFolder, C3DDatabase& db, ObjectSummary& summary,
                        const ReportMessageSink& onMessage);

}  // namespace tessarin
