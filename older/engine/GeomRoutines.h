#pragma once
// The published geometry library's plane line and circle routines, by their
// library names, on the older program's point.
#include "older/engine/GLPoint.h"
#include "platform/core/LineCircle2D.h"

using platform::IntersectCircleLine2D;
using platform::LineExplicitToParametric2D;
