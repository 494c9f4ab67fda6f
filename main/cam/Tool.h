#pragma once
// One milling cutter: shape, size, cutting values and its G-code tool number.
// A plain value record; lengths are millimetres when m_bMetric is set, else inches.
#include "platform/core/String.h"

class CTool {
public:
    CTool() = default;
    CTool(const CTool&) = default;
    CTool& operator=(const CTool&) = default;
    ~CTool() = default;

    bool m_bMetric = true;
    CString m_Name = "None";
    int m_ToolType = 0;   // 0 EndMill, 1 BallMill, 2 VBit, 3 SlitSaw
    int m_FeedUnits = 0;  // 0 mm/sec, 1 mm/min, 2 in/min
    double m_Diameter = 0.0;
    double m_FeedRate = 0.0;
    double m_PlungeRate = 0.0;
    double m_SpindleSpeed = 0.0;
    int m_ToolNumber = 0;
    double m_CornerRadius = 0.0;
    double m_BottomFlat = 0.0;
    double m_Taper = 0.0;        // flank angle of a V-bit, degrees from the tool axis
    double m_FluteLength = 0.0;  // for a slit saw its thickness
    double m_StepOver = 0.0;
    double m_DepthPerPass = 0.0;
    bool m_bFavourite = false;
};

namespace tessarin {

// Tool types and feed units as the record numbers them.
enum ToolType { kEndMill = 0, kBallMill = 1, kVBit = 2, kSlitSaw = 3 };
enum FeedUnits { kMmPerSec = 0, kMmPerMin = 1, kInPerMin = 2 };

// The factor that takes the record's lengths into the program's unit.
double ToolSizeFactor(bool recordMetric, bool programMetric);
// The factor for feed and plunge rates by the record's feed units; seconds and
// minutes are never converted into each other.
double ToolFeedFactor(int feedUnits, bool programMetric);
// Scales the six lengths by the size factor and both rates by the feed factor,
// in the record itself. The unit flag is left as it was; taper and spindle
// speed never change.
void ConvertToolUnits(CTool& tool, bool programMetric);

}  // namespace tessarin
