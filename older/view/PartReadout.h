#pragma once
// The text the 3D view ends each project frame with: the values of the part
// being placed, of the selected part (gear data, place, speeds, time of one
// turn, pendulum and bevel data), and how two parts chosen in the project
// tree lie to each other.
#include <cstdint>

#include "platform/core/String.h"

// "Time of Rot: HH,MM,SS", the hours within the day; days are not shown.
CString FormatRotationTime(std::int64_t seconds);
// The time line for a turn of that many seconds, "Time of Rot: --,--,--"
// when it never ends or does not fit a whole number of seconds.
CString RotationTimeLine(double seconds);
// The overlay of the current frame, through the services' screen text.
void DrawPartReadout();
