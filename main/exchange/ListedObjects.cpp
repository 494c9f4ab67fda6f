/*
 * Links the rows of a module's list box to database objects and draws one of them as if it stood
 * at the origin. FillSelectedObjects builds the row table that RowObject later reads, so the two
 * must be given the same table.
 */
#include "main/exchange/ListedObjects.h"

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/ui/Controls.h"

namespace tessarin {

int FillSelectedObjects(CListBox& list, CArray<int>& rows)
{
    list.ResetContent();
    rows.RemoveAll();
    if (C3DDatabase* db = Host().Database()) {
        for (int i = 0; i < db->m_Objects.GetSize(); ++i) {
            const C3DObject* obj = db->m_Objects[i];
            if (!obj || !obj->m_Selected) continue;
            list.AddString(obj->m_Name);
            // List rows and database indices differ once an object is skipped: with objects 1 and
            // 3 selected the table is {1, 3}, and row 1 means object 3.
            rows.Add(i);
        }
    }
    list.SetCurSel(0);
    return rows.GetSize();
}

C3DObject* RowObject(const CArray<int>& rows, int row)
{
    C3DDatabase* db = Host().Database();
    if (!db || row < 0 || row >= rows.GetSize()) return nullptr;
    const int index = rows[row];
    // The index is checked again because the database may have shrunk since the table was filled.
    return index >= 0 && index < db->m_Objects.GetSize() ? db->m_Objects[index] : nullptr;
}

void SetBoxAtOrigin(const C3DObject& obj)
{
    GLPoint mn = obj.m_BoundsMin, mx = obj.m_BoundsMax;
    // Bounds of 10 to 14 around a position of 12 become -2 to 2.
    mn.SubtractXYZ(obj.m_Position);
    mx.SubtractXYZ(obj.m_Position);
    Host().SetModuleBox(mn, mx);
}

void DrawAtOrigin(C3DObject& obj, const std::function<void()>& draw)
{
    const GLPoint position = obj.m_Position, axis = obj.m_Axis;
    obj.m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    obj.m_Axis = GLPoint(0.0, 0.0, -1.0, 0.0);
    draw();
    obj.m_Position = position;
    obj.m_Axis = axis;
}

void OutputModuleFocus(bool rotationAllowed)
{
    ModuleHost& host = Host();
    host.ShowProjectTab();
    host.SetOutputModuleShown(true);
    host.SetRotationAllowed(rotationAllowed);
    host.DefaultView();
    host.Redraw();
}

void ShowWrittenFile(const CString& path)
{
    CString text;
    text.Format("%s written.", path.GetString());
    ShowViewMessage(text, 0);
}

}  // namespace tessarin
