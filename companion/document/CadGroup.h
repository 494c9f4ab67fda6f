#pragma once
// A group of contours: its name, links, pivot and bounds, and the solid it
// may carry (an extrusion or a loaded mesh) that the solid display draws.
#include <array>
#include <memory>
#include <vector>

#include "companion/document/PhotoImage.h"
#include "companion/kernel/GLBounds.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CArchive;
class VCadContour;

// A link to another group. The stream form (288 bytes) is the document
// format's; the block the system only carries is kept as bytes.
struct GroupLink {
    UINT nameCrc = 0;
    double ratio = 1.0;
    bool pivotFlag = false;
    GLPoint points[5];
    std::array<BYTE, 100> carried{};
};

// The group's solid block. Fields up to the point list are named; the rest of
// the 2992-byte record is carried through as bytes.
struct GroupSolidInfo {
    static constexpr size_t kRecordBytes = 2992;
    static constexpr size_t kNamedBytes = 1736;

    int solidMode = 0;  // 0 extruded from the closed contours, 2 an imported mesh
    GLPoint centre;     // kept at the centre of the group's box
    GLPoint normal{0.0, 0.0, -1.0, 0.0};
    double spin = 0.0;
    int material = 14;
    int spareInt = 25;
    unsigned int displayList = 0;
    double spareDouble = 0.0;
    bool solidDirty = false;
    double thickness = 0.0;  // not set at creation; the solid rebuild sets it
    std::array<BYTE, 16> spareBytes{};
    GLPoint spare[2];
    GLPoint pointTable[48];
    std::array<BYTE, kRecordBytes - kNamedBytes> carried{};
};

class VCadGroup {
public:
    // Named "UnNamed-%d" from the C runtime's generator; the drawing makes
    // duplicate names unique.
    VCadGroup();
    VCadGroup(const VCadGroup&) = delete;
    VCadGroup& operator=(const VCadGroup&) = delete;
    // The contours stay: the drawing owns them.
    ~VCadGroup();

    // The group record. groupsInDrawing numbers a group of a version without
    // a name ("Group #n"); it counts this group too.
    static constexpr int kStreamVersion = 998;
    static constexpr size_t kMinStreamBytes = 3046;
    void Serialize(CArchive& ar, int groupsInDrawing = 0);

    // Box over the member contours (each rebuilt) and, with a mesh, its 3-D box.
    void UpdateBounds();
    // The same after a load: a group with a mesh or a photo keeps the solid
    // centre its file holds, so a saved drawing reads back to the same bytes.
    void UpdateLoadedBounds();
    void ClearOutline();
    // Centres the mesh on the origin, for a group with a mesh.
    void UpdateGroupFrame();
    // Outer contours first: sorted by how many of the group's contours enclose each.
    void SortContoursByKey();
    // An extruded solid (mode 0) is made again from the closed contours.
    void RebuildSolid();

    std::vector<VCadContour*> contours;
    bool marked = false;
    bool destroying = false;
    int selected = 0;
    GLBounds box;
    GLBounds solidBox;
    int spareValue = 0;
    CString name;
    bool doomed = false;
    bool pivotSet = false;
    GLPoint pivot{0.0, 0.0, 1.0, 0.0};
    std::vector<GroupLink> links;
    bool hasOutline = false;
    std::vector<int> solidIndices;  // three vertex indices per triangle
    std::vector<GLPoint> solidVertices;
    std::vector<GLPoint> solidNormals;
    std::vector<int> solidEdges;
    bool solidChanged = false;
    // The slicing dialog refined the mesh; kept in memory only, not in files.
    bool refined = false;
    GroupSolidInfo solid;
    CPhotoImage* photo = nullptr;  // owned
};
