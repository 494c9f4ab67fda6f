#pragma once
// The drawing: its contours, groups, layers and reference points, and the two
// indexes that follow every change of them, the contour index (contour ends)
// and the intersection database (element boxes and key points).
#include <memory>
#include <vector>

#include "companion/document/3dDisplay.h"
#include "companion/document/CadObject.h"
#include "companion/document/ClipBridge.h"
#include "companion/document/ContourNode.h"
#include "companion/document/HarrisVine.h"
#include "companion/document/Intersector.h"
#include "companion/document/Layer.h"
#include "companion/document/TrimRecord.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CArchive;
class VCadContour;
class VCadGroup;

struct PreviewStyle {
    double angle = 0.0;
    GLPoint centre;
    GLPoint offset;
    double r = 0.0, g = 0.0, b = 0.0;
    bool rotateFirst = false;
};

class CDrawing {
public:
    struct refpnt {
        GLPoint point;
        bool selected = false;
        int id = 0;
    };

    CDrawing();
    // For the drawings of DXF blocks: no name, both indexes bound with the flag.
    explicit CDrawing(int flag);
    CDrawing(const CDrawing&) = delete;
    CDrawing& operator=(const CDrawing&) = delete;
    ~CDrawing();

    void DeleteAll();

    // The drawing record (version 331 written; 332 and 333 read too). Loading
    // reads the whole record into a drawing of its own first and only then
    // replaces this drawing's groups and layers and appends its contours, so
    // a damaged stream raises the archive's error and changes nothing here.
    static constexpr int kStreamVersion = 331;
    void Serialize(CArchive& ar);
    static std::unique_ptr<CDrawing> ReadRecord(CArchive& ar);
    // Takes over what ReadRecord read, then rebuilds memberships and indexes.
    void Adopt(CDrawing& loaded);

    // Contours.
    bool AddContour(VCadContour* contour, bool noFile);
    void FileContourInTree(VCadContour* contour);
    // The same for a contour whose box and element owners were just made
    // (VCadContour::Rebuild's own filing): they are not made again.
    void FileRebuiltContour(VCadContour* contour);
    VCadContour* RemoveContourFromTree(VCadContour* contour);
    // Out of the array, deleted unless detachOnly; its groups are dissolved
    // unless detachOnly. bulk leaves the indexes alone.
    void RemoveContour(VCadContour* contour, bool bulk, bool detachOnly);
    // Each as RemoveContour does, its objects deleted first; in bulk the
    // array is renumbered once at the end instead of after every removal.
    void RemoveContours(const std::vector<VCadContour*>& contours, bool bulk);
    void DeleteSelectedContours();
    void RenumberContours();
    int GetContourCount() const { return static_cast<int>(m_Contours.size()); }
    VCadContour* GetContour(int index) const;
    int IndexOfContour(const VCadContour* contour) const;
    int FindObjectIndex(const VCadContour* contour, const VCadObject* element) const;
    void IncludeAllInJoining();
    void ExcludeAllFromJoining();

    // Indexes.
    void ClearSearchDatabases();
    void RebuildSearchDatabases();

    // Groups.
    void DeleteAllGroups();
    int IndexOfGroup(const VCadGroup* group) const;
    void MakeGroupNamesUnique();
    // Every group marked doomed goes, and every contour drops it.
    void DeleteDoomedGroups();
    void RebuildGroupMembership();

    // Layers.
    int FindLayer(const CString& name) const;
    void FindOrAddLayer(const CString& name);
    bool IsLayerEnabled(int index) const;
    void EnableAllLayers();

    // Reference points.
    void AddRefPoint(const refpnt& point);
    bool RemoveRefPointAt(const GLPoint& p);
    bool DeleteSelectedRefPoints();

    void SetProjectBox(const GLBounds& box) { m_ProjectBox = box; }
    GLBounds GetProjectBox() const { return m_ProjectBox; }
    GLBounds GetContoursBox() const;
    // Where the preview lines are drawn, their styles' turns and offsets
    // applied; the empty box (min above max) without any point.
    GLBounds GetPreviewBox() const;

    // Selection. Clearing keeps the contour given and the other contours of
    // its outermost group.
    void ClearSelection(VCadContour* keep);
    void SelectGroup(int index);
    void DeselectAllGroups();
    std::vector<VCadContour*> GetSelectedContours(int state) const;
    // Each outermost group once, in order of first appearance.
    std::vector<VCadGroup*> GetSelectedGroups(int state) const;
    std::vector<VCadGroup*> GetOutermostGroups() const;
    int CountSelectedContours() const;
    GLBounds GetSelectionBox() const;
    void ClearDrawnMarks();
    // Line width, colour and stipple for drawing the contour (alone or as
    // part of the group), and the selection summary flags.
    void SetContourPen(VCadContour* contour, VCadGroup* group);

    std::vector<ElementHit> QueryNear(const GLPoint& p) { return m_Intersector.QueryNear(p); }
    std::vector<ElementHit> QueryBox(aabb::AABB box) { return m_Intersector.QueryBox(box); }
    std::vector<RefNode> FindNearest(const GLPoint& p) { return m_Intersector.FindNearest(p); }
    std::vector<RefNode> FindNearestWithId(const GLPoint& p, int type, bool exactOnly)
    {
        return m_Intersector.FindNearestWithId(p, type, exactOnly);
    }

    // Joining: a new element goes onto an open contour whose free end it
    // touches, or into a contour of its own; the drawing owns it afterwards.
    void AddObject(VCadObject* element, bool join, bool select);
    VCadContour* NewContourFor(VCadObject* element);
    // Merges the contour into an open one touching either end; true when it
    // was merged (and is gone).
    bool JoinContours(VCadContour* contour);
    void MergeContours(VCadContour* source, VCadContour* target);
    std::vector<NearEnd> FindNearEnds(const GLPoint& p, bool atEnd, bool unused);
    // "DumpCheck.txt" in the work folder: each element's ends.
    void DumpContour(VCadContour* contour);

    // The Offset dialog over the contours selected (1); false when nothing
    // is selected, the dialog is cancelled or the distance is 0.
    bool OffsetSelection();

    // The render pass: the element under construction, then the drawing.
    // The element under construction as a rubber band to the cursor.
    void DrawToolElement();
    void DrawBoxPreview(VCadObject* e);
    void DrawCircleCentrePreview(VCadObject* e);
    void DrawCircle3PointPreview(VCadObject* e);
    void DrawRulerPreview(VCadObject* e);
    void DrawSpiralPreview(VCadObject* e);
    void DrawVinePreview(VCadObject* e);
    // A vine node's two pieces and its subtree, down to a few pixels.
    void DrawVineNode(const VineNode* node, double angle, const GLPoint& start, int depth);
    // Generator previews, groups, free contours, the preview lists, the
    // reference points and the selection box, into the current GL context.
    void Render();
    // A group (only through its outermost group) and, while it is turned
    // with the selection box, the groups its links drive.
    void DrawGroup(VCadGroup* group, const GLPoint& offset);
    void DrawGroupSolid(VCadGroup* group);
    void DrawGroupPhoto(VCadGroup* group);
    // One contour in its pen (group null when drawn on its own).
    void DrawContour(VCadContour* contour, VCadGroup* group);

    // Elements and markers, into the current GL context. i is the element's
    // place in its contour (-1 for none); selected: its contour's selection is 1.
    // While the selection box is dragged, selected elements are drawn where
    // the drag would put them; only an unlocked arc or circle under a
    // non-uniform scale changes the model, into a Bezier.
    void DrawElement(VCadObject* e, int i, bool selected);
    void DrawLine(VCadObject* e, int i, bool selected);
    void DrawArc(VCadObject* e, int i, bool selected);
    void DrawCircle(VCadObject* e, int i, bool selected);
    void DrawBezier(VCadObject* e, bool toCursor, int i, bool selected);
    // Refreshes the element's flattened segments where they are stale and
    // draws them; the first point drawn, or the origin without any.
    GLPoint DrawBezierCurve(VCadObject* e, bool toCursor);
    GLPoint DrawBezierRange(VCadObject* e, double t0, double t1);
    void DrawPolyline(VCadObject* e, int i, bool selected);
    // Sizes are screen pixels.
    void DrawSquareMarker(const GLPoint& p, bool fill, bool alert);
    void DrawDiskMarker(const GLPoint& p, bool dark, bool alert, int radius);
    void DrawRefPointMarker(const GLPoint& p, bool highlighted, bool selected);

    void SplitObjectAt(const RefNode& node);
    // One cut of the Trim tool, carried out by the element's contour.
    void SplitContourAtTrimPoint(TrimRecord record);
    void DeleteElement(VCadObject* element) { delete element; }

    bool m_bSerializing = false;
    bool m_bHasSelection = false;
    bool m_bSelGrouped = false;
    bool m_bSelPhoto = false;
    bool m_bSelSolid = false;
    bool m_bGroupPen = false;
    // The offset tool's and the polygon operations' paths.
    CClipBridge m_ClipBridge;
    std::vector<std::vector<GLPoint>> m_PreviewLines;
    std::vector<PreviewStyle> m_PreviewStyles;
    std::vector<GLPoint> m_PreviewMarks;
    std::vector<GLPoint> m_PreviewTriangles;
    VCadObject m_WorkElementA;
    VCadObject m_WorkElementB;
    C3dDisplay m_3dDisplay;
    std::vector<VCadContour*> m_Contours;  // owned
    std::vector<VCadGroup*> m_Groups;      // owned
    std::vector<VCadContour*> m_OffsetSources;
    CContourNode m_ContourNode;
    CIntersector m_Intersector;
    bool m_bShowElementBoxes = false;
    bool m_bShowNodeTree = false;
    GLPoint m_LinkOffset;
    double m_SpiralRatio = 0.0;
    double m_SpiralDamping = 0.0;
    double m_SpiralInitial = 0.0;
    int m_CurrentLayer = 0;
    GLBounds m_ProjectBox;
    std::vector<CLayer*> m_Layers;  // owned
    std::vector<refpnt> m_RefPoints;
    CString m_Name;
    // Last, so that its template arcs go while the indexes still stand.
    CHarrisVine m_Vine;

private:
    // The groups whose links are being previewed, the driver first.
    std::vector<VCadGroup*> m_LinkPath;
    void Construct(int flag);
    // Deletes the group and drops it from every contour that lists it.
    void DeleteGroup(VCadGroup* group);
};
