#pragma once
// What the DXF, STL and print modules share: the list of the objects the
// project tree has selected, with the table from rows to database indices,
// and drawing an object at the origin for a preview.
#include <functional>

#include "main/mechanism/3DObject.h"
#include "platform/core/Array.h"

class CListBox;

namespace tessarin {

// Empties the list and the row table, then lists every object of the
// database (in database order) whose selected flag is set; row 0 is selected.
// Returns the number of rows.
int FillSelectedObjects(CListBox& list, CArray<int>& rows);
// The object of a row, null for a row outside the table or an index the
// database no longer has.
C3DObject* RowObject(const CArray<int>& rows, int row);
// The open module's box: the object's bounding box less its position, so the
// view frames it as the preview draws it, at the origin.
void SetBoxAtOrigin(const C3DObject& obj);
// Draws the object at the origin on the default axis, and puts its position
// and axis back afterwards.
void DrawAtOrigin(C3DObject& obj, const std::function<void()>& draw);
// What an output module does on gaining the focus: the project tree's tab,
// the view's module flags (the second: the view may rotate), the default view.
void OutputModuleFocus(bool rotationAllowed);
// Tells the user where an export went: "<path> written." on the view.
void ShowWrittenFile(const CString& path);

}  // namespace tessarin
