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
    // Whether the document's database still holds an object of the item's name.
    bool ObjectExists() const;
    // Deletes every path (and the cached drawing of them).
    void DeleteAllPaths(bool quiet);
    // Drops the cached drawing of the paths; the next draw builds it again.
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
