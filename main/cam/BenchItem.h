#pragma once
// One mechanism object on a workbench: the object (not owned) and its name,
// the placement, the extents with the clearance, the corner handles, the
// selected profile and the item's own toolpaths.
#include "main/cam/CutPath.h"
#include "main/geometry/GLPoint.h"
#include "main/geometry/PathPoints.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class C3DObject;
class C3DDatabase;
class CBenchItem;

namespace tessarin {

// What the benches take from the view and the document; left empty, items find
// no database (so no object exists), the clearance is the unit's default and
// the bench corner is the origin.
struct BenchServices {
    // The document's mechanism database.
    C3DDatabase* (*Database)() = nullptr;
    // g_ClampDist: the clearance on every side of an item.
    double (*ClampDist)() = nullptr;
    // Lower-left corner of the 3-axis bench, where new items start.
    GLPoint (*BenchCorner)() = nullptr;
    // The overlay's m_pInfoItem: the item whose toolpaths it shows, or none.
    void (*SetInfoItem)(CBenchItem* item) = nullptr;
    // CTTView::OnViewPreset5B.
    void (*ViewPreset5B)() = nullptr;
    // CMeshBuilder::BuildExtrusion of an object (the 4th-axis blank).
    void (*BuildExtrusion)(C3DObject& obj) = nullptr;
    // CInfoDisplay::SetHint: the overlay's hint line.
    void (*SetHint)(const CString& text) = nullptr;
    // Escape in the view: the abort flag set, the view idle and repainted.
    void (*EscapeView)() = nullptr;
    // An edit box of the properties page has the keyboard focus.
    bool (*PropertyEditHasFocus)() = nullptr;
    // The view's tool model, which the benches place and draw.
    C3DObject* (*ToolObject)() = nullptr;
    // The view's visible width and height in model units and its zoom.
    void (*ViewExtent)(double& width, double& height, double& zoom) = nullptr;
    // The 3-axis bench: its size in the program's unit (g_WorkBenchX, Y) and
    // the origin corner ("Origin"); without them 400 mm (16 in) and 3.
    void (*BenchSize)(double& x, double& y) = nullptr;
    int (*OriginMode)() = nullptr;
    // CTTView::OnViewDefault and CTTView::ResetPan.
    void (*ResetView)() = nullptr;
    void (*ResetPan)() = nullptr;
    // The view's left-button-down flag cleared: the bench drags, not the view.
    void (*ClearViewDrag)() = nullptr;
    // The rotate cursor (resource 375) shown over a corner handle.
    void (*ShowRotateCursor)() = nullptr;
    // The frame is in 3-axis or 4th-axis mode; without it the bench counts as shown.
    bool (*InMillingMode)() = nullptr;
    // The GLUT stroke font's characters at the origin of the current matrix,
    // 100 units high; without it the grid's axis letters are left off.
    void (*StrokeText)(const char* text) = nullptr;
};
BenchServices& GetBenchServices();
double BenchClearance();
void SetOverlayInfoItem(CBenchItem* item);

}  // namespace tessarin

class CBenchItem {
public:
    // Profile ids of the selected profile and of a path's profile.
    static constexpr int kNoProfile = -1;
    static constexpr int kShaftHole = 101;
    static constexpr int kOutline = 102;
    // Ids of the four corner handles.
    enum { kUpperLeft = 9, kLowerLeft = 10, kUpperRight = 11, kLowerRight = 12 };

    explicit CBenchItem(C3DObject& obj);
    CBenchItem();  // for reading: no object, empty name
    ~CBenchItem();
    CBenchItem(const CBenchItem&) = delete;
    CBenchItem& operator=(const CBenchItem&) = delete;

    // Extents and corner handles again from the object and the placement.
    void UpdateExtents();
    // The corner handles for the view's current pixel size.
    void PlaceHandles();
    // The corner handle under p (9 to 12), or -1.
    int HandleAt(const GLPoint& p);
    // Whether the document's database still holds an object of the item's name.
    bool ObjectExists() const;
    // p inside the extents after turning it back into the item's frame (strict).
    bool HitTest(const GLPoint& p) const;
    // The profile under p: the shaft hole, an inner contour, the outline, or -1.
    int PickProfile(const GLPoint& p) const;
    // Even-odd crossing test of (x, y) against a closed outline.
    static bool PointInOutline(const CArray<GLPoint>& outline, double x, double y);
    // The outline a profile id names (101 shaft hole, 102 outline, n contour n);
    // null without an object or for an id that names nothing.
    CArray<GLPoint>* ProfileOutline(int profile) const;
    // Object frame to bench: position + R(angle) q.
    GLPoint ToWorld(const GLPoint& q) const;
    // The paths of one profile go, the others keep their order.
    void DeletePathsOfProfile(int profile);
    // -min(999, the smallest path depth as a magnitude); -999 without paths.
    double ShallowestPathDepth() const;
    // The item on the 3-axis bench; handles of every id when allHandles.
    void Draw(const GLPoint& offset, bool allHandles);
    void DrawPaths(double x, double y, double z);
    void DrawProfile(const CArray<GLPoint>& outline) const;
    void DrawHandle(double x, double y, double e) const;
    // The first path start and last path end from the paths that have points.
    void UpdatePathEnds();
    // One item record of the bench block; reading leaves the object unset.
    void WriteRecord(CArchive& ar) const;
    void ReadRecord(CArchive& ar, bool olderLayout);
    // Deletes every path (and the cached drawing of them).
    void DeleteAllPaths(bool quiet);
    // Drops the cached drawing of the paths; the next draw builds it again. The
    // path ends follow the paths.
    void InvalidatePathList();
    // The object's outline turned about the rotary axis by a (radians), upright
    // or lying; the object's placement is restored afterwards. draw stands in
    // for the outline drawing.
    void DrawOnRotaryAxis(const GLPoint& offset, double a, bool upright,
                          void (*draw)(C3DObject&) = nullptr);

    GLPoint m_FirstPathStart;
    GLPoint m_LastPathEnd;
    CPathPoints m_Handles;
    C3DObject* m_pObject = nullptr;
    CString m_ObjectName;
    GLPoint m_Position;  // world position of the object's frame origin: the item's centre
    GLPoint m_SavedPosition;
    GLPoint m_DrawOffset;
    GLPoint m_ExtentsMin;
    GLPoint m_ExtentsMax;
    bool m_bSelected = false;
    bool m_bShowHandles = false;
    double m_Angle = 0.0;  // radians about the vertical axis through m_Position
    UINT m_PathList = 0;
    CArray<CCutPath*> m_Paths;  // owned, in cutting order
    int m_SelectedProfile = kNoProfile;
    GLPoint m_Reserved[20];
};
