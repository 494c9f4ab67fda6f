#pragma once
// The dialogs the drawing model opens, one call each: it fills in the values
// and answers true for OK, false for Cancel. The dialog layer's windows fill
// these in; left empty a dialog counts as cancelled, so nothing runs without
// a user's answer. Tests script them.
#include <functional>
#include <vector>

#include "companion/kernel/GLBounds.h"
#include "platform/core/String.h"

class CDialog;
class VCadGroup;

// "Offset" (resource 386).
struct OffsetValues {
    int direction = 0;  // 0 inside, 1 outside
    int corners = 0;    // 0 round, 1 square, 2 mitred
    double distance = 0.0;
    int openEnds = 0;  // 0 closed, 1 butt, 2 square, 3 round
};

// "Circular Array" (resource 396); the centre comes filled in.
struct CircularArrayValues {
    double centreX = 0.0, centreY = 0.0;
    int copies = 0;
    double degrees = 0.0;
    double increment = 0.0;  // degrees per item
    bool correctRotation = false;
    bool incrementalRotation = false;
    int mode = 0;  // 0 "Sweep Angle", 1 "Incremental"
    bool useRadius = false;
    double radius = 0.0;
};

// "Grid Array" (resource 398); given the selection's box to show its size.
struct GridArrayValues {
    GLBounds selection;
    int columns = 1, rows = 1;
    double spacingX = 0.0, spacingY = 0.0;
    int type = 0;  // 0 "Offset" (pitch), 1 "Gap" (between boxes)
};

// "Mirror Selections" (resource 390).
struct MirrorValues {
    bool makeCopy = false;
    int direction = 0;  // 0 up, 1 right, 2 down, 3 left
};

// "Scale Selected Contours" (resource 393); box is the selection's.
struct ScaleValues {
    GLBounds box;
    int anchor = 0;  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, 4 centre
    double widthPercent = 100.0, heightPercent = 100.0;
    double centreX = 0.0, centreY = 0.0;  // where the result's centre goes
};

// "Slot Wizard" (resource 419); the centre comes filled in, the dialog keeps
// the rest in its own settings.
struct SlotValues {
    double centreX = 0.0, centreY = 0.0;
    int count = 3;
    double sweepPercent = 50.0;
    double width = 6.25;
    double radius = 50.0;
};

// "New Project" (resource 324); the dialog keeps its values in its own settings.
struct ProjectValues {
    bool metric = true;  // "MM", else "Inch"
    double width = 0.0, height = 0.0;
    int origin = 0;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 centre
};

// "Modify Circle" (resource 425): one circle's radius and centre.
struct CircleValues {
    double radius = 0.0;
    double centreX = 0.0, centreY = 0.0;
};

// The spiral tool's settings: ratio per quarter turn, start radius, attenuation.
struct SpiralValues {
    double ratio = 1.618;
    double initialRadius = 1.0;
    double attenuation = 0.0;
};

struct PlumoDialogs {
    std::function<bool(OffsetValues&)> Offset;
    // "New Name": the name to edit in place.
    std::function<bool(CString&)> NewName;
    // "Add Linkage" for the group: adds the links the user chose.
    std::function<bool(VCadGroup*)> AddLinkage;
    // The editing view's "Options".
    std::function<bool()> ViewOptions;
    // "Select Gear Name": the main program's names in its order; the index of
    // the one chosen (the first is chosen when the list opens).
    std::function<bool(const std::vector<CString>& names, int& selected)> GearName;
    // "Ungroup": 0 "Ungroup to previous groups" (given), 1 "Undo all groupings.".
    std::function<bool(int& choice)> UnGroup;
    std::function<bool(CircularArrayValues&)> CircularArray;
    std::function<bool(GridArrayValues&)> GridArray;
    std::function<bool(MirrorValues&)> Mirror;
    std::function<bool(ScaleValues&)> Scale;
    std::function<bool(SlotValues&)> Slots;
    std::function<bool(ProjectValues&)> NewProject;
    // "Photo Size": width and height; closed without OK they stay as given.
    std::function<bool(double& width, double& height)> PhotoSize;
    // "Plane Extrusion": the depth.
    std::function<bool(double& depth)> PlaneExtrude;
    // "Scale STL", "Slicing" and the image segmentation, for the group.
    std::function<bool(VCadGroup*)> ScaleStl;
    std::function<void(VCadGroup*)> Slicer;
    std::function<void(VCadGroup*)> SegmentImage;
    // The modeless generator of a document slot (1 "Guiloche", 2 sea shells,
    // 3 pulleys, 5 "Hole Pattern", 6 club foot, 7 hypocycloids), not yet made
    // as a window; null when its library is missing.
    std::function<CDialog*(int slot)> Generator;
    // "Celtic Fill", "Fast Path" and "Text Tool", run modally.
    std::function<void()> CelticFill;
    std::function<void()> FastPath;
    std::function<void()> TextTool;
    // The palette's "Fillet Radius": the radius the fillet tool uses.
    std::function<bool(double& radius)> FilletRadius;
    std::function<bool(CircleValues&)> ModifyCircle;
    // The spiral dialog of the spiral tool; its values count whatever it answers.
    std::function<bool(SpiralValues&)> Spiral;
};

PlumoDialogs& GetPlumoDialogs();
bool RunOffsetDialog(OffsetValues& values);
bool RunNewNameDialog(CString& name);
bool RunAddLinkageDialog(VCadGroup* group);
bool RunViewOptionsDialog();
bool RunGearNameDialog(const std::vector<CString>& names, int& selected);
bool RunUnGroupDialog(int& choice);
bool RunCircularArrayDialog(CircularArrayValues& values);
bool RunGridArrayDialog(GridArrayValues& values);
bool RunMirrorDialog(MirrorValues& values);
bool RunScaleDialog(ScaleValues& values);
bool RunSlotDialog(SlotValues& values);
bool RunNewProjectDialog(ProjectValues& values);
void RunPhotoSizeDialog(double& width, double& height);
bool RunPlaneExtrudeDialog(double& depth);
bool RunScaleStlDialog(VCadGroup* group);
void RunSlicerDialog(VCadGroup* group);
void RunSegmentImageDialog(VCadGroup* group);
CDialog* MakeGeneratorDialog(int slot);
void RunCelticFillDialog();
void RunFastPathDialog();
void RunTextToolDialog();
bool RunFilletRadiusDialog(double& radius);
bool RunModifyCircleDialog(CircleValues& values);
bool RunSpiralDialog(SpiralValues& values);
