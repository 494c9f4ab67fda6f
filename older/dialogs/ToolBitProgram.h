#pragma once
// The tool-bit wizard's program: from round stock in a rotary chuck, mill a
// bar, then shave the relieved cutting profile of a gear's tooth space.
#include <ctime>
#include <string>
#include <vector>

#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

namespace tessarina {

struct ToolBitValues {
    double stockDiameter = 999.0;
    int reliefIndex = 0;  // relief angle in degrees = 9 - index
    double millDiameter = 3.0;
    double collarRatio = 0.5;
    double stepoverRatio = 0.5;
    double thicknessPercent = 25.0;
    double endToolThickness = 0.0;
    double roughDepth = 1.0;
    double finishDepth = 1.0;
    int axis = 0;  // 0 the rotary axis lies along X, 1 along Y
    int negative = 0;
    double safeZ = 1.0;
    double feed = 100.0;
    double plungeFeed = 50.0;
    int spindleSpeed = 5000;
    int toolNumber = 1;
    int openAfter = 0;
    bool metric = true;

    int ReliefAngle() const { return 9 - reliefIndex; }
};

struct ProfileBounds {
    double minX = 99999, maxX = -9999, minY = 9999, maxY = -9999;
};
ProfileBounds ComputeBounds(const CArray<GLPoint>& profile);

// Moves the profile so it stands on y = 0 and is centred on x = 0.
void CentreProfile(CArray<GLPoint>& profile);

// Empty when the values and the profile can make a tool; else the message.
CString CheckToolBit(const ToolBitValues& v, const CArray<GLPoint>& profile);

// The equidistant contour of a closed polygon: outward by a positive
// distance, whichever way the polygon runs, with round joins to 0.001 and
// counter-clockwise. The kernel's own offset keeps the travel direction and
// draws its joins 100 times finer: the same curve, other points and another
// start, so other shaving moves.
std::vector<GLPoint> EquidistantContour(const std::vector<GLPoint>& closed, double distance);

// The whole program (lines end in "\n"); the profile is left as it came.
// Call CheckToolBit first.
std::string ToolBitProgram(const ToolBitValues& v, CArray<GLPoint>& profile, std::time_t now);

}  // namespace tessarina
