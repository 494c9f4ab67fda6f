#pragma once
// The palette's contour and group booleans: one selected contour (or group)
// is the subject, the rest of the selection the clip, and the result
// contours are gathered into a new selected group.
#include <polyclipping/clipper.hpp>

#include <vector>

class CDrawing;
class CClipBridge;
class VCadContour;
class VCadGroup;

class CGroupBoolean {
public:
    CGroupBoolean() = default;
    CGroupBoolean(const CGroupBoolean&) = delete;
    CGroupBoolean& operator=(const CGroupBoolean&) = delete;

    // The subject is the view's current contour when it is selected, else the
    // first selected. False, with nothing changed, for fewer than two
    // selected or when the library refused the paths.
    bool CombineContours(bool asGroup);
    // The same with the outermost groups of the selection; the view's current
    // group is the subject when it is one of them.
    bool CombineGroups(bool asGroup);

    ClipperLib::Clipper clipper{0};
    ClipperLib::Paths results;
    // The library's clip type: difference unless set to union.
    int mode = ClipperLib::ctDifference;
    // Owned by the drawing once made.
    VCadGroup* resultGroup = nullptr;

private:
    // Adds the converted set, subject or clip; open clip paths count as
    // closed between their ends, since the library takes open paths only as
    // subjects.
    void AddConverted(CClipBridge& bridge, ClipperLib::PolyType role, bool fixOrientation);
    // The subject set and each clip set converted on its own; false when
    // the library refused a path.
    bool AddSets(const std::vector<VCadContour*>& subject, bool fixSubject,
                 const std::vector<std::vector<VCadContour*>>& clips);
    bool Finish(CDrawing& drawing, bool asGroup);
    ClipperLib::PolyTree m_Tree;
};
