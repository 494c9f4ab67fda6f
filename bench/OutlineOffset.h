#pragma once
// The cutter-centre path a 2D CAM library gives for a gear: Clipper's offset
// of the whole outline outwards by the cutter's radius, at 1/16384 mm. The
// reference beside the tooth-pass generators.
#include <polyclipping/clipper.hpp>

#include "main/mechanism/3DObject.h"

namespace bench {

inline ClipperLib::Path ClipperOutline(const C3DObject& gear, double scale)
{
    ClipperLib::Path outline;
    for (int i = 0; i < gear.m_Outline.GetSize(); ++i)
        outline.emplace_back(static_cast<ClipperLib::cInt>(gear.m_Outline[i].x * scale),
                             static_cast<ClipperLib::cInt>(gear.m_Outline[i].y * scale));
    return outline;
}

inline ClipperLib::Paths OffsetOutline(const ClipperLib::Path& outline, double radius, double scale)
{
    ClipperLib::ClipperOffset offset(2.0, 0.001 * scale);
    offset.AddPath(outline, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    offset.Execute(result, radius * scale);
    return result;
}

}  // namespace bench
