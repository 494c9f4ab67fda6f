#pragma once
// One profile toolpath of the 3-axis bench: the offset outlines it was made
// from (memory only), its block of cutting settings and the cut points that
// posting, drawing and the simulation read.
#include <polyclipping/clipper.hpp>

#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "platform/core/Archive.h"
#include "platform/core/Array.h"

// One move of a toolpath; stored as 72 bytes.
struct CutPoint {
    int m_Kind = 0;  // 0 plunge, 1 rapid, 2 feed, 3 and 4 arcs
    GLPoint m_Position;
    GLPoint m_Aux;  // zero in 3-axis paths
};

// The settings block, stored as one 728-byte image. Lengths are in the
// program's unit at the time the path was made.
struct CutPathSettings {
    int m_ToolNumber = 0;
    int m_Tabs = 0;
    double m_TabLength = 0.0;
    double m_TabHeight = 0.0;
    double m_Spindle = 0.0;
    double m_FeedRate = 0.0;
    double m_PlungeRate = 0.0;
    double m_DepthPerPass = 0.0;
    double m_ToolDiameter = 0.0;
    bool m_bClimb = false;
    int m_Profile = -99;  // 102 outline, 101 shaft hole, n >= 0 inner contour n
    double m_Depth = 0.0;
    double m_Top = 0.0;
    double m_FinalPass = 0.0;
    double m_SafeZ = 0.0;
    GLPoint m_LastPoint;
    double m_ToolTaper = 0.0;  // degrees, half angle of the cutting edge
    double m_BottomFlat = 0.0;
    int m_Mode = 0;      // 0 inside, 1 centre line, 2 outside
    int m_ToolType = 0;  // 0 EndMill, 1 BallMill, 2 VBit, 3 SlitSaw
};

class CCutPath {
public:
    static constexpr UINT kSettingsBytes = 728;
    static constexpr UINT kPointBytes = 72;

    CCutPath() = default;
    CCutPath(const CCutPath&) = delete;
    CCutPath& operator=(const CCutPath&) = delete;
    ~CCutPath() = default;

    // The generators, run once after the creator filled the settings, on a closed
    // outline in the object's frame (z ignored). True when cut points resulted;
    // without any, the overlay says so (an inside offset the tool did not fit).
    bool MakeCenterlinePath(CArray<GLPoint>& outline);
    bool MakeOffsetPath(CArray<GLPoint>& outline, bool outside);
    bool MakeTaperedOffsetPath(CArray<GLPoint>& outline, bool outside);
    // Offsets the integer path by the scaled radius and appends the results as
    // outlines at height z.
    void AddOffsetLevel(const ClipperLib::Path& path, double scaledRadius, bool outside, double z);
    // Cut points from flat outlines: depth levels, tabs on the levels at or
    // below the tab top.
    void BuildPasses();
    // The same for outlines that carry their level's height (tapered tools).
    void BuildLevelPasses();
    // The sign rules, then the passes again for inside, centre-line and outside paths.
    void RebuildPasses();
    // Closed length in x and y; 0 for an empty polyline.
    static double PolylineLength(const CArray<GLPoint>& polyline);
    // Plunges, rapids and feeds in their colours, in the current GL matrix.
    void Draw() const;

    // Position of the first cut point; (0, 0, 0, 0) without points.
    GLPoint GetFirstPoint() const;
    // Position of the last cut point; the caller checks that there is one.
    GLPoint GetLastPoint() const;

    // Settings block, point count and points. Reading checks the count against
    // what the file still holds and raises CArchiveException::endOfFile when it
    // does not fit, leaving the record without points.
    void Serialize(CArchive& ar);

    CPolylineList m_Outlines;
    CutPathSettings m_Settings;
    CArray<CutPoint> m_Points;
};
