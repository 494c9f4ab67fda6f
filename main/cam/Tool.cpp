/*
 * Rescales a tool record between millimetres and inches, taking one factor for lengths from the
 * metric flags and a separate one for rates from the feed units.
 */
#include "main/cam/Tool.h"

namespace tessarin {

namespace {
constexpr double kInchToMm = 25.4;
constexpr double kMmToInch = 0.03937007874015748;
}  // namespace

double ToolSizeFactor(bool recordMetric, bool programMetric)
{
    if (recordMetric == programMetric) return 1.0;
    return programMetric ? kInchToMm : kMmToInch;
}

double ToolFeedFactor(int feedUnits, bool programMetric)
{
    if (!programMetric && (feedUnits == kMmPerSec || feedUnits == kMmPerMin)) return kMmToInch;
    if (programMetric && feedUnits == kInPerMin) return kInchToMm;
    return 1.0;
}

// Not repeatable: the unit flag stays, so a second call scales again, taking a 25.4 mm diameter to
// 1 and then to 0.039.
void ConvertToolUnits(CTool& tool, bool programMetric)
{
    const double c = ToolSizeFactor(tool.m_bMetric, programMetric);
    tool.m_CornerRadius *= c;
    tool.m_BottomFlat *= c;
    tool.m_Diameter *= c;
    tool.m_FluteLength *= c;
    tool.m_StepOver *= c;
    tool.m_DepthPerPass *= c;
    const double f = ToolFeedFactor(tool.m_FeedUnits, programMetric);
    tool.m_FeedRate *= f;
    tool.m_PlungeRate *= f;
}

}  // namespace tessarin
