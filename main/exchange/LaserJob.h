#pragma once
// A laser engraving job: the motion file that walks the head over the job area
// in one of four patterns (no feed, spindle or power words: the grey values
// reach the machine through the image file), and the image file with the
// job's sizes, its pattern and the grey picture behind a 36-byte header.
#include <cstdint>
#include <string>

#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace tessarin {

enum LaserPattern { kRasterXY = 0, kRasterYX = 1, kSpiral = 2, kCircles = 3 };

constexpr std::int32_t kDimHeaderMarker = 0x77777777;
constexpr size_t kDimHeaderBytes = 36;

// The motion file's text, lines ending in "\n". A step-over s <= 0 is taken as
// 0.1 by the spiral and the circles; s is updated to what was used.
std::string LaserMotionText(int pattern, double width, double height, double& s, double ramp);

// Header (image width and height, job width and height, pattern, 0, marker)
// and the picture's bytes, little-endian.
std::string DimFileBytes(const BYTE* image, int imageWidth, int imageHeight, double width,
                         double height, int pattern);

// The chosen path without its extension: cut at the last '.' only when it
// comes after the last '/'.
CString JobStem(const CString& path);

}  // namespace tessarin
