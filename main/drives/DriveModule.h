#pragma once
// Helpers of the pulley and sprocket modules: the tooth count and face width
// as their edits hold them, the tooth space drawn beside the wheel, the
// pull-in of an outline to its outside radius, the hand-over of a finished
// wheel to the project and where its table row is kept.
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Wnd.h"

namespace tessarin {

// The edit's whole number; anything that does not read as one counts as 0,
// which the modules raise to their least count.
int TeethInEdit(const CWnd& dlg, int id);

// The stored face width text of the program's unit.
CString StoredFaceWidth(const char* metricKey, const char* inchKey);
// The edit's face width, 0 or below taken as 0.1; the text as typed is stored.
double TakeFaceWidth(const CWnd& dlg, int id, const char* metricKey, const char* inchKey);

// Points farther out than radius move in along their radius by the largest
// excess, so the farthest lies on the circle; z and w become 0.
void PullInside(CArray<GLPoint>& points, double radius);

// The object's outline, and one tooth space of its tooth outline beside it at
// (R, R), R being its outside radius.
void DrawWheelPreview(C3DObject& obj);

// Meshes the wheel, asks for the belt distance when the project already holds
// a driving part, and hands it to the database as the object to place; a fresh
// record takes its place. False, keeping the wheel, without a database.
bool HandWheelToProject(C3DObject*& wheel, CMeshBuilder& mesh);

// The view as the box and bearing modules take it with the focus (the tools
// tab, the overlay showing info or nothing) and leave it: properties shown,
// the simulation stopped, the overlay cleared and the default view.
void TakeViewForModule(C3DObject* info);
void LeaveViewFromModule();

// The belt type or chain row, where the object summary reads it.
void SetWheelTableIndex(C3DObject& obj, int index);
int WheelTableIndex(const C3DObject& obj);
}  // namespace tessarin
